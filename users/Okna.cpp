/*
 * Registers the users window under "ACT_Users", a factory for the refusal dialog given a
 * permission id, and installs the sort dialog.
 */
#include "users/Okna.h"
#include "users/Fm_upr_show.h"
#include "users/Fm_users.h"
#include "window/Fm_sort.h"

using namespace orven::wspolne;

namespace orven::uzytkownicy {

void zarejestrujOkna(okna::RejestrOkien& r)
{
    r.mdi("ACT_Users", [](QWidget* owner, Kontekst& k) -> QWidget* { return new Tform_users(k, owner); });
    r.brakUprawnien([](QWidget* owner, Kontekst& k, int id) -> QDialog* { return new Tform_upr_show(k, owner, id); });
    Tform_sort::Zainstaluj();
}

} // namespace orven::uzytkownicy
