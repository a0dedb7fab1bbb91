#pragma once
// The registers' windows the main menu opens, and the company picker the shell asks for.
#include "window/WindowRegistry.h"

namespace orven::registers {

void zarejestrujOkna(core::RejestrOkien& r);

} // namespace orven::registers
