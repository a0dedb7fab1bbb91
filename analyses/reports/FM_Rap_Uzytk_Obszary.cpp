#include "FM_Rap_Uzytk_Obszary.h"
#include "window/KontekstOkien.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_WykazUzytObsz",
    [](QWidget* owner) -> QDialog* { return new Tform_rap_uzytk_obsz(orven::core::kontekstOkien(), owner); });
}
