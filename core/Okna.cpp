#include "core/Okna.h"
#include "users/Okna.h"
#include "window/WindowRegistry.h"

namespace orven::core {

void zarejestrujOkna()
{
    RejestrOkien& r = rejestrOkien();
    users::zarejestrujOkna(r);
}

} // namespace orven::core
