#pragma once
// The member lists' rows: the member register completes its bare members from the places
// dictionary read once; the picker has the engine join them along the name index, so
// that its first screen comes without reading every member.
#include "SlownikWierszy.h"
#include "platform/data/RowStore.h"
#include "platform/data/Sql.h"

namespace orven::rejestry {

// The member's own columns both member lists read first, in this order (the register
// reads more after them).
enum Kolumna { ID, NAZWISKO, IMIE, UZYTY, ID_KODY, ULICA, DOM, LOKAL, PESEL, NIP, IMIE_OJCA, KOLUMN };
QString sql(); // "k.ID_KONTRAH, ..., k.IMIE_OJCA" of KONTRAH k
// Columns 3 to 9 of both lists, from fetched row z: ADRES, GMINA, POWIAT, WOJEWODZTWO,
// PESEL, NIP, IMIE_OJCA.
void wpiszAdresIDane(RowStore& wynik, qsizetype w, const RowStore& wiersze, qsizetype z, const SlownikMiejsc& miejsca,
                     QString& bufor);

// The same rows as the picker shows them, joined by the engine.
QString sqlListaKontrahentowZlaczona();
// The picker's select: the joined rows ordered by surname and first name, as the name
// index gives them, so that the first rows come without reading the rest.
QString sqlListaKontrahentowWyboru();

} // namespace orven::rejestry
