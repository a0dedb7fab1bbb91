// The document register of a company with more documents than its first screen: it opens
// on the first screen in the list's order, the rest arrives while the event loop runs, and
// once complete it holds the rows a single fetch sorted by name gives, in the same order,
// with nothing of the first screen moved and the counter showing them all; a clerk's
// search typed while the rows arrive takes every row first.
#include "documents/Fm_dok.h"
#include "documents/Okna.h"
#include "documents/rules/RejestrDokumentow.h"
#include "tests/registers/SpolkiFixture.h"
#include "tests/support/ListaPorcjami.h"
#include <QApplication>
#include <QTest>

using namespace orven;
using namespace orven::test;

namespace {

// 330 members of company 1, each with a contribution of period 1 and every third with a
// second one: surnames where one begins another and Polish letters decide the order,
// first names that sort a shorter surname either way; the last member alone is "Zieliński".
constexpr int kCzlonkow = 330;
constexpr int kDokumentow = kCzlonkow + kCzlonkow / 3;

class RejestrPorcjami : public SpolkiTest {
protected:
    void SetUp() override
    {
        SpolkiTest::SetUp();
        dokumenty::zarejestrujOkna(okna::rejestrOkien());
        dm->DataModuleCreate();
        zaloguj();
        const QString n = QStringLiteral(
            "WITH RECURSIVE n AS (SELECT 1 i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        exec(QStringLiteral("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) ")
             + n.arg(kCzlonkow)
             + QStringLiteral("SELECT 1000 + n.i, TRIM(IIF(n.i = %1, 'Zieliński', DECODE(MOD(n.i, 7), 0, 'Łukasik', "
                              "1, 'Lis', 2, 'Ślęzak', 3, 'Sowa', 4, 'Ada', 5, 'Adamczyk', 'Łuk'))), "
                              "TRIM(DECODE(MOD(n.i, 4), 0, 'Jan', 1, 'Zofia', 2, 'Ewa', 'Łucja')), 1000, '1' FROM n")
                   .arg(kCzlonkow));
        const QString dok = QStringLiteral(
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, "
            "KWOTA, KOSZTY_UPOMNIENIA, ODSETKI, KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, "
            "ROZLICZONY) ");
        exec(dok + n.arg(kCzlonkow)
             + QStringLiteral("SELECT 10000 + n.i, 1, 1, 1000 + n.i, 1, 'D/' || n.i, '2023-02-01', '2023-03-15', "
                              "n.i, 0, 0, n.i, 1, 0, 0, MOD(n.i, 3) FROM n"));
        exec(dok + n.arg(kCzlonkow)
             + QStringLiteral("SELECT 20000 + n.i, 1, 1, 1000 + n.i, 1, 'E/' || n.i, '2023-02-01', '2023-03-15', "
                              "2 * n.i, 0, 0, 2 * n.i, 1, 0, 0, 0 FROM n WHERE MOD(n.i, 3) = 0"));
    }
};

} // namespace

TEST_F(RejestrPorcjami, CompleteListIsTheSingleFetchInTheSameOrder)
{
    Tform_dok r(dm->kontekst);
    Dataset& d = *r.q_dok;
    ASSERT_FALSE(d.fetchComplete()) << "the first screen only";
    ASSERT_GT(d.rowCount(), 0);
    ASSERT_LT(d.rowCount(), kDokumentow);
    const QVector<Row> pierwszyEkran = wierszeListy(d);

    doKonca(d);
    ASSERT_TRUE(d.fetchComplete());
    EXPECT_EQ(r.l_licznik->text(), QStringLiteral("1/%1").arg(kDokumentow));

    // The same select fetched whole at once and sorted by name on the client.
    Dataset jednym;
    jednym.setSession(d.session());
    jednym.setSql(dokumenty::SqlListyDokumentow());
    jednym.params() = d.params();
    jednym.setIndexFieldNames(QStringLiteral("NAZWISKO_IMIE"));
    jednym.open();
    ASSERT_EQ(d.rowCount(), kDokumentow);
    ASSERT_EQ(jednym.rowCount(), kDokumentow);
    jakWzor(d, [&](int w, int c) { return jednym.valueAt(w, c).toString(); });
    // The engine's order is the client's: nothing on the first screen moved when the rest came.
    pierwszyEkranNaMiejscu(d, pierwszyEkran, d.fieldIndex("ID_DOK"));
    // Every document of the company's period is listed once, whatever the order.
    EXPECT_EQ(scalar("SELECT SUM(KWOTA) FROM DOK WHERE ID_SPOLKI = 1 AND ID_OKRES = 1").toMoney(), [&] {
        Money s;
        for (int w = 0; w < d.rowCount(); ++w)
            s = s + d.valueAt(w, d.fieldIndex("KWOTA")).toMoney();
        return s;
    }());
}

TEST_F(RejestrPorcjami, SearchTypedWhileRowsArriveFindsTheLastMember)
{
    Tform_dok r(dm->kontekst);
    r.resize(1200, 800);
    r.show();
    Dataset& d = *r.q_dok;
    ASSERT_FALSE(d.fetchComplete());
    r.siatka()->setFocus();
    r.siatka()->setCurrentIndex(r.siatka()->model()->index(0, r.siatka()->columnOfField("NAZWISKO_IMIE")));
    QTest::keyClicks(r.siatka(), QStringLiteral("Zie"));
    EXPECT_TRUE(d.fetchComplete()) << "a search takes every row first";
    EXPECT_EQ(d.rowCount(), kDokumentow);
    EXPECT_EQ(d.value("NAZWISKO_IMIE").toString(), QStringLiteral("Zieliński Ewa"));
    EXPECT_EQ(d.value("ID_KONTRAH").toInt(), 1000 + kCzlonkow);
    EXPECT_EQ(r.szukanyTekst(), QStringLiteral("Zie"));
}
