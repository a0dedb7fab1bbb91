// The parcel and member registers with more rows than their first screen: each opens on
// the first screen, the rest arrives while the event loop runs, and once complete it holds
// the rows a single fetch gives, in the same order (the parcels' areas adding up to the
// company's sums); a clerk's search typed while the rows arrive takes every row first.
#include "OknoDzialek.h"
#include "SpolkiFixture.h"
#include "tests/support/ListaPorcjami.h"
#include "registers/Fm_dzialki.h"
#include "registers/Fm_kontrah.h"
#include "registers/rules/Kontrahenci.h"
#include "registers/rules/RejestrDzialek.h"
#include <QApplication>
#include <QTest>

using namespace orven;
using namespace orven::test;

namespace {

// Well past the register's first screen: 330 parcels of company 1, one owner each, the
// owners' surnames with Polish letters; the last owner alone is called "Zieliński".
constexpr int kDzialek = 330;

class ParcelRegisterSlices : public SpolkiTest {
protected:
    void SetUp() override
    {
        SpolkiTest::SetUp();
        const QString nazwiska = QStringLiteral("DECODE(MOD(n.i, 6), 0, 'Łukasik', 1, 'Lis', 2, 'Ślęzak', 3, 'Sowa', "
                                                "4, 'Nowak', 'Nowakowski')");
        exec(QStringLiteral(
                 "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) "
                 "WITH RECURSIVE n AS (SELECT 1 i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "SELECT 1000 + n.i, TRIM(IIF(n.i = %1, 'Zieliński', %2)), 'Jan', 1000, '1' FROM n")
                 .arg(kDzialek)
                 .arg(nazwiska));
        exec(QStringLiteral(
                 "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, DZIERZAWA, PLATNIK_DZIERZAWCA, NR_DZIALKI, ID_KODY, "
                 "ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA, DATA_ZAKUPU, SPRZEDANA) "
                 "WITH RECURSIVE n AS (SELECT 1 i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "SELECT 5000 + n.i, 1000 + n.i, 0, 0, n.i || '/7', 1000, 1, 1, MOD(n.i, 7) * 0.125, "
                 "MOD(n.i, 3) * 0.5, MOD(n.i, 7) * 0.125 + MOD(n.i, 3) * 0.5, 0, '2020-01-01', 0 FROM n")
                 .arg(kDzialek));
    }

    // The register's select with the window's parameters, fetched whole at once.
    ResultSet jednymPobraniem(Tform_dzialki& okno)
    {
        Query q(*okno.trs, rejestry::sqlDzialki());
        q.bind(okno.q_dzialki->params());
        return q.fetchAll();
    }
};

} // namespace

TEST_F(ParcelRegisterSlices, CompleteListIsTheSingleFetchWithTheCompanySums)
{
    Tform_dzialki okno(dm->kontekst);
    Dataset& d = *okno.q_dzialki;
    ASSERT_FALSE(d.fetchComplete()) << "the first screen only";
    ASSERT_GT(d.rowCount(), 0);
    ASSERT_LT(d.rowCount(), kDzialek);
    const QVector<Row> pierwszyEkran = wierszeListy(d);

    doKonca(d);
    ASSERT_TRUE(d.fetchComplete());
    const ResultSet calosc = jednymPobraniem(okno);
    ASSERT_EQ(d.rowCount(), kDzialek);
    ASSERT_EQ(calosc.rows.size(), kDzialek);
    jakWzor(d, [&](int w, int c) { return calosc.rows[w][c].toString(); });
    pierwszyEkranNaMiejscu(d, pierwszyEkran, 0);

    // Every parcel is active and listed: its areas add up to the company's sums.
    Money m, dr, pow;
    for (int r = 0; r < d.rowCount(); ++r) {
        m = m + d.valueAt(r, d.fieldIndex("POW_M")).toMoney();
        dr = dr + d.valueAt(r, d.fieldIndex("POW_D")).toMoney();
        pow = pow + d.valueAt(r, d.fieldIndex("POW")).toMoney();
    }
    ASSERT_TRUE(pokazZSumami(okno));
    ASSERT_TRUE(okno.q_spolki->locate("ID_SPOLKI", Value(1)));
    EXPECT_EQ(okno.q_spolki->value("SUMA_POW_M").toMoney(), m);
    EXPECT_EQ(okno.q_spolki->value("SUMA_POW_D").toMoney(), dr);
    EXPECT_EQ(okno.q_spolki->value("SUMA_POW").toMoney(), pow);
}

TEST_F(ParcelRegisterSlices, SearchTypedWhileRowsArriveFindsTheLastOwner)
{
    Tform_dzialki okno(dm->kontekst);
    okno.resize(1200, 800);
    okno.show();
    Dataset& d = *okno.q_dzialki;
    ASSERT_FALSE(d.fetchComplete());
    okno.DBGrid2->setFocus();
    okno.DBGrid2->setCurrentIndex(okno.DBGrid2->model()->index(0, okno.DBGrid2->columnOfField("WL_NAZWISKO")));
    QTest::keyClicks(okno.DBGrid2, QStringLiteral("Zie"));
    EXPECT_TRUE(d.fetchComplete()) << "a search takes every row first";
    EXPECT_EQ(d.rowCount(), kDzialek);
    EXPECT_EQ(d.value("WL_NAZWISKO").toString(), QStringLiteral("Zieliński Jan"));
    EXPECT_EQ(d.value("ID_DZIALKI").toInt(), 5000 + kDzialek);
    EXPECT_EQ(okno.szukanyTekst(), QStringLiteral("Zie"));
}

// The members, ordered by the engine along the name index with Polish letters, arrive as
// the first screen and the rest; complete, they are the single fetch row for row.
TEST_F(ParcelRegisterSlices, MemberRegisterCompleteIsTheSingleFetch)
{
    Tform_kontrah rejestr(dm->kontekst, nullptr);
    Dataset& d = *rejestr.q_kth;
    ASSERT_FALSE(d.fetchComplete()) << "the first screen only";
    const QVector<Row> pierwszyEkran = wierszeListy(d);
    doKonca(d);
    Query q(*rejestr.tr_kth, rejestry::sqlRejestrKontrahentow());
    const ResultSet calosc = q.fetchAll();
    ASSERT_GT(calosc.rows.size(), kDzialek);
    ASSERT_EQ(d.rowCount(), calosc.rows.size());
    jakWzor(d, [&](int w, int c) { return calosc.rows[w][c].toString(); });
    pierwszyEkranNaMiejscu(d, pierwszyEkran, 0);
}
