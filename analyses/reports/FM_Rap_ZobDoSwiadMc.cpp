/*
 * Registers the localities-of-residence dialog's factory under its action at static
 * initialisation.
 */
#include "FM_Rap_ZobDoSwiadMc.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_ZobDoSwiadMc",
    [](QWidget* owner, orven::Kontekst& k) -> QDialog* { return new Tform_rap_zob_do_swiad_mc(k, owner); });
}
