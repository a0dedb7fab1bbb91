#pragma once
// The documents subsystem's menu windows and its services for the other subsystems,
// registered with the shell's window registry
// at start-up (and by a test that opens them through the registry).
#include "window/RejestrOkien.h"

namespace orven::dokumenty {

void zarejestrujOkna(okna::RejestrOkien& r);

} // namespace orven::dokumenty
