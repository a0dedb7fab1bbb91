#pragma once
// The window libraries' windows in the window registry.

namespace orven::powloka {

// Every window library registers its windows; the program calls it once at start-up,
// before the main window builds its menu.
void zarejestrujOkna();

} // namespace orven::powloka
