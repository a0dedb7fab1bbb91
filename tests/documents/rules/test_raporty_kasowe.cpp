// Cash reports and bank statements without windows: the header's date rules, the
// new-report refusals, receipts and payouts with the amount proposals, the balance
// carried from report to report, on real embedded databases.
#include "documents/rules/Dekrety.h"
#include "documents/rules/PozycjaRaportu.h"
#include "documents/rules/RaportyKasowe.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <memory>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::wspolne;
using orven::test::execCommitted;
using orven::test::scalarCommitted;

namespace {

// The period bounds passed to the rules in the tests without a database: the whole of 2026.
const QDate kOd(2026, 1, 1), kDo(2026, 12, 31);

// Builds a header with only its opening and closing dates set; an invalid closing date is how an
// open report is given.
RaportEdycja raport(const QDate& od, const QDate& do_)
{
    RaportEdycja r;
    r.dataOd = od;
    r.dataDo = do_;
    return r;
}

} // namespace

TEST(RaportyKasoweReguly, HeaderDateRulesInTheirOrder)
{
    using R = SprawdzenieRaportu::Rodzaj;
    // The period text that the date messages end with, dot included; the expected texts below are
    // built by appending it.
    const QString okres = QStringLiteral("2026-01-01 - 2026-12-31.");
    struct Przypadek {
        const char* nazwa;
        TrybEdycji tryb; // a close is checked as a change
        QDate od, do_;
        // Date of the report's latest document, absent when it has none.
        std::optional<QDate> dokument;
        R rodzaj;
        QString tekst;
        // Closing date the check proposes, if any.
        std::optional<QDate> nowaData;
    };
    // Traced: opening 2026-02-10 with closing 2026-03-01 is refused and the month's last day,
    // 2026-02-28, is proposed. A document on 2026-03-11 after a 2026-03-10 closing raises the
    // question and proposes 2026-03-11. In add mode, both a closing date before the opening and a
    // later document are ignored.
    const Przypadek przypadki[] = {
        {"new report opening in the period", TrybEdycji::Dodaj, QDate(2026, 3, 2), {}, {}, R::Dobrze, {}, {}},
        {"new report opening before the period",
         TrybEdycji::Dodaj,
         QDate(2025, 12, 31),
         {},
         {},
         R::Odmowa,
         QStringLiteral("Data otwarcia musi zawierać się w okresie ") + okres,
         {}},
        {"opening after the period, closing also checked later",
         TrybEdycji::Popraw,
         QDate(2027, 1, 1),
         QDate(2027, 1, 2),
         {},
         R::Odmowa,
         QStringLiteral("Data otwarcia musi zawierać się w okresie ") + okres,
         {}},
        // No closing date is an open report: nothing to close, nothing to ask.
        {"open report saved without a closing date", TrybEdycji::Popraw, QDate(2026, 3, 2), {}, {}, R::Dobrze, {}, {}},
        {"open report with documents and no closing date",
         TrybEdycji::Popraw,
         QDate(2026, 3, 2),
         {},
         QDate(2026, 3, 5),
         R::Dobrze,
         {},
         {}},
        {"closing before opening",
         TrybEdycji::Popraw,
         QDate(2026, 3, 2),
         QDate(2026, 3, 1),
         {},
         R::Odmowa,
         QStringLiteral("Data zamknięcia musi być większa lub równa dacie otwarcia."),
         {}},
        {"closing after the month's end puts the end in",
         TrybEdycji::Popraw,
         QDate(2026, 2, 10),
         QDate(2026, 3, 1),
         {},
         R::Odmowa,
         QStringLiteral("Data zamknięcia musi być mniejsza lub równa 2026-02-28."),
         QDate(2026, 2, 28)},
        {"a document dated after the closing date asks first", TrybEdycji::Popraw, QDate(2026, 3, 2),
         QDate(2026, 3, 10), QDate(2026, 3, 11), R::PytanieOPozniejszych,
         QString::fromUtf8(komunikat::kPozniejszeDokumenty), QDate(2026, 3, 11)},
        {"a document on the closing date is fine",
         TrybEdycji::Popraw,
         QDate(2026, 3, 2),
         QDate(2026, 3, 10),
         QDate(2026, 3, 10),
         R::Dobrze,
         {},
         {}},
        {"closing on the opening date",
         TrybEdycji::Popraw,
         QDate(2026, 3, 2),
         QDate(2026, 3, 2),
         {},
         R::Dobrze,
         {},
         {}},
        {"new report ignores the closing rules",
         TrybEdycji::Dodaj,
         QDate(2026, 3, 2),
         QDate(2026, 1, 1),
         QDate(2026, 4, 1),
         R::Dobrze,
         {},
         {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The period bounds and the latest-document date come in as arguments, and the rule takes
        // no transaction.
        const SprawdzenieRaportu s = SprawdzRaport(raport(p.od, p.do_), p.tryb, kOd, kDo, p.dokument);
        EXPECT_EQ(s.rodzaj, p.rodzaj);
        EXPECT_EQ(s.tekst, p.tekst);
        EXPECT_EQ(s.nowaDataDo, p.nowaData);
    }
    // A report being closed with its closing date cleared: the empty date is earlier than
    // the latest document (the question proposes that document's date), else than the
    // opening date.
    const struct {
        const char* nazwa;
        std::optional<QDate> dokument;
        R rodzaj;
        QString tekst;
        std::optional<QDate> nowaData;
    } zamykane[] = {
        {"with documents", QDate(2026, 3, 5), R::PytanieOPozniejszych,
         QString::fromUtf8(komunikat::kPozniejszeDokumenty), QDate(2026, 3, 5)},
        {"without documents", std::nullopt, R::Odmowa, QString::fromUtf8(komunikat::kZamknieciePrzedOtwarciem), {}},
    };
    for (const auto& p : zamykane) {
        SCOPED_TRACE(p.nazwa);
        // The closed flag is set and the closing date left invalid, so both outcomes come from
        // comparing that empty date.
        RaportEdycja zamykany = raport(QDate(2026, 3, 2), {});
        zamykany.zamkniety = 1;
        const SprawdzenieRaportu z = SprawdzRaport(zamykany, TrybEdycji::Popraw, kOd, kDo, p.dokument);
        EXPECT_EQ(z.rodzaj, p.rodzaj);
        EXPECT_EQ(z.tekst, p.tekst);
        EXPECT_EQ(z.nowaDataDo, p.nowaData);
    }
    // The closing date must lie in the period even within the opening month.
    const SprawdzenieRaportu s = SprawdzRaport(raport(QDate(2026, 3, 2), QDate(2026, 3, 20)), TrybEdycji::Popraw, kOd,
                                               QDate(2026, 3, 15), std::nullopt);
    // The period end passed is 2026-03-15, so a 2026-03-20 closing inside the opening month is
    // still refused, and the message quotes that end rather than kDo.
    EXPECT_EQ(s.tekst, QStringLiteral("Data zamknięcia musi zawierać się w okresie 2026-01-01 - 2026-03-15."));
}

TEST(RaportyKasoweReguly, NewReportRefusalsInOrder)
{
    struct Przypadek {
        const char* nazwa;
        StanRejestruRaportow s;
        QStringList teksty;
    };
    // Each case lists every refusal expected, in order; an empty list lets the report be opened.
    // With no period row only its own message comes back, not the three asking for missing fields,
    // and the closed period likewise yields a single message.
    const Przypadek przypadki[] = {
        {"all known, open period", {QStringLiteral("2026"), 10, 1, 5, false, false}, {}},
        {"no period row for the company",
         {QString(), -1, -1, -1, false, true},
         {QStringLiteral("Brak zdefiniowanego okresu.")}},
        {"bank without anything",
         {QStringLiteral("2026"), -1, -1, -1, false, false},
         {QStringLiteral("Należy określić OKRES"), QStringLiteral("Należy określić SPOŁKĘ"),
          QStringLiteral("Należy określić RACHUNEK")}},
        {"cash never asks for the account", {QStringLiteral("2026"), 10, 1, -1, true, false}, {}},
        {"bank without an account",
         {QStringLiteral("2026"), 10, 1, 0, false, false},
         {QStringLiteral("Należy określić RACHUNEK")}},
        {"closed period",
         {QStringLiteral("2026"), 10, 1, 0, true, true},
         {QStringLiteral("Okres zamknięty.\nOtwieranie i zamykanie raportów zablokowane.")}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        EXPECT_EQ(OdmowyNowegoRaportu(p.s), p.teksty);
    }
}

TEST(RaportyKasoweReguly, ProposalsRoundInterestThenTotal)
{
    // Money::fromUnits counts ten-thousandths, so 1000000 is 100.00. The last field is what the
    // Skladki proposal sums: 100 + 0 + 40 = 140.
    const QVector<NaleznoscOtwarta> n = {
        {1, QDate(2026, 1, 1), Money::fromUnits(1000000), Money::fromUnits(1000000)}, // contribution 100.00
        {2, QDate(2026, 1, 1), Money::fromUnits(50000), Money()}, // interest doc 5.00
        {3, QDate(2026, 1, 1), Money::fromUnits(400000), Money::fromUnits(400000)}, // carried over 40.00
    };
    // Interest by document: halves go to the even tenth.
    auto odsetki = [](const NaleznoscOtwarta& x, Money) {
        switch (x.idDok) {
        case 1: return Money::fromUnits(12500); // 1.25 -> 1.2
        case 2: return Money::fromUnits(13500); // 1.35 -> 1.4
        default: return Money::fromUnits(4900); // 0.49 -> 0.5
        }
    };
    struct Przypadek {
        RodzajPropozycji r;
        Money wynik;
    };
    // Traced: all receivables give 145.00 plus interest of 1.2 + 1.4 + 0.5 = 3.1, that is 148.10.
    // Contributions with interest give 140 + 3.1 = 143.10, which includes the interest document's
    // 1.4 even though its amount is left out.
    const Przypadek przypadki[] = {
        {RodzajPropozycji::Skladki, Money::fromUnits(1400000)},
        {RodzajPropozycji::NaleznosciZOdsetkami, Money::fromUnits(1450000 + 12000 + 14000 + 5000)},
        {RodzajPropozycji::SkladkiZOdsetkami, Money::fromUnits(1400000 + 12000 + 14000 + 5000)},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(PropozycjaKwoty(p.r, n, odsetki), p.wynik);
    // An empty list gives no value at all, which a caller can tell apart from a zero proposal.
    EXPECT_FALSE(PropozycjaKwoty(RodzajPropozycji::Skladki, {}, odsetki).has_value());
    // Receivables none of which is a contribution: zero, not "nothing to settle".
    EXPECT_EQ(PropozycjaKwoty(RodzajPropozycji::Skladki, {n[1]}, odsetki), Money());
}

TEST(RaportyKasoweReguly, DocumentSaveChecks)
{
    PozycjaRaportu p;
    p.dataDok = QDate(2026, 3, 5);
    const QDate od(2026, 3, 2), do_(2026, 3, 31);
    // The amount is checked before the date: the default zero amount is refused even though the
    // date lies inside the report.
    ASSERT_TRUE(SprawdzPozycje(p, od, do_));
    EXPECT_EQ(SprawdzPozycje(p, od, do_)->tekst, QStringLiteral("Pole \"Kwota\": Podaj kwotę dokumentu."));
    p.kwota = Money::fromInt(-5); // a negative amount is accepted
    EXPECT_FALSE(SprawdzPozycje(p, od, do_));
    // One day before the 2026-03-02 opening.
    p.dataDok = QDate(2026, 3, 1);
    EXPECT_EQ(SprawdzPozycje(p, od, do_)->tekst,
              QStringLiteral("Data dokumentu nie może być mniejsza od daty otwarcia raportu."));
    p.dataDok = QDate(2026, 4, 1);
    EXPECT_EQ(SprawdzPozycje(p, od, do_)->tekst,
              QStringLiteral("Data dokumentu nie może być większa od daty 2026-03-31."));
    // The date-only check joins both bounds into one message and returns nothing for the closing
    // date itself.
    EXPECT_EQ(SprawdzDatePozycji(QDate(2026, 4, 1), od, do_),
              QStringLiteral("Data dokumentu musi zawierać się w przedziale\n2026-03-02 - 2026-03-31"));
    EXPECT_FALSE(SprawdzDatePozycji(QDate(2026, 3, 31), od, do_));
}

namespace {

// Each test gets a freshly upgraded database with one company, period 10 for 2026, two members and
// member 1's receivables; statements that wait on a lock give up after one second.
class RaportyKasoweDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = std::make_unique<Connection>();
        ConnectionParams p = orven::test::embeddedParams(orven::test::freshUpgradedOrvenDb());
        p.lockTimeoutSeconds = 1;
        conn->open(p);
        // Receivable 503 carries two positions of 20 that add up to its own 40, and every
        // receivable's interest date is 2026-04-01.
        const char* sql[] = {
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (1, '00-001', "
            "'Alfa', 'Alfa', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, ZAOKR_ODS, "
            "CZY_MIN_KWOTA, AKTYWNA, ID_GMINA_ZARZ) "
            "VALUES (1, 'Spółka Wodna Alfa', 'SWA', 1, 31, 3, -2, -2, 0, 1, 1)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) VALUES (10, '2026', "
            "'2026-01-01', '2026-12-31', '2026-03-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY, "
            "MIN_KWOTA_SKL) "
            "VALUES (1, 10, 10, 5, 8.8, 10, 0, 0)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', 1, "
            "'1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (2, 'Nowak', 'Anna', 1, "
            "'2')",
            // Member 1: a contribution, an interest document and a carried-over receivable
            // listing two contributions; member 2 owes nothing.
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_ODSETEK, "
            "KWOTA, "
            "KWOTA_DO_ROZL, CZY_KWOTA, ROZLICZONY) VALUES (501, 1, 10, 1, 1, '1/2026', '2026-02-01', '2026-04-01', "
            "100, 100, 1, 0)",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_ODSETEK, "
            "ODSETKI, "
            "KWOTA_DO_ROZL, CZY_ODSETKI, ROZLICZONY) VALUES (502, 2, 10, 1, 1, '2/2026', '2026-02-01', '2026-04-01', "
            "5, 5, 1, 0)",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_ODSETEK, "
            "KWOTA, "
            "KWOTA_DO_ROZL, CZY_KWOTA, ROZLICZONY) VALUES (503, 10, 10, 1, 1, '3/2026', '2026-01-01', '2026-04-01', "
            "40, 40, 1, 0)",
            "INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA) VALUES (503, 601, 10, 1, "
            "20)",
            "INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA) VALUES (503, 602, 10, 1, "
            "20)",
        };
        // The rows are committed one by one, so the helpers' transactions, each opened and
        // committed separately, see them.
        for (const char* s : sql)
            execCommitted(*conn, QString::fromUtf8(s));
        Transaction tr(*conn);
        tr.start();
        // Adds a posting template for document kind 102 with one line, and keeps its id in dekret;
        // the receipt of that kind checked below ends with exactly one posting row.
        dekret = DodajDekret(tr, QStringLiteral("Wpłata"), 102, true,
                             {{0, QStringLiteral("KP [DOK_NR]"), QStringLiteral("100"), QStringLiteral("201-[KTH_NR]"),
                               QStringLiteral("Kwota")}});
        tr.commit();
    }
    // Reads one committed value through the fixture connection, outside any test transaction.
    Value scalar(const QString& sql) { return scalarCommitted(*conn, sql); }

    // A report opened and saved by the rules, committed.
    int otworz(const QDate& dzis)
    {
        Transaction tr(*conn);
        tr.start();
        // Asks for a new report of company 1 in period 10 on the given day; an empty result is a
        // refusal.
        auto r = NowyRaport(tr, 1, 10, 0, true, dzis);
        // A refused report yields 0 and commits nothing, which is how the tests detect the
        // refusal.
        if (!r)
            return 0;
        ZapiszRaport(tr, *r, true);
        tr.commit();
        return r->idRaport;
    }
    int dokument(int raport, int typ, int kontrah, Money kwota, const QDate& data)
    {
        Transaction tr(*conn);
        tr.start();
        // Starts a position of the given kind for the member in the report and saves it with the
        // whole year as bounds. Any refusal fails the test, and the id read after the save is
        // returned.
        PozycjaRaportu p = NowaPozycja(tr, typ, 10, raport, 0, 1, kontrah, data);
        p.kwota = kwota;
        const auto o = ZapiszPozycje(tr, p, true, QDate(2026, 1, 1), QDate(2026, 12, 31));
        EXPECT_FALSE(o) << (o ? o->tekst.toStdString() : std::string());
        tr.commit();
        return p.idDok;
    }
    void zamknij(int raport, const QDate& data)
    {
        Transaction tr(*conn);
        tr.start();
        // ASSERT_TRUE here returns only from the helper, so a failed preparation leaves the report
        // open while the test goes on.
        auto r = PrzygotujZamkniecie(tr, raport, data);
        ASSERT_TRUE(r);
        ZapiszRaport(tr, *r, false);
        tr.commit();
    }

    std::unique_ptr<Connection> conn;
    int dekret = 0;
};

} // namespace

TEST_F(RaportyKasoweDb, BalanceCarriedFromReportToReport)
{
    // Opened on 2026-03-02 as the first cash report of the period.
    const int r1 = otworz(QDate(2026, 3, 2));
    ASSERT_GT(r1, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NR_STR FROM RAPORTY WHERE ID_RAPORT = %1").arg(r1)).toString(),
              QStringLiteral("RK 1/2026"));
    // Another report is refused while this one is open.
    EXPECT_EQ(otworz(QDate(2026, 3, 3)), 0);

    // A receipt of 100 from member 1, then a payout of 30.50 for member 2.
    const int kp = dokument(r1, 102, 1, Money::fromInt(100), QDate(2026, 3, 5));
    dokument(r1, 103, 2, Money::fromUnits(305000), QDate(2026, 3, 6)); // payout 30.50
    // The receipt got its number within the report and its postings.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NR_DOK FROM DOK WHERE ID_DOK = %1").arg(kp)).toString(),
              QStringLiteral("1/1/2026"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOK_DEKRETY WHERE ID_DOK = %1").arg(kp)).toInt(), 1);
    // The new receipt is open in full: its amount left to settle equals its 100.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = %1").arg(kp)).toMoney(),
              Money::fromInt(100));
    // The balances are recomputed after each save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT BZ FROM RAPORTY WHERE ID_RAPORT = %1").arg(r1)).toMoney(),
              Money::fromUnits(695000));

    zamknij(r1, QDate(2026, 3, 31));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZAMKNIETY FROM RAPORTY WHERE ID_RAPORT = %1").arg(r1)).toInt(), 1);
    // Opened on 2026-05-05, yet its opening date comes from the previous report, not from this
    // day.
    const int r2 = otworz(QDate(2026, 5, 5));
    ASSERT_GT(r2, 0);
    // The next report opens the day after the previous closing date, with its balance.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_OD FROM RAPORTY WHERE ID_RAPORT = %1").arg(r2)).toDate(),
              QDate(2026, 4, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BO FROM RAPORTY WHERE ID_RAPORT = %1").arg(r2)).toMoney(),
              Money::fromUnits(695000));
    // Traced: 69.50 − 5 = 64.50; the negative receipt lowers the balance.
    dokument(r2, 102, 1, Money::fromInt(-5), QDate(2026, 4, 2)); // a negative receipt is allowed
    EXPECT_EQ(scalar(QStringLiteral("SELECT BZ FROM RAPORTY WHERE ID_RAPORT = %1").arg(r2)).toMoney(),
              Money::fromUnits(645000));

    // A later change of the first report flows into the second one's opening balance.
    Transaction tr(*conn);
    tr.start();
    // Reopening the closed first report lets a receipt be added to it while the second report is
    // open.
    OtworzRaportPonownie(tr, r1);
    tr.commit();
    // A receipt of 10 dated 2026-03-07 inside the first report raises the second report's opening
    // balance to 69.50 + 10 = 79.50, with no save of the second report.
    dokument(r1, 102, 2, Money::fromInt(10), QDate(2026, 3, 7));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BO FROM RAPORTY WHERE ID_RAPORT = %1").arg(r2)).toMoney(),
              Money::fromUnits(795000));
}

TEST_F(RaportyKasoweDb, ZeroAmountAndDateOutsideTheReportWriteNothing)
{
    const int r = otworz(QDate(2026, 3, 2));
    Transaction tr(*conn);
    tr.start();
    PozycjaRaportu p = NowaPozycja(tr, 102, 10, r, 0, 1, 1, QDate(2026, 3, 5));
    // The new position still has its default zero amount, so the refusal names the amount field.
    auto o = ZapiszPozycje(tr, p, true, QDate(2026, 3, 2), QDate(2026, 3, 31));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->pole, PoleOdmowy::Kwota);
    p.kwota = Money::fromInt(10);
    p.dataDok = QDate(2026, 4, 1);
    // The amount is now set, but 2026-04-01 lies after the 2026-03-31 bound, so the refusal moves
    // to the date field.
    o = ZapiszPozycje(tr, p, true, QDate(2026, 3, 2), QDate(2026, 3, 31));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->pole, PoleOdmowy::Data);
    // The test commits after both refusals and then counts no rows, which shows a refused save
    // writes nothing.
    tr.commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_RAPORT = %1").arg(r)).toInt(), 0);
}

TEST_F(RaportyKasoweDb, ProposalsCountEachReceivableOnce)
{
    Transaction tr(*conn);
    tr.start();
    // The carried-over receivable lists two contributions and still counts once.
    EXPECT_EQ(NaleznosciOtwarte(tr, 1, 1).size(), 3);
    struct Przypadek {
        RodzajPropozycji r;
        int kontrah;
        QDate data;
        std::optional<Money> wynik;
    };
    // Traced on 2026-03-05, before the 2026-04-01 interest date of every receivable: contributions
    // give 100 + 40 = 140, all receivables give 140 + 5 = 145, and adding interest adds nothing.
    // Member 2 owes nothing, so no proposal comes back.
    const Przypadek przypadki[] = {
        {RodzajPropozycji::Skladki, 1, QDate(2026, 3, 5), Money::fromInt(140)},
        // No interest is due before the interest date.
        {RodzajPropozycji::NaleznosciZOdsetkami, 1, QDate(2026, 3, 5), Money::fromInt(145)},
        {RodzajPropozycji::SkladkiZOdsetkami, 1, QDate(2026, 3, 5), Money::fromInt(140)},
        {RodzajPropozycji::Skladki, 2, QDate(2026, 3, 5), std::nullopt},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(PropozycjaKwoty(tr, p.r, p.kontrah, 1, p.data), p.wynik);
    // Later, interest is added to each base.
    const auto zOdsetkami = PropozycjaKwoty(tr, RodzajPropozycji::SkladkiZOdsetkami, 1, 1, QDate(2026, 10, 1));
    ASSERT_TRUE(zOdsetkami);
    EXPECT_GT(*zOdsetkami, Money::fromInt(140));
    EXPECT_EQ(*zOdsetkami, zOdsetkami->roundHalfEven(1));
}

TEST_F(RaportyKasoweDb, MemberChangeGivesSettledAmountsBack)
{
    const int r = otworz(QDate(2026, 3, 2));
    const int kp = dokument(r, 102, 1, Money::fromInt(100), QDate(2026, 3, 5));
    // A settlement of the contribution by the receipt, as the settle window writes it.
    execCommitted(*conn,
                  QStringLiteral("INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA, ID_KONTRAH, "
                                 "ID_SPOLKI) VALUES (1, 501, %1, 60, '2026-03-05', 1, 1)")
                      .arg(kp));
    // Both sides now show 100 − 60 = 40 left to settle and are marked settled.
    execCommitted(*conn, QStringLiteral("UPDATE DOK SET KWOTA_DO_ROZL = 40, ROZLICZONY = 1 WHERE ID_DOK = 501"));
    execCommitted(*conn, QStringLiteral("UPDATE DOK SET KWOTA_DO_ROZL = 40, ROZLICZONY = 1 WHERE ID_DOK = %1").arg(kp));
    Transaction tr(*conn);
    tr.start();
    auto p = CzytajPozycje(tr, kp);
    ASSERT_TRUE(p);
    // The receipt's settled payments sum to the single 60 row.
    EXPECT_EQ(SumaSplat(tr, kp, false), Money::fromInt(60));
    // Removing the receipt's settlements gives the 60 back to both sides. The receipt in memory
    // returns to 100 unsettled, and after the commit receivable 501 returns to 100 and the
    // settlement row is gone.
    UsunRozliczeniaPozycji(tr, *p, false);
    EXPECT_EQ(p->kwotaDoRozl, Money::fromInt(100));
    EXPECT_EQ(p->rozliczony, 0);
    tr.commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = 501")).toMoney(),
              Money::fromInt(100));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 501")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")).toInt(), 0);
}
