#pragma once
// The registers' answers to other subsystems' windows: the member, company, period,
// bank-account and locality pickers.
namespace orven::core {
class RejestrOkien;
}

namespace orven::registers {

void zarejestrujUslugi(core::RejestrOkien& r);

} // namespace orven::registers
