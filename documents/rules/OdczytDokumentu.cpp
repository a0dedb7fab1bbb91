#include "documents/rules/OdczytDokumentu.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/SqlAdresu.h"

namespace orven::dok {

std::optional<WczytanyDokument> WczytajDokument(SqlSession& s, int idDok)
{
    Query q(
        s,
        QStringLiteral(
            "SELECT d.ID_DOK, d.ID_DOK_TYP, d.ID_OKRES, d.ID_KONTRAH, d.ID_SPOLKI, d.NR_DOK, d.NR_DOK_L, d.NR_DOK_PELNY, "
            "d.DATA_DOK, d.DATA_WPR, d.DATA_PLATNOSCI, d.DATA_ODSETEK, d.TERMIN_PLATNOSCI, d.KWOTA, d.KOSZTY_UPOMNIENIA, "
            "d.ODSETKI, d.KWOTA_DO_ROZL, d.CZY_KWOTA, d.CZY_KOSZTY_UPOMNIENIA, d.CZY_ODSETKI, d.ROZLICZONY, d.NAL, d.OPIS, "
            "d.ID_DEKRET, d.BLOKADA, t.KOD FROM DOK d LEFT JOIN DOK_TYPY t ON t.ID_DOK_TYP = d.ID_DOK_TYP WHERE d.ID_DOK = :ID"));
    q.bind(QStringLiteral("ID"), idDok);
    const Row r = q.fetchOne();
    if (r.isEmpty())
        return std::nullopt;
    WczytanyDokument w;
    DokumentEdycja& d = w.dok;
    d.idDok = r.value(0).toInt();
    d.idDokTyp = r.value(1).toInt();
    d.idOkres = r.value(2).toInt();
    d.idKontrah = r.value(3).toInt();
    d.idSpolki = r.value(4).toInt();
    d.nrDok = r.value(5).toString();
    d.nrDokL = r.value(6).toInt();
    d.nrDokPelny = r.value(7).toInt();
    d.dataDok = r.value(8).toDate();
    d.dataWpr = r.value(9).toDate();
    d.dataPlatnosci = r.value(10).toDate();
    d.dataOdsetek = r.value(11).toDate();
    d.terminPlatnosci = r.value(12).toInt();
    d.kwota = r.value(13).toMoney();
    d.kosztyUpomnienia = r.value(14).toMoney();
    d.odsetki = r.value(15).toMoney();
    d.kwotaDoRozl = r.value(16).toMoney();
    d.czyKwota = r.value(17).toInt() == 1;
    d.czyKosztyUpomnienia = r.value(18).toInt() == 1;
    d.czyOdsetki = r.value(19).toInt() == 1;
    d.rozliczony = r.value(20).toInt();
    d.nal = r.value(21).toInt();
    d.opis = r.value(22).toString();
    d.idDekret = r.value(23).toInt();
    d.bezDekretu = r.value(23).isNull();
    w.blokada = r.value(24).toInt();
    w.kod = r.value(25).toString();
    return w;
}

WczytanyDokument NowyDokument(Transaction& trs, int idDokTyp, int idOkres, int idSpolki, int idKontrah,
                              const QDate& dzis)
{
    WczytanyDokument w;
    w.dok = NowyNaglowekDokumentu(trs, idDokTyp, idOkres, idSpolki, idKontrah, dzis);
    DokumentEdycja& d = w.dok;
    if (idDokTyp == Skladka) {
        QDate platnosc = DataPlatnosciOkresu(trs, idOkres);
        if (!platnosc.isValid() || platnosc < d.dataDok)
            platnosc = d.dataDok;
        d.dataPlatnosci = platnosc;
        d.terminPlatnosci = int(d.dataDok.daysTo(platnosc));
    } else {
        d.dataPlatnosci = dzis;
    }
    const NumerDokumentu nr = NadajNumerDokumentu(trs.connection(), idDokTyp, idOkres, idSpolki);
    d.nrDok = nr.nrDok;
    d.nrDokL = nr.nr;
    d.nrDokPelny = nr.nrPelny;
    d.czyKosztyUpomnienia = idDokTyp == Upomnienie || idDokTyp == Umorzenie;
    d.czyKwota = idDokTyp == Skladka || idDokTyp == Umorzenie;
    d.czyOdsetki = idDokTyp == Odsetki || idDokTyp == Umorzenie;
    w.kod = skrotTypu(idDokTyp);
    if (const auto kod = KodTypu(trs, idDokTyp))
        w.kod = *kod;
    d.idDekret = PierwszyDekretTypu(trs, idDokTyp);
    return w;
}

QString NazwaSpolki(SqlSession& s, int idSpolki)
{
    Query q(s, QStringLiteral("SELECT NAZWA1 FROM SPOLKI WHERE ID_SPOLKI = :ID"));
    q.bind(QStringLiteral("ID"), idSpolki);
    return q.fetchOne().value(0).toString();
}

std::optional<KontrahentDokumentu> WczytajKontrahentaDokumentu(SqlSession& s, int idKontrah)
{
    Query k(s,
            QStringLiteral("SELECT K.ID_KONTRAH, K.NAZWISKO, K.IMIE, K.IMIE2, ") + poczta("M") + QStringLiteral(", ")
                + adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU")
                + QStringLiteral(", COALESCE(W.WOJEWODZTWO, '') || ' ' || COALESCE(P.POWIAT, '') || ' ' || "
                                 "COALESCE(G.GMINA, '') "
                                 "FROM KONTRAH K LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
                                 "LEFT JOIN REJ_GMIN G ON G.ID_GMINA = M.ID_GMINA "
                                 "LEFT JOIN REJ_POWIATOW P ON P.ID_POWIAT = G.ID_POWIAT "
                                 "LEFT JOIN REJ_WOJEWODZTW W ON W.ID_WOJEWODZTWO = P.ID_WOJEWODZTWO "
                                 "WHERE K.ID_KONTRAH = :ID"));
    k.bind(QStringLiteral("ID"), idKontrah);
    const Row r = k.fetchOne();
    if (r.isEmpty())
        return std::nullopt;
    return KontrahentDokumentu {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                r.value(3).toString(), r.value(4).toString(), r.value(5).toString(),
                                r.value(6).toString()};
}

QVector<DekretTypu> DekretyTypu(SqlSession& s, int idDokTyp)
{
    Query q(s, QStringLiteral("SELECT ID_DEKRET, NAZWA FROM DEKRETY WHERE ID_DOK_TYP = :T ORDER BY NAZWA"));
    q.bind(QStringLiteral("T"), idDokTyp);
    QVector<DekretTypu> out;
    for (const Row& r : q.fetchAll().rows)
        out.push_back({r.value(0).toInt(), r.value(1).toString()});
    return out;
}

int PierwszyDekretTypu(SqlSession& s, int idDokTyp)
{
    Query q(s, QStringLiteral("SELECT FIRST 1 ID_DEKRET FROM DEKRETY WHERE ID_DOK_TYP = :T ORDER BY NAZWA"));
    q.bind(QStringLiteral("T"), idDokTyp);
    return q.fetchOne().value(0).toInt();
}

std::optional<QString> KodTypu(SqlSession& s, int idDokTyp)
{
    Query q(s, QStringLiteral("SELECT KOD FROM DOK_TYPY WHERE ID_DOK_TYP = :T"));
    q.bind(QStringLiteral("T"), idDokTyp);
    const Row r = q.fetchOne();
    if (r.isEmpty())
        return std::nullopt;
    return r.value(0).toString();
}

QDate DataPlatnosciOkresu(SqlSession& s, int idOkres)
{
    Query q(s, QStringLiteral("SELECT DATA_PLATNOSCI FROM DOK_OKRES WHERE ID_OKRES = :ID"));
    q.bind(QStringLiteral("ID"), idOkres);
    return q.fetchOne().value(0).toDate();
}

int UzyciaDokumentu(SqlSession& s, int idDok)
{
    Query q(s, QStringLiteral("SELECT ILOSC FROM DOK_CZY_UZYTY(:ID)"));
    q.bind(QStringLiteral("ID"), idDok);
    return q.fetchOne().value(0).toInt();
}

QVector<DzialkaSkladki> DzialkiSkladki(SqlSession& s, int idDok, int idKontrah)
{
    Query q(
        s,
        QStringLiteral(
            "SELECT p.ID_DZIALKI, dz.NR_DZIALKI, "
            "CASE WHEN dz.ID_KONTRAH_DZ = :ID_KONTRAH AND dz.DZIERZAWA = 1 THEN 'Dzierzawca' "
            "WHEN dz.ID_KONTRAH_WL = :ID_KONTRAH THEN 'Wlasciciel' ELSE 'Err' END, dz.POW_M, dz.POW_D, m.MIEJSCOWOSC "
            "FROM DOK_POZ p JOIN DZIALKI dz ON dz.ID_DZIALKI = p.ID_DZIALKI "
            "JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = dz.ID_KODY WHERE p.ID_DOK = :ID_DOK"));
    q.bind(QStringLiteral("ID_KONTRAH"), idKontrah).bind(QStringLiteral("ID_DOK"), idDok);
    QVector<DzialkaSkladki> out;
    for (const Row& r : q.fetchAll().rows)
        out.push_back({r.value(0).toInt(), r.value(1).toString(), r.value(2).toString(), r.value(5).toString(),
                       r.value(3).toMoney(), r.value(4).toMoney()});
    return out;
}

QVector<DokumentListowany> DokumentyListowane(SqlSession& s, int idDok, const QDate& dataDok)
{
    Query q(
        s,
        QStringLiteral(
            "SELECT n.ID_DOK, n.DATA_DOK, t.KOD || ' ' || n.NR_DOK, n.DATA_PLATNOSCI, "
            "CASE WHEN CAST(:DATA_DOK AS DATE) - n.DATA_PLATNOSCI - 1 > 0 THEN CAST(:DATA_DOK AS DATE) - n.DATA_PLATNOSCI - 1 ELSE 0 END, "
            "n.KWOTA, n.KWOTA_DO_ROZL, p.ID_DZIALKI, p.ID_DOK_TYP_DOK, p.ID_DOK_TYP_POZ "
            "FROM DOK_POZ p JOIN DOK n ON n.ID_DOK = p.ID_DZIALKI JOIN DOK_TYPY t ON t.ID_DOK_TYP = n.ID_DOK_TYP "
            "WHERE p.ID_DOK = :ID_DOK ORDER BY n.DATA_DOK, n.ID_DOK"));
    q.bind(QStringLiteral("ID_DOK"), idDok).bind(QStringLiteral("DATA_DOK"), dataDok);
    QVector<DokumentListowany> out;
    for (const Row& r : q.fetchAll().rows) {
        DokumentListowany d;
        d.pozycja
            = {r.value(0).toInt(), r.value(6).toMoney(), r.value(7).toInt(), r.value(8).toInt(), r.value(9).toInt()};
        d.dataDok = r.value(1).toDate();
        d.numer = r.value(2).toString();
        d.dataPlatnosci = r.value(3).toDate();
        d.dniPoTerminie = r.value(4).toInt();
        d.kwota = r.value(5).toMoney();
        out.push_back(d);
    }
    return out;
}

void UsunPozycjeDokumentu(Transaction& tr, int idDok, int idDokTyp, const QVector<int>& idDzialki)
{
    Query usun(
        tr,
        QStringLiteral(
            "DELETE FROM DOK_POZ WHERE ID_DOK = :ID_DOK AND ID_DZIALKI = :ID_DZIALKI AND ID_DOK_TYP_DOK = :TYP"));
    usun.bind(QStringLiteral("ID_DOK"), idDok).bind(QStringLiteral("TYP"), idDokTyp);
    for (int id : idDzialki)
        usun.bind(QStringLiteral("ID_DZIALKI"), id).exec();
}

} // namespace orven::dok
