#pragma once
// SQL expressions of a member's address as the document lists and printouts show it.
#include <QString>

namespace orven::dok {

// Locality, ", ul. " and the street when there is one, a blank and the house
// number, "/" and the flat when it is neither null nor empty.
inline QString adres(const char* m, const char* ulica, const char* dom, const char* lokal)
{
    return QStringLiteral("COALESCE(%1.MIEJSCOWOSC, '') || COALESCE(', ul. ' || %2, '') || ' ' || COALESCE(%3, '') "
                          "|| CASE WHEN COALESCE(%4, '') <> '' THEN '/' || %4 ELSE '' END")
        .arg(QLatin1String(m), QLatin1String(ulica), QLatin1String(dom), QLatin1String(lokal));
}

// Postal code and post office of a locality.
inline QString poczta(const char* m)
{
    return QStringLiteral("COALESCE(%1.KOD_POCZTOWY, '') || ' ' || COALESCE(%1.POCZTA, '')").arg(QLatin1String(m));
}

} // namespace orven::dok
