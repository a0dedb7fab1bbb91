// A connection kept by the pool across its server's restart (a server of the test's own):
// lent again after the server came back, it is the same connection, and its next
// transaction opens it again without a word, as an analysis run starting then would.
#include "platform/data/ConnectionPool.h"
#include "tests/support/SerwerPrywatny.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;

namespace {

// What the lent connection reads in a transaction of its own.
int odczyt(Connection& c)
{
    Transaction t(c);
    t.start();
    const int n = Query(t, QStringLiteral("SELECT COUNT(*) FROM P")).fetchOne().value(0).toInt();
    t.commit();
    return n;
}

} // namespace

TEST(PulaNaSerwerze, AKeptConnectionOutlivesItsServersRestart)
{
    for (const bool zabity : {false, true}) {
        SCOPED_TRACE(zabity ? "killed" : "stopped");
        SerwerPrywatny serwer;
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        const ConnectionParams params = serwer.parametry(serwer.plik(QStringLiteral("pula.fdb")));
        Connection::createDatabase(params);
        ConnectionPool pula;
        Connection* kept = nullptr;
        {
            ConnectionPool::Lease c = pula.take(params);
            c->open();
            Transaction t(*c);
            runScript(t, QStringLiteral("CREATE TABLE P (ID INTEGER); INSERT INTO P VALUES (1);"));
            t.commit();
            kept = c.get();
        }
        zabity ? serwer.zabij() : serwer.zatrzymaj();
        serwer.uruchomPonownie();

        ConnectionPool::Lease c = pula.take(params);
        EXPECT_EQ(c.get(), kept) << "the kept connection is lent again";
        EXPECT_EQ(odczyt(*c), 1);
        EXPECT_TRUE(c->isOpen());
        EXPECT_FALSE(c->isLost());
        c.reset();
        EXPECT_EQ(pula.kept(), 1);
        EXPECT_EQ(odczyt(*pula.take(params)), 1);
    }
}
