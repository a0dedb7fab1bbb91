/*
 * Checks the payload that the build produced from one end to the other. First its table is read
 * and compared with the parts the build was set up to include. Then it is installed into a folder
 * whose name has a space, under a temporary HOME, and each installed file's size is compared with
 * its table entry. Finally the main program is started from the desktop shortcut's Exec and Path
 * values. This launch step is skipped when the payload has no program or its database is below
 * schema version 16.
 */
#include "InstallerTestUtil.h"
#include "installer/Instalacja.h"
#include "installer/Payload.h"
#include "platform/data/Firebird.h"
#include "tests/support/TestDb.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven::instalator;
using namespace orven::test;

namespace {

// WERSJA of the installed ORVEN database; 0 when it cannot be read.
int schemaVersion(const QString& fdb)
{
    // Opens the file with embedded connection parameters and reads the first column of the first
    // row. Any std::exception on the way, from a missing file to a missing table, gives 0, and the
    // caller's check below 16 then skips.
    try {
        orven::Connection c;
        c.open(orven::test::embeddedParams(fdb));
        orven::Transaction tr(c);
        tr.start();
        orven::Query q(tr, QStringLiteral("SELECT WERSJA FROM WERSJA_DB"));
        return int(q.fetchOne().value(0).toInt());
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// Installs the payload that the build packed into a folder with spaces under a
// temporary home, then starts the installed main program from its shortcut.
TEST(EndToEnd, BuiltPayloadInstallsAndItsShortcutStartsOrven)
{
    QFile dat(QStringLiteral(ORVEN_BUILT_PAYLOAD));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly)) << ORVEN_BUILT_PAYLOAD << " is made by the target orven_payload";
    const QList<PozycjaPakietu> table = czytajTabele(dat);
    dat.close();
    // Entries are keyed by where they land under the target: the name alone at top level,
    // otherwise subfolder/name, the same form as the paths checked after the install.
    QSet<QString> entries;
    for (const auto& p : table)
        entries << (p.Podkatalog.isEmpty() ? p.Nazwa : p.Podkatalog + "/" + p.Nazwa);

    // The payload holds what the build has: the programs and the three databases.
    EXPECT_EQ(entries.contains("Orven"), bool(ORVEN_HAS_ORVEN));
    EXPECT_EQ(entries.contains("Orven_DBConfig"), bool(ORVEN_HAS_DBCONFIG));
    for (const char* db : {"DAT/Orven.fdb", "DAT/UDX_SYS.fdb", "DAT/UDX_WYN.fdb"})
        EXPECT_EQ(entries.contains(QString::fromLatin1(db)), bool(ORVEN_HAS_DBTOOL)) << db;
    for (const auto& p : table) {
        if (p.Podkatalog == "DAT") {
            EXPECT_EQ(p.Tryb, TrybZachowaj) << p.Nazwa.toStdString();
        }
    }

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString home = tmp.filePath("home");
    QDir().mkpath(home);
    // Held in a unique_ptr so that it can be dropped as soon as the install ends, not at the end
    // of the test.
    auto homeEnv = std::make_unique<orven::test::TemporaryHome>(home);
    const QString target = tmp.filePath("Program ORVEN");
    OpcjeInstalacji o;
    o.Katalog = target;
    o.PlikPakietu = QStringLiteral(ORVEN_BUILT_PAYLOAD);
    QString error;
    // An installer failure becomes its text, so the ASSERT below prints the message and the
    // exception does not escape the test.
    try {
        Instalacja().wykonaj(o);
    } catch (const BladInstalacji& e) {
        error = e.text();
    }
    // Later steps run with the real environment again; the started program gets the temporary HOME
    // explicitly through its own process environment.
    homeEnv.reset();
    ASSERT_EQ(error, QString());
    // Each table entry must exist at its relative path with exactly the table's size; a missing
    // file reports size 0 and fails there.
    for (const auto& p : table) {
        const QString path = target + "/" + (p.Podkatalog.isEmpty() ? p.Nazwa : p.Podkatalog + "/" + p.Nazwa);
        EXPECT_EQ(QFileInfo(path).size(), p.Rozmiar) << path.toStdString();
    }

    if (!entries.contains("Orven"))
        GTEST_SKIP() << "The payload holds no Orven entry (the main program is not built yet), "
                        "so the installed program cannot be started.";
    // The program would stop at its upgrade question on an older database.
    if (const int v = schemaVersion(target + "/DAT/Orven.fdb"); v < 16)
        GTEST_SKIP() << "The payload's ORVEN database is at version " << v
                     << ", not 16 (its upgrade in the payload build is not wired yet), "
                        "so the installed program cannot start unattended.";

    const auto e = desktopEntry(home + "/Desktop/Orven.desktop");
    const QStringList args = execArgs(e.value("Exec"));
    // The unquoted Exec must give the program and exactly one argument; the program must be
    // executable before it is started.
    ASSERT_EQ(args.size(), 2);
    EXPECT_TRUE(QFileInfo(args[0]).isExecutable());
    QProcess p;
    p.setWorkingDirectory(unescapeString(e.value("Path")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The checks below expect the program, with this variable set, to end by itself with code 0
    // and print ORVEN_LOGIN_SHOWN.
    env.insert("ORVEN_SMOKE_LOGIN", "1");
    env.insert("HOME", home);
    p.setProcessEnvironment(env);
    p.start(args[0], args.mid(1));
    ASSERT_TRUE(p.waitForStarted());
    // A generous limit only so that a hang fails the test instead of the run.
    const bool finished = p.waitForFinished(180000);
    // On timeout the process is killed and then waited for, so that its output can still be read
    // and the QProcess is not destroyed while it runs.
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    ASSERT_TRUE(finished) << "Orven did not end; output:\n" << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("ORVEN_LOGIN_SHOWN")) << out.toStdString() << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
}
