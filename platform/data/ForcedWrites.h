#pragma once
// Forced (synchronous) writes of a database: on for the databases a company works
// in, off for scratch copies where speed matters more than a power cut.
#include "Firebird.h"

namespace orven {

// Attaches once with the setting; DbError when the database cannot be reached.
void setForcedWrites(const ConnectionParams& params, bool forced);

} // namespace orven
