/*
 * Registers the receipt-book dialog's factory under its action name at static initialisation.
 */
#include "FM_Rap_ZobDoSwiadKw.h"
#include "window/WindowRegistry.h"

namespace {
const bool zarejestrowano = orven::core::rejestrOkien().modalne(
    "AC_RapZobDoSwiadKwit",
    [](QWidget* owner, orven::Kontekst& k) -> QDialog* { return new Tform_rap_zob_do_swiad_kw(k, owner); });
}
