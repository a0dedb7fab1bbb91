#include "core/Okna.h"
#include "users/Okna.h"
#include "documents/Okna.h"
#include "registers/Okna.h"
#include "analyses/Okna.h"
#include "window/RejestrOkien.h"

namespace orven::core {

void zarejestrujOkna()
{
    RejestrOkien& r = rejestrOkien();
    users::zarejestrujOkna(r);
    registers::zarejestrujOkna(r);
    documents::zarejestrujOkna(r);
    analyses::zarejestrujOkna(r);
}

} // namespace orven::core
