/*
 * Checks the connection list built from DbSettings: each ListOrder gives the same values in its
 * own order, WIN1250 and IB always, SQLDialect=3 only for AnalysisRegistered. An empty user and an
 * empty password fall back separately, the password to the value passed in. toConnectionParams
 * carries the same five values for every order.
 */
#include "common/ConnectionList.h"

#include <gtest/gtest.h>

using namespace orven;
using namespace orven::wspolne;

TEST(ConnectionList, EachProgramsOrder)
{
    const DbSettings s {"srv", "TCPIP", "u", "p", "/db.fdb"};
    struct Case {
        ListOrder order;
        QStringList expected;
    };
    const Case cases[] = {
        {ListOrder::MainProgram,
         {"Database=/db.fdb", "User_Name=u", "Password=p", "Protocol=TCPIP", "Server=srv", "CharacterSet=WIN1250",
          "DriverID=IB"}},
        {ListOrder::ConfigProgram,
         {"Database=/db.fdb", "User_Name=u", "Password=p", "CharacterSet=WIN1250", "DriverID=IB", "Protocol=TCPIP",
          "Server=srv"}},
        {ListOrder::Analysis,
         {"Database=/db.fdb", "User_Name=u", "Password=p", "CharacterSet=WIN1250", "Protocol=TCPIP", "Server=srv",
          "DriverID=IB"}},
        {ListOrder::AnalysisRegistered,
         {"Database=/db.fdb", "User_Name=u", "Password=p", "CharacterSet=WIN1250", "Protocol=TCPIP", "Server=srv",
          "DriverID=IB", "SQLDialect=3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionList(s, c.order), c.expected) << int(c.order);
}

TEST(ConnectionList, EmptyUserAndPasswordFallBackToTheAdministrator)
{
    struct Case {
        QString user, password;
        QString expUser, expPassword;
    };
    // Each field falls back alone: "jan" with an empty password keeps "jan" and takes the default
    // password.
    const Case cases[] = {
        {"", "", "SYSDBA", "masterkey"},
        {"jan", "", "jan", "masterkey"},
        {"", "tajne", "SYSDBA", "tajne"},
        {"jan", "tajne", "jan", "tajne"},
    };
    for (const Case& c : cases) {
        const DbSettings d
            = DbSettings {"s", "TCPIP", c.user, c.password, "/x.fdb"}.withAdminFallback(kDefaultAdminPassword);
        EXPECT_EQ(d.uzytkownik, c.expUser);
        EXPECT_EQ(d.haslo, c.expPassword);
    }
    // The fallback password is whatever is passed, not a fixed one.
    EXPECT_EQ((DbSettings {}.withAdminFallback("zmienione").haslo), "zmienione");
}

TEST(ConnectionList, EveryOrderGivesTheSameConnectionParams)
{
    const DbSettings s {"10.0.0.5/3051", "TCPIP", "jan", "tajne", "/bazy/orven.fdb"};
    for (ListOrder o :
         {ListOrder::MainProgram, ListOrder::ConfigProgram, ListOrder::Analysis, ListOrder::AnalysisRegistered}) {
        const ConnectionParams p = toConnectionParams(s, o);
        EXPECT_EQ((QStringList {p.database, p.userName, p.password, p.protocol, p.server}),
                  (QStringList {"/bazy/orven.fdb", "jan", "tajne", "TCPIP", "10.0.0.5/3051"}));
        // The connect string is the server, a colon, then the database path.
        EXPECT_EQ(p.connectString(), "10.0.0.5/3051:/bazy/orven.fdb");
    }
    // Local protocol with a server set is still embedded.
    EXPECT_TRUE(toConnectionParams(DbSettings {"127.0.0.1", "Local", "", "", "/x.fdb"}).embedded());
}
