/*
 * Connects the documents menu actions to factories for their MDI windows, registers the
 * opening-balance window and adds the subsystem's services.
 */
#include "Okna.h"
#include "documents/OknaUslugi.h"
#include "FM_Raporty.h"
#include "Fm_bo.h"
#include "Fm_dekrety.h"
#include "Fm_dok.h"
#include "Fm_rozrachunki.h"

using namespace orven::wspolne;

namespace orven::dokumenty {

void zarejestrujOkna(okna::RejestrOkien& r)
{
    r.mdi("AC_MN_Dokumenty", [](QWidget* owner, Kontekst& k) -> QWidget* { return new Tform_dok(k, owner); });
    // Cash and bank reports use the same Tform_rap window, told apart by the third argument: 1 for
    // cash, 0 for bank.
    r.mdi("AC_MN_RAP_Kasa", [](QWidget* owner, Kontekst& k) -> QWidget* { return new Tform_rap(k, owner, 1); });
    r.mdi("AC_MN_RAP_Bank", [](QWidget* owner, Kontekst& k) -> QWidget* { return new Tform_rap(k, owner, 0); });
    r.mdi("AC_MN_Rozrachunki", [](QWidget* owner, Kontekst& k) -> QWidget* { return new Tform_rozrachunki(k, owner); });
    r.mdi("AC_MN_Dekrety", [](QWidget* owner, Kontekst& k) -> QWidget* { return new Tform_dekrety(k, owner); });
    // The opening-balance window is registered separately, and its caller supplies the company id.
    r.bilansOtwarcia(
        [](QWidget* owner, Kontekst& k, int idSpolki) -> QWidget* { return new Tform_bo(k, owner, idSpolki); });
    zarejestrujUslugi(r);
}

} // namespace orven::dokumenty
