// The program on a Firebird server, as a hand-edited Orven_Sys.ini names it: the start
// writes the server and protocol it uses into UDX_SYS's registry row of the ORVEN
// database, and an analysis opening the database from that row runs. Each start runs
// on its own private server (scripts/fbserver), over the demo databases copied there.
#include "analyses/Fm_an_run.h"
#include "analyses/Fm_wynik.h"
#include "core/Dm_main.h"
#include "core/PolaczenieWstepne.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "tools/Demo.h"
#include "tests/support/SerwerPrywatny.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::schemat;

namespace {

enum class Start { ModulDanych, WatekStartu };

struct Przypadek {
    const char* nazwa;
    Start start;
};

const Przypadek kPrzypadki[] = {
    {"the data module's start", Start::ModulDanych},
    {"the program's start with its opening thread", Start::WatekStartu},
};

class AnalizaNaSerwerze : public ::testing::TestWithParam<Przypadek> {
protected:
    static void SetUpTestSuite()
    {
        test::ensureApp();
        demo = new QTemporaryDir;
        const DemoFiles f = createDemoDatabases(demo->filePath("demo"));
        DemoOptions o;
        o.members = 10;
        fillDemo(demoParams(f.orven), demoParams(f.udxSys), o);
        pliki = new DemoFiles(f);
    }
    static void TearDownTestSuite()
    {
        delete pliki;
        delete demo;
    }
    void SetUp() override
    {
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        for (const QString* p : {&pliki->orven, &pliki->udxSys, &pliki->udxWyn}) {
            const QString cel = serwer.plik(QFileInfo(*p).fileName());
            ASSERT_TRUE(QFile::copy(*p, cel));
            QFile::setPermissions(cel, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        orven = serwer.parametry(serwer.plik(QFileInfo(pliki->orven).fileName()));
        udxSys = serwer.parametry(serwer.plik(QFileInfo(pliki->udxSys).fileName()));
        // The registry row as the UDX system left it: the database's user and password,
        // the file of a single workstation opened by the embedded engine.
        Connection udx;
        udx.open(udxSys);
        test::execCommitted(udx,
                            "UPDATE DEF_DB SET DB_USER = :U, DB_PASS = :P, DB_SERVER = NULL, DB_PROTOCOL = 'Local' "
                            "WHERE ID_DEF_DB = :ID",
                            {{"U", orven.userName}, {"P", orven.password}, {"ID", kDemoOrvenRegistryId}});
        // The settings file edited by hand to name the server.
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        QFile ini(folder.filePath("Orven_Sys.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=%1\n[WspolnySerwer]\nSerwer=%2\n"
                                 "Protocol=TCPIP\nUserName=%3\nPassword=%4\n[OrvenSerwer]\nDatabase_Orven=%5\n"
                                 "[UDXSerwer]\nDatabase_SYS=%6\nDatabase_WYN=%7\n")
                      .arg(kDemoOrvenRegistryId)
                      .arg(orven.server, orven.userName, orven.password, orven.database, udxSys.database,
                           serwer.plik(QFileInfo(pliki->udxWyn).fileName()))
                      .toUtf8());
    }
    void TearDown() override
    {
        dm.reset();
        wstepne.reset();
        if (!poprzedni.isEmpty())
            QDir::setCurrent(poprzedni);
    }

    // The start as the program makes it, then the launcher's run of a demo analysis.
    void uruchomProgram()
    {
        if (GetParam().start == Start::ModulDanych) {
            dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + folder.filePath("Orven_Sys.ini")});
            dm->DataModuleCreate();
        } else {
            wstepne = std::make_unique<powloka::PolaczenieWstepne>(TDataModule1::SciezkaUstawien({}));
            dm = std::make_unique<TDataModule1>(nullptr, TDataModule1::Start::PoOknieLogowania, *wstepne);
            dm->DokonczStart();
        }
        dm->IdUzytkownika = 1;
    }

    Value rejestr(const QString& kolumna)
    {
        Connection udx;
        udx.open(udxSys);
        return test::scalarCommitted(
            udx, QStringLiteral("SELECT %1 FROM DEF_DB WHERE ID_DEF_DB = %2").arg(kolumna).arg(kDemoOrvenRegistryId));
    }

    static QTemporaryDir* demo;
    static DemoFiles* pliki;
    test::SerwerPrywatny serwer;
    QTemporaryDir folder;
    const QString poprzedni = QDir::currentPath();
    ConnectionParams orven, udxSys;
    std::unique_ptr<powloka::PolaczenieWstepne> wstepne;
    std::unique_ptr<TDataModule1> dm;
};
QTemporaryDir* AnalizaNaSerwerze::demo = nullptr;
DemoFiles* AnalizaNaSerwerze::pliki = nullptr;

} // namespace

TEST_P(AnalizaNaSerwerze, TheStartPointsTheRegistryRowAtTheServerAndAnAnalysisRuns)
{
    ui::ScriptedMessages msgs;
    uruchomProgram();
    EXPECT_FALSE(dm->StopPracy) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(rejestr("DB_NAME").toString(), orven.database);
    EXPECT_EQ(rejestr("DB_SERVER").toString(), orven.server);
    EXPECT_EQ(rejestr("DB_PROTOCOL").toString(), QStringLiteral("TCPIP"));

    Tform_an_run w(dm->kontekst, nullptr, 1);
    w.FormActivate();
    ASSERT_TRUE(w.q_an_gr->locate(QStringLiteral("GRUPA"), Value(QStringLiteral("Składki i należności"))));
    ASSERT_TRUE(w.q_an->locate(QStringLiteral("NAZWA"), Value(QStringLiteral("Składki według gmin"))));
    ui::ScriptedModal modal;
    int wierszy = -1;
    modal.push([&](QDialog* d) {
        auto* v = qobject_cast<Tform_wynik*>(d);
        EXPECT_NE(v, nullptr);
        if (v)
            wierszy = v->siatki[0]->dataset()->rowCount();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(w.ACT_RUNExecute()) << msgs.last().toStdString() << " / " << msgs.entries.value(0).detail.toStdString();
    EXPECT_GT(wierszy, 0);
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join(" | ").toStdString();

    // Started again as it is: the row is as the program uses it, nothing is written.
    dm.reset();
    wstepne.reset();
    Connection udx;
    udx.open(udxSys);
    test::execCommitted(udx, "CREATE EXCEPTION E_REJESTR 'rejestr zapisany'");
    test::execCommitted(udx, "CREATE TRIGGER DEF_DB_BU FOR DEF_DB BEFORE UPDATE AS BEGIN EXCEPTION E_REJESTR; END");
    uruchomProgram();
    EXPECT_FALSE(dm->StopPracy) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Starty, AnalizaNaSerwerze, ::testing::ValuesIn(kPrzypadki),
                         [](const ::testing::TestParamInfo<Przypadek>& i) { return std::to_string(i.index); });
