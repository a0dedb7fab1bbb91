/*
 * Holds the parcel register's SQL texts and the names of its filter parameters. A window lists the
 * companies (with sums, or quickly without them), then one company's periods, then its parcels for
 * the chosen period. The parcels are bound with :ID_SPOLKI, :ID_OKRES and the nine filter flags
 * named by parametryFiltru. Last come the sold or divided parcels and the sale lines of one of
 * them.
 */
#include "registers/rules/RejestrDzialek.h"

namespace orven::rejestry {

namespace {
// The order matches the :NAME parameters of sqlDzialki and the list in the header. kLiczbaFiltrow
// fixes the size, so a name added here must raise it too.
const char* const kFiltry[kLiczbaFiltrow]
    = {"NIE_ROZLICZONE", "ROZLICZONE",  "CZESCIOWO",   "CZY_SKL_TAK", "CZY_SKL_NIE",
       "CZY_SPR_TAK",    "CZY_SPR_NIE", "CZY_AKT_TAK", "CZY_AKT_NIE"};
} // namespace

// Points at the nine names; callers read kLiczbaFiltrow of them, and no null entry ends the array.
const char* const* parametryFiltru() { return kFiltry; }

QString sqlSpolki()
{
    // Summed company by company along the parcels' company index: one pass over the parcels
    // without sorting them all by company first, the company row read once. A company
    // without an active parcel is not listed. Variables are named quoted, or they would be
    // taken for the statement's own parameters.
    return QStringLiteral(
        "EXECUTE BLOCK RETURNS (ID_SPOLKI TYPE OF COLUMN SPOLKI.ID_SPOLKI, KOD TYPE OF COLUMN SPOLKI.KOD, "
        "NAZWA1 TYPE OF COLUMN SPOLKI.NAZWA1, SUMA_POW_M NUMERIC(18,4), SUMA_POW_D NUMERIC(18,4), "
        "SUMA_POW NUMERIC(18,4), TYP_GRUNTU TYPE OF COLUMN SPOLKI.TYP_GRUNTU) AS "
        "DECLARE ILE INTEGER; "
        "BEGIN "
        "FOR SELECT ID_SPOLKI, KOD, NAZWA1, TYP_GRUNTU FROM SPOLKI ORDER BY KOD "
        "INTO :\"ID_SPOLKI\", :\"KOD\", :\"NAZWA1\", :\"TYP_GRUNTU\" DO BEGIN "
        "SELECT COUNT(*), SUM(COALESCE(d.POW_M, 0)), SUM(COALESCE(d.POW_D, 0)), SUM(COALESCE(d.POW, 0)) "
        "FROM DZIALKI d WHERE d.ID_SPOLKI = :\"ID_SPOLKI\" AND d.AKTYWNA = 1 "
        "INTO :\"ILE\", :\"SUMA_POW_M\", :\"SUMA_POW_D\", :\"SUMA_POW\"; "
        "IF (\"ILE\" > 0) THEN SUSPEND; "
        "END "
        "END");
}
QString sqlSpolkiBezSum()
{
    // EXISTS keeps the same companies as the block's ILE > 0 test. The NULL sums are cast to the
    // block's NUMERIC(18,4), so the columns keep the same types.
    return QStringLiteral(
        "SELECT s.ID_SPOLKI, s.KOD, s.NAZWA1, CAST(NULL AS NUMERIC(18,4)) SUMA_POW_M, "
        "CAST(NULL AS NUMERIC(18,4)) SUMA_POW_D, CAST(NULL AS NUMERIC(18,4)) SUMA_POW, s.TYP_GRUNTU FROM SPOLKI s "
        "WHERE EXISTS (SELECT 1 FROM DZIALKI d WHERE d.ID_SPOLKI = s.ID_SPOLKI AND d.AKTYWNA = 1) ORDER BY s.KOD");
}

QString sqlOkresy()
{
    // Putting the company in the ON clause of SPOLKI_OKR leaves only the periods that company has.
    // A NULL ZAMKNIETY shows as an empty SZAMK.
    return QStringLiteral(
        "SELECT o.ID_OKRES, o.NAZWA, o.DATA_OD, o.DATA_DO, o.DATA_PLATNOSCI, so.ZAMKNIETY, "
        "TRIM(CASE WHEN so.ZAMKNIETY = 1 THEN 'Tak' ELSE '' END) SZAMK "
        "FROM DOK_OKRES o JOIN SPOLKI_OKR so ON so.ID_OKRES = o.ID_OKRES AND so.ID_SPOLKI = :ID_SPOLKI "
        "ORDER BY o.DATA_OD");
}

QString sqlDzialki()
{
    // Texts chosen by CASE are trimmed: as literals they come back blank-padded.
    // A company without a land type shows both areas, as the parcel window does.
    // Completed here, not on the client, so that the first screen of parcels comes
    // without reading the rest; the payer's place is one look-up, of the lessee or the owner.
    return QStringLiteral(
        "SELECT d.ID_DZIALKI, d.NR_DZIALKI, "
        "CASE WHEN COALESCE(s.TYP_GRUNTU, 0) IN (0, 1) THEN d.POW_M ELSE 0 END POW_M, "
        "CASE WHEN COALESCE(s.TYP_GRUNTU, 0) IN (0, 2) THEN d.POW_D ELSE 0 END POW_D, "
        "d.POW, "
        "TRIM(CASE WHEN d.SPRZEDANA = 1 THEN 'Tak' ELSE '' END) SPRZ, "
        "CAST(kw.NAZWISKO || ' ' || COALESCE(kw.IMIE, '') || COALESCE('(' || kw.IMIE_OJCA || ')', '') "
        "AS VARCHAR(160)) WL_NAZWISKO, "
        "CAST(CASE WHEN d.DZIERZAWA = 1 THEN COALESCE(kd.NAZWISKO, '') || ' ' || COALESCE(kd.IMIE, '') ELSE '' END "
        "|| COALESCE('(' || kd.IMIE_OJCA || ')', '') AS VARCHAR(160)) DZIER, "
        "TRIM(CASE WHEN d.DZIERZAWA = 1 THEN 'Tak' ELSE '' END) DZIEZAWA, m.MIEJSCOWOSC LOKALIZACJA, g.GMINA, "
        "TRIM(CASE WHEN d.PLATNIK_DZIERZAWCA = 1 THEN 'Dzierżawca' ELSE 'Właściciel' END) PLATNIK, "
        "CAST(COALESCE(t.KOD || ' ' || dk.NR_DOK, '') AS VARCHAR(60)) NR_DOK, "
        "TRIM(CASE WHEN dk.ROZLICZONY IS NULL OR dk.ROZLICZONY = 0 THEN '' WHEN dk.ROZLICZONY = 1 THEN 'Częściowo' "
        "ELSE 'Tak' END) ROZLICZ, "
        "dk.ID_DOK, TRIM(CASE WHEN d.AKTYWNA = 1 THEN 'Tak' ELSE '' END) SAKTYWNA, "
        "d.DATA_ZAKUPU, d.DATA_SPRZEDARZY, mp.MIEJSCOWOSC MIEJ_OPLAC_SKL "
        // The company and the period are read once, ahead of the parcels.
        "FROM SPOLKI s "
        "LEFT JOIN DOK_OKRES o ON o.ID_OKRES = :ID_OKRES "
        "JOIN DZIALKI d ON d.ID_SPOLKI = s.ID_SPOLKI "
        "LEFT JOIN KONTRAH kw ON kw.ID_KONTRAH = d.ID_KONTRAH_WL "
        "LEFT JOIN KONTRAH kd ON kd.ID_KONTRAH = d.ID_KONTRAH_DZ "
        "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = d.ID_KODY "
        "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
        "LEFT JOIN REJ_MIEJSCOWOSCI mp ON mp.ID_KODY = CASE WHEN d.DZIERZAWA = 1 THEN kd.ID_KODY ELSE kw.ID_KODY END "
        "LEFT JOIN DOK_POZ dp ON dp.ID_DZIALKI = d.ID_DZIALKI AND dp.ID_OKRES = o.ID_OKRES AND dp.ID_DOK_TYP_DOK = 1 "
        "LEFT JOIN DOK dk ON dk.ID_DOK = dp.ID_DOK "
        "LEFT JOIN DOK_TYPY t ON t.ID_DOK_TYP = dk.ID_DOK_TYP "
        "WHERE s.ID_SPOLKI = :ID_SPOLKI "
        "AND (d.DATA_ZAKUPU IS NULL OR d.DATA_ZAKUPU <= o.DATA_DO) "
        "AND (COALESCE(d.SPRZEDANA, 0) <> 1 OR d.DATA_SPRZEDARZY >= o.DATA_OD) "
        "AND ((CAST(:NIE_ROZLICZONE AS INTEGER) = 1 AND COALESCE(dk.ROZLICZONY, 0) = 0) "
        "OR (CAST(:ROZLICZONE AS INTEGER) = 1 AND dk.ROZLICZONY = 2) "
        "OR (CAST(:CZESCIOWO AS INTEGER) = 1 AND dk.ROZLICZONY = 1)) "
        "AND ((CAST(:CZY_SKL_TAK AS INTEGER) = 1 AND dk.NR_DOK IS NOT NULL) "
        "OR (CAST(:CZY_SKL_NIE AS INTEGER) = 1 AND dk.NR_DOK IS NULL)) "
        "AND ((CAST(:CZY_SPR_TAK AS INTEGER) = 1 AND d.SPRZEDANA = 1) "
        "OR (CAST(:CZY_SPR_NIE AS INTEGER) = 1 AND COALESCE(d.SPRZEDANA, 0) = 0)) "
        "AND ((CAST(:CZY_AKT_TAK AS INTEGER) = 1 AND d.AKTYWNA = 1) "
        "OR (CAST(:CZY_AKT_NIE AS INTEGER) = 1 AND COALESCE(d.AKTYWNA, 0) = 0))");
}

QString sqlSprzedane()
{
    // Lines of one old parcel with the same sale date and WYKONANO merge into one row, with their
    // new areas summed; lines that differ in either give separate rows. The inner join to DZIALKI
    // limits the lines to the company's parcels.
    return QStringLiteral(
        "SELECT d.ID_DZIALKI, d.NR_DZIALKI, m.MIEJSCOWOSC, k.ID_KONTRAH, "
        "CAST(k.NAZWISKO || ' ' || COALESCE(k.IMIE, '') || ' ' || COALESCE(k.IMIE2, '') "
        "|| COALESCE('(im.oj. ' || k.IMIE_OJCA || ')', '') AS VARCHAR(200)) WLASCICIEL, "
        "CAST(x.DATA_SPRZ AS VARCHAR(10)) DATA_SPRZ, "
        "TRIM(CASE WHEN x.WYKONANO = 1 THEN 'Dokonano' ELSE '' END) DOKONANO, "
        "d.POW_M, d.POW_D, d.POW, SUM(x.POW_M_NEW) NEW_POW_M, SUM(x.POW_D_NEW) NEW_POW_D "
        "FROM DZIALKI_SPRZ x JOIN DZIALKI d ON d.ID_DZIALKI = x.ID_DZIALKI_OLD "
        "LEFT JOIN KONTRAH k ON k.ID_KONTRAH = d.ID_KONTRAH_WL "
        "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = d.ID_KODY "
        "WHERE x.ID_OKRES = :ID_OKRES AND d.ID_SPOLKI = :ID_SPOLKI "
        "GROUP BY d.ID_DZIALKI, d.NR_DZIALKI, m.MIEJSCOWOSC, k.ID_KONTRAH, k.NAZWISKO, k.IMIE, k.IMIE2, k.IMIE_OJCA, "
        "x.DATA_SPRZ, x.WYKONANO, d.POW_M, d.POW_D, d.POW");
}

QString sqlNoweDzialki()
{
    // The left join keeps a line without a new owner, whose WL_NOWY is then NULL.
    return QStringLiteral(
        "SELECT x.NR_DZIALKI, x.DATA_SPRZ, TRIM(CASE WHEN x.WYKONANO = 1 THEN 'Tak' ELSE '' END) WYKONANO, "
        "x.POW_M_NEW, x.POW_D_NEW, x.POW_NEW, k.ID_KONTRAH, "
        "CAST(k.NAZWISKO || ' ' || COALESCE(k.IMIE, '') AS VARCHAR(101)) WL_NOWY "
        "FROM DZIALKI_SPRZ x LEFT JOIN KONTRAH k ON k.ID_KONTRAH = x.ID_KONTRAH_WL_NEW "
        "WHERE x.ID_DZIALKI_OLD = :ID_DZIALKI");
}

} // namespace orven::rejestry
