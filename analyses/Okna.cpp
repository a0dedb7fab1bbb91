/*
 * Registers the analyses' windows with the shell's registry. The analysis launcher becomes an MDI
 * child, and each fixed report becomes a modal dialog created under its menu action name. The
 * analyses' services are installed into the same registry last.
 */
#include "analyses/Okna.h"
#include "analyses/Fm_an_run.h"
#include "analyses/OknaUslugi.h"
#include "analyses/reports/FM_RapDzialki.h"
#include "analyses/reports/FM_RapDzialkiMiejsc.h"
#include "analyses/reports/FM_RapSprzDz.h"
#include "analyses/reports/FM_Rap_Uzytk_Obszary.h"
#include "analyses/reports/FM_Rap_ZobDoSwiad.h"
#include "analyses/reports/FM_Rap_ZobDoSwiadKw.h"
#include "analyses/reports/FM_Rap_ZobDoSwiadMc.h"

using namespace orven::wspolne;

namespace orven::analizy {

namespace {

// Binds the action name to a lambda that builds a new Okno from the context and owner window, so
// no report needs its own factory.
template <class Okno> void modalne(okna::RejestrOkien& r, const char* akcja)
{
    r.modalne(QLatin1String(akcja), [](QWidget* owner, Kontekst& k) -> QDialog* { return new Okno(k, owner); });
}

} // namespace

void zarejestrujOkna(okna::RejestrOkien& r)
{
    r.mdi(QStringLiteral("AC_MN_AnalizyUDX"),
          [](QWidget* owner, Kontekst& k) -> QWidget* { return new Tform_an_run(k, owner, 1); });
    modalne<Tform_rap_dzialki>(r, "ACT_Rap_Dzialki");
    modalne<Tform_rap_dzialki_miejsc>(r, "ACT_Rap_Dzialki_Mc");
    modalne<Tform_rap_sprz_dz>(r, "ACT_Rap_SprzDz");
    modalne<Tform_rap_uzytk_obsz>(r, "ACT_Rap_WykazUzytObsz");
    modalne<Tform_rap_zob_do_swiad>(r, "ACT_Rap_ZobDoSwiad");
    modalne<Tform_rap_zob_do_swiad_kw>(r, "AC_RapZobDoSwiadKwit");
    modalne<Tform_rap_zob_do_swiad_mc>(r, "ACT_Rap_ZobDoSwiadMc");
    zarejestrujUslugi(r);
}

} // namespace orven::analizy
