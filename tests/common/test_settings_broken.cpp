// Broken settings files and set-ups: each ends in a Polish message that says what is
// wrong, and the file on disk stays as it was.
#include "common/SystemSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orven;
using namespace orven::ini;
using namespace orven::wspolne;

namespace {

// Gives "<missing>" for an absent file, so a removed file never equals expected contents.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT here returns only from this helper, not from the calling test.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file in UTF-8 (with or without a byte-order mark) or in UTF-16 (either byte order) is refused
// by both readers. They give one message naming the path, the encoding found and how to save the
// file again.
TEST(SettingsEncoding, FileInAnotherEncodingIsNamedWithWhatToDo)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* encoding;
    };
    // Giving the length explicitly keeps the zero bytes inside the UTF-16 samples.
    const Case cases[] = {
        // Saved by a text editor with a Polish path: valid UTF-8, not code page 1250.
        {"utf8 polish path", "[OrvenSerwer]\nDatabase_Orven=C:\\\xC5\x81\xC3\xB3\x64\xC5\xBA\\ORVEN.FDB\n", "UTF-8"},
        {"utf8 with mark", "\xEF\xBB\xBF[GLOBALNE]\nWspolnySerwer=1\n", "UTF-8"},
        {"utf16 le", QByteArray("\xFF\xFE[\0G\0]\0", 8), "UTF-16"},
        {"utf16 be", QByteArray("\xFE\xFF\0[\0G\0]", 8), "UTF-16"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".ini");
        writeAll(path, c.bytes);
        QStringList texts;
        // Each reader must throw. A read that succeeds is reported, and the size check below then
        // also fails.
        for (SettingsReader r : {SettingsReader::ConfigProgram, SettingsReader::MainProgram}) {
            try {
                SystemSettings::load(path, r);
                ADD_FAILURE() << c.name << ": read without a word";
            } catch (const IniError& e) {
                texts << e.text();
            }
        }
        // ASSERT stops the test, so texts[0] and texts[1] are never indexed when a reader did not
        // throw.
        ASSERT_EQ(texts.size(), 2) << c.name;
        // One rule, one message for both programs.
        EXPECT_EQ(texts[0], texts[1]) << c.name;
        const QString t = texts[0];
        EXPECT_TRUE(t.contains(path)) << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.encoding))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Zapisz go ponownie w stronie kodowej Windows-1250"))) << t.toStdString();
        // Writers refuse it too, and nothing is changed.
        EXPECT_THROW(SystemSettings().save(path), IniError) << c.name;
        EXPECT_EQ(readAll(path), c.bytes) << c.name;
    }
}

// Saves in `dir` as the user `uid` would (a child process that drops root, since root
// writes anywhere); returns the error text or "" when it saved.
QString saveAs(uid_t uid, const QString& path)
{
    // The child sends its error text back through this pipe: fds[0] is the read end and fds[1] the
    // write end.
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("<pipe>");
    // A separate process lets the uid be dropped for the save alone while the test process keeps
    // its own ids.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The uid is used as the gid too. If the ids cannot be changed, exit code 2 turns into
        // "<child failed>" in the parent.
        if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(2);
        QByteArray out;
        // Any IniError becomes the text to send. A save that succeeds sends nothing, which the
        // parent reads as an empty string.
        try {
            SystemSettings s;
            s.uzytkownik = QStringLiteral("nowy");
            s.save(path);
        } catch (const IniError& e) {
            out = e.text().toUtf8();
        }
        (void)!::write(fds[1], out.constData(), size_t(out.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray text;
    char buf[512];
    ssize_t n;
    // Reads until end of file, which comes once the child exits. Closing the parent's own write
    // end first is what lets end of file arrive.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        text.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A crash, a failed id change or any other non-zero exit gives a marker text that no
    // expectation matches.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<child failed>");
    return QString::fromUtf8(text);
}

TEST(SettingsSave, UnwritableSetUpsArePolishAndLeaveTheFile)
{
    // As root the folder's mode means nothing: the save runs as an ordinary user.
    const uid_t uzytkownik = ::geteuid() == 0 ? 65534 : ::geteuid();
    const QByteArray stary = "[RUN_APP]\nUzytkownik=stary\n";
    struct Case {
        const char* name;
        mode_t dirMode, fileMode;
        QStringList expected; // parts of the message; {dir} stands for the folder
    };
    const Case cases[] = {
        // The file may be written, its folder not: the replacement file cannot be made.
        {"folder read-only",
         0555,
         0600,
         {"nie można zapisywać w katalogu \"{dir}\"", "brak uprawnień do zapisu", "Plik pozostał bez zmian."}},
        {"file read-only", 0755, 0400, {"plik jest tylko do odczytu.", "Plik pozostał bez zmian."}},
    };
    for (const Case& c : cases) {
        QTemporaryDir base;
        // The temporary folder must be traversable by the other user for the save to reach the
        // file at all.
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString folder = base.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/Orven_Sys.ini");
        writeAll(path, stary);
        // The file belongs to the saving user, so only the modes set next decide what the save may
        // do.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uzytkownik, uzytkownik), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.fileMode), 0);
        // The folder's mode is set last, because the steps before it write inside the folder.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.dirMode), 0);

        const QString text = saveAs(uzytkownik, path);
        // Every message starts with the same header naming the file, and the listed parts then
        // name the cause.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Nie można zapisać pliku \"%1\"").arg(path)))
            << c.name << ": " << text.toStdString();
        for (QString part : c.expected) {
            part.replace(QStringLiteral("{dir}"), QDir::toNativeSeparators(folder));
            EXPECT_TRUE(text.contains(part)) << c.name << ": " << text.toStdString();
        }
        // The system's English error text must not leak into the Polish message.
        EXPECT_FALSE(text.contains(QStringLiteral("Permission denied"))) << text.toStdString();
        EXPECT_EQ(readAll(path), stary) << c.name;
        // Only the settings file remains: a failed save leaves no replacement or temporary file
        // behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1) << c.name;
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

// The main program reads [GLOBALNE] LimitCzasuPolaczenia and keeps 12. A missing, non-numeric,
// overflowing or out-of-range value (0, -3 and 601 here) gives 5.
TEST(SettingsConnectTimeout, SettingWithinBoundsElseDefault)
{
    struct Case {
        QByteArray line;
        int expected;
    };
    const Case cases[] = {{"", 5},
                          {"LimitCzasuPolaczenia=12", 12},
                          {"LimitCzasuPolaczenia=0", 5},
                          {"LimitCzasuPolaczenia=-3", 5},
                          {"LimitCzasuPolaczenia=601", 5},
                          {"LimitCzasuPolaczenia=99999999999", 5},
                          {"LimitCzasuPolaczenia=dwa", 5}};
    QTemporaryDir dir;
    const QString path = dir.filePath("Orven_Sys.ini");
    for (const Case& c : cases) {
        // The file is rewritten for each case, so no line from an earlier case remains.
        writeAll(path, "[GLOBALNE]\n" + c.line + "\n");
        EXPECT_EQ(SystemSettings::load(path, SettingsReader::MainProgram).limitCzasuPolaczenia, c.expected)
            << c.line.data();
    }
}

} // namespace
