// Two workstations against a real Firebird server on 127.0.0.1 (scripts/fbserver start).
#include "platform/data/Firebird.h"
#include <QCoreApplication>
#include <QUuid>
#include <gtest/gtest.h>
#include <future>
#include <thread>

using namespace orven;

namespace {

// Fixture for a running server: each test gets its own new database, named by a fresh UUID so no
// two runs share a file, holding table K with the single row (1, 'Spółka', 10.00); TearDown drops
// it.
class FirebirdServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString server = qEnvironmentVariable("ORVEN_FB_SERVER");
        // An empty ORVEN_FB_SERVER skips each test instead of failing it, so the suite still
        // passes where no server was started.
        if (server.isEmpty())
            GTEST_SKIP() << "ORVEN_FB_SERVER is not set: start a server with eval \"$(scripts/fbserver start)\"";
        // The file name is 32 hex digits (QUuid::Id128 drops braces and dashes) plus .fdb, inside
        // ORVEN_FB_DIR.
        m_params = ConnectionParams::fromList({"DriverID=FB", "Protocol=TCPIP", "Server=" + server,
                                               "Database=" + qEnvironmentVariable("ORVEN_FB_DIR") + "/"
                                                   + QUuid::createUuid().toString(QUuid::Id128) + ".fdb",
                                               "User_Name=" + qEnvironmentVariable("ORVEN_FB_USER"),
                                               "Password=" + qEnvironmentVariable("ORVEN_FB_PASSWORD")});
        // Two seconds bounds how long the blocked update in ConflictingUpdateWaitsThenFails waits
        // before it gets its error.
        m_params.lockTimeoutSeconds = 2;
        ASSERT_FALSE(m_params.embedded());
        Connection::createDatabase(m_params);
        // Set only once creation succeeded, so a skipped test or a failed create leaves TearDown
        // nothing to drop.
        m_created = true;
        Connection c;
        c.open(m_params);
        Transaction t(c);
        runScript(t,
                  "CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(30), KWOTA NUMERIC(15,2));"
                  "INSERT INTO K VALUES (1, 'Spółka', 10.00);");
        t.commit();
    }

    void TearDown() override
    {
        if (m_created)
            Connection::dropDatabase(m_params);
    }

    ConnectionParams m_params;
    bool m_created = false;
};

// Opening must throw a DbError whose text contains textPart in any case and whose engine code is
// nonzero, the onError hook must run exactly once, and the connection must stay closed.
void expectConnectError(const ConnectionParams& p, const char* textPart)
{
    Connection c;
    int hooked = 0;
    c.onError = [&](const DbError&) { ++hooked; };
    try {
        c.open(p);
        ADD_FAILURE() << "connected";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(textPart, Qt::CaseInsensitive)) << e.text().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
    }
    EXPECT_EQ(hooked, 1);
    EXPECT_FALSE(c.isOpen());
}

} // namespace

TEST_F(FirebirdServer, CommittedChangeIsSeenByTheOtherWorkstation)
{
    Connection a, b;
    a.open(m_params);
    b.open(m_params);
    Transaction ta(a), tb(b);
    Query read(tb, "SELECT NAZWA, KWOTA FROM K WHERE ID = :ID");
    EXPECT_EQ(read.bind("ID", 1).fetchOne().value(0).toString(), QString::fromUtf8("Spółka"));
    Query(ta, "UPDATE K SET NAZWA = :N, KWOTA = :K WHERE ID = 1")
        .bind("N", QString::fromUtf8("Spółka wodna Łęg"))
        .bind("K", *Money::parse("1234.56"))
        .exec();
    // The same prepared query runs again with ID still bound to 1; ta has not committed, so tb
    // still reads the old name.
    EXPECT_EQ(read.fetchOne().value(0).toString(), QString::fromUtf8("Spółka"));
    ta.commit();
    // tb is still the transaction that read the old row, yet it now sees the committed change: it
    // reads committed data, not a snapshot.
    const Row r = read.fetchOne();
    EXPECT_EQ(r.value(0).toString(), QString::fromUtf8("Spółka wodna Łęg"));
    EXPECT_EQ(r.value(1).toMoney().toDisplay(), QString::fromUtf8("1 234,56"));
}

TEST_F(FirebirdServer, ConflictingUpdateWaitsThenFails)
{
    Connection a;
    a.open(m_params);
    Transaction ta(a);
    Query(ta, "UPDATE K SET KWOTA = KWOTA + 1 WHERE ID = 1").exec();

    // The other workstation waits for the lock: when the holder rolls back, its update goes through.
    auto second = [this] {
        Connection b;
        b.open(m_params);
        Transaction tb(b);
        const qint64 n = Query(tb, "UPDATE K SET KWOTA = KWOTA + 10 WHERE ID = 1").exec();
        tb.commit();
        return n;
    };
    // second() runs on another thread; its UPDATE of row 1 must block on the lock ta holds.
    auto waiting = std::async(std::launch::async, second);
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ta.rollback();
    // After the rollback the waiter updates its one row and commits: KWOTA goes from 10.00 to
    // 20.00.
    EXPECT_EQ(waiting.get(), 1);

    // When the holder keeps the lock, the waiter gets a clear error once the lock timeout passes.
    Query(ta, "UPDATE K SET KWOTA = KWOTA + 1 WHERE ID = 1").exec();
    try {
        // The statement above restarted ta, which holds row 1 again, so this call on the test's
        // own thread waits out the two-second lock timeout and throws.
        second();
        FAIL() << "conflicting update went through";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.gdsCode() == 335544345 || e.gdsCode() == 335544336) << e.gdsCode();
        EXPECT_TRUE(e.text().contains("lock", Qt::CaseInsensitive)) << e.text().toStdString();
    }
    ta.commit();
    Transaction check(a);
    // 10.00 + 10 from the waiter + 1 from ta's second update (the first was rolled back) gives
    // 21.00, read as text with both decimals.
    EXPECT_EQ(Query(check, "SELECT KWOTA FROM K").fetchOne().value(0).toString(), "21.00");
}

TEST_F(FirebirdServer, WrongPasswordAndSilentServer)
{
    ConnectionParams wrong = m_params;
    wrong.password = m_params.password + "x";
    expectConnectError(wrong, "password");

    // Nothing listens on port 1: the client reports the network failure, it does not hang.
    ConnectionParams closed = m_params;
    closed.server = "127.0.0.1/1";
    expectConnectError(closed, "network");
}

// Over the network the texts travel as WIN1250 as well: parameters, rows, BLOBs, names
// and the engine's messages keep Polish letters; a character outside it writes nothing.
TEST_F(FirebirdServer, PolishTextsTravelAsWin1250)
{
    Connection c;
    c.open(m_params);
    Transaction t(c);
    runScript(t, "ALTER TABLE K ADD M BLOB SUB_TYPE TEXT;");
    const QString tekst = QString::fromUtf8("Źdźbło żółć ĄĘŚ €");
    Query(t, "UPDATE K SET NAZWA = :N, M = :N WHERE ID = 1").bind("N", tekst).exec();
    // The WHERE literal travels inside the SQL text, so the row is found only if the SQL text is
    // coded the same way as the stored value.
    Query q(t,
            QString::fromUtf8("SELECT NAZWA AS \"ŁĄKA\", M, CAST(NAZWA AS VARCHAR(30) CHARACTER SET OCTETS) FROM K "
                              "WHERE NAZWA = 'Źdźbło żółć ĄĘŚ €'"));
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.fields[0].name, QString::fromUtf8("ŁĄKA"));
    EXPECT_EQ(rs.rows[0][0].toString(), tekst);
    EXPECT_EQ(rs.rows[0][1].toString(), tekst);
    // Casting to OCTETS returns the stored bytes, 17 for the 17 characters; the literal is split
    // after each \x escape so a following hex-digit letter is not read into it.
    EXPECT_EQ(rs.rows[0][2].toBytes(),
              QByteArray("\x8F"
                         "d\x9F"
                         "b\xB3o \xBF\xF3\xB3\xE6 \xA5\xCA\x8C \x80",
                         17));
    runScript(t, QString::fromUtf8("CREATE EXCEPTION ZLY 'Spółka';"));
    try {
        // The block raises ZLY with a replacement message built from the bound text, so the Polish
        // letters must survive the trip into the engine's error text.
        Query(t, "EXECUTE BLOCK (V VARCHAR(30) = :V) AS BEGIN EXCEPTION ZLY 'Błąd: ' || V; END")
            .bind("V", tekst)
            .exec();
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QString::fromUtf8("Błąd: ") + tekst)) << e.text().toStdString();
    }
    try {
        // An emoji has no WIN1250 byte; the refusal names the field.
        Query(t, "UPDATE K SET NAZWA = :NAZWA WHERE ID = 1").bind("NAZWA", QString::fromUtf8("Ząb 😀")).exec();
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QString::fromUtf8("Pole \"NAZWA\" zawiera znak „😀”")))
            << e.text().toStdString();
    }
    // The row still holds the earlier text: the refused update wrote nothing.
    EXPECT_EQ(Query(t, "SELECT NAZWA FROM K WHERE ID = 1").fetchOne().value(0).toString(), tekst);
}
