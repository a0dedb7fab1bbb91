#pragma once
// The parcel register's queries: the companies with active parcels and their
// sums, a company's periods, the parcels of a company in a period narrowed by
// the nine filter boxes, and the register of sold and divided parcels. No widgets.
#include "platform/data/Sql.h"
#include <QString>

namespace orven {
class Dataset;
}
namespace orven::rejestry {
// Companies with at least one active parcel, with the sums of those parcels' areas.
QString sqlSpolki();
// The same companies, in the same order and columns, with the sums NULL: the sums read every
// active parcel, which a first screen need not wait for.
QString sqlSpolkiBezSum();
// The periods the company (ID_SPOLKI) has a row for, by start date, with SZAMK.
QString sqlOkresy();
// Parcels of ID_SPOLKI as they stand in ID_OKRES, with the filter parameters
// (each 1 when its box is ticked): NIE_ROZLICZONE, ROZLICZONE, CZESCIOWO,
// CZY_SKL_TAK, CZY_SKL_NIE, CZY_SPR_TAK, CZY_SPR_NIE, CZY_AKT_TAK, CZY_AKT_NIE.
// The register's columns, completed by the engine: ID_DZIALKI, NR_DZIALKI, POW_M, POW_D,
// POW, SPRZ, WL_NAZWISKO, DZIER, DZIEZAWA, LOKALIZACJA, GMINA, PLATNIK, NR_DOK, ROZLICZ,
// ID_DOK, SAKTYWNA, DATA_ZAKUPU, DATA_SPRZEDARZY, MIEJ_OPLAC_SKL; in no order of its own.
QString sqlDzialki();
// The names of the filter parameters in the order above.
const char* const* parametryFiltru();
constexpr int kLiczbaFiltrow = 9;

// Sold and divided parcels of the company (ID_SPOLKI) with sale lines of the period (ID_OKRES).
QString sqlSprzedane();
// Every sale line of one old parcel (ID_DZIALKI), whatever its period.
QString sqlNoweDzialki();

} // namespace orven::rejestry
