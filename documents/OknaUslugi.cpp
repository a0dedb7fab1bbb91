/*
 * Fills the window registry's service slots with the documents' implementations: showing one
 * document, printing the companies' settlement report and choosing a print definition. The report
 * and the picker read in the transaction the caller passes, and each closes its datasets before it
 * returns.
 */
#include "documents/OknaUslugi.h"
#include "documents/DM_Raporty.h"
#include "documents/Fm_listarptdok.h"
#include "documents/PokazDokumentu.h"
#include "platform/data/Firebird.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "window/RejestrOkien.h"
#include <memory>

using namespace orven::okna;
using namespace orven::wspolne;

namespace orven::dokumenty {

namespace {

// The print data module's settlement report over the caller's transaction; a module
// of its own when the context holds none.
void drukujRozliczenie(QWidget* owner, Kontekst& k, Transaction& tr, int idOkres)
{
    // wlasny owns a module only when the context holds none. It is freed on return, also when the
    // report throws.
    std::unique_ptr<TDM_Raporty> wlasny;
    TDM_Raporty* dm = k.raportyDruku();
    if (!dm) {
        wlasny = std::make_unique<TDM_Raporty>();
        dm = wlasny.get();
    }
    // The datasets are closed before they are switched to the caller's session. They are closed
    // again after the report, also when it throws, so a shared module is left closed for its next
    // user.
    dm->q_rozl_sp->close();
    dm->q_rozl_sp_dok->close();
    dm->q_rozl_sp->setSession(&tr);
    dm->q_rozl_sp_dok->setSession(&tr);
    // The transaction has to be active before the two queries open on it.
    tr.ensureActive();
    dm->q_rozl_sp->params().set("ID_OKRES", Value(idOkres));
    dm->q_rozl_sp->open();
    dm->q_rozl_sp_dok->open();
    try {
        dm->frxRep_RozlSp->showReport(owner);
    } catch (...) {
        dm->q_rozl_sp->close();
        dm->q_rozl_sp_dok->close();
        throw;
    }
    dm->q_rozl_sp->close();
    dm->q_rozl_sp_dok->close();
}

WyborDefinicjiWydruku wybierzDefinicje(QWidget* owner, Kontekst&, Transaction& odczytUdx, int idGrupa)
{
    WyborDefinicjiWydruku w;
    // A local dialog, destroyed when the function returns.
    Tform_lista_rpt_dok lista(owner);
    lista.q_rap->setSession(&odczytUdx);
    lista.q_rap->close();
    lista.q_rap->params().set("ID_GRUPA", Value(idGrupa));
    lista.q_rap->open();
    // An empty list returns BrakDefinicji without showing the dialog. A cancel, or a list that is
    // empty after the dialog, returns w in the state it was constructed with.
    if (lista.q_rap->isEmpty()) {
        w.stan = WyborDefinicjiWydruku::Stan::BrakDefinicji;
        return w;
    }
    if (ui::execModal(&lista) != QDialog::Accepted || lista.q_rap->isEmpty())
        return w;
    w.stan = WyborDefinicjiWydruku::Stan::Wybrano;
    // The chosen row is read before q_rap is closed below.
    w.idAn = lista.q_rap->value("ID_AN").toInt();
    w.idAnRaport = lista.q_rap->value("ID_AN_RAPORT").toInt();
    w.opis = lista.q_rap->value("OPIS").toString();
    lista.q_rap->close();
    return w;
}

} // namespace

void zarejestrujUslugi(okna::RejestrOkien& r)
{
    UslugiPodsystemow& u = r.uslugi();
    // Only the context's connection is passed on, so the document is shown under a new context
    // built from that connection.
    u.pokazDokument = [](QWidget* owner, Kontekst& k, const DokumentDoPokazania& d) {
        dokumenty::PokazDokument(owner, k.polaczenie(), d);
    };
    u.drukujRozliczenieSpolek = drukujRozliczenie;
    u.wybierzDefinicjeWydruku = wybierzDefinicje;
}

} // namespace orven::dokumenty
