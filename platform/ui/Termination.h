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

// Work another thread does with the program's connections (the start's opening of its
// databases): while a guard lives, the end first waits for that work (`poczekaj`), then
// rolls back and closes. The rollback would otherwise meet the thread inside the same
// connection. Made and destroyed on the main thread, before the work starts and after
// it is joined.
class CzekajPrzedKoncem {
public:
    explicit CzekajPrzedKoncem(std::function<void()> poczekaj);
    ~CzekajPrzedKoncem();
    CzekajPrzedKoncem(const CzekajPrzedKoncem&) = delete;
    CzekajPrzedKoncem& operator=(const CzekajPrzedKoncem&) = delete;

private:
    friend void zakonczPorzadnie(int kod);
    std::function<void()> m_poczekaj;
};

} // namespace orven::ui
