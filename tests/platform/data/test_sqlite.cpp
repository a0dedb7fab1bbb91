/*
 * Tests SqliteDatabase through the shared Query and Dataset interfaces. Column types and scales
 * are recovered from declared types, so values read back with the type they went in with. NUMERIC
 * values read back rounded half-even to the declared scale, while aggregates still see the stored
 * numbers. importTable builds a table from plain rows or from a RowStore, the two giving the same
 * storage, and a failed import leaves no rows. Errors surface as DbError carrying SQLite's own
 * message.
 */
#include "platform/data/Dataset.h"
#include "platform/data/Sqlite.h"
#include <gtest/gtest.h>

using namespace orven;

namespace {

// Builds a column description: scale matters for Numeric, size for the length of String.
FieldDef fd(const QString& name, FieldType t, int scale = 0, int size = 0)
{
    FieldDef f;
    f.name = name;
    f.type = t;
    f.scale = scale;
    f.size = size;
    return f;
}

} // namespace

// Read-back types come from the declared column types: NUMERIC(15,2) gives Numeric with scale 2,
// VARCHAR(30) gives size 30, and origin names the table. Column X has no declared type, so only
// the first eight columns are type-checked; X is bound as a typed null and must read back as null.
TEST(Sqlite, ValuesRoundTripByDeclaredType)
{
    SqliteDatabase db;
    Query(db,
          "CREATE TABLE T (ID INTEGER, N NUMERIC(15,2), A NUMERIC(15,4), D DATE, TS TIMESTAMP, "
          "S VARCHAR(30), R DOUBLE, B BLOB, X)")
        .exec();
    Query ins(db, "INSERT INTO T VALUES (:ID, :N, :A, :D, :TS, :S, :R, :B, :X)");
    const QDateTime ts(QDate(2024, 2, 29), QTime(13, 45, 7));
    // Decimal {123450, 2} is 1234.50 and {12345678, 4} is 1234.5678; each must come back with the
    // same digits and scale.
    ins.bind("ID", 1)
        .bind("N", Value(Decimal {123450, 2}))
        .bind("A", Value(Decimal {12345678, 4}))
        .bind("D", QDate(2024, 2, 29))
        .bind("TS", ts)
        .bind("S", "Zażółć 'gęślą'")
        .bind("R", 0.25)
        .bind("B", QByteArray("\x00\x01\xff", 3))
        .bind("X", Value::null(FieldType::String));
    EXPECT_EQ(ins.exec(), 1);

    Query q(db, "SELECT ID, N, A, D, TS, S, R, B, X FROM T");
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), 1);
    const Row& r = rs.rows[0];
    const FieldType types[] = {FieldType::Integer,   FieldType::Numeric, FieldType::Numeric, FieldType::Date,
                               FieldType::Timestamp, FieldType::String,  FieldType::Double,  FieldType::Blob};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rs.fields[i].type, types[i]) << i;
        EXPECT_EQ(r[i].type(), types[i]) << i;
    }
    EXPECT_EQ(rs.fields[1].scale, 2);
    EXPECT_EQ(rs.fields[2].scale, 4);
    EXPECT_EQ(rs.fields[5].size, 30);
    EXPECT_EQ(rs.fields[0].origin, "T");
    EXPECT_EQ(r[0].toInt64(), 1);
    EXPECT_EQ(r[1].toDecimal(), (Decimal {123450, 2}));
    EXPECT_EQ(r[2].toDecimal(), (Decimal {12345678, 4}));
    EXPECT_EQ(r[3].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(r[4].toDateTime(), ts);
    EXPECT_EQ(r[5].toString(), "Zażółć 'gęślą'");
    EXPECT_EQ(r[6].toDouble(), 0.25);
    EXPECT_EQ(r[7].toBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(r[8].isNull());
}

TEST(Sqlite, NumericColumnsReadBackRoundedHalfEven)
{
    SqliteDatabase db;
    Query(db, "CREATE TABLE T (K INTEGER, N NUMERIC(15,2))").exec();
    const struct {
        Decimal in;
        Decimal out;
    } cases[] = {
        {{2675, 3}, {268, 2}}, // 2.675 (not the binary 2.67499...) -> even 8
        {{2665, 3}, {266, 2}},   {{125, 3}, {12, 2}},
        {{-2675, 3}, {-268, 2}}, {{1001, 1}, {10010, 2}}, // stored as an integral REAL
        {{7, 0}, {700, 2}},      {{99999999999999, 2}, {99999999999999, 2}},
    };
    // K records insertion order, so ORDER BY K lines results up with cases.
    int k = 0;
    for (const auto& c : cases)
        Query(db, "INSERT INTO T VALUES (:K, :N)").bind("K", ++k).bind("N", Value(c.in)).exec();
    Query q(db, "SELECT N FROM T ORDER BY K");
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rs.rows[int(i)][0].toDecimal(), cases[i].out) << i;
    // Aggregates work on the REAL values.
    const Row sum = Query(db, "SELECT SUM(N) FROM T WHERE K <= 2").fetchOne();
    // SUM works on the stored numbers and yields a double, so it is compared as one: 2.675 + 2.665
    // = 5.34.
    EXPECT_DOUBLE_EQ(sum.value(0).toDouble(), 5.34);
}

// importTable creates q_zrodlo from the field list and binds each value, so the text with quotes
// and a semicolon is stored as plain data. The column name containing double quotes must be quoted
// by doubling them.
TEST(Sqlite, ImportTableForLocalSql)
{
    SqliteDatabase db;
    const QVector<FieldDef> fields = {fd("GMINA", FieldType::String, 0, 40), fd("KWOTA", FieldType::Numeric, 2),
                                      fd("DATA_DOK", FieldType::Date), fd("Pole \"dziwne\"", FieldType::Integer)};
    const QVector<Row> rows = {
        {"Orle", Value(Decimal {1050, 2}), QDate(2024, 1, 2), 1},
        {"Biała", Value(Decimal {20, 2}), QDate(2024, 1, 3), 2},
        {"Orle", Value(Decimal {10, 2}), Value::null(FieldType::Date), 3},
        {"Robert'); DROP TABLE q_zrodlo;--", Value(Decimal {1, 2}), QDate(2024, 1, 4), 4},
    };
    db.importTable("q_zrodlo", fields, rows);

    Dataset ds;
    ds.setSession(&db);
    // Grouping yields three rows; index field GMINA orders them Biała, Orle, then the quoted text.
    // Orle's sum is 10.50 + 0.10 = 10.60.
    ds.setSql("Select GMINA, SUM(KWOTA) as SUM_KWOTA, MAX(DATA_DOK) as MAX_DATA_DOK from  q_zrodlo  group by GMINA");
    ds.setIndexFieldNames("GMINA");
    ds.open();
    ASSERT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.value("GMINA").toString(), "Biała");
    EXPECT_NEAR(ds.valueAt(1, 1).toDouble(), 10.60, 1e-9);
    EXPECT_EQ(ds.valueAt(2, 0).toString(), "Robert'); DROP TABLE q_zrodlo;--");
    // A grouped plain column stays writable; a computed column does not.
    EXPECT_FALSE(ds.field("GMINA").readOnly);
    EXPECT_TRUE(ds.field("SUM_KWOTA").readOnly); // an aggregate has no column to write to

    // The quoted name here doubles each inner double quote, matching how importTable created the
    // column. The KWOTA column keeps type Numeric, and the null date stays null.
    const ResultSet back = Query(db, "SELECT * FROM q_zrodlo WHERE \"Pole \"\"dziwne\"\"\" = 3").fetchAll();
    ASSERT_EQ(back.rows.size(), 1);
    EXPECT_EQ(back.fields[1].type, FieldType::Numeric);
    EXPECT_EQ(back.rows[0][1].toDecimal(), (Decimal {10, 2}));
    EXPECT_TRUE(back.rows[0][2].isNull());
}

// Imports the same rows twice, once from values and once from a RowStore, then compares typeof and
// value of every column, so both paths must choose the same storage class and text. The dates
// cover years 1 and 9999, 1900-03-01 (1900 is not a leap year), 2100-02-28 and 1600-02-29 (a leap
// year). A double of 1e300 and empty text and bytes are also covered.
TEST(Sqlite, ImportFromStoredRowsMatchesImportFromValues)
{
    const QVector<FieldDef> fields
        = {fd("I", FieldType::Integer), fd("N", FieldType::Numeric, 2), fd("A", FieldType::Numeric, 4),
           fd("R", FieldType::Double),  fd("B", FieldType::Boolean),    fd("D", FieldType::Date),
           fd("T", FieldType::Time),    fd("TS", FieldType::Timestamp), fd("S", FieldType::String, 0, 40),
           fd("BL", FieldType::Blob)};
    const QVector<Row> rows = {
        {1, Value(Decimal {123450, 2}), Value(Decimal {-12345678, 4}), 0.25, true, QDate(2024, 2, 29), QTime(13, 45, 7),
         QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3, 4)), "Zażółć 'gęślą'", QByteArray("\x00\x01", 2)},
        {-7, Value(Decimal {0, 2}), Value(Decimal {1, 4}), -1.5, false, QDate(999, 1, 5), QTime(0, 0),
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "", QByteArray()},
        {Value::null(FieldType::Integer), Value::null(FieldType::Numeric), Value::null(FieldType::Numeric),
         Value::null(FieldType::Double), Value::null(FieldType::Boolean), Value::null(FieldType::Date),
         Value::null(FieldType::Time), Value::null(FieldType::Timestamp), Value::null(FieldType::String),
         Value::null(FieldType::Blob)},
        {2, Value(Decimal {5, 2}), Value(Decimal {5, 4}), 1e300, true, QDate(2000, 10, 1), QTime(9, 8, 7, 6),
         QDateTime(QDate(2000, 10, 1), QTime(0, 0)), "plain ascii", QByteArray("x")},
        // The ends of the years written by arithmetic, and the century leap rules.
        {3, Value(Decimal {1, 2}), Value(Decimal {1, 4}), 0.0, false, QDate(1, 1, 1), QTime(0, 0),
         QDateTime(QDate(9999, 12, 31), QTime(0, 0)), "a", QByteArray("y")},
        {4, Value(Decimal {1, 2}), Value(Decimal {1, 4}), 0.0, false, QDate(9999, 12, 31), QTime(0, 0),
         QDateTime(QDate(1, 1, 1), QTime(0, 0)), "b", QByteArray("z")},
        {5, Value(Decimal {1, 2}), Value(Decimal {1, 4}), 0.0, false, QDate(1900, 3, 1), QTime(0, 0),
         QDateTime(QDate(1900, 3, 1), QTime(0, 0)), "c", QByteArray("z")},
        {6, Value(Decimal {1, 2}), Value(Decimal {1, 4}), 0.0, false, QDate(2100, 2, 28), QTime(0, 0),
         QDateTime(QDate(2100, 2, 28), QTime(0, 0)), "d", QByteArray("z")},
        {7, Value(Decimal {1, 2}), Value(Decimal {1, 4}), 0.0, false, QDate(1600, 2, 29), QTime(0, 0),
         QDateTime(QDate(1600, 2, 29), QTime(0, 0)), "e", QByteArray("z")},
    };
    // A RowStore with the same ten fields, filled with the same rows in the same order.
    RowStore store(fields);
    for (const Row& r : rows)
        store.append(r);

    SqliteDatabase db;
    db.importTable("Z_WARTOSCI", fields, rows);
    db.importTable("Z_WIERSZY", fields, store);
    QStringList kolumny;
    for (const FieldDef& f : fields)
        kolumny << QStringLiteral("typeof(%1), %1").arg(f.name);
    // Each field yields two columns (typeof, value), hence "c / 2" in the failure message; ORDER
    // BY rowid keeps insertion order.
    const auto czytaj = [&](const char* tabela) {
        return Query(db,
                     QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(kolumny.join(", "), QLatin1String(tabela)))
            .fetchAll()
            .rows;
    };
    const QVector<Row> oczekiwane = czytaj("Z_WARTOSCI"), z_wierszy = czytaj("Z_WIERSZY");
    ASSERT_EQ(z_wierszy.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < oczekiwane[r].size(); ++c)
            EXPECT_EQ(z_wierszy[r][c].toString(), oczekiwane[r][c].toString()) << "row " << r << " column " << c / 2;
    // Rows of another width are refused.
    RowStore waski(QVector<FieldDef> {fields.first()});
    EXPECT_THROW(db.importTable("W", fields, waski), DbError);
}

// The third row has one value for two fields. The import throws, and T can still be queried but
// holds none of the first two rows. An empty table name is also refused.
TEST(Sqlite, ImportIsOneTransaction)
{
    SqliteDatabase db;
    const QVector<FieldDef> fields = {fd("A", FieldType::Integer), fd("B", FieldType::String)};
    EXPECT_THROW(db.importTable("T", fields, {{1, "x"}, {2, "y"}, {3}}), DbError);
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM T").fetchOne().value(0).toInt(), 0);
    EXPECT_THROW(db.importTable("", fields, QVector<Row> {}), DbError);
}

// Each bad statement must throw with a message containing the given fragment: SQLite's own text
// for a missing table or bad syntax, and the wrapper's message when two statements are given in
// one text.
TEST(Sqlite, ErrorsCarrySqliteMessages)
{
    SqliteDatabase db;
    Query(db, "CREATE TABLE T (A INTEGER PRIMARY KEY)").exec();
    const struct {
        const char* sql;
        const char* text;
    } cases[] = {
        {"SELECT * FROM NIEMA", "no such table: NIEMA"},
        {"SELEC 1", "syntax error"},
        {"INSERT INTO T VALUES (1); DROP TABLE T", "jedno polecenie"},
    };
    for (const auto& c : cases) {
        try {
            Query(db, c.sql).exec();
            ADD_FAILURE() << c.sql;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(c.text)) << e.text().toStdString();
        }
    }
    // A duplicate primary key throws with SQLite's constraint text and leaves the count at 1.
    Query(db, "INSERT INTO T VALUES (1)").exec();
    try {
        Query(db, "INSERT INTO T VALUES (:A)").bind("A", 1).exec();
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("UNIQUE constraint failed")) << e.text().toStdString();
    }
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM T").fetchOne().value(0).toInt(), 1);
    // Opening a file in a directory that does not exist throws from the constructor.
    EXPECT_THROW(SqliteDatabase("/nonexistent-dir/x/y.db"), DbError);
}
