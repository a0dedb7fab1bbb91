#include "core/Okna.h"
#include "users/Okna.h"
#include "documents/Okna.h"
#include "registers/Okna.h"
#include "analyses/OknaUslugi.h"
#include "documents/OknaUslugi.h"
#include "registers/OknaUslugi.h"
#include "window/WindowRegistry.h"

namespace orven::core {

void zarejestrujOkna()
{
    RejestrOkien& r = rejestrOkien();
    users::zarejestrujOkna(r);
    registers::zarejestrujOkna(r);
    documents::zarejestrujOkna(r);
    registers::zarejestrujUslugi(r);
    documents::zarejestrujUslugi(r);
    analyses::zarejestrujUslugi(r);
}

} // namespace orven::core
