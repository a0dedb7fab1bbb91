/*
 * Carries a small opening balance into the demo: the first active company by id, the period that
 * BiezacyOkres picks for `today` and up to three parcel owners of that company each get one
 * opening-balance document through NowyDokumentBo and ZapiszDokumentBo. All reads and writes share
 * one transaction, committed only after the last document; every early return of 0 leaves it
 * uncommitted.
 */
#include "tools/DemoBilansOtwarcia.h"
#include "documents/rules/BilansOtwarcia.h"
#include "documents/rules/DokTypy.h"
#include "registers/rules/Okresy.h"

using namespace orven::rejestry;

namespace orven::schemat {

int demoBilansOtwarcia(const ConnectionParams& orven, const QDate& today)
{
    Connection c;
    c.open(orven);
    Transaction tr(c);
    tr.start();
    const Row spolka
        = Query(tr, QStringLiteral("SELECT FIRST 1 ID_SPOLKI FROM SPOLKI WHERE AKTYWNA = 1 ORDER BY ID_SPOLKI"))
              .fetchOne();
    if (spolka.isEmpty())
        return 0;
    const int idSpolki = spolka.value(0).toInt();

    // The period the window shows: the current one of all periods.
    QVector<OkresDaty> okresy;
    for (const Row& r :
         Query(tr, QStringLiteral("SELECT ID_OKRES, DATA_OD, DATA_DO FROM DOK_OKRES ORDER BY DATA_OD")).fetchAll().rows)
        okresy.push_back({r.value(0).toInt(), r.value(1).toDate(), r.value(2).toDate()});
    // BiezacyOkres gets the periods sorted by DATA_OD, and `okres` stays default-built until the
    // loop below finds the matching id.
    const int idOkres = BiezacyOkres(okresy, today);
    OkresDaty okres;
    for (const OkresDaty& o : okresy)
        if (o.idOkres == idOkres)
            okres = o;
    // The check comes after the search, so an id of 0 simply finds no period and returns here.
    if (!idOkres)
        return 0;

    // Owners are distinct and ordered by id, so the same three members are chosen on every run
    // over the same data.
    Query kth(tr,
              QStringLiteral("SELECT FIRST 3 DISTINCT ID_KONTRAH_WL FROM DZIALKI WHERE ID_SPOLKI = :S "
                             "AND ID_KONTRAH_WL IS NOT NULL ORDER BY ID_KONTRAH_WL"));
    kth.bind(QStringLiteral("S"), idSpolki);
    QVector<int> czlonkowie;
    for (const Row& r : kth.fetchAll().rows)
        czlonkowie.push_back(r.value(0).toInt());

    struct Pozycja {
        int typ;
        const char* kwota;
        const char* opis;
    };
    const Pozycja pozycje[] = {{dokumenty::BoNaleznosc, "245.60", "Zaległa składka za poprzedni okres"},
                               {dokumenty::BoNaleznosc, "118.00", "Zaległa składka i koszty upomnienia"},
                               {dokumenty::BoSplata, "50.00", "Nadpłata z poprzedniego okresu"}};
    // The document date is `today` pulled into the period: when today lies after the period's last
    // day, that last day is used; when it lies before the first day, the first day is used.
    const QDate dataDok = qBound(okres.dataOd, today, okres.dataDo);
    int n = 0;
    // Members and entries pair by position, so with only two owners the repayment entry is never
    // written.
    for (int i = 0; i < czlonkowie.size() && i < 3; ++i) {
        dokumenty::DokumentEdycja d = dokumenty::NowyDokumentBo(tr, idSpolki, idOkres, czlonkowie[i], dataDok);
        d.idDokTyp = pozycje[i].typ;
        d.kwota = *Money::parse(QString::fromLatin1(pozycje[i].kwota));
        d.opis = QString::fromUtf8(pozycje[i].opis);
        // Due on the day it is carried in: a clerk never dates a payment before its document.
        d.dataPlatnosci = dataDok;
        dokumenty::ZapiszDokumentBo(tr, d, true, okres.dataOd, okres.dataDo);
        ++n;
    }
    tr.commit();
    return n;
}

} // namespace orven::schemat
