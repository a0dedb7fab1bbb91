// Units of work on a real embedded database: only an explicit commit keeps work;
// nested units are savepoints of a lent transaction that the owner still ends.
#include "platform/data/UnitOfWork.h"
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace orven;

namespace {

// Each test gets a fresh database file in its own temporary directory with an empty table T. Work
// is done through con, and inna reads as a separate connection. A lock timeout of one second keeps
// any lock wait short.
class JednostkaPracy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_params = ConnectionParams::fromList({"DriverID=FB", "Database=" + m_dir.filePath("u.fdb"), "User_Name=SYSDBA",
                                               "Password=", "Protocol=Local", "CharacterSet=WIN1250"});
        m_params.lockTimeoutSeconds = 1;
        Connection::createDatabase(m_params);
        con.open(m_params);
        Transaction t(con);
        runScript(t, "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);");
        t.commit();
        inna.open(m_params);
    }

    // What another workstation sees committed.
    QList<int> widoczne()
    {
        // Each call runs its own transaction on inna, so it sees only what con has committed,
        // never con's open work.
        Transaction t(inna);
        t.start();
        QList<int> ids;
        Query q(t, "SELECT ID FROM T ORDER BY ID");
        q.open();
        while (q.next())
            ids << q.value(0).toInt();
        t.commit();
        return ids;
    }

    QTemporaryDir m_dir;
    ConnectionParams m_params;
    Connection con;
    Connection inna;
};

// Takes a Transaction&, and the cases pass UnitOfWork objects to it, so a unit is used wherever a
// transaction is expected.
void wstaw(Transaction& t, int id) { Query(t, "INSERT INTO T (ID) VALUES (:ID)").bind("ID", Value(id)).exec(); }

// A named case: work done through the connection, then the ids that must be visible from inna.
struct Przypadek {
    const char* nazwa;
    std::function<void(Connection&)> praca;
    QList<int> zostaje;
};

// Leaving a unit without commit, or through an exception, undoes its work. A unit built on another
// unit commits only into its owner, so nothing stays unless the owner commits. Leaving an inner
// unit undoes its own rows and any committed deeper unit (b takes cc's 3 with it) but not the
// owner's. commitAndContinue keeps what came before and starts a new transaction; after a plain
// commit it only starts one. A taken-over transaction is not nested: its earlier row 1 is dropped,
// and the unit then owns the transaction's end.
TEST_F(JednostkaPracy, OnlyAnExplicitCommitKeepsWork)
{
    const QList<Przypadek> przypadki = {
        {"own unit committed",
         [](Connection& c) {
             UnitOfWork u(c);
             wstaw(u, 1);
             u.commit();
         },
         {1}},
        {"own unit left without commit",
         [](Connection& c) {
             UnitOfWork u(c);
             wstaw(u, 1);
         },
         {}},
        {"own unit left by an exception",
         [](Connection& c) {
             try {
                 UnitOfWork u(c);
                 wstaw(u, 1);
                 wstaw(u, 1); // duplicate key
                 u.commit();
             } catch (const DbError&) {
             }
         },
         {}},
        {"own unit rolled back explicitly",
         [](Connection& c) {
             UnitOfWork u(c);
             wstaw(u, 1);
             u.rollback();
         },
         {}},
        {"nested committed, owner committed",
         [](Connection& c) {
             UnitOfWork wlasciciel(c);
             wstaw(wlasciciel, 1);
             {
                 UnitOfWork okno(wlasciciel);
                 wstaw(okno, 2);
                 okno.commit();
             }
             wlasciciel.commit();
         },
         {1, 2}},
        {"nested left without commit: only its own work undone",
         [](Connection& c) {
             UnitOfWork wlasciciel(c);
             wstaw(wlasciciel, 1);
             {
                 UnitOfWork okno(wlasciciel);
                 wstaw(okno, 2);
             }
             wstaw(wlasciciel, 3);
             wlasciciel.commit();
         },
         {1, 3}},
        {"nested committed, owner not: nothing stays",
         [](Connection& c) {
             UnitOfWork wlasciciel(c);
             wstaw(wlasciciel, 1);
             UnitOfWork okno(wlasciciel);
             wstaw(okno, 2);
             okno.commit();
         },
         {}},
        {"three levels, the middle one undone with what it holds",
         [](Connection& c) {
             UnitOfWork a(c);
             wstaw(a, 1);
             {
                 UnitOfWork b(a);
                 wstaw(b, 2);
                 UnitOfWork cc(b);
                 wstaw(cc, 3);
                 cc.commit();
             }
             a.commit();
         },
         {1}},
        {"commit and continue: the first part stays when the rest is dropped",
         [](Connection& c) {
             UnitOfWork u(c);
             wstaw(u, 1);
             u.commitAndContinue();
             wstaw(u, 2);
         },
         {1}},
        {"commit and continue after a commit: only a fresh transaction starts",
         [](Connection& c) {
             UnitOfWork u(c);
             wstaw(u, 1);
             u.commit();
             u.commitAndContinue();
             wstaw(u, 2);
             u.commitAndContinue();
             wstaw(u, 3);
         },
         {1, 2}},
        {"a taken-over transaction drops what it held and is ended by the unit",
         [](Connection& c) {
             Transaction t(c);
             t.start();
             wstaw(t, 1);
             UnitOfWork u(t, UnitOfWork::TakeOver {});
             EXPECT_FALSE(u.nested());
             wstaw(u, 2);
             u.commitAndContinue();
             wstaw(u, 3);
         },
         {2}},
    };
    // Each case starts from an empty table, emptied through con after the check, so rows never
    // carry from one case to the next.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        p.praca(con);
        EXPECT_EQ(widoczne(), p.zostaje);
        Transaction t(con);
        runScript(t, "DELETE FROM T;");
        t.commit();
    }
}

// A unit built on a plain Transaction is nested. Its commit keeps rows only inside that
// transaction, and commitAndContinue throws because the unit may not end what it borrowed. The
// second unit's row 3 is undone when it is left. The lent transaction stays active, nothing is
// visible until its own commit, and then 1 and 2 appear.
TEST_F(JednostkaPracy, NestedUnitNeverEndsTheLentTransaction)
{
    Transaction pozyczona(con);
    pozyczona.start();
    wstaw(pozyczona, 1);
    {
        UnitOfWork okno(pozyczona);
        wstaw(okno, 2);
        okno.commit();
        EXPECT_THROW(okno.commitAndContinue(), DbError);
    }
    {
        UnitOfWork okno(pozyczona);
        wstaw(okno, 3);
    }
    EXPECT_TRUE(pozyczona.active());
    EXPECT_EQ(widoczne(), QList<int> {});
    pozyczona.commit();
    EXPECT_EQ(widoczne(), (QList<int> {1, 2}));
}

// After a commit the unit is closed, a second commit throws, and the first commit's row stays.
TEST_F(JednostkaPracy, AnUnitEndsOnce)
{
    UnitOfWork u(con);
    wstaw(u, 1);
    u.commit();
    EXPECT_FALSE(u.open());
    EXPECT_THROW(u.commit(), DbError);
    EXPECT_EQ(widoczne(), QList<int> {1});
}

} // namespace
