/*
 * Settles a payment against a receivable and undoes such settlements, always inside a transaction
 * the caller owns and never committing it. RozliczeniePary is used in order. przygotuj assigns the
 * receivable and payment roles from the chosen document's CZY_NALEZNOSC and computes the interest.
 * The caller shows propozycja and checks the dialog's texts with SprawdzWyjscie or SprawdzRozlicz.
 * rozlicz then re-reads both open amounts and, under a UnitOfWork, writes an optional interest
 * document and the ROZRACHUNKI rows, and lets SET_ROZLICZENIE_DOK recompute both documents.
 * RozepnijSplaty first collects the affected automatic interest documents, runs
 * DOK_ROZEPNIJ_SPLATY, then unpins, deletes or rebases each one.
 */
#include "Rozliczanie.h"
#include "common/OdczytPol.h"
#include "platform/data/DecimalText.h"
#include "DokTypy.h"
#include "OkresZamkniety.h"
#include "Odsetki.h"
#include "WierszDokPoz.h"
#include "ZapisDokumentu.h"
#include "platform/data/UnitOfWork.h"
#include <algorithm>

using namespace orven::wspolne;

namespace orven::dokumenty {

namespace {

const QString& sqlDokumentu()
{
    // Built once and reused. KWOTA_DOK adds only the parts whose CZY_ flag is 1, with NULL taken
    // as 0: KWOTA 100 flagged, ODSETKI 5 unflagged and costs 10 flagged give 110. The LEFT JOIN
    // keeps a document whose kind row is missing, with CZY_NALEZNOSC then 0.
    static const QString sql = QStringLiteral(
        "SELECT d.ID_DOK, t.KOD, d.NR_DOK, d.DATA_DOK, d.DATA_PLATNOSCI, d.KWOTA_DO_ROZL, "
        "CASE WHEN d.CZY_KWOTA = 1 THEN COALESCE(d.KWOTA, 0) ELSE 0 END + "
        "CASE WHEN d.CZY_KOSZTY_UPOMNIENIA = 1 THEN COALESCE(d.KOSZTY_UPOMNIENIA, 0) ELSE 0 END + "
        "CASE WHEN d.CZY_ODSETKI = 1 THEN COALESCE(d.ODSETKI, 0) ELSE 0 END AS KWOTA_DOK, "
        "COALESCE(t.CZY_NALEZNOSC, 0) AS CZY_NALEZNOSC, d.DATA_ODSETEK, COALESCE(d.AUTO_ODSETKI, 0) AS AUTO_ODSETKI, "
        "d.ID_DOK_TYP, d.ID_OKRES, "
        "CASE WHEN d.ID_DOK_TYP IN (10, 11, 12, 13) THEN d.BO_ID_ORYG ELSE d.ID_DOK END AS ID_ORYG, "
        "d.ID_KONTRAH, d.ID_SPOLKI "
        "FROM DOK d LEFT JOIN DOK_TYPY t ON t.ID_DOK_TYP = d.ID_DOK_TYP WHERE d.ID_DOK = :ID_DOK");
    return sql;
}

// The statement passed must have exactly one parameter, named ID.
void wykonaj(Transaction& trs, const QString& sql, int id)
{
    Query q(trs, sql);
    q.bind(QStringLiteral("ID"), id);
    q.exec();
}

// The open amount as it is now: another workstation may have settled the document
// since the proposal was made.
Money otwartaTeraz(Transaction& trs, const DokumentRozliczany& d)
{
    // A document not read from the database has no row to re-read, so the amount it was given is
    // used as it stands.
    if (!d.zBazy)
        return d.kwotaDoRozl;
    const auto teraz = WczytajDokumentRozliczany(trs, d.idDok);
    // A document deleted since the proposal refuses the step before rozlicz has written anything.
    if (!teraz)
        throw OdmowaRozliczenia(QString::fromUtf8(komunikatRozliczenia::kBrakDokumentu));
    return teraz->kwotaDoRozl;
}

// The automatic interest document of a settlement with its one position (the
// receivable it charges); returns its ID_DOK. `pozostalo` is what stays open on the
// receivable after this settlement: later interest runs on it.
int zapiszDokumentOdsetek(Transaction& trs, const DokumentRozliczany& nal, const DokumentRozliczany& wybrany,
                          int idOkres, const QDate& data, Money odsetki, Money pozostalo)
{
    const int id = NowyIdDokumentu(trs);
    // Drawn and committed apart, as every document number is: an open settlement
    // never holds the kind's counter against other workstations.
    const NumerDokumentu nr = NadajNumerDokumentu(trs.connection(), Odsetki, idOkres, wybrany.idSpolki);
    // Charged and settled at once: its whole interest is the open amount it leaves.
    WierszDok w;
    w.idDok = id;
    w.idDokTyp = Odsetki;
    w.idKontrah = wybrany.idKontrah;
    w.idSpolki = wybrany.idSpolki;
    w.idOkres = idOkres;
    w.nrDok = nr.nrDok;
    w.nrDokL = nr.nr;
    w.nrDokPelny = nr.nrPelny;
    // Every date of the interest document is the settlement date passed in.
    w.dataDok = w.dataWpr = w.dataPlatnosci = w.dataOdsetek = data;
    w.odsetki = odsetki;
    w.czyOdsetki = true;
    w.nal = 1;
    w.rozliczony = Rozliczony;
    // AUTO_ODSETKI 1 together with ODS_ID_DOK is what odsetkoweDoCofniecia later searches for when
    // this settlement is undone.
    w.autoOdsetki = 1;
    // Cut to 100 characters.
    w.opis = (QStringLiteral("Nr dok.: ") + wybrany.nrPelny()).left(100);
    w.odsIdDok = nal.idDok;
    // When the receivable has no original id, OdsIdDokOryg keeps whatever w holds by default,
    // although the column is still written.
    if (nal.idOryg != 0)
        w.odsIdDokOryg = nal.idOryg;
    w.odsKwotaDoRozl = pozostalo;
    using K = KolDok;
    ZapisDok(trs).wstaw(w,
                        {K::IdDok,
                         K::IdDokTyp,
                         K::IdKontrah,
                         K::IdSpolki,
                         K::IdOkres,
                         K::NrDok,
                         K::NrDokL,
                         K::NrDokPelny,
                         K::DataDok,
                         K::DataWpr,
                         K::DataPlatnosci,
                         K::DataOdsetek,
                         K::TerminPlatnosci,
                         K::Kwota,
                         K::KosztyUpomnienia,
                         K::KwotaDoRozl,
                         K::Odsetki,
                         K::CzyKwota,
                         K::CzyKosztyUpomnienia,
                         K::CzyOdsetki,
                         K::Nal,
                         K::Rozliczony,
                         K::AutoOdsetki,
                         K::Opis,
                         K::IdDekret,
                         K::IdRaport,
                         K::Blokada,
                         K::OdsIdDok,
                         K::OdsIdDokOryg,
                         K::OdsKwotaDoRozl});

    // The receivable it charges as its one position; amounts, period and company stay NULL.
    WierszDokPoz poz;
    poz.idDok = id;
    poz.idDzialki = nal.idDok;
    poz.idDokTypDok = Odsetki;
    poz.idDokTypPoz = nal.idDokTyp;
    ZapisDokPoz(trs).wstaw(poz);
    return id;
}

// An automatic interest document that a settlement about to be undone produced.
struct Odsetkowy {
    int id, idSplata;
    // The sum of the ROZRACHUNKI amounts between the charged receivable and that payment: the
    // repayment that unpinning removes, and the amount the interest base is raised by.
    Money splataCofnieta;
    bool zostajeRozliczony; // still tied to its payment after the procedure ran
};

// The automatic interest documents that the settlements about to be undone
// produced: each settled by a payment that also repaid the receivable it charges.
// The repayment undone is what its base was lowered by.
QVector<Odsetkowy> odsetkoweDoCofniecia(Transaction& trs, int idDok)
{
    QVector<Odsetkowy> odsetkowe;
    // A document qualifies in one of two ways. Either the unpinned document is its payment
    // (ZOSTAJE 0). Or it charges the unpinned document, and the payment that settled it also
    // repaid that document (ZOSTAJE 1, since its own link is not among the unpinned ones). This
    // must run before DOK_ROZEPNIJ_SPLATY, while the receivable's ROZRACHUNKI rows still exist.
    Query q(trs,
            QStringLiteral(
                "SELECT i.ID_DOK, r.ID_SPLATA, "
                "(SELECT COALESCE(SUM(n.KWOTA), 0) FROM ROZRACHUNKI n WHERE n.ID_NAL = i.ODS_ID_DOK AND n.ID_SPLATA = "
                "r.ID_SPLATA) AS SPLATA_COFNIETA, "
                "CASE WHEN r.ID_SPLATA = :ID THEN 0 ELSE 1 END AS ZOSTAJE "
                "FROM ROZRACHUNKI r JOIN DOK i ON i.ID_DOK = r.ID_NAL "
                "WHERE i.AUTO_ODSETKI = 1 AND i.ID_DOK <> :ID AND (r.ID_SPLATA = :ID OR (i.ODS_ID_DOK = :ID AND EXISTS "
                "(SELECT 1 FROM ROZRACHUNKI n WHERE n.ID_NAL = :ID AND n.ID_SPLATA = r.ID_SPLATA)))"));
    q.bind(QStringLiteral("ID"), idDok);
    q.open();
    while (q.next()) {
        const int id = q.value(QStringLiteral("ID_DOK")).toInt();
        // An interest document with several matching ROZRACHUNKI rows comes once per row. Only its
        // first row's payment and amounts are kept.
        if (std::any_of(odsetkowe.cbegin(), odsetkowe.cend(), [id](const Odsetkowy& o) { return o.id == id; }))
            continue;
        odsetkowe.push_back({id, q.value(QStringLiteral("ID_SPLATA")).toInt(),
                             q.value(QStringLiteral("SPLATA_COFNIETA")).toMoney(),
                             q.value(QStringLiteral("ZOSTAJE")).toInt() == 1});
    }
    return odsetkowe;
}

// Unpinning the receivable leaves the interest's own settlement with the payment:
// it is undone too, the payment gets that amount back.
void cofnijRozliczenieOdsetek(Transaction& trs, const Odsetkowy& o)
{
    Query r(trs,
            QStringLiteral("SELECT ID_ROZRACHUNEK, KWOTA FROM ROZRACHUNKI WHERE ID_NAL = :ID AND ID_SPLATA = :SPLATA"));
    r.bind(QStringLiteral("ID"), o.id).bind(QStringLiteral("SPLATA"), o.idSplata);
    // All matching rows are fetched first, then deleted one by one through a single prepared
    // DELETE. Recomputing both documents afterwards returns the deleted amount to the payment's
    // open amount.
    const ResultSet rs = r.fetchAll();
    Query usun(trs, QStringLiteral("DELETE FROM ROZRACHUNKI WHERE ID_ROZRACHUNEK = :ID"));
    const int iId = rs.column(QStringLiteral("ID_ROZRACHUNEK"));
    for (const Row& row : rs.rows) {
        usun.bind(QStringLiteral("ID"), row.value(iId).toInt());
        usun.exec();
    }
    wykonaj(trs, QStringLiteral("EXECUTE PROCEDURE SET_ROZLICZENIE_DOK(:ID)"), o.id);
    wykonaj(trs, QStringLiteral("EXECUTE PROCEDURE SET_ROZLICZENIE_DOK(:ID)"), o.idSplata);
}

// The interest document removed when nothing holds it, else kept with its base raised.
void usunLubPrzelicz(Transaction& trs, const Odsetkowy& o, WynikRozpiecia& w)
{
    // MAX under COALESCE makes a missing SPLOKI_OKR row count as an open period.
    Query stan(
        trs,
        QStringLiteral(
            "SELECT "
            "(SELECT COUNT(*) FROM ROZRACHUNKI r WHERE r.ID_NAL = d.ID_DOK OR r.ID_SPLATA = d.ID_DOK) AS ROZLICZENIA, "
            "(SELECT ILOSC FROM DOK_CZY_UZYTY(d.ID_DOK)) AS UZYCIA, "
            "(SELECT COALESCE(MAX(so.ZAMKNIETY), 0) FROM SPOLKI_OKR so "
            "  WHERE so.ID_SPOLKI = d.ID_SPOLKI AND so.ID_OKRES = d.ID_OKRES) AS ZAMKNIETY "
            "FROM DOK d WHERE d.ID_DOK = :ID"));
    stan.bind(QStringLiteral("ID"), o.id);
    // When the document no longer exists, neither result list gets its id.
    if (stan.fetchOne().isEmpty())
        return;
    if (stan.value(QStringLiteral("ROZLICZENIA")).toInt() == 0 && stan.value(QStringLiteral("UZYCIA")).toInt() == 0
        && stan.value(QStringLiteral("ZAMKNIETY")).toInt() != 1) {
        // Accounting entries and the position go before the DOK row, so no child row is left
        // pointing at a removed document.
        wykonaj(trs, QStringLiteral("DELETE FROM DOK_DEKRETY WHERE ID_DOK = :ID"), o.id);
        wykonaj(trs, QStringLiteral("DELETE FROM DOK_POZ WHERE ID_DOK = :ID"), o.id);
        wykonaj(trs, QStringLiteral("DELETE FROM DOK WHERE ID_DOK = :ID"), o.id);
        w.usunieteOdsetki.push_back(o.id);
    } else {
        // Kept whenever it still has any settlement or use, or its period is closed. Its base is
        // raised by the undone repayment instead.
        ZapisDok(trs).podniesPodstaweOdsetek(o.id, o.splataCofnieta);
        w.przeliczoneOdsetki.push_back(o.id);
    }
}

} // namespace

std::optional<DokumentRozliczany> WczytajDokumentRozliczany(Transaction& trs, int idDok)
{
    Query q(trs, sqlDokumentu());
    q.bind(QStringLiteral("ID_DOK"), idDok);
    const Row r = q.fetchOne();
    if (r.isEmpty())
        return std::nullopt;
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    DokumentRozliczany d;
    d.idDok = v("ID_DOK").toInt();
    d.kod = v("KOD").toString();
    d.nrDok = v("NR_DOK").toString();
    d.dataDok = v("DATA_DOK").toDate();
    d.dataPlatnosci = v("DATA_PLATNOSCI").toDate();
    d.kwotaDoRozl = v("KWOTA_DO_ROZL").toMoney();
    d.kwotaDok = v("KWOTA_DOK").toMoney();
    d.czyNaleznosc = v("CZY_NALEZNOSC").toInt();
    d.dataOdsetek = v("DATA_ODSETEK").toDate();
    d.autoOdsetki = v("AUTO_ODSETKI").toInt();
    d.idDokTyp = v("ID_DOK_TYP").toInt();
    d.idOkres = v("ID_OKRES").toInt();
    d.idOryg = v("ID_ORYG").toInt();
    d.idKontrah = v("ID_KONTRAH").toInt();
    d.idSpolki = v("ID_SPOLKI").toInt();
    // Marks the document for the re-read in otwartaTeraz before anything is written.
    d.zBazy = true;
    return d;
}

// Lists opposite-side documents of the same member and company: not settled in full, with a
// non-zero open amount, and excluding the source itself. The derived table r sums settlements
// already made between each candidate and the source, matched by direction. For a receivable
// candidate the source must be the payment; for any other candidate it must be the receivable. The
// earliest payment date comes first.
QString SqlPozycjiRozliczenia()
{
    // The remaining amount is the document's open amount: SET_ROZLICZENIE_DOK has
    // already taken every settlement off it, so the linking rows are shown beside it
    // (summed, one row per document), never subtracted a second time.
    return QStringLiteral(
        "SELECT t.KOD, s.KOD AS KOD_SP, t.KOD || ' ' || COALESCE(d.NR_DOK, '') AS NR_PELNY, d.DATA_DOK, "
        "d.DATA_PLATNOSCI, d.KWOTA, d.KOSZTY_UPOMNIENIA, d.ODSETKI, d.KWOTA_DO_ROZL, "
        "r.KWOTA_ROZLICZONA, r.ID_NAL, r.ID_SPLATA, d.ID_DOK, COALESCE(d.KWOTA_DO_ROZL, 0) AS POZOSTAO, "
        "COALESCE(t.CZY_NALEZNOSC, 0) AS CZY_NALEZNOSC, d.DATA_ODSETEK, d.ID_DOK_TYP, d.AUTO_ODSETKI, "
        "CASE WHEN d.ID_DOK_TYP IN (10, 11, 12, 13) THEN d.BO_ID_ORYG ELSE d.ID_DOK END AS ID_ORYG "
        "FROM DOK d JOIN DOK_TYPY t ON t.ID_DOK_TYP = d.ID_DOK_TYP "
        "LEFT JOIN SPOLKI s ON s.ID_SPOLKI = d.ID_SPOLKI "
        "LEFT JOIN (SELECT rr.ID_NAL, rr.ID_SPLATA, rr.ID_SPOLKI, SUM(rr.KWOTA) AS KWOTA_ROZLICZONA "
        "           FROM ROZRACHUNKI rr WHERE rr.ID_NAL = :ID_DOK OR rr.ID_SPLATA = :ID_DOK "
        "           GROUP BY rr.ID_NAL, rr.ID_SPLATA, rr.ID_SPOLKI) r "
        "  ON r.ID_SPOLKI = d.ID_SPOLKI AND ((t.CZY_NALEZNOSC = 1 AND r.ID_NAL = d.ID_DOK AND r.ID_SPLATA = :ID_DOK) "
        "   OR (COALESCE(t.CZY_NALEZNOSC, 0) <> 1 AND r.ID_SPLATA = d.ID_DOK AND r.ID_NAL = :ID_DOK)) "
        "WHERE d.ID_KONTRAH = :ID_KONTRAH AND d.ID_SPOLKI = :ID_SPOLKI AND COALESCE(d.ROZLICZONY, 0) < 2 "
        "AND COALESCE(t.CZY_NALEZNOSC, 0) <> :CZY_NALEZNOSC AND COALESCE(d.KWOTA_DO_ROZL, 0) <> 0 "
        "AND d.ID_DOK <> :ID_DOK "
        "ORDER BY d.DATA_PLATNOSCI, t.KOD, d.NR_DOK");
}

PropozycjaRozliczenia ProponujRozliczenie(Money P, Money N, Money I)
{
    PropozycjaRozliczenia p;
    // Interest comes first. P 500, N 300, I 20 gives 300 + 20 = 320. P 100 gives 80 + 20 = 100. P
    // 15 gives 15 + 0. P 15 with N 10 gives 10 + 0.
    if (P >= N + I) {
        p.kwotaSplaty = N;
        p.odsetki = I;
        p.suma = N + I;
    } else if (P >= I) {
        p.kwotaSplaty = P - I;
        p.odsetki = I;
        p.suma = P;
    } else {
        // A receipt smaller than the interest repays the receivable, never more than
        // the receivable's open amount (the dialog would refuse that).
        p.kwotaSplaty = std::min(P, N);
        p.odsetki = Money();
        p.suma = p.kwotaSplaty;
    }
    return p;
}

Money ZPoprawka(Money kwota, float poprawka)
{
    // The correction goes in as its single-precision value (0.0001 is 0.0000999999975),
    // the sum is formed in extended precision and rounded half to even, as the dialog
    // has always shown it.
    const long double x = static_cast<long double>(kwota.units()) / 10000.0L + static_cast<long double>(poprawka);
    return ZaokraglijOdsetki(x, -2);
}

QString TekstKwoty(Money m)
{
    QString s = m.roundToGrosze().toString(2);
    // Trimming runs only when the text has a point, so the zeros of a whole number such as 700
    // stay. "700.00" becomes "700", "287.60" becomes "287,6", and "12.34" stays as it is.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TekstKwoty2(Money m) { return detail::formatDecimal(m.toScaled(2), 2, QLatin1Char(','), false); }

namespace {

const char* etykietaPola(PoleKwot p) { return p == PoleKwot::Splata ? "Kwota spłaty" : "Odsetki"; }

// Both fields are required. zaokraglaj decides whether extra decimals are rounded or refused. The
// label names the field in the refusal text.
std::optional<Money> kwotaPola(const QString& tekst, PoleKwot pole, bool zaokraglaj)
{
    PoleLiczbowe p = PoleLiczbowe::kwota(QString::fromUtf8(etykietaPola(pole))).wymagane_();
    p.zaokraglaj = zaokraglaj;
    const OdczytLiczby w = odczytajLiczbe(tekst, p);
    return w ? std::optional<Money>(w.wartosc) : std::nullopt;
}

} // namespace

std::optional<Money> KwotaZTekstu(const QString& tekst) { return kwotaPola(tekst, PoleKwot::Splata, false); }
std::optional<Money> OdsetkiZTekstu(const QString& tekst) { return kwotaPola(tekst, PoleKwot::Odsetki, true); }

QString NieprawidlowaWartosc(PoleKwot pole)
{
    return odmowaPola(QString::fromUtf8(etykietaPola(pole)), QString::fromUtf8(komunikatRozliczenia::kNieprawidlowa));
}

// Checks run in order and stop at the first refusal. The repayment must parse, then must not
// exceed the receivable's document total. If it does, the field is reset to that total: typing 350
// against 300 resets it to 300. Then the interest must parse. A sum above the payment is refused,
// but the amounts read stay filled in.
OcenaKwot SprawdzWyjscie(const QString& tekstSplaty, const QString& tekstOdsetek, Money kwotaDokSplaty,
                         Money kwotaDokNaleznosci)
{
    OcenaKwot o;
    const auto splata = KwotaZTekstu(tekstSplaty);
    if (!splata) {
        o.odmowa = NieprawidlowaWartosc(PoleKwot::Splata);
        o.pole = PoleKwot::Splata;
        return o;
    }
    if (*splata > kwotaDokNaleznosci) {
        o.odmowa = QString::fromUtf8(komunikatRozliczenia::kSplataPonadNaleznosc);
        o.pole = PoleKwot::Splata;
        o.nowaSplata = kwotaDokNaleznosci;
        return o;
    }
    const auto odsetki = OdsetkiZTekstu(tekstOdsetek);
    if (!odsetki) {
        o.odmowa = NieprawidlowaWartosc(PoleKwot::Odsetki);
        o.pole = PoleKwot::Odsetki;
        return o;
    }
    o.kwotaSplaty = *splata;
    o.odsetki = *odsetki;
    o.suma = *splata + *odsetki;
    if (o.suma > kwotaDokSplaty) {
        o.odmowa = QString::fromUtf8(komunikatRozliczenia::kSumaPonadSplate);
        o.pole = PoleKwot::Odsetki;
    }
    return o;
}

OcenaKwot SprawdzRozlicz(const QString& tekstSplaty, const QString& tekstOdsetek, Money kwotaDokSplaty,
                         Money kwotaDokNaleznosci, Money kwotaDoRozlPokazanego)
{
    OcenaKwot o;
    const auto splata = KwotaZTekstu(tekstSplaty);
    const auto odsetki = OdsetkiZTekstu(tekstOdsetek);
    // When both fields fail, the repayment field is reported first.
    if (!splata || !odsetki) {
        o.pole = !splata ? PoleKwot::Splata : PoleKwot::Odsetki;
        o.odmowa = NieprawidlowaWartosc(o.pole);
        return o;
    }
    // The sum is the two fields' own sum, not the text last shown in its field.
    o.kwotaSplaty = *splata;
    o.odsetki = *odsetki;
    o.suma = *splata + *odsetki;
    // Only the first limit broken is reported. With a payment of 100 and a sum of 120,
    // kSumaWieksza goes to the interest field, even when the repayment is also too large.
    if (o.suma > kwotaDokSplaty) {
        o.odmowa = QString::fromUtf8(komunikatRozliczenia::kSumaWieksza);
        o.pole = PoleKwot::Odsetki;
    } else if (o.kwotaSplaty > kwotaDoRozlPokazanego) {
        o.odmowa = QString::fromUtf8(komunikatRozliczenia::kSplataWieksza);
        o.pole = PoleKwot::Splata;
    } else if (o.kwotaSplaty > kwotaDokNaleznosci) {
        o.odmowa = QString::fromUtf8(komunikatRozliczenia::kSplataPonadNaleznosc);
        o.pole = PoleKwot::Splata;
    }
    return o;
}

void RozliczeniePary::przygotuj(const DokumentRozliczany& zrodlo, const DokumentRozliczany& wybrany, int idOkres)
{
    m_wybrany = wybrany;
    m_idOkres = idOkres != 0 ? idOkres : wybrany.idOkres;
    // The chosen document's kind decides the roles. When it is a receivable, the source is the
    // payment, and the other way round.
    if (wybrany.czyNaleznosc == 1) {
        m_nal = wybrany;
        m_spl = zrodlo;
    } else {
        m_nal = zrodlo;
        m_spl = wybrany;
    }
    // In the caller's transaction: an interest document or a settlement written there
    // a moment ago moves the start and lowers the base, so no day is charged twice.
    m_odsetki = LiczOdsetki(m_nal.idDok, wybrany.idSpolki, m_nal.kwotaDoRozl, m_nal.dataOdsetek, m_spl.dataDok, m_trs);
}

RozliczeniePary::Wynik RozliczeniePary::rozlicz(Money kwotaSplaty, Money odsetki)
{
    using namespace komunikatRozliczenia;
    // A negative amount is refused before the savepoint opens, so nothing is touched.
    if (kwotaSplaty < Money() || odsetki < Money())
        throw OdmowaRozliczenia(NieprawidlowaWartosc(kwotaSplaty < Money() ? PoleKwot::Splata : PoleKwot::Odsetki));

    UnitOfWork jednostka(m_trs);

    // The open amounts as they are now: another workstation may have settled either
    // document since the proposal was made.
    const Money naleznosc = otwartaTeraz(m_trs, m_nal);
    const Money splata = otwartaTeraz(m_trs, m_spl);
    // Compares the re-read open amounts, rounded to grosze, with what is being written. A
    // receivable shown as 300 but settled meanwhile down to 50 refuses a repayment of 100, with 50
    // and 100 in the text.
    if (naleznosc.roundToGrosze() < kwotaSplaty)
        throw OdmowaRozliczenia(
            QString::fromUtf8(kZmienionaKwota).arg(m_nal.nrPelny(), naleznosc.toDisplay(), kwotaSplaty.toDisplay()));
    if (splata.roundToGrosze() < kwotaSplaty + odsetki)
        throw OdmowaRozliczenia(QString::fromUtf8(kZmienionaKwota)
                                    .arg(m_spl.nrPelny(), splata.toDisplay(), (kwotaSplaty + odsetki).toDisplay()));

    Wynik w;
    // Starts from the payment's amount as held since przygotuj, not the re-read one.
    w.kwotaDoRozliczenia = m_spl.kwotaDoRozl;
    const QDate data = dataRozliczenia();
    Query rozrach(
        m_trs,
        QStringLiteral(
            "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA, ID_KONTRAH, ID_SPOLKI) "
            "VALUES (NEXT VALUE FOR GEN_ROZRACHUNKI_ID, :ID_NAL, :ID_SPLATA, :KWOTA, :DATA, :ID_KONTRAH, :ID_SPOLKI)"));
    // The one prepared INSERT is reused, so every parameter is bound again on each call. The id
    // comes from GEN_ROZRACHUNKI_ID.
    auto wiersz = [&](int idNal, Money kwota) {
        rozrach.bind(QStringLiteral("ID_NAL"), idNal).bind(QStringLiteral("ID_SPLATA"), m_spl.idDok);
        rozrach.bind(QStringLiteral("KWOTA"), kwota).bind(QStringLiteral("DATA"), Value(data));
        rozrach.bind(QStringLiteral("ID_KONTRAH"), m_wybrany.idKontrah);
        rozrach.bind(QStringLiteral("ID_SPOLKI"), m_wybrany.idSpolki);
        rozrach.exec();
    };

    if (odsetki > Money()) {
        // The closed-period check applies only when interest is written, so a settlement with zero
        // interest still goes through in a closed period.
        if (OkresZamkniety(m_trs, m_wybrany.idSpolki, m_idOkres))
            throw OdmowaRozliczenia(QString::fromUtf8(kOkresZamkniety));

        const int id
            = zapiszDokumentOdsetek(m_trs, m_nal, m_wybrany, m_idOkres, data, odsetki, naleznosc - kwotaSplaty);
        w.idDokOdsetek = id;
        w.kwotaDoRozliczenia -= odsetki;
        wiersz(id, odsetki);
    }
    if (kwotaSplaty > Money())
        wiersz(m_nal.idDok, kwotaSplaty);

    // Runs after the rows exist, so both documents' open amounts and states reflect this step. The
    // interest document is already written as settled.
    wykonaj(m_trs, QStringLiteral("EXECUTE PROCEDURE SET_ROZLICZENIE_DOK(:ID)"), m_nal.idDok);
    wykonaj(m_trs, QStringLiteral("EXECUTE PROCEDURE SET_ROZLICZENIE_DOK(:ID)"), m_spl.idDok);
    jednostka.commit();
    return w;
}

void UstawRozliczenie(Transaction& trs, int idDok)
{
    wykonaj(trs, QStringLiteral("EXECUTE PROCEDURE SET_ROZLICZENIE_DOK(:ID)"), idDok);
}

WynikRozpiecia RozepnijSplaty(Transaction& trs, int idDok)
{
    UnitOfWork jednostka(trs);
    WynikRozpiecia w;
    // Collected before the procedure runs, while the links it removes can still be read.
    const QVector<Odsetkowy> odsetkowe = odsetkoweDoCofniecia(trs, idDok);

    wykonaj(trs, QStringLiteral("EXECUTE PROCEDURE DOK_ROZEPNIJ_SPLATY(:ID)"), idDok);

    for (const Odsetkowy& o : odsetkowe) {
        if (o.zostajeRozliczony)
            cofnijRozliczenieOdsetek(trs, o);
        usunLubPrzelicz(trs, o, w);
    }
    jednostka.commit();
    return w;
}

} // namespace orven::dokumenty
