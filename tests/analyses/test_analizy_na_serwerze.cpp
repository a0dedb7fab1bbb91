// The program on a Firebird server, as each workstation's Orven_Sys.ini names it: an
// analysis works in the ORVEN database the program works in, reached with the
// workstation's own settings, whatever UDX_SYS's shared registry row holds besides the
// path; the start writes only the path there, and only where it differs. Each case runs
// on its own private server (scripts/fbserver), over the demo databases copied there.
#include "analyses/Fm_an_run.h"
#include "analyses/Fm_wynik.h"
#include "core/Dm_main.h"
#include "core/PolaczenieWstepne.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "tools/Demo.h"
#include "tests/support/DemoNaSerwerze.h"
#include "tests/support/SerwerPrywatny.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
        demo = new test::DemoNaSerwerze;
    }
    static void TearDownTestSuite() { delete demo; }
    void SetUp() override
    {
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        const DemoFiles bazy = demo->naSerwerze(serwer);
        orven = serwer.parametry(bazy.orven);
        udxSys = serwer.parametry(bazy.udxSys);
        udxWyn = bazy.udxWyn;
        // The registry row as the UDX system left it: the file of a single workstation
        // opened by the embedded engine, no password.
        Connection udx;
        udx.open(udxSys);
        test::execCommitted(udx,
                            "UPDATE DEF_DB SET DB_NAME = :B, DB_USER = 'SYSDBA', DB_PASS = NULL, DB_SERVER = NULL, "
                            "DB_PROTOCOL = 'Local' WHERE ID_DEF_DB = :ID",
                            {{"B", demo->pliki.orven}, {"ID", kDemoOrvenRegistryId}});
    }
    void TearDown() override
    {
        zakoncz();
        QDir::setCurrent(poprzedni);
    }

    // A workstation's settings file, edited by hand to name the server as `nazwaSerwera`.
    void ustawRecznie(const QTemporaryDir& stanowisko, const QString& nazwaSerwera)
    {
        QFile ini(stanowisko.filePath("Orven_Sys.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=%1\n[WspolnySerwer]\nSerwer=%2\n"
                                 "Protocol=TCPIP\nUserName=%3\nPassword=%4\n[OrvenSerwer]\nDatabase_Orven=%5\n"
                                 "[UDXSerwer]\nDatabase_SYS=%6\nDatabase_WYN=%7\n")
                      .arg(kDemoOrvenRegistryId)
                      .arg(nazwaSerwera, orven.userName, orven.password, orven.database, udxSys.database, udxWyn)
                      .toUtf8());
    }

    // The program started in the workstation's folder as its shortcut starts it.
    void uruchomProgram(const QTemporaryDir& stanowisko)
    {
        zakoncz();
        ASSERT_TRUE(QDir::setCurrent(stanowisko.path()));
        if (GetParam().start == Start::ModulDanych) {
            dm = std::make_unique<TDataModule1>(nullptr,
                                                QStringList {"/INISYS:" + stanowisko.filePath("Orven_Sys.ini")});
            dm->DataModuleCreate();
        } else {
            wstepne = std::make_unique<powloka::PolaczenieWstepne>(TDataModule1::SciezkaUstawien({}));
            dm = std::make_unique<TDataModule1>(nullptr, TDataModule1::Start::PoOknieLogowania, *wstepne);
            dm->DokonczStart();
        }
        dm->IdUzytkownika = 1;
    }
    void zakoncz()
    {
        dm.reset();
        wstepne.reset();
    }

    // The launcher's run of a demo analysis: the rows its viewer shows (-1: none shown).
    int skladkiWedlugGmin()
    {
        Tform_an_run w(dm->kontekst, nullptr, 1);
        w.FormActivate();
        EXPECT_TRUE(w.q_an_gr->locate(QStringLiteral("GRUPA"), Value(QStringLiteral("Składki i należności"))));
        EXPECT_TRUE(w.q_an->locate(QStringLiteral("NAZWA"), Value(QStringLiteral("Składki według gmin"))));
        ui::ScriptedModal modal;
        int wierszy = -1;
        modal.push([&](QDialog* d) {
            auto* v = qobject_cast<Tform_wynik*>(d);
            EXPECT_NE(v, nullptr);
            if (v)
                wierszy = v->siatki[0]->dataset()->rowCount();
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(w.ACT_RUNExecute());
        return wierszy;
    }

    Value rejestr(const QString& kolumna)
    {
        Connection udx;
        udx.open(udxSys);
        return test::scalarCommitted(
            udx, QStringLiteral("SELECT %1 FROM DEF_DB WHERE ID_DEF_DB = %2").arg(kolumna).arg(kDemoOrvenRegistryId));
    }
    // The row's columns the start must leave as the UDX system left them.
    void rejestrBezAdresu()
    {
        EXPECT_TRUE(rejestr("DB_SERVER").isNull());
        EXPECT_EQ(rejestr("DB_PROTOCOL").toString(), QStringLiteral("Local"));
        EXPECT_TRUE(rejestr("DB_PASS").isNull());
    }

    static test::DemoNaSerwerze* demo;
    test::SerwerPrywatny serwer;
    // The workstations' folders, each with its settings file; the program runs in one.
    QTemporaryDir naSerwerze, zSieci;
    const QString poprzedni = QDir::currentPath();
    ConnectionParams orven, udxSys;
    QString udxWyn;
    std::unique_ptr<powloka::PolaczenieWstepne> wstepne;
    std::unique_ptr<TDataModule1> dm;
};
test::DemoNaSerwerze* AnalizaNaSerwerze::demo = nullptr;

} // namespace

// One workstation on the server's machine names it by its address, another by a host
// name: each starts in turn and runs an analysis, and neither start changes the row's
// address, protocol or password.
TEST_P(AnalizaNaSerwerze, TwoWorkstationsNamingTheServerApartEachRunAnAnalysis)
{
    ASSERT_TRUE(orven.server.startsWith(QStringLiteral("127.0.0.1/"))) << orven.server.toStdString();
    ustawRecznie(naSerwerze, orven.server);
    ustawRecznie(zSieci, QString(orven.server).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")));
    ui::ScriptedMessages msgs;

    uruchomProgram(naSerwerze);
    EXPECT_FALSE(dm->StopPracy) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(rejestr("DB_NAME").toString(), orven.database);
    rejestrBezAdresu();
    EXPECT_GT(skladkiWedlugGmin(), 0);
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join(" | ").toStdString() << " / "
                                        << msgs.entries.value(0).detail.toStdString();

    // The other workstation finds the path as it has it: its start writes nothing.
    {
        Connection udx;
        udx.open(udxSys);
        test::execCommitted(udx, "CREATE EXCEPTION E_REJESTR 'rejestr zapisany'");
        test::execCommitted(udx, "CREATE TRIGGER DEF_DB_BU FOR DEF_DB BEFORE UPDATE AS BEGIN EXCEPTION E_REJESTR; END");
    }
    uruchomProgram(zSieci);
    EXPECT_FALSE(dm->StopPracy) << msgs.texts().join(" | ").toStdString();
    EXPECT_GT(skladkiWedlugGmin(), 0);
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join(" | ").toStdString() << " / "
                                        << msgs.entries.value(0).detail.toStdString();
    rejestrBezAdresu();
}

// A workstation set up by Orven_DBConfig's fields alone, without its "..." beside
// "ID bazy ORVEN": the program started on the file it saved runs an analysis.
TEST_P(AnalizaNaSerwerze, ASetUpByTheConfigurationProgramsFieldsRunsAnAnalysis)
{
    const QTemporaryDir& stanowisko = naSerwerze;
    QProcess konfiguracja;
    konfiguracja.setWorkingDirectory(stanowisko.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    konfiguracja.setProcessEnvironment(env);
    konfiguracja.start(QStringLiteral(ORVEN_USTAWIENIA_Z_POL),
                       {orven.server, QStringLiteral("TCPIP"), orven.userName, orven.password, orven.database,
                        udxSys.database, udxWyn});
    ASSERT_TRUE(konfiguracja.waitForFinished(60000));
    ASSERT_EQ(konfiguracja.exitCode(), 0)
        << konfiguracja.readAllStandardOutput().toStdString() << konfiguracja.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(stanowisko.filePath("Orven_Sys.ini")));

    ui::ScriptedMessages msgs;
    uruchomProgram(stanowisko);
    EXPECT_FALSE(dm->StopPracy) << msgs.texts().join(" | ").toStdString();
    EXPECT_GT(skladkiWedlugGmin(), 0);
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join(" | ").toStdString() << " / "
                                        << msgs.entries.value(0).detail.toStdString();
    EXPECT_EQ(rejestr("DB_NAME").toString(), orven.database);
    rejestrBezAdresu();
}

INSTANTIATE_TEST_SUITE_P(Starty, AnalizaNaSerwerze, ::testing::ValuesIn(kPrzypadki),
                         [](const ::testing::TestParamInfo<Przypadek>& i) { return std::to_string(i.index); });
