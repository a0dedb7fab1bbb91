/*
 * Registers each register window that the main menu opens, under its action name. It then
 * registers the registers' services, and finally the company picker used by the main window's
 * opening-balance action.
 */
#include "registers/Okna.h"
#include "registers/OknaUslugi.h"
#include "Fm_dzialki.h"
#include "Fm_gmina.h"
#include "Fm_kodypoczt.h"
#include "Fm_kontrah.h"
#include "Fm_powiat.h"
#include "Fm_spolki.h"
#include "Fm_wojewodztwa.h"

using namespace orven::wspolne;

namespace orven::rejestry {

namespace {

// The factory creates the window with the owner and context that the registry passes in.
template <class Okno> void mdi(okna::RejestrOkien& r, const char* akcja)
{
    r.mdi(QLatin1String(akcja), [](QWidget* owner, Kontekst& k) -> QWidget* { return new Okno(k, owner); });
}

} // namespace

void zarejestrujOkna(okna::RejestrOkien& r)
{
    mdi<Tform_spolki>(r, "AC_MN_Mod_Spolki");
    mdi<Tform_kontrah>(r, "AC_MN_Mod_Kth");
    mdi<Tform_dzialki>(r, "AC_MN_Dzialki");
    mdi<Tform_woj>(r, "AC_MN_Woj");
    mdi<Tform_pow>(r, "AC_MN_Pow");
    mdi<Tform_gmina>(r, "AC_MN_Gmina");
    mdi<Tform_kody>(r, "AC_MN_Kody");
    zarejestrujUslugi(r);
    // The main window's opening-balance action picks its company with the one picker.
    r.wyborSpolki([](QWidget* owner, Kontekst& k) -> std::optional<int> {
        const std::optional<okna::WybranaSpolka> s = okna::wybierzSpolke(owner, k, -1);
        // Only the company's id is passed on, and cancelling the picker gives no value.
        return s ? std::optional<int>(s->idSpolki) : std::nullopt;
    });
}

} // namespace orven::rejestry
