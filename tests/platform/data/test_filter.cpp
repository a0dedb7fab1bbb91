/*
 * Tests Dataset filtering on fixed data: sample() builds eight rows with NULLs spread over several
 * columns, each test opens a Dataset from them, sets a filter text, switches filtering on and
 * reads the visible IDs back through ids(). The cases cover comparisons, Like, operator
 * precedence, quoted field names, invalid texts that throw DbError and leave the previous filter
 * in force, a record-filter callback and sorting combined with the filter, where the cursor goes
 * after refiltering, and likeMatches on its own.
 */
#include "platform/data/Dataset.h"
#include "platform/data/FilterExpression.h"
#include <gtest/gtest.h>

#include "RowsFixture.h"

using namespace orven;
using namespace orven::test;

namespace {

// NULLs sit in different columns (KWOTA in row 2, DATA in row 3, NAZWA in row 8) and the KOD texts
// look like numbers, so text and numeric comparison disagree; row 8 stores 5.5 at scale 1 while
// rows 3 and 4 store 5.50 at scale 2.
ResultSet sample()
{
    ResultSet rs;
    rs.fields = {fd("ID", FieldType::Integer),
                 fd("NAZWA", FieldType::String),
                 fd("KWOTA", FieldType::Numeric, 2),
                 fd("DATA", FieldType::Date),
                 fd("GRUPA", FieldType::Integer),
                 fd("KOD", FieldType::String),
                 fd("OPIS DODATKOWY", FieldType::String),
                 fd("CZAS", FieldType::Timestamp)};
    auto d = [](int m, int day) { return Value(QDate(2024, m, day)); };
    const Value noText = nul(FieldType::String);
    const Value noTime = nul(FieldType::Timestamp);
    rs.rows = {
        {1, "Żaba", dec(1000, 2), d(3, 1), 2, "10", "zwykły", Value(QDateTime(QDate(2024, 1, 1), QTime(8, 30)))},
        {2, "zebra", nul(FieldType::Numeric), d(1, 1), 1, "9", noText, noTime},
        {3, "Ćma", dec(550, 2), nul(FieldType::Date), 2, "100", noText, noTime},
        {4, "ćma", dec(550, 2), d(2, 1), 1, "9a", noText, noTime},
        {5, "Cma", dec(-100, 2), d(2, 1), 2, "1", noText, noTime},
        {6, "Łoś", dec(10000, 2), d(1, 1), 1, "2", "O'Brien", noTime},
        {7, "lis", dec(1000, 2), d(3, 1), 2, "20", noText, noTime},
        {8, nul(FieldType::String), dec(55, 1), d(1, 1), 1, "3", noText, noTime},
    };
    return rs;
}

QVector<int> ids(const Dataset& ds)
{
    QVector<int> out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.valueAt(r, 0).toInt();
    return out;
}

} // namespace

TEST(DatasetFilter, ExpressionsSelectRows)
{
    // Worked example: KOD > '2' compares texts, so '9', '9a', '20' and '3' pass while '10', '100'
    // and '1' do not, giving 2, 4, 7, 8; KWOTA = 5.5 matches rows 3, 4 and 8, the numbers being
    // equal whatever their scale.
    const struct {
        const char* expr;
        QVector<int> rows;
    } cases[] = {
        {"NAZWA = 'lis'", {7}},
        {"nazwa = 'LIS'", {}}, // '=' is exact
        {"NAZWA Like 'ć%'", {3, 4}}, // Like ignores case, not accents
        {"NAZWA LIKE '%a'", {1, 2, 3, 4, 5}},
        {"NAZWA like '_ma'", {3, 4, 5}},
        {"NAZWA Like 'c%'", {5}},
        {"NAZWA not like '%a'", {6, 7}}, // NULL is neither
        {"KWOTA >= 10", {1, 6, 7}},
        {"KWOTA > '5,5'", {1, 6, 7}}, // quoted, with a decimal comma
        {"KWOTA = 5.5", {3, 4, 8}},
        {"KWOTA < -0.5", {5}},
        {"KWOTA <> 10", {3, 4, 5, 6, 8}},
        {"GRUPA = 1 or GRUPA = 2 and KWOTA > 50", {2, 4, 6, 8}}, // and binds tighter
        {"(GRUPA = 1 or GRUPA = 2) and KWOTA > 50", {6}},
        {"((GRUPA = 2)) AND (NAZWA Like '%a' OR KOD = '20')", {1, 3, 5, 7}},
        {"DATA = '2024-01-01'", {2, 6, 8}},
        {"DATA >= '2024-02-01' AND DATA < '2024-03-01'", {4, 5}},
        {"CZAS > '2024-01-01' and CZAS < '2024-01-01 09:00'", {1}},
        {"DATA IS NULL", {3}},
        {"KWOTA is not null and GRUPA=2", {1, 3, 5, 7}},
        {"[OPIS DODATKOWY] = 'O''Brien'", {6}},
        {"\"OPIS DODATKOWY\" Like '%''%'", {6}},
        {"not (GRUPA = 1)", {1, 3, 5, 7}},
        {"NOT KWOTA > 5", {5}}, // NULL stays out
        {"KOD = 10", {1}}, // a number against a text field
        {"KOD > '2'", {2, 4, 7, 8}}, // texts compare as texts
        {"GRUPA = '2' and ID < 5", {1, 3}},
        {"  ", {1, 2, 3, 4, 5, 6, 7, 8}}, // no filter
    };
    // A fresh Dataset for each case, so no filter or cursor state carries over.
    for (const auto& c : cases) {
        Dataset ds;
        ds.openFrom(sample());
        ds.setFilter(c.expr);
        ds.setFiltered(true);
        EXPECT_EQ(ids(ds), c.rows) << c.expr;
    }
}

TEST(DatasetFilter, InvalidExpressionsAreErrorsAndKeepThePreviousFilter)
{
    const struct {
        const char* expr;
        const char* mentions;
    } cases[] = {
        {"NAZWA = ", "koń"},
        {" = ''", "'='"}, // the filter builder's untouched row
        {"NIEMA = 1", "NIEMA"},
        {"NAZWA = 'abc", "cudzysłów"},
        {"(GRUPA = 1", "nawias"},
        {"GRUPA = 1)", "')'"},
        {"KWOTA > 'abc'", "KWOTA"},
        {"DATA = '2024-13-45'", "DATA"},
        {"GRUPA = 1 GRUPA = 2", "'GRUPA'"},
        {"NAZWA Like 5", "Like"},
        {"GRUPA = 1 and", "koń"},
        {"GRUPA == 1", "'='"},
        {"GRUPA = 1 && GRUPA = 2", "'&'"},
        {"DATA IS 5", "NULL"},
        {"[] = 1", "pusta"},
    };
    // Each case starts with GRUPA = 1 in force (rows 2, 4, 6, 8); after the throw the filter text
    // and the visible rows must both be unchanged.
    for (const auto& c : cases) {
        Dataset ds;
        ds.openFrom(sample());
        ds.setFilter("GRUPA = 1");
        ds.setFiltered(true);
        try {
            ds.setFilter(c.expr);
            ADD_FAILURE() << "accepted: " << c.expr;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.mentions))) << c.expr << " -> " << e.text().toStdString();
        }
        EXPECT_EQ(ds.filter(), "GRUPA = 1") << c.expr;
        EXPECT_EQ(ids(ds), (QVector<int> {2, 4, 6, 8})) << c.expr;
    }
}

TEST(DatasetFilter, FilteredSwitchAndRecordFilterCombine)
{
    Dataset ds;
    ds.openFrom(sample());
    ds.setFilter("KWOTA >= 5.5");
    EXPECT_EQ(ds.rowCount(), 8); // not filtered yet
    // Both filters must pass: KWOTA >= 5.5 keeps 1, 3, 4, 6, 7, 8 and the odd-ID callback leaves
    // 1, 3, 7.
    ds.setRecordFilter([](const Dataset& d, const Row& r) { return r[d.fieldIndex("ID")].toInt() % 2 == 1; });
    ds.setFiltered(true);
    EXPECT_EQ(ids(ds), (QVector<int> {1, 3, 7}));
    // An empty function removes the callback while the expression stays in force.
    ds.setRecordFilter({});
    EXPECT_EQ(ids(ds), (QVector<int> {1, 3, 4, 6, 7, 8}));
    // Descending on KWOTA, then on ID for ties: 100.00 (6), 10.00 (7, 1), 5.5 (8, 4, 3).
    ds.setIndexFieldNames("KWOTA:D;ID:D");
    EXPECT_EQ(ids(ds), (QVector<int> {6, 7, 1, 8, 4, 3}));
    ds.setFiltered(false);
    EXPECT_EQ(ds.rowCount(), 8);
}

TEST(DatasetFilter, CursorStaysOnItsRowOrMovesToAVisibleOne)
{
    Dataset ds;
    ds.openFrom(sample());
    ds.moveTo(5); // ID 6, group 1
    ds.setFilter("GRUPA = 1");
    ds.setFiltered(true);
    EXPECT_EQ(ds.value("ID").toInt(), 6);
    // Row 6 is in group 1, so the cursor must move to some visible group 2 row; which one is not
    // checked.
    ds.setFilter("GRUPA = 2");
    EXPECT_GE(ds.recNo(), 0);
    EXPECT_EQ(ds.value("GRUPA").toInt(), 2);
    // No row has group 3: the visible set is empty and the cursor is at both ends.
    ds.setFilter("GRUPA = 3");
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof() && ds.bof());
}

TEST(DatasetFilter, LikeWildcards)
{
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Kowalski", "kow%", true},     {"Kowalski", "%SKI", true},     {"Kowalski", "%wal%", true},
        {"Kowalski", "K_walski", true}, {"Kowalski", "K_alski", false}, {"", "%", true},
        {"abc", "a%%c", true},          {"abc", "abcd%", false},        {"ŁÓDŹ", "łódź", true},
        {"aXbXc", "a%b%c", true},       {"aXbXd", "a%b%c", false},
    };
    // '%' matches any run, empty included, '_' exactly one character, and case is ignored for
    // Polish letters too; 'aXbXd' fails 'a%b%c' because the pattern must reach the text's last
    // character.
    for (const auto& c : cases)
        EXPECT_EQ(likeMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
            << c.text << " " << c.pattern;
}
