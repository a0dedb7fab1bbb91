/*
 * Serves the register of cash reports and bank statements without any window code. It supplies
 * fixed SQL texts for the register's datasets, picks the starting period, company and account, and
 * lists why a new report is refused. It also checks a header's dates in a fixed order that stops
 * at the first failure. The rest reads and writes RAPORTY rows in the caller's transaction:
 * NowyRaport numbers a header without writing it, and PrzygotujZamkniecie sums one and marks it
 * closed in memory. ZapiszRaport stores either one and then calls SET_RAP_BO_BZ; nothing here
 * commits.
 */
#include "RaportyKasowe.h"
#include "SqlAdresu.h"

using namespace orven::wspolne;

namespace orven::dokumenty {

// An invalid date gives an empty string, so a message built from it shows just the separator.
QString TekstDatyRaportu(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString SqlSpolkiRaportu()
{
    // ID_RACH is the highest account id linked to the company, or null when it has none.
    return QStringLiteral("SELECT S.ID_SPOLKI, S.NAZWA1, "
                          "(SELECT MAX(W.ID_RACHUNEK) FROM WYST_SP_RACH W WHERE W.ID_SPOLKI = S.ID_SPOLKI) AS ID_RACH "
                          "FROM SPOLKI S WHERE S.ID_SPOLKI = :ID_SPOLKI");
}

QString SqlOkresuRaportu()
{
    // The inner join returns no row when the company has no SPOLKI_OKR row for the period. SZAMK
    // labels the period closed only when ZAMKNIETY is 1.
    return QStringLiteral(
        "SELECT O.ID_OKRES, O.NAZWA, O.DATA_OD, O.DATA_DO, O.DATA_PLATNOSCI, SO.ZAMKNIETY, "
        "TRIM(CASE WHEN SO.ZAMKNIETY = 1 THEN 'Okres zamk.' ELSE 'Okres' END) AS SZAMK "
        "FROM DOK_OKRES O JOIN SPOLKI_OKR SO ON SO.ID_OKRES = O.ID_OKRES AND SO.ID_SPOLKI = :ID_SPOLKI "
        "WHERE O.ID_OKRES = :ID_OKRES");
}

QString SqlRachunkuRaportu()
{
    return QStringLiteral(
        "SELECT R.ID_RACHUNEK, R.KONTO, R.BANK, R.BO, R.DATABO, R.AKTYWNY, R.UZYTY, R.CZY_DOK, R.ROZRACHUNKI "
        "FROM RACHUNKI R WHERE R.ID_RACHUNEK = :ID_RACHUNEK AND R.AKTYWNY = 1");
}

// ORDER BY 5 is the R_ZAMK column, so closed reports ('Tak') sort before open ones (''), each
// group with the newest opening date first.
QString SqlListyRaportow()
{
    // The cash desk is one per company: its account column is not compared.
    return QStringLiteral("SELECT R.ID_RAPORT, R.DATA_OD, R.DATA_DO, R.BO, "
                          "TRIM(CASE WHEN R.ZAMKNIETY = 1 THEN 'Tak' ELSE '' END) AS R_ZAMK, R.NR_STR, R.ZAMKNIETY, "
                          "R.PRZYCHOD, R.ROZCHOD, R.BZ "
                          "FROM RAPORTY R WHERE R.KASA = :KASA AND R.ID_OKRES = :ID_OKRES AND R.ID_SPOLKI = :ID_SPOLKI "
                          "AND (:KASA = 1 OR R.ID_RACHUNEK = :ID_RACHUNEK) "
                          "ORDER BY 5 DESC, R.DATA_OD DESC");
}

QString SqlPozycjiRaportu()
{
    // ROZ is empty for ROZLICZONY null or 0, 'Tak' for 2 and 'Częściowo' for anything else. The
    // inner joins drop documents without a type or contractor row, while the left joins keep those
    // without a locality or decree.
    return QStringLiteral(
               "SELECT D.ID_DOK, D.NR_DOK, D.DATA_DOK, D.KWOTA, T.KOD, T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, "
               "DK.NAZWA, TRIM(CASE WHEN COALESCE(D.ROZLICZONY, 0) = 0 THEN '' WHEN D.ROZLICZONY = 2 THEN 'Tak' "
               "ELSE 'Częściowo' END) AS ROZ, "
               "COALESCE(K.NAZWISKO, '') || ' ' || COALESCE(K.IMIE, '') AS NAZWISKO_IMIE, %1 AS ADRES, "
               "D.KWOTA_DO_ROZL, D.ID_DOK_TYP, D.NR_DOK_L "
               "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
               "JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH "
               "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
               "LEFT JOIN DEKRETY DK ON DK.ID_DEKRET = D.ID_DEKRET "
               "WHERE D.ID_RAPORT = :ID_RAPORT AND T.ID_DOK_GRUPY = :ID_GRUPY "
               "ORDER BY D.DATA_DOK, T.KOD, D.NR_DOK")
        .arg(adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU"));
}

QString SqlStanuGotowki()
{
    // Returns BZ for every report of the kind in the period, oldest opening date first, with
    // ID_RAPORT breaking ties. No account is bound, so bank reports of all the company's accounts
    // come back together.
    return QStringLiteral("SELECT R.BZ AS STAN FROM RAPORTY R "
                          "WHERE R.KASA = :KASA AND R.ID_OKRES = :ID_OKRES AND R.ID_SPOLKI = :ID_SPOLKI "
                          "ORDER BY R.DATA_OD, R.ID_RAPORT");
}

int PierwszyRachunek(Transaction& trs, int idSpolki)
{
    // FIRST 1 with ORDER BY KONTO picks the active linked account with the lowest account number.
    Query q(trs,
            QStringLiteral("SELECT FIRST 1 R.ID_RACHUNEK FROM WYST_SP_RACH W "
                           "JOIN RACHUNKI R ON R.ID_RACHUNEK = W.ID_RACHUNEK "
                           "WHERE W.ID_SPOLKI = :ID_SPOLKI AND R.AKTYWNY = 1 ORDER BY R.KONTO"));
    q.bind(QStringLiteral("ID_SPOLKI"), idSpolki);
    // Returns -1 when the company has no active linked account.
    return q.fetchOne().isEmpty() ? -1 : q.value(QStringLiteral("ID_RACHUNEK")).toInt();
}

StartRejestru PoczatekRejestru(Transaction& trs, bool kasa, const QDate& dzis)
{
    trs.ensureActive();
    StartRejestru s;
    // Periods are walked by DATA_OD, and idOkres is overwritten at each step. The loop stops on
    // the period containing dzis, or ends on the last period when none contains it; with no
    // periods, idOkres stays -1.
    Query o(trs, QStringLiteral("SELECT ID_OKRES, DATA_OD, DATA_DO FROM DOK_OKRES ORDER BY DATA_OD"));
    o.open();
    while (o.next()) {
        s.idOkres = o.value(QStringLiteral("ID_OKRES")).toInt();
        if (o.value(QStringLiteral("DATA_OD")).toDate() <= dzis && dzis <= o.value(QStringLiteral("DATA_DO")).toDate())
            break;
    }
    o.close();
    Query sp(trs, QStringLiteral("SELECT FIRST 1 ID_SPOLKI FROM SPOLKI WHERE AKTYWNA = 1 ORDER BY KOD"));
    if (!sp.fetchOne().isEmpty())
        s.idSpolki = sp.value(QStringLiteral("ID_SPOLKI")).toInt();
    // The cash desk takes account 0. A bank statement takes the company's first account, looked up
    // with idSpolki still -1 when there is no active company.
    s.idRachunek = kasa ? 0 : PierwszyRachunek(trs, s.idSpolki);
    return s;
}

QStringList OdmowyNowegoRaportu(const StanRejestruRaportow& s)
{
    // A missing period name is reported alone, ahead of every other check.
    if (s.nazwaOkresu.trimmed().isEmpty())
        return {QString::fromUtf8(komunikat::kBrakOkresu)};
    // A missing period, company and (for a bank statement only) account are collected together so
    // all of them show at once.
    QStringList braki;
    if (s.idOkres < 1)
        braki << QString::fromUtf8(komunikat::kOkreslOkres);
    if (s.idSpolki < 1)
        braki << QString::fromUtf8(komunikat::kOkreslSpolke);
    if (!s.kasa && s.idRachunek < 1)
        braki << QString::fromUtf8(komunikat::kOkreslRachunek);
    if (!braki.isEmpty())
        return braki;
    // A closed period is checked only once all ids are present.
    if (s.okresZamkniety)
        return {QString::fromUtf8(komunikat::kOkresZamknietyRaporty)};
    return {};
}

// For example, the 10th of a 30-day month gives the 30th.
QDate KoniecMiesiaca(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

namespace {

// An empty date is earlier than every date.
bool wczesniej(const QDate& a, const QDate& b)
{
    // Two empty dates are equal, so neither is earlier. An empty date is earlier than any valid
    // one, and a valid date is never earlier than an empty one.
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

// An empty date is never inside the period; both bounds are inclusive.
bool wOkresie(const QDate& d, const QDate& od, const QDate& do_) { return d.isValid() && d >= od && d <= do_; }

SprawdzenieRaportu odmowa(const QString& tekst, std::optional<QDate> data = std::nullopt)
{
    return {SprawdzenieRaportu::Rodzaj::Odmowa, tekst, data};
}

} // namespace

SprawdzenieRaportu SprawdzRaport(const RaportEdycja& r, TrybEdycji tryb, const QDate& okresOd, const QDate& okresDo,
                                 const std::optional<QDate>& najpozniejszyDokument)
{
    const QString okres
        = TekstDatyRaportu(okresOd) + QStringLiteral(" - ") + TekstDatyRaportu(okresDo) + QStringLiteral(".");
    // The opening date is checked first in every mode, and a new report (Dodaj) passes on that
    // check alone.
    if (!wOkresie(r.dataOd, okresOd, okresDo))
        return odmowa(QStringLiteral("Data otwarcia musi zawierać się w okresie ") + okres);
    if (tryb == TrybEdycji::Dodaj)
        return {};
    // No closing date is an open report: nothing to close, nothing to ask. A report being
    // closed goes on, its empty date earlier than every date.
    if (!r.dataDo.isValid() && r.zamkniety != 1)
        return {};
    // When documents are dated after the closing date, the user is asked rather than refused, and
    // the latest document date is proposed as the closing date. A report being closed with an
    // empty closing date is asked here whenever it has a dated document.
    if (najpozniejszyDokument && najpozniejszyDokument->isValid() && wczesniej(r.dataDo, *najpozniejszyDokument))
        return {SprawdzenieRaportu::Rodzaj::PytanieOPozniejszych, QString::fromUtf8(komunikat::kPozniejszeDokumenty),
                *najpozniejszyDokument};
    // A report being closed with an empty closing date and no documents reaches this check and is
    // refused, since an empty date is earlier than its opening date.
    if (wczesniej(r.dataDo, r.dataOd))
        return odmowa(QString::fromUtf8(komunikat::kZamknieciePrzedOtwarciem));
    const QDate koniec = KoniecMiesiaca(r.dataOd);
    // The closing date may not pass the end of the opening month, and the refusal carries that end
    // as the date to put into the window.
    if (r.dataDo > koniec)
        return odmowa(QStringLiteral("Data zamknięcia musi być mniejsza lub równa ") + TekstDatyRaportu(koniec)
                          + QStringLiteral("."),
                      koniec);
    // This check comes last, so a date within the opening month is still refused when it lies
    // after okresDo.
    if (!wOkresie(r.dataDo, okresOd, okresDo))
        return odmowa(QStringLiteral("Data zamknięcia musi zawierać się w okresie ") + okres);
    return {};
}

namespace {

// The column list and single :ID parameter read by CzytajRaport.
const char kKolumnyRaportu[]
    = "SELECT ID_RAPORT, ID_OKRES, ID_SPOLKI, ID_RACHUNEK, NR, NR_STR, KASA, DATA_OD, DATA_DO, ZAMKNIETY, "
      "BO, PRZYCHOD, ROZCHOD, BZ FROM RAPORTY WHERE ID_RAPORT = :ID";

// The report of the row `q` has just fetched.
RaportEdycja zWiersza(const Query& q)
{
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    RaportEdycja r;
    r.idRaport = v("ID_RAPORT").toInt();
    r.idOkres = v("ID_OKRES").toInt();
    r.idSpolki = v("ID_SPOLKI").toInt();
    r.idRachunek = v("ID_RACHUNEK").toInt();
    r.nr = v("NR").toInt();
    r.nrStr = v("NR_STR").toString();
    // Only a KASA value of exactly 1 reads as a cash report.
    r.kasa = v("KASA").toInt() == 1;
    r.dataOd = v("DATA_OD").toDate();
    r.dataDo = v("DATA_DO").toDate();
    r.zamkniety = v("ZAMKNIETY").toInt();
    r.bo = v("BO").toMoney();
    r.przychod = v("PRZYCHOD").toMoney();
    r.rozchod = v("ROZCHOD").toMoney();
    r.bz = v("BZ").toMoney();
    return r;
}

} // namespace

std::optional<RaportEdycja> CzytajRaport(Transaction& trs, int idRaport)
{
    trs.ensureActive();
    Query q(trs, QString::fromLatin1(kKolumnyRaportu));
    q.bind(QStringLiteral("ID"), idRaport);
    // An unknown id gives no row and returns nullopt.
    if (q.fetchOne().isEmpty())
        return std::nullopt;
    return zWiersza(q);
}

std::optional<NaglowekRaportu> CzytajNaglowek(Transaction& trs, int idRaport)
{
    trs.ensureActive();
    // Left joins keep the report when its company, account or period row is missing, leaving those
    // names empty.
    Query q(
        trs,
        QStringLiteral(
            "SELECT S.NAZWA1 AS SP_NAZWA, A.BANK AS RACH_BANK, A.KONTO AS RACH_KONTO, O.NAZWA AS OKRES, "
            "R.PRZYCHOD, R.ROZCHOD, R.BZ FROM RAPORTY R LEFT JOIN SPOLKI S ON S.ID_SPOLKI = R.ID_SPOLKI "
            "LEFT JOIN RACHUNKI A ON A.ID_RACHUNEK = R.ID_RACHUNEK LEFT JOIN DOK_OKRES O ON O.ID_OKRES = R.ID_OKRES "
            "WHERE R.ID_RAPORT = :ID_RAP"));
    q.bind(QStringLiteral("ID_RAP"), idRaport);
    if (q.fetchOne().isEmpty())
        return std::nullopt;
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    return NaglowekRaportu {v("SP_NAZWA").toString(), v("RACH_BANK").toString(), v("RACH_KONTO").toString(),
                            v("OKRES").toString(),    v("PRZYCHOD").toMoney(),   v("ROZCHOD").toMoney(),
                            v("BZ").toMoney()};
}

std::optional<QDate> NajpozniejszyDokument(Transaction& trs, int idRaport)
{
    Query q(trs, QStringLiteral("SELECT MAX(D.DATA_DOK) AS MAX_DATA_DO FROM DOK D WHERE D.ID_RAPORT = :ID_RAPORTU"));
    q.bind(QStringLiteral("ID_RAPORTU"), idRaport);
    // MAX over no rows still returns one row holding null, which becomes nullopt.
    q.fetchOne();
    const Value v = q.value(QStringLiteral("MAX_DATA_DO"));
    if (v.isNull())
        return std::nullopt;
    return v.toDate();
}

std::optional<RaportEdycja> NowyRaport(Transaction& trs, int idSpolki, int idOkres, int idRachunek, bool kasa,
                                       const QDate& dzis)
{
    trs.ensureActive();
    // A cash report always uses account 0, both for numbering and in the header.
    const int rachunek = kasa ? 0 : idRachunek;
    Query g(trs,
            QStringLiteral("SELECT CZY_OTWARTE, NR_RAP, NR_RAP_STR, DATA_RAP, KWOTA_BO "
                           "FROM GEN_NR_RAP(:ID_SPOLKI, :ID_OKRES, :ID_RACHUNEK)"));
    g.bind(QStringLiteral("ID_SPOLKI"), idSpolki).bind(QStringLiteral("ID_OKRES"), idOkres);
    g.bind(QStringLiteral("ID_RACHUNEK"), rachunek);
    // No generator row, or any nonzero CZY_OTWARTE, refuses the new report.
    if (g.fetchOne().isEmpty() || g.value(QStringLiteral("CZY_OTWARTE")).toInt() != 0)
        return std::nullopt;
    // The key is drawn only after the numbering check passes.
    Query id(trs, QStringLiteral("SELECT ID FROM SP_GEN_RAPORTY_ID"));
    id.fetchOne();
    RaportEdycja r;
    r.idRaport = id.value(QStringLiteral("ID")).toInt();
    r.idOkres = idOkres;
    r.idSpolki = idSpolki;
    r.idRachunek = rachunek;
    r.nr = g.value(QStringLiteral("NR_RAP")).toInt();
    r.nrStr = g.value(QStringLiteral("NR_RAP_STR")).toString();
    r.kasa = kasa;
    const QDate poprzedni = g.value(QStringLiteral("DATA_RAP")).toDate();
    // The opening date is the day after GEN_NR_RAP's DATA_RAP, or dzis when there is none. The
    // closing date stays empty and zamkniety stays 0.
    r.dataOd = poprzedni.isValid() ? poprzedni.addDays(1) : dzis;
    r.bo = g.value(QStringLiteral("KWOTA_BO")).toMoney();
    return r;
}

std::optional<RaportEdycja> PrzygotujZamkniecie(Transaction& trs, int idRaport, const QDate& dzis)
{
    trs.ensureActive();
    // Existence is checked first so RAP_SUMUJ_RAPORT never runs for a missing report.
    if (!CzytajRaport(trs, idRaport))
        return std::nullopt;
    Query s(trs, QStringLiteral("EXECUTE PROCEDURE RAP_SUMUJ_RAPORT(:ID_RAPORT)"));
    s.bind(QStringLiteral("ID_RAPORT"), idRaport);
    s.exec();
    // The row is read again after the procedure so the returned header holds it as it stands after
    // that call.
    auto r = CzytajRaport(trs, idRaport);
    if (!r)
        return std::nullopt;
    if (!r->dataDo.isValid())
        r->dataDo = dzis;
    // ZAMKNIETY is set only in the returned copy; ZapiszRaport must still write it.
    r->zamkniety = 1;
    return r;
}

void ZapiszRaport(Transaction& trs, const RaportEdycja& r, bool nowy)
{
    trs.ensureActive();
    Query w(trs,
            nowy ? QStringLiteral(
                "INSERT INTO RAPORTY (ID_RAPORT, ID_OKRES, ID_SPOLKI, ID_RACHUNEK, NR, NR_STR, KASA, DATA_OD, "
                "DATA_DO, ZAMKNIETY, BO, PRZYCHOD, ROZCHOD, BZ) VALUES (:ID, :ID_OKRES, :ID_SPOLKI, "
                ":ID_RACHUNEK, :NR, :NR_STR, :KASA, :DATA_OD, :DATA_DO, :ZAMKNIETY, :BO, :PRZYCHOD, "
                ":ROZCHOD, :BZ)")
                 : QStringLiteral(
                     "UPDATE RAPORTY SET ID_OKRES = :ID_OKRES, ID_SPOLKI = :ID_SPOLKI, ID_RACHUNEK = :ID_RACHUNEK, "
                     "NR = :NR, NR_STR = :NR_STR, KASA = :KASA, DATA_OD = :DATA_OD, DATA_DO = :DATA_DO, "
                     "ZAMKNIETY = :ZAMKNIETY, BO = :BO, PRZYCHOD = :PRZYCHOD, ROZCHOD = :ROZCHOD, BZ = :BZ "
                     "WHERE ID_RAPORT = :ID"));
    w.bind(QStringLiteral("ID"), r.idRaport).bind(QStringLiteral("ID_OKRES"), r.idOkres);
    // A cash report is stored with account 0 whatever idRachunek holds.
    w.bind(QStringLiteral("ID_SPOLKI"), r.idSpolki).bind(QStringLiteral("ID_RACHUNEK"), r.kasa ? 0 : r.idRachunek);
    w.bind(QStringLiteral("NR"), r.nr).bind(QStringLiteral("NR_STR"), r.nrStr);
    w.bind(QStringLiteral("KASA"), r.kasa ? 1 : 0).bind(QStringLiteral("DATA_OD"), r.dataOd);
    // An invalid closing date is bound as a typed null date, so an open report stores DATA_DO as
    // null.
    w.bind(QStringLiteral("DATA_DO"), r.dataDo.isValid() ? Value(r.dataDo) : Value::null(FieldType::Date));
    w.bind(QStringLiteral("ZAMKNIETY"), r.zamkniety).bind(QStringLiteral("BO"), r.bo);
    w.bind(QStringLiteral("PRZYCHOD"), r.przychod).bind(QStringLiteral("ROZCHOD"), r.rozchod);
    w.bind(QStringLiteral("BZ"), r.bz);
    w.exec();
    // Runs after the write so the procedure sees this row's new values. It is called with the
    // company, period and kind, not with the report id.
    Query p(trs, QStringLiteral("EXECUTE PROCEDURE SET_RAP_BO_BZ(:ID_SPOLKA, :ID_OKRES, :KASA)"));
    p.bind(QStringLiteral("ID_SPOLKA"), r.idSpolki).bind(QStringLiteral("ID_OKRES"), r.idOkres);
    p.bind(QStringLiteral("KASA"), r.kasa ? 1 : 0);
    p.exec();
}

void OtworzRaportPonownie(Transaction& trs, int idRaport)
{
    trs.ensureActive();
    // Only ZAMKNIETY changes here, and SET_RAP_BO_BZ is not called.
    Query u(trs, QStringLiteral("UPDATE RAPORTY SET ZAMKNIETY = 0 WHERE ID_RAPORT = :ID"));
    u.bind(QStringLiteral("ID"), idRaport);
    u.exec();
}

} // namespace orven::dokumenty
