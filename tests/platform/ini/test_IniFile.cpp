/*
 * Checks IniFile against files written into a fresh temporary folder. Each test puts raw bytes on
 * disk, opens an IniFile on that path, reads or edits through it, saves, and compares the bytes
 * that come back. Section and key lookups are expected to ignore case, Polish letters included.
 * Comments, unparsable lines and the file's line ending must survive a save byte for byte. Written
 * values must fit code page 1250 and must not add lines of their own. A save is expected either to
 * replace the file with owner-only permissions, or to throw IniError and leave the old file as it
 * was.
 */
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orven::ini;

using orven::ini::IniError;
using orven::ini::IniFile;

namespace {

// Each test gets its own QTemporaryDir, so files from one test never meet another's, and the
// folder goes away with the fixture.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The default name is the one the save test later expects to be the only entry in the folder
    // listing.
    QString path(const QString& name = QStringLiteral("Orven_Sys.ini")) const { return dir.filePath(name); }
    // Writes the bytes exactly as given, with no encoding or line-end change. ASSERT_TRUE in a
    // void helper returns only from put, not from the calling test.
    void put(const QString& p, const QByteArray& bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads the file back raw. A failed open returns a marker text instead of stopping the test,
    // so the comparing EXPECT_EQ shows a readable difference.
    static QByteArray get(const QString& p)
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return f.readAll();
    }
};

// "Łódź" and "zażółć" in code page 1250.
const QByteArray kLodz = "\xA3\xF3\x64\x9F";
const QByteArray kZazolc = "za\xBF\xF3\xB3\xE6";

} // namespace

TEST_F(IniFileTest, UnchangedFileSavesByteForByteAndReadsPolishNamesAnyCase)
{
    // Packs in everything a save must keep untouched: a comment, a line without '=', a blank line,
    // spaces around key and value, a quoted value, a value that itself holds '=', and a last line
    // with no line end.
    const QByteArray bytes = "; komentarz " + kZazolc
        + "\r\n"
          "obca linia bez znaku rownosci\r\n"
          "\r\n"
          "[Sekcja "
        + kZazolc
        + "]\r\n"
          "Miasto "
        + kLodz + " = " + kLodz
        + "  \r\n"
          "Cytat=\"w cudzys\xB3owie\"\r\n"
          "Rownanie=a=b\r\n"
          "[GLOBALNE]\r\n"
          "WspolnySerwer=1"; // no line end at the end
    put(path(), bytes);
    IniFile ini(path());
    // The key is matched after trimming, but the value is taken verbatim from just after the first
    // '=', so it keeps one leading and two trailing spaces.
    EXPECT_EQ(ini.readString(QStringLiteral("SEKCJA ZAŻÓŁĆ"), QStringLiteral("miasto łÓdŹ")),
              QStringLiteral(" Łódź  "));
    // Quotes are not stripped; they come back as part of the value.
    EXPECT_EQ(ini.readString(QStringLiteral("sekcja zażółć"), QStringLiteral("cytat")),
              QStringLiteral("\"w cudzysłowie\""));
    // Only the first '=' splits the line, so "Rownanie=a=b" reads as key Rownanie with value
    // "a=b".
    EXPECT_EQ(ini.readString(QStringLiteral("Sekcja Zażółć"), QStringLiteral("Rownanie")), QStringLiteral("a=b"));
    // The key exists with value 1, so the default 7 is not used even though the section and key
    // are asked for in another case.
    EXPECT_EQ(ini.readInteger(QStringLiteral("globalne"), QStringLiteral("WSPOLNYSERWER"), 7), 1);
    EXPECT_EQ(ini.readString(QStringLiteral("GLOBALNE"), QStringLiteral("Brak"), QStringLiteral("dom")),
              QStringLiteral("dom"));
    // Section names come back spelled as in the file and in file order; the comment line and the
    // line without '=' before them add no section.
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Sekcja zażółć"), QStringLiteral("GLOBALNE")}));
    // An empty text means the bytes raised no code-page problem.
    EXPECT_EQ(ini.codePageProblem(), QString());
    ini.save();
    // Nothing was written, so the save must reproduce the input exactly, including the missing
    // final line end.
    EXPECT_EQ(get(path()), bytes);
}

// Each case writes one value and then checks three things: the value read before saving, the saved
// bytes, and the value read by a fresh IniFile opened on the saved file.
TEST_F(IniFileTest, RewritesKeepOneLineItsPlaceAndSpellingAndTheFilesLineEnding)
{
    struct Case {
        const char* name;
        QByteArray before;
        QString section, key, value;
        QByteArray after;
    };
    // The existing key keeps the file's spelling, so Database_ORVEN stays in place. A new key goes
    // after the section's last key. A CRLF file gets CRLF for its added lines, plus the line end
    // its last line lacked. An empty file, with no line end to copy, gets LF. Of two keys
    // differing only in case, only the first is rewritten.
    const Case cases[] = {
        {"installer spelling rewritten by configuration spelling",
         "[OrvenSerwer]\r\nDatabase_ORVEN=C:\\stare.fdb\r\nSerwer=x\r\n", "orvenserwer", "Database_Orven",
         "/dane/Orven.fdb", "[OrvenSerwer]\r\nDatabase_ORVEN=/dane/Orven.fdb\r\nSerwer=x\r\n"},
        {"Polish key in other case", "[RUN_APP]\nHas\xB3o=a\n", "run_app", "HASŁO", "Żółw",
         "[RUN_APP]\nHas\xB3o=\xAF\xF3\xB3w\n"},
        {"new key goes after the section's last key, before its blank line", "[A]\nk1=1\n\n[B]\nk=2\n", "a", "k2", "ą",
         "[A]\nk1=1\nk2=\xB9\n\n[B]\nk=2\n"},
        {"new section appended with the file's CRLF, missing final line end added", "[A]\r\nk=1", "Nowa", "Klucz", "w",
         "[A]\r\nk=1\r\n[Nowa]\r\nKlucz=w\r\n"},
        {"empty file gets LF lines", "", "S", "k", "v", "[S]\nk=v\n"},
        {"first of duplicated keys is the one rewritten", "[S]\nK=1\nk=2\n", "s", "k", "3", "[S]\nK=3\nk=2\n"},
    };
    for (const Case& c : cases) {
        // Labels any failure inside the loop with the case's name.
        SCOPED_TRACE(c.name);
        // put overwrites the same path on every pass, so each case starts from its own before
        // bytes.
        put(path(), c.before);
        IniFile ini(path());
        ini.writeString(c.section, c.key, c.value);
        EXPECT_EQ(ini.readString(c.section, c.key), c.value);
        ini.save();
        EXPECT_EQ(get(path()), c.after);
        // A fresh IniFile proves the saved bytes decode back to the same value.
        EXPECT_EQ(IniFile(path()).readString(c.section, c.key), c.value);
    }
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
    put(path(), "[S]\nzero=0\nminus= -12 \npusty=\ntekst=12abc\nhex=0x10\nprawda=true\ndwa=2\n");
    IniFile ini(path());
    struct Int {
        const char* key;
        int expected;
    };
    // Only a plain decimal, with optional surrounding spaces, parses: " -12 " gives -12. An empty
    // value, "12abc", "0x10" and a missing key all fall back to the default 5.
    for (const Int& c :
         {Int {"zero", 0}, Int {"minus", -12}, Int {"pusty", 5}, Int {"tekst", 5}, Int {"hex", 5}, Int {"brak", 5}})
        EXPECT_EQ(ini.readInteger("S", c.key, 5), c.expected) << c.key;
    // "0" reads as false even though the default is true.
    EXPECT_FALSE(ini.readBool("S", "zero", true));
    // Any nonzero number reads as true: "2" gives true over a false default.
    EXPECT_TRUE(ini.readBool("S", "dwa", false));
    // The word "true" is read as true over a false default.
    EXPECT_TRUE(ini.readBool("S", "prawda", false));
    EXPECT_TRUE(ini.readBool("S", "tekst", true));
    ini.writeBool("S", "zero", true);
    ini.writeInteger("S", "minus", 42);
    // writeBool stores a true value as the text "1".
    EXPECT_EQ(ini.readString("S", "zero"), "1");
    EXPECT_EQ(ini.readInteger("S", "minus", 0), 42);
}

TEST_F(IniFileTest, EraseSectionAndDeleteKeyKeepTheRest)
{
    // Grid appears twice, spelled in different cases, and has a comment inside it. Inne2 holds K
    // and k, which differ only in case.
    put(path(), "; top\n[Grid]\na=1\n; note\n[Inne]\nx=1\n[GRID]\nb=2\n[Inne2]\nK=1\nk=2\ny=3\n");
    IniFile ini(path());
    // Keys of both same-named sections are listed together, in file order.
    EXPECT_EQ(ini.keys("grid"), QStringList({"a", "b"}));
    ini.eraseSection("grid");
    // Both K=1 and k=2 are expected to go, so deleteKey removes every case variant of the key, not
    // just the first.
    ini.deleteKey("inne2", "k");
    EXPECT_FALSE(ini.sectionExists("Grid"));
    EXPECT_FALSE(ini.valueExists("Inne2", "k"));
    EXPECT_TRUE(ini.valueExists("inne2", "Y"));
    ini.save();
    // The comment before any section stays. The "; note" line lies inside the first Grid section
    // and is erased with it.
    EXPECT_EQ(get(path()), "; top\n[Inne]\nx=1\n[Inne2]\ny=3\n");
}

TEST_F(IniFileTest, MalformedBytesReadWhatCanBeParsedAndSurviveAWrite)
{
    QByteArray garbage;
    // The multiplier 7919 is odd, so each run of 256 values of i hits every byte once. Over 4096
    // iterations, every byte value occurs exactly 16 times.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919 + 13) % 256); // NULs, CRs, undefined 1250 bytes, stray '[' and '='
    // Besides the garbage at both ends, the tail holds a line with an empty key and a section
    // header that is never closed.
    const QByteArray bytes = garbage + "\n[Dobra]\nklucz=warto\x9C\xE6\n=bez nazwy\n[niedomknieta\n" + garbage;
    put(path(), bytes);
    IniFile ini(path());
    // The one well-formed key is still found amid the garbage, in any case.
    EXPECT_EQ(ini.readString("dobra", "KLUCZ"), QStringLiteral("wartość"));
    ini.save();
    // An unchanged parse must still save byte for byte, garbage included.
    EXPECT_EQ(get(path()), bytes);
    ini.writeString("Dobra", "klucz", "nowa");
    ini.save();
    QByteArray expected = bytes;
    // Only the rewritten line may differ; every other byte, garbage included, must stay where it
    // was.
    expected.replace("klucz=warto\x9C\xE6", "klucz=nowa");
    EXPECT_EQ(get(path()), expected);
}

TEST_F(IniFileTest, OtherCodePagesAreNamedButStillParsed)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool problem;
    };
    // UTF-8 sequences and byte order marks are named as problems, while code page 1250 and plain
    // ASCII are not.
    const Case cases[] = {
        {"UTF-8 Polish", "[S]\nk=\xC5\x81\xC3\xB3\x64\xC5\xBA\n", true},
        {"UTF-8 BOM", "\xEF\xBB\xBF[S]\nk=v\n", true},
        {"UTF-16 BOM", QByteArray("\xFF\xFE[\0S\0]\0", 8), true},
        {"code page 1250", "[S]\nk=" + kLodz + kZazolc + "\n", false},
        {"ASCII", "[S]\nk=v\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(path(), c.bytes);
        IniFile ini(path());
        // Only whether a problem is named is checked, not its wording.
        EXPECT_EQ(!ini.codePageProblem().isEmpty(), c.problem);
    }
}

TEST_F(IniFileTest, ValuesThatWouldBreakTheFileAreRefused)
{
    put(path(), "[S]\nk=stare\n");
    IniFile ini(path());
    // A value with line breaks could inject a new section, so it is refused with IniError.
    EXPECT_THROW(ini.writeString("S", "k", QStringLiteral("ok\n[Wstrzykniety]\nx=1")), IniError);
    try {
        ini.writeString("S", "k", QStringLiteral("znak €uro ✓"));
        FAIL() << "a character outside code page 1250 was accepted";
    } catch (const IniError& e) {
        // The error text must name the character that code page 1250 cannot hold.
        EXPECT_TRUE(e.text().contains(QStringLiteral("✓"))) << e.text().toStdString();
    }
    // A key containing '=' and an empty section name are refused as well.
    EXPECT_THROW(ini.writeString("S", "a=b", "1"), IniError);
    EXPECT_THROW(ini.writeString("", "a", "1"), IniError);
    // None of the refused writes changed the stored value.
    EXPECT_EQ(ini.readString("S", "k"), "stare");
    ini.writeString("S", "k", QStringLiteral("€")); // the euro sign is in 1250 (0x80)
    ini.save();
    EXPECT_EQ(get(path()), "[S]\nk=\x80\n");
}

TEST_F(IniFileTest, SaveWritesOwnerOnlyModeAndReplacesTheFileWhole)
{
    put(path(), "[S]\nk=1\n");
    // The file starts out readable by group and others (0644).
    QFile::setPermissions(
        path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    IniFile ini(path());
    ini.writeString("S", "Password", "sekret");
    ini.save();
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    // After the save the mode is 0600 whatever it was before, because the file now holds a
    // password.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Hidden files are listed too, so a leftover temporary file from the save would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Orven_Sys.ini"})); // no temp left
}

TEST_F(IniFileTest, UnwritableTargetsThrowAndLeaveTheOldFile)
{
    put(path("plik"), "nie katalog");
    // The parent path is a regular file, yet opening succeeds and the failure surfaces only at
    // save.
    IniFile underFile(path("plik") + "/Orven_Sys.ini");
    underFile.writeString("S", "k", "v");
    try {
        underFile.save();
        FAIL() << "saved under a regular file";
    } catch (const IniError& e) {
        // The error text must name the file being saved.
        EXPECT_TRUE(e.text().contains("Orven_Sys.ini")) << e.text().toStdString();
    }
    // A folder path is refused already at construction.
    EXPECT_THROW(IniFile(dir.path()), IniError); // a folder is not a readable file

    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkdir(sub));
    put(sub + "/Orven_Sys.ini", "[S]\nk=stare\n");
    // Read and search only: the existing file can be read, but nothing can be created or renamed
    // in the folder.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    IniFile ini(sub + "/Orven_Sys.ini");
    ini.writeString("S", "k", "nowe");
    EXPECT_THROW(ini.save(), IniError);
    // The failed save left the old content intact.
    EXPECT_EQ(get(sub + "/Orven_Sys.ini"), "[S]\nk=stare\n");
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    put(path("ro.ini"), "[S]\nk=stare\n");
    // The folder stays writable, so only the file's own read-only mode stands in the way; save
    // must still throw and keep the old content.
    QFile::setPermissions(path("ro.ini"), QFileDevice::ReadOwner);
    IniFile ro(path("ro.ini"));
    ro.writeString("S", "k", "nowe");
    EXPECT_THROW(ro.save(), IniError);
    EXPECT_EQ(get(path("ro.ini")), "[S]\nk=stare\n");
}
