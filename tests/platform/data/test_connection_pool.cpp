// Attachments kept and lent again: a connection given back is the next one lent with
// the same parameters (the same attachment, its cache warm), one lent is never lent
// twice at once, one that failed to open is not kept, and a lease may outlive its pool.
#include "platform/data/ConnectionPool.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;

namespace {

class PulaPolaczen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_params = ConnectionParams::fromList(
            {"Database=" + m_dir.filePath("p.fdb"), "User_Name=SYSDBA", "Protocol=Local", "CharacterSet=WIN1250"});
        Connection::createDatabase(m_params);
    }

    // The engine's number of the attachment `c` works on.
    static qint64 polaczenie(Connection& c)
    {
        Transaction t(c);
        t.start();
        const qint64 id = Query(t, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE").fetchOne().value(0).toInt64();
        t.commit();
        return id;
    }

    QTemporaryDir m_dir;
    ConnectionParams m_params;
};

TEST_F(PulaPolaczen, GivenBackIsLentAgainAndNeverToTwoAtOnce)
{
    ConnectionPool pula;
    qint64 pierwsze = 0;
    {
        ConnectionPool::Lease a = pula.take(m_params);
        EXPECT_FALSE(a->isOpen()); // a new one is opened by its user
        a->open();
        pierwsze = polaczenie(*a);
    }
    ConnectionPool::Lease a = pula.take(m_params);
    ASSERT_TRUE(a->isOpen());
    EXPECT_EQ(polaczenie(*a), pierwsze);
    ConnectionPool::Lease b = pula.take(m_params);
    EXPECT_NE(b.get(), a.get());
    b->open();
    EXPECT_NE(polaczenie(*b), pierwsze);
    EXPECT_EQ(pula.kept(), 2);
}

TEST_F(PulaPolaczen, OneThatFailedToOpenIsNotKept)
{
    ConnectionPool pula;
    ConnectionParams brak = m_params;
    brak.database = m_dir.filePath("brak.fdb");
    {
        ConnectionPool::Lease a = pula.take(brak);
        EXPECT_THROW(a->open(), DbError);
    }
    EXPECT_EQ(pula.kept(), 0);
}

TEST_F(PulaPolaczen, WithoutAPoolOrAfterItTheLeaseOwnsItsConnection)
{
    ConnectionPool::Lease wlasne = ConnectionPool::take(nullptr, m_params);
    wlasne->open();
    EXPECT_GT(polaczenie(*wlasne), 0);
    ConnectionPool::Lease pozyczone;
    {
        ConnectionPool pula;
        pozyczone = pula.take(m_params);
        pozyczone->open();
    }
    EXPECT_GT(polaczenie(*pozyczone), 0);
    pozyczone.reset(); // deleted, not given back to a pool that is gone
}

} // namespace
