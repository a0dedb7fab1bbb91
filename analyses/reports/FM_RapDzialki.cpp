/*
 * Registers this dialog's factory under its action name during static initialisation.
 */
#include "FM_RapDzialki.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_Dzialki",
    [](QWidget* owner, orven::Kontekst& k) -> QDialog* { return new Tform_rap_dzialki(k, owner); });
}
