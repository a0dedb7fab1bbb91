// The document side of the demo: a template for every kind, and each company's
// current period charged through the contribution run, every document posted.
#include "tools/Demo.h"
#include "tools/DemoBilansOtwarcia.h"
#include "tools/DemoDokumenty.h"
#include "schema/SchemaUpgrade.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "registers/rules/Okresy.h"
#include "tests/support/TestDb.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::rejestry;
using namespace orven::schemat;
using orven::test::rowsCommitted;
using orven::test::scalarCommitted;

TEST(DemoDokumenty, CurrentPeriodChargedAndPosted)
{
    QTemporaryDir tmp;
    const schemat::DemoFiles files = schemat::createDemoDatabases(tmp.filePath("demo"));
    schemat::DemoOptions o;
    o.members = 60;
    o.lastYear = 2026;
    {
        Connection c;
        c.open(schemat::demoParams(files.orven));
        QString err;
        ASSERT_TRUE(upgradeDatabase(c, 1, &err)) << err.toStdString();
    }
    schemat::fillDemo(schemat::demoParams(files.orven), schemat::demoParams(files.udxSys), o);
    const auto sum = schemat::fillDemoDocuments(schemat::demoParams(files.orven), QDate(2026, 6, 15));
    Connection c;
    c.open(schemat::demoParams(files.orven));
    EXPECT_EQ(scalarCommitted(c,
                              "SELECT COUNT(*) FROM DOK_TYPY T WHERE NOT EXISTS "
                              "(SELECT 1 FROM DEKRETY D WHERE D.ID_DOK_TYP = T.ID_DOK_TYP AND D.DOMYSLNY = 1)")
                  .toInt(),
              0);
    EXPECT_EQ(sum.templates, scalarCommitted(c, "SELECT COUNT(*) FROM DEKRETY").toInt());
    ASSERT_GT(sum.contributions, 0);
    EXPECT_EQ(scalarCommitted(c, "SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 1").toInt(), sum.contributions);
    // Every active company has documents in the 2026 period, and only there.
    EXPECT_EQ(scalarCommitted(c,
                              "SELECT COUNT(*) FROM SPOLKI S WHERE S.AKTYWNA = 1 AND NOT EXISTS "
                              "(SELECT 1 FROM DOK D JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES "
                              " WHERE D.ID_SPOLKI = S.ID_SPOLKI AND O.NAZWA = '2026')")
                  .toInt(),
              0);
    EXPECT_EQ(scalarCommitted(c,
                              "SELECT COUNT(*) FROM DOK D JOIN DOK_OKRES O ON O.ID_OKRES = D.ID_OKRES "
                              "WHERE O.NAZWA <> '2026'")
                  .toInt(),
              0);
    // Each document carries positions and its postings (interest documents are not posted).
    EXPECT_EQ(scalarCommitted(
                  c,
                  "SELECT COUNT(*) FROM DOK D WHERE NOT EXISTS (SELECT 1 FROM DOK_POZ P WHERE P.ID_DOK = D.ID_DOK) "
                  "OR (D.ID_DOK_TYP <> 2 AND NOT EXISTS (SELECT 1 FROM DOK_DEKRETY K WHERE K.ID_DOK = D.ID_DOK))")
                  .toInt(),
              0);
    // Reminders, demand letters, interest documents and a write-off with its settlements.
    for (int typ : {0, 2, 3, 4})
        EXPECT_GT(scalarCommitted(c, QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = %1").arg(typ)).toInt(),
                  0)
            << typ;
    EXPECT_GT(scalarCommitted(c,
                              "SELECT COUNT(*) FROM ROZRACHUNKI R JOIN DOK S ON S.ID_DOK = R.ID_SPLATA "
                              "WHERE S.ID_DOK_TYP = 4")
                  .toInt(),
              0);
    EXPECT_GT(scalarCommitted(c, "SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 1 AND ROZLICZONY = 1").toInt(), 0);
    // A second run finds nothing left to charge.
    EXPECT_EQ(schemat::generateDemoContributions(c, QDate(2026, 6, 15)), 0);
}

// What a clerk opening the demo on a given day finds: that day inside an open period,
// no interest document, reminder or demand dated later, demands with time to pay, an
// opening balance not due before its date, and
// the contribution run's default dates (today; the company's interest day and month in
// the period's year) accepted as they stand.
TEST(DemoDokumenty, DatedAsAClerkWouldHaveDatedThem)
{
    for (const QDate dzis : {QDate(2026, 6, 15), QDate(2026, 12, 28)}) {
        SCOPED_TRACE(dzis.toString(Qt::ISODate).toStdString());
        QTemporaryDir tmp;
        const schemat::DemoFiles files = schemat::createDemoDatabases(tmp.filePath("demo"));
        schemat::DemoOptions o;
        o.members = 40;
        o.today = dzis;
        Connection c;
        c.open(schemat::demoParams(files.orven));
        QString err;
        ASSERT_TRUE(upgradeDatabase(c, 1, &err)) << err.toStdString();
        schemat::fillDemo(schemat::demoParams(files.orven), schemat::demoParams(files.udxSys), o);
        schemat::fillDemoDocuments(schemat::demoParams(files.orven), dzis);
        EXPECT_GT(schemat::demoBilansOtwarcia(schemat::demoParams(files.orven), dzis), 0);
        const Params p {{"D", Value(dzis)}};
        // The opening balance carried in today falls due no earlier than its own date.
        EXPECT_EQ(scalarCommitted(c, "SELECT COUNT(*) FROM DOK WHERE BO = 1 AND DATA_PLATNOSCI < DATA_DOK").toInt(), 0);
        for (int typ : {dokumenty::Upomnienie, dokumenty::Odsetki, dokumenty::Wezwanie}) {
            EXPECT_GT(
                scalarCommitted(c, QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = %1").arg(typ)).toInt(),
                0)
                << typ;
            EXPECT_EQ(
                scalarCommitted(
                    c, QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = %1 AND DATA_DOK > :D").arg(typ), p)
                    .toInt(),
                0)
                << typ;
        }
        EXPECT_EQ(scalarCommitted(c, "SELECT COUNT(*) FROM DOK WHERE DATA_DOK > :D", p).toInt(), 0);
        EXPECT_EQ(
            scalarCommitted(c, "SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP IN (0, 3) AND DATA_PLATNOSCI <= DATA_DOK")
                .toInt(),
            0);
        EXPECT_EQ(scalarCommitted(c,
                                  "SELECT COUNT(*) FROM SPOLKI S WHERE S.AKTYWNA = 1 AND NOT EXISTS ("
                                  " SELECT 1 FROM SPOLKI_OKR SO JOIN DOK_OKRES O ON O.ID_OKRES = SO.ID_OKRES "
                                  " WHERE SO.ID_SPOLKI = S.ID_SPOLKI AND SO.ZAMKNIETY = 0 "
                                  " AND O.DATA_OD <= :D AND O.DATA_DO >= :D)",
                                  p)
                      .toInt(),
                  0);

        dokumenty::GenerowanieSkladek run(c);
        const auto szablony = run.szablony();
        ASSERT_FALSE(szablony.id.isEmpty());
        const ResultSet spolki = rowsCommitted(c, "SELECT ID_SPOLKI FROM SPOLKI WHERE AKTYWNA = 1");
        ASSERT_FALSE(spolki.rows.isEmpty());
        for (const Row& r : spolki.rows) {
            Transaction tr(c);
            tr.start();
            const int okres = BiezacyOkresSpolki(tr, r.value(0).toInt(), dzis);
            tr.commit();
            const dokumenty::SpolkaOkresSkladek so = run.wczytaj(r.value(0).toInt(), okres);
            dokumenty::ParametrySkladek ps;
            ps.idSpolki = r.value(0).toInt();
            ps.idOkres = okres;
            ps.dzis = dzis;
            ps.dataDok = dzis;
            const auto odsetki = dokumenty::DataOdsetekSpolki(so.dataOd.year(), so.dzienOdsetek, so.miesiacOdsetek);
            ASSERT_TRUE(odsetki.has_value());
            ps.dataPlatnosci = ps.dataOdsetek = *odsetki;
            ps.idDekret = szablony.id.front();
            UnitOfWork u(c);
            EXPECT_EQ(run.sprawdz(u, ps), QString()) << r.value(0).toInt();
        }
    }
}
