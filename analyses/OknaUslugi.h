#pragma once
// The analyses' answers to other subsystems' windows: a document printed through
// an analysis run.
namespace orven::okna {
class RejestrOkien;
}

namespace orven::analizy {

void zarejestrujUslugi(okna::RejestrOkien& r);

} // namespace orven::analizy
