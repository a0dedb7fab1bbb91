/*
 * Builds the fixed SQL text for printing one cash or bank document, its postings, a whole report
 * and the report's document list. Two helpers supply the company columns and the report's kind and
 * state. Each query splices them in, with the address and postal-code expressions from SqlAdresu,
 * through QString::arg, which fills every occurrence of a marker. Callers bind :ID_DOK or
 * :ID_RAPORT.
 */
#include "DrukRaportowKasowych.h"
#include "SqlAdresu.h"

namespace orven::dokumenty {

namespace {

QString blokSpolki()
{
    // The company's locality is read under the alias SM, so every query that uses this block must
    // join REJ_MIEJSCOWOSCI as SM.
    return QStringLiteral("S.NAZWA1 AS SPOLKA_NAZWA, S.NAZWA2 AS SPOLKA_NAZWA2, %1 AS SPOLKA_ADRES, "
                          "%2 AS SPOLKA_KOD_POCZTOWY")
        .arg(adres("SM", "S.ADR_ULICA", "S.ADR_NR_DOMU", "S.ADR_NR_LOKALU"), poczta("SM"));
}

QString rodzajRaportu()
{
    return QStringLiteral("TRIM(CASE WHEN R.KASA = 1 THEN 'Raport kasowy' ELSE 'Wyciąg bankowy' END) AS RAP_NAZWA, "
                          "TRIM(CASE WHEN R.ZAMKNIETY = 1 THEN 'Zamknięty' ELSE 'Otwarty' END) AS RAP_STAN");
}

// The document's value from its flags.
const char kWartosc[] = "(CASE WHEN D.CZY_KWOTA = 1 THEN COALESCE(D.KWOTA, 0) ELSE 0 END "
                        "+ CASE WHEN D.CZY_KOSZTY_UPOMNIENIA = 1 THEN COALESCE(D.KOSZTY_UPOMNIENIA, 0) ELSE 0 END "
                        "+ CASE WHEN D.CZY_ODSETKI = 1 THEN COALESCE(D.ODSETKI, 0) ELSE 0 END)";

} // namespace

QString SqlWydrukuDokumentuRaportu()
{
    // Names print surname first. NULLIF turns an empty first name into NULL, so its leading space
    // vanishes: surname A, IMIE B and an empty IMIE2 give 'A B'. LEFT JOINs keep a document
    // without a company, locality or report, but the inner KONTRAH join yields no row for a
    // document without a member.
    return QStringLiteral(
               "SELECT T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, D.DATA_DOK, D.DATA_WPR, D.DATA_PLATNOSCI, "
               "TRIM(COALESCE(K.NAZWISKO, '') || COALESCE(' ' || NULLIF(K.IMIE, ''), '') "
               "|| COALESCE(' ' || NULLIF(K.IMIE2, ''), '')) AS IMIE_NAZWISKO, %1 AS ADRES, %2 AS KOD_POCZTOWY, %3, "
               "D.KWOTA_DO_ROZL, D.OPIS, D.KWOTA, T.KOD AS DOK_TYP, T.NAZWA_NA_DOK, "
               "TRIM(CASE WHEN T.CZY_NALEZNOSC = 1 THEN 'Dla kogo' ELSE 'Od kogo' END) AS KIERUNEK, "
               "R.BO, R.BZ, R.NR_STR AS RAP_NR, R.ZAMKNIETY, %4, "
               "CAST(R.DATA_OD AS VARCHAR(10)) AS RAP_DATA_OD, CAST(R.DATA_DO AS VARCHAR(10)) AS RAP_DATA_DO, "
               "CASE WHEN T.CZY_NALEZNOSC = 1 THEN NULL ELSE D.KWOTA END AS KWOTA_WPLATA, "
               "CASE WHEN T.CZY_NALEZNOSC = 1 THEN D.KWOTA ELSE NULL END AS KWOTA_WYPLATA "
               "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
               "JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
               "LEFT JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI LEFT JOIN REJ_MIEJSCOWOSCI SM ON SM.ID_KODY = S.ID_KODY "
               "LEFT JOIN RAPORTY R ON R.ID_RAPORT = D.ID_RAPORT WHERE D.ID_DOK = :ID_DOK")
        .arg(adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU"), poczta("M"), blokSpolki(), rodzajRaportu());
}

QString SqlDekretowDokumentuRaportu()
{
    // Sorted by ID_DOK_DEKRET, so the printout lists a document's postings in a stable order.
    return QStringLiteral("SELECT KONTO_WN, KONTO_MA, OPIS, KWOTA FROM DOK_DEKRETY WHERE ID_DOK = :ID_DOK "
                          "ORDER BY ID_DOK_DEKRET");
}

QString SqlWydrukuRaportu()
{
    // The shared tail of the four counting subqueries ends in '= ', so the digit after %3
    // completes it. For example, '(SELECT COUNT(*) %3 1)' counts the report's documents whose kind
    // has CZY_NALEZNOSC 1; a NULL flag counts as 0.
    const QString z = QStringLiteral("FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
                                     "WHERE D.ID_RAPORT = R.ID_RAPORT AND COALESCE(T.CZY_NALEZNOSC, 0) = ");
    return QStringLiteral(
               "SELECT %1, R.NR_STR, R.DATA_OD, R.DATA_DO, R.BO, R.PRZYCHOD, R.ROZCHOD, R.BZ, %2, "
               "(SELECT MAX(T.KOD) %3 0) AS DOK_WP, (SELECT MAX(T.KOD) %3 1) AS DOK_WYP, "
               "(SELECT COUNT(*) %3 0) AS IL_DOK_WP, (SELECT COUNT(*) %3 1) AS IL_DOK_WYP, "
               "CASE WHEN R.ZAMKNIETY = 1 THEN CAST(R.DATA_DO AS VARCHAR(10)) ELSE '' END AS DATA_ZAMK, R.ZAMKNIETY "
               "FROM RAPORTY R LEFT JOIN SPOLKI S ON S.ID_SPOLKI = R.ID_SPOLKI "
               "LEFT JOIN REJ_MIEJSCOWOSCI SM ON SM.ID_KODY = S.ID_KODY WHERE R.ID_RAPORT = :ID_RAPORT")
        .arg(rodzajRaportu(), blokSpolki(), z);
}

QString SqlPozycjiWydrukuRaportu()
{
    // A row's value adds KWOTA, the reminder costs and the interest, each only when its flag is 1
    // and with NULL taken as 0. KWOTA 100 flagged, ODSETKI NULL flagged and costs 5 unflagged give
    // 100. The value goes to WYPLATA when the kind has CZY_NALEZNOSC 1, otherwise to WPLATA, with
    // 0 in the other column. Rows are ordered by kind, then NR_DOK_L.
    return QStringLiteral(
               "SELECT T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, D.DATA_DOK, "
               "TRIM(COALESCE(NULLIF(K.IMIE, '') || ' ', '') || COALESCE(NULLIF(K.IMIE2, '') || ' ', '') "
               "|| COALESCE(K.NAZWISKO, '')) AS IMIE_NAZWISKO, %1 AS ADRES, %2 AS KOD_POCZTOWY, "
               "TRIM(CASE WHEN T.CZY_NALEZNOSC = 1 THEN 'Dla kogo' ELSE 'Od kogo' END) AS KIERUNEK, D.OPIS, "
               "CASE WHEN T.CZY_NALEZNOSC = 1 THEN %3 ELSE 0 END AS WYPLATA, "
               "CASE WHEN T.CZY_NALEZNOSC = 1 THEN 0 ELSE %3 END AS WPLATA "
               "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
               "JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
               "WHERE D.ID_RAPORT = :ID_RAPORT ORDER BY D.ID_DOK_TYP, D.NR_DOK_L")
        .arg(adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU"), poczta("M"), QString::fromLatin1(kWartosc));
}

} // namespace orven::dokumenty
