// Cash and bank documents shown from the receivables view and the member card open
// in the cash-document window, as the cash registers show them.
#include "FM_Raporty_Edit.h"
#include "PokazDokumentu.h"
#include "platform/data/Sql.h"

using namespace orven::wspolne;

namespace orven::dokumenty {

// Opens one cash or bank document read-only in the report edit window, reading within the caller's
// transaction, which the window is also given.
void PokazDokumentKasowy(Kontekst& k, QWidget* owner, Transaction& trs, const DokumentDoPokazania& d)
{
    Query q(trs,
            QStringLiteral("SELECT D.ID_RAPORT, D.ID_OKRES, D.ID_SPOLKI, R.ID_RACHUNEK, R.DATA_OD, R.DATA_DO "
                           "FROM DOK D LEFT JOIN RAPORTY R ON R.ID_RAPORT = D.ID_RAPORT WHERE D.ID_DOK = :ID_DOK"));
    q.bind(QStringLiteral("ID_DOK"), d.idDok);
    q.open();
    // A document id with no DOK row opens nothing and reports nothing.
    if (!q.next())
        return;
    Tform_rap_edit okno(k, owner);
    okno.ustawTransakcje(&trs);
    // A document outside any report gets null report dates from the LEFT JOIN; such invalid dates
    // fall back to the period bounds carried in d.
    const QDate od = q.value(QStringLiteral("DATA_OD")).toDate();
    const QDate doDnia = q.value(QStringLiteral("DATA_DO")).toDate();
    okno.ustawOtwarcie({.idDokTyp = d.idDokTyp,
                        .idOkres = q.value(QStringLiteral("ID_OKRES")).toInt(),
                        .idRaport = q.value(QStringLiteral("ID_RAPORT")).toInt(),
                        .idRachunek = q.value(QStringLiteral("ID_RACHUNEK")).toInt(),
                        .idSpolki = q.value(QStringLiteral("ID_SPOLKI")).toInt(),
                        .dataOd = od.isValid() ? od : d.okresOd,
                        .dataDo = doDnia.isValid() ? doDnia : d.okresDo});
    // The window is opened in Pokaz mode, so the document can be viewed but not changed through
    // this call.
    okno.Otworz(TrybEdycji::Pokaz, Value(d.idDok));
}
} // namespace orven::dokumenty
