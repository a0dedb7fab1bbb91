#include "FM_RapSprzDz.h"
#include "window/KontekstOkien.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_SprzDz",
    [](QWidget* owner) -> QDialog* { return new Tform_rap_sprz_dz(orven::core::kontekstOkien(), owner); });
}
