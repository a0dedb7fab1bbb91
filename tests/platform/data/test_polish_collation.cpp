// Local SQL orders, groups and compares texts as the database's PXW_PLK collation does:
// the same rows run through the same statements on an embedded database and on the
// SQLite table made from them must give the same answers.
#include "platform/data/Firebird.h"
#include "platform/data/RowStore.h"
#include "platform/data/Sqlite.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;

namespace {

// Polish letters at the start, inside and at the end, both cases; letters outside
// Polish (the database weighs them its own way); digits, punctuation, leading, inner and
// trailing spaces; the empty text and NULL.
// clang-format off
const char* const kTeksty[] = {
    "a",      "A",      "ą",       "Ą",     "ab",     "aB",     "Ab",     "AB",     "ąb",    "Ąb",     "aą",
    "aĄ",     "ać",     "ac",      "Ać",    "ca",     "ća",     "Ćma",    "cma",    "czapla", "cześć",  "Cześć",
    "e",      "ę",      "Ę",       "é",     "É",      "ě",      "ë",      "ea",     "éb",    "ęa",     "l",
    "ł",      "Ł",      "Łódź",    "Lublin", "łoś",   "lz",     "n",      "ń",      "Ń",     "nz",     "o",
    "ó",      "Ó",      "ö",       "Ö",     "osa",    "ósemka", "s",      "ś",      "Ś",     "š",      "sz",
    "z",      "ź",      "ż",       "Ż",     "Ź",      "Zając",  "źdźbło", "żuraw",  "zz",    "ä",      "Ä",
    "ü",      "ß",      "ç",       "0",     "1",      "10",     "9",      "a1",     "a9",    "1a",     " a",
    "a ",     "a  ",    "a b",     "ab ",   "a-b",    "a_b",    "a.b",    "_",      "-",     "",       "Gąbin",
    "Grabów", "Łąck",   "Mława",   "Gmina", "gmina",  "Gmina Łęczna obręb 50", "Ąą",   "ąĄ",    "ĄĄ"};
// clang-format on

class PolishCollation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_params = ConnectionParams::fromList({"DriverID=FB", "Database=" + m_dir.filePath("k.fdb"), "User_Name=SYSDBA",
                                               "Password=", "Protocol=Local", "CharacterSet=WIN1250"});
        Connection::createDatabase(m_params);
        m_fb.open(m_params);
        {
            Transaction t(m_fb);
            runScript(t, "CREATE TABLE K (ID INTEGER, S VARCHAR(30) COLLATE PXW_PLK);");
            t.commit();
        }
        m_tr = std::make_unique<Transaction>(m_fb);
        Query ins(*m_tr, "INSERT INTO K VALUES (:ID, :S)");
        int id = 0;
        for (const char* t : kTeksty)
            ins.bind("ID", ++id).bind("S", QString::fromUtf8(t)).exec();
        ins.bind("ID", ++id).bind("S", Value::null(FieldType::String)).exec();
        ins.bind("ID", ++id).bind("S", Value::null(FieldType::String)).exec();
        // The local table is made from the database's rows, as an analysis level makes it.
        RowStore rows;
        Query all(*m_tr, "SELECT ID, S FROM K");
        const QVector<FieldDef> fields = all.fetchAll(rows);
        m_local.importTable("K", fields, rows);
    }

    // The rows of one statement, each as its values joined, in the order given.
    static QStringList rows(Query&& q)
    {
        QStringList out;
        for (const Row& r : q.fetchAll().rows) {
            QStringList v;
            for (const Value& x : r)
                v << (x.isNull() ? QStringLiteral("NULL") : x.toString());
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }

    void expectSame(const QString& sql)
    {
        const QStringList db = rows(Query(*m_tr, sql));
        const QStringList local = rows(Query(m_local, sql));
        EXPECT_EQ(local.join(QStringLiteral(" / ")).toStdString(), db.join(QStringLiteral(" / ")).toStdString())
            << sql.toStdString();
    }

    QTemporaryDir m_dir;
    ConnectionParams m_params;
    Connection m_fb;
    std::unique_ptr<Transaction> m_tr;
    SqliteDatabase m_local;
};

TEST_F(PolishCollation, OrderGroupsAndComparisonsAreTheDatabases)
{
    // The order (ties, such as texts differing by trailing spaces, by ID), the groups
    // and the distinct texts.
    expectSame("SELECT ID FROM K ORDER BY S, ID");
    expectSame("SELECT ID FROM K ORDER BY S DESC, ID");
    expectSame("SELECT MIN(ID), COUNT(*) FROM K GROUP BY S ORDER BY 1");
    expectSame("SELECT COUNT(DISTINCT S), COUNT(S), COUNT(*) FROM K");
    expectSame("SELECT MIN(S), MAX(S) FROM K");
    for (const char* ids : {"1 AND 30", "31 AND 60", "61 AND 77", "80 AND 100"})
        expectSame(QStringLiteral("SELECT MIN(S), MAX(S) FROM K WHERE ID BETWEEN %1").arg(QLatin1String(ids)));

    // Comparisons with a literal in the text, and with a literal against an expression
    // that no column lends its collation.
    for (const char* b : {"a", "A", "ą", "Ab", "ć", "é", "ł", "Łódź", "ó", "ö", "ż", "Ż", "a ", "1", "_", "Gąbin"}) {
        const QString lit = quoteSqlLiteral(QString::fromUtf8(b));
        expectSame("SELECT ID FROM K WHERE S < " + lit + " ORDER BY ID");
        expectSame("SELECT ID FROM K WHERE S = " + lit + " ORDER BY ID");
        expectSame("SELECT ID FROM K WHERE " + lit + " > S ORDER BY ID");
        expectSame("SELECT ID FROM K WHERE S >= " + lit + " ORDER BY ID");
        expectSame("SELECT ID FROM K WHERE TRIM(S) <= " + lit + " ORDER BY ID");
        expectSame("SELECT ID FROM K WHERE S BETWEEN " + lit + " AND 'ż' ORDER BY ID");
    }
    // A bound value compares through the column.
    for (const char* b : {"ą", "Łódź", "é"}) {
        const QString sql = "SELECT ID FROM K WHERE S <= :B ORDER BY ID";
        const QStringList db = rows(std::move(Query(*m_tr, sql).bind("B", QString::fromUtf8(b))));
        const QStringList local = rows(std::move(Query(m_local, sql).bind("B", QString::fromUtf8(b))));
        EXPECT_EQ(local, db) << b;
    }
    // LIKE tells case and Polish letters apart, as the database does.
    for (const char* p : {"a%", "A%", "ą%", "%ć", "_", "%ó%", "a_b", "a %", "%Ł%"})
        expectSame("SELECT ID FROM K WHERE S LIKE " + quoteSqlLiteral(QString::fromUtf8(p)) + " ORDER BY ID");
}

// The table local SQL makes still reads back its texts as they came, as texts.
TEST_F(PolishCollation, LocalTableKeepsTextsAndTypes)
{
    Query q(m_local, "SELECT S FROM K WHERE ID = 36");
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QString::fromUtf8(kTeksty[35]));
    EXPECT_EQ(rs.fields[0].type, FieldType::String);
    // Quotes inside literals, quoted names and comments are left as they are.
    const ResultSet t = Query(m_local,
                              "SELECT 'it''s' AS \"a = 'b'\", -- 'x' < 'y'\n"
                              " 'ą' < 'b' AS PL, X'41' = X'41' AS BLOBY /* 'a' = */ FROM K WHERE ID = 1")
                            .fetchAll();
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.fields[0].name, "a = 'b'");
    EXPECT_EQ(t.rows[0][0].toString(), "it's");
    EXPECT_EQ(t.rows[0][1].toInt(), 1); // 'ą' before 'b', not after every ASCII letter
    EXPECT_EQ(t.rows[0][2].toInt(), 1);
}

// An unaliased column is named as its author wrote it: the collation put after its
// compared literals stays out of the name, one written by the author stays in.
TEST_F(PolishCollation, ColumnsKeepTheNamesTheirAuthorWrote)
{
    const struct {
        const char* kolumny; // the result columns, as written
        QStringList nazwy;
    } przypadki[] = {
        {"S = 'a'", {"S = 'a'"}},
        {"'ą' < S", {"'ą' < S"}},
        {"S BETWEEN 'a' AND 'm'", {"S BETWEEN 'a' AND 'm'"}},
        {"CASE WHEN S < 'M' THEN 'x' ELSE 'y' END", {"CASE WHEN S < 'M' THEN 'x' ELSE 'y' END"}},
        {"upper(S) = 'Ł',\n  S\n  <> 'b'", {"upper(S) = 'Ł'", "S\n  <> 'b'"}},
        {"S = 'a' COLLATE PXW_PLK", {"S = 'a' COLLATE PXW_PLK"}},
        {"S || 'a' COLLATE PXW_PLK, S = 'a'", {"S || 'a' COLLATE PXW_PLK", "S = 'a'"}},
        {"S = 'a', S = 'a' COLLATE PXW_PLK", {"S = 'a'", "S = 'a' COLLATE PXW_PLK"}},
        {"S = 'a' AS R, 'x' || S", {"R", "'x' || S"}},
    };
    for (const auto& p : przypadki) {
        const QString kolumny = QString::fromUtf8(p.kolumny);
        SCOPED_TRACE(p.kolumny);
        const ResultSet r = Query(m_local, "SELECT " + kolumny + " FROM K WHERE ID = 1").fetchAll();
        QStringList nazwy;
        for (const FieldDef& f : r.fields)
            nazwy << f.name;
        EXPECT_EQ(nazwy, p.nazwy);
    }
    // Still compared in the Polish order under the names as written.
    const ResultSet r = Query(m_local, "SELECT S < 'b' FROM K WHERE S = 'ą'").fetchAll();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.fields[0].name, "S < 'b'");
    EXPECT_EQ(r.rows[0][0].toInt(), 1);
}

} // namespace
