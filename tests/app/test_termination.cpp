// SIGTERM and SIGINT (the desktop logging out) end each program in order, also while a
// modal error box is open: open work rolled back, record locks given back, the process gone.
#include "documents/rules/GenerowanieSkladek.h"
#include "platform/data/Firebird.h"
#include "platform/ui/Termination.h"
#include "common/RecordLock.h"
#include "common/RejestrBlokad.h"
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
using namespace orven::wspolne;

namespace {

// The parent hands the database path to the child through this variable; run without it, as in an
// ordinary run of the whole suite, each TerminationChild test skips itself.
const char kChildDb[] = "ORVEN_TERMINATION_CHILD_DB";

// Joins ORVEN_TEST_BINARY_DIR and the relative path with a slash; an unset variable leaves a path
// from the root, which EachProgramEndsOnTheSignal reports as not built.
QString binary(const char* relative)
{
    return qEnvironmentVariable("ORVEN_TEST_BINARY_DIR") + QLatin1Char('/') + relative;
}

// Waits for a line on the child's standard output.
bool waitForLine(QProcess& p, const QByteArray& line, int ms)
{
    QElapsedTimer t;
    t.start();
    // Output is kept across reads, so a line split over two reads is still found; each wait is
    // bounded at 200 ms so the deadline is checked.
    QByteArray out;
    while (t.elapsed() < ms) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
        if (out.contains(line))
            return true;
        // Checked after the last read, so a line printed just before the child ended still counts.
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
    // Static, so the capture-less lambda below can reach it and it still exists when the ending
    // runs the release.
    static RejestrBlokad blokady; // the child's own, given back on the signal
    ui::zakonczNaSygnal([] { blokady.zwolnijTrzymane(); }); // before the engine loads

    Connection c;
    c.open(test::embeddedParams(db));
    Transaction blokada(c);
    blokada.start();
    // The lock is committed, so other connections see BLOKADA set; only the release registered
    // above can bring it back to 0 for the parent's check.
    ASSERT_EQ(RecordLock(blokada, "REJ_GMIN", "ID_GMINA").zaloz(Value(101), 7), RecordLock::Wynik::Zalozona);
    blokada.commit();
    static int okno;
    blokady.trzymana(&okno, c, "REJ_GMIN", "ID_GMINA", Value(101), 7);

    Transaction praca(c);
    praca.start();
    // Left uncommitted on purpose: the parent expects 102 still named as before, so the ending
    // must roll this back, never commit it.
    Query(praca, "UPDATE REJ_GMIN SET GMINA = 'niezatwierdzona' WHERE ID_GMINA = 102").exec();

    // A zero-delay timer fires only once the box's event loop is running, so BOX_SHOWN means
    // exec() has been entered; the flush is needed because stdout to a pipe is buffered.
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
    // Both rows are committed once, before either child; each signal's run uses the same database,
    // so the SIGINT run also depends on the SIGTERM run having released row 101.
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
        // The test binary runs itself, filtered to the child tests, as a separate process that can
        // be signalled.
        p.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=TerminationChild.*"});
        ASSERT_TRUE(waitForLine(p, "BOX_SHOWN", 120000)) << p.readAllStandardError().toStdString();
        // A short margin after BOX_SHOWN before the signal.
        QThread::msleep(200);
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(20000)) << "still running " << sig;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << sig;
        // A normal exit with 128 + the signal's number: the program ends through its own exit
        // path, not by being killed, which QProcess would report as a crash.
        EXPECT_EQ(p.exitCode(), 128 + sig) << p.readAllStandardError().toStdString();

        Connection c;
        c.open(test::embeddedParams(db));
        // COALESCE counts an empty BLOKADA as unlocked.
        EXPECT_EQ(test::scalarCommitted(c, "SELECT COALESCE(BLOKADA, 0) FROM REJ_GMIN WHERE ID_GMINA = 101").toInt(), 0)
            << sig;
        EXPECT_EQ(test::scalarCommitted(c, "SELECT GMINA FROM REJ_GMIN WHERE ID_GMINA = 102").toString(),
                  QStringLiteral("Gąbin"))
            << sig;
    }
}

// The child: a contribution run over a large company, taking events at each member as
// the register's progress bar does, when the signal comes.
TEST(TerminationChild, LongContributionRun)
{
    const QString db = qEnvironmentVariable(kChildDb);
    if (db.isEmpty())
        GTEST_SKIP() << "run by Termination.SignalDuringAGenerationRunEndsItPromptly";
    test::ensureApp();
    // Installed without a release callback: this child holds no registered locks.
    ui::zakonczNaSygnal();
    Connection c;
    c.open(test::embeddedParams(db));
    dokumenty::ParametrySkladek p;
    p.idSpolki = 1;
    p.idOkres = 10;
    p.dataDok = QDate(2026, 2, 1);
    p.dataPlatnosci = QDate(2026, 3, 31);
    p.dataOdsetek = QDate(2026, 4, 1);
    // The callback returns true to go on; RUN_HALFWAY is printed once, at the 200th member, and
    // processEvents gives the event loop a turn at every member.
    dokumenty::GenerowanieSkladek(c).generuj(p, [](int zrobione, int) {
        if (zrobione == 200) {
            std::puts("RUN_HALFWAY");
            std::fflush(stdout);
        }
        QCoreApplication::processEvents();
        return true;
    });
    ADD_FAILURE() << "the run ended without a signal";
}

TEST(Termination, SignalDuringAGenerationRunEndsItPromptly)
{
    const QString db = test::freshUpgradedOrvenDb();
    {
        Connection c;
        c.open(test::embeddedParams(db));
        // One place, company 1 and period 10, matching idSpolki and idOkres in the child's
        // parameters.
        for (const char* s :
             {"INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) "
              "VALUES (1, '00-001', 'Alfa', 'Alfa', 1)",
              "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, "
              "ZAOKR_SKL, CZY_MIN_KWOTA) VALUES (1, 'Alfa', 'SWA', 1, 1, 31, 3, -2, 0)",
              "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) "
              "VALUES (10, '2026', '2026-01-01', '2026-12-31', '2026-03-31')",
              "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, "
              "ZAMKNIETY, MIN_KWOTA_SKL) VALUES (1, 10, 10, 5, 8.8, 11.25, 0, 0)"})
            test::execCommitted(c, QString::fromUtf8(s));
        // More members than the run walks before the signal, by far.
        Transaction t(c);
        t.start();
        Query k(t,
                "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (:I, 'N', 'A', 1, '1')");
        Query d(t,
                "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, "
                "AKTYWNA, SPRZEDANA) VALUES (:I, 1, :I, 0, 1, 1, 1, 0)");
        // 20000 members, each plot owned by the person with the same id, all in one transaction;
        // the signal comes at member 200.
        for (int i = 1; i <= 20000; ++i) {
            k.bind("I", i).exec();
            d.bind("I", i).exec();
        }
        t.commit();
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildDb, db);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=TerminationChild.LongContributionRun"});
    ASSERT_TRUE(waitForLine(p, "RUN_HALFWAY", 120000)) << p.readAllStandardError().toStdString();
    // Timed from just before the signal, so the figure is the ending's own time.
    QElapsedTimer t;
    t.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(20000)) << "still running";
    const qint64 ms = t.elapsed();
    std::printf("ended %lld ms after SIGTERM\n", static_cast<long long>(ms));
    EXPECT_EQ(p.exitCode(), 128 + SIGTERM) << p.readAllStandardError().toStdString();
    // The run stops at its next member: far below the lock timeout and the engine's own waits.
    EXPECT_LT(ms, 5000);
    Connection c;
    c.open(test::embeddedParams(db));
    // Neither documents nor their lines remain: the run's work was rolled back, nothing committed
    // partway.
    EXPECT_EQ(test::scalarCommitted(c, "SELECT COUNT(*) FROM DOK").toInt(), 0);
    EXPECT_EQ(test::scalarCommitted(c, "SELECT COUNT(*) FROM DOK_POZ").toInt(), 0);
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
    struct Case {
        const char* program;
        QStringList args;
        int sig;
    };
    const Case cases[] = {
        {"app/Orven", {"/INISYS:" + ini}, SIGTERM},
        {"app/Orven", {"/INISYS:" + ini}, SIGINT},
        {"dbconfig/Orven_DBConfig", {}, SIGTERM},
        {"installer/OrvenInstall", {}, SIGINT},
    };
    for (const Case& c : cases) {
        const QString program = binary(c.program);
        // A missing program fails its case but lets the other programs still be checked.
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
