/*
 * Hands out the one program-wide window registry, built on first use.
 */
#include "window/WindowRegistry.h"

namespace orven::core {

RejestrOkien& rejestrOkien()
{
    static RejestrOkien r;
    return r;
}

} // namespace orven::core
