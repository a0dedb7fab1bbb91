// The company settlement report of the print data module over a real embedded database.
#include "tests/support/TestApp.h"
#include "documents/DM_Raporty.h"
#include "core/Dm_main.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Messages.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#if __has_include("tests/support/TestDb.h")
#include "tests/support/TestDb.h"
// Set when the shared test database helpers exist; it chooses a fresh embedded database in SetUp
// and enables the test that builds its own data module.
#define ORVEN_HAVE_TESTDB 1
#endif

using namespace orven;

namespace {

void ensureApp() { orven::test::ensureApp(); }

// Fixture holding one connection and one open transaction; every row it inserts stays uncommitted
// and is visible only to queries bound to that transaction.
class RozlSp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
#ifdef ORVEN_HAVE_TESTDB
        params = test::embeddedParams(test::freshOrvenDb());
#else
        // Without the helpers, a database file is created in the temporary directory and filled by
        // the schema script found under ORVEN_TEST_SCHEMA_DIR.
        ASSERT_TRUE(dir.isValid());
        params.database = dir.filePath("orven.fdb");
        params.userName = "SYSDBA";
        params.protocol = "Local";
        Connection::createDatabase(params);
        {
            Connection c;
            c.open(params);
            Transaction tr(c);
            tr.start();
            QFile f(qEnvironmentVariable("ORVEN_TEST_SCHEMA_DIR") + "/orven_base.sql");
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            runScript(tr, QString::fromUtf8(f.readAll()));
            // The script may have ended the transaction itself, so it is committed only if still
            // active.
            if (tr.active())
                tr.commit();
        }
#endif
        conn.open(params);
        tr = std::make_unique<Transaction>(conn);
        tr->start();
        fill();
    }
    // The report module goes first, then the transaction its queries were bound to, then the
    // connection under that transaction.
    void TearDown() override
    {
        raporty.reset();
        tr.reset();
        conn.close();
    }

    void exec(const QString& sql, const Params& p = {})
    {
        Query q(*tr, sql);
        q.bind(p);
        q.exec();
    }

    // Inserts one document for contractor 1 with NR_DOK equal to its id; the amount flags are 1
    // only for non-zero amounts, e.g. dok(3, …, "0", "11.60", …) gives CZY_KWOTA 0 and
    // CZY_KOSZTY_UPOMNIENIA 1. The open argument becomes KWOTA_DO_ROZL.
    void dok(int id, int idSp, int okres, int typ, const char* kwota, const char* koszty, const char* open)
    {
        Money k = *Money::parse(kwota), c = *Money::parse(koszty);
        exec("INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, KWOTA, KOSZTY_UPOMNIENIA,"
             " ODSETKI, KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI)"
             " VALUES (:ID, :TYP, :OKR, 1, :SP, :NR, :KW, :KU, 0, :OPEN, :CK, :CU, 0)",
             {{"ID", id},
              {"TYP", typ},
              {"OKR", okres},
              {"SP", idSp},
              {"NR", QString::number(id)},
              {"KW", k},
              {"KU", c},
              {"OPEN", *Money::parse(open)},
              {"CK", k.isZero() ? 0 : 1},
              {"CU", c.isZero() ? 0 : 1}});
    }

    // Three companies, but only companies 1 and 2 get a period-5 row in SPOLKI_OKR and documents;
    // ZAMKNIETY 1 prints as "Okres zamknięty", 0 as "Okres otwarty". Company 2's null NAZWA2
    // leaves out the second name line that "w Zalesiu" gives company 1.
    void fill()
    {
        exec("INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (1, 'Nowe Miasto')");
        const char* spolka
            = "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, NAZWA2, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC)"
              " VALUES (:ID, :N1, :N2, :KOD, 1, 1, 1, 1)";
        exec(spolka, {{"ID", 1}, {"N1", "Spółka Wodna Zalesie"}, {"N2", "w Zalesiu"}, {"KOD", "SWZ"}});
        exec(
            spolka,
            {{"ID", 2}, {"N1", "Gminna Spółka Wodna Brzezie"}, {"N2", Value::null(FieldType::String)}, {"KOD", "GSW"}});
        exec(spolka, {{"ID", 3}, {"N1", "Bez dokumentów"}, {"N2", "x"}, {"KOD", "BD"}});
        exec(
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (5, '2024', '2024-01-01', '2024-12-31')");
        exec(
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (6, '2025', '2025-01-01', '2025-12-31')");
        const char* okr
            = "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY)"
              " VALUES (:SP, 5, :M, :D, :K, :O, :Z)";
        exec(okr,
             {{"SP", 1},
              {"M", *Money::parse("25")},
              {"D", *Money::parse("40")},
              {"K", *Money::parse("11.6")},
              {"O", *Money::parse("8")},
              {"Z", 1}});
        exec(okr,
             {{"SP", 2},
              {"M", *Money::parse("20")},
              {"D", *Money::parse("30")},
              {"K", *Money::parse("5")},
              {"O", *Money::parse("7")},
              {"Z", 0}});
        // Company 1 in period 5: types 1 (SKL) 1234.50 + 100 = 1334.50 with 234.50 + 100 = 334.50
        // open, type 0 (UP) 11.60, type 102 (KP) 1000 settled, type 10 (BO_N) 50. Receivables
        // total 11.60 + 1334.50 + 50 = 1396.10; the current ones 1346.10 leave out BO_N, which is
        // reported as overdue 50.
        dok(1, 1, 5, 1, "1234.50", "0", "234.50");
        dok(2, 1, 5, 1, "100", "0", "100");
        dok(3, 1, 5, 0, "0", "11.60", "11.60");
        dok(4, 1, 5, 102, "1000", "0", "0");
        dok(5, 1, 5, 10, "50", "0", "50");
        dok(6, 2, 5, 1, "200", "0", "200");
        dok(7, 2, 5, 100, "150", "0", "0");
        // Period 6 is never reported, so this 999 must not reach any total.
        dok(8, 2, 6, 1, "999", "0", "999"); // another period
    }

    QTemporaryDir dir;
    ConnectionParams params;
    Connection conn;
    std::unique_ptr<Transaction> tr;
    std::unique_ptr<TDM_Raporty> raporty;
};

} // namespace

TEST_F(RozlSp, OnePagePerCompanyWithKindsGroupedAndTotalled)
{
    raporty = std::make_unique<TDM_Raporty>();
    // Both queries are bound to the fixture's transaction, because the inserted rows are not
    // committed.
    raporty->q_rozl_sp->setSession(tr.get());
    raporty->q_rozl_sp_dok->setSession(tr.get());
    raporty->q_rozl_sp->params().set("ID_OKRES", 5);
    raporty->q_rozl_sp->open();
    raporty->q_rozl_sp_dok->open();
    // Company 3 has no documents and no period-5 row, so it gets no row and no page.
    ASSERT_EQ(raporty->q_rozl_sp->rowCount(), 2);
    EXPECT_EQ(raporty->q_rozl_sp->value("GMINA_ZARZ").toString(), "Nowe Miasto");
    // The first row is company 2, the company printed on page 1, whose single SKL document gives
    // 200.
    EXPECT_EQ(raporty->q_rozl_sp->value("SLADKI_BIEZACE").toMoney(), Money::fromInt(200));

    raporty->frxRep_RozlSp->prepare();
    const QStringList want = {
        "=== page 1 ===",
        "Raport: Rozliczenia spółek",
        "Spółka | Gminna Spółka Wodna Brzezie",
        "Okres | 2024 | 2024-01-01 - 2024-12-31 | Okres otwarty",
        "Składka za 1ha obszaru | zdrenowanego | 30,00 zł  | zmelirowanego | 20,00 zł ",
        "Koszty upomnienia | 5,00 zł ",
        "Oprocentowanie odsetek | 7,00",
        "Należności bieżące | Wpłaty bieżące | Należności zaległe | Wpłaty zaległe | "
        "Należności przeniesione na nowy okres | Wpłaty przeniesione na nowy okres",
        "200,00 zł  | 150,00 zł  | 0,00 zł  | 0,00 zł  | 0,00 zł  | 0,00 zł ",
        "Kod dokumentu | Nazwa dokumentu | Wartość dokumentów | Wartość rozliczona | Pozostało do rozliczenia",
        "Należności",
        "SKL | Składka | 200,00 zł  | 0,00 zł  | 200,00 zł ",
        "Razem: | 200,00 zł  | 0,00 zł  | 200,00 zł ",
        "Zobowiązania",
        "BP | Wpłata na rachunek | 150,00 zł  | 150,00 zł  | 0,00 zł ",
        "Razem: | 150,00 zł  | 150,00 zł  | 0,00 zł ",
        "=== page 2 ===",
        "Raport: Rozliczenia spółek",
        "Spółka | Spółka Wodna Zalesie",
        "w Zalesiu",
        "Okres | 2024 | 2024-01-01 - 2024-12-31 | Okres zamknięty",
        "Składka za 1ha obszaru | zdrenowanego | 40,00 zł  | zmelirowanego | 25,00 zł ",
        "Koszty upomnienia | 11,60 zł ",
        "Oprocentowanie odsetek | 8,00",
        "Należności bieżące | Wpłaty bieżące | Należności zaległe | Wpłaty zaległe | "
        "Należności przeniesione na nowy okres | Wpłaty przeniesione na nowy okres",
        "1 346,10 zł  | 1 000,00 zł  | 50,00 zł  | 0,00 zł  | 0,00 zł  | 0,00 zł ",
        "Kod dokumentu | Nazwa dokumentu | Wartość dokumentów | Wartość rozliczona | Pozostało do rozliczenia",
        "Należności",
        "UP | Upomnienie | 11,60 zł  | 0,00 zł  | 11,60 zł ",
        "SKL | Składka | 1 334,50 zł  | 1 000,00 zł  | 334,50 zł ",
        "BO_N | Bilans otwarcia - należność | 50,00 zł  | 0,00 zł  | 50,00 zł ",
        "Razem: | 1 396,10 zł  | 1 000,00 zł  | 396,10 zł ",
        "Zobowiązania",
        "KP | Kasa przyjmie | 1 000,00 zł  | 1 000,00 zł  | 0,00 zł ",
        "Razem: | 1 000,00 zł  | 1 000,00 zł  | 0,00 zł ",
    };
    EXPECT_EQ(raporty->frxRep_RozlSp->textDump().split('\n', Qt::SkipEmptyParts), want)
        << qPrintable(raporty->frxRep_RozlSp->textDump());
    // 297 by 210 is A4 turned to landscape.
    EXPECT_EQ(raporty->frxRep_RozlSp->prepared().page(0).paper, QSizeF(297, 210));

    // The register's road: show the preview, which returns when closed.
    ui::ScriptedModal modal;
    modal.push([](QDialog* d) {
        auto* pv = qobject_cast<wydruk::ReportPreview*>(d);
        EXPECT_TRUE(pv && pv->windowTitle() == "Raport: Rozliczenia spółek");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(raporty->frxRep_RozlSp->showReport(), QDialog::Accepted);
    EXPECT_EQ(raporty->frxRep_RozlSp->pageCount(), 2); // the preview cleared the earlier pages
}

TEST_F(RozlSp, PeriodWithoutDocumentsPrintsOnlyTheHeader)
{
    raporty = std::make_unique<TDM_Raporty>();
    raporty->q_rozl_sp->setSession(tr.get());
    raporty->q_rozl_sp_dok->setSession(tr.get());
    // Period 77 does not exist, so neither query finds rows.
    raporty->q_rozl_sp->params().set("ID_OKRES", 77);
    raporty->q_rozl_sp->open();
    raporty->q_rozl_sp_dok->open();
    EXPECT_TRUE(raporty->q_rozl_sp_dok->isEmpty());
    raporty->frxRep_RozlSp->prepare();
    EXPECT_EQ(raporty->frxRep_RozlSp->textDump(), "=== page 1 ===\nRaport: Rozliczenia spółek\n");
}

#ifdef ORVEN_HAVE_TESTDB
TEST_F(RozlSp, QueriesStandOnTheModulesOwnTransactionByDefault)
{
    // Committing makes the fixture's rows visible to the transaction the data module opens on its
    // own connection.
    tr->commit(); // the rows are seen from the module's transaction
    QTemporaryDir d;
    const QString ini = d.filePath("Orven_Sys.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The ini points the Orven database at the fixture's file and the system database at a fresh
    // one, so TDataModule1 connects to the data inserted above.
    f.write("[GLOBALNE]\nWspolnySerwer=1\n[WspolnySerwer]\nSerwer=\nProtocol=Local\n[OrvenSerwer]\nDatabase_Orven="
            + params.database.toUtf8() + "\n[UDXSerwer]\nDatabase_SYS=" + test::freshUdxSysDb().toUtf8()
            + "\nDatabase_WYN=wyn.fdb\n");
    f.close();
    TDataModule1 dm(nullptr, QStringList {"/INISYS:" + ini});
    raporty = std::make_unique<TDM_Raporty>(nullptr, dm.ADConnection1);
    // Without setSession the queries run on tr_rap, which must belong to the data module's
    // connection.
    ASSERT_NE(raporty->tr_rap, nullptr);
    EXPECT_EQ(&raporty->tr_rap->connection(), dm.ADConnection1);
    raporty->q_rozl_sp->params().set("ID_OKRES", 5);
    raporty->q_rozl_sp->open();
    raporty->q_rozl_sp_dok->open();
    EXPECT_EQ(raporty->q_rozl_sp->rowCount(), 2);
    raporty->frxRep_RozlSp->prepare();
    EXPECT_EQ(raporty->frxRep_RozlSp->pageCount(), 2);
    // Released here while dm, whose connection tr_rap uses, still exists; left to TearDown it
    // would be destroyed after dm.
    raporty.reset();
}
#endif
