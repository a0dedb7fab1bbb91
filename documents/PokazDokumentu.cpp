/*
 * Shows one document read-only in a transaction started here and rolled back once the window
 * closes. Cash types go to the window held in oknoDokumentuKasowego when one is set; every other
 * document goes to Tform_dok_edit in show mode. The overload that takes only a connection wraps it
 * in a context.
 */
#include "PokazDokumentu.h"
#include "Fm_dok_edit.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/GenerowanieSkladek.h"

using namespace orven::wspolne;

namespace orven::dokumenty {

OknoDokumentuKasowego& oknoDokumentuKasowego()
{
    // Initialised once on first call. Because a reference is returned, assigning through it
    // replaces the window for every later call.
    static OknoDokumentuKasowego okno = PokazDokumentKasowy;
    return okno;
}

void PokazDokument(Kontekst& k, QWidget* owner, const DokumentDoPokazania& d)
{
    // Ids 0 and below are ignored before any transaction is started.
    if (d.idDok < 1)
        return;
    Transaction trs(k.polaczenie());
    trs.start();
    if (typKasowy(d.idDokTyp) && oknoDokumentuKasowego()) {
        oknoDokumentuKasowego()(k, owner, trs, d);
    } else {
        // Without a cash-document window a cash document is shown in the document window.
        Tform_dok_edit okno(k, owner);
        okno.ustawTransakcje(&trs);
        okno.ustawOtwarcie({.okresOd = d.okresOd, .okresDo = d.okresDo, .dataOdsetekOd = d.dataOdsetekOd});
        okno.Otworz(TrybEdycji::Pokaz, d.idDok);
    }
    // Whatever the window did with trs, an active transaction is rolled back, so nothing it read
    // or wrote is committed.
    if (trs.active())
        trs.rollback();
}

void PokazDokument(QWidget* owner, Connection& c, const DokumentDoPokazania& d)
{
    // A new context with only its connection set.
    Kontekst k;
    k.orven = &c;
    PokazDokument(k, owner, d);
}

QDate DomyslnaDataOdsetek(int rok, int dzien, int miesiac)
{
    const auto data = DataOdsetekSpolki(rok, dzien, miesiac);
    return data ? *data : QDate(rok, 1, 1);
}

} // namespace orven::dokumenty
