/*
 * Checks Dataset's sorting, cursor, locate, editing and sliced fetching. Sorting is driven by an
 * index-field-names string and compared against Value::compare, on fixed rows and on random ones.
 * Rows reach a Dataset in one of two ways: a ResultSet built here and passed to openFrom, or a
 * select run by open() on a SqliteDatabase set with setSession. Edits go through edit() or
 * insert(), then setValue, then post() or cancel(). Posted changes are written to the update table
 * by key, and the row is placed again in index order.
 */
#include "platform/data/Dataset.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/Sqlite.h"
#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <random>

#include "RowsFixture.h"

using namespace orven;
using namespace orven::test;

namespace {

// Ties, Polish letters, NULLs, mixed scales and texts that look like numbers.
ResultSet sample()
{
    ResultSet rs;
    // KWOTA has scale 2, while row 8 holds 5.5 at scale 1. Sorting and locate treat that 5.5 as
    // equal to the 5.50 of rows 3 and 4.
    rs.fields = {fd("ID", FieldType::Integer), fd("NAZWA", FieldType::String),  fd("KWOTA", FieldType::Numeric, 2),
                 fd("DATA", FieldType::Date),  fd("GRUPA", FieldType::Integer), fd("KOD", FieldType::String)};
    // Every date falls in 2024, so only the month and day vary; row 3 has a NULL date instead.
    auto d = [](int m, int day) { return Value(QDate(2024, m, day)); };
    // IDs 1 to 8 give the order expected when no index is set. KOD holds texts such as "10", "9"
    // and "9a", which would order differently if read as numbers.
    rs.rows = {
        {1, "Żaba", dec(1000, 2), d(3, 1), 2, "10"},
        {2, "zebra", nul(FieldType::Numeric), d(1, 1), 1, "9"},
        {3, "Ćma", dec(550, 2), nul(FieldType::Date), 2, "100"},
        {4, "ćma", dec(550, 2), d(2, 1), 1, "9a"},
        {5, "Cma", dec(-100, 2), d(2, 1), 2, "1"},
        {6, "Łoś", dec(10000, 2), d(1, 1), 1, "2"},
        {7, "lis", dec(1000, 2), d(3, 1), 2, "20"},
        {8, nul(FieldType::String), dec(55, 1), d(1, 1), 1, "3"},
    };
    return rs;
}

// Lists the ID column in the current row order, looking it up by name for each row; tests compare
// this list with the expected ID order.
QVector<int> ids(const Dataset& ds)
{
    QVector<int> out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.valueAt(r, ds.fieldIndex("ID")).toInt();
    return out;
}

// Slices are taken by the event loop: an application to run it. Table R holds `ile`
// rows whose names repeat out of key order, so an index order and a select's differ.
void tabelaNazw(SqliteDatabase& db, int ile)
{
    // The application is created once per process. argc and argv are static because
    // QCoreApplication keeps referring to them after construction.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "data_test_dataset";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    Query(db, "CREATE TABLE R (ID INTEGER PRIMARY KEY, NAZWA VARCHAR(20))").exec();
    // A recursive CTE counts i from 1 to :N and inserts one row per step. The name is 'Nazwa '
    // plus (i*7919) mod 1000, so there are at most 1000 distinct names and they repeat. For
    // example, i=1 gives 'Nazwa 919' and i=2 gives 'Nazwa 838', so name order differs from ID
    // order.
    Query(db,
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :N) "
          "INSERT INTO R SELECT i, 'Nazwa ' || ((i * 7919) % 1000) FROM n")
        .bind("N", ile)
        .exec();
}

} // namespace

TEST(IndexFieldNames, ParsesEntries)
{
    using K = QVector<QPair<QString, bool>>;
    // Each order string is paired with the keys it must parse to: a name plus true for descending.
    // A missing suffix means ascending, :a and :d count in either case, and a trailing semicolon
    // is allowed.
    const struct {
        const char* order;
        K keys;
    } cases[] = {
        {"A", {{"A", false}}},
        {"A:D;B", {{"A", true}, {"B", false}}},
        {"ID_DOK_TYP:A;ID_DOK:D", {{"ID_DOK_TYP", false}, {"ID_DOK", true}}},
        {"NAZWISKO_IMIE:D;ADRES:A;", {{"NAZWISKO_IMIE", true}, {"ADRES", false}}},
        {"kod_pocztowy;poczta;MIEJSCOWOSC", {{"kod_pocztowy", false}, {"poczta", false}, {"MIEJSCOWOSC", false}}},
        {"R_ZAMK:d;DATA_OD:a", {{"R_ZAMK", true}, {"DATA_OD", false}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseIndexFieldNames(c.order), c.keys) << c.order;
        // What the sort dialog writes reads back the same.
        EXPECT_EQ(parseIndexFieldNames(buildIndexFieldNames(c.keys)), c.keys) << c.order;
    }
    // Each of these must throw DbError: an unknown direction letter, an empty name, a doubled
    // separator, two suffixes, and a lone separator.
    for (const char* bad : {"A:X", ":D", "A;;B", "A:D:D", ";"})
        EXPECT_THROW(parseIndexFieldNames(bad), DbError) << bad;
}

TEST(DatasetSort, OrdersStablyByIndexFieldNames)
{
    const struct {
        const char* key;
        QVector<int> order;
    } cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"NAZWA", {8, 5, 4, 3, 7, 6, 2, 1}}, // NULL first, C < Ć < L < Ł < Z < Ż, ć before Ć
        {"NAZWA:D", {1, 2, 6, 7, 3, 4, 5, 8}},
        {"KWOTA:A;", {2, 5, 3, 4, 8, 1, 7, 6}}, // 5.50 and 5.5 are equal
        {"GRUPA;KWOTA:D", {6, 4, 8, 2, 1, 7, 3, 5}},
        {"DATA:A;ID:D", {3, 8, 6, 2, 5, 4, 7, 1}},
        {"grupa:d;nazwa", {5, 3, 7, 1, 8, 4, 6, 2}},
        {"KOD", {5, 1, 3, 6, 7, 8, 2, 4}}, // texts sort as texts
    };
    // Every case opens a fresh Dataset, so each order starts from the sample's ID order and ties
    // keep it. In "KWOTA:A;", rows 3, 4 and 8 all hold 5.5 and stay in the order 3, 4, 8.
    for (const auto& c : cases) {
        Dataset ds;
        ds.openFrom(sample());
        ds.setIndexFieldNames(c.key);
        EXPECT_EQ(ids(ds), c.order) << c.key;
    }
}

// The sort keys computed per column must give exactly the order of Value::compare.
// K has few distinct texts (ranked once per text), T mostly distinct ones, P the
// same long beginning in either case before T (compared past what all share), Q
// letters of many scripts (more ranks than fit a byte).
ResultSet randomSortRows(int count, unsigned seed = 7)
{
    const QString letters = QString::fromUtf8("aąbcćdeęfghijklłmnńoóprsśtuwyzźżAĄCĆEĘLŁNŃOÓSŚZŹŻ 0-9.xq");
    // With a fixed seed, each run produces the same rows for a given seed.
    std::mt19937 gen(seed);
    ResultSet rs;
    rs.fields = {fd("T", FieldType::String),  fd("N", FieldType::Numeric, 2), fd("D", FieldType::Unknown),
                 fd("M", FieldType::Unknown), fd("K", FieldType::String),     fd("P", FieldType::String),
                 fd("Q", FieldType::String)};
    const QStringList few
        = QString::fromUtf8("Łęczna,łęczna,Lublin,lublin ,Ćmielów,Cmielów,Żabia Wola,żabia wola,Zabia-Wola,"
                            "Gmina Łęczna obręb 1,Gmina Łęczna obręb 10,Gmina Łęczna obręb 2,")
              .split(u',');
    for (int i = 0; i < count; ++i) {
        QString t;
        // Builds one to four characters: gen()%4 gives 0..3, and the loop runs that count plus one
        // times.
        for (int c = int(gen() % 4); c >= 0; --c)
            t += letters[int(gen() % letters.size())];
        QString q;
        // Builds one to three code units between U+0100 and U+05FF.
        for (int c = int(gen() % 3); c >= 0; --c)
            q += QChar(char16_t(0x100 + gen() % 0x500));
        // Numbers come in three forms: integers -10..9, scale-2 decimals -10.00..9.99 and scale-1
        // decimals -10.0..9.9. Equal values therefore meet at different scales.
        const int kind = int(gen() % 3);
        const Value num = kind == 0 ? Value(std::int64_t(gen() % 20) - 10)
            : kind == 1             ? Value(Decimal {std::int64_t(gen() % 2000) - 1000, 2})
                                    : Value(Decimal {std::int64_t(gen() % 200) - 100, 1});
        // Values are either plain dates or date-times, all on 1 to 3 January at hour 0 or 1, so
        // both kinds land on the same days.
        const Value when = gen() % 2 ? Value(QDate(2024, 1, 1 + int(gen() % 3)))
                                     : Value(QDateTime(QDate(2024, 1, 1 + int(gen() % 3)), QTime(int(gen() % 2), 0)));
        const Value mixed = gen() % 2 ? Value(t) : num; // no common kind: compared by Value::compare
        const Value k = gen() % 15 == 0 ? Value::null(FieldType::String) : Value(few[int(gen() % few.size())]);
        const Value p = gen() % 20 == 0
            ? Value::null(FieldType::String)
            : Value(QString::fromUtf8(gen() % 2 ? "Właściciel działki " : "WŁAŚCICIEL DZIAŁKI ") + t);
        // About one T in ten is NULL, one K in fifteen and one P in twenty.
        rs.rows.push_back(
            {gen() % 10 == 0 ? Value::null(FieldType::String) : Value(t), num, when, mixed, k, p, Value(q)});
    }
    return rs;
}

// One data set sorted by each order in turn, as a user clicks through the columns.
void expectSortedAsValueCompare(Dataset& ds, const ResultSet& rs, std::initializer_list<const char*> orders)
{
    for (const char* order : orders) {
        ds.setIndexFieldNames(order);
        // Builds the reference order from row indexes 0..n-1. They are stable-sorted with
        // Value::compare on each key in turn; the first non-zero result decides, inverted for a
        // descending key.
        QVector<int> ref(rs.rows.size());
        std::iota(ref.begin(), ref.end(), 0);
        const auto keys = parseIndexFieldNames(order);
        std::stable_sort(ref.begin(), ref.end(), [&](int a, int b) {
            for (const auto& [name, desc] : keys) {
                const int f = rs.fieldIndex(name);
                const int c = Value::compare(rs.rows[a][f], rs.rows[b][f]);
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            // Rows equal on every key return false, so stable_sort keeps their original order.
            return false;
        });
        // Walks every displayed row and field against the source row the reference puts there,
        // stopping at the first difference found with sameValue.
        bool same = ds.rowCount() == ref.size();
        for (int r = 0; r < ref.size() && same; ++r) {
            const Row got = ds.rowAt(r);
            for (int f = 0; f < got.size() && same; ++f)
                same = sameValue(got[f], rs.rows[ref[r]][f]);
        }
        EXPECT_TRUE(same) << order;
    }
}

TEST(DatasetSort, AgreesWithValueCompareOnRandomRows)
{
    // Uses 3000 rows from seed 7. The orders cover each column, both directions, and second keys
    // that break the first key's ties.
    const ResultSet rs = randomSortRows(3000);
    Dataset ds;
    ds.openFrom(rs);
    expectSortedAsValueCompare(
        ds, rs, {"T", "T:D;N", "N;T:D", "D;T", "D:D;N:D", "M;T", "K;T", "K:D;N", "N;K", "P", "K;P:D", "P;N", "Q;N"});
}

// Rows that come in the order asked for (a select ordering as the index) keep it
// without a sort; rows out of it by one neighbour, at any level of the order (case,
// accents, NULL, scale), or in another order, are sorted all the same.
TEST(DatasetSort, RowsGivenInOrderOrNearlySortAsValueCompare)
{
    const ResultSet rs = randomSortRows(3000, 5);
    // Returns rs in the Dataset's own order for the given index. That result serves as input
    // already in the order asked for.
    const auto sortedBy = [&](const QString& order) {
        Dataset sorted;
        sorted.openFrom(rs);
        sorted.setIndexFieldNames(order);
        ResultSet out;
        out.fields = rs.fields;
        for (int r = 0; r < sorted.rowCount(); ++r)
            out.rows.push_back(sorted.rowAt(r));
        return out;
    };
    for (const char* order : {"T", "T:D;N", "N;T:D", "D;T", "M;T", "K;T", "K:D;N", "P", "K;P:D", "Q;N", "Q:D"}) {
        ResultSet inOrder = sortedBy(order);
        ResultSet swapped = inOrder;
        // Swaps the pairs at indexes 0-1, 7-8, 14-15 and so on, leaving each swapped row one place
        // out of order.
        for (qsizetype r = 1; r < swapped.rows.size(); r += 7)
            std::swap(swapped.rows[r - 1], swapped.rows[r]);
        ResultSet reversed = inOrder;
        std::reverse(reversed.rows.begin(), reversed.rows.end());
        // Uses the same keys, all ascending. This is out of order wherever the index has :D, and
        // identical to inOrder where it has none.
        ResultSet ascending = sortedBy(QString::fromLatin1(order).remove(QStringLiteral(":D")));
        // Neighbours whose first key differs in case alone, the other way round.
        ResultSet byCase = inOrder;
        const int f = rs.fieldIndex(parseIndexFieldNames(order).first().first);
        // After a swap, r is advanced once more so the row just moved is not swapped back with its
        // next neighbour.
        for (qsizetype r = 1; r < byCase.rows.size(); ++r) {
            const Value &x = byCase.rows[r - 1][f], &y = byCase.rows[r][f];
            if (x.type() == FieldType::String && y.type() == FieldType::String && !x.isNull() && !y.isNull()
                && x.toString() != y.toString() && comparePolish(x.toString(), y.toString(), true) == 0) {
                std::swap(byCase.rows[r - 1], byCase.rows[r]);
                ++r;
            }
        }
        // Each variant is opened in a fresh Dataset and must sort to what Value::compare gives for
        // its own rows.
        for (const ResultSet* given : {&inOrder, &swapped, &reversed, &ascending, &byCase}) {
            Dataset ds;
            ds.openFrom(*given);
            expectSortedAsValueCompare(ds, *given, {order});
        }
    }
}

// Enough rows for the keys to be built and sorted in several threads at once.
// Then the same data set re-read with other rows, as a refresh of a sorted list does.
TEST(DatasetSort, AgreesWithValueCompareOnManyRows)
{
    // Uses 40000 rows from seed 7.
    const ResultSet first = randomSortRows(40000);
    Dataset ds;
    ds.openFrom(first);
    expectSortedAsValueCompare(ds, first, {"T;N", "K;P:D", "Q:D;T", "P;N"});
    const ResultSet second = randomSortRows(30000, 11);
    // Reopens the same object with 30000 different rows; the new sorts must agree with
    // Value::compare on the new rows alone.
    ds.openFrom(second);
    expectSortedAsValueCompare(ds, second, {"P;N", "K;T", "T:D"});
}

TEST(DatasetSort, WholeFieldNamesAndUnknownFieldKeepsOrder)
{
    ResultSet rs;
    rs.fields = {fd("ID_DOK", FieldType::Integer), fd("ID_DOK_TYP", FieldType::Integer)};
    rs.rows = {{1, 2}, {2, 1}, {3, 2}, {4, 1}};
    Dataset ds;
    ds.openFrom(rs);
    // Names match whole, so ID_DOK is not taken as a prefix of ID_DOK_TYP. Group 1 (IDs 2 and 4)
    // comes first, and each group is sorted by ID descending: 4, 2, 3, 1.
    ds.setIndexFieldNames("ID_DOK_TYP:A;ID_DOK:D");
    QVector<int> order;
    for (int r = 0; r < ds.rowCount(); ++r)
        order << ds.valueAt(r, 0).toInt();
    EXPECT_EQ(order, (QVector<int> {4, 2, 3, 1}));

    // A shorter name and a longer name both throw. The earlier order stays: indexFieldNames is
    // unchanged and row 0 still holds ID 4.
    EXPECT_THROW(ds.setIndexFieldNames("ID_DO:A"), DbError);
    EXPECT_THROW(ds.setIndexFieldNames("ID_DOK_TYPE"), DbError);
    EXPECT_EQ(ds.indexFieldNames(), "ID_DOK_TYP:A;ID_DOK:D");
    EXPECT_EQ(ds.valueAt(0, 0).toInt(), 4);
}

TEST(DatasetSort, UnknownFieldSetWhileClosedFailsAtOpen)
{
    Dataset ds;
    // Set while closed, the unknown name is not rejected yet. openFrom throws, and the dataset
    // stays inactive.
    ds.setIndexFieldNames("NIEMA;ID");
    EXPECT_THROW(ds.openFrom(sample()), DbError);
    EXPECT_FALSE(ds.isActive());
}

TEST(DatasetCursor, WalksAndSignalsRowChanges)
{
    Dataset ds;
    QSignalSpy scroll(&ds, &Dataset::afterScroll);
    ds.openFrom(sample());
    // Opening counts as one scroll, onto row 0.
    EXPECT_EQ(scroll.count(), 1);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());

    QVector<int> seen;
    while (!ds.eof()) {
        seen << ds.value("ID").toInt();
        ds.next();
    }
    EXPECT_EQ(seen, (QVector<int> {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ds.recNo(), 7);
    // Counts one signal for the open and one for each of the seven next() calls that reach index
    // 7. The eighth next() fails at the end and sends nothing.
    EXPECT_EQ(scroll.count(), 8); // the failed next() at the end is no move

    ds.prior();
    EXPECT_EQ(ds.value("ID").toInt(), 7);
    EXPECT_FALSE(ds.eof());
    // prior() on the first row stays there and sets bof.
    ds.first();
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.value("ID").toInt(), 1);
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.value("ID").toInt(), 8);

    // Sorting keeps the cursor on the same row, which is then no scroll.
    ds.moveTo(2); // ID 3
    scroll.clear();
    QSignalSpy changed(&ds, &Dataset::dataChanged);
    // Sorted by NAZWA descending, the order is 1, 2, 6, 7, 3, 4, 5, 8, so ID 3 moves to index 4.
    // dataChanged fires once and afterScroll not at all.
    ds.setIndexFieldNames("NAZWA:D");
    EXPECT_EQ(ds.value("ID").toInt(), 3);
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scroll.count(), 0);

    // With no rows, bof and eof both hold, recNo is -1 and reading a value gives NULL.
    Dataset empty;
    ResultSet none = sample();
    none.rows.clear();
    empty.openFrom(none);
    EXPECT_TRUE(empty.bof() && empty.eof());
    EXPECT_EQ(empty.recNo(), -1);
    EXPECT_TRUE(empty.value("NAZWA").isNull());
}

TEST(DatasetLocate, ExactPartialAndCaseInsensitive)
{
    // Every case starts on ID 2 via moveTo(1). A failed locate leaves the cursor there, so id 0
    // stands for not found with ID 2 still current. An accent difference, as in "Łos", finds
    // nothing, and a NULL Value finds the NULL name.
    const struct {
        QStringList fields;
        QVector<Value> values;
        int options;
        int id;
    } cases[] = {
        {{"NAZWA"}, {"ćma"}, 0, 4},
        {{"NAZWA"}, {"ĆMA"}, 0, 0},
        {{"NAZWA"}, {"ĆMA"}, Dataset::LocateCaseInsensitive, 3},
        {{"NAZWA"}, {"Ł"}, Dataset::LocatePartial, 6},
        {{"NAZWA"}, {"ł"}, Dataset::LocatePartial, 0},
        {{"NAZWA"}, {"ł"}, Dataset::LocatePartial | Dataset::LocateCaseInsensitive, 6},
        {{"NAZWA"}, {"Łos"}, Dataset::LocatePartial, 0},
        {{"NAZWA"}, {"Cm"}, 0, 0},
        {{"nazwa"}, {Value()}, 0, 8},
        {{"KWOTA"}, {"5.5"}, 0, 3},
        {{"GRUPA", "KWOTA"}, {1, dec(55, 1)}, 0, 4},
        {{"DATA"}, {QDate(2024, 2, 1)}, 0, 4},
    };
    for (const auto& c : cases) {
        Dataset ds;
        ds.openFrom(sample());
        ds.moveTo(1);
        const bool found = ds.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.id != 0) << c.fields.join(',').toStdString() << " " << c.values[0].toString().toStdString();
        EXPECT_EQ(ds.value("ID").toInt(), found ? c.id : 2);
    }
    // With the filter GRUPA = 2 on, only IDs 1, 3, 5 and 7 are visible, so zebra (ID 2, group 1)
    // is not found. An unknown field name throws.
    Dataset ds;
    ds.openFrom(sample());
    ds.setFilter("GRUPA = 2");
    ds.setFiltered(true);
    EXPECT_FALSE(ds.locate("NAZWA", "zebra")); // only visible rows
    EXPECT_THROW(ds.locate("NIEMA", 1), DbError);
}

// ---------------------------------------------------------------------------
// Editing written back through a real SQLite session.

class DatasetOnSqlite : public ::testing::Test {
protected:
    // Creates four members in two gminy. Member 3 holds UWAGI 'u3', so any other row set to 'u3'
    // breaks the UNIQUE constraint.
    void SetUp() override
    {
        for (const char* sql : {"CREATE TABLE GMINY (ID INTEGER PRIMARY KEY, NAZWA VARCHAR(40))",
                                "CREATE TABLE CZLONKOWIE (ID INTEGER PRIMARY KEY, NAZWISKO VARCHAR(40) NOT NULL, "
                                "KWOTA NUMERIC(15,2), DATA_OD DATE, ID_GMINY INTEGER, UWAGI VARCHAR(40) UNIQUE)",
                                "INSERT INTO GMINY VALUES (1, 'Orle'), (2, 'Biała')",
                                "INSERT INTO CZLONKOWIE VALUES (1, 'Kowalski', 10.5, '2024-01-01', 1, NULL), "
                                "(2, 'Nowak', 20, '2024-02-01', 2, NULL), (3, 'Wiśniewski', 0.1, NULL, 1, 'u3'), "
                                "(4, 'Zając', NULL, '2024-03-01', 2, NULL)"})
            Query(db, sql).exec();
        ds.setSession(&db);
        // Reads a join, with OD = 1 keeping all four rows. Writes go to CZLONKOWIE keyed by ID,
        // and rows stay sorted by NAZWISKO.
        ds.setSql("SELECT c.ID, c.NAZWISKO, c.KWOTA, c.DATA_OD, c.ID_GMINY, c.UWAGI, g.NAZWA AS GMINA "
                  "FROM CZLONKOWIE c LEFT JOIN GMINY g ON g.ID = c.ID_GMINY WHERE c.ID_GMINY >= :OD");
        ds.params().set("OD", 1);
        ds.setUpdateTable("CZLONKOWIE", {"ID"});
        ds.setIndexFieldNames("NAZWISKO");
        ds.open();
    }

    // Reads a stored row straight from the table, not through the dataset. The result is empty
    // once the ID is gone.
    Row dbRow(int id)
    {
        Query q(db, "SELECT NAZWISKO, KWOTA, DATA_OD, UWAGI FROM CZLONKOWIE WHERE ID = :ID");
        q.bind("ID", id);
        return q.fetchOne();
    }
    int dbCount() { return Query(db, "SELECT COUNT(*) FROM CZLONKOWIE").fetchOne().value(0).toInt(); }

    // db is declared before ds, so ds is destroyed first while its session still exists.
    SqliteDatabase db;
    Dataset ds;
};

TEST_F(DatasetOnSqlite, EditPostWritesChangedColumnsByKeyAndResorts)
{
    // Sorted by NAZWISKO, Kowalski, Nowak, Wiśniewski and Zając are IDs 1 to 4.
    ASSERT_EQ(ids(ds), (QVector<int> {1, 2, 3, 4}));
    ASSERT_TRUE(ds.locate("NAZWISKO", "Zając"));
    QSignalSpy fieldSpy(&ds, &Dataset::fieldChanged);
    QSignalSpy stateSpy(&ds, &Dataset::stateChanged);
    ds.edit();
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    // A name holding quotes and SQL is stored as plain data: it reads back unchanged, and the
    // table still exists.
    ds.setValue("NAZWISKO", "Adamczyk'); DROP TABLE CZLONKOWIE;--");
    ds.setValue("KWOTA", "12,345"); // typed text, rounded to the column's scale
    EXPECT_EQ(fieldSpy.count(), 2);
    // Two setValue calls give two fieldChanged signals. The text 12,345 becomes 12.34 here, not
    // 12.35.
    EXPECT_EQ(ds.value("KWOTA").toDecimal(), (Decimal {1234, 2}));
    ds.post();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    // stateChanged fires twice: into Edit, then back to Browse.
    EXPECT_EQ(stateSpy.count(), 2);

    const Row r = dbRow(4);
    EXPECT_EQ(r.value(0).toString(), "Adamczyk'); DROP TABLE CZLONKOWIE;--");
    EXPECT_EQ(r.value(1).toDecimal(), (Decimal {1234, 2}));
    // DATA_OD was never set, so it keeps its stored value.
    EXPECT_EQ(r.value(2).toDate(), QDate(2024, 3, 1));
    // The row moved to its sorted place and the cursor went with it.
    EXPECT_EQ(ids(ds), (QVector<int> {4, 1, 2, 3}));
    EXPECT_EQ(ds.recNo(), 0);
    // GMINA, which comes from the joined table, is still filled after the post.
    EXPECT_EQ(ds.value("GMINA").toString(), "Biała");
}

TEST_F(DatasetOnSqlite, InsertFillsKeyPostsAndPlacesRow)
{
    // Runs from insert() on the new row. Here it takes MAX(ID)+1, which is 5 with four rows, and
    // sets the gmina to 1.
    ds.onNewRecord = [this](Dataset& d) {
        d.setValue("ID", Query(db, "SELECT MAX(ID) + 1 FROM CZLONKOWIE").fetchOne().value(0));
        d.setValue("ID_GMINY", 1);
    };
    ds.insert();
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(ds.value("ID").toInt(), 5);
    ds.setValue("NAZWISKO", "Mazur");
    ds.setValue("DATA_OD", "2024-05-06");
    ds.post();
    EXPECT_EQ(dbCount(), 5);
    EXPECT_EQ(dbRow(5).value(0).toString(), "Mazur");
    EXPECT_EQ(dbRow(5).value(2).toDate(), QDate(2024, 5, 6));
    // Mazur sorts between Kowalski and Nowak, so ID 5 lands at index 1 and the cursor follows it.
    EXPECT_EQ(ids(ds), (QVector<int> {1, 5, 2, 3, 4}));
    EXPECT_EQ(ds.value("ID").toInt(), 5);
    EXPECT_EQ(ds.recNo(), 1);
}

TEST_F(DatasetOnSqlite, CancelRestoresAndWritesNothing)
{
    ds.moveTo(1);
    ds.edit();
    ds.setValue("NAZWISKO", "Inny");
    QSignalSpy fieldSpy(&ds, &Dataset::fieldChanged);
    ds.cancel();
    EXPECT_EQ(ds.value("NAZWISKO").toString(), "Nowak");
    // cancel() restores the old name, announced by one fieldChanged; nothing was written to the
    // table.
    EXPECT_EQ(fieldSpy.count(), 1);
    EXPECT_EQ(dbRow(2).value(0).toString(), "Nowak");

    // Cancelling an insert drops the new row and puts the cursor back on ID 2, where it was.
    ds.insert();
    ds.setValue("NAZWISKO", "Nowy");
    ds.cancel();
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(dbCount(), 4);
    EXPECT_EQ(ds.value("ID").toInt(), 2);
}

TEST_F(DatasetOnSqlite, RemoveDeletesByKey)
{
    ds.moveTo(1); // Nowak
    ds.remove();
    EXPECT_EQ(dbCount(), 3);
    EXPECT_TRUE(dbRow(2).isEmpty());
    EXPECT_EQ(ids(ds), (QVector<int> {1, 3, 4}));
    // The cursor keeps index 1, which now holds the next row, ID 3.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.value("ID").toInt(), 3);
}

TEST_F(DatasetOnSqlite, RefreshReturnsToSameKeyOrSamePosition)
{
    ds.moveTo(2); // Wiśniewski, ID 3
    // Adamski and Bąk sort before the others, so after refresh ID 3 is found again by key at index
    // 4.
    Query(db, "INSERT INTO CZLONKOWIE (ID, NAZWISKO, ID_GMINY) VALUES (10, 'Adamski', 1), (11, 'Bąk', 2)").exec();
    ds.refresh();
    EXPECT_EQ(ds.rowCount(), 6);
    EXPECT_EQ(ds.value("ID").toInt(), 3);
    EXPECT_EQ(ds.recNo(), 4);

    // With ID 3 gone, the list is Adamski, Bąk, Kowalski, Nowak, Zając, so index 4 is now Zając,
    // ID 4.
    Query(db, "DELETE FROM CZLONKOWIE WHERE ID = 3").exec();
    ds.refresh();
    EXPECT_EQ(ds.recNo(), 4); // gone: the same position
    EXPECT_EQ(ds.value("ID").toInt(), 4);
}

TEST_F(DatasetOnSqlite, RequiredFieldIsCheckedBeforeWriting)
{
    // The required check runs before any statement. The error carries the code expected below and
    // names the field by its display label.
    ds.setRequired("NAZWISKO", true);
    ds.setDisplayLabel("NAZWISKO", "Nazwisko i imię");
    QSignalSpy errors(&ds, &Dataset::errorOccurred);
    ds.insert();
    ds.setValue("ID", 7);
    try {
        ds.post();
        FAIL() << "post without a required value";
    } catch (const DbError& e) {
        EXPECT_EQ(e.gdsCode(), 335544347);
        EXPECT_TRUE(e.text().contains("\"Nazwisko i imię\"")) << e.text().toStdString();
    }
    EXPECT_EQ(errors.count(), 1);
    // The failed post leaves the insert open and writes nothing. Once the value is set, the same
    // post succeeds.
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(dbCount(), 4);
    ds.setValue("NAZWISKO", "Lis");
    ds.post();
    EXPECT_EQ(dbCount(), 5);
}

TEST_F(DatasetOnSqlite, SessionErrorsPropagateAndKeepTheEdit)
{
    QSignalSpy errors(&ds, &Dataset::errorOccurred);
    ds.moveTo(0);
    ds.edit();
    ds.setValue("UWAGI", "u3"); // unique in the table
    try {
        ds.post();
        FAIL() << "unique violation not reported";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("UNIQUE", Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_EQ(errors.count(), 1);
    // The refused write leaves the row in Edit with its changes, and errorOccurred fires once.
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    ds.cancel();

    // A row deleted by someone else is an error, never a silent success.
    Query(db, "DELETE FROM CZLONKOWIE WHERE ID = 1").exec();
    ds.moveTo(0);
    ds.edit();
    ds.setValue("NAZWISKO", "Kowalska");
    // Both post and remove throw for the vanished row, and the dataset still holds all four rows.
    EXPECT_THROW(ds.post(), DbError);
    ds.cancel();
    EXPECT_THROW(ds.remove(), DbError);
    EXPECT_EQ(ds.rowCount(), 4);
}

TEST_F(DatasetOnSqlite, UnsafeNamesAreRefused)
{
    // A table name holding a second statement is refused at post, and GMINY keeps both of its
    // rows.
    ds.setUpdateTable("CZLONKOWIE; DELETE FROM GMINY", {"ID"});
    ds.moveTo(0);
    ds.edit();
    ds.setValue("NAZWISKO", "X");
    EXPECT_THROW(ds.post(), DbError);
    ds.cancel();
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM GMINY").fetchOne().value(0).toInt(), 2);

    // With no update table set, post throws instead of dropping the edit.
    Dataset noTable;
    noTable.setSession(&db);
    noTable.setSql("SELECT ID, NAZWISKO FROM CZLONKOWIE");
    noTable.open();
    noTable.edit();
    noTable.setValue("NAZWISKO", "Y");
    EXPECT_THROW(noTable.post(), DbError); // would otherwise be lost
}

// A long list opened in slices: its first rows at once, the rest while the event loop
// runs, announced as rows appended after them; complete, it holds what a whole fetch
// gives, in the index order even where the select ordered otherwise. A search needs
// every row and takes them first.
TEST(DatasetSlices, FirstRowsAtOnceTheRestWhileTheLoopRunsAndWholeWhereNeeded)
{
    SqliteDatabase db;
    tabelaNazw(db, 10000);
    // Opens R with the given select ordering and the index on NAZWA. A slice size of 0 fetches
    // every row at open.
    const auto lista = [&](int slices, const char* order) {
        auto ds = std::make_unique<Dataset>();
        ds->setSession(&db);
        ds->setSql(QStringLiteral("SELECT ID, NAZWA FROM R ORDER BY ") + order);
        ds->setIndexFieldNames("NAZWA");
        ds->setFetchInSlices(slices);
        ds->open();
        return ds;
    };
    const auto whole = lista(0, "ID");
    ASSERT_EQ(whole->rowCount(), 10000);
    // One select already orders by NAZWA and one by ID; both must end in the same index order as
    // the whole fetch.
    for (const char* order : {"NAZWA, ID", "ID"}) {
        const auto ds = lista(50, order);
        QSignalSpy appended(ds.get(), &Dataset::rowsAboutToBeAppended);
        QSignalSpy completed(ds.get(), &Dataset::fetchCompleted);
        // Only the first slice of 50 rows is present right after open.
        EXPECT_EQ(ds->rowCount(), 50) << order;
        EXPECT_FALSE(ds->fetchComplete());
        while (!ds->fetchComplete())
            QCoreApplication::processEvents();
        ASSERT_GE(appended.count(), 1);
        // rowsAboutToBeAppended carries the first and last index: the first append starts at 50,
        // and the last ends at 9999.
        EXPECT_EQ(appended.first().at(0).toInt(), 50); // after the first rows
        EXPECT_EQ(appended.last().at(1).toInt(), 9999); // up to the last
        EXPECT_EQ(completed.count(), 1);
        ASSERT_EQ(ds->rowCount(), whole->rowCount()) << order;
        bool same = true;
        for (int r = 0; r < ds->rowCount() && same; ++r)
            same = ds->rowAt(r) == whole->rowAt(r);
        EXPECT_TRUE(same) << order;
    }
    // locate needs every row, so it fetches the rest before finding the last ID.
    const auto ds = lista(50, "NAZWA, ID");
    EXPECT_TRUE(ds->locate("ID", Value(9999)));
    EXPECT_TRUE(ds->fetchComplete());
    EXPECT_EQ(ds->rowCount(), 10000);
}

// A list in slices refreshed returns to the same position: on a row of its first screen it
// stays in slices, on one far down it takes the rows up to it and the rest still arrives;
// both ways it stands on the row a whole fetch stands on there.
TEST(DatasetSlices, RefreshReturnsToTheSamePositionTakingRowsOnlyUpToIt)
{
    SqliteDatabase db;
    tabelaNazw(db, 20000);
    const auto lista = [&](int slices) {
        auto ds = std::make_unique<Dataset>();
        ds->setSession(&db);
        ds->setSql("SELECT ID, NAZWA FROM R ORDER BY NAZWA, ID");
        ds->setIndexFieldNames("NAZWA");
        ds->setFetchInSlices(slices);
        ds->open();
        return ds;
    };
    const auto whole = lista(0);
    // Row 10 lies in the first slice; row 15000 is far past it.
    for (const int wiersz : {10, 15000}) {
        const auto ds = lista(50);
        // fetchRest takes the remaining rows so that moveTo can reach index 15000.
        ds->fetchRest();
        ds->moveTo(wiersz);
        whole->moveTo(wiersz);
        // After refresh, the cursor stands on the same index and ID as the whole fetch. The store
        // still holds fewer than 20000 rows until the event loop delivers the rest.
        ds->refresh();
        EXPECT_EQ(ds->recNo(), wiersz);
        EXPECT_EQ(ds->value("ID"), whole->value("ID")) << wiersz;
        EXPECT_FALSE(ds->fetchComplete()) << wiersz;
        EXPECT_LT(ds->store().size(), 20000) << wiersz;
        while (!ds->fetchComplete())
            QCoreApplication::processEvents();
        EXPECT_EQ(ds->recNo(), wiersz);
        EXPECT_EQ(ds->value("ID"), whole->value("ID")) << wiersz;
        ASSERT_EQ(ds->rowCount(), whole->rowCount());
    }
}
