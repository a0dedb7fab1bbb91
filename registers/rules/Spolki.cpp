/*
 * Gives the company list's select and the cap on a company's rate per hectare, which is taken from
 * the summed area of its active parcels.
 */
#include "registers/rules/Spolki.h"
#include "common/OdczytPol.h"

using namespace orven::wspolne;

namespace orven::rejestry {

QString sqlListaSpolek()
{
    // Contribution documents are kind 1; the sums are taken once per company in
    // a derived table, so the join to the period row cannot multiply them.
    return QStringLiteral(
        "SELECT S.ID_SPOLKI, S.NAZWA1, S.NAZWA2, "
        "CAST(CASE WHEN S.UZYTA = 1 THEN 'Tak' ELSE '' END AS VARCHAR(3)) AS S_UZYTA, "
        "G.GMINA AS GMINA_ZARZ, T.WSZYSTKO, T.POZOSTAO, T.WSZYSTKO - T.POZOSTAO AS ZAPLACONE, "
        "CAST(CASE WHEN SO.ID_OKRES IS NULL THEN 'Brak okresu' "
        "     WHEN SO.ZAMKNIETY = 1 THEN TRIM(O.NAZWA) || ' Zamknięty' "
        "     ELSE TRIM(O.NAZWA) || ' Otwarty' END AS VARCHAR(30)) AS OKRES "
        "FROM SPOLKI S "
        "LEFT JOIN REJ_GMIN G ON G.ID_GMINA = S.ID_GMINA_ZARZ "
        "LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = S.ID_SPOLKI AND SO.ID_OKRES = :ID_OKRES "
        "LEFT JOIN DOK_OKRES O ON O.ID_OKRES = SO.ID_OKRES "
        "LEFT JOIN (SELECT D.ID_SPOLKI, SUM(D.KWOTA) AS WSZYSTKO, SUM(D.KWOTA_DO_ROZL) AS POZOSTAO "
        "           FROM DOK D WHERE D.ID_DOK_TYP = 1 AND D.ID_OKRES = :ID_OKRES GROUP BY D.ID_SPOLKI) T "
        "  ON T.ID_SPOLKI = S.ID_SPOLKI "
        "WHERE (:ONLY_ACT = 0 OR S.AKTYWNA = 1) "
        "ORDER BY S.NAZWA1");
}

Money najwiekszaStawkaSpolki(SqlSession& s, int idSpolki)
{
    Query q(s, QStringLiteral("SELECT SUM(POW) FROM DZIALKI WHERE ID_SPOLKI = :ID_SPOLKI AND AKTYWNA = 1"));
    q.bind("ID_SPOLKI", Value(idSpolki));
    const Row r = q.fetchOne();
    // No active parcel, or a NULL sum, passes an empty Money as the area.
    const Money pow = r.isEmpty() || r[0].isNull() ? Money() : r[0].toMoney();
    return najwiekszaStawka(najwiekszaWartosc(15, 2), pow);
}

} // namespace orven::rejestry
