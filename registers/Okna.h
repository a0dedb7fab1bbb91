#pragma once
// The registers' windows the main menu opens, the company picker the shell asks for and
// the registers' services for the other subsystems.
#include "window/RejestrOkien.h"

namespace orven::registers {

void zarejestrujOkna(core::RejestrOkien& r);

} // namespace orven::registers
