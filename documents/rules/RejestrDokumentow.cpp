/*
 * Supplies the document register with its list query, the parameters for one opening, the delete
 * step and the texts shown around them. The caller takes the fixed SQL from SqlListyDokumentow and
 * binds the Params that ParametryListyDokumentow builds from a FiltrRejestru. Each checkbox
 * becomes one 0/1 parameter that the WHERE clause tests, so the query text never changes between
 * openings. A deletion runs in order: the question from PytanieUsuniecia, then UsunDokument, whose
 * WYNIK goes to KomunikatUsuniecia; an empty message there means the row is gone.
 */
#include "RejestrDokumentow.h"
#include "SqlAdresu.h"

namespace orven::dokumenty {

namespace {

// Turns a checkbox into the integer the query's flag parameters compare against; a ticked box
// gives 1, so ":TYP_SKL = 1" admits kind 1.
int b(bool v) { return v ? 1 : 0; }

} // namespace

QString SqlListyDokumentow()
{
    // NR_PELNY joins the kind code and the number with a space, and a missing number still leaves
    // the code and a space. ROZ maps ROZLICZONY 0 to an empty text, 2 to "Tak" and any other value
    // to "Częściowo". The KOR_ columns take the KM address and post office only when KOR_ADR is 1,
    // otherwise the M ones. DOTYCZY names the referenced document: ODS_ID_DOK_ORYG for kind 2,
    // BO_ID_ORYG for every other kind, and an empty text when nothing matches.
    return QString(
        "SELECT D.ID_DOK, D.NR_DOK, D.DATA_DOK, D.KWOTA, D.ODSETKI, D.KOSZTY_UPOMNIENIA, D.KWOTA_DO_ROZL, D.NR_DOK_L, "
        "D.OPIS, D.ID_DOK_TYP, D.ID_KONTRAH, T.KOD, T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, "
        "CASE WHEN D.ROZLICZONY = 0 THEN '' WHEN D.ROZLICZONY = 2 THEN 'Tak' ELSE 'Częściowo' END AS ROZ, "
        "COALESCE(K.NAZWISKO, '') || ' ' || COALESCE(K.IMIE, '') AS NAZWISKO_IMIE, "
        + adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU")
        + " AS ADRES, "
          "CAST(D.DATA_DOK AS VARCHAR(10)) AS DSATA_DOK, "
          "COALESCE(RT.KOD || ' ' || R.NR_DOK, '') AS DOTYCZY, "
          "G.GMINA AS GMINA_ZARZ, "
        + poczta("M")
        + " AS S_POCZTA, "
          "COALESCE(K.NAZWISKO, '') || ' ' || COALESCE(K.IMIE, '') || K.ID_KONTRAH AS NAZWISKO_IMIE_ID, "
          "CASE WHEN K.KOR_ADR = 1 THEN "
        + adres("KM", "K.KOR_ADR_ULICA", "K.KOR_ADR_NR_DOMU", "K.KOR_ADR_NR_LOKALU") + " ELSE "
        + adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU")
        + " END AS KOR_ADRES, "
          "CASE WHEN K.KOR_ADR = 1 THEN "
        + poczta("KM") + " ELSE " + poczta("M")
        + " END AS KOR_S_POCZTA, "
          "CASE T.ID_RPT_ZRODLO WHEN 1 THEN S.CZY_RPT_ZRODLO_SKL WHEN 2 THEN S.CZY_RPT_ZRODLO_WEZW "
          "  WHEN 3 THEN S.CZY_RPT_ZRODLO_UP ELSE 0 END AS DRUK_UDX "
          // Read along the members' name index, each member's documents by their member:
          // the rows come in the register's order from the first, without a sort of them all.
          // The outer joins keep that order (the engine would start from the documents
          // otherwise); the conditions below admit only what the inner joins did.
          "FROM KONTRAH K "
          "LEFT JOIN DOK D ON D.ID_KONTRAH = K.ID_KONTRAH "
          "LEFT JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
          "LEFT JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI "
          "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
          "LEFT JOIN REJ_MIEJSCOWOSCI KM ON KM.ID_KODY = K.KOR_ID_KODY "
          "LEFT JOIN REJ_GMIN G ON G.ID_GMINA = M.ID_GMINA "
          "LEFT JOIN DOK R ON R.ID_DOK = CASE WHEN D.ID_DOK_TYP = 2 THEN D.ODS_ID_DOK_ORYG ELSE D.BO_ID_ORYG END "
          "LEFT JOIN DOK_TYPY RT ON RT.ID_DOK_TYP = R.ID_DOK_TYP "
          "WHERE D.ID_DOK IS NOT NULL AND S.ID_SPOLKI IS NOT NULL "
          "AND (T.ID_DOK_GRUPY = :ID_DOK_GRUPY OR T.ID_DOK_GRUPY = :ID_DOK_GRUPY1) "
          // "+ 0": looked up by member only; the company's index taken with it for every
          // member would cost the engine a scan of the company's documents each time.
          "AND D.ID_SPOLKI + 0 = :ID_SPOLKI AND D.ID_OKRES + 0 = :ID_OKRES "
          "AND D.DATA_DOK BETWEEN :DATA_OD AND :DATA_DO AND D.ID_DOK_TYP < 100 "
          "AND ((D.ROZLICZONY = 0 AND :NIE_ROZLICZONE = 1) OR (D.ROZLICZONY = 1 AND :CZESCIOWO = 1) "
          "  OR (D.ROZLICZONY = 2 AND :ROZLICZONE = 1)) "
          "AND ((D.ID_DOK_TYP = 1 AND :TYP_SKL = 1) OR (D.ID_DOK_TYP = 2 AND :TYP_ODS = 1) "
          "  OR (D.ID_DOK_TYP = 3 AND :TYP_WEZW = 1) OR (D.ID_DOK_TYP = 0 AND :TYP_UP = 1) "
          "  OR (D.ID_DOK_TYP = 4 AND :TYP_UM = 1) OR (D.ID_DOK_TYP = 10 AND :TYP_BO_N = 1) "
          "  OR (D.ID_DOK_TYP = 11 AND :TYP_BO_S = 1) OR (D.ID_DOK_TYP = 12 AND :TYP_BZ_N = 1) "
          "  OR (D.ID_DOK_TYP = 13 AND :TYP_BZ_S = 1)) "
          "AND (:CZY_ALL_KTH = 1 OR D.ID_KONTRAH = :ID_KONTRAH) "
          "AND (:SPOZA = 0 OR (M.ID_GMINA IS NOT NULL AND S.ID_GMINA_ZARZ IS NOT NULL AND M.ID_GMINA <> S.ID_GMINA_ZARZ)) "
          "ORDER BY K.NAZWISKO, K.IMIE");
}

// The groups are fixed at 1 and 2. When all members are shown, ID_KONTRAH is bound as 0: the query
// then passes every row through CZY_ALL_KTH = 1, so the member list's current value never narrows
// the list. A kind or state whose box is clear drops out of its OR branch. With every kind box
// clear, no row passes.
Params ParametryListyDokumentow(int idSpolki, int idOkres, const QDate& od, const QDate& do_, const FiltrRejestru& f)
{
    Params p;
    p.set("ID_DOK_GRUPY", 1)
        .set("ID_DOK_GRUPY1", 2)
        .set("ID_SPOLKI", idSpolki)
        .set("ID_OKRES", idOkres)
        .set("DATA_OD", od)
        .set("DATA_DO", do_)
        .set("NIE_ROZLICZONE", b(f.nierozliczone))
        .set("CZESCIOWO", b(f.czesciowo))
        .set("ROZLICZONE", b(f.rozliczone))
        .set("TYP_SKL", b(f.typSkl))
        .set("TYP_ODS", b(f.typOds))
        .set("TYP_WEZW", b(f.typWezw))
        .set("TYP_UP", b(f.typUp))
        .set("TYP_UM", b(f.typUm))
        .set("TYP_BO_N", b(f.typBoN))
        .set("TYP_BO_S", b(f.typBoS))
        .set("TYP_BZ_N", b(f.typBzN))
        .set("TYP_BZ_S", b(f.typBzS))
        .set("CZY_ALL_KTH", b(f.wszyscyKth))
        .set("ID_KONTRAH", f.wszyscyKth ? 0 : f.idKontrah)
        .set("SPOZA", b(f.spoza));
    return p;
}

QString PytanieUsuniecia(const QString& nrPelny)
{
    return QStringLiteral("Czy usunąć dokument ") + nrPelny + QStringLiteral("?");
}

// Results 1, 2 and 4 name the document. Result 3 concerns the period, so it does not. Any value
// outside 1 to 4 yields an empty text, the same as 0.
QString KomunikatUsuniecia(int wynik, const QString& nrPelny)
{
    switch (wynik) {
    case 0: return {};
    case 1:
        return QStringLiteral("Dokument ") + nrPelny
            + QStringLiteral(" został użyty w innych dokumentach.\n\nUsuwanie zablokowane.");
    case 2:
        return QStringLiteral("Dokument ") + nrPelny
            + QStringLiteral(" jest częściowo rozliczany.\n\nUsuwanie zablokowane.");
    case 3: return QStringLiteral("Okres jest zamknięty.\n\nUsuwanie zablokowane.");
    case 4: return QStringLiteral("Dokument ") + nrPelny + QStringLiteral(" jest rozliczany.\n\nUsuwanie zablokowane.");
    default: return {};
    }
}

int UsunDokument(Connection& c, int idDok)
{
    // The transaction is separate from the register's: the commit below makes the deletion final
    // on its own.
    Transaction tr(c);
    try {
        tr.start();
        Query q(tr, QStringLiteral("SELECT WYNIK FROM USUN_DOKUMENT(:ID_DOK)"));
        q.bind("ID_DOK", idDok);
        const Row r = q.fetchOne();
        q.close();
        // A call that returns no row is read as 0. KomunikatUsuniecia turns 0 into an empty text,
        // so the caller treats it as a completed delete.
        const int wynik = r.isEmpty() ? 0 : r.value(q.indexOf(QStringLiteral("WYNIK"))).toInt();
        tr.commit();
        return wynik;
    } catch (...) {
        // An exception can come from start() itself. The rollback runs only when the transaction
        // actually began, and the original exception is rethrown unchanged.
        if (tr.active())
            tr.rollback();
        throw;
    }
}

// With stary "01" and nowy "02" the text reads "Uwaga !!!\n\nNastąpiła zmiana okresu z 01 na 02.".
QString KomunikatZmianyOkresu(const QString& stary, const QString& nowy)
{
    return QStringLiteral("Uwaga !!!\n\nNastąpiła zmiana okresu z ") + stary + QStringLiteral(" na ") + nowy
        + QStringLiteral(".");
}

} // namespace orven::dokumenty
