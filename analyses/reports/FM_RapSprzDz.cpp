/*
 * Registers the sales report dialog's factory under its action during static initialisation.
 */
#include "FM_RapSprzDz.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "ACT_Rap_SprzDz",
    [](QWidget* owner, orven::Kontekst& k) -> QDialog* { return new Tform_rap_sprz_dz(k, owner); });
}
