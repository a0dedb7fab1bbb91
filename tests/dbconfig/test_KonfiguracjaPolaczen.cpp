/*
 * Tests KonfiguracjaPolaczen end to end. It loads an ini settings file into its `pola` fields,
 * saves them back after a yes/no question, builds a connection parameter list for each database,
 * test-connects each database and rewrites a registry row in UDX_SYS. ui::ScriptedMessages records
 * every message and question, and supplies answers queued with answer() or set through
 * defaultAnswer, so each test checks exact texts and answer paths. DbconfigFixture supplies real
 * database files and pointAt to aim the fields at them. The registry update needs a successful
 * ORVEN connection test on the same object first, and the one server test runs only when
 * ORVEN_FB_SERVER is set.
 */
#include "DbconfigFixture.h"

#include "common/SystemSettings.h"

#include <QDir>
#include <QFile>

using namespace orven;
using namespace orven::konfiguracja;
using namespace orven::wspolne;
using orven::test::DbconfigFixture;

namespace {

// Reads a whole file so tests can compare bytes exactly. A file that cannot be opened gives the
// marker "<missing>", so the comparison fails visibly rather than matching empty content.
QByteArray bytesOf(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes raw bytes and truncates any earlier content. The fatal assertion inside this void helper
// returns only from put, not from the calling test.
void put(const QString& p, const QByteArray& b)
{
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Prefix of every save error. Tests check that a message starts with it and also runs past it, so
// the underlying reason must follow.
const QString kBladZapisu = QStringLiteral("Błąd zapisu do pliku ustawień.\nTreść:\n ");

} // namespace

TEST(KonfiguracjaPolaczen, LoadingMissingFileGivesLoadDefaultsAndStrangeValuesReadAsTheTextSays)
{
    QTemporaryDir dir;
    ui::ScriptedMessages msg;
    KonfiguracjaPolaczen k;
    // Set beforehand so the test proves that zaladuj clears the flag.
    k.PolaczenieSprawdzone = true;
    // A missing file is not an error: zaladuj returns true, shows no message and fills the
    // defaults.
    ASSERT_TRUE(k.zaladuj(dir.filePath("brak.ini")));
    Pola expected;
    // With no file, the database paths and the program user stay empty, while every other field
    // keeps Pola's default.
    expected.qebBaza = expected.udxBazaSys = expected.udxBazaWyn = expected.prgUser = QString();
    EXPECT_EQ(k.pola, expected);
    EXPECT_FALSE(k.PolaczenieSprawdzone);
    // The path is remembered even though the file does not exist, so a later zapisz writes to it.
    EXPECT_EQ(k.PlikUstawien, dir.filePath("brak.ini"));
    EXPECT_TRUE(msg.entries.isEmpty());

    // WspolnySerwer 2: a common server for the main program, an unchecked box here, 0 once saved.
    const QString ini = dir.filePath("Orven_Sys.ini");
    // A file with a WspolnySerwer value other than 1 and a non-numeric database id: the box reads
    // unchecked and the id reads as "2".
    put(ini, "[GLOBALNE]\nWspolnySerwer=2\nID_BAZA_ORVEN_UDX=abc\n");
    ASSERT_TRUE(k.zaladuj(ini));
    EXPECT_FALSE(k.pola.wspolny);
    EXPECT_EQ(k.pola.idBazy, "2");
    // The save normalises both values: WspolnySerwer is written back as 0 and the id as the number
    // 2.
    EXPECT_TRUE(k.zapisz());
    EXPECT_EQ(SystemSettings::load(ini).wspolnySerwer, 0);
    EXPECT_EQ(SystemSettings::load(ini).idBazaOrvenUdx, 2);
}

TEST(KonfiguracjaPolaczen, InstallerFileLoadedAndSavedKeepsForeignLinesAndOneLinePerKey)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Orven_Sys.ini");
    // A foreign section holding non-ASCII bytes goes in first, so the test can check that it
    // survives a load and a save byte for byte.
    put(ini, "[Obca]\nklucz=warto\x9C\xE6\n");
    // Appends the installer's sections for root /opt/orven and protocol TCPIP; the load then
    // derives the database paths under /opt/orven/DAT.
    writeInstallerSettings(ini, "/opt/orven", "TCPIP");
    ui::ScriptedMessages msg;
    KonfiguracjaPolaczen k;
    ASSERT_TRUE(k.zaladuj(ini));
    EXPECT_EQ(k.pola.qebBaza, "/opt/orven/DAT/Orven.fdb");
    EXPECT_EQ(k.pola.prgUser, "admin");
    EXPECT_TRUE(k.pola.wspolny);

    k.pola.qebBaza = QStringLiteral("/dane/Orven.fdb");
    k.pola.prgPass = QStringLiteral("żółw");
    // Answering No: zapisz returns false after exactly one question, which names the file, and the
    // old database path is still on disk.
    msg.answer(ui::No);
    EXPECT_FALSE(k.zapisz());
    EXPECT_EQ(msg.texts(), QStringList {"Czy zapisać ustawienia do pliku?\nPlik: " + ini});
    EXPECT_TRUE(bytesOf(ini).contains("Database_ORVEN=/opt/orven/DAT/Orven.fdb\n"));

    msg.clear();
    msg.answer(ui::Yes);
    // Answering Yes rewrites the file and reports success. The foreign section stays first and
    // unchanged, each key appears once, and the known sections follow in a fixed order. Only the
    // changed database path and password differ from the installer values. Non-ASCII text such as
    // the password is written one byte per character in code page 1250, the code page the failing
    // save case below relies on.
    EXPECT_TRUE(k.zapisz());
    EXPECT_EQ(msg.last(), QStringLiteral("Dane zostały zapisane."));
    EXPECT_EQ(bytesOf(ini),
              "[Obca]\nklucz=warto\x9C\xE6\n"
              "[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=2\n"
              "[RUN_APP]\nUzytkownik=admin\nhaslo=\xBF\xF3\xB3w\n"
              "[WspolnySerwer]\nSerwer=127.0.0.1\nProtocol=TCPIP\nUserName=\nPassword=\n"
              "[OrvenSerwer]\nDatabase_ORVEN=/dane/Orven.fdb\nSerwer=127.0.0.1\nProtocol=TCPIP\nUserName=\nPassword=\n"
              "[UDXSerwer]\nDatabase_SYS=/opt/orven/DAT/UDX_SYS.fdb\nDatabase_WYN=/opt/orven/DAT/UDX_WYN.fdb\n"
              "Serwer=127.0.0.1\nProtocol=TCPIP\nUserName=\nPassword=\n");
}

TEST(KonfiguracjaPolaczen, BadSavesAndLoadsReportAndWriteNothing)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Orven_Sys.ini");
    // Known content that must stay byte-identical after every refused save.
    const QByteArray old = "[GLOBALNE]\nID_BAZA_ORVEN_UDX=5\n[RUN_APP]\nUzytkownik=stary\n";
    put(ini, old);
    ui::ScriptedMessages msg;
    // Every confirmation is answered Yes, so each save gets past the question to validation or
    // writing. That is why each case expects two messages: the question, then the error.
    msg.defaultAnswer = ui::Yes;
    KonfiguracjaPolaczen k;
    ASSERT_TRUE(k.zaladuj(ini));

    struct Case {
        const char* name;
        std::function<void(KonfiguracjaPolaczen&)> change;
        QString path;
    };
    // Each case changes a copy, so one bad value never leaks into the next case. The last case
    // uses the existing file as if it were a folder, so the target path cannot be created.
    const Case cases[] = {
        {"empty database id", [](KonfiguracjaPolaczen& c) { c.pola.idBazy.clear(); }, ini},
        {"database id out of range", [](KonfiguracjaPolaczen& c) { c.pola.idBazy = "99999999999"; }, ini},
        {"character outside code page 1250", [](KonfiguracjaPolaczen& c) { c.pola.prgUser = "用户"; }, ini},
        {"folder that is a file", [](KonfiguracjaPolaczen&) {}, ini + "/Orven_Sys.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy takes k's fields but its own path.
        KonfiguracjaPolaczen copy;
        copy.pola = k.pola;
        copy.PlikUstawien = c.path;
        c.change(copy);
        msg.clear();
        EXPECT_FALSE(copy.zapisz());
        ASSERT_EQ(msg.entries.size(), 2);
        // Streaming the message shows the actual error text when the prefix does not match.
        EXPECT_TRUE(msg.last().startsWith(kBladZapisu)) << msg.last().toStdString();
        EXPECT_GT(msg.last().size(), kBladZapisu.size());
        // The original file is unchanged in every case, including the path case, whose target is a
        // different path.
        EXPECT_EQ(bytesOf(ini), old);
    }

    // A file in another code page is neither loaded nor overwritten.
    const QString utf8 = dir.filePath("utf8.ini");
    // A file whose bytes are not valid in the expected code page.
    put(utf8, "[RUN_APP]\nUzytkownik=\xC5\xBC\xC3\xB3\xC5\x82w\n");
    const Pola before = k.pola;
    msg.clear();
    // The failed load shows a read error and leaves the fields and PlikUstawien as they were, so a
    // bad file never half-replaces the settings.
    EXPECT_FALSE(k.zaladuj(utf8));
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Błąd odczytu pliku ustawień.\nTreść:\n ")))
        << msg.last().toStdString();
    EXPECT_EQ(k.pola, before);
    EXPECT_EQ(k.PlikUstawien, ini);
    // Saving over that same unreadable file is refused as well, and its bytes stay exactly as
    // written.
    k.PlikUstawien = utf8;
    EXPECT_FALSE(k.zapisz());
    EXPECT_TRUE(msg.last().startsWith(kBladZapisu));
    EXPECT_EQ(bytesOf(utf8), "[RUN_APP]\nUzytkownik=\xC5\xBC\xC3\xB3\xC5\x82w\n");
}

TEST(KonfiguracjaPolaczen, ParameterListsTakeTheCommonServerOrTheirOwnGroupAndFallBack)
{
    KonfiguracjaPolaczen k;
    k.pola.wspSerwer = "wsp";
    k.pola.wspUser = "";
    k.pola.wspHaslo = "";
    k.pola.udxSer = "udx";
    k.pola.udxUser = "u";
    k.pola.udxPass = "p";
    k.pola.qebBaza = "/o.fdb";
    k.pola.udxBazaWyn = "/w.fdb";
    // With the box checked, ORVEN uses the common server. The empty common user and password fall
    // back to SYSDBA and masterkey. The list order is fixed: Database, User_Name, Password,
    // CharacterSet WIN1250, DriverID IB, Protocol, Server.
    EXPECT_EQ(k.parametry(Baza::Orven),
              QStringList({"Database=/o.fdb", "User_Name=SYSDBA", "Password=masterkey", "CharacterSet=WIN1250",
                           "DriverID=IB", "Protocol=TCPIP", "Server=wsp"}));
    EXPECT_EQ(k.parametry(Baza::UdxWyn).last(), "Server=wsp"); // box checked: the UDX group is not used
    k.pola.wspolny = false;
    // With the box unchecked, each UDX database takes the server, user and password of the UDX
    // group, with its own file as the Database.
    EXPECT_EQ(k.parametry(Baza::UdxWyn),
              QStringList({"Database=/w.fdb", "User_Name=u", "Password=p", "CharacterSet=WIN1250", "DriverID=IB",
                           "Protocol=TCPIP", "Server=udx"}));
    k.hasloAdministratora = "zmienione"; // [GLOBALNE] HasloSYSDBA of the loaded file
    // The loaded administrator password takes masterkey's place in the fallback, at list position
    // 2.
    EXPECT_EQ(k.parametry(Baza::Orven).at(2), "Password=zmienione");
    EXPECT_EQ(k.pola.qebPass, ""); // the substitution never reaches the fields (nor the file)
}

TEST_F(DbconfigFixture, ConnectionTestsReportEachDatabaseAndOnlyOrvenSetsTheFlag)
{
    ui::ScriptedMessages msg;
    KonfiguracjaPolaczen k;
    // ORVEN and UDX_SYS point at the fixture's databases; UDX_WYN points at a file that does not
    // exist.
    pointAt(k.pola, orvenDb, udxSysDb, dir.filePath("BRAK_WYN.FDB"));

    // A successful test of a UDX database shows the success message and leaves the test connection
    // open, but does not set PolaczenieSprawdzone.
    EXPECT_TRUE(k.testuj(Baza::UdxSys));
    EXPECT_EQ(msg.last(), QStringLiteral("Połączenie zostało nawiązane."));
    EXPECT_FALSE(k.PolaczenieSprawdzone);
    EXPECT_TRUE(k.polaczenieTestoweOtwarte());

    EXPECT_TRUE(k.testuj(Baza::Orven));
    EXPECT_TRUE(k.PolaczenieSprawdzone);

    // A failed test names the database in its message, carries a reason (more than 40 characters
    // in all) and closes the test connection.
    EXPECT_FALSE(k.testuj(Baza::UdxWyn));
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Błąd połączenia z bazą UDX_WYN.\nTreść:\n ")))
        << msg.last().toStdString();
    EXPECT_GT(msg.last().size(), 40);
    EXPECT_TRUE(k.PolaczenieSprawdzone); // a failed test keeps the flag
    EXPECT_FALSE(k.polaczenieTestoweOtwarte());

    k.pola.qebBaza = dir.filePath("BRAK.FDB");
    EXPECT_FALSE(k.testuj(Baza::Orven));
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Błąd połączenia z bazą ORVEN.\nTreść:\n ")));
    // Connection errors must not show the password used.
    EXPECT_FALSE(msg.last().contains("masterkey"));
}

TEST(KonfiguracjaPolaczenSerwer, WrongPasswordIsRefusedByTheServer)
{
    // Empty means no external server is configured, so the test skips itself.
    const QString server = qEnvironmentVariable("ORVEN_FB_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "ORVEN_FB_SERVER not set: a wrong password means something only to a server";
    // The private server only opens databases in its own folder.
    QTemporaryDir dir(qEnvironmentVariable("ORVEN_FB_DIR", QDir::tempPath()) + "/dbconfig-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("SERWER.FDB");
    // Administrator credentials come from the environment and are used only to create and drop the
    // test database.
    ConnectionParams admin = ConnectionParams::fromList(
        {"Database=" + path, "User_Name=" + qEnvironmentVariable("ORVEN_FB_USER"),
         "Password=" + qEnvironmentVariable("ORVEN_FB_PASSWORD"), "Protocol=TCPIP", "Server=" + server});
    Connection::createDatabase(admin);
    ui::ScriptedMessages msg;
    KonfiguracjaPolaczen k;
    k.pola.wspSerwer = server;
    k.pola.wspProt = "TCPIP";
    k.pola.wspUser = qEnvironmentVariable("ORVEN_FB_USER");
    k.pola.qebBaza = path;
    k.pola.wspHaslo = qEnvironmentVariable("ORVEN_FB_PASSWORD");
    // The streamed message explains why, if the correct password is refused.
    EXPECT_TRUE(k.testuj(Baza::Orven)) << msg.last().toStdString();
    k.pola.wspHaslo = "zle-haslo";
    EXPECT_FALSE(k.testuj(Baza::Orven));
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Błąd połączenia z bazą ORVEN.\nTreść:\n ")));
    // The wrong password must not appear in the server's error text.
    EXPECT_FALSE(msg.last().contains("zle-haslo"));
    Connection::dropDatabase(admin);
}

TEST_F(DbconfigFixture, RegistryRowIsRewrittenOnlyAfterATestAndAConfirmation)
{
    ui::ScriptedMessages msg;
    KonfiguracjaPolaczen k;
    pointAt(k.pola, orvenDb, udxSysDb, udxSysDb);
    // Builds a chooser that copies the offered rows into *seen and returns a fixed list position.
    // Position 1 is the second active row, the one registryRow(2) reads.
    const auto pick = [](int index, QList<WierszRejestru>* seen) {
        return [=](const QList<WierszRejestru>& rows) -> std::optional<int> {
            *seen = rows;
            return index;
        };
    };
    QList<WierszRejestru> seen;

    // Without a successful ORVEN test, the update refuses before reading the registry, so the
    // chooser is never called.
    EXPECT_FALSE(k.aktualizujRejestr(pick(1, &seen)));
    EXPECT_EQ(msg.last(), QStringLiteral("Należy przeprowadzić test połączenia z bazą ORVEN."));
    EXPECT_TRUE(seen.isEmpty());

    ASSERT_TRUE(k.testuj(Baza::Orven));
    msg.clear();
    msg.answer(ui::No);
    // After a test, answering No shows only the active Firebird rows, asks a question naming the
    // chosen row, and leaves that row's server as "stary".
    EXPECT_FALSE(k.aktualizujRejestr(pick(1, &seen)));
    ASSERT_EQ(seen.size(), 2); // active Firebird rows only
    EXPECT_EQ(seen[1].nazwa, QStringLiteral("ORVEN Spółka"));
    EXPECT_EQ(seen[1].serwer, "stary");
    EXPECT_EQ(msg.last(),
              QStringLiteral("Czy rozpocząć aktualizację definicji bazy danych ORVEN w systemie UDX?\n\n"
                             "Nazwa bazy do aktualizacji: ORVEN Spółka\n\nPo wybraniu opcji Yes nastąpi "
                             "zmiana parametrów połączeń do bazy ORVEN w systemie UDX."));
    EXPECT_EQ(registryRow(2)[0], "stary");

    msg.answer(ui::Yes);
    EXPECT_TRUE(k.aktualizujRejestr(pick(1, &seen)));
    // After Yes, the chosen row gets an empty server, the ORVEN path, protocol Local and
    // SYSDBA/masterkey, and keeps its description. Row 1 is untouched.
    EXPECT_EQ(registryRow(2), QStringList({"", orvenDb, "Local", "SYSDBA", "masterkey", "opis"}));
    EXPECT_EQ(registryRow(1), QStringList({"a", "/a.fdb", "TCPIP", "ua", "pa", "zostaje"}));

    // Closing the list chooses nothing and asks nothing.
    msg.clear();
    // A chooser returning no value ends the update with no question and no message.
    EXPECT_FALSE(k.aktualizujRejestr([](const QList<WierszRejestru>&) { return std::optional<int>(); }));
    EXPECT_TRUE(msg.entries.isEmpty());
}

TEST_F(DbconfigFixture, EmptyRegistryAsksAboutAnEmptyNameAndReportsTheRowMissing)
{
    {
        Connection c;
        c.open(orven::test::local(udxSysDb));
        Transaction tr(c);
        tr.start();
        // Deactivates every registry row, so the chooser receives an empty list.
        Query(tr, "update DEF_DB set AKTYWNA = 0").exec();
        tr.commit();
    }
    ui::ScriptedMessages msg;
    msg.defaultAnswer = ui::Yes;
    KonfiguracjaPolaczen k;
    pointAt(k.pola, orvenDb, udxSysDb, udxSysDb);
    ASSERT_TRUE(k.testuj(Baza::Orven));
    // Starts with one element, so an empty list afterwards proves the chooser really received an
    // empty one.
    QList<WierszRejestru> seen {{}};
    EXPECT_FALSE(k.aktualizujRejestr([&](const QList<WierszRejestru>& rows) {
        seen = rows;
        return std::optional<int>(-1);
    }));
    EXPECT_TRUE(seen.isEmpty());
    const QStringList t = msg.texts();
    // t[0] is left over from the connection test. Then the question with an empty name, then "not
    // found" with an empty id, since position -1 matches no row.
    ASSERT_EQ(t.size(), 3);
    EXPECT_TRUE(t[1].contains("Nazwa bazy do aktualizacji: \n\n"));
    EXPECT_EQ(t[2], QStringLiteral("Podana baza o ID =  nie została znaleziona."));

    // A registry database that cannot be opened: the UDX_SYS error.
    k.pola.udxBazaSys = dir.filePath("BRAK.FDB");
    msg.clear();
    EXPECT_FALSE(k.aktualizujRejestr([](const QList<WierszRejestru>&) { return std::optional<int>(0); }));
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Błąd połączenia z bazą UDX_SYS.\nTreść:\n ")));
}
