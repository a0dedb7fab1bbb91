#pragma once
// Demo members made through the member card's rules: correspondence addresses,
// consents, notes and parcels in several companies each.
#include "platform/data/Firebird.h"

namespace orven::schema {

// Adds `ile` members to an upgraded demo database; returns how many were added.
int demoKontrahenci(const ConnectionParams& orven, int ile = 40);

} // namespace orven::schema
