#include "FM_RapDzialki.h"
#include "window/KontekstOkien.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_Dzialki",
    [](QWidget* owner) -> QDialog* { return new Tform_rap_dzialki(orven::core::kontekstOkien(), owner); });
}
