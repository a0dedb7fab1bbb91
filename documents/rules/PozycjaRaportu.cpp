#include "PozycjaRaportu.h"
#include "Dekrety.h"
#include "Odsetki.h"
#include "RaportyKasowe.h"
#include "SqlAdresu.h"
#include "ZapisDokumentu.h"

namespace orven::dok {

std::optional<TypPozycji> CzytajTyp(Transaction& trs, int idDokTyp)
{
    trs.ensureActive();
    Query q(trs,
            QStringLiteral("SELECT ID_DOK_TYP, KOD, NAZWA, CZY_NALEZNOSC FROM DOK_TYPY "
                           "WHERE ID_DOK_TYP = :T AND AKTYWNY = 1"));
    q.bind(QStringLiteral("T"), idDokTyp);
    const Row w = q.fetchOne();
    if (w.isEmpty())
        return std::nullopt;
    TypPozycji t;
    t.idDokTyp = w.value(0).toInt();
    t.kod = w.value(1).toString();
    t.nazwa = w.value(2).toString();
    t.naleznosc = w.value(3).toInt() == 1;
    t.kasa = KasaTypu(t.idDokTyp);
    return t;
}

std::optional<PozycjaRaportu> CzytajPozycje(Transaction& trs, int idDok)
{
    trs.ensureActive();
    Query q(
        trs,
        QStringLiteral(
            "SELECT ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, ID_RAPORT, NR_DOK, NR_DOK_L, NR_DOK_PELNY, "
            "DATA_DOK, DATA_WPR, DATA_PLATNOSCI, DATA_ODSETEK, KWOTA, KWOTA_DO_ROZL, OPIS, ROZLICZONY, ID_DEKRET, "
            "BLOKADA "
            "FROM DOK WHERE ID_DOK = :ID"));
    q.bind(QStringLiteral("ID"), idDok);
    const Row w = q.fetchOne();
    if (w.isEmpty())
        return std::nullopt;
    PozycjaRaportu p;
    p.idDok = w.value(0).toInt();
    p.idDokTyp = w.value(1).toInt();
    p.idOkres = w.value(2).toInt();
    p.idKontrah = w.value(3).toInt();
    p.idSpolki = w.value(4).toInt();
    p.idRaport = w.value(5).toInt();
    p.nrDok = w.value(6).toString();
    p.nrDokL = w.value(7).toInt();
    p.nrDokPelny = w.value(8).toInt();
    p.dataDok = w.value(9).toDate();
    p.dataWpr = w.value(10).toDate();
    p.dataPlatnosci = w.value(11).toDate();
    p.dataOdsetek = w.value(12).toDate();
    p.kwota = w.value(13).toMoney();
    p.kwotaDoRozl = w.value(14).toMoney();
    p.opis = w.value(15).toString();
    p.rozliczony = w.value(16).toInt();
    p.idDekret = w.value(17).toInt();
    p.blokada = w.value(18).toInt();
    return p;
}

PozycjaRaportu NowaPozycja(Transaction& trs, int idDokTyp, int idOkres, int idRaport, int idRachunek, int idSpolki,
                           int idKontrah, const QDate& dzis)
{
    trs.ensureActive();
    PozycjaRaportu p;
    Query id(trs, QStringLiteral("SELECT ID FROM SP_GEN_DOK_ID"));
    p.idDok = id.fetchOne().value(0).toInt();
    p.idDokTyp = idDokTyp;
    p.idOkres = idOkres;
    p.idRaport = idRaport;
    p.idSpolki = idSpolki;
    p.idKontrah = idKontrah;
    p.dataDok = p.dataWpr = p.dataPlatnosci = p.dataOdsetek = dzis;
    Query nr(trs,
             QStringLiteral("SELECT NR, NR_PELNY, NR_DOK FROM GEN_NR_DOK(:ID_TYP_DOK, :ID_OKRES, :ID_SPOLKI, "
                            ":ID_RAPORTU, :ID_RACHUNEK, 1)"));
    nr.bind(QStringLiteral("ID_TYP_DOK"), idDokTyp).bind(QStringLiteral("ID_OKRES"), idOkres);
    nr.bind(QStringLiteral("ID_SPOLKI"), idSpolki).bind(QStringLiteral("ID_RAPORTU"), idRaport);
    nr.bind(QStringLiteral("ID_RACHUNEK"), idRachunek);
    const Row n = nr.fetchOne();
    p.nrDokL = n.value(0).toInt();
    p.nrDokPelny = n.value(1).toInt();
    p.nrDok = n.value(2).toString();
    Query dk(trs, QStringLiteral("SELECT FIRST 1 ID_DEKRET FROM DEKRETY WHERE ID_DOK_TYP = :T ORDER BY NAZWA"));
    dk.bind(QStringLiteral("T"), idDokTyp);
    p.idDekret = dk.fetchOne().value(0).toInt();
    return p;
}

Money SumaSplat(Transaction& trs, int idDok, bool naleznosc)
{
    // A payout is the receivable side of its settlements, a receipt the payment side.
    Query q(trs,
            naleznosc ? QStringLiteral("SELECT SUM(KWOTA) FROM ROZRACHUNKI WHERE ID_NAL = :ID")
                      : QStringLiteral("SELECT SUM(KWOTA) FROM ROZRACHUNKI WHERE ID_SPLATA = :ID"));
    q.bind(QStringLiteral("ID"), idDok);
    return q.fetchOne().value(0).toMoney();
}

int StanRozliczenia(Money kwota, Money kwotaDoRozl)
{
    if (kwotaDoRozl == kwota)
        return 0;
    return kwotaDoRozl.roundToGrosze().isZero() ? 2 : 1;
}

std::optional<QString> SprawdzDatePozycji(const QDate& data, const QDate& dataOd, const QDate& dataDo)
{
    if (data.isValid() && data >= dataOd && data <= dataDo)
        return std::nullopt;
    return QStringLiteral("Data dokumentu musi zawierać się w przedziale\n") + TekstDatyRaportu(dataOd)
        + QStringLiteral(" - ") + TekstDatyRaportu(dataDo);
}

std::optional<OdmowaPozycji> SprawdzPozycje(const PozycjaRaportu& p, const QDate& dataOd, const QDate& dataDo)
{
    if (auto o = SprawdzKwote(p.kwota, QStringLiteral("Kwota")))
        return OdmowaPozycji {*o, PoleOdmowy::Kwota};
    if (p.kwota == Money())
        return OdmowaPozycji {QString::fromUtf8(komunikat::kPodajKwote), PoleOdmowy::Kwota};
    if (!p.dataDok.isValid() || p.dataDok < dataOd)
        return OdmowaPozycji {QString::fromUtf8(komunikat::kDataPrzedOtwarciem), PoleOdmowy::Data};
    if (p.dataDok > dataDo)
        return OdmowaPozycji {QStringLiteral("Data dokumentu nie może być większa od daty ") + TekstDatyRaportu(dataDo)
                                  + QStringLiteral("."),
                              PoleOdmowy::Data};
    return std::nullopt;
}

namespace {

void przeliczRaporty(Transaction& trs, int idOkres, int idSpolki, int kasa)
{
    Query p(trs, QStringLiteral("EXECUTE PROCEDURE SET_RAP_BO_BZ(:ID_SPOLKA, :ID_OKRES, :KASA)"));
    p.bind(QStringLiteral("ID_SPOLKA"), idSpolki).bind(QStringLiteral("ID_OKRES"), idOkres);
    p.bind(QStringLiteral("KASA"), kasa);
    p.exec();
}

Value dataLubNull(const QDate& d) { return d.isValid() ? Value(d) : Value::null(FieldType::Date); }

} // namespace

std::optional<OdmowaPozycji> ZapiszPozycje(Transaction& trs, PozycjaRaportu& p, bool nowy, const QDate& dataOd,
                                           const QDate& dataDo)
{
    if (auto o = SprawdzPozycje(p, dataOd, dataDo))
        return o;
    trs.ensureActive();
    const auto typ = CzytajTyp(trs, p.idDokTyp);
    const bool naleznosc = typ && typ->naleznosc;
    p.blokada = 0;
    p.kwotaDoRozl = p.kwota - SumaSplat(trs, p.idDok, naleznosc);
    Query w(trs,
            nowy
                ? QStringLiteral(
                    "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, NR_DOK_L, "
                    "NR_DOK_PELNY, DATA_DOK, DATA_WPR, DATA_PLATNOSCI, TERMIN_PLATNOSCI, DATA_ODSETEK, KWOTA, "
                    "KWOTA_DO_ROZL, KOSZTY_UPOMNIENIA, ODSETKI, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, "
                    "ROZLICZONY, OPIS, ID_RAPORT, ID_DEKRET, BLOKADA) VALUES (:ID_DOK, :ID_DOK_TYP, :ID_OKRES, "
                    ":ID_KONTRAH, :ID_SPOLKI, :NR_DOK, :NR_DOK_L, :NR_DOK_PELNY, :DATA_DOK, :DATA_WPR, "
                    ":DATA_PLATNOSCI, 0, :DATA_ODSETEK, :KWOTA, :KWOTA_DO_ROZL, 0, 0, 1, 0, 0, :ROZLICZONY, "
                    ":OPIS, :ID_RAPORT, :ID_DEKRET, 0)")
                : QStringLiteral("UPDATE DOK SET ID_KONTRAH = :ID_KONTRAH, NR_DOK = :NR_DOK, NR_DOK_L = :NR_DOK_L, "
                                 "NR_DOK_PELNY = :NR_DOK_PELNY, DATA_DOK = :DATA_DOK, DATA_WPR = :DATA_WPR, "
                                 "DATA_PLATNOSCI = :DATA_PLATNOSCI, DATA_ODSETEK = :DATA_ODSETEK, KWOTA = :KWOTA, "
                                 "KWOTA_DO_ROZL = :KWOTA_DO_ROZL, ROZLICZONY = :ROZLICZONY, OPIS = :OPIS, "
                                 "ID_DEKRET = :ID_DEKRET, BLOKADA = 0, ID_DOK_TYP = :ID_DOK_TYP, ID_OKRES = :ID_OKRES, "
                                 "ID_SPOLKI = :ID_SPOLKI, ID_RAPORT = :ID_RAPORT WHERE ID_DOK = :ID_DOK"));
    w.bind(QStringLiteral("ID_DOK"), p.idDok).bind(QStringLiteral("ID_DOK_TYP"), p.idDokTyp);
    w.bind(QStringLiteral("ID_OKRES"), p.idOkres).bind(QStringLiteral("ID_KONTRAH"), p.idKontrah);
    w.bind(QStringLiteral("ID_SPOLKI"), p.idSpolki).bind(QStringLiteral("NR_DOK"), p.nrDok);
    w.bind(QStringLiteral("NR_DOK_L"), p.nrDokL).bind(QStringLiteral("NR_DOK_PELNY"), p.nrDokPelny);
    w.bind(QStringLiteral("DATA_DOK"), p.dataDok).bind(QStringLiteral("DATA_WPR"), dataLubNull(p.dataWpr));
    w.bind(QStringLiteral("DATA_PLATNOSCI"), dataLubNull(p.dataPlatnosci));
    w.bind(QStringLiteral("DATA_ODSETEK"), dataLubNull(p.dataOdsetek));
    w.bind(QStringLiteral("KWOTA"), p.kwota).bind(QStringLiteral("KWOTA_DO_ROZL"), p.kwotaDoRozl);
    w.bind(QStringLiteral("ROZLICZONY"), p.rozliczony)
        .bind(QStringLiteral("OPIS"), p.opis.isNull() ? Value::null(FieldType::String) : Value(p.opis));
    w.bind(QStringLiteral("ID_RAPORT"), p.idRaport);
    w.bind(QStringLiteral("ID_DEKRET"), p.idDekret ? Value(p.idDekret) : Value::null(FieldType::Integer));
    w.exec();
    przeliczRaporty(trs, p.idOkres, p.idSpolki, KasaTypu(p.idDokTyp));
    GenerujDekrety(p.idDok, trs, false);
    return std::nullopt;
}

void UsunPozycje(Transaction& trs, int idDok)
{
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

void PoRozliczeniu(PozycjaRaportu& p, Money sumaSplat)
{
    p.kwotaDoRozl = p.kwota - sumaSplat;
    p.rozliczony = StanRozliczenia(p.kwota, p.kwotaDoRozl);
}

std::optional<KontrahentPozycji> CzytajKontrahenta(Transaction& trs, int idKontrah)
{
    trs.ensureActive();
    Query q(trs,
            QStringLiteral(
                "SELECT K.ID_KONTRAH, K.NAZWISKO, K.IMIE, K.IMIE2, %1 AS S_POCZTA, %2 AS ADRES, "
                "TRIM(COALESCE(W.WOJEWODZTWO, '') || ' ' || COALESCE(P.POWIAT, '') || ' ' || COALESCE(G.GMINA, '')) "
                "FROM KONTRAH K LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
                "LEFT JOIN REJ_GMIN G ON G.ID_GMINA = M.ID_GMINA LEFT JOIN REJ_POWIATOW P ON P.ID_POWIAT = G.ID_POWIAT "
                "LEFT JOIN REJ_WOJEWODZTW W ON W.ID_WOJEWODZTWO = P.ID_WOJEWODZTWO WHERE K.ID_KONTRAH = :ID")
                .arg(poczta("M"), adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU")));
    q.bind(QStringLiteral("ID"), idKontrah);
    const Row w = q.fetchOne();
    if (w.isEmpty())
        return std::nullopt;
    return KontrahentPozycji {w.value(0).toInt(),    w.value(1).toString(), w.value(2).toString(),
                              w.value(3).toString(), w.value(4).toString(), w.value(5).toString(),
                              w.value(6).toString()};
}

QVector<RozliczeniePozycji> RozliczeniaPozycji(Transaction& trs, int idDok, bool naleznosc)
{
    trs.ensureActive();
    // A payout is settled by payments; a receipt settles receivables.
    Query q(
        trs,
        QStringLiteral(
            "SELECT R.DATA, R.KWOTA, D.DATA_DOK, D.KWOTA, D.DATA_PLATNOSCI, T.KOD || ' ' || COALESCE(D.NR_DOK, ''), "
            "R.ID_NAL, D.ID_DOK FROM ROZRACHUNKI R JOIN DOK D ON D.ID_DOK = R.%1 "
            "JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP WHERE R.%2 = :ID ORDER BY R.DATA, R.ID_ROZRACHUNEK")
            .arg(naleznosc ? QStringLiteral("ID_SPLATA") : QStringLiteral("ID_NAL"),
                 naleznosc ? QStringLiteral("ID_NAL") : QStringLiteral("ID_SPLATA")));
    q.bind(QStringLiteral("ID"), idDok);
    QVector<RozliczeniePozycji> wynik;
    for (const Row& w : q.fetchAll().rows)
        wynik.push_back({w.value(0).toDate(), w.value(1).toMoney(), w.value(2).toDate(), w.value(3).toMoney(),
                         w.value(4).toDate(), w.value(5).toString(), w.value(6).toInt(), w.value(7).toInt()});
    return wynik;
}

QVector<QPair<int, QString>> DekretyTypu(Transaction& trs, int idDokTyp)
{
    trs.ensureActive();
    Query q(trs, QStringLiteral("SELECT ID_DEKRET, NAZWA FROM DEKRETY WHERE ID_DOK_TYP = :T ORDER BY NAZWA"));
    q.bind(QStringLiteral("T"), idDokTyp);
    QVector<QPair<int, QString>> wynik;
    for (const Row& w : q.fetchAll().rows)
        wynik.push_back({w.value(0).toInt(), w.value(1).toString()});
    return wynik;
}

void UsunRozliczeniaPozycji(Transaction& trs, PozycjaRaportu& p, bool naleznosc)
{
    trs.ensureActive();
    const QString strona = naleznosc ? QStringLiteral("ID_NAL") : QStringLiteral("ID_SPLATA");
    const QString druga = naleznosc ? QStringLiteral("ID_SPLATA") : QStringLiteral("ID_NAL");
    Query q(trs, QStringLiteral("SELECT R.%1, R.KWOTA FROM ROZRACHUNKI R WHERE R.%2 = :ID").arg(druga, strona));
    q.bind(QStringLiteral("ID"), p.idDok);
    const ResultSet rs = q.fetchAll();
    // The paired document's full value is counted from its flags, as the unpinning procedure does.
    Query u(
        trs,
        QStringLiteral("UPDATE DOK SET ROZLICZONY = CASE "
                       "WHEN COALESCE(KWOTA_DO_ROZL, 0) + CAST(:K AS NUMERIC(15,2)) = CASE WHEN CZY_KWOTA = 1 THEN "
                       "COALESCE(KWOTA, 0) ELSE 0 END "
                       "+ CASE WHEN CZY_ODSETKI = 1 THEN COALESCE(ODSETKI, 0) ELSE 0 END "
                       "+ CASE WHEN CZY_KOSZTY_UPOMNIENIA = 1 THEN COALESCE(KOSZTY_UPOMNIENIA, 0) ELSE 0 END THEN 0 "
                       "WHEN COALESCE(KWOTA_DO_ROZL, 0) + CAST(:K AS NUMERIC(15,2)) = 0 THEN 2 ELSE 1 END, "
                       "KWOTA_DO_ROZL = COALESCE(KWOTA_DO_ROZL, 0) + CAST(:K AS NUMERIC(15,2)) WHERE ID_DOK = :ID"));
    for (const Row& w : rs.rows) {
        u.bind(QStringLiteral("K"), w.value(1).toMoney()).bind(QStringLiteral("ID"), w.value(0).toInt());
        u.exec();
    }
    Query d(trs, QStringLiteral("DELETE FROM ROZRACHUNKI WHERE %1 = :ID").arg(strona));
    d.bind(QStringLiteral("ID"), p.idDok);
    d.exec();
    p.kwotaDoRozl = p.kwota;
    p.rozliczony = 0;
}

QVector<NaleznoscOtwarta> NaleznosciOtwarte(Transaction& trs, int idKontrah, int idSpolki)
{
    trs.ensureActive();
    // A carried-over receivable is tested for a contribution among its positions
    // with EXISTS, so one that lists several of them stays one row.
    Query q(trs,
            QStringLiteral("SELECT D.ID_DOK, D.DATA_ODSETEK, COALESCE(D.KWOTA_DO_ROZL, 0), "
                           "CASE WHEN D.ID_DOK_TYP = 1 OR COALESCE(D.BO, 0) = 1 OR (D.ID_DOK_TYP = 10 AND EXISTS ("
                           "  SELECT 1 FROM DOK_POZ P WHERE P.ID_DOK = D.ID_DOK AND P.ID_DOK_TYP_POZ = 1)) "
                           "THEN COALESCE(D.KWOTA_DO_ROZL, 0) ELSE 0 END "
                           "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
                           "WHERE D.ID_KONTRAH = :ID_KONTRAH AND D.ID_SPOLKI = :ID_SPOLKI AND T.CZY_NALEZNOSC = 1 "
                           "AND COALESCE(D.ROZLICZONY, 0) < 2 ORDER BY D.DATA_ODSETEK, D.ID_DOK"));
    q.bind(QStringLiteral("ID_KONTRAH"), idKontrah).bind(QStringLiteral("ID_SPOLKI"), idSpolki);
    QVector<NaleznoscOtwarta> wynik;
    for (const Row& w : q.fetchAll().rows)
        wynik.push_back({w.value(0).toInt(), w.value(1).toDate(), w.value(2).toMoney(), w.value(3).toMoney()});
    return wynik;
}

std::optional<Money> PropozycjaKwoty(RodzajPropozycji rodzaj, const QVector<NaleznoscOtwarta>& naleznosci,
                                     const OdsetkiNaleznosci& odsetki)
{
    if (naleznosci.isEmpty())
        return std::nullopt;
    Money suma;
    for (const NaleznoscOtwarta& n : naleznosci) {
        switch (rodzaj) {
        case RodzajPropozycji::Skladki: suma += n.kwotaSkl; break;
        case RodzajPropozycji::NaleznosciZOdsetkami:
            suma += n.kwotaDoRozl + odsetki(n, n.kwotaDoRozl).roundHalfEven(1);
            break;
        case RodzajPropozycji::SkladkiZOdsetkami: suma += n.kwotaSkl + odsetki(n, n.kwotaSkl).roundHalfEven(1); break;
        }
    }
    return suma.roundToGrosze();
}

std::optional<Money> PropozycjaKwoty(Transaction& trs, RodzajPropozycji rodzaj, int idKontrah, int idSpolki,
                                     const QDate& dataDok)
{
    const QVector<NaleznoscOtwarta> n = NaleznosciOtwarte(trs, idKontrah, idSpolki);
    return PropozycjaKwoty(rodzaj, n, [&](const NaleznoscOtwarta& x, Money podstawa) {
        return LiczOdsetki(x.idDok, idSpolki, podstawa, x.dataOdsetek, dataDok, trs);
    });
}

} // namespace orven::dok
