#pragma once
// The analyses' menu windows (the analysis launcher and the fixed reports) and their
// services for other subsystems, registered with the shell's window registry at
// start-up (and by a test that opens them through the registry).
#include "window/RejestrOkien.h"

namespace orven::analizy {

void zarejestrujOkna(okna::RejestrOkien& r);

} // namespace orven::analizy
