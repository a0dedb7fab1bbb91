#pragma once
// The documents' answers to other subsystems' windows: showing a document, the
// companies' settlement report, the UDX print-definition picker.
namespace orven::okna {
class RejestrOkien;
}

namespace orven::dokumenty {

void zarejestrujUslugi(okna::RejestrOkien& r);

} // namespace orven::dokumenty
