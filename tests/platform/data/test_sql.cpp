/*
 * Tests the SQL helpers with no database behind them: named parameters rewritten to positional
 * markers, literal quoting, identifier checks and field lookup by name. Query and StoredProc are
 * then run against a session that records each prepared text and each set of bound values. The
 * expected values show what reaches the backend: one prepare per statement, and names expanded
 * back into every position they hold.
 */
#include "platform/data/Sql.h"
#include <gtest/gtest.h>

using namespace orven;

TEST(Sql, NamedParameters)
{
    struct Case {
        const char* in;
        const char* out;
        QStringList names;
    };
    const Case cases[] = {
        {"select * from T where A = :a and B = :B_2", "select * from T where A = ? and B = ?", {"A", "B_2"}},
        {"update T set X = :x where Y = :x", "update T set X = ? where Y = ?", {"X", "X"}},
        {"select ':no', 'it''s :no' from T where A=:yes", "select ':no', 'it''s :no' from T where A=?", {"YES"}},
        {"select \"Col:x\" from \"T\"\"x:\" where a = :P", "select \"Col:x\" from \"T\"\"x:\" where a = ?", {"P"}},
        {"select 1 -- :comment\nfrom T where a=:p1", "select 1 -- :comment\nfrom T where a=?", {"P1"}},
        {"select /* :c1 \n :c2 */ a from T where b=:Żx", "select /* :c1 \n :c2 */ a from T where b=:Żx", {}},
        {"select a::int, :p from T", "select a::int, ? from T", {"P"}},
        {"select :1, a:b from T", "select :1, a? from T", {"B"}},
        {"select ':unterminated", "select ':unterminated", {}},
        {"insert into T(a,b) values(:a$1,:b)", "insert into T(a,b) values(?,?)", {"A$1", "B"}},
    };
    for (const auto& c : cases) {
        const ParsedSql p = parseNamedParams(QString::fromUtf8(c.in));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(p.names, c.names) << c.in;
    }
}

// The quoted literal doubles each single quote and wraps the text, so "O'Brien" becomes
// 'O''Brien'. Identifiers take letters, digits, "_" and "$", must not start with a digit, and must
// not be empty. fieldIndex ignores case and needs the whole name: "ID" does not match "ID_DOK" and
// gives -1.
TEST(Sql, LiteralsAndIdentifiers)
{
    EXPECT_EQ(quoteSqlLiteral("O'Brien"), "'O''Brien'");
    EXPECT_EQ(quoteSqlLiteral("x' or '1'='1"), "'x'' or ''1''=''1'");
    EXPECT_EQ(quoteSqlLiteral(""), "''");
    for (const char* ok : {"ID_DOK", "a1", "_x", "GEN$1"})
        EXPECT_TRUE(isSqlIdentifier(ok)) << ok;
    for (const char* bad : {"", "1A", "A B", "A;DROP", "\"A\"", "A-B", "a.b"})
        EXPECT_FALSE(isSqlIdentifier(bad)) << bad;
    ResultSet rs;
    rs.fields.resize(2);
    rs.fields[0].name = "ID_DOK";
    rs.fields[1].name = "NAZWA";
    EXPECT_EQ(rs.fieldIndex("nazwa"), 1);
    EXPECT_EQ(rs.fieldIndex("ID"), -1);
}

namespace {

// A session that records what reaches the backend.
struct RecordingStatement : PreparedStatement {
    // A single output column X, so each fetched row has one field and StoredProc::output has a
    // name to look up.
    QVector<FieldDef> fields = [] {
        QVector<FieldDef> f(1);
        f[0].name = "X";
        return f;
    }();
    // Points at the owning session's list; prepare sets it before the statement is used.
    QVector<QVector<Value>>* calls;
    int left = 0;
    const QVector<FieldDef>& outputFields() const override { return fields; }
    // Each execute records its parameters and rearms the cursor, so the next fetches return 2,
    // then 1, then stop.
    void execute(const QVector<Value>& p) override
    {
        calls->append(p);
        left = 2;
    }
    bool fetch(Row& r) override
    {
        if (left <= 0)
            return false;
        r = {Value(left--)};
        return true;
    }
    // A fixed count, so the test can check that Query::exec returns what the statement reports.
    qint64 rowsAffected() const override { return 3; }
    void closeCursor() override { left = 0; }
};

struct RecordingSession : SqlSession {
    QStringList prepared;
    QVector<QVector<Value>> calls;
    std::unique_ptr<PreparedStatement> prepare(const QString& sql) override
    {
        prepared.append(sql);
        auto s = std::make_unique<RecordingStatement>();
        s->calls = &calls;
        return s;
    }
};

} // namespace

// paramNames lists distinct names in first-seen order (A, B) although the SQL has three markers.
// With B unbound, exec throws a message naming ":B" before anything is executed. Later, exec and
// fetchAll reuse the one prepared statement, so prepared has one entry and calls has two. The
// second call carries A's new value at both positions 1 and 3.
TEST(Sql, QueryPreparesOnceAndNamesMissingParameter)
{
    RecordingSession s;
    Query q(s, "select X from T where A = :a and B = :b and C = :a");
    EXPECT_EQ(q.paramNames(), QStringList({"A", "B"}));
    q.bind("a", 1);
    try {
        q.exec();
        FAIL() << "missing parameter accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(":B")) << e.text().toStdString();
    }
    EXPECT_TRUE(s.calls.isEmpty());
    q.bind("B", "x");
    EXPECT_EQ(q.exec(), 3);
    q.bind("a", 2);
    const ResultSet rs = q.fetchAll();
    EXPECT_EQ(rs.rows.size(), 2);
    EXPECT_EQ(s.prepared, QStringList({"select X from T where A = ? and B = ? and C = ?"}));
    ASSERT_EQ(s.calls.size(), 2);
    EXPECT_EQ(s.calls[1], (QVector<Value> {Value(2), Value("x"), Value(2)}));
}

// Procedure and parameter names go through the identifier rule before anything is prepared, so "P;
// DROP TABLE T" and "A)" throw. The call is built as EXECUTE PROCEDURE name(?...). output("x")
// finds field X regardless of case and reads the first fetched row, which is 2. An unknown output
// name throws.
TEST(Sql, StoredProcRefusesComposedNames)
{
    RecordingSession s;
    EXPECT_THROW(StoredProc(s, "P; DROP TABLE T", {}), DbError);
    EXPECT_THROW(StoredProc(s, "P", {"A)"}), DbError);
    StoredProc p(s, "SP_GEN_ID", {"A"});
    p.set("A", 5).execute();
    EXPECT_EQ(s.prepared.value(0), "EXECUTE PROCEDURE SP_GEN_ID(?)");
    EXPECT_EQ(p.output("x").toInt(), 2);
    EXPECT_THROW(p.output("missing"), DbError);
}
