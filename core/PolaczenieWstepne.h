#pragma once
// The ORVEN database opened on a thread of its own from the program's first lines,
// while the application, its style and its fonts are made; the data module takes the
// connection over instead of opening its own (TDataModule1's constructor), or meets
// the error opening it threw there, where it would have met its own.
#include "common/Kontekst.h"
#include "platform/data/Firebird.h"
#include <QString>
#include <future>
#include <memory>
#include <optional>

namespace orven::powloka {

class PolaczenieWstepne {
public:
    // Reads the settings file (TDataModule1::SciezkaUstawien) and starts opening. The
    // embedded engine must have been prepared before.
    explicit PolaczenieWstepne(const QString& plikUstawien);
    ~PolaczenieWstepne(); // waits for the opening
    PolaczenieWstepne(const PolaczenieWstepne&) = delete;
    PolaczenieWstepne& operator=(const PolaczenieWstepne&) = delete;

    // Waits for the opening and hands the connection over (open, or not when opening
    // it failed: then with that error); nullptr when there is none (taken already, or
    // the settings file could not be read).
    std::unique_ptr<Connection> przejmij();
    // The error of that opening when it was made with the parameters `p`.
    std::optional<DbError> blad(const ConnectionParams& p) const;

private:
    std::unique_ptr<Connection> m_polaczenie;
    ConnectionParams m_parametry;
    std::optional<DbError> m_blad;
    std::future<void> m_otwarcie;
};

// The ORVEN connection's parameters as the main program builds them from its settings.
ConnectionParams parametryPolaczenia(const UstawieniaBazy& u, int limitCzasuPolaczenia);

} // namespace orven::powloka
