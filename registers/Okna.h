#pragma once
// The registers' windows the main menu opens, the company picker the shell asks for and
// the registers' services for the other subsystems.
#include "window/RejestrOkien.h"

namespace orven::rejestry {

void zarejestrujOkna(okna::RejestrOkien& r);

} // namespace orven::rejestry
