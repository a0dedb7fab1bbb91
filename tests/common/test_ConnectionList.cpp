#include "common/ConnectionList.h"

#include <gtest/gtest.h>

using namespace orven;

TEST(ConnectionList, EachProgramsOrder)
{
    const DbSettings s{"srv", "TCPIP", "u", "p", "/db.fdb"};
    struct Case { ListOrder order; QStringList expected; };
    const Case cases[] = {
        {ListOrder::MainProgram, {"Database=/db.fdb", "User_Name=u", "Password=p", "Protocol=TCPIP", "Server=srv",
                                  "CharacterSet=WIN1250", "DriverID=IB"}},
        {ListOrder::ConfigProgram, {"Database=/db.fdb", "User_Name=u", "Password=p", "CharacterSet=WIN1250",
                                    "DriverID=IB", "Protocol=TCPIP", "Server=srv"}},
        {ListOrder::Analysis, {"Database=/db.fdb", "User_Name=u", "Password=p", "CharacterSet=WIN1250",
                               "Protocol=TCPIP", "Server=srv", "DriverID=IB"}},
        {ListOrder::AnalysisRegistered, {"Database=/db.fdb", "User_Name=u", "Password=p", "CharacterSet=WIN1250",
                                         "Protocol=TCPIP", "Server=srv", "DriverID=IB", "SQLDialect=3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionList(s, c.order), c.expected) << int(c.order);
}

TEST(ConnectionList, EmptyUserAndPasswordFallBackToTheAdministrator)
{
    struct Case { QString user, password; QString expUser, expPassword; };
    const Case cases[] = {
        {"", "", "SYSDBA", "masterkey"},
        {"jan", "", "jan", "masterkey"},
        {"", "tajne", "SYSDBA", "tajne"},
        {"jan", "tajne", "jan", "tajne"},
    };
    for (const Case& c : cases) {
        const DbSettings d = DbSettings{"s", "TCPIP", c.user, c.password, "/x.fdb"}.withAdminFallback(kDefaultAdminPassword);
        EXPECT_EQ(d.uzytkownik, c.expUser);
        EXPECT_EQ(d.haslo, c.expPassword);
    }
    EXPECT_EQ((DbSettings{}.withAdminFallback("zmienione").haslo), "zmienione");
}
