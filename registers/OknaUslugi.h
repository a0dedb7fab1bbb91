#pragma once
// The registers' answers to other subsystems' windows: the member, company, period,
// bank-account and locality pickers.
namespace orven::okna {
class RejestrOkien;
}

namespace orven::rejestry {

void zarejestrujUslugi(okna::RejestrOkien& r);

} // namespace orven::rejestry
