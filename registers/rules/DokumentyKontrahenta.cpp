/*
 * Assembles SQL text for the member card's document lists from small fragments, each taking a
 * table alias or SQL expressions. The fragments are a days-overdue expression, a server-side
 * today, and a referred-document label with its two joins. sqlRozrachunkiKontrahenta splices these
 * into the open-settlements query. sqlDokumentyKontrahenta has no ORDER BY and takes its order
 * from porzadekDokumentowKontrahenta.
 */
#include "DokumentyKontrahenta.h"

namespace orven::rejestry {

QString sqlDniPoTerminie(const QString& termin, const QString& dzis)
{
    // Here %1 is the due date and %2 is today. Example: due on the 10th and today the 15th gives
    // 15 - 10 - 1 = 4; a due date of yesterday gives 0.
    return QStringLiteral("CAST(MAXVALUE(%2 - %1 - 1, 0) AS BIGINT)").arg(termin, dzis);
}

// The card binds :DZIS as a NULL date, so its settlements list counts days against CURRENT_DATE.
QString sqlDzisSerwera() { return QStringLiteral("COALESCE(CAST(:DZIS AS DATE), CURRENT_DATE)"); }

QString sqlDotyczy(const char* d)
{
    // A missing referred document or a NULL number makes the concatenation NULL, which shows as
    // ''. Example: code "A" and number "15" give "A 15".
    return QStringLiteral("COALESCE(%1_RT.KOD || ' ' || %1_R.NR_DOK, '')").arg(QLatin1String(d));
}

QString sqlJoinDotyczy(const char* d)
{
    // Type 2 follows ODS_ID_DOK_ORYG and every other type follows BO_ID_ORYG. The trailing space
    // lets the caller put WHERE straight after the joins.
    return QStringLiteral(
               "LEFT JOIN DOK %1_R ON %1_R.ID_DOK = IIF(%1.ID_DOK_TYP = 2, %1.ODS_ID_DOK_ORYG, %1.BO_ID_ORYG) "
               "LEFT JOIN DOK_TYPY %1_RT ON %1_RT.ID_DOK_TYP = %1_R.ID_DOK_TYP ")
        .arg(QLatin1String(d));
}

QString sqlWartoscDokumentu(const char* d)
{
    // Example: KWOTA 100 with its flag 1, KOSZTY_UPOMNIENIA 5 with its flag 0 and ODSETKI 2 with
    // its flag 1 give 102. A NULL amount counts as 0.
    return QStringLiteral("(IIF(%1.CZY_KWOTA = 1, COALESCE(%1.KWOTA, 0), 0) "
                          "+ IIF(%1.CZY_KOSZTY_UPOMNIENIA = 1, COALESCE(%1.KOSZTY_UPOMNIENIA, 0), 0) "
                          "+ IIF(%1.CZY_ODSETKI = 1, COALESCE(%1.ODSETKI, 0), 0))")
        .arg(QLatin1String(d));
}

QString sqlRozrachunkiKontrahenta()
{
    return QStringLiteral(
               "SELECT D.ID_DOK, D.DATA_DOK, D.DATA_PLATNOSCI, D.KWOTA, "
               "IIF(T.CZY_NALEZNOSC = 1, D.KWOTA_DO_ROZL, NULL) AS NAL, "
               "IIF(T.CZY_NALEZNOSC = 1, NULL, D.KWOTA_DO_ROZL) AS SPL, "
               "T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, "
               "%1 AS DNI_PO_TERMINIE, "
               "S.NAZWA1, T.KOD, TRIM(IIF(D.ROZLICZONY = 1, 'Częściowo', '')) AS S_ROZ, "
               "CAST(D.DATA_DOK AS VARCHAR(10)) AS SDATA_DOK, CAST(D.DATA_PLATNOSCI AS VARCHAR(10)) AS SDATA_PLATNOSCI, "
               "T.CZY_NALEZNOSC, D.KWOTA_DO_ROZL, D.DATA_ODSETEK, D.ID_DOK_TYP, D.ID_RAPORT, O.NAZWA AS OKRES, "
               "%2 AS DOTYCZY "
               "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
               "JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI "
               "LEFT JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES %3"
               "WHERE D.ID_KONTRAH = :ID_KONTRAH AND D.ID_SPOLKI = :ID_SPOLKI AND COALESCE(D.ROZLICZONY, 0) < 2 "
               "AND T.ROZRACHUNKI = 1 "
               "ORDER BY D.DATA_DOK, D.ID_DOK")
        .arg(sqlDniPoTerminie(QStringLiteral("D.DATA_PLATNOSCI"), sqlDzisSerwera()), sqlDotyczy("D"),
             sqlJoinDotyczy("D"));
}

QString sqlDokumentyKontrahenta()
{
    return QStringLiteral(
        "SELECT D.ID_DOK, D.NR_DOK, D.DATA_DOK, D.KWOTA, D.KOSZTY_UPOMNIENIA, D.ODSETKI, D.KWOTA_DO_ROZL, T.KOD, "
        "T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, "
        "TRIM(CASE COALESCE(D.ROZLICZONY, 0) WHEN 0 THEN '' WHEN 1 THEN 'Częściowo' WHEN 2 THEN 'Tak' ELSE 'Err' END) "
        "AS ROZLICZONY, "
        "CAST(D.DATA_DOK AS VARCHAR(10)) AS SDATA_DOK, D.ID_DOK_TYP "
        "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
        "JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH "
        "JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI "
        "WHERE D.ID_OKRES = :ID_OKRES AND D.ID_KONTRAH = :ID_KONTRAH AND D.ID_SPOLKI = :ID_SPOLKI");
}

// Sorts on the text form of the date, then the type code, then the number.
QString porzadekDokumentowKontrahenta() { return QStringLiteral("SDATA_DOK:A;KOD:A;NR_DOK:A;"); }

} // namespace orven::rejestry
