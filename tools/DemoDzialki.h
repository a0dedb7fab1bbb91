#pragma once
// Demo parcels of every kind, made by the parcel and sale rules: inactive,
// leased with a lessee paying, sold and divided at once, and one sale left
// for the period's end.
#include "platform/data/Firebird.h"

namespace orven::schemat {

// Returns the number of parcels changed, sold or divided.
int demoDzialki(const ConnectionParams& orven);

} // namespace orven::schemat
