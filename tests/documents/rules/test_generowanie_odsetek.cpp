// The interest run on a real database: which receivables it charges, what an
// interest document and its position hold, a rerun, one member, the refusals and
// all-or-nothing in a transaction of its own.
#include "tests/documents/NaleznosciFixture.h"
#include "common/Odmowa.h"
#include "documents/rules/GenerowanieOdsetek.h"
#include <QMap>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;

namespace {

// kData is the default document date of a run; kKwiecien, 91 calendar days earlier, is the due and
// interest-from date of most receivables and gives 90 interest days.
const QDate kData(2026, 7, 1);
const QDate kKwiecien(2026, 4, 1);

// Builds run parameters for one company and period; kth 0 selects every member, and the payment
// date is always 14 days after the document date, which the test later reads back as
// TERMIN_PLATNOSCI 14.
ParametryOdsetek parametry(int kth = 0, QDate data = kData)
{
    ParametryOdsetek p;
    p.idSpolki = kSpolka;
    p.idOkres = kOkres;
    p.idKontrah = kth;
    p.dataWp = data;
    p.dataPlatnosci = data.addDays(14);
    return p;
}

class GenOdsetek : public NaleznosciDb {
protected:
    void SetUp() override
    {
        NaleznosciDb::SetUp();
        // id, kind, member, period, company, amount, open, state, payment, interest from
        const N n[] = {
            {1, 1, 1, kOkres, kSpolka, "1000", "1000", 0, kKwiecien, kKwiecien}, // charged: 90 days
            {2, 10, 2, kOkres, kSpolka, "500", "500", 0, kKwiecien, kKwiecien}, // opening balance: charged
            {3, 1, 3, kOkres, kSpolka, "1000", "1000", 0, kData, kData}, // interest from the date itself
            {4, 1, 4, kOkres, kSpolka, "1000", "1000", 0, kData.addDays(-1),
             kData.addDays(-1)}, // one day before: no interest yet
            {5, 1, 5, kOkres, kSpolka, "1000", "0", 2, kKwiecien, kKwiecien}, // settled
            {6, 1, 6, kOkres, kSpolka, "1000", "400", 1, kKwiecien, kKwiecien}, // partly settled on 1 May
            {7, 1, 7, kOkres, kSpolka, "1000", "0", 0, kKwiecien, kKwiecien}, // nothing open
            {8, 1, 1, kOkresZamkniety, kSpolka, "1000", "1000", 0, kKwiecien, kKwiecien}, // another period
            {9, 1, 1, kOkres, kSpolkaBezStawek, "1000", "1000", 0, kKwiecien, kKwiecien}, // another company
            {10, 3, 1, kOkres, kSpolka, "1000", "1000", 0, kKwiecien, kKwiecien}, // a demand letter
        };
        for (const N& x : n)
            naleznosc(x);
        // A 600 payment on receivable 6 on 1 May leaves 400 open, so its interest is split into
        // one span on 1000 and one on 400.
        splata(1, 6, "600", QDate(2026, 5, 1));
    }
};

using Odsetkowe = QMap<int, QString>; // charged receivable -> interest

// Maps each interest document (type 2) to the receivable it charges, held in ODS_ID_DOK, with the
// interest as a two-decimal string, so the whole outcome can be compared in one EXPECT.
Odsetkowe odsetkowe(Connection& c)
{
    Odsetkowe m;
    for (const Row& r : rowsCommitted(c, "SELECT ODS_ID_DOK, ODSETKI FROM DOK WHERE ID_DOK_TYP = 2").rows)
        m[r.value(0).toInt()] = r.value(1).toMoney().toString(2);
    return m;
}

TEST_F(GenOdsetek, SelectionAmountsAndWhatADocumentHolds)
{
    GenerowanieOdsetek g(*conn);
    // An empty string from sprawdz means the parameters are accepted.
    ASSERT_EQ(g.sprawdz(parametry()), QString());
    const auto w = g.generuj(parametry());
    // Selected: 1, 2, 4 and 6 (3 starts on the date, 5 and 7 have nothing open, 8 to 10 are outside).
    EXPECT_EQ(w.naleznosci, 4);
    EXPECT_EQ(w.dokumenty, 3);
    // 1000 at 11.25 % for 90 days; 500 likewise; 6: 1000 for 29 days, then 400 for 60 days.
    EXPECT_EQ(odsetkowe(*conn), (Odsetkowe {{1, "27.74"}, {2, "13.87"}, {6, "16.34"}}));
    EXPECT_EQ(GenerowanieOdsetek::komunikatKonca(w.dokumenty),
              QStringLiteral("Wygenerowano 3 dokumentów odsetkowych."));

    // Reads every column of the interest document for receivable 6; the next assert stops the test
    // if no such document was found.
    const Row d
        = rowsCommitted(
              *conn,
              "SELECT ID_KONTRAH, ID_OKRES, ID_SPOLKI, ID_RAPORT, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA, NAL, LP, "
              "ROZLICZONY, DATA_DOK, DATA_WPR, DATA_PLATNOSCI, DATA_ODSETEK, TERMIN_PLATNOSCI, NR_DOK, NR_DOK_L, OPIS, KWOTA, "
              "ODSETKI, KWOTA_DO_ROZL, KOSZTY_UPOMNIENIA, ODS_ID_DOK_ORYG, ODS_KWOTA_DO_ROZL, ID_DEKRET, ID_DOK "
              "FROM DOK WHERE ODS_ID_DOK = 6")
              .rows.value(0);
    ASSERT_FALSE(d.isEmpty());
    EXPECT_EQ(d.value(0).toInt(), 6);
    EXPECT_EQ(d.value(1).toInt(), kOkres);
    EXPECT_EQ(d.value(2).toInt(), kSpolka);
    // Columns 3, 4, 6, 8 and 9 are ID_RAPORT, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, LP and ROZLICZONY,
    // all zero; CZY_ODSETKI and NAL are 1.
    for (int i : {3, 4, 6, 8, 9})
        EXPECT_EQ(d.value(i).toInt(), 0) << i;
    EXPECT_EQ(d.value(5).toInt(), 1);
    EXPECT_EQ(d.value(7).toInt(), 1);
    EXPECT_EQ(d.value(10).toDate(), kData);
    EXPECT_EQ(d.value(11).toDate(), kData);
    EXPECT_EQ(d.value(12).toDate(), kData.addDays(14));
    EXPECT_EQ(d.value(13).toDate(), kData.addDays(14));
    EXPECT_EQ(d.value(14).toInt(), 14);
    // Receivable 6 is the last of the three charged, after 1 and 2, so its document takes number
    // 3.
    EXPECT_EQ(d.value(15).toString(), QStringLiteral("3/2026")); // numbered in the receivables' order
    EXPECT_EQ(d.value(16).toInt(), 3);
    EXPECT_EQ(d.value(17).toString(), QStringLiteral("Odsetki od należności za okres: 2026"));
    EXPECT_TRUE(d.value(18).toMoney().isZero());
    EXPECT_EQ(d.value(19).toMoney().toString(2), QStringLiteral("16.34"));
    EXPECT_EQ(d.value(20).toMoney().toString(2), QStringLiteral("16.34"));
    EXPECT_TRUE(d.value(21).toMoney().isZero());
    EXPECT_EQ(d.value(22).toInt(), 5006);
    // ODS_KWOTA_DO_ROZL keeps the receivable's open amount at the time of the run, 400 after the
    // May payment.
    EXPECT_EQ(d.value(23).toMoney().toString(2), QStringLiteral("400.00"));
    // Interest documents carry no posting template.
    EXPECT_TRUE(d.value(24).isNull());

    // One position naming the receivable; no postings.
    const ResultSet p = rowsCommitted(
        *conn,
        "SELECT ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA, KOSZTY, ODS, ID_OKRES, ID_SPOLKI FROM DOK_POZ "
        "WHERE ID_DOK = :ID",
        Params {{"ID", d.value(25)}});
    ASSERT_EQ(p.rows.size(), 1);
    // The position refers to the charged receivable through ID_DZIALKI, with the interest
    // document's type 2 and the receivable's own kind 1.
    EXPECT_EQ(p.rows[0].value(0).toInt(), 6);
    EXPECT_EQ(p.rows[0].value(1).toInt(), 2);
    EXPECT_EQ(p.rows[0].value(2).toInt(), 1);
    EXPECT_TRUE(p.rows[0].value(3).toMoney().isZero());
    EXPECT_TRUE(p.rows[0].value(4).toMoney().isZero());
    EXPECT_EQ(p.rows[0].value(5).toMoney().toString(2), QStringLiteral("16.34"));
    EXPECT_EQ(p.rows[0].value(6).toInt(), kOkres);
    EXPECT_EQ(p.rows[0].value(7).toInt(), kSpolka);
    // For receivable 2 the position type is 10, its own kind (opening balance), which shows that
    // the value is copied from the receivable.
    EXPECT_EQ(scalarCommitted(*conn, "SELECT ID_DOK_TYP_POZ FROM DOK_POZ WHERE ID_DZIALKI = 2").toInt(), 10);
    EXPECT_EQ(ile("DOK_DEKRETY"), 0);

    // The receivables are left as they were.
    EXPECT_EQ(kwota("SELECT SUM(KWOTA_DO_ROZL) FROM DOK WHERE ID_DOK BETWEEN 1 AND 10"), QStringLiteral("6900.00"));
    EXPECT_EQ(scalarCommitted(*conn, "SELECT DATA_ODSETEK FROM DOK WHERE ID_DOK = 1").toDate(), kKwiecien);
}

TEST_F(GenOdsetek, RerunSameDateMakesNothingLaterDateContinues)
{
    GenerowanieOdsetek g(*conn);
    EXPECT_EQ(g.generuj(parametry()).dokumenty, 3);
    // The type-2 counter for period 10 is captured so the test can show that a rerun which writes
    // nothing draws no number.
    const int numeracja
        = scalarCommitted(*conn, "SELECT NR FROM DOK_NUMERACJA WHERE ID_DOK_TYP = 2 AND ID_OKRES = 10").toInt();

    const auto w = g.generuj(parametry());
    // The same 4 receivables are selected again, but none has any interest days left since the
    // interest documents dated 1 July.
    EXPECT_EQ(w.naleznosci, 4);
    EXPECT_EQ(w.dokumenty, 0);
    EXPECT_EQ(GenerowanieOdsetek::komunikatKonca(0), QStringLiteral("Wygenerowano 0 dokumentów odsetkowych."));
    EXPECT_EQ(scalarCommitted(*conn, "SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2").toInt(), 3);
    EXPECT_EQ(scalarCommitted(*conn, "SELECT NR FROM DOK_NUMERACJA WHERE ID_DOK_TYP = 2 AND ID_OKRES = 10").toInt(),
              numeracja);

    // A month later: from the latest interest document's date, on its base.
    EXPECT_EQ(g.generuj(parametry(0, QDate(2026, 8, 1))).dokumenty, 5); // 3 and 4 now have interest too
    // Worked: 1000 × 0.1125 × 30 / 365 = 9.25.
    EXPECT_EQ(kwota("SELECT ODSETKI FROM DOK WHERE ODS_ID_DOK = 1 AND DATA_DOK = '2026-08-01'"),
              QStringLiteral("9.25")); // 1000 at 11.25 % for 30 days
}

TEST_F(GenOdsetek, OneMemberOnlyAndAnEmptySelection)
{
    GenerowanieOdsetek g(*conn);
    // Only member 2's receivable is selected, and it yields the same 13.87 as in the full run.
    const auto w = g.generuj(parametry(2));
    EXPECT_EQ(w.naleznosci, 1);
    EXPECT_EQ(odsetkowe(*conn), (Odsetkowe {{2, "13.87"}}));

    // Member 3's only receivable starts on the run date, so nothing is selected, and the single
    // DOK_POZ row left is the one from member 2's run.
    const auto pusty = g.generuj(parametry(3));
    EXPECT_EQ(pusty.naleznosci, 0);
    EXPECT_EQ(GenerowanieOdsetek::brakDokumentow(), QStringLiteral("Brak dokumentów dla wystawienia odsetek."));
    EXPECT_EQ(ile("DOK_POZ"), 1);
}

// One refusal case: label, period, document and payment dates, and the expected message, where an
// empty message means the run is accepted.
struct Odrzut {
    const char* opis;
    int okres;
    QDate data, plat;
    const char* komunikat;
};

class OdmowyOdsetek : public NaleznosciDb, public ::testing::WithParamInterface<Odrzut> { };

TEST_P(OdmowyOdsetek, RefusedBeforeAnythingIsWritten)
{
    const Odrzut& o = GetParam();
    // A single receivable from February 2025 is placed in the case's period, so an accepted run
    // makes exactly one document.
    naleznosc({1, 1, 1, o.okres, kSpolka, "1000", "1000", 0, QDate(2025, 2, 1), QDate(2025, 2, 1)});
    ParametryOdsetek p = parametry();
    p.idOkres = o.okres;
    p.dataWp = o.data;
    p.dataPlatnosci = o.plat;
    GenerowanieOdsetek g(*conn);
    EXPECT_EQ(g.sprawdz(p), QString::fromUtf8(o.komunikat)) << o.opis;
    // The first character of the message tells a refusal from an acceptance.
    if (*o.komunikat)
        EXPECT_THROW(g.generuj(p), orven::wspolne::Odmowa) << o.opis;
    else
        EXPECT_EQ(g.generuj(p).dokumenty, 1) << o.opis;
    // On refusal DOK still holds only the seeded receivable; on acceptance one interest document
    // is added.
    EXPECT_EQ(ile("DOK"), *o.komunikat ? 1 : 2);
}

// Suffix added to the date refusals; the closed-period message in the first case has no such
// suffix.
const char kPrzerwane[] = "\n\nGenerowanie dokumenów odsetek przerwane.";
// These strings live for the whole program, so the c_str() pointers stored in the test values stay
// valid when the cases run.
const std::string poza = std::string("Podana data dokumentu nie zawiera się w wybranym okresie.") + kPrzerwane;
const std::string plat = std::string("Podana data płatności musi być większa lub równa dacie dokumentu.") + kPrzerwane;

INSTANTIATE_TEST_SUITE_P(
    Daty, OdmowyOdsetek,
    ::testing::Values(Odrzut {"closed period", kOkresZamkniety, QDate(2025, 6, 1), QDate(2025, 6, 1),
                              "Okres został zamknięty.\nWprowadzanie dokumentów zablokowane."},
                      Odrzut {"date before the period", kOkres, QDate(2025, 12, 31), QDate(2026, 1, 10), poza.c_str()},
                      Odrzut {"date after the period", kOkres, QDate(2027, 1, 1), QDate(2027, 1, 10), poza.c_str()},
                      Odrzut {"payment before the date", kOkres, QDate(2026, 6, 2), QDate(2026, 6, 1), plat.c_str()},
                      Odrzut {"no date", kOkres, QDate(), QDate(2026, 6, 1), poza.c_str()},
                      Odrzut {"last day of the period, equal dates", kOkres, QDate(2026, 12, 31), QDate(2026, 12, 31),
                              ""}));

// A failure half-way leaves nothing; another window's pending work is neither
// committed nor discarded by the run.
TEST_F(GenOdsetek, FailureHalfWayLeavesNothingAndOthersWorkPending)
{
    // The trigger rejects the position for receivable 6, the last one charged, so the run fails
    // after its earlier documents have already been inserted.
    execCommitted(*conn, "CREATE EXCEPTION E_TEST 'wstrzyknięty błąd'");
    execCommitted(*conn,
                  "CREATE TRIGGER T_TEST FOR DOK_POZ BEFORE INSERT AS BEGIN "
                  "IF (NEW.ID_DZIALKI = 6) THEN EXCEPTION E_TEST; END");
    // A separate transaction on the same connection holds uncommitted work, standing in for
    // another window.
    Transaction okno(*conn);
    okno.start();
    Query(okno, "UPDATE KONTRAH SET IMIE = 'Oczekujące' WHERE ID_KONTRAH = 7").exec();

    GenerowanieOdsetek g(*conn);
    try {
        g.generuj(parametry());
        FAIL() << "the injected failure did not stop the run";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("wstrzyknięty błąd"))) << e.text().toStdString();
        // The error keeps the database exception's text and adds the run's own notice that nothing
        // was saved.
        EXPECT_TRUE(e.text().contains(QStringLiteral("Nic nie zostało zapisane."))) << e.text().toStdString();
    }
    EXPECT_EQ(scalarCommitted(*conn, "SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2").toInt(), 0);
    EXPECT_EQ(ile("DOK_POZ"), 0);
    // The numbering counter is rolled back too, so the failed run uses up no numbers.
    EXPECT_EQ(ile("DOK_NUMERACJA"), 0);
    // The run neither committed nor rolled back the other transaction.
    EXPECT_TRUE(okno.active());

    execCommitted(*conn, "DROP TRIGGER T_TEST");
    // With the trigger gone the same run succeeds, and the other transaction is still pending
    // until it commits itself on the next lines.
    EXPECT_EQ(g.generuj(parametry()).dokumenty, 3);
    EXPECT_TRUE(okno.active());
    okno.commit();
    EXPECT_EQ(scalarCommitted(*conn, "SELECT IMIE FROM KONTRAH WHERE ID_KONTRAH = 7").toString(),
              QStringLiteral("Oczekujące"));
}

TEST_F(GenOdsetek, StoppedFromTheProgressBarWritesNothing)
{
    GenerowanieOdsetek g(*conn);
    // The callback receives the current count and the total of 4 selected receivables; returning
    // false at n = 3 stops the run.
    const auto w = g.generuj(parametry(), [](int n, int wszystkie) {
        EXPECT_EQ(wszystkie, 4);
        return n < 3;
    });
    EXPECT_TRUE(w.przerwano);
    EXPECT_EQ(ile("DOK_POZ"), 0);
}

} // namespace
