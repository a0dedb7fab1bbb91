/*
 * Loads the rows a document print draws on and feeds them into an analysis engine run started from
 * the program. WczytajZrodlaDruku reads the document row together with its type code, full number
 * and counterparty name. It then reads the company row and the period row, using the ids found in
 * the document row. UstawParametryDruku copies fields into the engine's parameters by matching
 * names. DrukujPrzezAnalize chains parameter loading, filling and the run, and turns a thrown
 * exception into the same failure description a failed run gives.
 */
#include "analyses/DrukDokumentuUdx.h"
#include "analyses/SilnikAnalizy.h"
#include "analyses/rules/Dm_analizy.h"
#include "analyses/rules/OpisNiepowodzenia.h"
#include "platform/data/DbError.h"
#include "platform/data/Firebird.h"
#include "platform/ui/Messages.h"
#include "window/KontekstOkien.h"
#include "window/CzesciWyboru.h"

using namespace orven::wspolne;

namespace orven::analizy {

namespace {

// Runs a query with one bound :ID and keeps at most its first row, so callers can read
// rows.first() without a second match behind it; no match leaves the row list empty.
ResultSet wiersz(Transaction& tr, const QString& sql, int id)
{
    Query q(tr, sql);
    q.bind(QStringLiteral("ID"), id);
    ResultSet rs = q.fetchAll();
    if (rs.rows.size() > 1)
        rs.rows.resize(1);
    return rs;
}

} // namespace

ZrodlaDruku WczytajZrodlaDruku(Transaction& tr, int idDok)
{
    ZrodlaDruku z;
    z.dokument = wiersz(tr,
                        QStringLiteral("SELECT D.*, T.KOD, T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, "
                                       "COALESCE(K.NAZWISKO, '') || ' ' || COALESCE(K.IMIE, '') AS NAZWISKO_IMIE "
                                       "FROM DOK D LEFT JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
                                       "LEFT JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH WHERE D.ID_DOK = :ID"),
                        idDok);
    // Without a document row there are no ids to look up, so the company and period sets stay
    // empty and every lookup in UstawParametryDruku skips them.
    if (z.dokument.rows.isEmpty())
        return z;
    const Row& d = z.dokument.rows.first();
    // Both ids come from the document row itself, so the company and period read below are the
    // ones this document belongs to.
    const int idSpolki = d.value(z.dokument.fieldIndex(QStringLiteral("ID_SPOLKI"))).toInt();
    const int idOkres = d.value(z.dokument.fieldIndex(QStringLiteral("ID_OKRES"))).toInt();
    z.spolka = wiersz(tr, QStringLiteral("SELECT * FROM SPOLKI WHERE ID_SPOLKI = :ID"), idSpolki);
    // The LEFT JOIN keeps the period row when the company has no settings row for it; ZAMKNIETY
    // and KOSZTY_UPOMNIENIA are then NULL.
    Query o(tr,
            QStringLiteral("SELECT O.*, SO.ZAMKNIETY, SO.KOSZTY_UPOMNIENIA FROM DOK_OKRES O "
                           "LEFT JOIN SPOLKI_OKR SO ON SO.ID_OKRES = O.ID_OKRES AND SO.ID_SPOLKI = :ID_SPOLKI WHERE "
                           "O.ID_OKRES = :ID"));
    o.bind(QStringLiteral("ID"), idOkres).bind(QStringLiteral("ID_SPOLKI"), idSpolki);
    z.okres = o.fetchAll();
    return z;
}

void UstawParametryDruku(TDM_An& an, const QStringList& nazwy, const ZrodlaDruku& z)
{
    for (const QString& nazwa : nazwy) {
        // The order of this list sets precedence, and break stops at the first set that has the
        // field and a row. A parameter named ID_SPOLKI is therefore filled from the document row,
        // not from SPOLKI.
        for (const ResultSet* rs : {&z.dokument, &z.spolka, &z.okres}) {
            const int pole = rs->fieldIndex(nazwa);
            if (pole < 0 || rs->rows.isEmpty())
                continue;
            an.UstawParametr(nazwa, false, rs->rows.first().value(pole));
            break;
        }
    }
}

bool DrukujPrzezAnalize(TDM_An& an, Transaction& tr, int idDok, int idAn, int idAnRaport, bool bezPodgladu)
{
    // ok stays false when WczytajParametry, the source read or Uruchom throws, so the error box
    // below covers those failures too.
    bool ok = false;
    OpisNiepowodzenia opis;
    try {
        const QStringList nazwy = an.WczytajParametry(idAn);
        UstawParametryDruku(an, nazwy, WczytajZrodlaDruku(tr, idDok));
        ok = an.Uruchom({.idAnalizy = idAn,
                         .idRaportu = idAnRaport,
                         .tryb = TrybUruchomienia::ZProgramu,
                         .idUzytkownika = 0,
                         .drukujBezPodgladu = bezPodgladu});
        // Read after every run, but used only when ok is false.
        opis = an.opisNiepowodzenia();
    } catch (const std::exception& e) {
        opis = OpisNiepowodzenia::z(e);
    }
    // pokazany marks a failure the user has already seen, so the same error is not shown a second
    // time.
    if (!ok && !opis.pokazany)
        ui::MessageDlg(opis.tekst, opis.szczegoly, ui::DlgType::Error, {ui::Ok});
    return ok;
}

std::unique_ptr<TDM_An> UtworzSilnikDruku(const Kontekst& k, QObject* owner) { return UtworzSilnik(k, owner); }

} // namespace orven::analizy
