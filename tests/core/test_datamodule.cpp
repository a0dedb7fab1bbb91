// The data module on real embedded databases: settings, version check, upgrade
// loop, registry update, login, password change, main window actions.
#include "CoreTestApp.h"
#include "CoreTestDb.h"
#include "common/SystemSettings.h"
#include "core/AboutBox.h"
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "core/Fm_zmianahasla.h"
#include "core/PolaczenieWstepne.h"
#include "schema/Passwords.h"
#include "schema/SchemaUpgrade.h"
#include "window/RejestrOkien.h"
#include "platform/ui/Messages.h"
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QMenuBar>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace orven;
using namespace orven::powloka;
using namespace orven::test;
using namespace orven::ini;
using namespace orven::schemat;
using namespace orven::wspolne;
namespace ui = orven::ui;

namespace {

// Truncate, so rewriting with shorter contents never leaves the tail of a longer file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each test gets fresh embedded ORVEN and UDX_SYS databases and a settings file pointing at them.
// Once create() runs, it also gets a TDataModule1 owned by dm. The fixture's own connections,
// orven and udx, prepare data and check what the module wrote, and they see only committed
// changes.
class DataModule : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Every hash made in the suite uses the minimal cost. LoginChecksInOrder switches to the
        // program's cost once, to make a hash that the login must redo.
        ensureApp();
        setPasswordCost(PasswordCost::Minimal);
    }
    void SetUp() override
    {
        // Shown as 1.16.0 in d.WersjaProgramu, the status bar, the login window and the about box.
        QCoreApplication::setApplicationVersion("1.16.0");
        orvenPath = orven::test::freshOrvenDb();
        sysPath = orven::test::freshUdxSysDb();
        orven.open(params(orvenPath));
        udx.open(params(sysPath));
        // Row 2 matches ID_BAZA_ORVEN_UDX=2 in the settings, and its NULL path is what the start
        // fills in. Row 3 already has a path and must stay as it is.
        exec(udx, "INSERT INTO DEF_DB (ID_DEF_DB, NAZWA, DB_NAME) VALUES (2, 'ORVEN', NULL)");
        exec(udx, "INSERT INTO DEF_DB (ID_DEF_DB, NAZWA, DB_NAME) VALUES (3, 'INNA', 'inna.fdb')");
        ini = dir.filePath("Orven_Sys.ini");
        writeSettings();
    }
    void TearDown() override
    {
        // The module is destroyed before the fixture's connections close.
        dm.reset();
        orven.close();
        udx.close();
    }
    // WspolnySerwer=1 with an empty server and the Local protocol points all three databases at
    // embedded files. Extra lines go at the end, even when they repeat a section such as
    // [GLOBALNE].
    void writeSettings(const QByteArray& extra = {})
    {
        writeFile(ini,
                  "[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=2\n[WspolnySerwer]\nSerwer=\nProtocol=Local\n"
                  "[OrvenSerwer]\nDatabase_Orven="
                      + orvenPath.toUtf8() + "\n[UDXSerwer]\nDatabase_SYS=" + sysPath.toUtf8()
                      + "\nDatabase_WYN=wyn.fdb\n" + extra);
    }
    // The shared upgraded template in place of the fresh database (the upgrade itself
    // is tested in the schema tests and by the conversion cases below).
    void useUpgradedDb()
    {
        orven.close();
        // The settings are rewritten because the ORVEN path has changed.
        orvenPath = orven::test::freshUpgradedOrvenDb();
        orven.open(params(orvenPath));
        writeSettings();
    }
    TDataModule1& create()
    {
        // /INISYS: makes the module read this test's settings file instead of one in the working
        // folder.
        dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini});
        return *dm;
    }
    // Login through the window as a user would, with the given texts.
    bool login(const QString& user, const QString& pass)
    {
        Tform_identi w(nullptr, QStringList {});
        w.e_user->setText(user);
        w.e_pass->setText(pass);
        // Calls the OK handler directly. A successful login accepts the dialog, so the dialog's
        // result is the login outcome.
        w.BitBtn1Click();
        return w.result() == QDialog::Accepted;
    }
    // Read through the fixture's connection, so a version the module has not committed is not
    // seen.
    int version() { return scalar(orven, "SELECT WERSJA FROM WERSJA_DB").toInt(); }

    QTemporaryDir dir;
    QString orvenPath, sysPath, ini;
    Connection orven, udx;
    std::unique_ptr<TDataModule1> dm;
};

// SciezkaUstawien looks for the case-sensitive "/INISYS:" anywhere in a parameter and takes the
// rest of that parameter. The last such parameter wins, and with none the path is .\Orven_Sys.ini.
TEST(SettingsPath, InisysSwitch)
{
    struct Case {
        QStringList args;
        QString path;
    };
    const Case cases[] = {
        {{}, ".\\Orven_Sys.ini"},
        {{"/INISYS:/opt/orven/Orven_Sys.ini"}, "/opt/orven/Orven_Sys.ini"},
        {{"x/INISYS:/a.ini"}, "/a.ini"}, // anywhere in the parameter
        {{"/INISYS:/a.ini", "/USER:JAN", "/INISYS:/b.ini"}, "/b.ini"}, // the last wins
        {{"/inisys:/a.ini"}, ".\\Orven_Sys.ini"}, // case-sensitive
        {{"/INISYS:"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDataModule1::SciezkaUstawien(c.args), c.path) << c.args.join(' ').toStdString();
}

TEST_F(DataModule, MembersAfterConstructionAndConnectionLists)
{
    useUpgradedDb();
    TDataModule1& d = create();
    // Right after construction, IdUzytkownika is 1, PlikIni keeps its fixed default, no program
    // version is recorded yet, and both connections are open.
    EXPECT_EQ(d.IdUzytkownika, 1);
    EXPECT_EQ(d.PlikIni, ".\\ORVEN.INI");
    EXPECT_FALSE(d.StopPracy);
    EXPECT_TRUE(d.UkladySiatek);
    EXPECT_EQ(d.KolorTylkoDoOdczytu, QColor(231, 252, 143));
    EXPECT_EQ(d.KolorPrzyciskow, QColor(0, 0, 183));
    EXPECT_TRUE(d.WersjaProgramu.isEmpty());
    EXPECT_TRUE(d.PlikIniRaportow.isEmpty());
    EXPECT_TRUE(d.ADConnection1->isOpen());
    EXPECT_TRUE(d.con_an->isOpen());
    // ListaParametrow renders database settings as Key=Value lines ending in the WIN1250 character
    // set. Server is empty because the settings give an empty server for a Local connection.
    EXPECT_EQ(TDataModule1::ListaParametrow(d.UstawieniaOrven),
              (QStringList {"Database=" + orvenPath, "User_Name=SYSDBA", "Password=masterkey", "Protocol=Local",
                            "Server=", "CharacterSet=WIN1250", "DriverID=IB"}));
}

// WczytajUstawienia returns 1 for every file, even a missing or binary one, and fills in defaults.
// The same module reads each file in turn, so each read must replace all earlier values.
TEST_F(DataModule, SettingsFileCases)
{
    useUpgradedDb();
    TDataModule1& d = create();
    struct Case {
        const char* name;
        QByteArray text;
        UstawieniaBazy orven, sys;
        QString wyn, user, pass;
        int id;
    };
    const UstawieniaBazy defOrven {"127.0.0.1", "TCPIP", "SYSDBA", "masterkey", "d:\\ORVEN\\ORVEN.FDB"};
    const UstawieniaBazy defSys {"127.0.0.1", "TCPIP", "SYSDBA", "masterkey", "d:\\ORVEN_UDX\\UDX_SYS.FDB"};
    // No file, an empty file and garbage bytes all give the defaults. With WspolnySerwer=1, the
    // common server and protocol apply, the own sections' users and passwords are ignored, and an
    // empty user and password fall back to the defaults. With 0, each section speaks for itself,
    // and missing paths take the defaults.
    const Case cases[] = {
        {"missing", QByteArray(), defOrven, defSys, "d:\\ORVEN_UDX\\UDX_WYN.FDB", "", "", 2},
        {"empty", "", defOrven, defSys, "d:\\ORVEN_UDX\\UDX_WYN.FDB", "", "", 2},
        {"binary", QByteArray("\x00\x01\xff\xfe[\x00]\x00=\x02", 10), defOrven, defSys, "d:\\ORVEN_UDX\\UDX_WYN.FDB",
         "", "", 2},
        {"common server, empty user and password",
         "[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=7\n[WspolnySerwer]\nSerwer=srv\nProtocol=TCPIP\nUserName=\nPassword=\n"
         "[OrvenSerwer]\nSerwer=o\nUserName=OU\nPassword=OP\nDatabase_Orven=/o.fdb\n[UDXSerwer]\nSerwer=u\nUserName=UU\n"
         "Database_SYS=/s.fdb\nDatabase_WYN=/w.fdb\n[RUN_APP]\nUzytkownik=ADMIN\nHaslo=tajne\n",
         {"srv", "TCPIP", "SYSDBA", "masterkey", "/o.fdb"},
         {"srv", "TCPIP", "SYSDBA", "masterkey", "/s.fdb"},
         "/w.fdb",
         "ADMIN",
         "tajne",
         7},
        {"own sections",
         "[GLOBALNE]\nWspolnySerwer=0\n[WspolnySerwer]\nSerwer=srv\nUserName=W\nPassword=W\n"
         "[OrvenSerwer]\nSerwer=o\nProtocol=Local\nUserName=OU\nPassword=OP\n[UDXSerwer]\nSerwer=u\nUserName=UU\nPassword=\n",
         {"o", "Local", "OU", "OP", "d:\\ORVEN\\ORVEN.FDB"},
         {"u", "TCPIP", "UU", "masterkey", "d:\\ORVEN_UDX\\UDX_SYS.FDB"},
         "d:\\ORVEN_UDX\\UDX_WYN.FDB",
         "",
         "",
         2},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".ini");
        if (!c.text.isNull())
            writeFile(path, c.text);
        // Each case has its own file name, so the missing file really is missing.
        EXPECT_EQ(d.WczytajUstawienia(path), 1);
        auto same = [&](const UstawieniaBazy& a, const UstawieniaBazy& b) {
            EXPECT_EQ(a.Serwer, b.Serwer) << c.name;
            EXPECT_EQ(a.Protokol, b.Protokol) << c.name;
            EXPECT_EQ(a.Uzytkownik, b.Uzytkownik) << c.name;
            EXPECT_EQ(a.Haslo, b.Haslo) << c.name;
            EXPECT_EQ(a.Baza, b.Baza) << c.name;
        };
        same(d.UstawieniaOrven, c.orven);
        same(d.UstawieniaUdxSys, c.sys);
        // UDX_WYN shares every connection setting with UDX_SYS and differs only in its path.
        UstawieniaBazy wyn = c.sys;
        wyn.Baza = c.wyn;
        same(d.UstawieniaUdxWyn, wyn);
        EXPECT_EQ(d.DomyslnyUzytkownik, c.user) << c.name;
        EXPECT_EQ(d.DomyslneHaslo, c.pass) << c.name;
        EXPECT_EQ(d.IdBazyUdx, c.id) << c.name;
    }
}

// The config program's reader gives the reference text. The module must throw the very same
// IniError, rather than connect with defaults, and must leave the file untouched.
TEST_F(DataModule, SettingsFileInAnotherEncodingStopsWithTheConfigurationProgramsMessage)
{
    // A text editor saved the file as UTF-8 with a Polish path in it: no connection to a
    // built-in default is tried, the user is told what is wrong with the file.
    const QByteArray utf8 = "[GLOBALNE]\nWspolnySerwer=1\n[WspolnySerwer]\nSerwer=\nProtocol=Local\n[OrvenSerwer]\n"
                            "Database_Orven=/dane/Zak\xC5\x82\x61\x64/ORVEN.FDB\n";
    writeFile(ini, utf8);
    QString configText;
    try {
        SystemSettings::load(ini, SettingsReader::ConfigProgram);
    } catch (const IniError& e) {
        configText = e.text();
    }
    ASSERT_FALSE(configText.isEmpty());
    try {
        create();
        FAIL() << "the file was dropped without a word";
    } catch (const IniError& e) {
        EXPECT_EQ(e.text(), configText);
        EXPECT_TRUE(e.text().contains("UTF-8")) << e.text().toStdString();
    }
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), utf8);
}

// The limit reaches both connections the module opens, ADConnection1 and con_an.
TEST_F(DataModule, ConnectTimeoutComesFromTheSettings)
{
    writeSettings("[GLOBALNE]\nLimitCzasuPolaczenia=7\n");
    TDataModule1& d = create();
    EXPECT_EQ(d.LimitCzasuPolaczenia, 7);
    EXPECT_EQ(d.ADConnection1->params().connectTimeoutSeconds, 7);
    EXPECT_EQ(d.con_an->params().connectTimeoutSeconds, 7);
}

// The ORVEN path points to a file that does not exist. Construction itself throws DbError naming
// that path, and the message must not contain the database password from the connection
// parameters.
TEST_F(DataModule, UnreachableDatabaseIsAClearErrorNamingIt)
{
    writeFile(ini,
              "[WspolnySerwer]\nSerwer=\nProtocol=Local\n[UDXSerwer]\nDatabase_SYS=" + sysPath.toUtf8()
                  + "\n[OrvenSerwer]\nDatabase_Orven=" + dir.filePath("brak.fdb").toUtf8() + "\n");
    try {
        create();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(dir.filePath("brak.fdb"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().startsWith("Nie można połączyć się z bazą danych"));
        EXPECT_FALSE(e.text().contains("masterkey"));
    }
}

TEST_F(DataModule, CurrentDatabaseUpdatesRegistryWithoutQuestions)
{
    useUpgradedDb();
    TDataModule1& d = create();
    ui::ScriptedMessages msgs;
    // Runs the start checks. ScriptedMessages records every message shown, and the empty check
    // below requires that none was.
    d.DataModuleCreate();
    EXPECT_TRUE(msgs.entries.isEmpty());
    EXPECT_FALSE(d.StopPracy);
    EXPECT_EQ(d.WersjaProgramu, "1.16.0");
    // The row whose path was NULL is written; the other row is left alone.
    EXPECT_EQ(scalar(udx, "SELECT DB_NAME FROM DEF_DB WHERE ID_DEF_DB = 2").toString(), orvenPath);
    EXPECT_EQ(scalar(udx, "SELECT DB_NAME FROM DEF_DB WHERE ID_DEF_DB = 3").toString(), "inna.fdb");
    // Before the login no permission is granted.
    EXPECT_FALSE(d.MaUprawnienie(1));
}

// A database newer than the program (17 against 16) gets one plain message and sets StopPracy. The
// version row keeps 17.
TEST_F(DataModule, NewerDatabaseStops)
{
    useUpgradedDb();
    exec(orven, "UPDATE WERSJA_DB SET WERSJA = 17");
    TDataModule1& d = create();
    ui::ScriptedMessages msgs;
    d.DataModuleCreate();
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries[0].kind, "ShowMessage");
    EXPECT_EQ(msgs.last(),
              "Wersja bazy danych jest niezgodna z wersją programu.\nWersja bazy danych: 17\n"
              "Wersja obsługiwana przez program: 16\n\nDalsza praca niemożliwa.");
    EXPECT_TRUE(d.StopPracy);
    EXPECT_EQ(version(), 17);
}

TEST_F(DataModule, OlderDatabaseRefusedOrConverted)
{
    QString err;
    // The fresh database is upgraded from version 1, then set back: three KONTRAH columns are
    // dropped and the version is rewound to 14. Answering No keeps 14 and stops work, and a second
    // module answered Yes converts the database to 16.
    ASSERT_TRUE(upgradeDatabase(orven, 1, &err)) << err.toStdString();
    exec(orven, "ALTER TABLE KONTRAH DROP UWAGI, DROP ZGODA, DROP UWAGI_DOD");
    exec(orven, "UPDATE WERSJA_DB SET WERSJA = 14");
    {
        TDataModule1& d = create();
        ui::ScriptedMessages msgs;
        msgs.answer(ui::No);
        d.DataModuleCreate();
        ASSERT_FALSE(msgs.entries.isEmpty());
        EXPECT_EQ(msgs.entries[0].text,
                  "Wymagana konwersja bazy danych.\n\nWersja bazy danych: 14\nWersja programu: 16"
                  "\n\nCzy rozpocząć konwersję bazy danych?");
        EXPECT_TRUE(d.StopPracy);
        EXPECT_EQ(version(), 14);
        // The refused module is destroyed before the next one is created on the same settings.
        dm.reset();
    }
    TDataModule1& d = create();
    ui::ScriptedMessages msgs;
    msgs.answer(ui::Yes);
    d.DataModuleCreate();
    EXPECT_FALSE(d.StopPracy);
    EXPECT_EQ(version(), 16);
}

TEST_F(DataModule, FailingStepShowsErrorRollsBackAndStops)
{
    useUpgradedDb();
    // Version 15 with UWAGI_DOD dropped, plus a trigger raising E_STOP on any update of WERSJA_DB,
    // so writing a new version always fails.
    exec(orven, "ALTER TABLE KONTRAH DROP UWAGI_DOD");
    exec(orven, "UPDATE WERSJA_DB SET WERSJA = 15");
    exec(orven, "CREATE EXCEPTION E_STOP 'stop'");
    {
        Transaction t(orven);
        execRaw(t, "CREATE TRIGGER WERSJA_BU FOR WERSJA_DB BEFORE UPDATE AS BEGIN EXCEPTION E_STOP; END");
        t.commit();
    }
    TDataModule1& d = create();
    ui::ScriptedMessages msgs;
    // AktualizujBaze returns 0 without any message when no step exists for the version given, and
    // 1 when the step fails.
    EXPECT_EQ(d.AktualizujBaze(1), 0); // no step for 1
    EXPECT_TRUE(msgs.entries.isEmpty());
    EXPECT_EQ(d.AktualizujBaze(16), 1);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries[0].kind, "ShowMessage");
    EXPECT_TRUE(msgs.last().contains("stop")) << msgs.last().toStdString();
    EXPECT_TRUE(d.StopPracy);
    // After the failure, the module's transaction is no longer active, the version is still 15 and
    // UWAGI_DOD is still absent: nothing of the failed step remains.
    EXPECT_FALSE(d.ADTransaction1->active());
    EXPECT_EQ(version(), 15);
    EXPECT_EQ(scalar(orven,
                     "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'KONTRAH' "
                     "AND RDB$FIELD_NAME = 'UWAGI_DOD'")
                  .toInt(),
              0);
}

// Version 12 converted: steps 13, 14, 15, 16 in order, none after the first failure.
TEST_F(DataModule, UpgradeLoopStopsAtTheFirstFailingStep)
{
    {
        // Steps 2 to 12 run on one transaction, leaving a database of version 12. The start then
        // asks to convert, and is answered Yes.
        Transaction t(orven);
        QString err;
        for (int v = 2; v <= 12; ++v)
            ASSERT_TRUE(runUpgradeStep(t, v, &err)) << v << err.toStdString();
    }
    exec(orven, "CREATE EXCEPTION E_STOP 'krok 14'");
    {
        Transaction t(orven);
        // The trigger fails only when version 14 is written, so step 13 completes and step 14 is
        // the first to fail.
        execRaw(t,
                "CREATE TRIGGER WERSJA_BU FOR WERSJA_DB BEFORE UPDATE AS BEGIN "
                "IF (NEW.WERSJA = 14) THEN EXCEPTION E_STOP; END");
        t.commit();
    }
    TDataModule1& d = create();
    ui::ScriptedMessages msgs;
    msgs.answer(ui::Yes);
    d.DataModuleCreate();
    // There are exactly two messages: the conversion question and the error of step 14.
    ASSERT_EQ(msgs.entries.size(), 2);
    EXPECT_TRUE(msgs.entries[0].text.contains("Wersja bazy danych: 12\n"));
    EXPECT_EQ(msgs.entries[1].kind, "ShowMessage");
    EXPECT_TRUE(msgs.entries[1].text.contains("krok 14")) << msgs.entries[1].text.toStdString();
    EXPECT_TRUE(d.StopPracy);
    // Version 13 shows that step 13 stayed committed when step 14 failed.
    EXPECT_EQ(version(), 13);
    EXPECT_TRUE(scalar(orven,
                       "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'KONTRAH' "
                       "AND RDB$FIELD_NAME = 'UWAGI'")
                    .isNull()); // step 15 never ran
    // A column the earlier steps produced is still there after the failure.
    EXPECT_FALSE(scalar(orven,
                        "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'SPOLKI' "
                        "AND RDB$FIELD_NAME = 'PODSTAWA_PRAWNA_1'")
                     .isNull());
    // The rest of the start-up still runs: the registry row follows the settings.
    EXPECT_EQ(scalar(udx, "SELECT DB_NAME FROM DEF_DB WHERE ID_DEF_DB = 2").toString(), orvenPath);
}

// An unknown or inactive identifier, one stored in lower case, and a wrong password all get the
// same message. An active user with the right password but without node 1 gets "Brak uprawnień.".
// Passwords are compared with case, while the identifier edit turns what is typed into capitals.
TEST_F(DataModule, LoginChecksInOrder)
{
    useUpgradedDb();
    exec(orven,
         "INSERT INTO USERS (ID_USER, IDENTYFIKATOR, NAZWISKO, IMIE, HASLO, AKTYWNY) "
         "VALUES (30, 'JAN', 'Kowalski', 'Jan', 'Tajne1', 1)"); // a clear password of an older database
    exec(orven,
         "INSERT INTO USERS (ID_USER, IDENTYFIKATOR, NAZWISKO, IMIE, HASLO, AKTYWNY) "
         "VALUES (31, 'OLA', 'Nowak', 'Ola', '', 1)"); // no node 1
    // A hash made at the program's cost, not the one these tests set: replaced at login.
    setPasswordCost(PasswordCost::Program);
    const QString innyKoszt = hashPassword("Haslo-2");
    setPasswordCost(PasswordCost::Minimal);
    exec(orven,
         "INSERT INTO USERS (ID_USER, IDENTYFIKATOR, NAZWISKO, IMIE, HASLO, AKTYWNY) "
         "VALUES (34, 'EWA', 'Lis', 'Ewa', :HASLO, 1)",
         {{"HASLO", innyKoszt}});
    // Node 1 is granted to Ewa, so her only obstacle is the password.
    exec(orven,
         "INSERT INTO UPRAWNIENIA (ID_UPRAWNIENIA, ID_GRUPY, ID_UZYTKOWNIK, ID_BAZY, UPR) VALUES (1, -1, 34, 0, 1)");
    // An inactive user with an empty password.
    exec(orven, "INSERT INTO USERS (ID_USER, IDENTYFIKATOR, HASLO, AKTYWNY) VALUES (32, 'NIEAKT', '', 0)");
    // Stored in lower case. The edit shows the typed "male" in capitals, which matches no row.
    exec(orven, "INSERT INTO USERS (ID_USER, IDENTYFIKATOR, HASLO, AKTYWNY) VALUES (33, 'male', '', 1)");
    exec(orven,
         "INSERT INTO UPRAWNIENIA (ID_UPRAWNIENIA, ID_GRUPY, ID_UZYTKOWNIK, ID_BAZY, UPR) VALUES (1, -1, 30, 0, 1)");
    exec(orven,
         "INSERT INTO UPRAWNIENIA (ID_UPRAWNIENIA, ID_GRUPY, ID_UZYTKOWNIK, ID_BAZY, UPR) VALUES (1, -1, 31, 0, 0)");
    exec(orven,
         "INSERT INTO UPRAWNIENIA (ID_UPRAWNIENIA, ID_GRUPY, ID_UZYTKOWNIK, ID_BAZY, UPR) VALUES (1, -1, 33, 0, 1)");
    TDataModule1& d = create();
    d.DataModuleCreate();
    ui::ScriptedMessages msgs;
    struct Case {
        QString user, pass;
        bool ok;
        QString msg;
        int id;
    };
    // ADMIN comes last, so after the loop the module holds the administrator's name and
    // permissions.
    const Case cases[] = {
        {"NIKT", "x", false, "Błędne dane użytkownika lub hasła.", 0},
        {"NIEAKT", "", false, "Błędne dane użytkownika lub hasła.", 0},
        {"male", "", false, "Błędne dane użytkownika lub hasła.", 0},
        {"ADMIN", "QUIBE", false, "Błędne dane użytkownika lub hasła.", 0},
        {"OLA", "", false, "Brak uprawnień.", 0},
        {"jan", "Tajne1", true, "", 30}, // typed in lower case, clear password accepted once
        {"EWA", "haslo-2", false, "Błędne dane użytkownika lub hasła.", 0},
        {"EWA", "Haslo-2", true, "", 34},
        {"ADMIN", "quibe", true, "", 1},
    };
    for (const Case& c : cases) {
        msgs.clear();
        EXPECT_EQ(login(c.user, c.pass), c.ok) << c.user.toStdString();
        // Every failed login leaves IdUzytkownika at 0, even right after another user's successful
        // one.
        EXPECT_EQ(d.IdUzytkownika, c.id) << c.user.toStdString();
        if (c.msg.isEmpty()) {
            EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
        } else {
            ASSERT_EQ(msgs.entries.size(), 1) << c.user.toStdString();
            EXPECT_EQ(msgs.entries[0].text, c.msg);
            // Each refused attempt shows exactly one message, through MessageDlg.
            EXPECT_EQ(msgs.entries[0].kind, "MessageDlg");
        }
    }
    EXPECT_EQ(d.NazwaUzytkownika, "Administrator Systemu");
    // In the upgraded template, the administrator holds node 14 but not 15.
    EXPECT_TRUE(d.MaUprawnienie(14));
    EXPECT_FALSE(d.MaUprawnienie(15));
    // Jan's clear password was replaced by its hash, which still logs in.
    const QString stored = scalar(orven, "SELECT HASLO FROM USERS WHERE ID_USER = 30").toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(login("JAN", "Tajne1"));
    // The new hash still distinguishes case, so the lower-case password is refused.
    EXPECT_FALSE(login("JAN", "tajne1"));
    // Ewa's hash was made again at the cost now set.
    const QString ewy = scalar(orven, "SELECT HASLO FROM USERS WHERE ID_USER = 34").toString();
    EXPECT_NE(ewy, innyKoszt);
    bool znowu = true;
    // checkPassword accepts the new hash and sets its out flag to false for a hash made at the
    // cost now set.
    EXPECT_TRUE(checkPassword(ewy, "Haslo-2", &znowu));
    EXPECT_FALSE(znowu);
    EXPECT_TRUE(login("EWA", "Haslo-2"));
}

// A database converted to 12 by an older program (clear passwords in 20 characters)
// whose conversion is refused: the login still works, the password stays as it is,
// and the program then stops as it should.
TEST_F(DataModule, RefusedConversionStillLogsInWithAClearPassword)
{
    {
        // Builds version 12 as an older program left it: steps 2 to 10, a USERS table with a
        // 20-character HASLO, step 11, and an administrator with a clear password and node 1.
        Transaction t(orven);
        QString err;
        for (int v = 2; v <= 10; ++v)
            ASSERT_TRUE(runUpgradeStep(t, v, &err)) << v << err.toStdString();
    }
    exec(orven,
         "CREATE TABLE USERS (ID_USER INTEGER NOT NULL, IDENTYFIKATOR VARCHAR(30), NAZWISKO VARCHAR(50), "
         "IMIE VARCHAR(50), HASLO VARCHAR(20), AKTYWNY SMALLINT, BLOKADA INTEGER, UZYTY SMALLINT, "
         "ID_KTH_AN INTEGER, ADRES_EMAIL VARCHAR(120))");
    {
        Transaction t(orven);
        QString err;
        ASSERT_TRUE(runUpgradeStep(t, 11, &err)) << err.toStdString();
    }
    exec(orven,
         "INSERT INTO USERS (ID_USER, IDENTYFIKATOR, NAZWISKO, IMIE, HASLO, AKTYWNY) "
         "VALUES (1, 'ADMIN', 'Systemu', 'Administrator', 'quibe', 1)");
    exec(orven,
         "INSERT INTO UPRAWNIENIA (ID_UPRAWNIENIA, ID_GRUPY, ID_UZYTKOWNIK, ID_BAZY, UPR) VALUES (1, -1, 1, 0, 1)");
    exec(orven, "UPDATE WERSJA_DB SET WERSJA = 12");
    TDataModule1& d = create();
    ui::ScriptedMessages msgs;
    // Refusing the conversion sets StopPracy, yet the login that follows must still succeed
    // without a message.
    msgs.answer(ui::No);
    d.DataModuleCreate();
    ASSERT_TRUE(d.StopPracy);
    msgs.clear();
    EXPECT_TRUE(login("ADMIN", "quibe"));
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
    EXPECT_EQ(d.IdUzytkownika, 1);
    // The clear password stays as stored, and no hash is written into this database.
    EXPECT_EQ(scalar(orven, "SELECT HASLO FROM USERS WHERE ID_USER = 1").toString(), "quibe");
    EXPECT_EQ(version(), 12);
}

// The login window takes /USER: and /PASS: in either case, but only at the start of a parameter.
// Without them it takes Uzytkownik and Haslo from [RUN_APP]. The identifier edit shows capitals,
// Polish letters included.
TEST_F(DataModule, LoginSwitchesAndFocus)
{
    useUpgradedDb();
    writeSettings("[RUN_APP]\nUzytkownik=ADMIN\nHaslo=x\n");
    TDataModule1& d = create();
    struct Case {
        QStringList args;
        QString user, pass;
        const char* focus;
    };
    const Case cases[] = {
        {{}, "ADMIN", "x", "e_user"},
        {{"/user:jan", "/pass:sekret"}, "JAN", "sekret", "BitBtn1"}, // the identifier edit shows capitals
        {{"/PASS:p", "/USER:U"}, "U", "p", "e_pass"},
        {{"x/USER:JAN"}, "ADMIN", "x", "e_user"},
        {{"/USER:JAN"}, "JAN", "x", "e_pass"},
        {{"/USER:łódź"}, "ŁÓDŹ", "x", "e_pass"},
    };
    for (const Case& c : cases) {
        Tform_identi w(nullptr, c.args);
        // Building the window logs nobody in, so IdUzytkownika reads 0.
        EXPECT_EQ(d.IdUzytkownika, 0);
        EXPECT_EQ(w.e_user->text(), c.user) << c.args.join(' ').toStdString();
        EXPECT_EQ(w.e_pass->text(), c.pass) << c.args.join(' ').toStdString();
        // The focused widget is part of each case. With /PASS: before /USER:, focus stays on the
        // password edit, unlike the case with the opposite order.
        EXPECT_EQ(w.Fokus()->objectName(), c.focus) << c.args.join(' ').toStdString();
        // With these databases, l_udx shows "UDX Engine: (17)".
        EXPECT_EQ(w.l_udx->text(), "UDX Engine: (17)");
        EXPECT_EQ(w.e_pass->echoMode(), QLineEdit::Password);
    }
}

TEST_F(DataModule, IdentifierEditShowsCapitals)
{
    useUpgradedDb();
    writeSettings("[RUN_APP]\nUzytkownik=admin\nHaslo=quibe\n");
    TDataModule1& d = create();
    d.DataModuleCreate();
    Tform_identi w(nullptr, QStringList {});
    EXPECT_EQ(w.e_user->text(), "ADMIN");
    w.e_user->clear();
    // Keys typed through QTest still come out as capitals, so the edit itself converts input, not
    // only text set in code.
    QTest::keyClicks(w.e_user, "admin");
    EXPECT_EQ(w.e_user->text(), "ADMIN");
    ui::ScriptedMessages msgs;
    w.BitBtn1Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(d.IdUzytkownika, 1);
}

// ZmienHaslo returns the message to show. An unknown user id, a wrong old password and a
// mismatched confirmation each give their own text.
TEST_F(DataModule, PasswordChangeCommitsBeforeItSaysSo)
{
    useUpgradedDb();
    TDataModule1& d = create();
    d.DataModuleCreate();
    ASSERT_TRUE(login("ADMIN", "quibe"));
    EXPECT_EQ(ZmienHaslo(d, 99, "quibe", "a", "a"), "Błędny użytkownik.");
    EXPECT_EQ(ZmienHaslo(d, 1, "zle", "a", "a"), "Błędne hasło.");
    EXPECT_EQ(ZmienHaslo(d, 1, "quibe", "a", "b"), "Podane nowe hasło i potwierdzenie nowego hasła są rózne.");
    EXPECT_EQ(ZmienHaslo(d, 1, "quibe", "Nowe-Haslo", "Nowe-Haslo"), "Hasło zostało zmienione.");
    // Seen at once by another connection: committed.
    const QString stored = scalar(orven, "SELECT HASLO FROM USERS WHERE ID_USER = 1").toString();
    EXPECT_TRUE(checkPassword(stored, "Nowe-Haslo"));
    // Only a hash is stored, never the new password itself.
    EXPECT_FALSE(stored.contains("Nowe-Haslo"));
    // An empty new password is allowed.
    EXPECT_EQ(ZmienHaslo(d, 1, "Nowe-Haslo", "", ""), "Hasło zostało zmienione.");
    EXPECT_TRUE(login("ADMIN", ""));
}

// The main window with the login scripted.
class MainWindow : public DataModule {
protected:
    // Constructing Tform_main shows the login dialog modally. The scripted handler fills it in,
    // clicks OK and returns the result, and exactly that one dialog must have been shown.
    std::unique_ptr<Tform_main> open(const QString& user, const QString& pass, const QString& exe = "/opt/orven/Orven")
    {
        ui::ScriptedModal modal;
        modal.push([&](QDialog* dlg) {
            auto* w = static_cast<Tform_identi*>(dlg);
            w->e_user->setText(user);
            w->e_pass->setText(pass);
            w->BitBtn1->click();
            return w->result();
        });
        auto m = std::make_unique<Tform_main>(nullptr, QStringList {}, exe);
        EXPECT_EQ(modal.shown, QStringList {"form_identi"});
        return m;
    }
    // Factories registered by a test stay in the shared window registry, so they are cleared
    // before the next test.
    void TearDown() override
    {
        okna::rejestrOkien().clear();
        DataModule::TearDown();
    }
};

TEST_F(MainWindow, LoginStatusBarAndReportFile)
{
    useUpgradedDb();
    TDataModule1& d = create();
    d.DataModuleCreate();
    ui::ScriptedMessages msgs;
    // The program path is normalised: the backslash counts as a separator and "." is dropped, so
    // the report settings file sits next to the program as /opt/orven/Rap_Orven.ini.
    auto m = open("ADMIN", "quibe", "/opt/.\\orven/Orven");
    EXPECT_FALSE(m->Zakonczony());
    EXPECT_EQ(d.PlikIniRaportow, "/opt/orven/Rap_Orven.ini");
    // The status bar gets its texts once the window shows: the version, the user's name and the
    // ORVEN connection's Database parameter.
    m->show();
    EXPECT_EQ(m->StatusBar1[0]->text(), "1.16.0");
    EXPECT_EQ(m->StatusBar1[1]->text(), "Administrator Systemu");
    EXPECT_EQ(m->StatusBar1[2]->text(), "Database=" + orvenPath);
    EXPECT_EQ(m->windowTitle(), "Orven");
    EXPECT_TRUE(msgs.entries.isEmpty());
}

// The program's start: what the login window does not need (UDX_SYS, its registry row,
// the permission queries, the menu) is done on the first "OK", while the password is
// checked; the main window then stands as after a start that did it all at once.
TEST_F(MainWindow, LeftForAfterTheLoginWindowIsDoneOnTheFirstOk)
{
    useUpgradedDb();
    // Start::PoOknieLogowania opens only ORVEN. UDX_SYS, its registry row, the permission queries
    // and the menu wait for the login window's first OK.
    dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini}, TDataModule1::Start::PoOknieLogowania);
    TDataModule1& d = *dm;
    ui::ScriptedMessages msgs;
    d.DataModuleCreate();
    EXPECT_TRUE(d.ADConnection1->isOpen());
    EXPECT_FALSE(d.con_an->isOpen());
    EXPECT_FALSE(d.q_upr_opis->isActive());
    EXPECT_TRUE(scalar(udx, "SELECT DB_NAME FROM DEF_DB WHERE ID_DEF_DB = 2").isNull());

    ui::ScriptedModal modal;
    bool przedOk = true;
    modal.push([&](QDialog* dlg) {
        auto* w = static_cast<Tform_identi*>(dlg);
        // Captured inside the dialog, before OK: the deferred work has not started yet.
        przedOk = !d.StartDokonczony() && !d.con_an->isOpen();
        QTest::keyClicks(w->e_user, "admin");
        QTest::keyClicks(w->e_pass, "quibe");
        w->BitBtn1->click();
        return w->result();
    });
    auto m = std::make_unique<Tform_main>(nullptr, QStringList {}, "/opt/orven/Orven");
    EXPECT_TRUE(przedOk);
    EXPECT_FALSE(m->Zakonczony());
    EXPECT_TRUE(d.StartDokonczony());
    EXPECT_TRUE(d.con_an->isOpen());
    EXPECT_TRUE(d.q_upr_opis->isActive());
    EXPECT_EQ(scalar(udx, "SELECT DB_NAME FROM DEF_DB WHERE ID_DEF_DB = 2").toString(), orvenPath);
    EXPECT_TRUE(d.MaUprawnienie(1));
    EXPECT_NE(m->findChild<QAction*>("AC_MN_Dokumenty"), nullptr);
    EXPECT_TRUE(msgs.entries.isEmpty());
}

// The program's own start: the login window is built before the ORVEN database (opened on
// a thread from the program's first lines) is taken over and its version checked; that is
// done once the window is painted, or on "OK" when that comes first. A database that
// cannot be opened ends the start with its error there, nobody logged in.
TEST_F(MainWindow, OrvenDatabaseIsTakenOverOnceTheLoginWindowIsPainted)
{
    useUpgradedDb();
    // Without "/INISYS:" the settings are read from the working folder.
    const QString folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString brak = dir.filePath("brak.fdb");
    struct Case {
        const char* name;
        bool baza;
        bool klikOk;
    };
    // The database is either reachable or missing, and the window is either painted or OK is
    // clicked before any paint.
    const Case cases[] = {
        {"painted", true, false},
        {"OK before the paint", true, true},
        {"no database, painted", false, false},
        {"no database, OK", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sciezka = c.baza ? orvenPath : brak;
        writeFile(ini,
                  "[WspolnySerwer]\nSerwer=\nProtocol=Local\n[OrvenSerwer]\nDatabase_Orven=" + sciezka.toUtf8()
                      + "\n[UDXSerwer]\nDatabase_SYS=" + sysPath.toUtf8() + "\n");
        dm.reset();
        // PolaczenieWstepne starts opening ORVEN from the settings path. The module then takes
        // that opening over instead of connecting by itself.
        powloka::PolaczenieWstepne wstepne(TDataModule1::SciezkaUstawien({}));
        dm = std::make_unique<TDataModule1>(nullptr, TDataModule1::Start::PoOknieLogowania, wstepne);
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        bool przedPokazaniem = false;
        bool poPokazaniu = false;
        modal.push([&](QDialog* dlg) {
            auto* w = static_cast<Tform_identi*>(dlg);
            // Before the paint, the module has no ORVEN connection yet, though the window already
            // shows the program version.
            przedPokazaniem = dm->ADConnection1 == nullptr && w->l_ver->text() == "Wersja: 1.16.0";
            if (c.klikOk) {
                QTest::keyClicks(w->e_user, "ADMIN");
                QTest::keyClicks(w->e_pass, "quibe");
                w->BitBtn1->click();
                return w->result();
            }
            w->show();
            QElapsedTimer t;
            t.start();
            // Processes events for up to 20 seconds, until the painted window has made the module
            // take the connection over.
            while (!dm->ADConnection1 && t.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            poPokazaniu = dm->ADConnection1 && dm->ADConnection1->isOpen();
            w->hide();
            // Closing without OK must end the main window, with nobody logged in.
            return int(QDialog::Rejected);
        });
        // For a missing database, Tform_main's constructor throws DbError, whether after the paint
        // or on OK.
        try {
            Tform_main m(nullptr, QStringList {}, "/opt/orven/Orven");
            EXPECT_TRUE(c.baza);
            // Only the OK path logs in and keeps the program running. The painted path took the
            // database over before the window closed.
            EXPECT_EQ(m.Zakonczony(), !c.klikOk);
            EXPECT_EQ(dm->MaUprawnienie(1), c.klikOk);
            EXPECT_EQ(poPokazaniu, !c.klikOk);
        } catch (const DbError& e) {
            EXPECT_FALSE(c.baza);
            EXPECT_TRUE(e.text().startsWith("Nie można połączyć się z bazą danych " + brak)) << e.text().toStdString();
            EXPECT_EQ(dm->IdUzytkownika, 0);
        }
        EXPECT_TRUE(przedPokazaniem);
        EXPECT_EQ(modal.shown, QStringList {"form_identi"});
        EXPECT_TRUE(msgs.entries.isEmpty());
    }
    dm.reset();
    QDir::setCurrent(folder);
}

// What the program does on its databases at every start (the repairs of a database of the
// program's version, UDX_SYS's registry row) is done on the opening thread while the login
// window is made. An older database is not repaired before its conversion; an error there
// is shown as at start and stops the work once the main window shows.
TEST_F(MainWindow, StartRepairsAndRegistryRowWhileTheLoginWindowIsMade)
{
    useUpgradedDb();
    const QString folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct Case {
        const char* name;
        int wersja;
        bool rejestrZablokowany;
        bool naprawiony;
        QStringList komunikaty; // a part of each shown
        bool stop;
    };
    // Each case restores an index as an older program left it and a NULL registry row, then starts
    // as the program does. A database of the current version is repaired, an older one only gets
    // the conversion question, and a refused registry update is shown and stops work.
    const Case cases[] = {
        {"current", kWersjaBazy, false, true, {}, false},
        {"older, conversion refused", kWersjaBazy - 1, false, false, {"Wymagana konwersja bazy danych."}, true},
        {"registry row refused", kWersjaBazy, true, true, {"rejestr zablokowany"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index as an older program left it; the registry row not written yet.
        exec(orven, "DROP INDEX DOK_SPOLKA_OKRES");
        // Recreated as a plain ascending index. The repair is seen below as RDB$INDEX_TYPE 1.
        exec(orven, "CREATE INDEX DOK_SPOLKA_OKRES ON DOK (ID_SPOLKI, ID_OKRES, ID_DOK_TYP)");
        exec(orven, QStringLiteral("UPDATE WERSJA_DB SET WERSJA = %1").arg(c.wersja));
        exec(udx, "UPDATE DEF_DB SET DB_NAME = NULL WHERE ID_DEF_DB = 2");
        if (c.rejestrZablokowany) {
            exec(udx, "CREATE EXCEPTION E_REJESTR 'rejestr zablokowany'");
            // This trigger refuses every update of DEF_DB, so the registry row cannot be written.
            exec(udx, "CREATE TRIGGER DEF_DB_BU FOR DEF_DB BEFORE UPDATE AS BEGIN EXCEPTION E_REJESTR; END");
        }
        ui::ScriptedMessages msgs;
        // No answers the conversion question in the older case.
        msgs.answer(ui::No);
        {
            powloka::PolaczenieWstepne wstepne(TDataModule1::SciezkaUstawien({}));
            dm = std::make_unique<TDataModule1>(nullptr, TDataModule1::Start::PoOknieLogowania, wstepne);
            ui::ScriptedModal modal;
            modal.push([&](QDialog* dlg) {
                auto* w = static_cast<Tform_identi*>(dlg);
                QTest::keyClicks(w->e_user, "ADMIN");
                QTest::keyClicks(w->e_pass, "quibe");
                w->BitBtn1->click();
                return w->result();
            });
            Tform_main m(nullptr, QStringList {}, "/opt/orven/Orven");
            EXPECT_EQ(dm->IdUzytkownika, 1);
            EXPECT_EQ(dm->StopPracy, c.stop);
            // The module is destroyed inside this scope, before the fixture's connections read the
            // index and the row.
            dm.reset();
        }
        const QString indeks
            = scalar(orven, "SELECT RDB$INDEX_TYPE FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'DOK_SPOLKA_OKRES'")
                  .toString();
        // Only a database of the program's version gets its index repaired.
        EXPECT_EQ(indeks == "1", c.naprawiony);
        EXPECT_EQ(scalar(udx, "SELECT DB_NAME FROM DEF_DB WHERE ID_DEF_DB = 2").isNull(), c.rejestrZablokowany);
        ASSERT_EQ(msgs.entries.size(), c.komunikaty.size()) << msgs.last().toStdString();
        for (qsizetype i = 0; i < c.komunikaty.size(); ++i)
            EXPECT_TRUE(msgs.entries[i].text.contains(c.komunikaty[i])) << msgs.entries[i].text.toStdString();
    }
    QDir::setCurrent(folder);
}

// A UDX_SYS that cannot be opened still ends the program with the connection's error,
// once the login window has shown; nobody is logged in. Closing the login window
// without "OK" does the left work (and meets the error) all the same.
TEST_F(MainWindow, UnreachableUdxSysEndsTheStartAfterTheLoginWindow)
{
    useUpgradedDb();
    // UDX_SYS points to a missing file. In every case, Tform_main throws DbError after the login
    // window, with nobody logged in and StopPracy set.
    writeFile(ini,
              "[WspolnySerwer]\nSerwer=\nProtocol=Local\n[OrvenSerwer]\nDatabase_Orven=" + orvenPath.toUtf8()
                  + "\n[UDXSerwer]\nDatabase_SYS=" + dir.filePath("brak_sys.fdb").toUtf8() + "\n");
    // The program's own start opens UDX_SYS while the login window is made: its error
    // waits for the same place.
    const QString folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct Case {
        bool klikOk;
        bool otwartaNaStarcie;
    };
    // OK or closing the window, with the module either made by /INISYS: and DataModuleCreate or
    // taken over from a PolaczenieWstepne opened at start.
    for (const Case c : {Case {true, false}, Case {false, false}, Case {true, true}}) {
        SCOPED_TRACE(testing::Message() << "OK " << c.klikOk << ", opened at start " << c.otwartaNaStarcie);
        // Held in an optional, so it exists only in the case that uses it and outlasts the module
        // made from it.
        std::optional<powloka::PolaczenieWstepne> wstepne;
        ui::ScriptedMessages msgs;
        if (c.otwartaNaStarcie) {
            wstepne.emplace(TDataModule1::SciezkaUstawien({}));
            dm = std::make_unique<TDataModule1>(nullptr, TDataModule1::Start::PoOknieLogowania, *wstepne);
        } else {
            dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini},
                                                TDataModule1::Start::PoOknieLogowania);
            dm->DataModuleCreate();
        }
        ui::ScriptedModal modal;
        modal.push([&](QDialog* dlg) {
            auto* w = static_cast<Tform_identi*>(dlg);
            if (!c.klikOk)
                return int(QDialog::Rejected);
            QTest::keyClicks(w->e_user, "ADMIN");
            QTest::keyClicks(w->e_pass, "quibe");
            w->BitBtn1->click();
            return w->result();
        });
        try {
            Tform_main m(nullptr, QStringList {}, "/opt/orven/Orven");
            ADD_FAILURE() << "no error, OK clicked: " << c.klikOk;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().startsWith("Nie można połączyć się z bazą danych")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(dir.filePath("brak_sys.fdb")));
        }
        // Even after a correct OK, no login stands.
        EXPECT_EQ(dm->IdUzytkownika, 0);
        EXPECT_TRUE(dm->StopPracy);
        EXPECT_EQ(modal.shown, QStringList {"form_identi"});
        EXPECT_TRUE(msgs.entries.isEmpty());
        dm.reset();
    }
    QDir::setCurrent(folder);
}

// A wrong password fails the login, and the main window reports itself ended.
TEST_F(MainWindow, NobodyLoggedInEndsTheProgram)
{
    useUpgradedDb();
    create().DataModuleCreate();
    ui::ScriptedMessages msgs;
    auto m = open("ADMIN", "zle");
    EXPECT_TRUE(m->Zakonczony());
}

// StopPracy from a newer database still lets the login show, but the main window hides itself once
// shown and events are processed.
TEST_F(MainWindow, StopFlagClosesTheWindowWhenShown)
{
    useUpgradedDb();
    exec(orven, "UPDATE WERSJA_DB SET WERSJA = 17");
    TDataModule1& d = create();
    ui::ScriptedMessages msgs;
    d.DataModuleCreate();
    ASSERT_TRUE(d.StopPracy);
    auto m = open("ADMIN", "quibe"); // the login is shown all the same
    m->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m->isVisible());
}

// Node 4 is taken from every user. Factories for four entries count the windows they make.
TEST_F(MainWindow, GateOneInstanceAndDisabledEntries)
{
    useUpgradedDb();
    exec(orven, "UPDATE UPRAWNIENIA SET UPR = 0 WHERE ID_UPRAWNIENIA = 4");
    TDataModule1& d = create();
    d.DataModuleCreate();
    int made = 0;
    okna::rejestrOkien().mdi("AC_MN_Mod_Spolki", [&](QWidget*, orven::wspolne::Kontekst&) {
        ++made;
        return new QWidget;
    });
    okna::rejestrOkien().mdi("AC_MN_Dokumenty", [&](QWidget*, orven::wspolne::Kontekst&) {
        ++made;
        return new QWidget;
    });
    okna::rejestrOkien().mdi("AC_MN_RAP_Kasa", [&](QWidget*, orven::wspolne::Kontekst&) {
        ++made;
        return new QWidget;
    });
    okna::rejestrOkien().mdi("AC_MN_RAP_Bank", [&](QWidget*, orven::wspolne::Kontekst&) {
        ++made;
        return new QWidget;
    });
    ui::ScriptedMessages msgs;
    auto m = open("ADMIN", "quibe");
    EXPECT_TRUE(m->findChild<QAction*>("AC_MN_Mod_Spolki")->isEnabled());
    EXPECT_FALSE(m->findChild<QAction*>("AC_MN_Mod_Kth")->isEnabled()); // its window is not there yet
    EXPECT_TRUE(m->findChild<QAction*>("ACT_UsunBlokady")->isEnabled());
    // A second Wykonaj brings the existing window forward instead of making another.
    m->Wykonaj("AC_MN_Mod_Spolki");
    m->Wykonaj("AC_MN_Mod_Spolki");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(m->mdi->subWindowList().size(), 1);
    ASSERT_NE(m->ZnajdzOkno("form_spolki"), nullptr);
    // Kasa and Bank each get their own window (form_kasa and form_rap), and Kasa again makes none.
    m->Wykonaj("AC_MN_RAP_Kasa");
    m->Wykonaj("AC_MN_RAP_Bank");
    m->Wykonaj("AC_MN_RAP_Kasa");
    EXPECT_EQ(made, 3);
    EXPECT_NE(m->ZnajdzOkno("form_kasa"), nullptr);
    EXPECT_NE(m->ZnajdzOkno("form_rap"), nullptr);
    EXPECT_TRUE(msgs.entries.isEmpty());
    m->Wykonaj("AC_MN_Dokumenty"); // node 4 taken away
    EXPECT_EQ(made, 3);
    EXPECT_EQ(msgs.texts(), QStringList {"Brak uprawnień na wykonanie operacji !!!"});
    // A closed register is created anew the next time.
    m->ZnajdzOkno("form_spolki")->parentWidget()->close();
    // Closing deletes the widget later. Sending the posted DeferredDelete events makes that happen
    // before the lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m->ZnajdzOkno("form_spolki"), nullptr);
    m->Wykonaj("AC_MN_Mod_Spolki");
    EXPECT_EQ(made, 4);
}

// The whole menu bar as text: submenus in brackets, "-" for a separator.
QString menuText(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions) {
        if (a->isSeparator())
            out << "-";
        else if (a->menu())
            out << a->text() + "[" + menuText(a->menu()->actions()) + "]";
        else
            out << a->text();
    }
    // Items on one level are joined by "|", so nesting shows only through the brackets.
    return out.join('|');
}

TEST_F(MainWindow, MenuToolBarAndStatusBarAsDesigned)
{
    useUpgradedDb();
    create().DataModuleCreate();
    ui::ScriptedMessages msgs;
    auto m = open("ADMIN", "quibe");
    EXPECT_EQ(menuText(m->menuBar()->actions()),
              "Moduły[Spółki|Kontrahenci|Rejestr działek|Dokumenty|Raporty kasowe|Wyciągi bankowe|-|"
              "Administracja[Bilans otwarcia|Usuń blokady tabel]|-|Wyjście]|"
              "Słowniki[Terytorialne[Województwa|Powiaty|Gminy|Kody pocztowe]|Definicje dekretów]|"
              "Raporty[Raporty na podstawie dokumentów[Wykaz użytkowników i obszarów dla miejscowości|"
              "Wykaz zobowiązanych do świadczeń (wg zamieszkania)|"
              "Wykaz zobowiązanych do świadczeń (Kwitariusz wg zamieszkania)|"
              "Wykaz zobowiązanych do świadczeń według miejscowości (wg zamieszkania)]|"
              "Raporty na podstawie rejestru działek[Zestawienie obszarów działek według miejscowości|"
              "Zestawienie obszarów według miejscowości|Raport sprzedaży działek]]|"
              "Użytkownicy[Użytkownicy|Zmiana hasła]|"
              "Okno[&Kaskada|Sąsiadująco - poziomo|Sąsiadująco - pionowo|Zamknij aktywne okno|-]|"
              "O programie");
    // No action carries a keyboard shortcut.
    for (QAction* a : m->findChildren<QAction*>())
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();

    auto* pasek = m->findChild<QToolBar*>("CoolBar1");
    ASSERT_NE(pasek, nullptr);
    QStringList przyciski;
    for (QAction* a : pasek->actions()) {
        auto* b = qobject_cast<QToolButton*>(pasek->widgetForAction(a));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->font().bold());
        // 110 x 30, wider only where the bold caption would be clipped.
        EXPECT_EQ(b->height(), 30);
        EXPECT_GE(b->width(), 110);
        // At least 12 pixels beyond the caption's width in the bold font.
        EXPECT_GE(b->width(), QFontMetrics(b->font()).horizontalAdvance(b->text()) + 12) << b->text().toStdString();
        przyciski << b->defaultAction()->objectName() + "=" + b->defaultAction()->text();
    }
    EXPECT_EQ(przyciski,
              (QStringList {"AC_MN_Mod_Spolki=Spółki", "AC_MN_Mod_Kth=Kontrahenci", "AC_MN_Dokumenty=Dokumenty",
                            "AC_MN_RAP_Kasa=Raporty kasowe", "AC_MN_RAP_Bank=Wyciągi bankowe",
                            "AC_MN_Rozrachunki=Rozrachunki", "AC_MN_Dzialki=Rejestr działek",
                            "AC_MN_AnalizyUDX=Analizy UDX"}));
    // Design captions of the status bar, replaced once the window shows.
    Tform_main* raw = m.get();
    EXPECT_EQ(raw->StatusBar1[0]->minimumWidth(), 100);
    EXPECT_EQ(raw->StatusBar1[1]->minimumWidth(), 250);
    EXPECT_EQ(raw->StatusBar1[2]->minimumWidth(), 400);
    EXPECT_EQ(raw->StatusBar1[0]->text(), "Wersja");
    EXPECT_EQ(raw->StatusBar1[2]->text(), "Baza danych");
}

// Each guarded entry tests exactly its node; the others open with no test at all.
TEST_F(MainWindow, EveryEntryItsOwnGate)
{
    useUpgradedDb();
    TDataModule1& d = create();
    d.DataModuleCreate();
    struct Row {
        const char* akcja;
        int wezel;
        const char* okno;
    };
    // A wezel of 0 marks an entry with no permission check.
    const Row table[] = {
        {"AC_MN_Mod_Spolki", 2, "form_spolki"},
        {"AC_MN_Mod_Kth", 3, "form_kontrah"},
        {"AC_MN_Dzialki", 9, "form_dzialki"},
        {"AC_MN_Dokumenty", 4, "form_dok"},
        {"AC_MN_RAP_Kasa", 6, "form_kasa"},
        {"AC_MN_RAP_Bank", 7, "form_rap"},
        {"ACT_BO", 13, "form_bo"},
        {"AC_MN_Dekrety", 14, "form_dekrety"},
        {"ACT_Users", 10, "form_users"},
        {"AC_MN_Rozrachunki", 8, "form_rozrachunki"},
        {"AC_MN_Woj", 0, "form_woj"},
        {"AC_MN_Pow", 0, "form_pow"},
        {"AC_MN_Gmina", 0, "form_gmina"},
        {"AC_MN_Kody", 0, "form_kody"},
        {"AC_MN_AnalizyUDX", 0, "form_an_run"},
    };
    const char* const raporty[]
        = {"ACT_Rap_WykazUzytObsz", "ACT_Rap_ZobDoSwiad", "AC_RapZobDoSwiadKwit", "ACT_Rap_ZobDoSwiadMc",
           "ACT_Rap_Dzialki",       "ACT_Rap_Dzialki_Mc", "ACT_Rap_SprzDz"};
    auto& r = okna::rejestrOkien();
    // ACT_BO gets no plain factory: it opens through wyborSpolki and bilansOtwarcia.
    for (const Row& row : table)
        if (QLatin1String(row.akcja) != QLatin1String("ACT_BO"))
            r.mdi(row.akcja, [](QWidget*, orven::wspolne::Kontekst&) { return new QWidget; });
    // Report entries open modal dialogs named after their action, so modal.shown lists them in the
    // order opened.
    for (const char* a : raporty)
        r.modalne(a, [a](QWidget* owner, orven::wspolne::Kontekst&) {
            auto* dlg = new QDialog(owner);
            dlg->setObjectName(a);
            return dlg;
        });
    int wybor = 0;
    r.wyborSpolki([&](QWidget*, orven::wspolne::Kontekst&) -> std::optional<int> {
        ++wybor;
        // The picker always chooses company 5, and wybor counts how often it is asked.
        return 5;
    });
    r.bilansOtwarcia([](QWidget*, orven::wspolne::Kontekst&, int) { return new QWidget; });
    ui::ScriptedMessages msgs;
    auto m = open("ADMIN", "quibe");
    // With every factory registered, each named action whose name does not start with "Window" is
    // enabled.
    for (QAction* a : m->findChildren<QAction*>()) {
        if (!a->objectName().isEmpty() && !a->objectName().startsWith("Window")) {
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        }
    }

    // Gives user 1 every node but one, then reopens q_upr so the module sees the change.
    auto tylkoBez = [&](int wezel) {
        exec(orven, "UPDATE UPRAWNIENIA SET UPR = IIF(ID_UPRAWNIENIA = :W, 0, 1) WHERE ID_UZYTKOWNIK = 1",
             Params {{"W", wezel}});
        d.q_upr->close();
        d.q_upr->open();
    };
    for (const Row& row : table) {
        if (!row.wezel)
            continue;
        tylkoBez(row.wezel);
        msgs.clear();
        m->Wykonaj(row.akcja);
        EXPECT_EQ(msgs.texts(), QStringList {"Brak uprawnień na wykonanie operacji !!!"}) << row.akcja;
        EXPECT_EQ(m->ZnajdzOkno(row.okno), nullptr) << row.akcja;
    }
    // The refused ACT_BO never reached the picker.
    EXPECT_EQ(wybor, 0);
    // Every node but 1 taken away: the unguarded entries still open.
    exec(orven, "UPDATE UPRAWNIENIA SET UPR = 0 WHERE ID_UPRAWNIENIA <> 1");
    d.q_upr->close();
    d.q_upr->open();
    msgs.clear();
    for (const Row& row : table) {
        if (row.wezel)
            continue;
        m->Wykonaj(row.akcja);
        EXPECT_NE(m->ZnajdzOkno(row.okno), nullptr) << row.akcja;
    }
    ui::ScriptedModal modal;
    for (const char* a : raporty) {
        // Each report dialog is accepted at once.
        modal.push([](QDialog*) { return int(QDialog::Accepted); });
        m->Wykonaj(a);
    }
    EXPECT_EQ(modal.shown, (QStringList {std::begin(raporty), std::end(raporty)}));
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
    // With every node: the opening balance goes through the company picker.
    exec(orven, "UPDATE UPRAWNIENIA SET UPR = 1");
    d.q_upr->close();
    d.q_upr->open();
    m->Wykonaj("ACT_BO");
    EXPECT_EQ(wybor, 1);
    EXPECT_NE(m->ZnajdzOkno("form_bo"), nullptr);
    m->Wykonaj("ACT_BO");
    EXPECT_EQ(wybor, 1); // brought forward, no second picker
    // The cash reports are retitled by the main window.
    m->Wykonaj("AC_MN_RAP_Kasa");
    ASSERT_NE(m->ZnajdzOkno("form_kasa"), nullptr);
    // The title comes from the main window, since the factory's plain QWidget has none.
    EXPECT_EQ(m->ZnajdzOkno("form_kasa")->windowTitle(), "Raporty kasowe");
}

TEST_F(MainWindow, ClearingLocksAndAboutBox)
{
    useUpgradedDb();
    // One KONTRAH row is locked with BLOKADA 7. Answering No leaves it, and Yes clears it to 0 and
    // reports the end.
    exec(orven, "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, ADR_NR_DOMU, BLOKADA) VALUES (1, 'Nowak', '1', 7)");
    TDataModule1& d = create();
    d.DataModuleCreate();
    ui::ScriptedMessages msgs;
    auto m = open("ADMIN", "quibe");
    msgs.answer(ui::No);
    m->Wykonaj("ACT_UsunBlokady");
    EXPECT_EQ(scalar(orven, "SELECT BLOKADA FROM KONTRAH").toInt(), 7);
    msgs.clear();
    msgs.answer(ui::Yes);
    m->Wykonaj("ACT_UsunBlokady");
    EXPECT_EQ(scalar(orven, "SELECT BLOKADA FROM KONTRAH").toInt(), 0);
    ASSERT_EQ(msgs.entries.size(), 2);
    EXPECT_EQ(msgs.entries[0].text,
              "Czy usunąć wszystkie blokady założone na tabelach?\nUWAGA !!!\nOpcję nalezy "
              "uruchomić w przypadku wystąpienia awarii, po której zostały blokady tabel.");
    EXPECT_EQ(msgs.entries[1].text, "Operacja zakończona.");

    ui::ScriptedModal modal;
    QString ver, udx;
    // The about box's labels are read inside the modal handler, while the dialog exists.
    modal.push([&](QDialog* dlg) {
        auto* a = static_cast<TAboutBox*>(dlg);
        ver = a->l_ver->text();
        udx = a->l_udx->text();
        return int(QDialog::Accepted);
    });
    m->MNI_OprogramieClick();
    EXPECT_EQ(ver, "Wersja: 1.16.0");
    EXPECT_EQ(udx, "UDX Engine: (17)");
    EXPECT_EQ(modal.shown, QStringList {"AboutBox"});
}

TEST_F(MainWindow, PasswordChangeThroughTheDialog)
{
    useUpgradedDb();
    TDataModule1& d = create();
    d.DataModuleCreate();
    ui::ScriptedMessages msgs;
    auto m = open("ADMIN", "quibe");
    ui::ScriptedModal modal;
    // The dialog shows the logged-in user's name and changes the password through its own OK.
    modal.push([](QDialog* dlg) {
        auto* z = static_cast<Tform_zmianahasla*>(dlg);
        EXPECT_EQ(z->l_user->text(), "Administrator Systemu");
        z->e_old->setText("quibe");
        z->e_new->setText("abc");
        z->e_new1->setText("abc");
        z->BitBtn1->click();
        return z->result();
    });
    m->Wykonaj("ACT_Pass");
    EXPECT_EQ(msgs.texts(), QStringList {"Hasło zostało zmienione."});
    EXPECT_TRUE(checkPassword(scalar(orven, "SELECT HASLO FROM USERS WHERE ID_USER = 1").toString(), "abc"));
    // Closing the dialog changes nothing.
    msgs.clear();
    // Rejecting the dialog shows no message and changes nothing.
    modal.push([](QDialog*) { return int(QDialog::Rejected); });
    m->Wykonaj("ACT_Pass");
    EXPECT_TRUE(msgs.entries.isEmpty());
}

} // namespace
