// SIGTERM and SIGINT (the desktop logging out) end each program in order, also while a
// modal error box is open: open work rolled back, record locks given back, the process gone.
#include "platform/data/Firebird.h"
#include "platform/ui/Termination.h"
#include "window/RecordLock.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestDb.h"
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace orven;

namespace {

const char kChildDb[] = "ORVEN_TERMINATION_CHILD_DB";

QString binary(const char* relative) { return qEnvironmentVariable("ORVEN_TEST_BINARY_DIR") + QLatin1Char('/') + relative; }

// Waits for a line on the child's standard output.
bool waitForLine(QProcess& p, const QByteArray& line, int ms)
{
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (t.elapsed() < ms) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
        if (out.contains(line))
            return true;
        if (p.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

// The child: a workstation holding a committed record lock and uncommitted work, with an
// error box open when the signal comes. It never returns from the box.
TEST(TerminationChild, HoldsALockAndWorkUnderAnErrorBox)
{
    const QString db = qEnvironmentVariable(kChildDb);
    if (db.isEmpty())
        GTEST_SKIP() << "run by Termination.SignalUnderAnErrorBoxRollsBackAndReleases";
    test::ensureApp();
    ui::zakonczNaSygnal([] { RecordLock::zwolnijTrzymane(); });   // before the engine loads

    Connection c;
    c.open(test::embeddedParams(db));
    Transaction blokada(c);
    blokada.start();
    ASSERT_EQ(RecordLock(blokada, "REJ_GMIN", "ID_GMINA").zaloz(Value(101), 7), RecordLock::Wynik::Zalozona);
    blokada.commit();
    static int okno;
    RecordLock::trzymana(&okno, c, "REJ_GMIN", "ID_GMINA", Value(101), 7);

    Transaction praca(c);
    praca.start();
    Query(praca, "UPDATE REJ_GMIN SET GMINA = 'niezatwierdzona' WHERE ID_GMINA = 102").exec();

    QTimer::singleShot(0, [] {
        std::puts("BOX_SHOWN");
        std::fflush(stdout);
    });
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Błąd"), QStringLiteral("Błąd zapisu."));
    box.exec();
    ADD_FAILURE() << "the box was closed without a signal";
}

TEST(Termination, SignalUnderAnErrorBoxRollsBackAndReleases)
{
    const QString db = test::freshUpgradedOrvenDb();
    {
        Connection c;
        c.open(test::embeddedParams(db));
        test::execCommitted(c, "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (101, 'Żuromin')");
        test::execCommitted(c, "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (102, 'Gąbin')");
    }
    for (int sig : {SIGTERM, SIGINT}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildDb, db);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=TerminationChild.*"});
        ASSERT_TRUE(waitForLine(p, "BOX_SHOWN", 120000)) << p.readAllStandardError().toStdString();
        QThread::msleep(200);
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(20000)) << "still running " << sig;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << sig;
        EXPECT_EQ(p.exitCode(), 128 + sig) << p.readAllStandardError().toStdString();

        Connection c;
        c.open(test::embeddedParams(db));
        EXPECT_EQ(test::scalarCommitted(c, "SELECT COALESCE(BLOKADA, 0) FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 0) << sig;
        EXPECT_EQ(test::scalarCommitted(c, "SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 102").toString(), QStringLiteral("Gąbin"))
            << sig;
    }
}

TEST(Termination, EachProgramEndsOnTheSignal)
{
    QTemporaryDir dir;
    // A settings file in UTF-8: Orven shows its error box and waits on it.
    const QString ini = dir.filePath("Orven_Sys.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[OrvenSerwer]\nDatabase_Orven=/dane/Zak\xC5\x82\x61\x64/ORVEN.FDB\n");
    }
    struct Case { const char* program; QStringList args; int sig; };
    const Case cases[] = {
        {"app/Orven", {"/INISYS:" + ini}, SIGTERM},
        {"app/Orven", {"/INISYS:" + ini}, SIGINT},
        {"dbconfig/Orven_DBConfig", {}, SIGTERM},
        {"installer/OrvenInstall", {}, SIGINT},
    };
    for (const Case& c : cases) {
        const QString program = binary(c.program);
        if (!QFile::exists(program)) {
            ADD_FAILURE() << "not built: " << program.toStdString();
            continue;
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, c.args);
        ASSERT_TRUE(p.waitForStarted(30000)) << c.program;
        // Time to reach the box or the window; a signal before that is taken when the loop runs.
        EXPECT_FALSE(p.waitForFinished(3000)) << c.program << " ended by itself";
        ::kill(pid_t(p.processId()), c.sig);
        ASSERT_TRUE(p.waitForFinished(20000)) << c.program << " still running after signal " << c.sig;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.program;
        EXPECT_EQ(p.exitCode(), 128 + c.sig) << c.program << ": " << p.readAllStandardError().toStdString();
    }
}

} // namespace
