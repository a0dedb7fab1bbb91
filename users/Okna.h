#pragma once
// The users subsystem's windows in the window registry.
#include "window/RejestrOkien.h"

namespace orven::users {

// The users window for the "Użytkownicy" menu entry, the no-permission window of the
// permission gate, and the sort dialog of every list window.
void zarejestrujOkna(core::RejestrOkien& r);

} // namespace orven::users
