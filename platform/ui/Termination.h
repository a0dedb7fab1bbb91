#pragma once
// An orderly end on SIGTERM and SIGINT (the desktop logging out, Ctrl+C). The signal
// is taken into the event loop, which also runs while a modal box is open; there every
// open transaction is rolled back, the program's own clean-up runs (record locks),
// the connections close and the process ends with 128 + the signal number.
#include <functional>

namespace orven::ui {

// Call it first in main(), before the application object and before any thread or
// database: the two signals are blocked in every thread and read in the event loop.
// `porzadki` runs after the rollback and before the connections close; a second signal
// while it runs ends the process at once.
void zakonczNaSygnal(std::function<void()> porzadki = {});

// The clean-up and the end, as a signal runs them (for tests and for the programs'
// own use): never returns.
[[noreturn]] void zakonczPorzadnie(int kod);

} // namespace orven::ui
