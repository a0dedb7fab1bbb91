#include "FM_RapDzialkiMiejsc.h"
#include "window/KontekstOkien.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_Dzialki_Mc",
    [](QWidget* owner) -> QDialog* { return new Tform_rap_dzialki_miejsc(orven::core::kontekstOkien(), owner); });
}
