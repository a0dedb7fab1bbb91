/*
 * Builds a member's address line in two forms that follow one rule: as SQL text for queries and as
 * a QString in code. Both forms add the street after ", ul. " and the flat after "/" only when
 * that part is not blank, and both always put a blank before the house number.
 */
#include "AdresCzlonka.h"

namespace orven::rejestry {

namespace {

// The engine compares texts padded with spaces: a text of only spaces equals ''.
bool pusty(QStringView s)
{
    // Only spaces count as blank, so a part holding a tab or other whitespace is still appended.
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

QString sql(QAnyStringView m, QAnyStringView ulica, QAnyStringView dom, QAnyStringView lokal)
{
    // CASE and TRIM rather than IIF and padded comparison: the same text runs on
    // Firebird and SQLite.
    return QStringLiteral("(COALESCE(%1.MIEJSCOWOSC, '') "
                          "|| CASE WHEN TRIM(COALESCE(%2, '')) <> '' THEN ', ul. ' || %2 ELSE '' END "
                          "|| ' ' || COALESCE(%3, '') "
                          "|| CASE WHEN TRIM(COALESCE(%4, '')) <> '' THEN '/' || %4 ELSE '' END)")
        .arg(m.toString(), ulica.toString(), dom.toString(), lokal.toString());
}

// Fills the street, house and flat arguments with the row's address columns; for example, k = "k"
// gives k.ADR_ULICA as the street.
QString sql(QAnyStringView k, QAnyStringView m)
{
    const QString r = k.toString();
    return sql(m, r + QLatin1String(".ADR_ULICA"), r + QLatin1String(".ADR_NR_DOMU"),
               r + QLatin1String(".ADR_NR_LOKALU"));
}

QString sqlUlicaLubMiejscowosc(QAnyStringView m, QAnyStringView ulica, QAnyStringView poUlicy)
{
    const QString u = ulica.toString();
    const QString po = poUlicy.toString();
    // poUlicy is inserted as a quoted SQL literal after the street, and when it is empty nothing
    // follows the street.
    return QStringLiteral(
               "CASE WHEN TRIM(COALESCE(%2, '')) <> '' THEN 'ul. ' || %2%3 ELSE COALESCE(%1.MIEJSCOWOSC, '') END")
        .arg(m.toString(), u, po.isEmpty() ? QString() : QStringLiteral(" || '%1'").arg(po));
}

void dopisz(QString& out, QStringView miejscowosc, QStringView ulica, QStringView dom, QStringView lokal)
{
    out.append(miejscowosc);
    if (!pusty(ulica))
        out.append(u", ul. ").append(ulica);
    // The house number is appended even when it is empty, so the blank after the locality or
    // street is always there.
    out.append(u' ').append(dom);
    if (!pusty(lokal))
        out.append(u'/').append(lokal);
}

QString linia(QStringView miejscowosc, QStringView ulica, QStringView dom, QStringView lokal)
{
    QString a;
    dopisz(a, miejscowosc, ulica, dom, lokal);
    return a;
}

} // namespace orven::rejestry
