/*
 * Tests of the settings file round trip. SystemSettings::load reads the file (in its one-argument
 * form or as SettingsReader::MainProgram), while save and writeInstallerSettings rewrite it. Each
 * of them refuses a file or a value outside code page 1250 by throwing IniError and leaving the
 * file untouched. The fixture gives each test its own temporary folder with the file named
 * kSettingsFileName: put writes raw bytes, and get reads them back or gives "<missing>".
 * Expectations are byte strings, so line endings, key order and the single-byte encoding are all
 * checked.
 */
#include "common/SystemSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orven;
using namespace orven::ini;
using namespace orven::wspolne;

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QString::fromLatin1(kSettingsFileName)); }
    void put(const QByteArray& bytes)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray get() const
    {
        QFile f(ini());
        // Returns a marker instead of empty bytes, so a missing file cannot pass for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST_F(SettingsFileTest, MissingFileAndBadIntegersGiveEachReadersDefaults)
{
    // With no file at all, the result equals a default-constructed SystemSettings.
    const SystemSettings cfg = SystemSettings::load(ini());
    EXPECT_EQ(cfg, SystemSettings());
    EXPECT_EQ(cfg.wspolnySerwer, 1);
    EXPECT_EQ(cfg.idBazaOrvenUdx, 2);
    EXPECT_EQ(cfg.orven.serwer, "127.0.0.1");
    EXPECT_EQ(cfg.udx.protocol, "TCPIP");
    EXPECT_TRUE(cfg.databaseOrven.isEmpty());
    EXPECT_TRUE(cfg.wspolny.userName.isEmpty());

    // The main program's reader also supplies built-in database paths and a login for each
    // database, which the plain reader leaves empty (databaseOrven, wspolny.userName).
    const SystemSettings main = SystemSettings::load(ini(), SettingsReader::MainProgram);
    EXPECT_EQ(main.udxSysDb(),
              (DbSettings {"127.0.0.1", "TCPIP", "SYSDBA", "masterkey", "d:\\ORVEN_UDX\\UDX_SYS.FDB"}));
    EXPECT_EQ(main.udxWynDb().baza, "d:\\ORVEN_UDX\\UDX_WYN.FDB");
    EXPECT_EQ(main.orvenDb().baza, QString::fromLatin1(kMainDefaultDatabaseOrven));
    EXPECT_FALSE(QFile::exists(ini())); // reading never creates the file

    // Integers that do not parse in full ("tak", "7x") fall back to the same defaults, 1 and 2,
    // rather than giving a partial number or an error.
    put("[GLOBALNE]\nWspolnySerwer=tak\nID_BAZA_ORVEN_UDX=7x\n");
    const SystemSettings bad = SystemSettings::load(ini());
    EXPECT_EQ(bad.wspolnySerwer, 1);
    EXPECT_EQ(bad.idBazaOrvenUdx, 2);
}

TEST_F(SettingsFileTest, InstallerFileSavedByTheConfigurationProgramKeepsOneLinePerKeyAndForeignLines)
{
    // A hand-written file with a comment, a foreign section, a single-byte non-ASCII value and an
    // extra key in a known section. All of it must survive byte for byte.
    put("; zapisane recznie\r\n[Moje]\r\nObcy=klucz \xB3\xB9\x6B\x61\r\n[OrvenSerwer]\r\nDodatkowy=1\r\n");
    // The installer's write appends its keys to the sections the file already has and adds the
    // missing sections at the end, all with CRLF endings. Database paths are built under the DAT
    // subfolder of the given folder.
    writeInstallerSettings(ini(), dir.filePath("ORVEN"), "TCPIP");
    const QByteArray dat = dir.filePath("ORVEN/DAT/").toUtf8();
    const QByteArray installed = "; zapisane recznie\r\n[Moje]\r\nObcy=klucz \xB3\xB9\x6B\x61\r\n"
                                 "[OrvenSerwer]\r\nDodatkowy=1\r\nDatabase_ORVEN="
        + dat
        + "Orven.fdb\r\n"
          "[GLOBALNE]\r\nWspolnySerwer=1\r\nID_BAZA_ORVEN_UDX=2\r\n"
          "[RUN_APP]\r\nUzytkownik=admin\r\nhaslo=\r\n"
          "[WspolnySerwer]\r\nSerwer=127.0.0.1\r\nProtocol=TCPIP\r\n"
          "[UDXSerwer]\r\nDatabase_SYS="
        + dat + "UDX_SYS.fdb\r\nDatabase_WYN=" + dat + "UDX_WYN.fdb\r\n";
    EXPECT_EQ(get(), installed);

    // The main program on the installer's nine keys: common local server, administrator login.
    const SystemSettings main = SystemSettings::load(ini(), SettingsReader::MainProgram);
    // With WspolnySerwer=1, the server and protocol come from [WspolnySerwer]. The user and
    // password are absent there, so they take the main program's defaults.
    EXPECT_EQ(main.orvenDb(), (DbSettings {"127.0.0.1", "TCPIP", "SYSDBA", "masterkey", dat + "Orven.fdb"}));
    EXPECT_EQ(main.udxSysDb().baza, dat + "UDX_SYS.fdb");
    EXPECT_EQ(main.uzytkownik, "admin");

    SystemSettings s = SystemSettings::load(ini());
    EXPECT_EQ(s.databaseOrven, dat + "Orven.fdb");
    s.databaseOrven = QStringLiteral("C:\\Bazy\\Łódź.fdb");
    s.wspolny.password = QStringLiteral("tajne");
    s.haslo = QStringLiteral("hasło");
    s.udx.serwer = QStringLiteral("serwer-udx");
    // Saving keeps every existing line in place and adds each missing key once, after the last
    // line of its section. The changed path appears as single code-page bytes.
    s.save(ini());
    const QByteArray saved = "; zapisane recznie\r\n[Moje]\r\nObcy=klucz \xB3\xB9\x6B\x61\r\n"
                             "[OrvenSerwer]\r\nDodatkowy=1\r\nDatabase_ORVEN=C:\\Bazy\\\xA3\xF3\x64\x9F.fdb\r\n"
                             "Serwer=127.0.0.1\r\nProtocol=TCPIP\r\nUserName=\r\nPassword=\r\n"
                             "[GLOBALNE]\r\nWspolnySerwer=1\r\nID_BAZA_ORVEN_UDX=2\r\n"
                             "[RUN_APP]\r\nUzytkownik=admin\r\nhaslo=has\xB3o\r\n"
                             "[WspolnySerwer]\r\nSerwer=127.0.0.1\r\nProtocol=TCPIP\r\nUserName=\r\nPassword=tajne\r\n"
                             "[UDXSerwer]\r\nDatabase_SYS="
        + dat + "UDX_SYS.fdb\r\nDatabase_WYN=" + dat
        + "UDX_WYN.fdb\r\n"
          "Serwer=serwer-udx\r\nProtocol=TCPIP\r\nUserName=\r\nPassword=\r\n";
    EXPECT_EQ(get(), saved);
    // Reading the saved file gives back the same settings, so save and load agree on every field
    // set here.
    EXPECT_EQ(SystemSettings::load(ini()), s);

    // The saved file, which holds passwords, ends up readable and writable by its owner only (mode
    // 0600).
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(ini()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsFileTest, MainProgramTakesServersFromTheCommonOrTheOwnSections)
{
    // WspolnySerwer=0 makes each section supply its own server. An empty Password is replaced by
    // [GLOBALNE] HasloSYSDBA, an empty UserName by SYSDBA, and a missing Protocol by TCPIP.
    put("[GLOBALNE]\nWspolnySerwer=0\nHasloSYSDBA=inne\n"
        "[WspolnySerwer]\nSerwer=wsp\nProtocol=TCPIP\nUserName=u\nPassword=p\n"
        "[OrvenSerwer]\nSerwer=orv\nProtocol=Local\nUserName=ou\nPassword=\nDatabase_Orven=/o.fdb\n"
        "[UDXSerwer]\nSerwer=udx\nUserName=\nPassword=up\nDatabase_SYS=/s.fdb\nDatabase_WYN=/w.fdb\n");
    SystemSettings s = SystemSettings::load(ini(), SettingsReader::MainProgram);
    EXPECT_EQ(s.orvenDb(), (DbSettings {"orv", "Local", "ou", "inne", "/o.fdb"}));
    EXPECT_EQ(s.udxSysDb(), (DbSettings {"udx", "TCPIP", "SYSDBA", "up", "/s.fdb"}));
    EXPECT_EQ(s.udxWynDb().baza, "/w.fdb");
    s.wspolnySerwer = 2; // any value but 0 means one common server
    // With a common server, all three databases take server, protocol, user and password from
    // [WspolnySerwer], ignoring their own sections.
    for (const DbSettings& d : {s.orvenDb(), s.udxSysDb(), s.udxWynDb()})
        EXPECT_EQ((QStringList {d.serwer, d.protokol, d.uzytkownik, d.haslo}),
                  (QStringList {"wsp", "TCPIP", "u", "p"}));
}

TEST_F(SettingsFileTest, FileInAnotherCodePageIsRefusedAndLeftAsItWas)
{
    const QByteArray utf8 = "[OrvenSerwer]\nDatabase_Orven=C:\\\xC5\x81\xC3\xB3\x64\xC5\xBA.fdb\n";
    put(utf8);
    // Loading must throw, because reading UTF-8 bytes as code page 1250 would turn the path into
    // different characters.
    try {
        SystemSettings::load(ini());
        FAIL() << "a UTF-8 file was read as code page 1250";
    } catch (const IniError& e) {
        EXPECT_TRUE(e.text().contains("Windows-1250")) << e.text().toStdString();
    }
    // The writers refuse before writing anything, so the bytes on disk stay the UTF-8 ones.
    EXPECT_THROW(SystemSettings().save(ini()), IniError);
    EXPECT_THROW(writeInstallerSettings(ini(), dir.path(), "TCPIP"), IniError);
    EXPECT_EQ(get(), utf8);
}

TEST_F(SettingsFileTest, ValueOutsideTheCodePageWritesNothing)
{
    put("[RUN_APP]\nUzytkownik=stary\n");
    SystemSettings s;
    s.uzytkownik = QStringLiteral("nowy");
    // This password has characters code page 1250 cannot encode. save throws IniError, and even
    // the valid change to uzytkownik is not written.
    s.haslo = QStringLiteral("日本");
    EXPECT_THROW(s.save(ini()), IniError);
    EXPECT_EQ(get(), "[RUN_APP]\nUzytkownik=stary\n");
}
