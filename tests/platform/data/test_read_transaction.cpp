// The reading transaction of the registers and pickers on a real embedded database,
// read by this workstation while another one writes.
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace orven;

namespace {

class TransakcjaOdczytu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_params = ConnectionParams::fromList({"DriverID=FB", "Database=" + m_dir.filePath("r.fdb"), "User_Name=SYSDBA",
                                               "Password=", "Protocol=Local", "CharacterSet=WIN1250"});
        m_params.lockTimeoutSeconds = 1;
        Connection::createDatabase(m_params);
        tu.open(m_params);
        Transaction t(tu);
        runScript(t, "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);");
        t.commit();
        Transaction w(tu);
        Query(w, "INSERT INTO T (ID) VALUES (1)").exec();
        w.commit();
        inne.open(m_params);
    }

    // What the other workstation commits.
    void wstawInne(int id)
    {
        Transaction t(inne);
        Query(t, "INSERT INTO T (ID) VALUES (:ID)").bind("ID", Value(id)).exec();
        t.commit();
    }

    int liczbaWierszy(Connection& c)
    {
        Transaction t(c);
        return Query(t, "SELECT COUNT(*) FROM T").fetchOne().value(0).toInt();
    }

    QTemporaryDir m_dir;
    ConnectionParams m_params;
    Connection tu; // this workstation
    Connection inne; // another workstation
};

qint64 numerTransakcji(ReadTransaction& r)
{
    return Query(r.transaction(), "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE").fetchOne().value(0).toInt64();
}

TEST_F(TransakcjaOdczytu, RefusesEveryWriteAndKeepsNone)
{
    // Each kind of write a window might slip through the transaction it reads in.
    const char* zapisy[] = {
        "INSERT INTO T (ID) VALUES (2)",
        "UPDATE T SET ID = 3 WHERE ID = 1",
        "DELETE FROM T",
    };
    // However it came to run: started by its owner, by the first statement, or again
    // by a statement after its owner ended it.
    const std::function<void(ReadTransaction&)> poczatki[] = {
        [](ReadTransaction& r) { r.start(); },
        [](ReadTransaction&) {},
        [](ReadTransaction& r) {
            r.start();
            r.end();
        },
    };
    for (const auto& poczatek : poczatki) {
        ReadTransaction r(tu);
        poczatek(r);
        for (const char* sql : zapisy) {
            SCOPED_TRACE(sql);
            EXPECT_THROW(Query(r.transaction(), QString::fromLatin1(sql)).exec(), DbError);
            // Still good for reading after the refusal.
            EXPECT_EQ(Query(r.transaction(), "SELECT COUNT(*) FROM T").fetchOne().value(0).toInt(), 1);
        }
        r.refresh();
    }
    EXPECT_EQ(liczbaWierszy(inne), 1);
}

TEST_F(TransakcjaOdczytu, RefreshEndsItAndTheReopenedListShowsAnotherWorkstationsRow)
{
    ReadTransaction r(tu);
    Dataset lista;
    lista.setSession(&r.transaction());
    lista.setSql("SELECT ID FROM T ORDER BY ID");
    lista.open();
    ASSERT_EQ(lista.rowCount(), 1);
    const qint64 przed = numerTransakcji(r);

    wstawInne(2);
    // The rows read stay as they were until the list is read again.
    EXPECT_EQ(lista.rowCount(), 1);
    r.refresh();
    EXPECT_TRUE(r.active());
    EXPECT_GT(numerTransakcji(r), przed);
    lista.refresh();
    EXPECT_EQ(lista.rowCount(), 2);
}

} // namespace
