#include "registers/Okna.h"
#include "registers/OknaUslugi.h"
#include "Fm_dzialki.h"
#include "Fm_gmina.h"
#include "Fm_kodypoczt.h"
#include "Fm_kontrah.h"
#include "Fm_lista_spolek.h"
#include "Fm_powiat.h"
#include "Fm_spolki.h"
#include "Fm_wojewodztwa.h"
#include "platform/ui/Messages.h"

using namespace orven::wspolne;

namespace orven::rejestry {

namespace {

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
    // The main window's opening-balance action picks its company here.
    r.wyborSpolki([](QWidget* owner, Kontekst& k) -> std::optional<int> {
        Tform_lista_spolek picker(k, owner, -1);
        ui::execModal(&picker);
        if (!picker.Wybrano)
            return std::nullopt;
        return picker.IdSpolki;
    });
    zarejestrujUslugi(r);
}

} // namespace orven::rejestry
