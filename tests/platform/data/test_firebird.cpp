// Firebird binding against real embedded databases, each created fresh in a temporary folder.
#include "platform/data/Dataset.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/Firebird.h"
#include "platform/data/KodyBledow.h"
#include "platform/data/RowStore.h"
#include "tests/support/WatkiBezStartu.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;

namespace {

class FirebirdDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_params = ConnectionParams::fromList({"DriverID=FB", "Database=" + m_dir.filePath("t.fdb"), "User_Name=SYSDBA",
                                               "Password=", "Protocol=Local", "CharacterSet=WIN1250"});
        m_params.lockTimeoutSeconds = 1;
        Connection::createDatabase(m_params);
    }

    std::unique_ptr<Connection> connect()
    {
        auto c = std::make_unique<Connection>();
        c->open(m_params);
        return c;
    }

    void script(Connection& c, const QString& text)
    {
        Transaction t(c);
        runScript(t, text);
        t.commit();
    }

    QTemporaryDir m_dir;
    ConnectionParams m_params;
};

bool isLockConflict(const DbError& e) { return e.gdsCode() == 335544345 || e.gdsCode() == 335544336; }

// The compact fetch of datasets decodes the engine's buffer itself: it must give the
// values, NULLs and types the row-by-row fetch gives.
void expectSameAsCompactFetch(Query& q, const ResultSet& rs)
{
    RowStore store;
    q.fetchAll(store);
    ASSERT_EQ(store.size(), rs.rows.size());
    for (int r = 0; r < rs.rows.size(); ++r)
        for (int f = 0; f < rs.fields.size(); ++f) {
            const Value want = rs.rows[r][f], got = store.value(r, f);
            EXPECT_EQ(got.isNull(), want.isNull()) << r << " " << rs.fields[f].name.toStdString();
            EXPECT_EQ(got.type(), want.type()) << r << " " << rs.fields[f].name.toStdString();
            EXPECT_TRUE(sameValue(got, want) && got.toString() == want.toString())
                << r << " " << rs.fields[f].name.toStdString() << ": " << got.toString().left(40).toStdString();
        }
}

// Table W: rows 1..20000 with a text (NULL every 7th), an amount and a date made from the
// row's number, so that any row of a fetch can be checked (wRows).
void tabelaW(Connection& c)
{
    Transaction t(c);
    runScript(t,
              "CREATE TABLE W (ID INTEGER NOT NULL, T VARCHAR(30), K NUMERIC(15,2), D DATE);\n"
              "SET TERM ^ ;\n"
              "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN\n"
              "  WHILE (N < 20000) DO BEGIN N = N + 1;\n"
              "    INSERT INTO W VALUES (:N, CASE WHEN MOD(:N, 7) = 0 THEN NULL ELSE 'Żółw ' || :N END,\n"
              "      :N * 0.01, DATE '2020-01-01' + MOD(:N, 1000)); END END^\n"
              "SET TERM ; ^\n");
    t.commit();
}

void expectRows(const RowStore& store)
{
    ASSERT_EQ(store.size(), 20000);
    for (int r = 0; r < store.size(); ++r) {
        const int n = r + 1;
        ASSERT_EQ(store.value(r, 0).toInt(), n);
        if (n % 7 == 0)
            ASSERT_TRUE(store.value(r, 1).isNull()) << n;
        else
            ASSERT_EQ(store.value(r, 1).toString(), QString::fromUtf8("Żółw %1").arg(n));
        ASSERT_EQ(store.value(r, 2).toMoney(), Money::fromScaled(n, 2)) << n;
        ASSERT_EQ(store.value(r, 3).toDate(), QDate(2020, 1, 1).addDays(n % 1000)) << n;
    }
}

} // namespace

TEST(ConnectionParamsList, KeysAreCaseInsensitive)
{
    const auto p = ConnectionParams::fromList({"database=/d/x.fdb", "USER_NAME=ADM", "Password=a=b", "Protocol=TCPIP",
                                               "server=host/3051", "CharacterSet=WIN1250"});
    EXPECT_EQ(p.database, "/d/x.fdb");
    EXPECT_EQ(p.userName, "ADM");
    EXPECT_EQ(p.password, "a=b");
    EXPECT_FALSE(p.embedded());
    EXPECT_EQ(p.connectString(), "host/3051:/d/x.fdb");
    EXPECT_EQ(p.lockTimeoutSeconds, 10);
    for (const QStringList& local : {QStringList {"Database=/x.fdb", "Protocol=Local", "Server=host"},
                                     QStringList {"Database=/x.fdb", "Protocol=TCPIP", "Server="}}) {
        const auto q = ConnectionParams::fromList(local);
        EXPECT_TRUE(q.embedded());
        EXPECT_EQ(q.connectString(), "/x.fdb");
    }
}

TEST_F(FirebirdDb, MoneyIsExactBothWays)
{
    auto c = connect();
    script(
        *c,
        "CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY, A NUMERIC(18,2), B NUMERIC(18,4), S NUMERIC(4,1), L NUMERIC(9,2));");
    Transaction tr(*c);
    Query ins(tr, "INSERT INTO M (ID, A, B) VALUES (:ID, :A, :B)");
    const char* amounts[]
        = {"0.29", "1.15", "19.99", "9999999999999.99", "-0.29", "-1.15", "-19.99", "-9999999999999.99", "0"};
    int id = 0;
    for (const char* a : amounts) {
        const Money m = *Money::parse(a);
        ins.bind("ID", ++id).bind("A", m).bind("B", m);
        EXPECT_EQ(ins.exec(), 1);
    }
    Query sel(tr, "SELECT ID, A, B, A * 3 AS A3, B + A AS SUMA FROM M ORDER BY ID");
    const ResultSet rs = sel.fetchAll();
    ASSERT_EQ(rs.rows.size(), int(std::size(amounts)));
    EXPECT_EQ(rs.fields[1].type, FieldType::Numeric);
    EXPECT_EQ(rs.fields[1].scale, 2);
    EXPECT_EQ(rs.fields[2].scale, 4);
    for (int i = 0; i < rs.rows.size(); ++i) {
        const Money m = *Money::parse(amounts[i]);
        const Row& r = rs.rows[i];
        EXPECT_EQ(r[1].toDecimal(), (Decimal {m.toScaled(2), 2})) << amounts[i];
        EXPECT_EQ(r[2].toDecimal(), (Decimal {m.toScaled(4), 4})) << amounts[i];
        EXPECT_EQ(r[1].toMoney(), m) << amounts[i];
        EXPECT_EQ(r[3].toMoney(), m * 3) << amounts[i];
        EXPECT_EQ(r[4].toMoney(), m + m) << amounts[i];
        EXPECT_EQ(r[1].toString(), QString(amounts[i]) == "0" ? "0.00" : amounts[i]);
    }

    // Values of other forms into scaled columns: text with a comma, more decimals (half to even),
    // and the smaller storage types of NUMERIC.
    struct Case {
        Value in;
        const char* a;
    };
    const Case cases[] = {
        {Value("1 234,56"), "1234.56"},
        {Value(*Money::parse("0.2950")), "0.30"},
        {Value(*Money::parse("0.2850")), "0.28"},
        {Value(Decimal {-125, 3}), "-0.12"},
        {Value(7), "7.00"},
        {Value(0.29), "0.29"},
        {Value("19.99"), "19.99"},
    };
    Query one(tr, "INSERT INTO M (ID, A, S, L) VALUES (:ID, :A, :A, :A) RETURNING A, S, L");
    for (const auto& cs : cases) {
        const Row r = one.bind("ID", ++id).bind("A", cs.in).fetchOne();
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0].toString(), cs.a) << cs.a;
        EXPECT_EQ(r[2].toString(), cs.a) << cs.a;
        EXPECT_EQ(r[1].toDecimal().scale, 1);
    }
    EXPECT_THROW(one.bind("ID", ++id).bind("A", "12,3x").exec(), DbError);
}

TEST_F(FirebirdDb, TypesMetadataAndNulls)
{
    auto c = connect();
    script(*c, R"(
        CREATE TABLE T (
          ID INTEGER NOT NULL, SM SMALLINT, BI BIGINT, DB DOUBLE PRECISION, D DATE, TM TIME,
          TS TIMESTAMP, CH CHAR(5), VC VARCHAR(20) NOT NULL, TX BLOB SUB_TYPE TEXT, BN BLOB SUB_TYPE BINARY,
          BL BOOLEAN, CONSTRAINT PK_T PRIMARY KEY (ID));
    )");
    Transaction tr(*c);
    QByteArray binary(100000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7 % 256);
    const QString longText = QString::fromUtf8("Zażółć gęślą jaźń. ").repeated(3000);
    Query ins(tr, "INSERT INTO T VALUES (:ID, :SM, :BI, :DB, :D, :TM, :TS, :CH, :VC, :TX, :BN, :BL)");
    ins.bind({{"ID", 1},
              {"SM", -32768},
              {"BI", std::int64_t(9007199254740993LL)},
              {"DB", 0.1},
              {"D", QDate(2024, 2, 29)},
              {"TM", QTime(23, 59, 58, 123)},
              {"TS", QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1, 500))},
              {"CH", "ab"},
              {"VC", "x"},
              {"TX", longText},
              {"BN", binary},
              {"BL", true}});
    EXPECT_EQ(ins.exec(), 1);
    ins.bind({{"ID", 2},
              {"SM", Value::null(FieldType::Integer)},
              {"BI", Value()},
              {"DB", Value()},
              {"D", "2020-01-02"},
              {"TM", Value()},
              {"TS", "2020-01-02 03:04:05"},
              {"CH", Value()},
              {"VC", ""},
              {"TX", Value()},
              {"BN", Value()},
              {"BL", false}});
    EXPECT_EQ(ins.exec(), 1);

    Query sel(
        tr,
        "SELECT T.ID AS NR, SM, BI, DB, D, TM, TS, CH, VC, TX, BN, BL, CAST(NULL AS INTEGER) AS NIC FROM T ORDER BY ID");
    const ResultSet rs = sel.fetchAll();
    ASSERT_EQ(rs.rows.size(), 2);
    const auto& f = rs.fields;
    EXPECT_EQ(f[0].name, "NR");
    EXPECT_EQ(f[0].displayLabel, "NR");
    EXPECT_EQ(f[0].origin, "T");
    EXPECT_TRUE(f[0].required);
    EXPECT_FALSE(f[1].required);
    EXPECT_TRUE(f[8].required);
    EXPECT_EQ(f[7].size, 5);
    EXPECT_EQ(f[8].size, 20);
    const FieldType types[]
        = {FieldType::Integer, FieldType::Integer,   FieldType::Integer, FieldType::Double, FieldType::Date,
           FieldType::Time,    FieldType::Timestamp, FieldType::String,  FieldType::String, FieldType::String,
           FieldType::Blob,    FieldType::Boolean,   FieldType::Integer};
    for (int i = 0; i < f.size(); ++i)
        EXPECT_EQ(f[i].type, types[i]) << f[i].name.toStdString();

    const Row& a = rs.rows[0];
    EXPECT_EQ(a[1].toInt64(), -32768);
    EXPECT_EQ(a[2].toInt64(), 9007199254740993LL); // not representable as double
    EXPECT_EQ(a[3].toDouble(), 0.1);
    EXPECT_EQ(a[4].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(a[5].toTime(), QTime(23, 59, 58, 123));
    EXPECT_EQ(a[6].toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1, 500)));
    EXPECT_EQ(a[7].toString(), "ab"); // CHAR padding dropped
    EXPECT_EQ(a[9].toString(), longText);
    EXPECT_EQ(a[10].toBytes(), binary);
    EXPECT_TRUE(a[11].toBool());
    EXPECT_TRUE(a[12].isNull());
    EXPECT_EQ(a[12].type(), FieldType::Integer);

    const Row& b = rs.rows[1];
    for (int i : {1, 2, 3, 5, 7, 9, 10})
        EXPECT_TRUE(b[i].isNull()) << f[i].name.toStdString();
    EXPECT_EQ(b[1].type(), FieldType::Integer);
    EXPECT_FALSE(b[8].isNull()); // empty text is not NULL
    EXPECT_EQ(b[8].toString(), "");
    EXPECT_EQ(b[4].toDate(), QDate(2020, 1, 2));
    EXPECT_EQ(b[6].toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    EXPECT_FALSE(b[11].toBool());
    EXPECT_FALSE(b[11].isNull());
    expectSameAsCompactFetch(sel, rs);

    // A NOT NULL column refuses NULL with the engine's code; text too long is refused, not cut.
    try {
        ins.bind("ID", 3).bind("VC", Value()).exec();
        FAIL() << "NULL accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.gdsCode(), 335544347);
        EXPECT_TRUE(e.text().contains("VC")) << e.text().toStdString();
    }
    EXPECT_THROW(ins.bind("ID", 3).bind("VC", QString(21, 'x')).exec(), DbError);
    try {
        ins.bind("ID", 1).bind("VC", "dup").exec();
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.gdsCode(), 335544665);
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_TRUE(e.text().contains("PK_T")) << e.text().toStdString();
    }
}

TEST_F(FirebirdDb, PolishTextInWin1250Columns)
{
    auto c = connect();
    script(*c, "CREATE TABLE P (ID INTEGER, V VARCHAR(40) COLLATE PXW_PLK, C CHAR(20), M BLOB SUB_TYPE TEXT);");
    QStringList errors;
    c->onError = [&](const DbError& e) { errors << e.text(); };
    Transaction tr(*c);
    const QString polish = QString::fromUtf8("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
    Query ins(tr, "INSERT INTO P VALUES (:ID, :V, :V, :V)");
    ins.bind("ID", 1).bind("V", polish).exec();
    const Row r = Query(tr, "SELECT V, C, M, OCTET_LENGTH(V), OCTET_LENGTH(C) FROM P").fetchOne();
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].toString(), polish);
    EXPECT_EQ(r[1].toString(), polish);
    EXPECT_EQ(r[2].toString(), polish);
    EXPECT_EQ(r[3].toInt(), 19); // one byte a character: stored as WIN1250
    EXPECT_EQ(r[4].toInt(), 20);
    Query all(tr, "SELECT V, C, M FROM P");
    expectSameAsCompactFetch(all, all.fetchAll());
    // Texts are decoded eight bytes at a time where none is a Polish letter: letters on
    // either side of such a block, inside it and in the bytes after the last one.
    for (const char* t :
         {"abcdefgh", "abcdefghą", "ąbcdefgh12345678", "1234567Ż89", "Gmina Łęczna obręb 50", "abcdefgh12345678ó"}) {
        Query(tr, "DELETE FROM P WHERE ID = 8").exec();
        Query(tr, "INSERT INTO P (ID, V, M) VALUES (8, :V, :V)").bind("V", QString::fromUtf8(t)).exec();
        const ResultSet back = Query(tr, "SELECT V, M FROM P WHERE ID = 8").fetchAll();
        ASSERT_EQ(back.rows.size(), 1);
        EXPECT_EQ(back.rows[0][0].toString(), QString::fromUtf8(t));
        EXPECT_EQ(back.rows[0][1].toString(), QString::fromUtf8(t));
    }
    Query(tr, "DELETE FROM P WHERE ID = 8").exec();
    // The collation sorts by the Polish alphabet and a parameter compares through it.
    Query(tr, "INSERT INTO P (ID, V) VALUES (2, 'Łódź')").exec();
    Query(tr, "INSERT INTO P (ID, V) VALUES (3, 'Lublin')").exec();
    Query(tr, "INSERT INTO P (ID, V) VALUES (4, 'Mława')").exec();
    const ResultSet sorted = Query(tr, "SELECT ID FROM P WHERE ID > 1 ORDER BY V").fetchAll();
    ASSERT_EQ(sorted.rows.size(), 3);
    EXPECT_EQ(sorted.rows[0][0].toInt(), 3);
    EXPECT_EQ(sorted.rows[1][0].toInt(), 2);
    EXPECT_EQ(errors.size(), 0);

    // Characters WIN1250 cannot hold are an error naming the field and the character,
    // never a '?'.
    for (const auto& [bad, znak] : {std::pair {"Ω", "Ω"}, {"中", "中"}, {"zażółć Ω", "Ω"}, {"Ząb 😀", "😀"}}) {
        for (const char* sql : {"INSERT INTO P (ID, V) VALUES (9, :V)", "INSERT INTO P (ID, M) VALUES (9, :V)"}) {
            errors.clear();
            try {
                Query(tr, sql).bind("V", QString::fromUtf8(bad)).exec();
                ADD_FAILURE() << "accepted " << bad << " in " << sql;
            } catch (const DbError& e) {
                EXPECT_TRUE(
                    e.text().startsWith(QString::fromUtf8("Pole \"V\" zawiera znak „") + QString::fromUtf8(znak) + "”"))
                    << e.text().toStdString();
                EXPECT_EQ(e.gdsCode(), KodBledu::Transliteracja);
                EXPECT_EQ(errors.size(), 1);
            }
        }
    }
    EXPECT_EQ(Query(tr, "SELECT COUNT(*) FROM P WHERE ID = 9").fetchOne().value(0).toInt(), 0);
}

// The program's own databases talk WIN1250: texts are stored as that code page's bytes,
// and every way a text comes back (rows, BLOBs, names, the engine's messages) or goes in
// (parameters, the SQL text) keeps Polish letters exact.
TEST_F(FirebirdDb, TextsTravelInTheClientCharacterSet)
{
    auto c = connect();
    script(*c,
           QString::fromUtf8("CREATE TABLE T (ID INTEGER, V VARCHAR(40), C CHAR(12), M BLOB SUB_TYPE TEXT);"
                             "CREATE EXCEPTION E_PL 'Działka nie należy do spółki: ';"));
    Transaction tr(*c);
    const QString tekst = QString::fromUtf8("Źdźbło € żółć ĄĘŚ");
    const QString dlugi = QString::fromUtf8("Łąka ęś ").repeated(6000); // several BLOB segments
    Query(tr, "INSERT INTO T VALUES (:ID, :V, :C, :M)")
        .bind("ID", 1)
        .bind("V", tekst)
        .bind("C", QString::fromUtf8("Łódź"))
        .bind("M", dlugi)
        .exec();
    // The stored bytes are code page 1250's, one a character.
    const QByteArray bajty("\x8F"
                           "d\x9F"
                           "b\xB3o \x80 \xBF\xF3\xB3\xE6 \xA5\xCA\x8C",
                           17);
    Query surowe(tr, "SELECT CAST(V AS VARCHAR(40) CHARACTER SET OCTETS) FROM T");
    EXPECT_EQ(surowe.fetchOne().value(0).toBytes(), bajty);

    // A literal in the SQL text, a column alias, rows and BLOBs both ways of fetching.
    Query q(tr,
            QString::fromUtf8("SELECT V AS \"ŹDŹBŁO\", C, M, 'ąę' || TRIM(C) AS \"ŁĄCZNIE\" FROM T "
                              "WHERE V = 'Źdźbło € żółć ĄĘŚ'"));
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.fields[0].name, QString::fromUtf8("ŹDŹBŁO"));
    EXPECT_EQ(rs.fields[3].name, QString::fromUtf8("ŁĄCZNIE"));
    EXPECT_EQ(rs.rows[0][0].toString(), tekst);
    EXPECT_EQ(rs.rows[0][1].toString(), QString::fromUtf8("Łódź"));
    EXPECT_EQ(rs.rows[0][2].toString(), dlugi);
    EXPECT_EQ(rs.rows[0][3].toString(), QString::fromUtf8("ąęŁódź"));
    expectSameAsCompactFetch(q, rs);
    RowStore store;
    EXPECT_EQ(q.fetchAll(store)[0].name, QString::fromUtf8("ŹDŹBŁO"));

    // The engine's messages quote our texts (an exception's own and one added to it).
    try {
        Query(tr,
              "EXECUTE BLOCK (V VARCHAR(40) = :V) AS BEGIN EXCEPTION E_PL 'Działka nie należy do spółki: ' || V; END")
            .bind("V", QString::fromUtf8("Łęg Żółty"))
            .exec();
        ADD_FAILURE() << "no exception";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QString::fromUtf8("Działka nie należy do spółki: Łęg Żółty")))
            << e.text().toStdString();
    }
}

// A text the code page cannot hold stops the statement before anything reaches the
// database, BLOBs included; the message names the field, or the SQL text.
TEST_F(FirebirdDb, CharacterOutsideWin1250WritesNothing)
{
    auto c = connect();
    script(*c, "CREATE TABLE T (ID INTEGER, M BLOB SUB_TYPE TEXT, NAZWISKO VARCHAR(40));");
    Transaction tr(*c);
    Query ins(tr, "INSERT INTO T (ID, M, NAZWISKO) VALUES (:ID, :M, :NAZWISKO)");
    ins.bind("ID", 1).bind("M", QString::fromUtf8("Uwagi ąę")).bind("NAZWISKO", QString::fromUtf8("Nowak 😀"));
    try {
        ins.exec();
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(),
                  QString::fromUtf8("Pole \"NAZWISKO\" zawiera znak „😀”, którego baza danych nie może zapisać "
                                    "(strona kodowa WIN1250). Nic nie zostało zapisane."));
    }
    EXPECT_EQ(Query(tr, "SELECT COUNT(*) FROM T").fetchOne().value(0).toInt(), 0);
    // The same statement runs once the text is mended.
    ins.bind("NAZWISKO", QString::fromUtf8("Nowak")).exec();
    EXPECT_EQ(Query(tr, "SELECT M FROM T").fetchOne().value(0).toString(), QString::fromUtf8("Uwagi ąę"));

    try {
        Query(tr, QString::fromUtf8("UPDATE T SET NAZWISKO = 'Ω'")).exec();
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QString::fromUtf8("Polecenie SQL zawiera znak „Ω”"))) << e.text().toStdString();
        EXPECT_EQ(e.gdsCode(), KodBledu::Transliteracja);
    }
    EXPECT_EQ(Query(tr, "SELECT NAZWISKO FROM T").fetchOne().value(0).toString(), "Nowak");
}

// What a caller of the engine beside this layer sends (the benchmarks' references): the
// SQL text coded as a statement on that character set codes it, refused as it refuses.
TEST(SqlText, CodedAsStatementsCodeIt)
{
    const QString sql = QString::fromUtf8("SELECT CAST(' zamknięty' AS VARCHAR(10)) FROM RDB$DATABASE");
    const QByteArray win1250 = QByteArray("SELECT CAST(' zamkni\xEAty' AS VARCHAR(10)) FROM RDB$DATABASE");
    for (const auto& [zestaw, oczekiwane] : {std::pair {"WIN1250", win1250},
                                             {"", win1250},
                                             {"win1250", win1250},
                                             {"UTF8", sql.toUtf8()},
                                             {"NONE", sql.toUtf8()},
                                             {"ISO8859_2", sql.toUtf8()}})
        EXPECT_EQ(sqlText(QString::fromLatin1(zestaw), sql), oczekiwane) << zestaw;
    try {
        sqlText(QStringLiteral("WIN1250"), QString::fromUtf8("SELECT 'Ω' FROM RDB$DATABASE"));
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QString::fromUtf8("Polecenie SQL zawiera znak „Ω”"))) << e.text().toStdString();
        EXPECT_EQ(e.gdsCode(), KodBledu::Transliteracja);
    }
    EXPECT_EQ(sqlText(QStringLiteral("UTF8"), QString::fromUtf8("SELECT 'Ω'")), QByteArray("SELECT '\xCE\xA9'"));
}

// Databases that are not the program's own keep their character set: a UTF8 database
// holds what WIN1250 cannot, and a connection asking for NONE still reads and writes
// our WIN1250 columns exactly.
TEST_F(FirebirdDb, OtherDatabasesKeepTheirCharacterSet)
{
    ConnectionParams utf8 = m_params;
    utf8.database = m_dir.filePath("utf8.fdb");
    utf8.characterSet = "UTF8";
    Connection::createDatabase(utf8);
    Connection cu;
    cu.open(utf8);
    script(cu, "CREATE TABLE T (V VARCHAR(20), M BLOB SUB_TYPE TEXT);");
    const QString swiat = QString::fromUtf8("Ząb 😀 Ω 中 ż");
    {
        Transaction tr(cu);
        Query(tr, "INSERT INTO T VALUES (:V, :V)").bind("V", swiat).exec();
        Query q(tr, QString::fromUtf8("SELECT V AS \"ZĄB\", M, 'Ω' || V FROM T WHERE V = 'Ząb 😀 Ω 中 ż'"));
        const ResultSet rs = q.fetchAll();
        ASSERT_EQ(rs.rows.size(), 1);
        EXPECT_EQ(rs.fields[0].name, QString::fromUtf8("ZĄB"));
        EXPECT_EQ(rs.rows[0][0].toString(), swiat);
        EXPECT_EQ(rs.rows[0][1].toString(), swiat);
        EXPECT_EQ(rs.rows[0][2].toString(), QString::fromUtf8("Ω") + swiat);
        expectSameAsCompactFetch(q, rs);
        tr.commit();
    }

    auto own = connect();
    script(*own, "CREATE TABLE P (ID INTEGER, V VARCHAR(20));");
    ConnectionParams none = m_params;
    none.characterSet = "NONE";
    Connection cn;
    cn.open(none);
    {
        Transaction tr(cn);
        Query(tr, "INSERT INTO P VALUES (1, :V)").bind("V", QString::fromUtf8("Żółć Łąka")).exec();
        tr.commit();
    }
    Transaction tr(*own);
    Query(tr, "INSERT INTO P VALUES (2, :V)").bind("V", QString::fromUtf8("Ćma Śnieg")).exec();
    tr.commit();
    for (Connection* conn : {own.get(), &cn}) {
        Transaction t(*conn);
        const ResultSet rs = Query(t, "SELECT V FROM P ORDER BY ID").fetchAll();
        ASSERT_EQ(rs.rows.size(), 2);
        EXPECT_EQ(rs.rows[0][0].toString(), QString::fromUtf8("Żółć Łąka"));
        EXPECT_EQ(rs.rows[1][0].toString(), QString::fromUtf8("Ćma Śnieg"));
    }
}

TEST_F(FirebirdDb, ReadCommittedVisibility)
{
    auto c1 = connect();
    script(*c1, "CREATE TABLE V (ID INTEGER NOT NULL PRIMARY KEY, X INTEGER);");
    auto c2 = connect();
    Transaction writer(*c1), sameConn(*c1), otherConn(*c2);
    Query count1(sameConn, "SELECT COUNT(*) FROM V");
    Query count2(otherConn, "SELECT COUNT(*) FROM V");
    EXPECT_EQ(count1.fetchOne().value(0).toInt(), 0);
    EXPECT_EQ(count2.fetchOne().value(0).toInt(), 0);
    Query(writer, "INSERT INTO V VALUES (1, 10)").exec();
    EXPECT_EQ(Query(writer, "SELECT COUNT(*) FROM V").fetchOne().value(0).toInt(), 1);
    EXPECT_EQ(count1.fetchOne().value(0).toInt(), 0); // not committed yet
    EXPECT_EQ(count2.fetchOne().value(0).toInt(), 0);
    writer.commitRetaining();
    EXPECT_EQ(count1.fetchOne().value(0).toInt(), 1); // same transactions, now visible
    EXPECT_EQ(count2.fetchOne().value(0).toInt(), 1);
    Query(writer, "UPDATE V SET X = 20").exec();
    writer.rollback();
    EXPECT_FALSE(writer.active());
    EXPECT_EQ(Query(otherConn, "SELECT X FROM V").fetchOne().value(0).toInt(), 10);
    {
        Transaction dropped(*c1);
        Query(dropped, "INSERT INTO V VALUES (2, 1)").exec();
    } // destroyed while active: rolled back
    EXPECT_EQ(count2.fetchOne().value(0).toInt(), 1);
    // A statement prepared once runs again after its transaction ended (restarted on demand).
    Query upd(writer, "UPDATE V SET X = X + :D WHERE ID = :ID");
    EXPECT_EQ(upd.bind("D", 1).bind("ID", 1).exec(), 1);
    writer.commit();
    EXPECT_EQ(upd.bind("ID", 99).exec(), 0);
    writer.commit();
    EXPECT_EQ(c1->defaultTransaction().active(), false);
    EXPECT_EQ(Query(c1->defaultTransaction(), "SELECT X FROM V").fetchOne().value(0).toInt(), 11);
}

TEST_F(FirebirdDb, LockConflictFailsAfterTimeout)
{
    auto c1 = connect();
    script(*c1, "CREATE TABLE L (ID INTEGER NOT NULL PRIMARY KEY, X INTEGER); INSERT INTO L VALUES (1, 0);");
    auto c2 = connect();
    int reported = 0;
    c2->onError = [&](const DbError& e) { reported += isLockConflict(e) ? 1 : 100; };
    for (Connection* other : {c1.get(), c2.get()}) {
        Transaction first(*c1), second(*other);
        Query(first, "UPDATE L SET X = X + 1 WHERE ID = 1").exec();
        try {
            Query(second, "UPDATE L SET X = X + 10 WHERE ID = 1").exec();
            FAIL() << "conflicting update went through";
        } catch (const DbError& e) {
            EXPECT_TRUE(isLockConflict(e)) << e.gdsCode() << " " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("lock", Qt::CaseInsensitive)) << e.text().toStdString();
        }
        first.commit();
        second.rollback();
    }
    EXPECT_EQ(reported, 1);
}

TEST_F(FirebirdDb, ProceduresThroughScriptAndStoredProc)
{
    auto c = connect();
    const QString ddl = QString::fromUtf8(R"(
        /* generator and procedures; ';' inside bodies */
        CREATE GENERATOR GEN_DOK_ID;
        CREATE SEQUENCE SEQ_X;
        CREATE TABLE DOK (ID_DOK INTEGER NOT NULL PRIMARY KEY, OPIS VARCHAR(30), KWOTA NUMERIC(15,2));
        CREATE INDEX IX_DOK_OPIS ON DOK (OPIS);
        SET TERM ^ ;
        CREATE PROCEDURE SP_GEN_DOK_ID RETURNS (ID INTEGER) AS
        BEGIN
          ID = GEN_ID(GEN_DOK_ID, 1); -- ';' in a comment
        END^
        CREATE PROCEDURE SP_SUMA (A NUMERIC(15,2), B NUMERIC(15,2), OPIS VARCHAR(10))
          RETURNS (WYNIK NUMERIC(15,2), TEKST VARCHAR(20)) AS
        BEGIN
          WYNIK = A + B;
          TEKST = 'Suma: ' || OPIS;
        END^
        CREATE PROCEDURE SP_LISTA (N INTEGER) RETURNS (I INTEGER) AS
        BEGIN
          I = 0;
          WHILE (I < N) DO BEGIN I = I + 1; SUSPEND; END
        END^
        CREATE TRIGGER DOK_BI FOR DOK BEFORE INSERT AS
        BEGIN
          IF (NEW.ID_DOK IS NULL) THEN NEW.ID_DOK = GEN_ID(GEN_DOK_ID, 1);
        END^
        SET TERM ; ^
        INSERT INTO DOK (OPIS, KWOTA) VALUES ('pierwszy; z ; średnikiem', 1.15);
    )");
    script(*c, ddl);
    Transaction tr(*c);
    StoredProc gen(tr, "SP_GEN_DOK_ID", {});
    gen.execute();
    EXPECT_EQ(gen.output("ID").toInt(), 2);
    gen.execute();
    EXPECT_EQ(gen.output("id").toInt(), 3);

    StoredProc suma(tr, "SP_SUMA", {"A", "B", "OPIS"});
    suma.set("A", *Money::parse("0.29")).set("B", *Money::parse("1.15")).set("OPIS", "łąka").execute();
    EXPECT_EQ(suma.output("WYNIK").toMoney(), *Money::parse("1.44"));
    EXPECT_EQ(suma.output("TEKST").toString(), QString::fromUtf8("Suma: łąka"));
    EXPECT_THROW(StoredProc(tr, "SP_SUMA", {"A"}).execute(), DbError); // too few inputs: engine error

    Query ex(tr, "EXECUTE PROCEDURE SP_SUMA(:A, :B, :C)");
    const Row out = ex.bind("A", 1).bind("B", "2,50").bind("C", "x").fetchOne();
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].toDecimal(), (Decimal {350, 2}));
    EXPECT_EQ(ex.fields()[1].name, "TEKST");

    EXPECT_EQ(Query(tr, "SELECT SUM(I) FROM SP_LISTA(:N)").bind("N", 4).fetchOne().value(0).toInt(), 10);
    const Row d = Query(tr, "SELECT ID_DOK, OPIS, KWOTA FROM DOK").fetchOne();
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[0].toInt(), 1);
    EXPECT_EQ(d[1].toString(), QString::fromUtf8("pierwszy; z ; średnikiem"));
    EXPECT_EQ(Query(tr, "SELECT NEXT VALUE FOR SEQ_X FROM RDB$DATABASE").fetchOne().value(0).toInt(), 1);
}

TEST_F(FirebirdDb, ScriptErrorNamesTheStatement)
{
    auto c = connect();
    Transaction tr(*c);
    try {
        runScript(
            tr,
            "CREATE TABLE A1 (X INTEGER);\n-- next one is wrong\nCREATE TABLE A2 (X NOSUCHTYPE,\n Y INTEGER);\nCREATE TABLE A3 (X INTEGER);");
        FAIL() << "bad script ran";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("CREATE TABLE A2 (X NOSUCHTYPE,")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("NOSUCHTYPE")) << e.text().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
    }
    // The statement before the failing one is in place (committed after DDL), the one after is not.
    EXPECT_EQ(Query(tr, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('A1', 'A3')")
                  .fetchOne()
                  .value(0)
                  .toInt(),
              1);
}

TEST(Script, SplitsOnTerminatorAndSetTerm)
{
    struct Case {
        const char* script;
        QStringList statements;
    };
    const Case cases[] = {
        {"select 1 from a; select 2 from b;", {"select 1 from a", "select 2 from b"}},
        {"insert into t values ('a;b', \"c;d\");\n-- x; y\n/* p; q */ select 3",
         {"insert into t values ('a;b', \"c;d\")", "select 3"}},
        {"  ;;\n -- only a comment;\n", {}},
        {"SET TERM ^ ;\ncreate procedure p as begin x = 1; y = 2; end^\nSET TERM ; ^\nselect 1;",
         {"create procedure p as begin x = 1; y = 2; end", "select 1"}},
        {"set term !! ;\nexecute block as begin exit; end!!\nset term ;!!\ncommit;",
         {"execute block as begin exit; end", "commit"}},
        {"insert into t values ('it''s; fine');", {"insert into t values ('it''s; fine')"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitScript(QString::fromUtf8(c.script)), c.statements) << c.script;
}

TEST_F(FirebirdDb, ConnectionFailuresCarryEngineText)
{
    ConnectionParams missing = m_params;
    missing.database = m_dir.filePath("nie_ma.fdb");
    Connection c;
    int hooked = 0;
    c.onError = [&](const DbError&) { ++hooked; };
    try {
        c.open(missing);
        FAIL() << "opened a missing file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("nie_ma.fdb")) << e.text().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
    }
    EXPECT_EQ(hooked, 1);
    EXPECT_FALSE(c.isOpen());
    Transaction tr(c);
    EXPECT_THROW(tr.start(), DbError);
    EXPECT_EQ(hooked, 2);

    // Drop works and the file is gone afterwards.
    Connection::dropDatabase(m_params);
    EXPECT_FALSE(QFileInfo::exists(m_params.database));
    EXPECT_THROW(Connection::dropDatabase(m_params), DbError);
    ConnectionParams noDir = m_params;
    noDir.database = m_dir.filePath("no/such/dir/x.fdb");
    EXPECT_THROW(Connection::createDatabase(noDir), DbError);
}

TEST_F(FirebirdDb, QueryAfterConnectionClosedIsAnError)
{
    auto c = connect();
    Transaction tr(*c);
    Query q(tr, "SELECT 1 FROM RDB$DATABASE");
    EXPECT_EQ(q.fetchOne().value(0).toInt(), 1);
    c->close();
    EXPECT_FALSE(tr.active());
    EXPECT_THROW(q.fetchOne(), DbError);
    c->open();
    Query q2(tr, "SELECT 2 FROM RDB$DATABASE");
    EXPECT_EQ(q2.fetchOne().value(0).toInt(), 2);
}

// Grid sorting, the filter's ordering and comparePolish all give the order of the
// database's PXW_PLK collation.
TEST_F(FirebirdDb, PolishCollationIsTheDatabaseOrder)
{
    auto c = connect();
    script(*c, "CREATE TABLE K (ID INTEGER, S VARCHAR(20) COLLATE PXW_PLK);");
    Transaction tr(*c);
    const char* words[] = {"Ab",     "aa", "ab", "AB",    "Ąb",    "ąa",     "b",   "a b",   "a-b",   "a1", "Łódź",
                           "Lublin", "lz", "Ż",  "Ź",     "z",     "é",      "e",   "f",     "A",     "a",  "ą",
                           "Ą",      "aA", "Aa", "Zając", "żuraw", "źdźbło", "Ćma", "cześć", "czapla"};
    Query ins(tr, "INSERT INTO K VALUES (:ID, :S)");
    int id = 0;
    for (const char* w : words)
        ins.bind("ID", ++id).bind("S", QString::fromUtf8(w)).exec();
    QStringList database;
    for (const Row& r : Query(tr, "SELECT S FROM K ORDER BY S").fetchAll().rows)
        database << r[0].toString();

    QStringList sorted;
    for (const char* w : words)
        sorted << QString::fromUtf8(w);
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return comparePolish(a, b, false) < 0; });
    EXPECT_EQ(sorted.join(" | ").toStdString(), database.join(" | ").toStdString());

    Dataset grid;
    grid.setSession(&tr);
    grid.setSql("SELECT ID, S FROM K"); // in the order of insertion
    grid.open();
    grid.setIndexFieldNames("S");
    QStringList shown;
    for (int r = 0; r < grid.rowCount(); ++r)
        shown << grid.valueAt(r, 1).toString();
    EXPECT_EQ(shown.join(" | ").toStdString(), database.join(" | ").toStdString());

    // The filter's "<" keeps what the database's "<" keeps.
    for (const char* bound : {"Ab", "aa", "ą", "Łódź", "a1"}) {
        const QString b = QString::fromUtf8(bound);
        grid.setFilter("S < " + quoteSqlLiteral(b));
        grid.setFiltered(true);
        const int want = Query(tr, "SELECT COUNT(*) FROM K WHERE S < :B").bind("B", b).fetchOne().value(0).toInt();
        EXPECT_EQ(grid.rowCount(), want) << bound;
        grid.setFiltered(false);
    }
}

// A large compact fetch: every row arrives in order with its values and NULLs, whole or in
// parts, and an error the engine raises halfway (a division by zero at one row) fails the fetch with
// the engine's text and leaves the connection usable.
TEST_F(FirebirdDb, LargeResultsArriveWholeAndFailWhole)
{
    auto c = connect();
    tabelaW(*c);
    Transaction tr(*c);
    Query all(tr, "SELECT ID, T, K, D FROM W ORDER BY ID");
    RowStore store;
    all.fetchAll(store);
    expectRows(store);

    // In parts of uneven sizes, small and large: each part ends where it was asked to and
    // the next goes on from the following row.
    Query parts(tr, "SELECT ID, T, K, D FROM W ORDER BY ID");
    RowStore inParts;
    bool more = false;
    parts.fetchFirst(inParts, 3, &more);
    for (const qsizetype n : {qsizetype(5000), qsizetype(1), qsizetype(2047), qsizetype(2048), qsizetype(9000)}) {
        ASSERT_TRUE(more);
        const qsizetype before = inParts.size();
        more = parts.fetchMore(inParts, n);
        EXPECT_EQ(inParts.size(), before + n);
    }
    EXPECT_TRUE(more);
    EXPECT_FALSE(parts.fetchMore(inParts, 100000)); // the last 1901 rows and the end
    expectRows(inParts);

    // Rows whose message is wide (a text column of 32 kB) travel a few at a time.
    Query wide(tr, "SELECT ID, CAST(T AS VARCHAR(8191) CHARACTER SET UTF8) FROM W WHERE ID <= 3000 ORDER BY ID");
    RowStore wideRows;
    wide.fetchAll(wideRows);
    ASSERT_EQ(wideRows.size(), 3000);
    for (int r = 0; r < wideRows.size(); ++r) {
        const int n = r + 1;
        ASSERT_EQ(wideRows.value(r, 0).toInt(), n);
        ASSERT_EQ(wideRows.value(r, 1).toString(), n % 7 == 0 ? QString() : QString::fromUtf8("Żółw %1").arg(n)) << n;
    }

    // The engine's error (a division by zero at one row, early or deep into a long fetch)
    // fails the fetch with its text; while the rows stream, the rows before it are kept, in
    // order (a sorted select may fail before its first row).
    struct Blad {
        const char* sql;
        bool strumien;
    };
    const Blad bledy[] = {
        {"SELECT ID, 100 / (ID - %1) FROM W ORDER BY ID", false},
        {"EXECUTE BLOCK RETURNS (I INTEGER) AS BEGIN I = 0; WHILE (I < 20000) DO BEGIN I = I + 1; "
         "IF (I = %1) THEN I = 1 / 0; SUSPEND; END END",
         true},
    };
    for (const Blad& b : bledy)
        for (const int zla : {10, 15000}) {
            Query q(tr, QString::fromLatin1(b.sql).arg(zla));
            RowStore czesc;
            try {
                q.fetchAll(czesc);
                ADD_FAILURE() << "no error at row " << zla;
            } catch (const DbError& e) {
                EXPECT_TRUE(e.text().contains("divide by zero", Qt::CaseInsensitive)) << e.text().toStdString();
            }
            if (!b.strumien)
                continue;
            ASSERT_EQ(czesc.size(), zla - 1);
            for (int r = 0; r < czesc.size(); ++r)
                ASSERT_EQ(czesc.value(r, 0).toInt(), r + 1);
        }
    EXPECT_EQ(Query(tr, "SELECT COUNT(*) FROM W").fetchOne().value(0).toInt(), 20000);
}

// A list shown on its first rows has the engine give the rest to a thread meanwhile. The
// rows are the cursor's, in order, however they are taken, while the connection does other
// work; a failure keeps the rows before it and is raised again by every fetch after, never
// taken for the result's end; and whatever ends the cursor meanwhile (the statement gone,
// a commit, a rollback, the transaction or the connection gone) ends the thread first.
TEST_F(FirebirdDb, AResultReadAheadIsTheCursorsBesideOtherWork)
{
    auto c = connect();
    tabelaW(*c);
    const QString select = QStringLiteral("SELECT ID, T, K, D FROM W ORDER BY ID");
    {
        Transaction tr(*c);
        Query q(tr, select);
        RowStore store;
        bool more = false;
        q.fetchFirst(store, 50, &more);
        ASSERT_TRUE(more);
        q.readAhead();
        // Statements of the same transaction and of another one run meanwhile.
        Transaction other(*c);
        Query(other, "INSERT INTO W (ID) VALUES (-1)").exec();
        for (const qsizetype n : {qsizetype(1), qsizetype(256), qsizetype(7000)}) {
            EXPECT_EQ(Query(tr, "SELECT COUNT(*) FROM W").fetchOne().value(0).toInt(), 20000);
            ASSERT_TRUE(q.fetchMore(store, n));
        }
        other.commit();
        EXPECT_FALSE(q.fetchMore(store, 100000));
        expectRows(store);
        EXPECT_FALSE(q.fetchMore(store, 1));
        Query(tr, "DELETE FROM W WHERE ID = -1").exec();
        tr.commit();
    }
    {
        // Row by row, after the first rows.
        Transaction tr(*c);
        Query q(tr, select);
        RowStore first;
        bool more = false;
        q.fetchFirst(first, 1, &more);
        q.readAhead();
        int n = 1;
        while (q.next())
            ASSERT_EQ(q.value(0).toInt(), ++n);
        EXPECT_EQ(n, 20000);
    }
    // The engine's error deep into the result: the rows before it, then its text.
    {
        Transaction tr(*c);
        Query q(tr,
                "EXECUTE BLOCK RETURNS (I INTEGER) AS BEGIN I = 0; WHILE (I < 20000) DO BEGIN I = I + 1; "
                "IF (I = 15000) THEN I = 1 / 0; SUSPEND; END END");
        RowStore store;
        bool more = false;
        q.fetchFirst(store, 10, &more);
        q.readAhead();
        try {
            while (q.fetchMore(store, 256)) { }
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains("divide by zero", Qt::CaseInsensitive)) << e.text().toStdString();
        }
        ASSERT_EQ(store.size(), 14999);
        for (int r = 0; r < store.size(); ++r)
            ASSERT_EQ(store.value(r, 0).toInt(), r + 1);
        for (int i = 0; i < 2; ++i) {
            try {
                q.fetchMore(store, 256);
                ADD_FAILURE() << "a result cut short taken for its end";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.text().contains("divide by zero", Qt::CaseInsensitive)) << e.text().toStdString();
            }
        }
        EXPECT_EQ(store.size(), 14999);
        EXPECT_EQ(Query(tr, "SELECT COUNT(*) FROM W").fetchOne().value(0).toInt(), 20000);
    }
    // Ended meanwhile, at once or after a part was taken: nothing more comes, and the
    // connection goes on (or opens again).
    enum class Koniec { Zapytanie, Zatwierdzenie, Wycofanie, Transakcja, Polaczenie };
    for (const Koniec k :
         {Koniec::Zapytanie, Koniec::Zatwierdzenie, Koniec::Wycofanie, Koniec::Transakcja, Koniec::Polaczenie}) {
        for (const qsizetype part : {qsizetype(0), qsizetype(3000)}) {
            SCOPED_TRACE(testing::Message() << int(k) << " " << part);
            auto tr = std::make_unique<Transaction>(*c);
            auto q = std::make_unique<Query>(*tr, select);
            RowStore store;
            bool more = false;
            q->fetchFirst(store, 50, &more);
            q->readAhead();
            if (part > 0) {
                ASSERT_TRUE(q->fetchMore(store, part));
            }
            switch (k) {
            case Koniec::Zapytanie: q.reset(); break;
            case Koniec::Zatwierdzenie: tr->commit(); break;
            case Koniec::Wycofanie: tr->rollback(); break;
            case Koniec::Transakcja: tr.reset(); break;
            case Koniec::Polaczenie: c->close(); break;
            }
            if (q) {
                const qsizetype before = store.size();
                try {
                    EXPECT_FALSE(q->fetchMore(store, 100000));
                } catch (const DbError&) {
                    EXPECT_EQ(k, Koniec::Polaczenie);
                }
                EXPECT_EQ(store.size(), before);
            }
            if (!c->isOpen())
                c->open(m_params);
            Transaction next(*c);
            EXPECT_EQ(Query(next, "SELECT COUNT(*) FROM W").fetchOne().value(0).toInt(), 20000);
        }
    }
}

// Where no thread can be started, a long fetch decodes and a list's rest is read on the
// caller's thread instead: every row, in order, and the connection goes on.
TEST_F(FirebirdDb, WithoutAThreadToBeHadTheRowsComeOnTheCallersThread)
{
    auto c = connect();
    tabelaW(*c);
    Transaction tr(*c);
    tr.start();
    test::WatkiBezStartu bezWatkow;
    if (!bezWatkow.dziala())
        GTEST_SKIP() << "threads start here whatever their default stack";
    RowStore calosc;
    Query(tr, "SELECT ID, T, K, D FROM W ORDER BY ID").fetchAll(calosc);
    expectRows(calosc);

    Query lista(tr, "SELECT ID, T, K, D FROM W ORDER BY ID");
    RowStore store;
    bool more = false;
    lista.fetchFirst(store, 50, &more);
    ASSERT_TRUE(more);
    lista.readAhead();
    EXPECT_TRUE(lista.fetchMore(store, 7000));
    EXPECT_FALSE(lista.fetchMore(store, 100000));
    expectRows(store);
    EXPECT_EQ(Query(tr, "SELECT COUNT(*) FROM W").fetchOne().value(0).toInt(), 20000);
}
