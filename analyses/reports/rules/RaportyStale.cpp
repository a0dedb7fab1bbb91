/*
 * Holds the rules of the seven fixed reports: the SQL of each dataset, the keys under which a
 * report's choices are remembered in its section of the parameter file, and two balance
 * calculations. ZapytaniaRaportu takes a report's query list and makes one Dataset per query on
 * the given session. Its otworz fills every dataset's parameters from Parametry and opens it.
 * Where a query carries a linked query, otworz runs both and appends the linked columns to each
 * main row by a shared integer key. wczytajParametry and zapiszParametry use the section named
 * after numerRaportu.
 */
#include "RaportyStale.h"
#include "registers/rules/AdresCzlonka.h"
#include "platform/data/Firebird.h"
#include "platform/ini/IniFile.h"

using namespace orven::ini;
using namespace orven::rejestry;

namespace orven::raporty {

namespace {

const QString kSpolka = QStringLiteral("Społka"); // spelled so in the file
const QString kIdSpolka = QStringLiteral("ID_SPOLKA");
const QString kOkres = QStringLiteral("Okres");
const QString kIdOkres = QStringLiteral("ID_OKRES");
const QString kMiejsc = QStringLiteral("Miejscowość");
const QString kIdKody = QStringLiteral("ID_KODY");
const QString kIdGmina = QStringLiteral("ID_GMINA_ZARZ");
const QString kWszystkie = QStringLiteral("Wszystkie miejscowości");
const QString kOdsetki = QStringLiteral("Odsetki");
const QString kSprzedane = QStringLiteral("Sprzedane");
const QString kOczekujace = QStringLiteral("Oczekujace");
const QString kDataOd = QStringLiteral("Data od");
const QString kDataDo = QStringLiteral("Data do");
const QString kFormatDaty = QStringLiteral("yyyy-MM-dd"); // the system's short date format

// A member's name: surname, then first and second name when present.
QString nazwa(const QString& k)
{
    // Each name part is joined only when it is non-empty. Surname 'X', first name 'Y' and a null
    // second name give 'X Y'; when every part is null the result is an empty string, not null.
    return QStringLiteral("(COALESCE(%1.NAZWISKO, '') || IIF(COALESCE(%1.IMIE, '') <> '', ' ' || %1.IMIE, '')"
                          " || IIF(COALESCE(%1.IMIE2, '') <> '', ' ' || %1.IMIE2, ''))")
        .arg(k);
}

// The payer of a parcel, form A: the lessee when set, else the owner.
QString platnikA(const QString& z)
{
    // A null or 0 lessee id falls back to the owner. A parcel with DZIERZAWA = 0 but a lessee id
    // set goes to the lessee in form A and to the owner in form B.
    return QStringLiteral("IIF(COALESCE(%1.ID_KONTRAH_DZ, 0) <> 0, %1.ID_KONTRAH_DZ, %1.ID_KONTRAH_WL)").arg(z);
}
// Form B: the lessee when the parcel is leased, else the owner.
QString platnikB(const QString& z)
{
    return QStringLiteral("IIF(%1.DZIERZAWA = 1, %1.ID_KONTRAH_DZ, %1.ID_KONTRAH_WL)").arg(z);
}

// A text constant without CHAR padding of the other branch.
QString tekst(const char* s) { return QStringLiteral("CAST('%1' AS VARCHAR(20))").arg(QString::fromUtf8(s)); }

// %3 is the alias, %2 the column and %1 the type list. kwota("10") gives IIF(D.ID_DOK_TYP IN (10),
// COALESCE(D.KWOTA_DO_ROZL, 0), 0), so documents of other types add zero to a SUM.
QString kwota(const QString& kinds, const char* col = "KWOTA_DO_ROZL", const char* d = "D")
{
    return QStringLiteral("IIF(%3.ID_DOK_TYP IN (%1), COALESCE(%3.%2, 0), 0)")
        .arg(kinds, QLatin1String(col), QLatin1String(d));
}

// Counted parcels of reports 2 and 3 (not sold as null or 0, dates compared as texts),
// summed per payer in form B.
QString obszaryPlatnikowB()
{
    // DOK_OKRES is joined on the parameter alone, only to reach the period's end date; when no
    // such period exists, no parcel is counted. The rows are keyed by ID_KONTRAH for the join in
    // otworz.
    return QStringLiteral(
               "SELECT %1 AS ID_KONTRAH, SUM(COALESCE(Z.POW_M, 0)) AS SUM_POW_M, SUM(COALESCE(Z.POW_D, 0)) AS SUM_POW_D,"
               " SUM(COALESCE(Z.POW_M, 0) + COALESCE(Z.POW_D, 0)) AS SUM_POW"
               " FROM DZIALKI Z JOIN DOK_OKRES ZO ON ZO.ID_OKRES = :ID_OKRES"
               " WHERE Z.ID_SPOLKI = :ID_SPOLKI AND Z.AKTYWNA = 1 AND COALESCE(Z.SPRZEDANA, 0) = 0"
               " AND (Z.DATA_ZAKUPU IS NULL OR CAST(Z.DATA_ZAKUPU AS VARCHAR(10)) <= CAST(ZO.DATA_DO AS VARCHAR(10)))"
               " GROUP BY 1")
        .arg(platnikB(QStringLiteral("Z")));
}

// The amount columns of reports 2 and 3.
QString kolumnyRozliczen()
{
    // SO is joined on each group's company and period, so its rates repeat on every document row;
    // MAX takes them once where SUM would multiply them. WPATY_BIEZACE adds types 100 and 102 and
    // subtracts 101 and 103: 50 of type 100 and 10 of type 101 give 40.
    return QStringLiteral("MAX(SO.KWOTA_M) AS KWOTA_M, MAX(SO.KWOTA_D) AS KWOTA_D,"
                          " SUM(%1) AS SKLADKI, SUM(%2) AS NAL_BIEZACE, SUM(%3 - %4) AS WPATY_BIEZACE,"
                          " SUM(%5) AS NAL_ZALEGLE, SUM(%6) AS WPLATY_ZALEGLE")
        .arg(kwota("1", "KWOTA"), kwota("0, 1, 2"), kwota("100, 102"), kwota("101, 103"), kwota("10"), kwota("11"));
}

// Sums areas per period, company, parcel locality and form-A payer over lines of type-1 documents.
// Columns 12 and 13 in GROUP BY are the two address texts, which must be grouped because they are
// neither aggregates nor among columns 1 to 8. The locality filter tests the parcel's Z.ID_KODY,
// not the member's residence.
QString sqlRap1()
{
    return QStringLiteral(
               "SELECT O.ID_OKRES, S.ID_SPOLKI, Z.ID_KODY, MD.MIEJSCOWOSC, O.NAZWA AS OKRES, S.NAZWA1 AS NAZWA_SPOLKI,"
               " %1 AS NAZWISKO, K.ID_KONTRAH,"
               " SUM(COALESCE(Z.POW_M, 0)) AS SUM_POW_M, SUM(COALESCE(Z.POW_D, 0)) AS SUM_POW_D,"
               " SUM(COALESCE(Z.POW_M, 0) + COALESCE(Z.POW_D, 0)) AS SUM_POW,"
               " (COALESCE(RM.KOD_POCZTOWY, '') || ' ' || COALESCE(RM.POCZTA, '')) AS ADRES2, %2 AS ADRES1"
               " FROM DOK D JOIN DOK_POZ P ON P.ID_DOK = D.ID_DOK"
               " JOIN DZIALKI Z ON Z.ID_DZIALKI = P.ID_DZIALKI"
               " JOIN KONTRAH K ON K.ID_KONTRAH = %3"
               " JOIN REJ_MIEJSCOWOSCI MD ON MD.ID_KODY = Z.ID_KODY"
               " JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES"
               " JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI"
               " LEFT JOIN REJ_MIEJSCOWOSCI RM ON RM.ID_KODY = K.ID_KODY"
               " WHERE D.ID_DOK_TYP = 1 AND D.ID_SPOLKI = :ID_SPOLKA AND D.ID_OKRES = :ID_OKRES"
               " AND (:CZY_ALL_MC = 1 OR Z.ID_KODY = :ID_KODY)"
               " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 12, 13"
               " ORDER BY 1, 2, 3, 8")
        .arg(nazwa("K"), rejestry::sql("K", "RM"), platnikA("Z"));
}

// Returns one row per document line, filtered as in sqlRap1 and carrying its key columns. FORMA is
// 'Dzierżawca' when the parcel's lessee is the document's member, else 'Właściciel'. NULLIF turns
// zero areas into null, while POW still counts them as 0.
QString sqlRap1Poz()
{
    return QStringLiteral("SELECT %1 AS ID_KONTRAH, D.ID_SPOLKI, Z.ID_KODY, D.ID_OKRES,"
                          " IIF(Z.ID_KONTRAH_DZ = D.ID_KONTRAH, %2, %3) AS FORMA, Z.NR_DZIALKI,"
                          " NULLIF(Z.POW_M, 0) AS NPOW_M, NULLIF(Z.POW_D, 0) AS NPOW_D,"
                          " (COALESCE(Z.POW_M, 0) + COALESCE(Z.POW_D, 0)) AS POW"
                          " FROM DOK D JOIN DOK_POZ P ON P.ID_DOK = D.ID_DOK"
                          " JOIN DZIALKI Z ON Z.ID_DZIALKI = P.ID_DZIALKI"
                          " WHERE D.ID_DOK_TYP = 1 AND D.ID_SPOLKI = :ID_SPOLKA AND D.ID_OKRES = :ID_OKRES"
                          " AND (:CZY_ALL_MC = 1 OR Z.ID_KODY = :ID_KODY)"
                          " ORDER BY Z.NR_DZIALKI")
        .arg(platnikA("Z"), tekst("Dzierżawca"), tekst("Właściciel"));
}

// The locality filter tests the member's residence. GROUP BY 15 and 16 are NAZWISKO and ADRES1,
// which follow the seven leading columns and the seven of kolumnyRozliczen. ORDER BY 1, 15, 2
// sorts by locality, then name, then member id. otworz appends the areas from obszaryPlatnikowB by
// ID_KONTRAH.
QString sqlRap2()
{
    return QStringLiteral(
               "SELECT RM.MIEJSCOWOSC, K.ID_KONTRAH, S.ID_SPOLKI, O.ID_OKRES, S.NAZWA1 AS SP_NAZWA1, S.NAZWA2 AS SP_NAZWA2,"
               " O.NAZWA AS OKRES, %1, %2 AS NAZWISKO, %3 AS ADRES1"
               " FROM DOK D JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH"
               " LEFT JOIN REJ_MIEJSCOWOSCI RM ON RM.ID_KODY = K.ID_KODY"
               " JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI"
               " JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES"
               " LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = D.ID_SPOLKI AND SO.ID_OKRES = D.ID_OKRES"
               " WHERE D.ID_SPOLKI = :ID_SPOLKI AND D.ID_OKRES = :ID_OKRES AND (:CZY_ALL_MC = 1 OR K.ID_KODY = :ID_KODY)"
               " GROUP BY 1, 2, 3, 4, 5, 6, 7, 15, 16"
               " ORDER BY 1, 15, 2")
        .arg(kolumnyRozliczen(), nazwa("K"), rejestry::sql("K", "RM"));
}

// Uses the same sums as report 2 but groups them per locality of the member's residence, with no
// locality filter. Members with no locality fall under a null ID_KODY, which never matches in
// otworz, so their row gets zero areas.
QString sqlRap3()
{
    return QStringLiteral(
               "SELECT RM.MIEJSCOWOSC, K.ID_KODY, S.ID_SPOLKI, O.ID_OKRES, S.NAZWA1 AS SP_NAZWA1, S.NAZWA2 AS SP_NAZWA2,"
               " O.NAZWA AS OKRES, %1"
               " FROM DOK D JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH"
               " LEFT JOIN REJ_MIEJSCOWOSCI RM ON RM.ID_KODY = K.ID_KODY"
               " JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI"
               " JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES"
               " LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = D.ID_SPOLKI AND SO.ID_OKRES = D.ID_OKRES"
               " WHERE D.ID_SPOLKI = :ID_SPOLKI AND D.ID_OKRES = :ID_OKRES"
               " GROUP BY 1, 2, 3, 4, 5, 6, 7"
               " ORDER BY 1, 2")
        .arg(kolumnyRozliczen());
}

// Report 3's detail: the areas of report 2 summed per locality of the payer's residence.
QString obszaryMiejscowosci()
{
    // The inner join on KONTRAH drops payers missing from it. Payers with a null ID_KODY sum into
    // a null-key row, which otworz skips when indexing.
    return QStringLiteral(
               "SELECT PK.ID_KODY, SUM(B.SUM_POW_M) AS SUM_POW_M, SUM(B.SUM_POW_D) AS SUM_POW_D,"
               " SUM(B.SUM_POW) AS SUM_POW FROM (%1) B JOIN KONTRAH PK ON PK.ID_KONTRAH = B.ID_KONTRAH GROUP BY 1")
        .arg(obszaryPlatnikowB());
}

// The receipt book's balances: every document of the company not fully settled, of any period.
QString saldaKwitariusza()
{
    // NAL_ZALEGLA adds type-10 receivables and subtracts type-11 rows with CZY_NALEZNOSC = 0.
    // WPLATY ignores CZY_NALEZNOSC: it adds types 100 and 102 and subtracts 101 and 103.
    const QString b = QStringLiteral("COALESCE(B.KWOTA_DO_ROZL, 0)");
    return QStringLiteral(
               "SELECT B.ID_KONTRAH,"
               " SUM(IIF(B.ID_DOK_TYP IN (0, 1) AND T.CZY_NALEZNOSC = 1, %1, 0)) AS NAL_BIEZACA,"
               " SUM(IIF(B.ID_DOK_TYP = 2 AND T.CZY_NALEZNOSC = 1, %1, 0)) AS NAL_ODSETKI,"
               " SUM(IIF(B.ID_DOK_TYP = 10 AND T.CZY_NALEZNOSC = 1, %1, IIF(B.ID_DOK_TYP = 11 AND T.CZY_NALEZNOSC = 0, -%1, 0))) AS NAL_ZALEGLA,"
               " SUM(IIF(B.ID_DOK_TYP IN (100, 102), %1, IIF(B.ID_DOK_TYP IN (101, 103), -%1, 0))) AS WPLATY"
               " FROM DOK B JOIN DOK_TYPY T ON T.ID_DOK_TYP = B.ID_DOK_TYP"
               " WHERE B.ID_SPOLKI = :ID_SPOLKI AND B.ROZLICZONY < 2"
               " GROUP BY B.ID_KONTRAH")
        .arg(b);
}

// Summed per payer first, on integer keys only, and named afterwards: grouping the
// joined parcel rows by the names and address texts made the server sort wide records.
// "+ 0" keeps the server from reading every document line of every company and period:
// it starts from the company's documents of the period and takes their lines by key.
QString sqlKwitariusz()
{
    // Document amounts repeat on each of the document's lines, so MAX takes them once where SUM
    // would multiply them by the parcel count. When a payer has lines on several documents, the
    // largest amount is kept. The locality filter applies after grouping and tests the member's
    // residence. Rows sort by locality name, locality id, name, then member id.
    return QStringLiteral(
               "SELECT (IIF(COALESCE(RM.KOD_POCZTOWY, '') <> '', RM.KOD_POCZTOWY || ' ', '')"
               "   || IIF(COALESCE(RM.POCZTA, '') <> '', RM.POCZTA || ' ', '')) AS POCZTA,"
               " RM.MIEJSCOWOSC, K.ID_KODY, %1 AS NAZWISKO, %2 AS ADRES1, K.ID_KONTRAH,"
               " A.SUM_POW_D, A.SUM_POW_M, A.SUM_POW, A.SUM_KWOTA,"
               " S.NAZWA1 AS SP_NAZWA1, S.NAZWA2 AS SP_NAZWA2, SM.KOD_POCZTOWY AS SP_KOD_POCZT, SM.POCZTA AS SP_POCZTA,"
               " SM.MIEJSCOWOSC AS SP_MIEJSC, O.NAZWA AS OKRES, SO.KWOTA_M, SO.KWOTA_D"
               " FROM (SELECT %3 AS ID_KONTRAH, D.ID_SPOLKI, D.ID_OKRES,"
               "   SUM(COALESCE(Z.POW_D, 0)) AS SUM_POW_D, SUM(COALESCE(Z.POW_M, 0)) AS SUM_POW_M,"
               "   SUM(COALESCE(Z.POW_M, 0) + COALESCE(Z.POW_D, 0)) AS SUM_POW,"
               "   MAX(IIF(D.CZY_KWOTA = 1, COALESCE(D.KWOTA, 0), 0)"
               "     + IIF(D.CZY_KOSZTY_UPOMNIENIA = 1, COALESCE(D.KOSZTY_UPOMNIENIA, 0), 0)) AS SUM_KWOTA"
               "   FROM DOK D JOIN DOK_POZ P ON P.ID_DOK = D.ID_DOK + 0"
               "   JOIN DZIALKI Z ON Z.ID_DZIALKI = P.ID_DZIALKI"
               "   WHERE D.ID_DOK_TYP = 1 AND D.ID_SPOLKI = :ID_SPOLKI AND D.ID_OKRES = :ID_OKRES"
               "   GROUP BY 1, 2, 3) A"
               " JOIN KONTRAH K ON K.ID_KONTRAH = A.ID_KONTRAH"
               " LEFT JOIN REJ_MIEJSCOWOSCI RM ON RM.ID_KODY = K.ID_KODY"
               " JOIN SPOLKI S ON S.ID_SPOLKI = A.ID_SPOLKI"
               " LEFT JOIN REJ_MIEJSCOWOSCI SM ON SM.ID_KODY = S.ID_KODY"
               " JOIN DOK_OKRES O ON O.ID_OKRES = A.ID_OKRES"
               " LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = A.ID_SPOLKI AND SO.ID_OKRES = A.ID_OKRES"
               " WHERE (:CZY_ALL_MC = 1 OR K.ID_KODY = :ID_KODY)"
               " ORDER BY 2, 3, 4, 6")
        .arg(nazwa("K"), rejestry::sql("K", "RM"), platnikA("Z"));
}

QString sqlSpolka()
{
    // The company row is paired with the period found by the parameter; with an unknown id for
    // either, no row comes back. A missing house number is printed as '(nr domu.)', and a flat
    // number is added after 'm.'.
    return QStringLiteral(
               "SELECT S.NAZWA1, S.NAZWA2, S.KOD,"
               " (IIF(COALESCE(SM.KOD_POCZTOWY, '') <> '', SM.KOD_POCZTOWY || ' ', '') || COALESCE(SM.POCZTA, '')) AS ADR_POCZTA,"
               " (%1 || ' '"
               "   || COALESCE(S.ADR_NR_DOMU, '(nr domu.)') || IIF(COALESCE(S.ADR_NR_LOKALU, '') <> '', 'm.' || S.ADR_NR_LOKALU, '')) AS ADR,"
               " O.NAZWA AS OKRES, O.DATA_OD, O.DATA_DO"
               " FROM SPOLKI S JOIN DOK_OKRES O ON O.ID_OKRES = :ID_OKRES"
               " LEFT JOIN REJ_MIEJSCOWOSCI SM ON SM.ID_KODY = S.ID_KODY"
               " WHERE S.ID_SPOLKI = :ID_SPOLKI")
        .arg(rejestry::sqlUlicaLubMiejscowosc("SM", "S.ADR_ULICA"));
}

// Counted parcels of reports 4 and 5: SPRZEDANA <> 1 (a null excludes the parcel).
const char* kDzialkiLiczone = " WHERE Z.ID_SPOLKI = :ID_SPOLKI AND Z.AKTYWNA = 1 AND Z.SPRZEDANA <> 1"
                              " AND (Z.DATA_ZAKUPU IS NULL OR Z.DATA_ZAKUPU <= O.DATA_DO)"
                              " AND (:ID_KODY = 0 OR Z.ID_KODY = :ID_KODY)";

// Sums areas per parcel locality. SUM skips null areas and gives null only when every area in the
// group is null. Rows sort by locality name, then id.
QString sqlMiejsc()
{
    return QStringLiteral("SELECT Z.ID_KODY, M.MIEJSCOWOSC, G.GMINA, SUM(Z.POW_M) AS POW_M, SUM(Z.POW_D) AS POW_D"
                          " FROM DZIALKI Z JOIN DOK_OKRES O ON O.ID_OKRES = :ID_OKRES"
                          " LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = Z.ID_KODY"
                          " LEFT JOIN REJ_GMIN G ON G.ID_GMINA = M.ID_GMINA"
                          "%1 GROUP BY 1, 2, 3 ORDER BY 2, 1")
        .arg(QLatin1String(kDzialkiLiczone));
}

// Unlike nazwa, every part is always joined. Surname 'X' and first name 'Y', with no second name
// and no father's name, give 'X  Y  ': two spaces follow the surname and two trail.
QString osoba(const QString& k)
{
    return QStringLiteral(
               "(COALESCE(%1.NAZWISKO, '') || '  ' || COALESCE(%1.IMIE, '') || ' ' || COALESCE(%1.IMIE2, '') || ' '"
               " || IIF(COALESCE(%1.IMIE_OJCA, '') <> '', '(' || %1.IMIE_OJCA || ')', ''))")
        .arg(k);
}

// The arguments fill %1 to %8 in order. %7, the shared WHERE clause, sits after %8, the owner's
// street or locality, in the text. PLAT_SKLADEK reads PLATNIK_DZIERZAWCA, which is separate from
// DZIERZAWA. ADR_WL always has a ';' after the post part, even when that part is empty.
QString sqlDzialki()
{
    return QStringLiteral(
               "SELECT Z.ID_KODY, M.MIEJSCOWOSC, Z.NR_DZIALKI, %1 AS WLASCICIEL, %2 AS DZIERZAWCA,"
               " IIF(Z.PLATNIK_DZIERZAWCA = 1, %3, %4) AS PLAT_SKLADEK, IIF(Z.DZIERZAWA = 1, %5, %6) AS DZIERZAWA,"
               " (IIF(COALESCE(WM.KOD_POCZTOWY, '') <> '', WM.KOD_POCZTOWY || ' ', '')"
               "   || IIF(COALESCE(WM.POCZTA, '') <> '', WM.POCZTA || '; ', ';')"
               "   || %8 || ' '"
               "   || COALESCE(W.ADR_NR_DOMU, '(nr domu.)') || IIF(COALESCE(W.ADR_NR_LOKALU, '') <> '', 'm.' || W.ADR_NR_LOKALU, '')) AS ADR_WL,"
               " Z.DATA_ZAKUPU, NULLIF(Z.POW_M, 0) AS POW_M, NULLIF(Z.POW_D, 0) AS POW_D,"
               " (COALESCE(Z.POW_M, 0) + COALESCE(Z.POW_D, 0)) AS POW"
               " FROM DZIALKI Z JOIN DOK_OKRES O ON O.ID_OKRES = :ID_OKRES"
               " LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = Z.ID_KODY"
               " LEFT JOIN KONTRAH W ON W.ID_KONTRAH = Z.ID_KONTRAH_WL"
               " LEFT JOIN REJ_MIEJSCOWOSCI WM ON WM.ID_KODY = W.ID_KODY"
               " LEFT JOIN KONTRAH DZ ON DZ.ID_KONTRAH = Z.ID_KONTRAH_DZ"
               "%7 ORDER BY M.MIEJSCOWOSC, W.NAZWISKO, Z.NR_DZIALKI")
        .arg(osoba("W"), osoba("DZ"), tekst("Dzierzawca"), tekst("Wlasciciel"), tekst("Dzierżawa"), tekst(""),
             QLatin1String(kDzialkiLiczone), rejestry::sqlUlicaLubMiejscowosc("WM", "W.ADR_ULICA"));
}

// Both WYK and OCZ at 1 take every sale; WYK alone takes WYKONANO = 1, OCZ alone takes 0, and both
// at 0 take none. BETWEEN includes both end dates. A parcel split on two dates gives two rows,
// each summing the new areas of its date. A missing first name still adds a space.
QString sqlSprzedaz()
{
    return QStringLiteral(
               "SELECT Z.ID_DZIALKI, Z.NR_DZIALKI, M.MIEJSCOWOSC, W.ID_KONTRAH,"
               " (COALESCE(W.NAZWISKO, '') || IIF(W.IMIE IS NOT NULL, ' ' || W.IMIE, ' ')"
               "   || IIF(W.IMIE2 IS NOT NULL, ' ' || W.IMIE2, ' ')"
               "   || IIF(COALESCE(W.IMIE_OJCA, '') <> '', '(im.oj. ' || W.IMIE_OJCA || ')', '')) AS WLASCICIEL,"
               " CAST(SP.DATA_SPRZ AS VARCHAR(10)) AS DATA_SPRZ, IIF(SP.WYKONANO = 1, %1, %2) AS DOKONANO,"
               " Z.POW_M, Z.POW_D, Z.POW, SUM(SP.POW_M_NEW) AS NEW_POW_M, SUM(SP.POW_D_NEW) AS NEW_POW_D"
               " FROM DZIALKI Z JOIN DZIALKI_SPRZ SP ON SP.ID_DZIALKI_OLD = Z.ID_DZIALKI"
               " LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = Z.ID_KODY"
               " LEFT JOIN KONTRAH W ON W.ID_KONTRAH = Z.ID_KONTRAH_WL"
               " WHERE Z.ID_SPOLKI = :ID_SPOLKI AND SP.ID_OKRES = :ID_OKRES"
               " AND ((:WYK = 1 AND :OCZ = 1) OR (:WYK = 1 AND :OCZ = 0 AND SP.WYKONANO = 1)"
               "   OR (:WYK = 0 AND :OCZ = 1 AND SP.WYKONANO = 0))"
               " AND SP.DATA_SPRZ BETWEEN :DATA_OD AND :DATA_DO"
               " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10"
               " ORDER BY 3, 2, 6")
        .arg(tekst("Dokonano"), tekst(""));
}

QString sqlSprzedazNowe()
{
    // Returns every split row of the company's parcels, with no period, date or status filter.
    // ID_DZIALKI holds the old parcel's id, the same value as frx_q_dzialki's first column.
    // WL_NOWY is ' ' when the new owner is missing.
    return QStringLiteral(
               "SELECT SP.ID_DZIALKI_OLD AS ID_DZIALKI, SP.NR_DZIALKI, SP.DATA_SPRZ, IIF(SP.WYKONANO = 1, %1, %2) AS WYKONANO,"
               " SP.POW_M_NEW, SP.POW_D_NEW, SP.POW_NEW, (COALESCE(N.NAZWISKO, '') || ' ' || COALESCE(N.IMIE, '')) AS WL_NOWY,"
               " N.ID_KONTRAH"
               " FROM DZIALKI_SPRZ SP JOIN DZIALKI Z ON Z.ID_DZIALKI = SP.ID_DZIALKI_OLD"
               " LEFT JOIN KONTRAH N ON N.ID_KONTRAH = SP.ID_KONTRAH_WL_NEW"
               " WHERE Z.ID_SPOLKI = :ID_SPOLKI"
               " ORDER BY SP.ID_DZIALKI_OLD, SP.ID_DZIALKI_NEW")
        .arg(tekst("Tak"), tekst(""));
}

} // namespace

// Zobowiazani and Kwitariusz share number 2 and so share the section 'Raport nr 2', which means
// each reads the other's saved choices. An unlisted value gives 0.
int numerRaportu(Raport r)
{
    switch (r) {
    case Raport::Uzytkownicy: return 1;
    case Raport::Zobowiazani:
    case Raport::Kwitariusz: return 2;
    case Raport::Miejscowosci: return 3;
    case Raport::Dzialki: return 4;
    case Raport::DzialkiMiejsc: return 5;
    case Raport::Sprzedaz: return 6;
    }
    return 0;
}

QString sekcja(Raport r) { return QStringLiteral("Raport nr %1").arg(numerRaportu(r)); }

bool maMiejscowosc(Raport r)
{
    return r == Raport::Uzytkownicy || r == Raport::Zobowiazani || r == Raport::Kwitariusz || r == Raport::Dzialki;
}

QStringList kluczeRaportu(Raport r)
{
    // Company and period keys are listed for every report, and zapiszParametry writes only the
    // listed keys. Report 4 has no 'Wszystkie' key and keeps that choice as ID_KODY 0; report 1
    // has no ID_GMINA_ZARZ.
    QStringList k {kSpolka, kIdSpolka, kOkres, kIdOkres};
    switch (r) {
    case Raport::Uzytkownicy: k << kMiejsc << kIdKody << kWszystkie; break;
    case Raport::Zobowiazani: k << kMiejsc << kIdKody << kIdGmina << kWszystkie; break;
    case Raport::Kwitariusz: k << kMiejsc << kIdKody << kIdGmina << kOdsetki << kWszystkie; break;
    case Raport::Dzialki: k << kMiejsc << kIdKody << kIdGmina; break;
    case Raport::Sprzedaz: k << kSprzedane << kOczekujace << kDataOd << kDataDo; break;
    case Raport::Miejscowosci:
    case Raport::DzialkiMiejsc: break;
    }
    return k;
}

Parametry wczytajParametry(const IniFile& ini, Raport r, const QDate& domyslnaData)
{
    // Every key is read whatever the report, and missing keys get defaults: -1 for ids, false for
    // Wszystkie and Odsetki, true for Sprzedane and Oczekujace. Report 4 therefore reloads with
    // wszystkie false and a remembered ID_KODY of 0, which otworz passes on and kDzialkiLiczone
    // treats as every locality. A missing, blank or malformed date becomes domyslnaData.
    const QString s = sekcja(r);
    Parametry p;
    p.spolka = ini.readString(s, kSpolka);
    p.idSpolki = ini.readInteger(s, kIdSpolka, -1);
    p.okres = ini.readString(s, kOkres);
    p.idOkres = ini.readInteger(s, kIdOkres, -1);
    p.miejscowosc = ini.readString(s, kMiejsc);
    p.idKody = ini.readInteger(s, kIdKody, -1);
    p.idGminaZarz = ini.readInteger(s, kIdGmina, -1);
    p.wszystkie = ini.readInteger(s, kWszystkie, 0) != 0;
    p.odsetki = ini.readInteger(s, kOdsetki, 0) != 0;
    p.sprzedane = ini.readInteger(s, kSprzedane, 1) != 0;
    p.oczekujace = ini.readInteger(s, kOczekujace, 1) != 0;
    auto data = [&](const QString& k) {
        const QDate d = QDate::fromString(ini.readString(s, k).trimmed(), kFormatDaty);
        return d.isValid() ? d : domyslnaData;
    };
    p.dataOd = data(kDataOd);
    p.dataDo = data(kDataDo);
    return p;
}

void zapiszParametry(IniFile& ini, Raport r, const Parametry& p)
{
    // Keys not listed for the report are left in the section as they were.
    const QString s = sekcja(r);
    for (const QString& k : kluczeRaportu(r)) {
        if (k == kSpolka)
            ini.writeString(s, k, p.spolka);
        else if (k == kIdSpolka)
            ini.writeInteger(s, k, p.idSpolki);
        else if (k == kOkres)
            ini.writeString(s, k, p.okres);
        else if (k == kIdOkres)
            ini.writeInteger(s, k, p.idOkres);
        else if (k == kMiejsc)
            ini.writeString(s, k, p.miejscowosc);
        // Report 4 run over every locality remembers 0.
        else if (k == kIdKody)
            ini.writeInteger(s, k, r == Raport::Dzialki && p.wszystkie ? 0 : p.idKody);
        else if (k == kIdGmina)
            ini.writeInteger(s, k, p.idGminaZarz);
        else if (k == kOdsetki)
            ini.writeBool(s, k, p.odsetki);
        else if (k == kWszystkie)
            ini.writeBool(s, k, p.wszystkie);
        else if (k == kSprzedane)
            ini.writeBool(s, k, p.sprzedane);
        else if (k == kOczekujace)
            ini.writeBool(s, k, p.oczekujace);
        else if (k == kDataOd)
            ini.writeString(s, k, p.dataOd.toString(kFormatDaty));
        else if (k == kDataDo)
            ini.writeString(s, k, p.dataDo.toString(kFormatDaty));
    }
}

SaldoZobowiazanego saldoZobowiazanego(Money nalBiezace, Money wplatyBiezace, Money nalZalegle, Money wplatyZalegle)
{
    // With 100 current and 20 overdue owed and 50 and 0 paid, s is 70 and doZaplaty becomes 70.
    // With s at -15, nadplata becomes 15. With s at zero, neither is set.
    const Money s = nalBiezace + nalZalegle - wplatyBiezace - wplatyZalegle;
    SaldoZobowiazanego w;
    if (s > Money())
        w.doZaplaty = s;
    if (s < Money())
        w.nadplata = Money() - s;
    return w;
}

SaldoKwitariusza saldoKwitariusza(Money nalBiezaca, Money nalZalegla, Money nalOdsetki, Money wplaty, bool odsetki)
{
    // With odsetki on, current 100, overdue -30, interest 5 and payments 80: zalegla is 30,
    // labelled 'Nadpłata zaległa'. t = 100 - 30 - 80 + 5 = -5, so wynik is 5, labelled 'Nadpłata'.
    // A t of exactly zero is labelled 'Do zapłaty'.
    SaldoKwitariusza w;
    const Money zero;
    w.zalegla = nalZalegla < zero ? zero - nalZalegla : nalZalegla;
    w.etykietaZaleglej = nalZalegla < zero ? QStringLiteral("Nadpłata zaległa") : QStringLiteral("Należność zaległa");
    Money t = nalBiezaca + nalZalegla - wplaty;
    if (odsetki)
        t = t + nalOdsetki;
    w.wynik = t < zero ? zero - t : t;
    w.etykietaWyniku = t >= zero ? QStringLiteral("Do zapłaty") : QStringLiteral("Nadpłata");
    return w;
}

std::vector<ZapytaniaRaportu::Zapytanie> ZapytaniaRaportu::zapytania(Raport r)
{
    // Each entry holds the dataset name the template binds to and the main SQL. The reports with
    // linked sums also hold the linked query and the key column that otworz joins on; the others
    // leave both empty.
    switch (r) {
    case Raport::Uzytkownicy: return {{"frxDB_rap", sqlRap1(), {}, {}}, {"frxDB_rap_poz", sqlRap1Poz(), {}, {}}};
    case Raport::Zobowiazani: return {{"frx_q_kth", sqlRap2(), obszaryPlatnikowB(), "ID_KONTRAH"}};
    case Raport::Kwitariusz: return {{"frxDB_rap2", sqlKwitariusz(), saldaKwitariusza(), "ID_KONTRAH"}};
    case Raport::Miejscowosci: return {{"frx_q_kth", sqlRap3(), obszaryMiejscowosci(), "ID_KODY"}};
    case Raport::Dzialki:
        return {{"frxDB_spolka", sqlSpolka(), {}, {}},
                {"frxDB_miejsc", sqlMiejsc(), {}, {}},
                {"frxDB_dzialki", sqlDzialki(), {}, {}}};
    case Raport::DzialkiMiejsc: return {{"frxDB_spolka", sqlSpolka(), {}, {}}, {"frxDB_miejsc", sqlMiejsc(), {}, {}}};
    case Raport::Sprzedaz:
        return {{"frx_q_dzialki", sqlSprzedaz(), {}, {}}, {"frx_q_dzialki_new", sqlSprzedazNowe(), {}, {}}};
    }
    return {};
}

// Datasets are created in query order, so m_zbiory[i] pairs with m_zapytania[i] as otworz needs.
// m_nazwy holds plain pointers into datasets owned by m_zbiory. Nothing is opened here.
ZapytaniaRaportu::ZapytaniaRaportu(Raport r, SqlSession& tr) : m_r(r), m_tr(tr), m_zapytania(zapytania(r))
{
    for (const Zapytanie& z : m_zapytania) {
        auto ds = std::make_unique<Dataset>();
        ds->setObjectName(z.nazwa);
        ds->setSql(z.sql);
        ds->setSession(&tr);
        m_nazwy.emplace_back(z.nazwa, ds.get());
        m_zbiory.push_back(std::move(ds));
    }
}

ZapytaniaRaportu::~ZapytaniaRaportu() = default;

// This is a linear search by name, and it returns nullptr for a name the report lacks.
Dataset* ZapytaniaRaportu::zbior(const QString& nazwa) const
{
    for (auto& [n, ds] : m_nazwy)
        if (n == nazwa)
            return ds;
    return nullptr;
}

void ZapytaniaRaportu::zamknij()
{
    for (auto& ds : m_zbiory)
        ds->close();
}

void ZapytaniaRaportu::otworz(const Parametry& p)
{
    // Closing first lets each call reopen with fresh parameters.
    zamknij();
    const int wszystkie = p.wszystkie ? 1 : 0;
    // Report 4 runs over every locality while its box is checked; report 5 always.
    int kody = p.idKody;
    if ((m_r == Raport::Dzialki && p.wszystkie) || m_r == Raport::DzialkiMiejsc)
        kody = 0;
    for (auto& ds : m_zbiory) {
        Params& pr = ds->params();
        // ID_SPOLKA is set as well as ID_SPOLKI because report 1's queries use it. Every dataset
        // receives every parameter.
        pr.set("ID_SPOLKI", p.idSpolki).set("ID_SPOLKA", p.idSpolki).set("ID_OKRES", p.idOkres);
        pr.set("ID_KODY", kody).set("CZY_ALL_MC", wszystkie);
        pr.set("WYK", p.sprzedane ? 1 : 0).set("OCZ", p.oczekujace ? 1 : 0);
        pr.set("DATA_OD", Value(p.dataOd)).set("DATA_DO", Value(p.dataDo));
    }
    for (size_t i = 0; i < m_zbiory.size(); ++i) {
        const Zapytanie& z = m_zapytania[i];
        Dataset& ds = *m_zbiory[i];
        if (z.dolaczenie.isEmpty()) {
            ds.open();
            continue;
        }
        // The linked sums are joined here, by key, rather than by an outer join to a
        // grouped derived table, which the server would evaluate once per row.
        Query glowne(m_tr, z.sql);
        // Both queries bind the dataset's parameters, so the main and linked queries run with the
        // same values.
        glowne.bind(ds.params());
        ResultSet rs = glowne.fetchAll();
        Query dolaczone(m_tr, z.dolaczenie);
        dolaczone.bind(ds.params());
        const ResultSet d = dolaczone.fetchAll();
        const int kluczG = rs.fieldIndex(z.klucz), kluczD = d.fieldIndex(z.klucz);
        if (kluczG < 0 || kluczD < 0)
            throw DbError(QStringLiteral("Brak pola %1 w zapytaniu %2").arg(z.klucz, z.nazwa));
        // Maps each key to its linked row. Null keys are skipped, and for a duplicate key
        // QHash::insert keeps the last row.
        QHash<qint64, int> wiersze;
        for (int r = 0; r < d.rows.size(); ++r)
            if (!d.rows[r].value(kluczD).isNull())
                wiersze.insert(d.rows[r].value(kluczD).toInt64(), r);
        // The linked key column is not appended again. For report 2, the 16 main columns gain
        // SUM_POW_M, SUM_POW_D and SUM_POW, making 19.
        QVector<int> pola;
        for (int f = 0; f < d.fields.size(); ++f)
            if (f != kluczD) {
                pola << f;
                rs.fields << d.fields[f];
            }
        for (Row& row : rs.rows) {
            const Value k = row.value(kluczG);
            const auto it = k.isNull() ? wiersze.cend() : wiersze.constFind(k.toInt64());
            // A member without linked rows has zero sums.
            for (int f : pola)
                row << (it == wiersze.cend() ? Value(Money()) : d.rows[*it].value(f));
        }
        // The dataset is filled from the merged rows instead of running its own SQL.
        ds.openFrom(rs);
    }
}

} // namespace orven::raporty
