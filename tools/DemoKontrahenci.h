#pragma once
// Demo members completed through the member card's rules: correspondence
// addresses, consents, notes and parcels in several companies each.
#include "platform/data/Firebird.h"

namespace orven::schemat {

// Gives up to `ile` members of an upgraded demo database, spread over the list, a
// correspondence address, a consent and parcels in more companies; returns how many.
int demoKontrahenci(const ConnectionParams& orven, int ile = 40);

} // namespace orven::schemat
