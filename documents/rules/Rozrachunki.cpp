/*
 * Builds the SQL texts that the receivables view, a member's payments and a document's settlements
 * open, plus the balance sign and label of the totals panel. Each function returns a new string,
 * and callers bind the named parameters and run it. Several texts splice in shared builders from
 * the registers rules through QString::arg: a document's value, its DOTYCZY description and the
 * join that description needs. The %1, %2, %3 markers must therefore match the order of the arg
 * call. Across these queries a document counts as open while COALESCE(ROZLICZONY, 0) is below 2,
 * and as fully settled at exactly 2.
 */
#include "Rozrachunki.h"
#include "SqlAdresu.h"
#include "registers/rules/DokumentyKontrahenta.h"

using namespace orven::rejestry;

namespace orven::dokumenty {

using rejestry::sqlDotyczy;
using rejestry::sqlJoinDotyczy;
using rejestry::sqlWartoscDokumentu;

// Only companies with AKTYWNA = 1 are listed, ordered by NAZWA1. The left join keeps a company
// with no ID_GMINA_ZARZ match, and its GMINA_ZARZ comes back null.
QString SqlRozSpolki()
{
    return QStringLiteral("SELECT S.ID_SPOLKI, S.NAZWA1, G.GMINA AS GMINA_ZARZ, S.DATA_ODS_DZ, S.DATA_ODS_MC "
                          "FROM SPOLKI S LEFT JOIN REJ_GMIN G ON G.ID_GMINA = S.ID_GMINA_ZARZ "
                          "WHERE S.AKTYWNA = 1 ORDER BY S.NAZWA1");
}

// Both variants bind only :ID_SPOLKI. With wszyscy the same parameter appears in both branches of
// the UNION ALL.
QString SqlRozKontrahenci(bool wszyscy)
{
    // The company's sums are made once and joined to their members; members without an
    // open document follow, found through their own index. (A member joined to the sums
    // outer would have the engine sum the company's documents again for every member.)
    // Grouped by an expression, so that the engine sorts the company's documents instead of
    // walking the member index over every document of the table, a third slower.
    // The document types are joined through a hash of their few rows: an index look-up for
    // every document of the company costs the engine more.
    // Members with nothing open are asked for only when every member is listed: a branch
    // switched off by a parameter would still read the whole member table.
    const QString zSumami = QStringLiteral(
        "SELECT K.ID_KONTRAH, COALESCE(K.NAZWISKO, '') || ' ' || COALESCE(K.IMIE, '') AS NAZWISKO_IMIE, "
        "COALESCE(O.NAL, 0) AS NAL, COALESCE(O.SPL, 0) AS SPL "
        "FROM ("
        "  SELECT D.ID_KONTRAH + 0 AS ID_KONTRAH, "
        "  SUM(IIF(T.CZY_NALEZNOSC = 1, COALESCE(D.KWOTA_DO_ROZL, 0), 0)) AS NAL, "
        "  SUM(IIF(T.CZY_NALEZNOSC = 1, 0, COALESCE(D.KWOTA_DO_ROZL, 0))) AS SPL "
        "  FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP + 0 = D.ID_DOK_TYP + 0 "
        "  WHERE D.ID_SPOLKI = :ID_SPOLKI AND COALESCE(D.ROZLICZONY, 0) < 2 GROUP BY D.ID_KONTRAH + 0"
        ") O JOIN KONTRAH K ON K.ID_KONTRAH = O.ID_KONTRAH ");
    // A grouped member can still sum to zero on both sides. For example, if all of its open
    // documents have a null or 0 KWOTA_DO_ROZL, NAL and SPL are both 0, and this filter drops it.
    if (!wszyscy)
        return zSumami + QStringLiteral("WHERE COALESCE(O.NAL, 0) <> 0 OR COALESCE(O.SPL, 0) <> 0");
    // The branches cannot overlap. The first lists only members with an open document of the
    // company, and the second only members with none, so each member appears once. The zero
    // columns are cast so that both branches have the same column types. With wszyscy, members
    // whose sums are zero stay in the first branch, because no filter is applied.
    return zSumami
        + QStringLiteral(
               "UNION ALL "
               "SELECT K.ID_KONTRAH, COALESCE(K.NAZWISKO, '') || ' ' || COALESCE(K.IMIE, '') AS NAZWISKO_IMIE, "
               "CAST(0 AS NUMERIC(18, 2)) AS NAL, CAST(0 AS NUMERIC(18, 2)) AS SPL "
               "FROM KONTRAH K WHERE NOT EXISTS (SELECT 1 FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
               "  WHERE D.ID_KONTRAH = K.ID_KONTRAH AND D.ID_SPOLKI = :ID_SPOLKI AND COALESCE(D.ROZLICZONY, 0) < 2)");
}

// This view reads the same text the registers rules build for a member's settlements; its
// parameters are listed in the header.
QString SqlRozNierozliczone() { return rejestry::sqlRozrachunkiKontrahenta(); }

QString SqlRozSumy()
{
    // %1 appears twice in the text, and QString::arg fills every occurrence with this one
    // expression.
    const QString wartosc = sqlWartoscDokumentu("D");
    // NAL and SPL sum the remaining amounts of every settlement-tracked document (T.ROZRACHUNKI =
    // 1) of the member in the company, in any period. A null KWOTA_DO_ROZL is skipped by SUM, and
    // COALESCE turns an empty set into 0. SALDO is NAL - SPL: 300 against 120 gives 180, and 120
    // against 300 gives -180 with ABS_SALDO 180. NAL_ALL and SPL_ALL instead sum the full document
    // value, limited to :ID_OKRES and to types outside 10..13. A type whose CZY_NALEZNOSC is null
    // falls on the payment side in every column.
    return QStringLiteral(
               "SELECT NAL, SPL, NAL - SPL AS SALDO, ABS(NAL - SPL) AS ABS_SALDO, NAL_ALL, SPL_ALL FROM ("
               "SELECT COALESCE(SUM(IIF(T.CZY_NALEZNOSC = 1, D.KWOTA_DO_ROZL, 0)), 0) AS NAL, "
               "COALESCE(SUM(IIF(T.CZY_NALEZNOSC = 1, 0, D.KWOTA_DO_ROZL)), 0) AS SPL, "
               "COALESCE(SUM(IIF(T.CZY_NALEZNOSC = 1 AND D.ID_OKRES = :ID_OKRES AND D.ID_DOK_TYP NOT BETWEEN 10 AND 13, "
               "%1, 0)), 0) AS NAL_ALL, "
               "COALESCE(SUM(IIF(COALESCE(T.CZY_NALEZNOSC, 0) <> 1 AND D.ID_OKRES = :ID_OKRES AND D.ID_DOK_TYP NOT BETWEEN 10 "
               "AND 13, "
               "%1, 0)), 0) AS SPL_ALL "
               "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
               "WHERE D.ID_KONTRAH = :ID_KONTRAH AND D.ID_SPOLKI = :ID_SPOLKI AND T.ROZRACHUNKI = 1) X")
        .arg(wartosc);
}

// Only periods linked to the company in SPOLKI_OKR appear, oldest DATA_OD first. SZAMK and
// Z_ZAMK_R are captions built from ZAMKNIETY, where any value other than 1, null included, reads
// as open.
QString SqlRozOkresy()
{
    return QStringLiteral(
        "SELECT O.ID_OKRES, O.NAZWA, O.DATA_OD, O.DATA_DO, O.DATA_PLATNOSCI, SO.ZAMKNIETY, "
        "TRIM(IIF(SO.ZAMKNIETY = 1, 'Okres zamknięty', 'Okres')) AS SZAMK, "
        "'Okres ' || COALESCE(O.NAZWA, '') || TRIM(TRAILING FROM IIF(SO.ZAMKNIETY = 1, ' (zamknięty)', ' (otwarty)')) "
        "AS Z_ZAMK_R "
        "FROM DOK_OKRES O JOIN SPOLKI_OKR SO ON SO.ID_OKRES = O.ID_OKRES AND SO.ID_SPOLKI = :ID_SPOLKI "
        "ORDER BY O.DATA_OD");
}

// Lists fully settled documents (ROZLICZONY = 2) of one member, company and period. SUM_NAL totals
// the settlement rows where the document is the receivable, and SUM_SP those where it is the
// payment. Only the side that matches the type is computed, and the other is 0; KWOTA_DOK_NAL and
// KWOTA_DOK_SP split the same way. The company binds here as :ID_SPOLKA.
QString SqlRozRozliczone()
{
    const QString wartosc = sqlWartoscDokumentu("D");
    // There is no space between %3 and WHERE, so the text returned by sqlJoinDotyczy must be empty
    // or end in whitespace.
    return QStringLiteral(
               "SELECT D.ID_DOK, D.DATA_DOK, S.NAZWA1, T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, "
               "CAST(D.DATA_DOK AS VARCHAR(10)) AS S_DATA_DOK, T.KOD, D.NR_DOK, T.CZY_NALEZNOSC AS CZY_NALEZNOSCI, "
               "IIF(T.CZY_NALEZNOSC = 1, (SELECT COALESCE(SUM(R.KWOTA), 0) FROM ROZRACHUNKI R WHERE R.ID_NAL = D.ID_DOK), 0) "
               "AS SUM_NAL, "
               "IIF(T.CZY_NALEZNOSC = 1, 0, (SELECT COALESCE(SUM(R.KWOTA), 0) FROM ROZRACHUNKI R WHERE R.ID_SPLATA = "
               "D.ID_DOK)) "
               "AS SUM_SP, "
               "IIF(T.CZY_NALEZNOSC = 1, %1, 0) AS KWOTA_DOK_NAL, IIF(T.CZY_NALEZNOSC = 1, 0, %1) AS KWOTA_DOK_SP, "
               "%2 AS DOTYCZY, D.ID_DOK_TYP "
               "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI %3"
               "WHERE D.ID_OKRES = :ID_OKRES AND D.ID_SPOLKI = :ID_SPOLKA AND D.ID_KONTRAH = :ID_KONTRAH "
               "AND D.ROZLICZONY = 2 ORDER BY D.DATA_DOK, D.ID_DOK")
        .arg(wartosc, sqlDotyczy("D"), sqlJoinDotyczy("D"));
}

// :CZY_NALEZNOSCI chooses the side. For 1, the rows with R.ID_NAL = :ID_DOK are listed and O is
// the paying document. Otherwise the rows with R.ID_SPLATA = :ID_DOK are listed and O is the
// receivable. KOD_SP is the code of O's company and is null when the left join finds none.
QString SqlRozRozliczonePoz()
{
    return QStringLiteral(
        "SELECT CAST(R.DATA AS VARCHAR(10)) AS SDATA_ROZ, R.KWOTA, CAST(O.DATA_DOK AS VARCHAR(10)) AS SDATA_DOK, "
        "OT.KOD || ' ' || COALESCE(O.NR_DOK, '') AS DOK_NR, O.KWOTA AS KWOTA_1, O.KOSZTY_UPOMNIENIA, O.ODSETKI, "
        "O.KWOTA_DO_ROZL, R.ID_NAL, R.ID_SPLATA, S.KOD AS KOD_SP, OT.KOD "
        "FROM ROZRACHUNKI R JOIN DOK O ON O.ID_DOK = IIF(:CZY_NALEZNOSCI = 1, R.ID_SPLATA, R.ID_NAL) "
        "JOIN DOK_TYPY OT ON OT.ID_DOK_TYP = O.ID_DOK_TYP LEFT JOIN SPOLKI S ON S.ID_SPOLKI = O.ID_SPOLKI "
        "WHERE (:CZY_NALEZNOSCI = 1 AND R.ID_NAL = :ID_DOK) OR (:CZY_NALEZNOSCI <> 1 AND R.ID_SPLATA = :ID_DOK) "
        "ORDER BY R.DATA, R.ID_ROZRACHUNEK");
}

// Open documents of types 100 and 102 for a whole company, not for one member. ROZL reads 'Nie'
// for a null or 0 ROZLICZONY and 'Częściowo' otherwise. In KTH, NULLIF turns an empty IMIE, IMIE2
// or IMIE_OJCA into null, which nulls its whole piece, including the leading space or bracket, and
// COALESCE then drops it. An empty IMIE2 therefore adds no double space.
QString SqlNierozliczoneWplaty()
{
    return QStringLiteral(
               "SELECT TRIM(IIF(COALESCE(D.ROZLICZONY, 0) = 0, 'Nie', 'Częściowo')) AS ROZL, T.KOD, D.NR_DOK, D.DATA_DOK, "
               "D.KWOTA_DO_ROZL, "
               "COALESCE(K.NAZWISKO, '') || COALESCE(' ' || NULLIF(K.IMIE, ''), '') || COALESCE(' ' || NULLIF(K.IMIE2, ''), "
               "'') "
               "|| COALESCE(' (im.oj. ' || NULLIF(K.IMIE_OJCA, '') || ')', '') AS KTH, "
               "%1 AS ADRES "
               "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH "
               "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
               "WHERE D.ID_SPOLKI = :ID_SPOLKI AND D.ID_DOK_TYP IN (100, 102) AND COALESCE(D.ROZLICZONY, 0) < 2 "
               "ORDER BY D.DATA_DOK, D.ID_DOK")
        .arg(adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU"));
}

// Covers types 100, 102 and 11 in every settlement state. Within a date and code, rows sort by
// NR_DOK_L, which is read as an integer, not by the text NR_DOK. DOTYCZY names the document
// BO_ID_ORYG points to, and is '' when there is none, because the null from the left join nulls
// the concatenation.
QString SqlWplaty()
{
    return QStringLiteral(
        "SELECT D.ID_DOK, T.KOD, D.NR_DOK, CAST(D.DATA_DOK AS VARCHAR(10)) AS S_DATA_DOK, D.DATA_PLATNOSCI, "
        "D.DATA_ODSETEK, D.KWOTA, D.KWOTA_DO_ROZL, "
        "TRIM(CASE COALESCE(D.ROZLICZONY, 0) WHEN 2 THEN 'Rozliczony' WHEN 1 THEN 'Częściowo' ELSE '' END) AS "
        "ROZLICZENIA, "
        "O.NAZWA AS OKRES, COALESCE(BT.KOD || ' ' || B.NR_DOK, '') AS DOTYCZY "
        "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP LEFT JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES "
        "LEFT JOIN DOK B ON B.ID_DOK = D.BO_ID_ORYG LEFT JOIN DOK_TYPY BT ON BT.ID_DOK_TYP = B.ID_DOK_TYP "
        "WHERE D.ID_KONTRAH = :ID_KONTRAH AND D.ID_SPOLKI = :ID_SPOLKI AND D.ID_DOK_TYP IN (100, 102, 11) "
        "ORDER BY D.DATA_DOK, T.KOD, D.NR_DOK_L");
}

// Lists the receivables one payment settled, by joining settlement rows on R.ID_NAL and leaving
// out receivables of types 12 and 13. As in SqlRozRozliczone, %3 sits directly before WHERE.
QString SqlWplatyRozliczenia()
{
    return QStringLiteral(
               "SELECT CAST(R.DATA AS VARCHAR(10)) AS SDATA_ROZ, R.KWOTA, CAST(N.DATA_DOK AS VARCHAR(10)) AS SDATA_DOK, "
               "N.NR_DOK AS DOK_NR, %1 AS KWOTA_DOK, N.KWOTA_DO_ROZL, N.ID_DOK, T.KOD, "
               "TRIM(CASE COALESCE(N.ROZLICZONY, 0) WHEN 2 THEN 'Rozliczony' WHEN 1 THEN 'Częściowo' ELSE '' END) "
               "AS ROZLICZENIA, %2 AS DOTYCZY "
               "FROM ROZRACHUNKI R JOIN DOK N ON N.ID_DOK = R.ID_NAL JOIN DOK_TYPY T ON T.ID_DOK_TYP = N.ID_DOK_TYP %3"
               "WHERE R.ID_SPLATA = :ID_DOK AND N.ID_DOK_TYP NOT IN (12, 13) "
               "ORDER BY R.DATA, R.ID_ROZRACHUNEK")
        .arg(sqlWartoscDokumentu("N"), sqlDotyczy("N"), sqlJoinDotyczy("N"));
}

// The cross join pairs the member and the company picked by their ids, so the result is one row,
// or none when either id matches nothing. The aliases M and MS let each address read its own
// locality row. An empty IMIE or IMIE2 is dropped together with its trailing space.
QString SqlDanePomocnicze()
{
    return QStringLiteral("SELECT COALESCE(NULLIF(K.IMIE, '') || ' ', '') || COALESCE(NULLIF(K.IMIE2, '') || ' ', '') "
                          "|| COALESCE(K.NAZWISKO, '') AS KTH_NAZWA, %1 AS KTH_ADRES, %2 AS KTH_POCZTA, "
                          "S.NAZWA1, S.NAZWA2, %3 AS SP_ADRES, %4 AS SP_POCZTA "
                          "FROM KONTRAH K CROSS JOIN SPOLKI S "
                          "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
                          "LEFT JOIN REJ_MIEJSCOWOSCI MS ON MS.ID_KODY = S.ID_KODY "
                          "WHERE K.ID_KONTRAH = :ID_KONTRAH AND S.ID_SPOLKI = :ID_SPOLKI")
        .arg(adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU"), poczta("M"),
             adres("MS", "S.ADR_ULICA", "S.ADR_NR_DOMU", "S.ADR_NR_LOKALU"), poczta("MS"));
}

// KWOTA_DOK adds the amount, reminder costs and interest with each null counted as 0, whatever the
// CZY_ flags say; for example, 100.00 + null + 2.50 gives 102.50.
QString SqlPokazRozDokument()
{
    return QStringLiteral(
        "SELECT D.ID_DOK, D.DATA_DOK, T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_DOK_STR, "
        "COALESCE(D.KWOTA, 0) + COALESCE(D.KOSZTY_UPOMNIENIA, 0) + COALESCE(D.ODSETKI, 0) AS KWOTA_DOK, "
        "D.KWOTA_DO_ROZL, T.CZY_NALEZNOSC, S.NAZWA1 AS SPOLKA, "
        "COALESCE(K.IMIE, '') || ' ' || COALESCE(K.NAZWISKO, '') AS KONTRAHENT, O.NAZWA AS OKRES "
        "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
        "LEFT JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI LEFT JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH "
        "LEFT JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES "
        "WHERE D.ID_DOK = :ID_DOK");
}

// The side is chosen as in SqlRozRozliczonePoz, here through :CZY_NALEZNOSC. KWOTA_DOK is the
// counter-document's value from sqlWartoscDokumentu.
QString SqlPokazRozPozycje()
{
    return QStringLiteral(
               "SELECT T.KOD, O.NR_DOK, O.DATA_DOK, %1 AS KWOTA_DOK, R.KWOTA AS KWOTA_ROZ, R.DATA AS DATA_ROZ, O.ID_DOK, "
               "O.ID_DOK_TYP "
               "FROM ROZRACHUNKI R JOIN DOK O ON O.ID_DOK = IIF(:CZY_NALEZNOSC = 1, R.ID_SPLATA, R.ID_NAL) "
               "JOIN DOK_TYPY T ON T.ID_DOK_TYP = O.ID_DOK_TYP "
               "WHERE (:CZY_NALEZNOSC = 1 AND R.ID_NAL = :ID_DOK) OR (:CZY_NALEZNOSC <> 1 AND R.ID_SPLATA = :ID_DOK) "
               "ORDER BY R.DATA, T.KOD, O.NR_DOK")
        .arg(sqlWartoscDokumentu("O"));
}

// The sign is taken against Money(), so a balance of exactly zero yields Brak.
RodzajSalda Saldo(const Money& saldo)
{
    if (saldo > Money())
        return RodzajSalda::DoZaplaty;
    if (saldo < Money())
        return RodzajSalda::Nadplata;
    return RodzajSalda::Brak;
}

QString EtykietaSalda(RodzajSalda r)
{
    switch (r) {
    case RodzajSalda::DoZaplaty: return QStringLiteral("Do zapłaty:");
    case RodzajSalda::Nadplata: return QStringLiteral("Nadpłata:");
    case RodzajSalda::Brak: break;
    }
    // Brak leaves the switch, and any value outside the enum reaches this line as well, so both
    // get an empty label.
    return {};
}

} // namespace orven::dokumenty
