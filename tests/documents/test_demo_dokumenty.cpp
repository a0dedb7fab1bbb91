// The document side of the demo: a template for every kind, and each company's
// current period charged through the contribution run, every document posted.
#include "schema/Demo.h"
#include "schema/DemoDokumenty.h"
#include "schema/SchemaUpgrade.h"
#include "tests/support/TestDb.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;
using orven::test::scalarCommitted;

TEST(DemoDokumenty, CurrentPeriodChargedAndPosted)
{
    QTemporaryDir tmp;
    const schema::DemoFiles files = schema::createDemoDatabases(tmp.filePath("demo"));
    schema::DemoOptions o;
    o.members = 60;
    o.lastYear = 2026;
    schema::fillDemo(schema::demoParams(files.orven), schema::demoParams(files.udxSys), o);
    {
        Connection c;
        c.open(schema::demoParams(files.orven));
        QString err;
        ASSERT_TRUE(upgradeDatabase(c, 1, &err)) << err.toStdString();
    }
    const auto sum = schema::fillDemoDocuments(schema::demoParams(files.orven), QDate(2026, 6, 15));
    Connection c;
    c.open(schema::demoParams(files.orven));
    EXPECT_EQ(scalarCommitted(c, "SELECT COUNT(*) FROM DOK_TYPY T WHERE NOT EXISTS "
                                 "(SELECT 1 FROM DEKRETY D WHERE D.ID_DOK_TYP = T.ID_DOK_TYP AND D.DOMYSLNY = 1)").toInt(), 0);
    EXPECT_EQ(sum.templates, scalarCommitted(c, "SELECT COUNT(*) FROM DEKRETY").toInt());
    ASSERT_GT(sum.contributions, 0);
    EXPECT_EQ(scalarCommitted(c, "SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 1").toInt(), sum.contributions);
    // Every active company has documents in the 2026 period, and only there.
    EXPECT_EQ(scalarCommitted(c, "SELECT COUNT(*) FROM SPOLKI S WHERE S.AKTYWNA = 1 AND NOT EXISTS "
                                 "(SELECT 1 FROM DOK D JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES "
                                 " WHERE D.ID_SPOLKI = S.ID_SPOLKI AND O.NAZWA = '2026')").toInt(), 0);
    EXPECT_EQ(scalarCommitted(c, "SELECT COUNT(*) FROM DOK D JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES "
                                 "WHERE O.NAZWA <> '2026'").toInt(), 0);
    // Each document carries positions and its postings (interest documents are not posted).
    EXPECT_EQ(scalarCommitted(c, "SELECT COUNT(*) FROM DOK D WHERE NOT EXISTS (SELECT 1 FROM DOK_POZ P WHERE P.ID_DOK = D.ID_DOK) "
                                 "OR (D.ID_DOK_TYP <> 2 AND NOT EXISTS (SELECT 1 FROM DOK_DEKRETY K WHERE K.ID_DOK = D.ID_DOK))").toInt(), 0);
    // Reminders, demand letters, interest documents and a write-off with its settlements.
    for (int typ : {0, 2, 3, 4})
        EXPECT_GT(scalarCommitted(c, QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = %1").arg(typ)).toInt(), 0) << typ;
    EXPECT_GT(scalarCommitted(c, "SELECT COUNT(*) FROM ROZRACHUNKI R JOIN DOK S ON S.ID_DOK = R.ID_SPLATA "
                                 "WHERE S.ID_DOK_TYP = 4").toInt(), 0);
    EXPECT_GT(scalarCommitted(c, "SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 1 AND ROZLICZONY = 1").toInt(), 0);
    // A second run finds nothing left to charge.
    EXPECT_EQ(schema::generateDemoContributions(c, QDate(2026, 6, 15)), 0);
}
