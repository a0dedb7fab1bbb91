/*
 * Registers the areas-by-locality dialog's factory under its action during static initialisation.
 */
#include "FM_RapDzialkiMiejsc.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_Dzialki_Mc",
    [](QWidget* owner, orven::Kontekst& k) -> QDialog* { return new Tform_rap_dzialki_miejsc(k, owner); });
}
