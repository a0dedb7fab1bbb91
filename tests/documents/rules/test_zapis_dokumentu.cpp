// Saving a document: the checks in order with their texts, the write-off shared
// over its receivables, and the save as one unit in the caller's transaction.
#include "documents/rules/Dekrety.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/ZapisDokumentu.h"
#include "platform/data/DbError.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <memory>

using namespace orven;
using namespace orven::dokumenty;

namespace {

// Parses a decimal literal into Money and dereferences the result without a check, so each literal
// passed in these tests must be one Money::parse accepts.
Money m(const char* s) { return *Money::parse(QString::fromLatin1(s)); }
// The period runs from 1 January to 31 December 2026; the third date, 31 March 2026, is the one
// read back as dataOdsetekOd when interest dates are derived below.
const DatyDokumentu kDaty {QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 3, 31)};

DokumentEdycja dokument(int typ)
{
    DokumentEdycja d;
    // 500 is the document that the fixture's DOK_POZ rows belong to, and the one stan(500) reads
    // back.
    d.idDok = 500;
    d.idDokTyp = typ;
    d.idOkres = 10;
    d.idSpolki = 1;
    d.idKontrah = 1;
    // Payment on 24 May is the document date plus the 14 days of terminPlatnosci. It lies after
    // the 31 March interest date, so derived interest dates keep it.
    d.dataDok = d.dataWpr = QDate(2026, 5, 10);
    d.dataPlatnosci = QDate(2026, 5, 24);
    d.terminPlatnosci = 14;
    d.kwota = m("100");
    d.kosztyUpomnienia = m("8.80");
    d.odsetki = m("3.51");
    d.czyKwota = typ == Skladka || typ == Umorzenie;
    d.czyKosztyUpomnienia = typ == Upomnienie || typ == Umorzenie;
    d.czyOdsetki = typ == Odsetki || typ == Umorzenie;
    return d;
}

// One case of the document check; oczekiwany is the exact refusal text, or nullptr when the
// document must pass.
struct Sprawdzenie {
    const char* opis;
    int typ;
    QDate data;
    const char* kwota;
    const char* koszty;
    const char* oczekiwany; // nullptr: accepted
};

TEST(SprawdzenieDokumentu, RefusalsInOrder)
{
    // Period bounds are inclusive, and an invalid date counts as outside. The sixth case is
    // outside and of value 0 and expects the period text, so the period is checked before the
    // sums. A reminder is judged by its costs alone: 100 demanded with no costs gives kZeroweSumy,
    // and costs with nothing demanded give kZeroweUpomnienie. A demand letter and an opening
    // balance pass at 0.
    const Sprawdzenie przypadki[] = {
        {"first day of the period", Skladka, QDate(2026, 1, 1), "100", "0", nullptr},
        {"last day of the period", Skladka, QDate(2026, 12, 31), "100", "0", nullptr},
        {"day before the period", Skladka, QDate(2025, 12, 31), "100", "0", komunikat::kPozaOkresem},
        {"day after the period", Skladka, QDate(2027, 1, 1), "100", "0", komunikat::kPozaOkresem},
        {"no date", Skladka, QDate(), "100", "0", komunikat::kPozaOkresem},
        {"outside the period comes before a zero value", Skladka, QDate(2027, 1, 1), "0", "0", komunikat::kPozaOkresem},
        {"contribution of 0", Skladka, QDate(2026, 5, 10), "0", "0", komunikat::kZeroweSumy},
        {"reminder without costs", Upomnienie, QDate(2026, 5, 10), "100", "0", komunikat::kZeroweSumy},
        {"reminder with costs but nothing demanded", Upomnienie, QDate(2026, 5, 10), "0", "8.80",
         komunikat::kZeroweUpomnienie},
        {"reminder", Upomnienie, QDate(2026, 5, 10), "100", "8.80", nullptr},
        {"demand letter of value 0", Wezwanie, QDate(2026, 5, 10), "0", "0", nullptr},
        {"opening balance of value 0", BoNaleznosc, QDate(2026, 5, 10), "0", "0", nullptr},
    };
    for (const Sprawdzenie& c : przypadki) {
        DokumentEdycja d = dokument(c.typ);
        d.dataDok = c.data;
        d.kwota = m(c.kwota);
        d.kosztyUpomnienia = m(c.koszty);
        // Interest is cleared so that no case gets a nonzero sum from it, whatever its type's
        // flags.
        d.odsetki = Money();
        // The check returns no value on acceptance and the refusal text otherwise. true marks the
        // document as new, which decides whether its open amount is recomputed, as the next test
        // shows.
        const auto wynik = SprawdzDokument(d, true, kDaty);
        if (c.oczekiwany)
            EXPECT_EQ(wynik.value_or(QString()), QString::fromUtf8(c.oczekiwany)) << c.opis;
        else
            EXPECT_FALSE(wynik) << c.opis << ": " << wynik.value_or(QString()).toStdString();
    }
}

TEST(SprawdzenieDokumentu, OpenAmountOfNewDocumentsAndInterestDate)
{
    DokumentEdycja d = dokument(Upomnienie);
    // 1 is not the counted amount: for a new reminder the check replaces it with the counted sum.
    // That sum is the 8.80 of costs only, since czyKwota is false for a reminder and its 100 is
    // left out.
    d.kwotaDoRozl = m("1");
    ASSERT_FALSE(SprawdzDokument(d, true, kDaty));
    EXPECT_EQ(d.kwotaDoRozl, m("8.80")); // the reminder counts its costs
    // The interest date becomes the payment date, 24 May, because that is later than the 31 March
    // in kDaty.
    EXPECT_EQ(d.dataOdsetek, QDate(2026, 5, 24));

    DokumentEdycja z = dokument(Skladka);
    z.kwotaDoRozl = m("40");
    // false marks an existing document: the check leaves both its open amount and, further down,
    // its stored interest date as they are.
    ASSERT_FALSE(SprawdzDokument(z, false, kDaty));
    EXPECT_EQ(z.kwotaDoRozl, m("40")); // a modified document keeps it
    // and its stored interest date: the contribution run set it, no save moves it back.
    z.dataOdsetek = QDate(2026, 2, 14);
    ASSERT_FALSE(SprawdzDokument(z, false, kDaty));
    EXPECT_EQ(z.dataOdsetek, QDate(2026, 2, 14));

    struct C {
        int typ;
        QDate platnosc;
        QDate oczekiwana;
    };
    // Traced: a contribution paid 1 March moves to the 31 March interest date, while one paid 1
    // April keeps its date. A reminder of 30 March moves to 31 March. An opening receivable or
    // payment keeps its 2025 date, but a BzNaleznosc of 1 March 2025 becomes 31 March 2026, so for
    // Skladka, Upomnienie and BzNaleznosc the later of the two dates wins.
    const C daty[] = {
        {Skladka, QDate(2026, 3, 1), QDate(2026, 3, 31)},     {Skladka, QDate(2026, 4, 1), QDate(2026, 4, 1)},
        {Upomnienie, QDate(2026, 3, 30), QDate(2026, 3, 31)}, {BoNaleznosc, QDate(2025, 3, 1), QDate(2025, 3, 1)},
        {BoSplata, QDate(2025, 3, 1), QDate(2025, 3, 1)},     {BzNaleznosc, QDate(2025, 3, 1), QDate(2026, 3, 31)},
    };
    for (const C& c : daty)
        EXPECT_EQ(DataOdsetekDokumentu(c.typ, c.platnosc, kDaty.dataOdsetekOd), c.oczekiwana) << c.typ;
}

TEST(RozdzialUmorzenia, SharesInListOrder)
{
    struct C {
        const char* opis;
        const char* kwota;
        QVector<const char*> otwarte;
        QVector<const char*> udzialy; // empty: refused
    };
    // Shares are handed out in list order, each the smaller of its open amount and what is left:
    // 100 over 60 and 70 gives 60 then 40, and 80 over 70 and 60 gives 70 then 10. An amount below
    // the open total is allowed and leaves the last ones short or at 0; one above it, or an empty
    // list, is refused. Open amounts are first rounded to hundredths, 0.105 to 0.10 and 0.1051 to
    // 0.11, so 0.21 covers them exactly.
    const C przypadki[] = {
        {"unlocked 100 over 60 and 70", "100", {"60", "70"}, {"60", "40"}},
        {"0.30 over 0.10 and 0.20", "0.30", {"0.10", "0.20"}, {"0.10", "0.20"}},
        {"runs out: the last gets 0", "50", {"60", "70"}, {"50", "0"}},
        {"exact cover", "130", {"60", "70"}, {"60", "70"}},
        {"list order, not size order", "80", {"70", "60"}, {"70", "10"}},
        {"not covered", "131", {"60", "70"}, {}},
        {"nothing listed", "10", {}, {}},
        {"amounts rounded to hundredths first", "0.21", {"0.105", "0.1051"}, {"0.10", "0.11"}},
    };
    for (const C& c : przypadki) {
        QVector<Money> otwarte;
        for (const char* a : c.otwarte)
            otwarte.push_back(m(a));
        // The result is either no value, for a refusal, or one share per open amount in the same
        // order, zeros included, as the size check below requires.
        const auto u = RozdzielUmorzenie(m(c.kwota), otwarte);
        if (c.udzialy.isEmpty()) {
            EXPECT_FALSE(u) << c.opis;
            continue;
        }
        ASSERT_TRUE(u) << c.opis;
        ASSERT_EQ(u->size(), c.udzialy.size()) << c.opis;
        for (qsizetype i = 0; i < u->size(); ++i)
            EXPECT_EQ((*u)[i], m(c.udzialy[i])) << c.opis << " #" << i;
    }
}

// A company with three open contributions of one member and posting templates.
class ZapisDb : public ::testing::Test {
protected:
    // Each test gets a freshly upgraded database with company 1, period 10 for 2026 and member 1.
    // It also holds three unsettled DOK rows, 101, 102 and 103, open for 60, 70 and 5, each linked
    // by a DOK_POZ row of document 500, which itself does not exist yet.
    void SetUp() override
    {
        conn = std::make_unique<Connection>();
        conn->open(test::embeddedParams(test::freshUpgradedOrvenDb()));
        const char* sql[] = {
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC) "
            "VALUES (1, 'Spółka', 'S', 1, 1, 31, 3)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (10, '2026', '2026-01-01', '2026-12-31')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', '1')",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, "
            "CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY) VALUES (101, 1, 10, 1, 1, '1/2026', 60, 60, 1, 0, 0, 0)",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, "
            "CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY) VALUES (102, 1, 10, 1, 1, '2/2026', 70, 70, 1, 0, 0, 0)",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, "
            "CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY) VALUES (103, 1, 10, 1, 1, '3/2026', 5, 5, 1, 0, 0, 0)",
            "INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ) VALUES (500, 101, 4, 1)",
            "INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ) VALUES (500, 102, 4, 1)",
            "INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ) VALUES (500, 103, 4, 1)",
        };
        // Every row is committed on its own, so the tests' transactions start from rows already
        // visible to the committed reads that stan and ile make.
        for (const char* s : sql)
            test::execCommitted(*conn, QString::fromUtf8(s));
        // The posting template for write-offs is added and committed in a transaction of its own;
        // its id goes into dekret for umorzenie to attach.
        Transaction tr(*conn);
        tr.start();
        dekret = DodajDekret(tr, QStringLiteral("Umorzenie"), Umorzenie, true,
                             {{0, QStringLiteral("Umorzenie [DOK_NR]"), QStringLiteral("760"), QStringLiteral("201"),
                               QStringLiteral("Kwota")}});
        tr.commit();
    }

    // A write-off whose only nonzero amount is kwota, numbered and carrying the fixture's posting
    // template.
    DokumentEdycja umorzenie(const char* kwota)
    {
        DokumentEdycja d = dokument(Umorzenie);
        d.kwota = m(kwota);
        d.kosztyUpomnienia = d.odsetki = Money();
        d.nrDok = QStringLiteral("1/UM/2026");
        d.idDekret = dekret;
        return d;
    }
    // Positions of the write-off in the order 101, 102, 103. The defaults equal the open amounts
    // in the database; other values model a list that no longer matches them.
    QVector<PozycjaUmorzenia> lista(const char* o1 = "60", const char* o2 = "70", const char* o3 = "5")
    {
        return {{101, m(o1), 101, 4, 1}, {102, m(o2), 102, 4, 1}, {103, m(o3), 103, 4, 1}};
    }
    // Reads the open amount and ROZLICZONY of one DOK row, as "open/state", through a committed
    // read, or "none" when the row is absent. This is how the tests prove that a save left nothing
    // behind.
    QString stan(int idDok)
    {
        const ResultSet r
            = test::rowsCommitted(*conn, QStringLiteral("SELECT KWOTA_DO_ROZL, ROZLICZONY FROM DOK WHERE ID_DOK = :ID"),
                                  Params().set(QStringLiteral("ID"), idDok));
        if (r.rows.isEmpty())
            return QStringLiteral("none");
        return r.rows[0].value(0).toMoney().toString() + QLatin1Char('/') + r.rows[0].value(1).toString();
    }
    int ile(const QString& sql) { return test::scalarCommitted(*conn, sql).toInt(); }

    std::unique_ptr<Connection> conn;
    int dekret = 0;
};

// 100 is shared 60, 40 and 0 over the receivables. Each share lowers its open amount and sets
// ROZLICZONY to 2 at zero or to 1 when part remains, and the write-off itself ends at 0.00/2.
TEST_F(ZapisDb, WriteOffSettlesListedReceivablesInListOrder)
{
    Transaction tr(*conn);
    tr.start();
    DokumentEdycja d = umorzenie("100");
    ZapiszDokument(tr, d, true, kDaty, lista());
    tr.commit();

    EXPECT_EQ(stan(101), QStringLiteral("0.00/2"));
    EXPECT_EQ(stan(102), QStringLiteral("30.00/1"));
    // It also gets no settlement row, as the count of two below shows.
    EXPECT_EQ(stan(103), QStringLiteral("5.00/0")); // share 0: untouched
    EXPECT_EQ(stan(500), QStringLiteral("0.00/2"));
    // Only the two nonzero shares become settlement rows for ID_SPLATA 500, dated with the
    // document date and carrying its member.
    const ResultSet r = test::rowsCommitted(
        *conn,
        QStringLiteral(
            "SELECT ID_NAL, KWOTA, DATA, ID_KONTRAH, ID_SPOLKI FROM ROZRACHUNKI WHERE ID_SPLATA = 500 ORDER BY ID_NAL"));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].value(1).toMoney(), m("60"));
    EXPECT_EQ(r.rows[1].value(1).toMoney(), m("40"));
    EXPECT_EQ(r.rows[0].value(2).toDate(), QDate(2026, 5, 10));
    EXPECT_EQ(r.rows[0].value(3).toInt(), 1);
    const ResultSet poz = test::rowsCommitted(
        *conn, QStringLiteral("SELECT ID_DZIALKI, KWOTA FROM DOK_POZ WHERE ID_DOK = 500 ORDER BY ID_DZIALKI"));
    ASSERT_EQ(poz.rows.size(), 2); // the position with a share of 0 is removed
    EXPECT_EQ(poz.rows[0].value(1).toMoney(), m("60"));
    EXPECT_EQ(poz.rows[1].value(1).toMoney(), m("40"));
    // One posting row comes from the single-line template, and the record lock is left at 0 after
    // the save.
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_DEKRETY WHERE ID_DOK = 500")), 1);
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT BLOKADA FROM DOK WHERE ID_DOK = 500")).toInt(), 0);
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT DATA_ODSETEK FROM DOK WHERE ID_DOK = 500")).toDate(),
              QDate(2026, 5, 24));
}

// 200 exceeds the 135 open in total, so the save is refused with kUmorzenieZaMalo.
TEST_F(ZapisDb, RefusalsWriteNothing)
{
    Transaction tr(*conn);
    tr.start();
    DokumentEdycja d = umorzenie("200");
    try {
        ZapiszDokument(tr, d, true, kDaty, lista());
        FAIL() << "not covered: refused";
    } catch (const OdmowaZapisu& e) {
        EXPECT_EQ(e.tekst(), QString::fromUtf8(komunikat::kUmorzenieZaMalo));
    }
    // The list is older than the receivable: 102 was settled elsewhere down to 10.
    test::execCommitted(*conn, QStringLiteral("UPDATE DOK SET KWOTA_DO_ROZL = 10, ROZLICZONY = 1 WHERE ID_DOK = 102"));
    Transaction tr2(*conn);
    tr2.start();
    d = umorzenie("100");
    try {
        ZapiszDokument(tr2, d, true, kDaty, lista());
        FAIL() << "share above the open amount: refused";
    } catch (const OdmowaZapisu& e) {
        EXPECT_TRUE(e.tekst().startsWith(QString::fromUtf8(komunikat::kUmorzenieBlad))) << e.tekst().toStdString();
    }
    // Both transactions are committed, so anything the refused saves had written would show up in
    // the checks below.
    tr2.commit();
    tr.commit();
    EXPECT_EQ(stan(101), QStringLiteral("60.00/0"));
    EXPECT_EQ(stan(102), QStringLiteral("10.00/1"));
    EXPECT_EQ(stan(500), QStringLiteral("none"));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
    // The fixture's positions have no KWOTA and a save fills it with the share, so no amount set
    // means no position was touched.
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_POZ WHERE KWOTA IS NOT NULL")), 0);
}

// Amounts the DOK columns would round or refuse never reach them: a clear refusal,
// nothing written.
TEST_F(ZapisDb, AmountsBeyondGroszeOrTheColumnAreRefused)
{
    // Each case is saved in its own transaction. The expected text is the field's label and reason
    // followed by the line asking to correct the document, with the limit written with
    // non-breaking spaces as grouping.
    struct Przypadek {
        const char* kwota;
        const char* koszty;
        const char* poczatek;
    } przypadki[] = {
        {"0.0001", "0", "Pole \"Kwota\": kwota może mieć najwyżej 2 miejsca po przecinku."},
        {"100.005", "0", "Pole \"Kwota\": kwota może mieć najwyżej 2 miejsca po przecinku."},
        {"10", "0.001", "Pole \"Koszty upomnienia\": kwota może mieć najwyżej 2 miejsca po przecinku."},
        {"10000000000000", "0",
         "Pole \"Kwota\": kwota może wynosić od -9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł do 9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł."},
        {"-10000000000000", "0",
         "Pole \"Kwota\": kwota może wynosić od -9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł do 9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł."},
    };
    for (const Przypadek& c : przypadki) {
        Transaction tr(*conn);
        tr.start();
        DokumentEdycja d = dokument(Skladka);
        d.kwota = m(c.kwota);
        d.kosztyUpomnienia = m(c.koszty);
        try {
            // Called without a position list.
            ZapiszDokument(tr, d, true, kDaty);
            ADD_FAILURE() << c.kwota << " saved";
        } catch (const OdmowaZapisu& e) {
            EXPECT_EQ(e.tekst(), QString::fromUtf8(c.poczatek) + QStringLiteral("\nNależy poprawić dokument."))
                << c.kwota;
        }
        // The refused transaction is committed all the same, and stan(500) still finds no row.
        tr.commit();
        EXPECT_EQ(stan(500), QStringLiteral("none")) << c.kwota;
    }
    // The largest amount the column holds goes through.
    Transaction tr(*conn);
    tr.start();
    DokumentEdycja d = dokument(Skladka);
    // 9 999 999 999 999.99 is the upper bound named in the messages above, and it is saved
    // unchanged.
    d.kwota = m("9999999999999.99");
    ZapiszDokument(tr, d, true, kDaty);
    tr.commit();
    EXPECT_EQ(stan(500), QStringLiteral("9999999999999.99/0"));
}

// A trigger makes every insert into DOK_DEKRETY fail, so the save fails at its postings.
TEST_F(ZapisDb, FailingPostingsUndoTheWholeSaveButNotTheCallersWork)
{
    test::execCommitted(*conn, QStringLiteral("CREATE EXCEPTION E_DEKRET 'awaria dekretu'"));
    test::execCommitted(
        *conn,
        QStringLiteral("CREATE TRIGGER T_DEKRET FOR DOK_DEKRETY BEFORE INSERT AS BEGIN EXCEPTION E_DEKRET; END"));
    // The connection is reopened after the metadata change so that the transaction below runs with
    // the new trigger.
    conn->close();
    conn->open();

    Transaction tr(*conn);
    tr.start();
    // the register's pending work in the same transaction
    Query(tr, QStringLiteral("UPDATE DOK SET OPIS = 'w toku' WHERE ID_DOK = 103")).exec();
    DokumentEdycja d = umorzenie("100");
    try {
        ZapiszDokument(tr, d, true, kDaty, lista());
        FAIL() << "postings fail";
    } catch (const DbError& e) {
        // DbError carries the engine's exception text together with the line saying that the
        // document was not saved.
        EXPECT_TRUE(e.text().contains(QStringLiteral("awaria dekretu"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("Dokument nie został zapisany."))) << e.text().toStdString();
    }
    // The values the save computes are not left in the document: its open amount and settlement
    // state are as the form had them.
    EXPECT_EQ(d.kwotaDoRozl, Money()); // the form is as it was
    EXPECT_EQ(d.rozliczony, 0);
    // Committing after the failure keeps the caller's update of 103 but none of the save: there is
    // no document 500, 101 is still open for 60, and there are no settlement rows and no position
    // amounts.
    tr.commit();
    EXPECT_EQ(stan(500), QStringLiteral("none"));
    EXPECT_EQ(stan(101), QStringLiteral("60.00/0"));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_POZ WHERE KWOTA IS NOT NULL")), 0);
    EXPECT_EQ(test::scalarCommitted(*conn, QStringLiteral("SELECT OPIS FROM DOK WHERE ID_DOK = 103")).toString(),
              QStringLiteral("w toku"));
}

// After the first save the receivables stand at 0, 30 and 5.
TEST_F(ZapisDb, ModifiedWriteOffWithItsSettlementIsNotSettledTwice)
{
    Transaction tr(*conn);
    tr.start();
    DokumentEdycja d = umorzenie("100");
    ZapiszDokument(tr, d, true, kDaty, lista());
    tr.commit();
    Transaction tr2(*conn);
    tr2.start();
    d.opis = QStringLiteral("poprawione");
    // Saving the write-off again as modified, with a list of those current amounts, leaves the
    // states and the two settlement rows as they were. The list sums to 35, and sharing 100 over
    // it again would be refused as in the "not covered" case, so no new distribution takes place.
    ZapiszDokument(tr2, d, false, kDaty, lista("0", "30", "5"));
    tr2.commit();
    EXPECT_EQ(stan(101), QStringLiteral("0.00/2"));
    EXPECT_EQ(stan(102), QStringLiteral("30.00/1"));
    EXPECT_EQ(stan(500), QStringLiteral("0.00/2"));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 2);
}

TEST_F(ZapisDb, NumberDrawnInItsOwnTransaction)
{
    Transaction tr(*conn);
    tr.start();
    // The number is drawn on the connection, not in tr, so rolling tr back does not return it: the
    // next draw is one higher, and a cancelled document leaves a gap.
    const NumerDokumentu a = NadajNumerDokumentu(*conn, Umorzenie, 10, 1);
    tr.rollback();
    const NumerDokumentu b = NadajNumerDokumentu(*conn, Umorzenie, 10, 1);
    EXPECT_EQ(b.nr, a.nr + 1); // a cancelled document leaves a gap
    EXPECT_FALSE(b.nrDok.isEmpty());
}

} // namespace
