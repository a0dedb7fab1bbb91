// Interest on a receivable: hand-computed cases over loaded inputs, then the
// database front reading the same inputs in the caller's transaction.
#include "documents/rules/Odsetki.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <memory>

using namespace orven;
using namespace orven::dokumenty;

namespace {

Money m(const char* s) { return *Money::parse(QString::fromLatin1(s)); }
QDate d(int r, int mc, int dz) { return QDate(r, mc, dz); }

// Periods of one company: 2017 without a company row, 2018 at 8 %, 2019 at 10 %,
// 2020 (a leap year) at 7 %, 2021 at 9 %, 2023 at 6 %; 2022 has no period at all.
StawkiOdsetek stawki(int zaokr = -2)
{
    StawkiOdsetek s;
    s.zaokr = zaokr;
    s.okresy = {{2017, d(2017, 1, 1), d(2017, 12, 31), std::nullopt}, {2018, d(2018, 1, 1), d(2018, 12, 31), m("8")},
                {2019, d(2019, 1, 1), d(2019, 12, 31), m("10")},      {2020, d(2020, 1, 1), d(2020, 12, 31), m("7")},
                {2021, d(2021, 1, 1), d(2021, 12, 31), m("9")},       {2023, d(2023, 1, 1), d(2023, 12, 31), m("6")}};
    return s;
}

struct Przypadek {
    const char* opis;
    NaleznoscOdsetek n;
    const char* kwota;
    QDate od, doDnia;
    int zaokr;
    const char* oczekiwane;
    int okresow; // sub-periods expected
};

NaleznoscOdsetek zwykla()
{
    NaleznoscOdsetek n;
    n.naliczac = true;
    return n;
}
NaleznoscOdsetek zRozliczeniami(const char* suma, QVector<RozliczenieOdsetek> r)
{
    NaleznoscOdsetek n = zwykla();
    n.sumaDokumentu = m(suma);
    n.rozliczenia = std::move(r);
    return n;
}
NaleznoscOdsetek poOdsetkach(QDate data, const char* kwota, const char* suma = "0", QVector<RozliczenieOdsetek> r = {})
{
    NaleznoscOdsetek n = zRozliczeniami(suma, std::move(r));
    n.dataPoprzednichOdsetek = data;
    n.kwotaPoprzednichOdsetek = m(kwota);
    return n;
}

class Odsetki : public ::testing::TestWithParam<Przypadek> { };

TEST_P(Odsetki, MatchHandComputed)
{
    const Przypadek& c = GetParam();
    const auto okresy = OkresyOdsetek(c.n, stawki(c.zaokr), m(c.kwota), c.od, c.doDnia);
    Money suma;
    for (const OkresOdsetek& o : okresy)
        suma += o.odsetki;
    EXPECT_EQ(suma, m(c.oczekiwane)) << c.opis << ": " << suma.toString(4).toStdString();
    EXPECT_EQ(okresy.size(), c.okresow) << c.opis;
    EXPECT_EQ(LiczOdsetki(c.n, stawki(c.zaokr), m(c.kwota), c.od, c.doDnia), suma) << c.opis;
}

// Interest = base x rate x days / 365, days = last day - first day of each sub-period.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, Odsetki,
    ::testing::Values(
        // 1000 x 8 % x 16 / 365 = 3.5068
        Przypadek {"one sub-period, March 15 to 31", zwykla(), "1000", d(2018, 3, 15), d(2018, 4, 1), -2, "3.51", 1},
        Przypadek {"whole złoty: 3.5068 to 4", zwykla(), "1000", d(2018, 3, 15), d(2018, 4, 1), 0, "4.00", 1},
        Przypadek {"end equals start: nothing", zwykla(), "1000", d(2018, 3, 15), d(2018, 3, 16), -2, "0.00", 0},
        Przypadek {"start after end: nothing", zwykla(), "1000", d(2018, 3, 15), d(2018, 3, 10), -2, "0.00", 0},
        // 1000 x 8 % / 365 = 0.2192
        Przypadek {"one day", zwykla(), "1000", d(2018, 3, 15), d(2018, 3, 17), -2, "0.22", 1},
        // 2018: 11 days at 8 % = 2.4110 -> 2.41; 2019: 9 days at 10 % = 2.4658 -> 2.47
        Przypadek {"across a year end, two rates", zwykla(), "1000", d(2018, 12, 20), d(2019, 1, 11), -2, "4.88", 2},
        // 2018: Dec 20-31, 11 days 2.41; 2019 whole, 364 days at 10 % = 99.7260 -> 99.73;
        // 2020: Jan 1-10, 9 days at 7 % = 1.7260 -> 1.73
        Przypadek {"three years", zwykla(), "1000", d(2018, 12, 20), d(2020, 1, 11), -2, "103.87", 3},
        // 2020 Feb 1 to Mar 1: 29 days at 7 % = 5.5616
        Przypadek {"February of a leap year", zwykla(), "1000", d(2020, 2, 1), d(2020, 3, 2), -2, "5.56", 1},
        // 2019 Feb 1 to Mar 1: 28 days at 10 % = 7.6712
        Przypadek {"February of a common year", zwykla(), "1000", d(2019, 2, 1), d(2019, 3, 2), -2, "7.67", 1},
        // Jan 1 to Dec 31 2020: 365 days over 365, also in a leap year = 70.00
        Przypadek {"whole leap year divides by 365", zwykla(), "1000", d(2020, 1, 1), d(2021, 1, 1), -2, "70.00", 1},
        // 2022 has no period: the latest (2023, 6 %): 16 days = 2.6301
        Przypadek {"year without a period takes the latest", zwykla(), "1000", d(2022, 3, 15), d(2022, 4, 1), -2,
                   "2.63", 1},
        Przypadek {"period without a company row: 0 %", zwykla(), "1000", d(2017, 3, 15), d(2017, 4, 1), -2, "0.00", 1},
        Przypadek {"kind without interest", NaleznoscOdsetek {}, "1000", d(2018, 3, 15), d(2018, 4, 1), -2, "0.00", 0},
        // total 1000, 400 settled Mar 20: Mar 15-19 4 days on 1000 = 0.8767 -> 0.88;
        // Mar 20-31 11 days on 600 = 1.4466 -> 1.45; the open amount passed (600) is not used
        Przypadek {"settlement splits the period", zRozliczeniami("1000", {{d(2018, 3, 20), m("400")}}), "600",
                   d(2018, 3, 15), d(2018, 4, 1), -2, "2.33", 2},
        // 250 settled on the first day: 750 for 16 days = 2.6301
        Przypadek {"settlement on the first day lowers everything",
                   zRozliczeniami("1000", {{d(2018, 3, 15), m("250")}}), "900", d(2018, 3, 15), d(2018, 4, 1), -2,
                   "2.63", 1},
        // dated after the range: the base is still the total, 1000 -> 3.51
        Przypadek {"settlement after the range: base is the total",
                   zRozliczeniami("1000", {{d(2018, 4, 10), m("300")}}), "700", d(2018, 3, 15), d(2018, 4, 1), -2,
                   "3.51", 1},
        // Mar 15-19 on 1000 = 0.88; Mar 20-24 on 900: 4 days = 0.7890 -> 0.79; Mar 25-31 on 600: 6 days = 0.7890 ->
        // 0.79
        Przypadek {"two settlements, three sub-periods",
                   zRozliczeniami("1000", {{d(2018, 3, 20), m("100")}, {d(2018, 3, 25), m("300")}}), "600",
                   d(2018, 3, 15), d(2018, 4, 1), -2, "2.46", 3},
        // earlier interest document Mar 25 with base 500: 6 days = 0.6575 -> 0.66; od and kwota ignored
        Przypadek {"earlier interest document", poOdsetkach(d(2018, 3, 25), "500"), "1000", d(2018, 3, 1),
                   d(2018, 4, 1), -2, "0.66", 1},
        // and 300 settled Mar 10: base recomputed to 1000 - 300 = 700: 6 days = 0.9205 -> 0.92
        Przypadek {"earlier interest document and an earlier settlement",
                   poOdsetkach(d(2018, 3, 25), "800", "1000", {{d(2018, 3, 10), m("300")}}), "1000", d(2018, 3, 1),
                   d(2018, 4, 1), -2, "0.92", 1},
        Przypadek {"earlier interest document dated after the end", poOdsetkach(d(2018, 4, 5), "500"), "1000",
                   d(2018, 3, 1), d(2018, 4, 1), -2, "0.00", 0},
        // Single precision: 6 % is 0.0599999986 as a float, so 365 x 6 % x 25 / 365 is
        // 1.49999997 and goes to 1, where the exact decimal 1.5 would go to 2.
        Przypadek {"float rate below a half", zwykla(), "365", d(2023, 3, 1), d(2023, 3, 27), 0, "1.00", 1},
        // 10 % is 0.100000001 as a float: 365 x 10 % x 5 / 365 is 0.500000007 and goes to 1,
        // where the exact decimal 0.5 would go to the even 0.
        Przypadek {"float rate above a half", zwykla(), "365", d(2019, 3, 1), d(2019, 3, 7), 0, "1.00", 1}));

TEST(ZaokraglenieOdsetek, HalvesGoToEven)
{
    struct C {
        long double x;
        int cyfra;
        const char* wynik;
    };
    const C przypadki[] = {
        {0.125L, -2, "0.12"},        {0.375L, -2, "0.38"},    {2.5L, 0, "2.00"},   {3.5L, 0, "4.00"},
        {25.0L, 1, "20.00"},         {35.0L, 1, "40.00"},     {-2.5L, 0, "-2.00"}, {1.23456789L, -4, "1.2346"},
        {1.23456789L, -6, "1.2346"}, {1234.5L, 2, "1200.00"},
    };
    for (const C& c : przypadki)
        EXPECT_EQ(ZaokraglijOdsetki(c.x, c.cyfra), m(c.wynik)) << double(c.x) << " at " << c.cyfra;
}

TEST(PodokresyOdsetek, SplitAtSettlementKeepsYearAndRate)
{
    const auto o = OkresyOdsetek(zRozliczeniami("1000", {{d(2018, 12, 28), m("200")}}), stawki(), m("1000"),
                                 d(2018, 12, 20), d(2019, 1, 11));
    ASSERT_EQ(o.size(), 3);
    EXPECT_EQ(o[0].dataOd, d(2018, 12, 20));
    EXPECT_EQ(o[0].dataDo, d(2018, 12, 27));
    EXPECT_EQ(o[0].podstawa, m("1000"));
    EXPECT_EQ(o[1].dataOd, d(2018, 12, 28));
    EXPECT_EQ(o[1].dataDo, d(2018, 12, 31));
    EXPECT_EQ(o[1].rok, 2018);
    EXPECT_FLOAT_EQ(o[1].stopa, 0.08f);
    EXPECT_EQ(o[1].podstawa, m("800"));
    EXPECT_EQ(o[2].dataOd, d(2019, 1, 1));
    EXPECT_EQ(o[2].podstawa, m("800"));
    EXPECT_FLOAT_EQ(o[2].stopa, 0.10f);
}

// The database front on a real database.
class OdsetkiDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = std::make_unique<Connection>();
        conn->open(test::embeddedParams(test::freshUpgradedOrvenDb()));
        const char* sql[] = {
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_ODS) "
            "VALUES (1, 'Spółka', 'S', 1, 1, 31, 3, -2)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_ODS) "
            "VALUES (2, 'Druga', 'D', 1, 1, 31, 3, 0)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (18, '2018', '2018-01-01', '2018-12-31')",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (19, '2019', '2019-01-01', '2019-12-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ODSETKI) VALUES (1, 18, 8)",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ODSETKI) VALUES (1, 19, 10)",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ODSETKI) VALUES (2, 18, 8)",
            // 1: contribution, total 1000 = KWOTA 900 + costs 100 (interest not counted)
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, DATA_DOK, KWOTA, KOSZTY_UPOMNIENIA, ODSETKI, "
            "CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI) VALUES (1, 1, 18, 1, 1, '2018-03-01', 900, 100, 55, 1, 1, 0)",
            // 2: reminder (no interest); 3: opening balance carrying over 1; 4: carrying over 2
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, KWOTA, CZY_KWOTA) VALUES (2, 0, 18, 1, 1, 1000, 1)",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, KWOTA, CZY_KWOTA, BO_ID_ORYG) VALUES (3, 11, 18, 1, 1, 1000, 1, 1)",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, KWOTA, CZY_KWOTA, BO_ID_ORYG) VALUES (4, 10, 18, 1, 1, 1000, 1, 2)",
            // 5: contribution with no settlements
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, KWOTA, CZY_KWOTA) VALUES (5, 1, 18, 1, 1, 1000, 1)",
            // settlements of 1: two rows on Mar 20 (150 + 250) act as one of 400
            "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA) VALUES (1, 1, 99, 150, '2018-03-20')",
            "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA) VALUES (2, 1, 98, 250, '2018-03-20')",
        };
        for (const char* s : sql)
            test::execCommitted(*conn, QString::fromUtf8(s));
    }
    std::unique_ptr<Connection> conn;
};

TEST_F(OdsetkiDb, ReadsKindsSettlementsAndRatesInTheCallersTransaction)
{
    Transaction tr(*conn);
    tr.start();
    // 1000 for 4 days, 600 for 11 days = 0.88 + 1.45
    EXPECT_EQ(LiczOdsetki(1, 1, m("600"), d(2018, 3, 15), d(2018, 4, 1), tr), m("2.33"));
    EXPECT_EQ(LiczOdsetki(2, 1, m("1000"), d(2018, 3, 15), d(2018, 4, 1), tr), m("0"));
    // opening balance of a kind without interest, carrying over a contribution: interest
    EXPECT_EQ(LiczOdsetki(3, 1, m("1000"), d(2018, 3, 15), d(2018, 4, 1), tr), m("3.51"));
    // opening balance of an accruing kind, carrying over a reminder: none
    EXPECT_EQ(LiczOdsetki(4, 1, m("1000"), d(2018, 3, 15), d(2018, 4, 1), tr), m("0"));
    EXPECT_EQ(LiczOdsetki(777, 1, m("1000"), d(2018, 3, 15), d(2018, 4, 1), tr), m("0"));
    // the other company rounds to whole złoty and has no 2019 row: Dec 20-31 at 8 % = 2.41 -> 2
    EXPECT_EQ(LiczOdsetki(5, 2, m("1000"), d(2018, 12, 20), d(2019, 1, 11), tr), m("2"));

    // An interest document written in this transaction, not yet committed, moves the start.
    Query(tr,
          QStringLiteral("INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, DATA_DOK, "
                         "ODS_ID_DOK, ODS_KWOTA_DO_ROZL) VALUES (6, 2, 18, 1, 1, '2018-03-25', 5, 500)"))
        .exec();
    EXPECT_EQ(LiczOdsetki(5, 1, m("1000"), d(2018, 3, 1), d(2018, 4, 1), tr), m("0.66"));
    tr.rollback();
}

} // namespace
