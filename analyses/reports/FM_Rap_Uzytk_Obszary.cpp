/*
 * Registers the members-and-areas dialog's factory under its action at static initialisation.
 */
#include "FM_Rap_Uzytk_Obszary.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_WykazUzytObsz",
    [](QWidget* owner, orven::Kontekst& k) -> QDialog* { return new Tform_rap_uzytk_obsz(k, owner); });
}
