#pragma once
// The users subsystem's windows in the window registry.
#include "window/RejestrOkien.h"

namespace orven::uzytkownicy {

// The users window for the "Użytkownicy" menu entry, the no-permission window of the
// permission gate, and the sort dialog of every list window.
void zarejestrujOkna(okna::RejestrOkien& r);

} // namespace orven::uzytkownicy
