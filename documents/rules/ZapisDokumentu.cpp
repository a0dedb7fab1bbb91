/*
 * Checks and saves one DOK row; for a write-off, it first settles the receivables the write-off
 * lists. ZapiszDokument checks a copy with SprawdzDokument, then works inside a savepoint. There
 * it settles a write-off, splitting its value with RozdzielUmorzenie and writing settlements and
 * positions. It then writes the row with a fixed column set and generates its postings. The
 * caller's document is replaced only when all of this succeeds. NowyNaglowekDokumentu gives a new
 * document its id and dates, and NadajNumerDokumentu draws its number in a transaction of its own.
 */
#include "ZapisDokumentu.h"
#include "common/OdczytPol.h"
#include "Dekrety.h"
#include "DokTypy.h"
#include "platform/data/DbError.h"
#include "platform/data/DecimalText.h"
#include "platform/data/UnitOfWork.h"
#include <QSet>

using namespace orven::wspolne;

namespace orven::dokumenty {

namespace {

// Settles each receivable's share of the write-off: a settlement row and the
// receivable's new open amount. Returns the share of every receivable.
QHash<int, Money> rozliczNaleznosci(Transaction& trs, const DokumentEdycja& d, const QVector<PozycjaUmorzenia>& pozycje,
                                    const QVector<Money>& udzialy)
{
    // One writer and one prepared insert serve every receivable in the loop.
    ZapisDok zapis(trs);
    Query rozrach(
        trs,
        QStringLiteral(
            "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA, ID_KONTRAH, ID_SPOLKI) "
            "VALUES (NEXT VALUE FOR GEN_ROZRACHUNKI_ID, :ID_NAL, :ID_SPLATA, :KWOTA, :DATA, :ID_KONTRAH, :ID_SPOLKI)"));

    // udzialy runs parallel to pozycje index by index, and every receivable gets an entry,
    // including a share of 0.
    QHash<int, Money> udzialNal;
    for (qsizetype i = 0; i < pozycje.size(); ++i) {
        const PozycjaUmorzenia& p = pozycje[i];
        const Money s = udzialy[i];
        udzialNal.insert(p.idDokNal, s);
        if (s > Money()) {
            const auto r = CzytajWierszDok(trs, p.idDokNal);
            const Money otwarta = r ? r->kwotaDoRozl : Money();
            // The list may be older than the receivable: another workstation may have
            // settled it since. Taking more than is still open would leave settlement
            // rows above what came off the open amount, so the save is refused whole.
            if (!r || (otwarta + Money::fromUnits(5)).roundToGrosze() < s)
                throw OdmowaZapisu(
                    QString::fromUtf8(komunikat::kUmorzenieBlad)
                    + QStringLiteral(":\nkwota pozostała dokumentu %1 jest mniejsza od umarzanej kwoty %2.\n\n"
                                     "Nic nie zostało zapisane.")
                          .arg(r ? otwarta.toDisplay() : QStringLiteral("0,00"), s.toDisplay()));
            // The settlement row records this write-off as the payment against the receivable,
            // dated with the write-off's date.
            rozrach.bind(QStringLiteral("ID_NAL"), p.idDokNal).bind(QStringLiteral("ID_SPLATA"), d.idDok);
            rozrach.bind(QStringLiteral("KWOTA"), s).bind(QStringLiteral("DATA"), Value(d.dataDok));
            rozrach.bind(QStringLiteral("ID_KONTRAH"), d.idKontrah).bind(QStringLiteral("ID_SPOLKI"), d.idSpolki);
            rozrach.exec();
            // The remainder after the share decides the state: one that rounds to zero grosze
            // marks the receivable settled, any other partly settled. For example, open 120.00
            // with a share of 120.00 gives Rozliczony; a share of 50.00 leaves 70.00 and
            // Czesciowo.
            const Money nowa = otwarta - s;
            zapis.ustawOtwarta(p.idDokNal, nowa, nowa.roundToGrosze().isZero() ? int(Rozliczony) : int(Czesciowo));
        }
    }
    return udzialNal;
}

// Every position: the first of its receivable carries the share, a second one
// of the same receivable and a share of 0 are removed.
void ustawPozycje(Transaction& trs, const DokumentEdycja& d, const QVector<PozycjaUmorzenia>& pozycjeWszystkie,
                  const QHash<int, Money>& udzialNal)
{
    // Positions are matched on all four key columns, so each statement touches only rows with that
    // exact key.
    Query pozKwota(
        trs,
        QStringLiteral("UPDATE DOK_POZ SET KWOTA = :KWOTA WHERE ID_DOK = :ID_DOK AND ID_DZIALKI = :ID_DZIALKI "
                       "AND ID_DOK_TYP_DOK = :TD AND ID_DOK_TYP_POZ = :TP"));
    Query pozUsun(trs,
                  QStringLiteral("DELETE FROM DOK_POZ WHERE ID_DOK = :ID_DOK AND ID_DZIALKI = :ID_DZIALKI "
                                 "AND ID_DOK_TYP_DOK = :TD AND ID_DOK_TYP_POZ = :TP"));

    auto kluczPozycji = [&](Query& q, const PozycjaUmorzenia& p) {
        q.bind(QStringLiteral("ID_DOK"), d.idDok).bind(QStringLiteral("ID_DZIALKI"), p.idDzialki);
        q.bind(QStringLiteral("TD"), p.idDokTypDok).bind(QStringLiteral("TP"), p.idDokTypPoz);
    };

    QSet<int> oznaczone;
    for (const PozycjaUmorzenia& p : pozycjeWszystkie) {
        const Money s = udzialNal.value(p.idDokNal);
        // For example, two positions of one receivable with a share of 40: the first is set to 40
        // and the second deleted. A receivable with a share of 0, or with no entry, loses all its
        // positions.
        if (s > Money() && !oznaczone.contains(p.idDokNal)) {
            oznaczone.insert(p.idDokNal);
            kluczPozycji(pozKwota, p);
            pozKwota.bind(QStringLiteral("KWOTA"), s);
            pozKwota.exec();
        } else {
            kluczPozycji(pozUsun, p);
            pozUsun.exec();
        }
    }
}

void rozliczUmorzenie(Transaction& trs, DokumentEdycja& d, const QVector<PozycjaUmorzenia>& pozycjeWszystkie)
{
    // The write-off's whole value is the amount to spread over its receivables.
    d.kwotaDoRozl = WartoscDokumentu(d);

    // A write-off modified without unpinning keeps the settlement it has: settling
    // again would take its amount off the receivables twice.
    Query juz(trs, QStringLiteral("SELECT COUNT(*) AS ILE FROM ROZRACHUNKI WHERE ID_SPLATA = :ID"));
    juz.bind(QStringLiteral("ID"), d.idDok);
    juz.fetchOne();
    // A settlement row already naming this document as payment means it was settled before. The
    // document is marked settled with nothing open, and its positions stay as they are.
    if (juz.value(QStringLiteral("ILE")).toInt() > 0) {
        d.kwotaDoRozl = Money();
        d.rozliczony = Rozliczony;
        return;
    }

    // Shares go to distinct receivables in list order, so a receivable listed twice is charged
    // once. The list's open amounts are used for the split; rozliczNaleznosci then checks each
    // share against the stored row.
    const QVector<PozycjaUmorzenia> pozycje = JedenRazKazdy(pozycjeWszystkie);
    QVector<Money> otwarte;
    for (const PozycjaUmorzenia& p : pozycje)
        otwarte.push_back(p.kwotaDoRozl);
    const auto udzialy = RozdzielUmorzenie(d.kwotaDoRozl, otwarte);
    // nullopt means the listed open amounts together fall short of the write-off.
    if (!udzialy)
        throw OdmowaZapisu(QString::fromUtf8(komunikat::kUmorzenieZaMalo));

    // Once every share is written, the write-off itself is left with nothing open.
    ustawPozycje(trs, d, pozycjeWszystkie, rozliczNaleznosci(trs, d, pozycje, *udzialy));
    d.kwotaDoRozl = Money();
    d.rozliczony = Rozliczony;
}

void zapiszWiersz(Transaction& trs, const DokumentEdycja& d)
{
    // The row is always written unblocked. The columns not named below (BO, LP, AUTO_ODSETKI,
    // ID_RAPORT, BO_ID_ORYG and the ODS columns) keep their stored values on update.
    WierszDok w = d;
    w.blokada = 0;
    using K = KolDok;
    ZapisDok(trs).wstawLubPopraw(
        w, {K::IdDok,       K::IdDokTyp,   K::IdOkres,  K::IdKontrah,           K::IdSpolki,
            K::DataDok,     K::DataWpr,    K::Kwota,    K::KwotaDoRozl,         K::KosztyUpomnienia,
            K::Odsetki,     K::Opis,       K::Nal,      K::Rozliczony,          K::NrDok,
            K::NrDokL,      K::NrDokPelny, K::Blokada,  K::DataPlatnosci,       K::TerminPlatnosci,
            K::DataOdsetek, K::IdDekret,   K::CzyKwota, K::CzyKosztyUpomnienia, K::CzyOdsetki});
}

} // namespace

Money WartoscDokumentu(const DokumentEdycja& d)
{
    // Only amounts whose flag is set count. For example, kwota 100 and costs 8.80 with only
    // czyKwota set give 100.
    Money v;
    if (d.czyKosztyUpomnienia)
        v += d.kosztyUpomnienia;
    if (d.czyKwota)
        v += d.kwota;
    if (d.czyOdsetki)
        v += d.odsetki;
    return v;
}

QDate DataOdsetekDokumentu(int idDokTyp, const QDate& dataPlatnosci, const QDate& dataOdsetekOd)
{
    // The two BO kinds always take the due date as it is.
    if (idDokTyp == BoNaleznosc || idDokTyp == BoSplata)
        return dataPlatnosci;
    // Otherwise the later of the due date and dataOdsetekOd wins, and the start date alone is used
    // when there is no due date. With no valid start date, the due date is returned even when it
    // is invalid.
    if (dataOdsetekOd.isValid() && (!dataPlatnosci.isValid() || dataPlatnosci < dataOdsetekOd))
        return dataOdsetekOd;
    return dataPlatnosci;
}

std::optional<QString> SprawdzKwote(Money kwota, const QString& pole)
{
    const QString o = sprawdzWartosc(kwota, PoleLiczbowe::kwota(pole).zUjemnymi());
    // An empty message means the amount passed.
    return o.isEmpty() ? std::nullopt : std::optional<QString>(o);
}

std::optional<QString> SprawdzDokument(DokumentEdycja& d, bool dodawanie, const DatyDokumentu& daty)
{
    // An invalid date is refused, as is one outside the period; both bounds are inclusive.
    if (!d.dataDok.isValid() || d.dataDok < daty.okresOd || d.dataDok > daty.okresDo)
        return QString::fromUtf8(komunikat::kPozaOkresem);
    // Checked as the columns will hold them: an amount they would round or refuse is
    // refused here, so the zero check below sees what is stored.
    const std::pair<const Money*, const char*> kwoty[]
        = {{&d.kwota, "Kwota"}, {&d.kosztyUpomnienia, "Koszty upomnienia"}, {&d.odsetki, "Odsetki"}};
    for (const auto& [kwota, pole] : kwoty)
        if (auto o = SprawdzKwote(*kwota, QString::fromUtf8(pole)))
            return *o + QStringLiteral("\nNależy poprawić dokument.");
    // The sum is checked too, since amounts that pass one by one can add up to one that does not.
    if (auto o = SprawdzKwote(WartoscDokumentu(d), QStringLiteral("Suma kwot")))
        return *o + QStringLiteral("\nNależy poprawić dokument.");
    const Money v = WartoscDokumentu(d);
    // Only a new document's open amount is reset to its value; a saved one keeps what its
    // settlements left.
    if (dodawanie && d.kwotaDoRozl != v)
        d.kwotaDoRozl = v;
    const int t = d.idDokTyp;
    // A zero value is refused only for these four kinds. A reminder also needs a non-zero kwota
    // even when its costs make the sum positive.
    if (v.isZero() && (t == Upomnienie || t == Skladka || t == Odsetki || t == Umorzenie))
        return QString::fromUtf8(komunikat::kZeroweSumy);
    if (t == Upomnienie && d.kwota.isZero())
        return QString::fromUtf8(komunikat::kZeroweUpomnienie);
    // Set when the document is added; a saved one keeps its stored date unless the clerk
    // moved its dates (the window applies the rule then), so an untouched save moves nothing.
    if (dodawanie)
        d.dataOdsetek = DataOdsetekDokumentu(t, d.dataPlatnosci, daty.dataOdsetekOd);
    return std::nullopt;
}

std::optional<QVector<Money>> RozdzielUmorzenie(Money doRozliczenia, const QVector<Money>& otwarte)
{
    // Each open amount is rounded to grosze before it is summed and shared.
    Money p;
    for (Money a : otwarte)
        p += a.roundToGrosze();
    Money r = doRozliczenia.roundToGrosze();
    if (p.roundToGrosze() < r)
        return std::nullopt;
    QVector<Money> udzialy;
    udzialy.reserve(otwarte.size());
    // Shares fill the receivables in order until the amount runs out. For example, 150 over 100,
    // 80 and 30 gives 100, 50 and 0, while 230 over the same amounts is refused because they total
    // 210. An empty list gives an empty result for 0 and nullopt for any positive amount.
    for (Money a0 : otwarte) {
        const Money a = a0.roundToGrosze();
        Money s;
        if (a <= r) {
            s = a;
            r -= a;
        } else {
            s = r;
            r = Money();
        }
        udzialy.push_back(s);
    }
    return udzialy;
}

QVector<PozycjaUmorzenia> JedenRazKazdy(const QVector<PozycjaUmorzenia>& pozycje)
{
    // Keeps the first position of each ID_DOK_NAL in list order, so that position's kwotaDoRozl is
    // the one shared against.
    QVector<PozycjaUmorzenia> w;
    QSet<int> byly;
    for (const PozycjaUmorzenia& p : pozycje)
        if (!byly.contains(p.idDokNal)) {
            byly.insert(p.idDokNal);
            w.push_back(p);
        }
    return w;
}

void ZapiszDokument(Transaction& trs, DokumentEdycja& dok, bool dodawanie, const DatyDokumentu& daty,
                    const QVector<PozycjaUmorzenia>& pozycje)
{
    // The work is done on a copy, so a refused or failed save leaves the caller's document as it
    // was, apart from the open amount shown on refusal.
    DokumentEdycja d = dok;
    if (const auto odmowa = SprawdzDokument(d, dodawanie, daty)) {
        dok.kwotaDoRozl = d.kwotaDoRozl; // the form shows the recomputed open amount
        throw OdmowaZapisu(*odmowa);
    }
    // Undoes this save alone when it does not finish: the caller's earlier work stays.
    UnitOfWork punkt(trs);
    try {
        if (d.idDokTyp == Umorzenie)
            rozliczUmorzenie(trs, d, pozycje);
        zapiszWiersz(trs, d);
        // Postings in the same savepoint: a document is never left without them.
        GenerujDekrety(d.idDok, trs, false);
        punkt.commit();
    } catch (const DbError& e) {
        // Database errors are rethrown with the save message around their text, keeping the GDS
        // and SQL codes.
        throw DbError(QString::fromUtf8(komunikat::kBladZapisu).arg(e.text()), e.gdsCode(), e.sqlCode());
    }
    // The caller sees the settled open amount and state only after the savepoint has committed.
    dok = d;
}

int NowyIdDokumentu(Transaction& trs)
{
    // The id comes from SP_GEN_DOK_ID inside the caller's transaction.
    Query q(trs, QStringLiteral("SELECT ID FROM SP_GEN_DOK_ID"));
    q.fetchOne();
    return q.value(QStringLiteral("ID")).toInt();
}

DokumentEdycja NowyNaglowekDokumentu(Transaction& trs, int idDokTyp, int idOkres, int idSpolki, int idKontrah,
                                     const QDate& dzis)
{
    DokumentEdycja d;
    d.idDok = NowyIdDokumentu(trs);
    d.idDokTyp = idDokTyp;
    d.idOkres = idOkres;
    d.idSpolki = idSpolki;
    d.idKontrah = idKontrah;
    // Both dates start as today. No number is given here, and every other field keeps its default.
    d.dataDok = d.dataWpr = dzis;
    return d;
}

NumerDokumentu NadajNumerDokumentu(Connection& c, int idDokTyp, int idOkres, int idSpolki)
{
    // The number is drawn in a transaction of its own on the connection and committed at once,
    // whether or not the document is later saved.
    UnitOfWork tr(c);
    Query q(tr.transaction(),
            QStringLiteral("SELECT NR, NR_PELNY, NR_DOK FROM GEN_NR_DOK(:TYP, :ID_OKRES, :ID_SPOLKI)"));
    q.bind(QStringLiteral("TYP"), idDokTyp).bind(QStringLiteral("ID_OKRES"), idOkres);
    q.bind(QStringLiteral("ID_SPOLKI"), idSpolki);
    q.fetchOne();
    const NumerDokumentu n {q.value(QStringLiteral("NR")).toInt(), q.value(QStringLiteral("NR_PELNY")).toInt(),
                            q.value(QStringLiteral("NR_DOK")).toString()};
    tr.commit();
    return n;
}

} // namespace orven::dokumenty
