#pragma once
// Document kinds (ID_DOK_TYP of DOK_TYPY) and settlement states (ROZLICZONY of DOK).
#include <QString>

namespace orven::dokumenty {

enum Typ : int {
    Upomnienie = 0, // "UP"
    Skladka = 1, // "SKL"
    Odsetki = 2, // "ODS"
    Wezwanie = 3, // "WEZW"
    Umorzenie = 4, // "UM"
    BoNaleznosc = 10, // "BO_N"
    BoSplata = 11, // "BO_S"
    BzNaleznosc = 12, // "BZ_N"
    BzSplata = 13, // "BZ_S"
    PierwszyKasowy = 100 // cash-report and bank-statement documents from here on
};

enum Rozliczenie : int { Otwarty = 0, Czesciowo = 1, Rozliczony = 2 };

// The kind's short name as DOK_TYPY holds it; empty for an unknown kind.
QString skrotTypu(int typ);
// Cash reports and bank statements carry their own documents.
inline bool typKasowy(int typ) { return typ >= PierwszyKasowy; }

} // namespace orven::dokumenty
