/*
 * Reads what the document window shows — the document row, a new document's defaults, the company
 * name, the member's address lines, the templates of a kind, the period's payment date, the plots
 * and documents a document lists — and deletes chosen positions. Each function runs its own query
 * in the session or transaction passed in and holds no state between calls. NowyDokument combines
 * several of them: it starts the header, sets payment dates, draws the number and picks the first
 * template.
 */
#include "documents/rules/OdczytDokumentu.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/SqlAdresu.h"

namespace orven::dokumenty {

std::optional<WczytanyDokument> WczytajDokument(SqlSession& s, int idDok)
{
    const auto wiersz = CzytajWierszDok(s, idDok);
    if (!wiersz)
        return std::nullopt;
    WczytanyDokument w;
    // Copies the row into the row part of the editable document; fields beyond it keep their
    // defaults.
    static_cast<WierszDok&>(w.dok) = *wiersz;
    w.blokada = wiersz->blokada;
    // An unknown kind leaves the code empty rather than failing.
    w.kod = KodTypu(s, wiersz->idDokTyp).value_or(QString());
    return w;
}

WczytanyDokument NowyDokument(Transaction& trs, int idDokTyp, int idOkres, int idSpolki, int idKontrah,
                              const QDate& dzis)
{
    WczytanyDokument w;
    w.dok = NowyNaglowekDokumentu(trs, idDokTyp, idOkres, idSpolki, idKontrah, dzis);
    DokumentEdycja& d = w.dok;
    // A contribution's payment date comes from its period but never falls before the document
    // date: a period date 14 days after the document date gives a term of 14, an earlier or unset
    // one gives the document date and a term of 0.
    if (idDokTyp == Skladka) {
        QDate platnosc = DataPlatnosciOkresu(trs, idOkres);
        if (!platnosc.isValid() || platnosc < d.dataDok)
            platnosc = d.dataDok;
        d.dataPlatnosci = platnosc;
        d.terminPlatnosci = int(d.dataDok.daysTo(platnosc));
    } else {
        d.dataPlatnosci = dzis;
    }
    // Drawn through the connection, not through `trs`, so the number is taken outside the caller's
    // transaction.
    const NumerDokumentu nr = NadajNumerDokumentu(trs.connection(), idDokTyp, idOkres, idSpolki);
    d.nrDok = nr.nrDok;
    d.nrDokL = nr.nr;
    d.nrDokPelny = nr.nrPelny;
    // The parts that make up the amount depend on the kind: reminder cost for reminders and
    // write-offs, amount for contributions and write-offs, interest for interest documents and
    // write-offs.
    d.czyKosztyUpomnienia = idDokTyp == Upomnienie || idDokTyp == Umorzenie;
    d.czyKwota = idDokTyp == Skladka || idDokTyp == Umorzenie;
    d.czyOdsetki = idDokTyp == Odsetki || idDokTyp == Umorzenie;
    // The built-in short code is a fallback used only when the kind has no row in DOK_TYPY.
    w.kod = skrotTypu(idDokTyp);
    if (const auto kod = KodTypu(trs, idDokTyp))
        w.kod = *kod;
    // The same name order as DekretyTypu, so the preselected template is the first one offered.
    d.idDekret = PierwszyDekretTypu(trs, idDokTyp);
    return w;
}

QString NazwaSpolki(SqlSession& s, int idSpolki)
{
    // No row is checked for; the header states a missing company gives an empty name.
    Query q(s, QStringLiteral("SELECT NAZWA1 FROM SPOLKI WHERE ID_SPOLKI = :ID"));
    q.bind(QStringLiteral("ID"), idSpolki);
    q.fetchOne();
    return q.value(QStringLiteral("NAZWA1")).toString();
}

std::optional<KontrahentDokumentu> WczytajKontrahentaDokumentu(SqlSession& s, int idKontrah)
{
    // LEFT JOINs keep a member with no locality or registry rows; COALESCE keeps one missing unit
    // from turning the whole concatenation into NULL.
    Query k(s,
            QStringLiteral("SELECT K.ID_KONTRAH, K.NAZWISKO, K.IMIE, K.IMIE2, ") + poczta("M")
                + QStringLiteral(" AS POCZTA, ") + adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU")
                + QStringLiteral(" AS ADRES, COALESCE(W.WOJEWODZTWO, '') || ' ' || COALESCE(P.POWIAT, '') || ' ' || "
                                 "COALESCE(G.GMINA, '') AS JEDNOSTKI "
                                 "FROM KONTRAH K LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
                                 "LEFT JOIN REJ_GMIN G ON G.ID_GMINA = M.ID_GMINA "
                                 "LEFT JOIN REJ_POWIATOW P ON P.ID_POWIAT = G.ID_POWIAT "
                                 "LEFT JOIN REJ_WOJEWODZTW W ON W.ID_WOJEWODZTWO = P.ID_WOJEWODZTWO "
                                 "WHERE K.ID_KONTRAH = :ID"));
    k.bind(QStringLiteral("ID"), idKontrah);
    if (k.fetchOne().isEmpty())
        return std::nullopt;
    auto v = [&k](const char* pole) { return k.value(QString::fromLatin1(pole)).toString(); };
    // The number is the member's id read as text.
    return KontrahentDokumentu {v("ID_KONTRAH"), v("NAZWISKO"), v("IMIE"),     v("IMIE2"),
                                v("POCZTA"),     v("ADRES"),    v("JEDNOSTKI")};
}

QVector<DekretTypu> DekretyTypu(SqlSession& s, int idDokTyp)
{
    Query q(s, QStringLiteral("SELECT ID_DEKRET, NAZWA FROM DEKRETY WHERE ID_DOK_TYP = :T ORDER BY NAZWA"));
    q.bind(QStringLiteral("T"), idDokTyp);
    QVector<DekretTypu> out;
    q.open();
    while (q.next())
        out.push_back({q.value(QStringLiteral("ID_DEKRET")).toInt(), q.value(QStringLiteral("NAZWA")).toString()});
    return out;
}

int PierwszyDekretTypu(SqlSession& s, int idDokTyp)
{
    Query q(s, QStringLiteral("SELECT FIRST 1 ID_DEKRET FROM DEKRETY WHERE ID_DOK_TYP = :T ORDER BY NAZWA"));
    q.bind(QStringLiteral("T"), idDokTyp);
    q.fetchOne();
    return q.value(QStringLiteral("ID_DEKRET")).toInt();
}

std::optional<QString> KodTypu(SqlSession& s, int idDokTyp)
{
    Query q(s, QStringLiteral("SELECT KOD FROM DOK_TYPY WHERE ID_DOK_TYP = :T"));
    q.bind(QStringLiteral("T"), idDokTyp);
    if (q.fetchOne().isEmpty())
        return std::nullopt;
    return q.value(QStringLiteral("KOD")).toString();
}

QDate DataPlatnosciOkresu(SqlSession& s, int idOkres)
{
    Query q(s, QStringLiteral("SELECT DATA_PLATNOSCI FROM DOK_OKRES WHERE ID_OKRES = :ID"));
    q.bind(QStringLiteral("ID"), idOkres);
    q.fetchOne();
    return q.value(QStringLiteral("DATA_PLATNOSCI")).toDate();
}

int UzyciaDokumentu(SqlSession& s, int idDok)
{
    Query q(s, QStringLiteral("SELECT ILOSC FROM DOK_CZY_UZYTY(:ID)"));
    q.bind(QStringLiteral("ID"), idDok);
    q.fetchOne();
    return q.value(QStringLiteral("ILOSC")).toInt();
}

// The form of holding is decided in order: tenant when the member is the lease holder and the plot
// is leased, else owner when the member is the owner, else 'Err'. A member who is both, on a
// leased plot, shows as tenant. The inner join to localities leaves out plots with no locality
// row.
QVector<DzialkaSkladki> DzialkiSkladki(SqlSession& s, int idDok, int idKontrah)
{
    Query q(
        s,
        QStringLiteral(
            "SELECT p.ID_DZIALKI, dz.NR_DZIALKI, "
            "CASE WHEN dz.ID_KONTRAH_DZ = :ID_KONTRAH AND dz.DZIERZAWA = 1 THEN 'Dzierzawca' "
            "WHEN dz.ID_KONTRAH_WL = :ID_KONTRAH THEN 'Wlasciciel' ELSE 'Err' END AS FORMA, dz.POW_M, dz.POW_D, m.MIEJSCOWOSC "
            "FROM DOK_POZ p JOIN DZIALKI dz ON dz.ID_DZIALKI = p.ID_DZIALKI "
            "JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = dz.ID_KODY WHERE p.ID_DOK = :ID_DOK"));
    q.bind(QStringLiteral("ID_KONTRAH"), idKontrah).bind(QStringLiteral("ID_DOK"), idDok);
    QVector<DzialkaSkladki> out;
    q.open();
    while (q.next())
        out.push_back({q.value(QStringLiteral("ID_DZIALKI")).toInt(), q.value(QStringLiteral("NR_DZIALKI")).toString(),
                       q.value(QStringLiteral("FORMA")).toString(), q.value(QStringLiteral("MIEJSCOWOSC")).toString(),
                       q.value(QStringLiteral("POW_M")).toMoney(), q.value(QStringLiteral("POW_D")).toMoney()});
    return out;
}

QVector<DokumentListowany> DokumentyListowane(SqlSession& s, int idDok, const QDate& dataDok)
{
    // The position's ID_DZIALKI is joined as the listed document's id. Days overdue are the
    // document date less the due date less one, floored at zero: due 10 days before the document
    // date gives 9, due on it gives 0. Rows come by listed date, then id.
    Query q(
        s,
        QStringLiteral(
            "SELECT n.ID_DOK, n.DATA_DOK, t.KOD || ' ' || n.NR_DOK AS NUMER, n.DATA_PLATNOSCI, "
            "CASE WHEN CAST(:DATA_DOK AS DATE) - n.DATA_PLATNOSCI - 1 > 0 THEN CAST(:DATA_DOK AS DATE) - n.DATA_PLATNOSCI - 1 ELSE 0 END AS DNI, "
            "n.KWOTA, n.KWOTA_DO_ROZL, p.ID_DZIALKI, p.ID_DOK_TYP_DOK, p.ID_DOK_TYP_POZ "
            "FROM DOK_POZ p JOIN DOK n ON n.ID_DOK = p.ID_DZIALKI JOIN DOK_TYPY t ON t.ID_DOK_TYP = n.ID_DOK_TYP "
            "WHERE p.ID_DOK = :ID_DOK ORDER BY n.DATA_DOK, n.ID_DOK"));
    q.bind(QStringLiteral("ID_DOK"), idDok).bind(QStringLiteral("DATA_DOK"), dataDok);
    QVector<DokumentListowany> out;
    q.open();
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    while (q.next()) {
        DokumentListowany d;
        // The listed document's open amount goes into the position with its id and key columns.
        d.pozycja = {v("ID_DOK").toInt(), v("KWOTA_DO_ROZL").toMoney(), v("ID_DZIALKI").toInt(),
                     v("ID_DOK_TYP_DOK").toInt(), v("ID_DOK_TYP_POZ").toInt()};
        d.dataDok = v("DATA_DOK").toDate();
        d.numer = v("NUMER").toString();
        d.dataPlatnosci = v("DATA_PLATNOSCI").toDate();
        d.dniPoTerminie = v("DNI").toInt();
        d.kwota = v("KWOTA").toMoney();
        out.push_back(d);
    }
    return out;
}

void UsunPozycjeDokumentu(Transaction& tr, int idDok, int idDokTyp, const QVector<int>& idDzialki)
{
    // One statement prepared once and re-bound for each id; the kind is bound once since it is the
    // same for every row.
    Query usun(
        tr,
        QStringLiteral(
            "DELETE FROM DOK_POZ WHERE ID_DOK = :ID_DOK AND ID_DZIALKI = :ID_DZIALKI AND ID_DOK_TYP_DOK = :TYP"));
    usun.bind(QStringLiteral("ID_DOK"), idDok).bind(QStringLiteral("TYP"), idDokTyp);
    // An empty list deletes nothing; an id with no matching position affects no rows.
    for (int id : idDzialki)
        usun.bind(QStringLiteral("ID_DZIALKI"), id).exec();
}

} // namespace orven::dokumenty
