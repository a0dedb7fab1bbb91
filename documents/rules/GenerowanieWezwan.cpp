/*
 * Builds demand letters or reminders for one company and period, one document per member whose
 * overdue receivables sum above the threshold. The public run checks the parameters, takes the
 * numbering lock inside a nested unit, selects members with their sums and the period's reminder
 * cost, optionally drops those already reminded on the date, then reads every overdue receivable
 * once and writes each member's document, positions and postings in turn. A single template
 * document is filled once and only its member fields change per member. A stop from the progress
 * callback or any failure leaves the nested unit uncommitted, so the caller's unit keeps none of
 * the run.
 */
#include "GenerowanieWezwan.h"
#include "common/OdczytPol.h"
#include "Dekrety.h"
#include "DokTypy.h"
#include "ZapisGenerowanych.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace orven::wspolne;

namespace orven::dokumenty {

namespace {

// Wraps a reason into the generation-refusal text, naming the kind of run by its plural word.
QString odmowaWezwan(const QString& powod, bool wezwania) { return OdmowaPrzerwania(powod, SlowoWezwan(wezwania)); }

// A receivable is overdue when its payment date plus N days is on or before the
// document date: overdue by at least N days.
const char kPrzeterminowane[]
    = "D.ID_DOK_TYP IN (1, 10) AND D.ID_SPOLKI = :ID_SPOLKI AND D.ID_OKRES = :ID_OKRES AND D.ROZLICZONY < 2 "
      "AND D.DATA_PLATNOSCI <= :DATA_GRANICZNA";

// One overdue receivable as it becomes a position of the member's document.
struct Pozycja {
    int idDok = 0;
    int typ = 0;
    // Kept empty rather than zero so the position stores NULL as the receivable had it.
    std::optional<Money> kwota; // KWOTA_DO_ROZL; empty when NULL
};

// A selected member: the sum of its overdue open amounts and the period's reminder cost.
struct Czlonek {
    int idKontrah = 0;
    Money suma;
    Money koszty;
};

} // namespace

QString SlowoWezwan(bool wezwania) { return wezwania ? QStringLiteral("wezwań") : QStringLiteral("upomnień"); }

int TypWezwan(bool wezwania) { return wezwania ? Wezwanie : Upomnienie; }

// Both fields are required whole numbers up to 999999999; the count of days is taken as the whole
// part of the parsed amount, e.g. "30" gives 30 units of Money::kOne and ilDni 30. `p` changes
// only when both fields parse.
std::optional<QString> CzytajLiczbyWezwan(const QString& dni, const QString& kwota, ParametryWezwan& p)
{
    // Digits only, as the edits take them: a comma is refused, never dropped.
    const OdczytLiczby n
        = odczytajLiczbe(dni, PoleLiczbowe::calkowita(QString::fromUtf8(kEtykietaDni), 999999999).wymagane_());
    if (!n)
        return odmowaWezwan(n.blad, p.wezwania);
    const OdczytLiczby k
        = odczytajLiczbe(kwota, PoleLiczbowe::calkowita(QString::fromUtf8(kEtykietaProgu), 999999999).wymagane_());
    if (!k)
        return odmowaWezwan(k.blad, p.wezwania);
    p.ilDni = int(n.wartosc.units() / Money::kOne);
    p.kwota = k.wartosc;
    return std::nullopt;
}

GenerowanieWezwan::GenerowanieWezwan(Connection& c) : m_conn(c) { }

// The checks run in the order the header promises and the first failing one is returned; the
// period is read through the connection, not through a run's transaction.
QString GenerowanieWezwan::sprawdz(const ParametryWezwan& p)
{
    const OkresGenerowania o = WczytajOkresGenerowania(m_conn, p.idSpolki, p.idOkres);
    if (!o.znaleziono)
        return odmowaWezwan(QStringLiteral("Nie znaleziono spółki lub okresu."), p.wezwania);
    if (o.zamkniety)
        return QStringLiteral("Okres: ") + o.okres + QStringLiteral(" jest ZAMKNIĘTY.\n\nGenerowanie ")
            + SlowoWezwan(p.wezwania) + QStringLiteral(" zablokowane.");
    // The document date must lie within the period's own bounds, both ends inclusive.
    if (!p.dataDok.isValid() || p.dataDok < o.dataOd || p.dataDok > o.dataDo)
        return odmowaWezwan(QStringLiteral("Podana data dokumentu nie zawiera się w wybranym okresie."), p.wezwania);
    if (!p.dataPlatnosci.isValid() || p.dataPlatnosci < p.dataDok)
        return odmowaWezwan(QStringLiteral("Podana data płatności musi być większa lub równa dacie dokumentu."),
                            p.wezwania);
    if (p.ilDni < 0)
        return odmowaWezwan(odmowaPola(QString::fromUtf8(kEtykietaDni), QStringLiteral("liczba nie może być ujemna.")),
                            p.wezwania);
    if (p.kwota < Money())
        return odmowaWezwan(
            odmowaPola(QString::fromUtf8(kEtykietaProgu), QStringLiteral("liczba nie może być ujemna.")), p.wezwania);
    return {};
}

// Templates are looked up by the kind's type id, so demand letters and reminders offer different
// lists.
GenerowanieWezwan::Szablony GenerowanieWezwan::szablony(bool wezwania)
{
    return szablonyDekretow(m_conn, TypWezwan(wezwania));
}

namespace {

// Groups the overdue receivables by member and keeps those whose sum is strictly above the
// threshold; a threshold of 100 drops a member owing exactly 100. KOSZTY takes the maximum over
// rows that all join the same period row, giving that row's cost, rounded to grosze. The order by
// member id fixes the order in which documents are numbered.
QVector<Czlonek> wybraniCzlonkowie(Transaction& tr, const ParametryWezwan& p)
{
    Query q(tr,
            QStringLiteral(
                "SELECT D.ID_KONTRAH, SUM(D.KWOTA_DO_ROZL) AS SUMA, MAX(SO.KOSZTY_UPOMNIENIA) AS KOSZTY FROM DOK D "
                "JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = D.ID_SPOLKI AND SO.ID_OKRES = D.ID_OKRES "
                "WHERE %1 GROUP BY D.ID_KONTRAH HAVING SUM(D.KWOTA_DO_ROZL) > :KWOTA ORDER BY D.ID_KONTRAH")
                .arg(QLatin1String(kPrzeterminowane)));
    // The boundary date is the document date less ilDni days, so with 30 days a receivable due
    // exactly 30 days before the document date is included.
    q.bind("ID_SPOLKI", p.idSpolki)
        .bind("ID_OKRES", p.idOkres)
        .bind("DATA_GRANICZNA", p.dataDok.addDays(-p.ilDni))
        .bind("KWOTA", p.kwota);
    QVector<Czlonek> w;
    q.open();
    const int iKth = q.indexOf(QStringLiteral("ID_KONTRAH")), iSuma = q.indexOf(QStringLiteral("SUMA"));
    const int iKoszty = q.indexOf(QStringLiteral("KOSZTY"));
    while (q.next())
        w.append({q.value(iKth).toInt(), q.value(iSuma).toMoney(), q.value(iKoszty).toMoney().roundToGrosze()});
    return w;
}

// The members having a document of kind id 0 in the company and period dated exactly on the
// document date; any other date does not count.
QSet<int> upomnieni(Transaction& tr, const ParametryWezwan& p)
{
    Query q(tr,
            QStringLiteral("SELECT DISTINCT ID_KONTRAH FROM DOK WHERE ID_DOK_TYP = 0 AND ID_SPOLKI = :ID_SPOLKI "
                           "AND ID_OKRES = :ID_OKRES AND DATA_DOK = :DATA_DOK"));
    q.bind("ID_SPOLKI", p.idSpolki).bind("ID_OKRES", p.idOkres).bind("DATA_DOK", p.dataDok);
    QSet<int> s;
    q.open();
    const int iKth = q.indexOf(QStringLiteral("ID_KONTRAH"));
    while (q.next())
        s.insert(q.value(iKth).toInt());
    return s;
}

// Drops the members already reminded with this date; returns how many were dropped.
int pominUpomnianych(Transaction& tr, const ParametryWezwan& p, QVector<Czlonek>& czlonkowie)
{
    const QSet<int> juz = upomnieni(tr, p);
    // remove_if keeps the survivors in their member order, so numbering stays by member id; the
    // moved-past tail length is the number dropped.
    const auto koniec = std::remove_if(czlonkowie.begin(), czlonkowie.end(),
                                       [&](const Czlonek& c) { return juz.contains(c.idKontrah); });
    const int pominieci = int(czlonkowie.end() - koniec);
    czlonkowie.erase(koniec, czlonkowie.end());
    return pominieci;
}

// The overdue receivables of every member, in document order.
QHash<int, QVector<Pozycja>> pozycjeCzlonkow(Transaction& tr, const ParametryWezwan& p)
{
    QHash<int, QVector<Pozycja>> pozycje;
    Query q(tr,
            QStringLiteral("SELECT D.ID_KONTRAH, D.ID_DOK, D.ID_DOK_TYP, D.KWOTA_DO_ROZL FROM DOK D "
                           "WHERE %1 ORDER BY D.ID_DOK")
                .arg(QLatin1String(kPrzeterminowane)));
    q.bind("ID_SPOLKI", p.idSpolki).bind("ID_OKRES", p.idOkres).bind("DATA_GRANICZNA", p.dataDok.addDays(-p.ilDni));
    q.open();
    const int iKth = q.indexOf(QStringLiteral("ID_KONTRAH")), iDok = q.indexOf(QStringLiteral("ID_DOK"));
    const int iTyp = q.indexOf(QStringLiteral("ID_DOK_TYP")), iKwota = q.indexOf(QStringLiteral("KWOTA_DO_ROZL"));
    while (q.next()) {
        const Value kwota = q.value(iKwota);
        pozycje[q.value(iKth).toInt()].append({q.value(iDok).toInt(), q.value(iTyp).toInt(),
                                               kwota.isNull() ? std::nullopt : std::optional<Money>(kwota.toMoney())});
    }
    return pozycje;
}

// What every generated document shares: kind, period, company, dates, description.
DokumentGenerowany wzorDokumentu(const ParametryWezwan& p, int typ, const QString& okres)
{
    DokumentGenerowany nowy;
    nowy.idDokTyp = typ;
    nowy.idOkres = p.idOkres;
    nowy.idSpolki = p.idSpolki;
    // Only reminders carry the reminder cost.
    nowy.czyKosztyUpomnienia = !p.wezwania;
    nowy.dataWpr = p.dzis;
    nowy.dataDok = p.dataDok;
    nowy.dataPlatnosci = nowy.dataOdsetek = p.dataPlatnosci;
    nowy.opis = (p.wezwania ? QStringLiteral("Wezwanie do zapłaty") : QStringLiteral("Upomnienie"))
        + QStringLiteral(" za okres: ") + okres;
    nowy.idDekret = p.idDekret;
    return nowy;
}

} // namespace

// Demand letters never charge a cost, so nothing is counted for them. The member selection is
// skipped when no one has such a document on that date, and only selected members are counted, so
// a member reminded but now under the threshold is not included.
int GenerowanieWezwan::juzUpomniani(const ParametryWezwan& p)
{
    if (p.wezwania)
        return 0;
    // A read-only transaction of its own, committed only to end it.
    Transaction tr(m_conn);
    tr.start();
    const QSet<int> juz = upomnieni(tr, p);
    int n = 0;
    if (!juz.isEmpty())
        for (const Czlonek& c : wybraniCzlonkowie(tr, p))
            n += juz.contains(c.idKontrah) ? 1 : 0;
    tr.commit();
    return n;
}

GenerowanieWezwan::Wynik GenerowanieWezwan::generuj(const ParametryWezwan& p,
                                                    const std::function<bool(int, int)>& postep)
{
    // A unit of its own; the commit step is reached only when the inner run returns, an exception
    // skips it.
    UnitOfWork u(m_conn);
    const Wynik w = generuj(u, p, postep);
    ZatwierdzGenerowanie(u, SlowoWezwan(p.wezwania));
    return w;
}

GenerowanieWezwan::Wynik GenerowanieWezwan::generuj(UnitOfWork& u, const ParametryWezwan& p,
                                                    const std::function<bool(int, int)>& postep)
{
    // The refusal is thrown before the nested unit exists, so nothing is locked or written.
    const QString odmowa = sprawdz(p);
    if (!odmowa.isEmpty())
        throw Odmowa(odmowa);
    // Read only for the period's name in the description.
    const OkresGenerowania o = WczytajOkresGenerowania(m_conn, p.idSpolki, p.idOkres);
    const int typ = TypWezwan(p.wezwania);
    Wynik w;
    // A nested unit over the caller's: committing it leaves the work to the caller's commit,
    // leaving it uncommitted undoes only this run.
    UnitOfWork run(u);
    try {
        Transaction& tr = run;
        // The lock comes before any member is read, so the selection and the numbers drawn below
        // belong to this run alone.
        ZablokujGenerowanie(tr, typ, p.idOkres, p.idSpolki, SlowoWezwan(p.wezwania));
        QVector<Czlonek> czlonkowie = wybraniCzlonkowie(tr, p);
        if (!p.wezwania && p.pominUpomnianych)
            w.pominieci = pominUpomnianych(tr, p, czlonkowie);

        QHash<int, QVector<Pozycja>> pozycje;
        // With no member selected the receivables are not read and the loop writes nothing.
        if (!czlonkowie.isEmpty())
            pozycje = pozycjeCzlonkow(tr, p);

        ZapisGenerowanych zapis(tr);
        const QString kodTypu = zapis.kodTypu(typ);
        DokumentGenerowany nowy = wzorDokumentu(p, typ, o.okres);
        GeneratorDekretow dekrety(tr);

        // The total given to the progress callback is fixed after skipping, so it counts only
        // documents this run will write.
        const int wszyscy = int(czlonkowie.size());
        int zrobione = 0;
        for (const Czlonek& c : czlonkowie) {
            // A fresh id and the next number for each member, drawn in member order.
            const auto [id, nr] = zapis.nowy(typ, p.idOkres, p.idSpolki);
            nowy.idKontrah = c.idKontrah;
            nowy.kwota = c.suma;
            // A reminder's open amount is its cost alone, while the amount is the overdue sum;
            // e.g. overdue 250.00 and cost 12.50 give amount 250.00, open 12.50. Demand letters
            // get zero for both.
            nowy.kosztyUpomnienia = nowy.kwotaDoRozl = p.wezwania ? Money() : c.koszty;
            zapis.dokument(id, nr, nowy);
            for (const Pozycja& poz : pozycje.value(c.idKontrah)) {
                // Each listed receivable keeps its id, kind and open amount, NULL included.
                zapis.pozycja(id, nowy, {poz.idDok, poz.typ, poz.kwota, {}, {}});
                ++w.pozycje;
            }
            ZmienneDekretu z;
            z.kthNr = c.idKontrah;
            z.dokTyp = kodTypu;
            z.dokNr = nr.nrDok;
            // The postings are built from the chosen template for the overdue sum, not the cost;
            // the member, kind code and document number fill the template's variables.
            dekrety.generujNowy(id, p.idDekret, z, c.suma);
            // The member's positions and postings, each kind by one statement run.
            zapis.wyslij();
            dekrety.wyslij();
            ++w.dokumenty;
            ++zrobione;
            // Progress is reported after each whole document, so a stop never leaves a member half
            // written.
            if (postep && !postep(zrobione, wszyscy))
                return Wynik {0, 0, w.pominieci, true}; // the run's unit undoes it all
        }
        run.commit();
        return w;
    } catch (const GenerowanieZajete&) {
        // Told as it is, not as a failed run; the transaction rolls back as it goes.
        throw;
    } catch (const DbError& e) {
        // Database failures become the run's own error type naming the kind; the nested unit is
        // not committed.
        throw BladGenerowania(SlowoWezwan(p.wezwania), e);
    } catch (const std::exception& e) {
        // Any other exception is carried as a database error with its text.
        throw BladGenerowania(SlowoWezwan(p.wezwania), DbError(QString::fromUtf8(e.what())));
    }
}

// Zero documents is told as everything already issued; the skipped count is added only when some
// members were left out.
QString GenerowanieWezwan::komunikatKonca(bool wezwania, const Wynik& w)
{
    QString t = w.dokumenty == 0
        ? QStringLiteral("Dla wszystkich działek zostały już wystawione dokumenty ") + SlowoWezwan(wezwania)
            + QStringLiteral(".")
        : QStringLiteral("Wygenerowano %1 dokumentów ").arg(w.dokumenty) + SlowoWezwan(wezwania) + QStringLiteral(".");
    if (w.pominieci > 0)
        t += QStringLiteral("\n\nPominięto kontrahentów, którzy mają już upomnienie z tą datą: %1.").arg(w.pominieci);
    return t;
}

// The date is shown in ISO form; the question is about charging the reminder cost again for those
// members.
QString GenerowanieWezwan::pytanieOPonowne(int juz, const QDate& dataDok)
{
    return QStringLiteral("Kontrahenci, którzy mają już upomnienie z datą %1: %2.\n\n"
                          "Czy wystawić im kolejne upomnienia (z ponownym naliczeniem kosztów upomnienia)?")
        .arg(dataDok.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(juz);
}

} // namespace orven::dokumenty
