/*
 * Reads, creates, checks, saves and deletes one cash or bank report document and its settlements,
 * always in the caller's transaction. NowaPozycja fills a fresh document with its key, number and
 * default template. ZapiszPozycje checks through SprawdzPozycje, recomputes the open amount from
 * ROZRACHUNKI, writes the DOK row, reruns SET_RAP_BO_BZ for the kind's desk and then generates
 * postings. The proposal path lists open receivables with NaleznosciOtwarte and adds interest from
 * LiczOdsetki through the OdsetkiNaleznosci callback.
 */
#include "PozycjaRaportu.h"
#include "common/OdczytPol.h"
#include "Dekrety.h"
#include "Odsetki.h"
#include "RaportyKasowe.h"
#include "SqlAdresu.h"
#include "ZapisDokumentu.h"

namespace orven::dokumenty {

std::optional<TypPozycji> CzytajTyp(Transaction& trs, int idDokTyp)
{
    // Only an active kind (AKTYWNY = 1) is found; an inactive or unknown kind gives none.
    trs.ensureActive();
    Query q(trs,
            QStringLiteral("SELECT ID_DOK_TYP, KOD, NAZWA, CZY_NALEZNOSC FROM DOK_TYPY "
                           "WHERE ID_DOK_TYP = :T AND AKTYWNY = 1"));
    q.bind(QStringLiteral("T"), idDokTyp);
    if (q.fetchOne().isEmpty())
        return std::nullopt;
    TypPozycji t;
    t.idDokTyp = q.value(QStringLiteral("ID_DOK_TYP")).toInt();
    t.kod = q.value(QStringLiteral("KOD")).toString();
    t.nazwa = q.value(QStringLiteral("NAZWA")).toString();
    // Only the value 1 marks a payout; null or any other value reads as false.
    t.naleznosc = q.value(QStringLiteral("CZY_NALEZNOSC")).toInt() == 1;
    // kasa comes from the kind's number, not from the row: 100 and 101 give 0, and every other
    // kind gives 1.
    t.kasa = KasaTypu(t.idDokTyp);
    return t;
}

std::optional<PozycjaRaportu> CzytajPozycje(Transaction& trs, int idDok)
{
    const auto w = CzytajWierszDok(trs, idDok);
    if (!w)
        return std::nullopt;
    PozycjaRaportu p;
    // Only the WierszDok part is assigned; PozycjaRaportu adds no fields of its own.
    static_cast<WierszDok&>(p) = *w;
    return p;
}

PozycjaRaportu NowaPozycja(Transaction& trs, int idDokTyp, int idOkres, int idRaport, int idRachunek, int idSpolki,
                           int idKontrah, const QDate& dzis)
{
    trs.ensureActive();
    PozycjaRaportu p;
    p.idDok = NowyIdDokumentu(trs);
    p.idDokTyp = idDokTyp;
    p.idOkres = idOkres;
    p.idRaport = idRaport;
    p.idSpolki = idSpolki;
    p.idKontrah = idKontrah;
    // All four dates start at dzis, which defaults to the current date.
    p.dataDok = p.dataWpr = p.dataPlatnosci = p.dataOdsetek = dzis;
    // GEN_NR_DOK numbers within the report and account given, with 1 as its last argument; its
    // three columns fill nrDokL, nrDokPelny and nrDok.
    Query nr(trs,
             QStringLiteral("SELECT NR, NR_PELNY, NR_DOK FROM GEN_NR_DOK(:ID_TYP_DOK, :ID_OKRES, :ID_SPOLKI, "
                            ":ID_RAPORTU, :ID_RACHUNEK, 1)"));
    nr.bind(QStringLiteral("ID_TYP_DOK"), idDokTyp).bind(QStringLiteral("ID_OKRES"), idOkres);
    nr.bind(QStringLiteral("ID_SPOLKI"), idSpolki).bind(QStringLiteral("ID_RAPORTU"), idRaport);
    nr.bind(QStringLiteral("ID_RACHUNEK"), idRachunek);
    nr.fetchOne();
    p.nrDokL = nr.value(QStringLiteral("NR")).toInt();
    p.nrDokPelny = nr.value(QStringLiteral("NR_PELNY")).toInt();
    p.nrDok = nr.value(QStringLiteral("NR_DOK")).toString();
    // The default template is the kind's first DEKRETY row by NAZWA; ZapiszPozycje later treats
    // idDekret 0 as no template.
    Query dk(trs, QStringLiteral("SELECT FIRST 1 ID_DEKRET FROM DEKRETY WHERE ID_DOK_TYP = :T ORDER BY NAZWA"));
    dk.bind(QStringLiteral("T"), idDokTyp);
    dk.fetchOne();
    p.idDekret = dk.value(QStringLiteral("ID_DEKRET")).toInt();
    return p;
}

Money SumaSplat(Transaction& trs, int idDok, bool naleznosc)
{
    // A payout is the receivable side of its settlements, a receipt the payment side.
    Query q(trs,
            naleznosc ? QStringLiteral("SELECT SUM(KWOTA) AS SUMA FROM ROZRACHUNKI WHERE ID_NAL = :ID")
                      : QStringLiteral("SELECT SUM(KWOTA) AS SUMA FROM ROZRACHUNKI WHERE ID_SPLATA = :ID"));
    q.bind(QStringLiteral("ID"), idDok);
    q.fetchOne();
    return q.value(QStringLiteral("SUMA")).toMoney();
}

// Example: amount 100.00 with open 100.00 gives 0, open 0.004 gives 2, and open 40.00 gives 1.
// Equality is tested first, so a zero amount with zero open gives 0, not 2.
int StanRozliczenia(Money kwota, Money kwotaDoRozl)
{
    if (kwotaDoRozl == kwota)
        return 0;
    return kwotaDoRozl.roundToGrosze().isZero() ? 2 : 1;
}

std::optional<QString> SprawdzDatePozycji(const QDate& data, const QDate& dataOd, const QDate& dataDo)
{
    // Both limits are inclusive and an invalid date always fails; the message shows the limits
    // through TekstDatyRaportu.
    if (data.isValid() && data >= dataOd && data <= dataDo)
        return std::nullopt;
    return QStringLiteral("Data dokumentu musi zawierać się w przedziale\n") + TekstDatyRaportu(dataOd)
        + QStringLiteral(" - ") + TekstDatyRaportu(dataDo);
}

std::optional<OdmowaPozycji> SprawdzPozycje(const PozycjaRaportu& p, const QDate& dataOd, const QDate& dataDo)
{
    // The first failed check wins. The order is SprawdzKwote's own refusal, then a zero amount,
    // then a date that is invalid or before dataOd, then a date after dataDo.
    if (auto o = SprawdzKwote(p.kwota, QStringLiteral("Kwota")))
        return OdmowaPozycji {*o, PoleOdmowy::Kwota};
    if (p.kwota == Money())
        return OdmowaPozycji {wspolne::odmowaPola(QStringLiteral("Kwota"), QString::fromUtf8(komunikat::kPodajKwote)),
                              PoleOdmowy::Kwota};
    // An invalid date gets the before-opening message because it is tested together with the lower
    // limit.
    if (!p.dataDok.isValid() || p.dataDok < dataOd)
        return OdmowaPozycji {QString::fromUtf8(komunikat::kDataPrzedOtwarciem), PoleOdmowy::Data};
    if (p.dataDok > dataDo)
        return OdmowaPozycji {QStringLiteral("Data dokumentu nie może być większa od daty ") + TekstDatyRaportu(dataDo)
                                  + QStringLiteral("."),
                              PoleOdmowy::Data};
    return std::nullopt;
}

namespace {

// Reruns SET_RAP_BO_BZ for one company, period and desk (0 bank, 1 cash, as KasaTypu gives), so
// the report balances follow each insert, change or delete.
void przeliczRaporty(Transaction& trs, int idOkres, int idSpolki, int kasa)
{
    Query p(trs, QStringLiteral("EXECUTE PROCEDURE SET_RAP_BO_BZ(:ID_SPOLKA, :ID_OKRES, :KASA)"));
    p.bind(QStringLiteral("ID_SPOLKA"), idSpolki).bind(QStringLiteral("ID_OKRES"), idOkres);
    p.bind(QStringLiteral("KASA"), kasa);
    p.exec();
}

} // namespace

std::optional<OdmowaPozycji> ZapiszPozycje(Transaction& trs, PozycjaRaportu& p, bool nowy, const QDate& dataOd,
                                           const QDate& dataDo)
{
    // Checks run before any read or write, so a refusal leaves the transaction untouched.
    if (auto o = SprawdzPozycje(p, dataOd, dataDo))
        return o;
    trs.ensureActive();
    const auto typ = CzytajTyp(trs, p.idDokTyp);
    // An unknown or inactive kind counts as a receipt, so its settlements are summed on the
    // ID_SPLATA side.
    const bool naleznosc = typ && typ->naleznosc;
    // BLOKADA and the open amount are set in p itself, so the caller's copy matches the row
    // written.
    p.blokada = 0;
    p.kwotaDoRozl = p.kwota - SumaSplat(trs, p.idDok, naleznosc);
    // A template left unchosen is stored as none.
    WierszDok w = p;
    // The write overrides below change only the copy w; p keeps its values.
    w.bezDekretu = w.idDekret == 0;
    using K = KolDok;
    // An insert writes the full column list with the forced zeros below, and the copy w gets them.
    if (nowy) {
        // A cash document carries its amount alone.
        w.terminPlatnosci = 0;
        w.kosztyUpomnienia = w.odsetki = Money();
        w.czyKwota = true;
        w.czyKosztyUpomnienia = w.czyOdsetki = false;
        ZapisDok(trs).wstaw(w,
                            {K::IdDok,
                             K::IdDokTyp,
                             K::IdOkres,
                             K::IdKontrah,
                             K::IdSpolki,
                             K::NrDok,
                             K::NrDokL,
                             K::NrDokPelny,
                             K::DataDok,
                             K::DataWpr,
                             K::DataPlatnosci,
                             K::TerminPlatnosci,
                             K::DataOdsetek,
                             K::Kwota,
                             K::KwotaDoRozl,
                             K::KosztyUpomnienia,
                             K::Odsetki,
                             K::CzyKwota,
                             K::CzyKosztyUpomnienia,
                             K::CzyOdsetki,
                             K::Rozliczony,
                             K::Opis,
                             K::IdRaport,
                             K::IdDekret,
                             K::Blokada});
    } else {
        // An update writes only these columns, so the payment term, interest, reminder costs and
        // their flags stay as stored.
        ZapisDok(trs).popraw(w,
                             {K::IdKontrah, K::NrDok, K::NrDokL, K::NrDokPelny, K::DataDok, K::DataWpr,
                              K::DataPlatnosci, K::DataOdsetek, K::Kwota, K::KwotaDoRozl, K::Rozliczony, K::Opis,
                              K::IdDekret, K::Blokada, K::IdDokTyp, K::IdOkres, K::IdSpolki, K::IdRaport});
    }
    // This runs after the row is written so the balances include it; postings are generated last,
    // over the saved row.
    przeliczRaporty(trs, p.idOkres, p.idSpolki, KasaTypu(p.idDokTyp));
    GenerujDekrety(p.idDok, trs, false);
    return std::nullopt;
}

void UsunPozycje(Transaction& trs, int idDok)
{
    // A document that no longer exists is a silent no-op. Its period, company and kind are read
    // first because the balance rerun needs them after the row is gone.
    const auto p = CzytajPozycje(trs, idDok);
    if (!p)
        return;
    // No key or trigger ties the postings to the document: they go with it here.
    Query dd(trs, QStringLiteral("DELETE FROM DOK_DEKRETY WHERE ID_DOK = :ID"));
    dd.bind(QStringLiteral("ID"), idDok);
    dd.exec();
    Query d(trs, QStringLiteral("DELETE FROM DOK WHERE ID_DOK = :ID"));
    d.bind(QStringLiteral("ID"), idDok);
    d.exec();
    przeliczRaporty(trs, p->idOkres, p->idSpolki, KasaTypu(p->idDokTyp));
}

// Only p in memory changes. For example, amount 100 with settlements 30 leaves 70 open and state
// 1.
void PoRozliczeniu(PozycjaRaportu& p, Money sumaSplat)
{
    p.kwotaDoRozl = p.kwota - sumaSplat;
    p.rozliczony = StanRozliczenia(p.kwota, p.kwotaDoRozl);
}

std::optional<KontrahentPozycji> CzytajKontrahenta(Transaction& trs, int idKontrah)
{
    trs.ensureActive();
    // The LEFT JOINs keep a member without a locality or region row. JEDNOSTKI joins WOJEWODZTWO,
    // POWIAT and GMINA with spaces, each null becoming empty, and TRIM drops the outer spaces.
    Query q(trs,
            QStringLiteral(
                "SELECT K.ID_KONTRAH, K.NAZWISKO, K.IMIE, K.IMIE2, %1 AS S_POCZTA, %2 AS ADRES, "
                "TRIM(COALESCE(W.WOJEWODZTWO, '') || ' ' || COALESCE(P.POWIAT, '') || ' ' || COALESCE(G.GMINA, '')) "
                "AS JEDNOSTKI "
                "FROM KONTRAH K LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
                "LEFT JOIN REJ_GMIN G ON G.ID_GMINA = M.ID_GMINA LEFT JOIN REJ_POWIATOW P ON P.ID_POWIAT = G.ID_POWIAT "
                "LEFT JOIN REJ_WOJEWODZTW W ON W.ID_WOJEWODZTWO = P.ID_WOJEWODZTWO WHERE K.ID_KONTRAH = :ID")
                .arg(poczta("M"), adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU")));
    q.bind(QStringLiteral("ID"), idKontrah);
    if (q.fetchOne().isEmpty())
        return std::nullopt;
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    // The braces fill KontrahentPozycji in declaration order, so S_POCZTA lands in poczta and
    // JEDNOSTKI in woj.
    return KontrahentPozycji {v("ID_KONTRAH").toInt(),  v("NAZWISKO").toString(), v("IMIE").toString(),
                              v("IMIE2").toString(),    v("S_POCZTA").toString(), v("ADRES").toString(),
                              v("JEDNOSTKI").toString()};
}

QVector<RozliczeniePozycji> RozliczeniaPozycji(Transaction& trs, int idDok, bool naleznosc)
{
    trs.ensureActive();
    // A payout is settled by payments; a receipt settles receivables.
    Query q(
        trs,
        QStringLiteral(
            "SELECT R.DATA, R.KWOTA AS KWOTA_SPLATY, D.DATA_DOK, D.KWOTA, D.DATA_PLATNOSCI, "
            "T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, R.ID_NAL, D.ID_DOK FROM ROZRACHUNKI R JOIN DOK D ON D.ID_DOK = R.%1 "
            "JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP WHERE R.%2 = :ID ORDER BY R.DATA, R.ID_ROZRACHUNEK")
            .arg(naleznosc ? QStringLiteral("ID_SPLATA") : QStringLiteral("ID_NAL"),
                 naleznosc ? QStringLiteral("ID_NAL") : QStringLiteral("ID_SPLATA")));
    q.bind(QStringLiteral("ID"), idDok);
    QVector<RozliczeniePozycji> wynik;
    q.open();
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    while (q.next())
        wynik.push_back({v("DATA").toDate(), v("KWOTA_SPLATY").toMoney(), v("DATA_DOK").toDate(), v("KWOTA").toMoney(),
                         v("DATA_PLATNOSCI").toDate(), v("NR_PELNY").toString(), v("ID_NAL").toInt(),
                         v("ID_DOK").toInt()});
    return wynik;
}

void UsunRozliczeniaPozycji(Transaction& trs, PozycjaRaportu& p, bool naleznosc)
{
    trs.ensureActive();
    const QString strona = naleznosc ? QStringLiteral("ID_NAL") : QStringLiteral("ID_SPLATA");
    const QString druga = naleznosc ? QStringLiteral("ID_SPLATA") : QStringLiteral("ID_NAL");
    Query q(trs,
            QStringLiteral("SELECT R.%1 AS ID_DRUGI, R.KWOTA FROM ROZRACHUNKI R WHERE R.%2 = :ID").arg(druga, strona));
    q.bind(QStringLiteral("ID"), p.idDok);
    const ResultSet rs = q.fetchAll();
    // The paired document's full value is counted from its flags, as the unpinning procedure does.
    ZapisDok zapis(trs);
    // Each paired document gets its amount back before the delete, because the rows read here are
    // what pair them.
    for (const Row& w : rs.rows)
        zapis.oddajRozliczone(w.value(rs.column(QStringLiteral("ID_DRUGI"))).toInt(),
                              w.value(rs.column(QStringLiteral("KWOTA"))).toMoney());
    Query d(trs, QStringLiteral("DELETE FROM ROZRACHUNKI WHERE %1 = :ID").arg(strona));
    d.bind(QStringLiteral("ID"), p.idDok);
    d.exec();
    // p is reset in memory whether or not it is saved; when there are no settlement rows, only
    // this reset has an effect.
    p.kwotaDoRozl = p.kwota;
    p.rozliczony = 0;
}

QVector<NaleznoscOtwarta> NaleznosciOtwarte(Transaction& trs, int idKontrah, int idSpolki)
{
    trs.ensureActive();
    // A carried-over receivable is tested for a contribution among its positions
    // with EXISTS, so one that lists several of them stays one row.
    Query q(trs,
            QStringLiteral("SELECT D.ID_DOK, D.DATA_ODSETEK, COALESCE(D.KWOTA_DO_ROZL, 0) AS KWOTA_DO_ROZL, "
                           "CASE WHEN D.ID_DOK_TYP = 1 OR COALESCE(D.BO, 0) = 1 OR (D.ID_DOK_TYP = 10 AND EXISTS ("
                           "  SELECT 1 FROM DOK_POZ P WHERE P.ID_DOK = D.ID_DOK AND P.ID_DOK_TYP_POZ = 1)) "
                           "THEN COALESCE(D.KWOTA_DO_ROZL, 0) ELSE 0 END AS KWOTA_SKL "
                           "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
                           "WHERE D.ID_KONTRAH = :ID_KONTRAH AND D.ID_SPOLKI = :ID_SPOLKI AND T.CZY_NALEZNOSC = 1 "
                           "AND COALESCE(D.ROZLICZONY, 0) < 2 ORDER BY D.DATA_ODSETEK, D.ID_DOK"));
    q.bind(QStringLiteral("ID_KONTRAH"), idKontrah).bind(QStringLiteral("ID_SPOLKI"), idSpolki);
    QVector<NaleznoscOtwarta> wynik;
    q.open();
    while (q.next())
        wynik.push_back({q.value(QStringLiteral("ID_DOK")).toInt(), q.value(QStringLiteral("DATA_ODSETEK")).toDate(),
                         q.value(QStringLiteral("KWOTA_DO_ROZL")).toMoney(),
                         q.value(QStringLiteral("KWOTA_SKL")).toMoney()});
    return wynik;
}

std::optional<Money> PropozycjaKwoty(RodzajPropozycji rodzaj, const QVector<NaleznoscOtwarta>& naleznosci,
                                     const OdsetkiNaleznosci& odsetki)
{
    // With no receivables the result is none, not zero.
    if (naleznosci.isEmpty())
        return std::nullopt;
    Money suma;
    for (const NaleznoscOtwarta& n : naleznosci) {
        switch (rodzaj) {
        case RodzajPropozycji::Skladki: suma += n.kwotaSkl; break;
        case RodzajPropozycji::NaleznosciZOdsetkami:
            // Interest is computed on the amount it is added to and rounded to one decimal per
            // receivable, half to even, before it is summed; for example, open 100.00 with
            // interest 12.35 adds 112.40.
            suma += n.kwotaDoRozl + odsetki(n, n.kwotaDoRozl).roundHalfEven(1);
            break;
        case RodzajPropozycji::SkladkiZOdsetkami: suma += n.kwotaSkl + odsetki(n, n.kwotaSkl).roundHalfEven(1); break;
        }
    }
    // Only the total is rounded to two decimals; receivables that all lack a contribution give a
    // Skladki proposal of 0.00, not none.
    return suma.roundToGrosze();
}

std::optional<Money> PropozycjaKwoty(Transaction& trs, RodzajPropozycji rodzaj, int idKontrah, int idSpolki,
                                     const QDate& dataDok)
{
    const QVector<NaleznoscOtwarta> n = NaleznosciOtwarte(trs, idKontrah, idSpolki);
    // Each receivable's interest runs from its DATA_ODSETEK up to the day before dataDok, and
    // every input is read in the same trs.
    return PropozycjaKwoty(rodzaj, n, [&](const NaleznoscOtwarta& x, Money podstawa) {
        return LiczOdsetki(x.idDok, idSpolki, podstawa, x.dataOdsetek, dataDok, trs);
    });
}

} // namespace orven::dokumenty
