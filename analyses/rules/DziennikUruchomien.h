#pragma once
// The run log LOG_RUN_AN of UDX_SYS: one row per logged run, posted at once in a
// transaction of its own.
#include "platform/data/Firebird.h"

#include <QString>
#include <optional>

namespace orven::analizy {

struct WpisDziennika {
    int idAnalizy = 0, idRaportu = 0, idUzytkownika = -1;
    int tryb = 0; // PRZEZNACZENIE
    int program = 0;
    std::optional<QString> blad; // ERR, its first 256 characters; none on success
};

class DziennikUruchomien {
public:
    explicit DziennikUruchomien(Connection& udxSys) : m_con(udxSys) { }
    // DATA_URUCHOMIENIA is the moment of writing (after the result was shown and closed).
    void zapisz(const WpisDziennika& w);

private:
    Connection& m_con;
};

} // namespace orven::analizy
