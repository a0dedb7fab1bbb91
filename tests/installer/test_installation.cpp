/*
 * Tests the installer on hand-built payloads in a temporary folder, with a temporary HOME. The
 * fixture chooses the payload path, runs Instalacja while recording its progress callbacks, and
 * turns a failure into its message text, so each test compares one string. The tests cover the
 * installed files and their execute bits, the settings file and its keys, and both shortcuts,
 * which are validated and actually run. They also cover XDG folder lookup, kept files and
 * settings, disabled options, refused or missing payloads, failing shortcut steps, shortcut result
 * texts and payload lookup.
 */
#include "InstallerTestUtil.h"
#include "installer/Instalacja.h"
#include "installer/Payload.h"
#include "installer/Skrot.h"
#include <QImage>
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven::instalator;
using namespace orven::test;

namespace {

// A stand-in for the main program: prints its folder and its arguments.
const QByteArray kFakeOrven = "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\"\n";

// Covers modes 0, 1 and 2, a DAT subfolder, a name byte outside ASCII and an empty file. The data
// sizes are 36, 11, 14, 7 and 0, 68 in all, which the first test expects as its progress maximum.
QList<File> sampleFiles()
{
    return {
        {"Orven", "", 0, kFakeOrven},
        {"Orven_DBConfig", "", 1,
         QByteArray("\x7f"
                    "ELF-config")},
        {"Orven.fdb", "DAT", 2, QByteArray("orven database")},
        {"UDX_SYS.fdb", "DAT", 2, QByteArray("udx sys")},
        {"Czytaj \xB9.txt", "", 0, QByteArray()}, // "Czytaj ą.txt", empty file
    };
}

// A temporary HOME and target; the environment is put back afterwards.
class Installation : public ::testing::Test {
protected:
    // The home name has spaces, and TemporaryHome unsets the XDG folder variables, so a test that
    // sets none expects the shortcuts under home/Desktop and home/.local/share/applications.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        home = tmp.filePath(QStringLiteral("home of user"));
        QDir().mkpath(home);
        env = std::make_unique<orven::test::TemporaryHome>(home);
        // Only the path is chosen here; each test writes its own payload, and
        // RefusedPayloadWritesNothing also deletes it.
        payloadPath = tmp.filePath(QStringLiteral("OrvenInstall.DAT"));
    }
    // Restores all four variables, including those a test set with qputenv or unset after SetUp.
    void TearDown() override { env.reset(); }
    // Turns the menu shortcut on; PlikIni and SkrotPulpit keep the defaults of OpcjeInstalacji.
    OpcjeInstalacji options(const QString& target) const
    {
        OpcjeInstalacji o;
        o.Katalog = target;
        o.PlikPakietu = payloadPath;
        o.SkrotMenu = true;
        return o;
    }
    // Returns the failure text, or an empty string on success. maximum and progress are members
    // and are not reset here, so a test that installs more than once clears progress itself.
    QString install(const OpcjeInstalacji& o)
    {
        Instalacja ins;
        ins.ustawMaksimum = [this](qint64 m) { maximum = m; };
        ins.ustawPostep = [this](qint64 p) { progress << p; };
        try {
            ins.wykonaj(o);
        } catch (const BladInstalacji& e) {
            return e.text();
        }
        return {};
    }

    QTemporaryDir tmp;
    QString home;
    QString payloadPath;
    std::unique_ptr<orven::test::TemporaryHome> env;
    // Stays at -1 until ustawMaksimum is called, so a missing call shows in the comparison.
    qint64 maximum = -1;
    QList<qint64> progress;
};

// Requires desktop-file-validate on the PATH. A non-zero exit or any error: in either output
// channel fails the test. The ASSERT returns only from this helper, and the calling test goes on.
void expectValidDesktopFile(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("desktop-file-validate"), {path});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("error:"))) << out.toStdString();
}

// Runs the shortcut's Exec line in its Path folder; returns the stand-in's output lines.
QStringList runShortcut(const QString& desktopFile)
{
    const auto e = desktopEntry(desktopFile);
    const QStringList args = execArgs(e.value(QStringLiteral("Exec")));
    // An empty list is returned both for an empty Exec and for a timeout, so either one fails the
    // caller's comparison.
    if (args.isEmpty())
        return {};
    QProcess p;
    // Path is unescaped like other string values, so a folder with escaped characters resolves to
    // the real target.
    p.setWorkingDirectory(unescapeString(e.value(QStringLiteral("Path"))));
    p.start(args.first(), args.mid(1));
    if (!p.waitForFinished(60000))
        return {};
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Without this chop, the newline that printf writes after the last line would add an empty
    // element.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out.split(QLatin1Char('\n'));
}

} // namespace

TEST_F(Installation, InstallsFilesSettingsAndShortcutsIntoFoldersWithSpecialCharacters)
{
    // Folder names that the Exec quoting and the string escapes must carry intact.
    const QStringList names {QStringLiteral("ORVEN PRG"), QStringLiteral("Spółka $HOME %u \"q\" `x` a\\b")};
    ASSERT_TRUE(writeFile(payloadPath, payload(sampleFiles())));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString target = tmp.filePath(name);
        // Emptied so that the shortcuts checked below come from this install and not from the
        // previous name's.
        QDir(home).removeRecursively();
        progress.clear();
        ASSERT_EQ(install(options(target)), QString());

        EXPECT_EQ(readFile(target + "/Orven"), kFakeOrven);
        EXPECT_TRUE(QFileInfo(target + "/Orven").isExecutable());
        EXPECT_TRUE(QFileInfo(target + "/Orven_DBConfig").isExecutable());
        EXPECT_EQ(readFile(target + "/DAT/Orven.fdb"), QByteArray("orven database"));
        EXPECT_EQ(readFile(target + "/DAT/UDX_SYS.fdb"), QByteArray("udx sys"));
        EXPECT_FALSE(QFileInfo(target + "/DAT/Orven.fdb").isExecutable());
        EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Czytaj ą.txt")));
        // The expected maximum and the last progress value are both the summed data sizes, 68 for
        // sampleFiles; the first progress value must be 0.
        qint64 sum = 0;
        for (const File& f : sampleFiles())
            sum += f.data.size();
        EXPECT_EQ(maximum, sum);
        EXPECT_EQ(progress.value(0), 0);
        EXPECT_EQ(progress.last(), sum);

        // Settings: the installer's nine keys, read back through the shared reader.
        const QString ini = target + "/Orven_Sys.ini";
        // Both the group and the other read bits must be clear on the settings file.
        EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
        orven::ini::IniFile f(ini);
        EXPECT_EQ(f.readString("GLOBALNE", "WspolnySerwer"), "1");
        EXPECT_EQ(f.readString("GLOBALNE", "ID_BAZA_ORVEN_UDX"), "2");
        EXPECT_EQ(f.readString("RUN_APP", "Uzytkownik"), "admin");
        EXPECT_TRUE(f.valueExists("RUN_APP", "Haslo"));
        // A non-empty default tells a missing key from an empty one, so an empty result shows that
        // Haslo was written with no value.
        EXPECT_EQ(f.readString("RUN_APP", "Haslo", "x"), "");
        EXPECT_EQ(f.readString("WspolnySerwer", "Serwer"), "127.0.0.1");
        EXPECT_EQ(f.readString("WspolnySerwer", "Protocol"), "Local");
        EXPECT_EQ(f.readString("OrvenSerwer", "Database_Orven"), target + "/DAT/Orven.fdb");
        EXPECT_EQ(f.readString("UDXSerwer", "Database_SYS"), target + "/DAT/UDX_SYS.fdb");
        EXPECT_EQ(f.readString("UDXSerwer", "Database_WYN"), target + "/DAT/UDX_WYN.fdb");
        // The nine keys checked above are the only ones; any extra key written anywhere fails this
        // count.
        int keys = 0;
        for (const QString& s : f.sections())
            keys += int(f.keys(s).size());
        EXPECT_EQ(keys, 9);

        // Both shortcuts: valid, and their Exec line starts the program in the target
        // folder with the settings file as one argument.
        for (const QString& link :
             {home + "/Desktop/Orven.desktop", home + "/.local/share/applications/Orven.desktop"}) {
            SCOPED_TRACE(link.toStdString());
            ASSERT_TRUE(QFileInfo::exists(link));
            expectValidDesktopFile(link);
            const auto e = desktopEntry(link);
            EXPECT_EQ(e.value("Type"), "Application");
            EXPECT_EQ(unescapeString(e.value("Comment")), QStringLiteral("ORVEN Spółki Wodne"));
            // execArgs undoes escapes and then quoting, so equality shows that every special
            // character of the folder name survives and the target stays one argument. Running the
            // shortcut then shows that the shell receives the same working folder and argument.
            EXPECT_EQ(execArgs(e.value("Exec")),
                      (QStringList {target + "/Orven", "/INISYS:" + target + "/Orven_Sys.ini"}));
            EXPECT_EQ(runShortcut(link), (QStringList {target, "/INISYS:" + target + "/Orven_Sys.ini"}));
            // The program's own icon, written beside the programs.
            EXPECT_EQ(unescapeString(e.value("Icon")), target + "/Orven.png");
            EXPECT_FALSE(QImage(target + "/Orven.png").isNull());
        }
    }
}

// Installs twice. The first time XDG_DESKTOP_DIR is set directly. The second time the desktop
// comes from a user-dirs.dirs file naming $HOME/Pulpit, and XDG_DATA_HOME moves the menu folder.
// In both cases home/Desktop must stay unused.
TEST_F(Installation, ShortcutFoldersFollowTheUsersXdgSettings)
{
    ASSERT_TRUE(writeFile(payloadPath, payload(sampleFiles())));
    // The desktop named by the environment.
    const QString desk = tmp.filePath(QStringLiteral("my desk"));
    qputenv("XDG_DESKTOP_DIR", desk.toUtf8());
    ASSERT_EQ(install(options(tmp.filePath("t"))), QString());
    EXPECT_TRUE(QFileInfo::exists(desk + "/Orven.desktop"));
    EXPECT_FALSE(QFileInfo::exists(home + "/Desktop/Orven.desktop"));
    EXPECT_TRUE(QFileInfo::exists(home + "/.local/share/applications/Orven.desktop"));

    // A Polish desktop from xdg-user-dirs, the menu under XDG_DATA_HOME.
    qunsetenv("XDG_DESKTOP_DIR");
    QDir().mkpath(home + "/.config");
    // XDG_CONFIG_HOME is unset, so the file goes under the fixture's HOME, and the test expects
    // $HOME in the value to become that folder.
    ASSERT_TRUE(writeFile(home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Pulpit\"\n"));
    const QString data = tmp.filePath(QStringLiteral("dane"));
    qputenv("XDG_DATA_HOME", data.toUtf8());
    ASSERT_EQ(install(options(tmp.filePath("t2"))), QString());
    EXPECT_TRUE(QFileInfo::exists(home + "/Pulpit/Orven.desktop"));
    EXPECT_FALSE(QFileInfo::exists(home + "/Desktop/Orven.desktop"));
    EXPECT_TRUE(QFileInfo::exists(data + "/applications/Orven.desktop"));
}

// Simulates an earlier install: a mode 2 database and a mode 1 program with other contents, and a
// settings file with an old database path, a user key and a section of its own.
TEST_F(Installation, KeepModeAndExistingSettings)
{
    ASSERT_TRUE(writeFile(payloadPath, payload(sampleFiles())));
    const QString target = tmp.filePath(QStringLiteral("ORVEN PRG"));
    QDir().mkpath(target + "/DAT");
    ASSERT_TRUE(writeFile(target + "/DAT/Orven.fdb", "company data")); // mode 2: kept
    ASSERT_TRUE(writeFile(target + "/Orven_DBConfig", "old program")); // mode 1: replaced
    ASSERT_TRUE(writeFile(target + "/Orven_Sys.ini",
                          "[OrvenSerwer]\nDatabase_Orven=/old/path.fdb\nUserName=JAN\n[Inna]\nKlucz=warto\x9C\xE6\n"));
    ASSERT_EQ(install(options(target)), QString());
    EXPECT_EQ(readFile(target + "/DAT/Orven.fdb"), QByteArray("company data"));
    EXPECT_EQ(readFile(target + "/Orven_DBConfig"),
              QByteArray("\x7f"
                         "ELF-config"));
    // The kept file still counts in the progress.
    EXPECT_EQ(progress.last(), maximum);

    const QByteArray ini = readFile(target + "/Orven_Sys.ini");
    orven::ini::IniFile f(target + "/Orven_Sys.ini");
    // The old Database_Orven is replaced with the target path, while UserName and the [Inna] value
    // survive.
    EXPECT_EQ(f.readString("OrvenSerwer", "Database_Orven"), target + "/DAT/Orven.fdb");
    EXPECT_EQ(f.readString("OrvenSerwer", "UserName"), "JAN");
    EXPECT_EQ(f.readString("Inna", "Klucz"), QStringLiteral("wartość"));
    EXPECT_EQ(ini.count("atabase_"), 3) << ini.constData(); // one ORVEN line, not two
}

// All three optional steps are off: the target must hold just the payload's top-level entries,
// listed in name order, and home must stay empty.
TEST_F(Installation, WithEveryOptionOffOnlyThePayloadIsWritten)
{
    ASSERT_TRUE(writeFile(payloadPath, payload(sampleFiles())));
    const QString target = tmp.filePath("t");
    OpcjeInstalacji o = options(target);
    o.PlikIni = o.SkrotPulpit = o.SkrotMenu = false;
    ASSERT_EQ(install(o), QString());
    QStringList all;
    for (const QString& rel : QDir(target).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        all << rel;
    EXPECT_EQ(all, (QStringList {"Czytaj ą.txt", "DAT", "Orven", "Orven_DBConfig"}));
    EXPECT_TRUE(QDir(home).isEmpty());
}

TEST_F(Installation, EmptyPayloadStillWritesSettingsAndShortcuts)
{
    // The size is given explicitly because the bytes are zeros, and a char-pointer constructor
    // would stop at the first one. A count of zero means no table and no data.
    ASSERT_TRUE(writeFile(payloadPath, QByteArray("\0\0\0\0", 4)));
    const QString target = tmp.filePath("t");
    ASSERT_EQ(install(options(target)), QString());
    EXPECT_TRUE(QFileInfo::exists(target + "/Orven_Sys.ini"));
    EXPECT_TRUE(QFileInfo::exists(home + "/Desktop/Orven.desktop"));
    EXPECT_EQ(maximum, 0);
}

// Every case must fail with a message containing its text and leave no target folder, no file
// outside and an empty home, so the table is checked before anything is written. The bad entry is
// placed last, after valid ones, and truncation removes 3 bytes so that the data runs past the
// file's end.
TEST_F(Installation, RefusedPayloadWritesNothing)
{
    QList<File> hostileTail = sampleFiles();
    hostileTail << File {"../../outside", "", 0, "x"};
    QList<File> badSub = sampleFiles();
    badSub << File {"x", "/tmp", 0, "x"};
    QByteArray truncated = payload(sampleFiles());
    truncated.chop(3);
    QList<File> tooMany;
    for (int i = 0; i < 21; ++i)
        tooMany << File {QByteArray("f") + QByteArray::number(i), "", 0, "x"};

    struct Case {
        const char* what;
        QByteArray bytes;
        bool present;
        const char* error;
    };
    const QList<Case> cases {
        {"missing payload", {}, false, "Brak pliku: OrvenInstall.DAT."},
        {"climbing last entry", payload(hostileTail), true, "niedozwoloną nazwę pliku"},
        {"absolute subfolder", payload(badSub), true, "niedozwolony podkatalog"},
        {"truncated data", truncated, true, "wykraczają poza koniec pliku"},
        {"21 entries", payload(tooMany), true, "zbyt wiele pozycji"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file first makes the missing case real and gives every other case a fresh
        // file.
        QFile::remove(payloadPath);
        if (c.present) {
            ASSERT_TRUE(writeFile(payloadPath, c.bytes));
        }
        // Each case has its own target, so a leftover from one case cannot hide another.
        const QString target = tmp.filePath(QStringLiteral("target ") + QString::fromLatin1(c.what));
        const QString err = install(options(target));
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.error))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("outside")));
        EXPECT_TRUE(QDir(home).isEmpty());
    }
}

// No parent folder means the first file cannot be created. The message names the full path of the
// first table entry, and no shortcut is made.
TEST_F(Installation, TargetWhoseParentIsMissingFailsAtTheFirstFile)
{
    ASSERT_TRUE(writeFile(payloadPath, payload(sampleFiles())));
    const QString target = tmp.filePath("no such parent/ORVEN");
    EXPECT_EQ(install(options(target)), "Błąd tworzenia pliku: " + target + "/Orven");
    EXPECT_TRUE(QDir(home).isEmpty());
}

// The desktop path is a plain file, so the desktop shortcut fails. ScriptedMessages records the
// message shown, the menu shortcut must not follow, and files and settings written before remain.
TEST_F(Installation, FailedDesktopShortcutStopsBeforeTheMenuShortcut)
{
    ASSERT_TRUE(writeFile(payloadPath, payload(sampleFiles())));
    // The desktop "folder" is a plain file, so nothing can be created in it.
    const QString blocker = tmp.filePath("desk file");
    ASSERT_TRUE(writeFile(blocker, "x"));
    qputenv("XDG_DESKTOP_DIR", blocker.toUtf8());
    orven::ui::ScriptedMessages msgs;
    const QString target = tmp.filePath("t");
    EXPECT_EQ(install(options(target)), QStringLiteral("Błąd tworzenia skrótu na pulpicie."));
    EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Nie można utworzyć skrótu.")});
    EXPECT_FALSE(QFileInfo::exists(home + "/.local/share/applications/Orven.desktop"));
    EXPECT_TRUE(QFileInfo::exists(target + "/Orven_Sys.ini")); // earlier steps stay

    // Without a home folder there is no menu folder either: an invalid-parameter failure.
    qunsetenv("XDG_DESKTOP_DIR");
    qunsetenv("HOME");
    // Cleared so that only the second install's message is compared.
    msgs.clear();
    OpcjeInstalacji o = options(target);
    // The desktop step is off, so the failure seen comes from the menu step.
    o.SkrotPulpit = false;
    EXPECT_EQ(install(o), QStringLiteral("Błąd tworzenia w menu"));
    EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Nieprawidłowy parametr.")});
}

TEST(ShortcutMessages, EveryResultCodeHasItsText)
{
    // Each code is checked against its text, with 0 giving an empty string; a failure prints the
    // code in hex.
    const QList<QPair<unsigned, const char*>> table {
        {0x0, ""},
        {0x80040154, "Niezarejestrowana klasa."},
        {0x8007000E, "Za mało miejsca w pamięci."},
        {0x80070057, "Nieprawidłowy parametr."},
        {0x8000FFFF, "Nieoczekiwany błąd."},
        {0x80040110, "Nie można utworzyć klasy."},
        {0x80004005, "Nie można utworzyć skrótu."},
        {0x80004001, "Nieobsługiwany interfejs."},
        {0x80070005, "Nieznany błąd."},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(KomunikatSkrotu(code), QString::fromUtf8(text)) << std::hex << code;
}

// An installer installed by `cmake --install` finds the payload in the payload folder;
// a copy beside it (an unpacked distribution, the build folder) is still the one used.
TEST(PayloadLookup, BesideTheInstallerFirstThenTheInstalledOne)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString bin = tmp.filePath(QStringLiteral(ORVEN_TEST_INSTALL_BINDIR));
    const QString beside = QDir(bin).filePath(QStringLiteral("OrvenInstall.DAT"));
    const QString installed = tmp.filePath(QStringLiteral(ORVEN_TEST_INSTALL_PAYLOADDIR "/OrvenInstall.DAT"));
    // From the bin folder alone it must give the payload path under the configured payload folder
    // of the same prefix, here the temporary folder.
    ASSERT_EQ(pakietZainstalowany(bin), installed);

    struct Case {
        bool obok, zainstalowany;
        QString expected;
    };
    // The file beside the installer wins whenever it exists; the installed one is used only when
    // it is the only file present.
    const Case cases[] = {
        {false, false, beside}, // the error then names the file beside the installer
        {true, false, beside},
        {false, true, installed},
        {true, true, beside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "beside " << c.obok << ", installed " << c.zainstalowany);
        // Both candidates are removed, so each case starts with neither file.
        for (const QString& f : {beside, installed})
            QFile::remove(f);
        for (const auto& [present, f] : {std::pair {c.obok, beside}, std::pair {c.zainstalowany, installed}}) {
            if (!present)
                continue;
            // The folders are made on demand, because neither exists in a fresh temporary folder.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(f).absolutePath()));
            ASSERT_TRUE(writeFile(f, QByteArray("payload")));
        }
        EXPECT_EQ(znajdzPakiet(bin), c.expected);
    }
}
