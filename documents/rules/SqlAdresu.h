#pragma once
// SQL expressions of a member's address as the document lists and printouts show it.
#include "registers/rules/AdresCzlonka.h"
#include <QString>

namespace orven::dokumenty {

// The address line of the locality row `m` and the street, house and flat columns.
inline QString adres(const char* m, const char* ulica, const char* dom, const char* lokal)
{
    return orven::rejestry::sql(m, ulica, dom, lokal);
}

// Postal code and post office of a locality.
inline QString poczta(const char* m)
{
    return QStringLiteral("COALESCE(%1.KOD_POCZTOWY, '') || ' ' || COALESCE(%1.POCZTA, '')").arg(QLatin1String(m));
}

} // namespace orven::dokumenty
