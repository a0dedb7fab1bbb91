// The current-period rule as a table of days.
#include "registers/rules/Okresy.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::rejestry;

namespace {

// Reads an ISO date such as "2024-07-15"; the tables use only such literals.
QDate d(const char* s) { return QDate::fromString(QString::fromLatin1(s), Qt::ISODate); }

// One row: the periods, the day as ISO text, and the period id expected.
struct Przypadek {
    const char* opis;
    QVector<OkresDaty> okresy;
    const char* dzis;
    int oczekiwany;
};

class BiezacyOkresTest : public ::testing::TestWithParam<Przypadek> { };

TEST_P(BiezacyOkresTest, PicksThePeriodOfTheDay)
{
    const Przypadek& p = GetParam();
    EXPECT_EQ(BiezacyOkres(p.okresy, d(p.dzis)), p.oczekiwany) << p.opis;
}

// Periods given out of date order on purpose: the rule orders them by DATA_OD.
const QVector<OkresDaty> kLata = {{3, d("2025-01-01"), d("2025-12-31")},
                                  {1, d("2023-01-01"), d("2023-12-31")},
                                  {2, d("2024-01-01"), d("2024-12-31")}};
// Overlapping periods: the earlier start wins.
const QVector<OkresDaty> kZakladki = {{7, d("2024-06-01"), d("2025-05-31")}, {6, d("2024-01-01"), d("2024-12-31")}};
// A gap between two periods.
const QVector<OkresDaty> kLuka = {{1, d("2024-01-01"), d("2024-03-31")}, {2, d("2024-07-01"), d("2024-09-30")}};

// BiezacyOkres returns the id of the period whose DATA_OD to DATA_DO holds the day, both ends
// included. With several, the earliest DATA_OD wins (6 over 7 on 2024-08-01); with none, whether
// before, after or in a gap, it returns the period with the latest DATA_OD (3 for kLata, 2 for
// kLuka), and 0 for an empty list.
INSTANTIATE_TEST_SUITE_P(
    Dni, BiezacyOkresTest,
    ::testing::Values(Przypadek {"inside the middle period", kLata, "2024-07-15", 2},
                      Przypadek {"first day counts", kLata, "2024-01-01", 2},
                      Przypadek {"last day counts", kLata, "2023-12-31", 1},
                      Przypadek {"after every period: the last by start date", kLata, "2030-02-01", 3},
                      Przypadek {"before every period: the last by start date", kLata, "2000-01-01", 3},
                      Przypadek {"overlap: first by start date", kZakladki, "2024-08-01", 6},
                      Przypadek {"overlap: only the later one left", kZakladki, "2025-02-01", 7},
                      Przypadek {"in a gap: the last period", kLuka, "2024-05-05", 2},
                      Przypadek {"no periods", {}, "2024-05-05", 0}));

} // namespace
