#pragma once
// The documents' answers to other subsystems' windows: showing a document, the
// companies' settlement report, the UDX print-definition picker.
namespace orven::core {
class RejestrOkien;
}

namespace orven::documents {

void zarejestrujUslugi(core::RejestrOkien& r);

} // namespace orven::documents
