#pragma once
// The member picker's rows: the members are fetched bare and their locality, commune,
// district and voivodeship are looked up in those small dictionaries here, fetched
// once, instead of four outer joins the engine would run for every member.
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

// The members' own columns, in no order (the picker sorts on the client).
QString sqlListaKontrahentow();
// The same rows as the picker shows them, joined by the engine (the reference).
QString sqlListaKontrahentowZlaczona();
// Replaces the fetched members by the picker's columns: ID_KONTRAH, NAZWISKO_IMIE,
// S_UZYTY, ADRES, GMINA, POWIAT, WOJEWODZTWO, PESEL, NIP, IMIE_OJCA, exactly as the
// joined select gives them. The dictionaries are read in `s`.
void uzupelnijListeKontrahentow(SqlSession& s, QVector<FieldDef>& pola, RowStore& wiersze);

} // namespace orven::rejestry
