/*
 * Fills the window registry by having each window library register its windows: users, registers,
 * documents, then analyses.
 */
#include "core/Okna.h"
#include "users/Okna.h"
#include "documents/Okna.h"
#include "registers/Okna.h"
#include "analyses/Okna.h"
#include "window/RejestrOkien.h"

using namespace orven::okna;

namespace orven::powloka {

void zarejestrujOkna()
{
    RejestrOkien& r = rejestrOkien();
    uzytkownicy::zarejestrujOkna(r);
    rejestry::zarejestrujOkna(r);
    dokumenty::zarejestrujOkna(r);
    analizy::zarejestrujOkna(r);
}

} // namespace orven::powloka
