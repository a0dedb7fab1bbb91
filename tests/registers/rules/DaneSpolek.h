#pragma once
// The companies the company and parcel tests start from, written once for the rules'
// small database and the windows' fixture: company 1 (active, managing commune 100)
// with period 1 (2023, open) and its rates, company 2 (inactive, no periods). The
// commune and locality 1000 come from the fixture.
#include <QString>

namespace orven::test {

template <class Exec> void wstawSpolki(Exec&& exec)
{
    exec(
        "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, NAZWA2, KOD, AKTYWNA, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, "
        "CZY_MIN_KWOTA, TYP_GRUNTU, DOMYSLNY_RAPORT_SKL, DOMYSLNY_RAPORT_UP, DOMYSLNY_RAPORT_WEZW, DRUKUJ_PRZELEW) "
        "VALUES (1, 'Spółka Wodna Gąbin', 'w Gąbinie', 'SWG', 1, 1000, 100, 15, 3, 0, 0, 100, 200, 300, 0)");
    exec("INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, AKTYWNA, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC) "
         "VALUES (2, 'Bractwo Nieczynne', 'BN', 0, 1000, 100, 15, 3)");
    exec("INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) "
         "VALUES (1, '2023', '2023-01-01', '2023-12-31', '2023-03-15')");
    exec(
        "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, MIN_KWOTA_SKL, ZAMKNIETY) "
        "VALUES (1, 1, 25.50, 48.10, 11.60, 14.50, 0, 0)");
    exec("SET GENERATOR GEN_DOK_OKRES_ID TO 10");
    exec("SET GENERATOR GEN_SPOLKI_ID TO 10");
}

// Members 2 and 3, and parcel 1 of member 1 in company 1: 7.5 ha drained, 2.5 ha
// meliorated, leased to member 3 (who pays).
template <class Exec> void wstawDzialke(Exec&& exec)
{
    exec(
        "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (2, 'Nowak', 'Anna', 1000, '7')");
    exec("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) "
         "VALUES (3, 'Wiśniewski', 'Piotr', 1000, '9')");
    exec("INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, PLATNIK_DZIERZAWCA, NR_DZIALKI, "
         "ID_KODY, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA, DATA_ZAKUPU, SPRZEDANA) "
         "VALUES (1, 1, 3, 1, 1, '12/4', 1000, 1, 1, 2.5, 7.5, 10, 0, '2020-05-01', 0)");
    exec("SET GENERATOR GEN_DZIALKI_ID TO 100");
    exec("SET GENERATOR GEN_DZIALKI_SPRZ_ID TO 100");
}

// A document of member 1 in a period; `typ` 1 contribution, 100 a bank payment.
inline QString dokumentSpolki(int id, int typ, int okres, const char* kwota, const char* doRozl, int rozliczony,
                              int spolka)
{
    return QStringLiteral("INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, "
                          "DATA_PLATNOSCI, KWOTA, KOSZTY_UPOMNIENIA, ODSETKI, KWOTA_DO_ROZL, CZY_KWOTA, "
                          "CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY) VALUES (%1, %2, %3, 1, %4, 'D/%1', "
                          "'2023-02-01', '2023-03-15', %5, 0, 0, %6, 1, 0, 0, %7)")
        .arg(id)
        .arg(typ)
        .arg(okres)
        .arg(spolka)
        .arg(QLatin1String(kwota), QLatin1String(doRozl))
        .arg(rozliczony);
}

} // namespace orven::test
