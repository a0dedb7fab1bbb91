// Forced writes switched both ways on an embedded database, read back from the
// database's own monitoring table; an unreachable database is a DbError.
#include "platform/data/ForcedWrites.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;

namespace {

int forced(const ConnectionParams& p)
{
    Connection c;
    c.open(p);
    Transaction t(c);
    t.start();
    Query q(t, "SELECT MON$FORCED_WRITES FROM MON$DATABASE");
    const int v = q.fetchOne().value(0).toInt();
    t.commit();
    c.close();
    return v;
}

} // namespace

TEST(ForcedWrites, SwitchedBothWaysAndUnreachableIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ConnectionParams p = ConnectionParams::fromList(
        {"DriverID=FB", "Database=" + dir.filePath("f.fdb"), "User_Name=SYSDBA", "Password=", "Protocol=Local"});
    Connection::createDatabase(p);
    for (bool on : {false, true, false}) {
        setForcedWrites(p, on);
        EXPECT_EQ(forced(p), on ? 1 : 0);
    }
    const ConnectionParams brak = ConnectionParams::fromList(
        {"DriverID=FB", "Database=" + dir.filePath("brak.fdb"), "User_Name=SYSDBA", "Password=", "Protocol=Local"});
    EXPECT_THROW(setForcedWrites(brak, true), DbError);
}
