#pragma once
// The ORVEN and UDX_SYS databases opened on a thread of their own from the program's
// first lines, while the application, its style and its fonts are made (ORVEN first: the
// login needs it). On the way ORVEN's schema version is read and, when it is the
// program's, the start's repairs made; UDX_SYS's registry row of this database is given
// its path. The data module takes the connections over instead of
// opening its own (TDataModule1's constructor, DokonczStart), or meets the error opening
// one threw there, where it would have met its own.
#include "common/Kontekst.h"
#include "platform/data/Firebird.h"
#include "platform/ui/Termination.h"
#include "schema/SchemaUpgrade.h"
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace orven::powloka {

enum class BazaWstepna { Orven, UdxSys };

class PolaczenieWstepne {
public:
    // Reads the settings file (TDataModule1::SciezkaUstawien) and starts opening. The
    // embedded engine must have been prepared before.
    explicit PolaczenieWstepne(const QString& plikUstawien);
    ~PolaczenieWstepne(); // waits for the opening
    PolaczenieWstepne(const PolaczenieWstepne&) = delete;
    PolaczenieWstepne& operator=(const PolaczenieWstepne&) = delete;

    // Waits for that database's opening and hands the connection over (open, or not when
    // opening it failed: then with that error); nullptr when there is none (taken already,
    // or the settings file could not be read).
    std::unique_ptr<Connection> przejmij(BazaWstepna baza = BazaWstepna::Orven);
    // The error of that database's opening when it was made with the parameters `p`.
    std::optional<DbError> blad(BazaWstepna baza, const ConnectionParams& p) const;
    // What was found and done here, each told once (later: nothing was), the database
    // having changed since.
    // ORVEN's schema version read here when it was opened with the parameters `p`;
    // nullopt when it was not read.
    std::optional<int> wersjaBazy(const ConnectionParams& p);
    // Whether the start's repairs were made here (opened with `p`, the version was the
    // program's); rethrows what making them threw.
    bool naprawyWykonane(const ConnectionParams& p);
    // Whether the registry row `idBazy` was given the path `sciezka` here
    // (updateUdxRegistry); rethrows what doing it threw.
    bool rejestrUdxZapisany(int idBazy, const QString& sciezka);

private:
    struct Otwarcie {
        std::unique_ptr<Connection> polaczenie;
        ConnectionParams parametry;
        std::optional<DbError> blad;
        std::shared_future<void> gotowe;
    };
    // A piece of work done on the thread: whether it was, or what it threw.
    struct Praca {
        bool zrobiona = false;
        std::exception_ptr blad;
        void wykonaj(const std::function<void()>& praca);
        // Told once; `dotyczy`: the caller's database is the one it was done on.
        bool odbierz(bool dotyczy);
    };
    Otwarcie& otwarcie(BazaWstepna b) { return m_bazy[size_t(b)]; }
    const Otwarcie& otwarcie(BazaWstepna b) const { return m_bazy[size_t(b)]; }
    // That database's opening and its work on the thread, once they have ended.
    const Otwarcie& poOtwarciu(BazaWstepna b) const;

    void wOrven(Connection& c);

    std::array<Otwarcie, 2> m_bazy;
    std::optional<int> m_wersja;
    Praca m_naprawy, m_rejestr;
    int m_idBazyUdx = 0;
    QString m_sciezkaOrven;
    std::future<void> m_watek;
    // A signal during the start waits for the thread before the connections are rolled back.
    std::optional<ui::CzekajPrzedKoncem> m_czekajPrzedKoncem;
};

// A database's connection parameters as the main program builds them from its settings.
ConnectionParams parametryPolaczenia(const UstawieniaBazy& u, int limitCzasuPolaczenia);

} // namespace orven::powloka
