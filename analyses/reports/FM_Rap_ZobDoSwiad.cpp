/*
 * Registers the persons-obliged dialog's factory under its action name at static initialisation.
 */
#include "FM_Rap_ZobDoSwiad.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_ZobDoSwiad",
    [](QWidget* owner, orven::Kontekst& k) -> QDialog* { return new Tform_rap_zob_do_swiad(k, owner); });
}
