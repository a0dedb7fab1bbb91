// The program itself on real databases: started with ORVEN_SMOKE_LOGIN=1 it
// reaches the login window and ends with code 0.
#include "schema/SchemaUpgrade.h"
#include "schema/Passwords.h"
#include "tests/support/TestDb.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::schemat;

namespace {

QString program() { return qEnvironmentVariable("ORVEN_TEST_BINARY_DIR") + QStringLiteral("/app/Orven"); }

void writeSettings(const QString& path, const QString& orvenDb, const QString& sysDb)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=2\n[WspolnySerwer]\nSerwer=\nProtocol=Local\n"
            "[OrvenSerwer]\nDatabase_Orven="
            + orvenDb.toUtf8() + "\n[UDXSerwer]\nDatabase_SYS=" + sysDb.toUtf8() + "\n");
}

TEST(Startup, SmokeLoginReachesTheLoginWindow)
{
    setPasswordCost(PasswordCost::Minimal);
    const QString orvenDb = orven::test::freshUpgradedOrvenDb();
    QTemporaryDir dir;
    const QString ini = dir.filePath("Orven_Sys.ini");
    writeSettings(ini, orvenDb, orven::test::freshUdxSysDb());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVEN_SMOKE_LOGIN", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(program(), {"/INISYS:" + ini});
    ASSERT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
    // A sanitizer's report also ends the program with 1: its words go with the failure.
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(p.exitCode(), 0) << err;
    EXPECT_TRUE(p.readAllStandardOutput().contains("ORVEN_LOGIN_SHOWN")) << err;
}

// A database that cannot be opened ends the start with its error naming it and code 1,
// whether the login window waited for it (ORVEN) or the first "OK" did (UDX_SYS).
TEST(Startup, UnopenableDatabaseEndsWithItsErrorAndCodeOne)
{
    setPasswordCost(PasswordCost::Minimal);
    QTemporaryDir dir;
    const QString brak = dir.filePath("BRAK.FDB");
    const QString orvenDb = orven::test::freshUpgradedOrvenDb();
    const QString sysDb = orven::test::freshUdxSysDb();
    struct Case {
        const char* name;
        QString orvenDb, sysDb;
        const char* smoke; // "1": nobody logs in; "main": "OK" with ADMIN's first password
    };
    const Case cases[] = {
        {"ORVEN", brak, sysDb, "1"},
        {"ORVEN, OK", brak, sysDb, "main"},
        {"UDX_SYS", orvenDb, brak, "1"},
        {"UDX_SYS, OK", orvenDb, brak, "main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ini = dir.filePath("Orven_Sys.ini");
        writeSettings(ini, c.orvenDb, c.sysDb);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVEN_SMOKE_LOGIN", c.smoke);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program(), {"/INISYS:" + ini, "/USER:ADMIN", "/PASS:" + defaultAdminPassword()});
        ASSERT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1) << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("ORVEN_MESSAGE: ")), 1) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("ORVEN_MESSAGE: Nie można połączyć się z bazą danych ") + brak))
            << out.toStdString();
    }
}

// Whether the process has SIGTERM blocked: its main has taken the signals over.
bool sygnalPrzejety(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& linia : f.readAll().split('\n'))
        if (linia.startsWith("SigBlk:"))
            return (linia.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// SIGTERM at any moment of the start (the desktop logging out while the program opens)
// ends it with 128 + 15: the end waits for the thread still opening ORVEN and UDX_SYS
// before it rolls back and closes, so the two never meet in one connection. Nothing is
// left held: both databases open and the registry row the start writes takes a write.
TEST(Startup, SignalAtAnyMomentOfTheStartEndsInOrder)
{
    setPasswordCost(PasswordCost::Minimal);
    const QString orvenDb = orven::test::freshUpgradedOrvenDb();
    const QString sysDb = orven::test::freshUdxSysDb();
    QTemporaryDir dir;
    const QString ini = dir.filePath("Orven_Sys.ini");
    writeSettings(ini, orvenDb, sysDb);
    // Counted from main's first line (before it the signal ends any process), through the
    // engine loading and the databases opening, to the login window shown.
    for (int ms : {0, 5, 15, 30, 50, 80, 120, 180, 250, 350, 500, 800, 1300}) {
        SCOPED_TRACE(ms);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program(), {"/INISYS:" + ini});
        ASSERT_TRUE(p.waitForStarted(30000));
        while (!sygnalPrzejety(p.processId()) && p.state() == QProcess::Running)
            QThread::usleep(200);
        QThread::msleep(ms);
        ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(60000)) << "still running";
        const std::string err = p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(p.exitCode(), 128 + SIGTERM) << err;

        Connection orven, sys;
        orven.open(orven::test::embeddedParams(orvenDb));
        sys.open(orven::test::embeddedParams(sysDb));
        Transaction o(orven);
        o.start();
        EXPECT_EQ(readSchemaVersion(o), kWersjaBazy);
        Transaction t(sys);
        t.start();
        Query(t, "UPDATE DEF_DB SET NAZWA = NAZWA").exec();
        t.commit();
    }
}

} // namespace
