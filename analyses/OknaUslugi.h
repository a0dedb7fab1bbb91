#pragma once
// The analyses' answers to other subsystems' windows: a document printed through
// an analysis run.
namespace orven::core {
class RejestrOkien;
}

namespace orven::analyses {

void zarejestrujUslugi(core::RejestrOkien& r);

} // namespace orven::analyses
