/*
 * For each active company with a current period, plans up to three paying members for a cash
 * report and the next three for a bank statement. The bank statement is made only when the company
 * has an account. Planning reads in one transaction that is committed first. Each report is then
 * built in its own transaction: a receipt per payer, settled against an open contribution, plus
 * one payout at the cash desk. The summary counts the reports and the saved documents.
 */
#include "tools/DemoRaporty.h"
#include "documents/rules/PozycjaRaportu.h"
#include "documents/rules/RaportyKasowe.h"
#include "documents/rules/Rozliczanie.h"
#include "registers/rules/Okresy.h"

using namespace orven::rejestry;

namespace orven::schemat {

namespace {

// Members of the company with an open contribution, first few by id.
QVector<int> platnicy(Transaction& tr, int idSpolki, int ile)
{
    // FIRST 6 caps the rows, and `ile` may cut the list further.
    Query q(tr,
            QStringLiteral("SELECT FIRST 6 DISTINCT D.ID_KONTRAH FROM DOK D WHERE D.ID_SPOLKI = :ID_SPOLKI "
                           "AND D.ID_DOK_TYP = 1 AND COALESCE(D.ROZLICZONY, 0) < 2 ORDER BY D.ID_KONTRAH"));
    q.bind(QStringLiteral("ID_SPOLKI"), idSpolki);
    QVector<int> wynik;
    for (const Row& w : q.fetchAll().rows)
        if (wynik.size() < ile)
            wynik << w.value(0).toInt();
    return wynik;
}

// The receipt settles the member's first open contribution through the settle rule.
void rozlicz(Transaction& tr, int idSplaty, int idKontrah, int idSpolki)
{
    // Only the first open item with a positive kwotaSkl is tried. The function returns after it
    // whether or not the pair settles.
    for (const dokumenty::NaleznoscOtwarta& n : dokumenty::NaleznosciOtwarte(tr, idKontrah, idSpolki)) {
        if (n.kwotaSkl <= Money())
            continue;
        const auto splata = dokumenty::WczytajDokumentRozliczany(tr, idSplaty);
        const auto nal = dokumenty::WczytajDokumentRozliczany(tr, n.idDok);
        // If either document cannot be loaded, nothing is settled.
        if (!splata || !nal)
            return;
        try {
            dokumenty::RozliczeniePary para(tr);
            para.przygotuj(*splata, *nal, 0);
            const dokumenty::PropozycjaRozliczenia pr = para.propozycja();
            // Settles with exactly the amount and interest that the rule proposed.
            para.rozlicz(pr.kwotaSplaty, pr.odsetki);
        } catch (const dokumenty::OdmowaRozliczenia&) {
            // A pair the rule refuses stays open in the demo.
        }
        return;
    }
}

// One report with a receipt of each member's contributions (the whole amount for
// the first, part for the others) and, at the cash desk, one payout.
int raport(Connection& c, int idSpolki, int idOkres, int idRachunek, const QDate& dzis, const QVector<int>& kto,
           DemoRaportySummary& sum)
{
    Transaction tr(c);
    tr.start();
    // An account id of 0 selects the cash report, and the same flag picks the position kinds
    // below.
    const bool kasa = idRachunek == 0;
    auto r = dokumenty::NowyRaport(tr, idSpolki, idOkres, idRachunek, kasa, dzis);
    // When no report can be made, the transaction is rolled back and 0 is returned without
    // counting anything.
    if (!r) {
        tr.rollback();
        return 0;
    }
    dokumenty::ZapiszRaport(tr, *r, true);
    ++sum.reports;
    const QDate od = r->dataOd, doDnia = dokumenty::KoniecMiesiaca(r->dataOd);
    // Clamps today into the report's month. A date before dataOd gives dataOd, and one after the
    // month's end gives the last day.
    const QDate data = dzis < od ? od : (dzis > doDnia ? doDnia : dzis);
    for (int i = 0; i < kto.size(); ++i) {
        const auto kwota = dokumenty::PropozycjaKwoty(tr, dokumenty::RodzajPropozycji::Skladki, kto[i], idSpolki, data);
        if (!kwota || *kwota <= Money())
            continue;
        dokumenty::PozycjaRaportu p
            = dokumenty::NowaPozycja(tr, kasa ? 102 : 100, idOkres, r->idRaport, idRachunek, idSpolki, kto[i], data);
        // The first payer pays the whole proposed amount. The others pay the product with
        // Money::fromUnits(5000), rounded to grosze.
        p.kwota = i == 0 ? *kwota : (*kwota * Money::fromUnits(5000)).roundToGrosze();
        p.opis = QStringLiteral("Składka członkowska");
        // A true result means the position was not saved. It is then neither counted nor settled.
        if (dokumenty::ZapiszPozycje(tr, p, true, od, doDnia))
            continue;
        ++sum.documents;
        rozlicz(tr, p.idDok, kto[i], idSpolki);
    }
    // The cash report only: one payout of 20 to the first payer, when there is any payer.
    if (kasa && !kto.isEmpty()) {
        dokumenty::PozycjaRaportu p
            = dokumenty::NowaPozycja(tr, 103, idOkres, r->idRaport, 0, idSpolki, kto.first(), data);
        p.kwota = Money::fromInt(20);
        p.opis = QStringLiteral("Zwrot nadpłaty");
        if (!dokumenty::ZapiszPozycje(tr, p, true, od, doDnia))
            ++sum.documents;
    }
    tr.commit();
    return r->idRaport;
}

} // namespace

DemoRaportySummary fillDemoRaporty(const ConnectionParams& orven, const QDate& today)
{
    Connection c;
    c.open(orven);
    DemoRaportySummary sum;
    Transaction tr(c);
    tr.start();
    Query s(tr, QStringLiteral("SELECT ID_SPOLKI FROM SPOLKI WHERE AKTYWNA = 1 ORDER BY KOD"));
    const ResultSet spolki = s.fetchAll();
    struct Plan {
        int spolka, okres, rachunek;
        QVector<int> kasa, bank;
    };
    QVector<Plan> plan;
    for (const Row& w : spolki.rows) {
        const int idSpolki = w.value(0).toInt();
        const int idOkres = BiezacyOkresSpolki(tr, idSpolki, today);
        if (idOkres <= 0)
            continue;
        const QVector<int> kto = platnicy(tr, idSpolki, 6);
        // The first three payers go to cash and the next three to bank. With three or fewer payers
        // the bank statement still gets made, but with no receipts.
        plan.push_back({idSpolki, idOkres, dokumenty::PierwszyRachunek(tr, idSpolki), kto.mid(0, 3), kto.mid(3, 3)});
    }
    tr.commit();
    for (const Plan& p : plan) {
        raport(c, p.spolka, p.okres, 0, today, p.kasa, sum);
        if (p.rachunek > 0)
            raport(c, p.spolka, p.okres, p.rachunek, today, p.bank, sum);
    }
    return sum;
}

} // namespace orven::schemat
