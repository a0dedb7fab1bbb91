// Each program writes its process environment only before its first thread: glibc's setenv
// beside another thread's getenv (fontconfig's, the engine's, Qt's) is undefined and once
// killed Orven at start. A preloaded library writes down every write made beside a thread.
#include "schema/SchemaUpgrade.h"
#include "tests/support/TestDb.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace orven;

namespace {

QString binary(const char* relative)
{
    const QString r = QString::fromUtf8(relative);
    return r.startsWith(QLatin1Char('/')) ? r : qEnvironmentVariable("ORVEN_TEST_BINARY_DIR") + QLatin1Char('/') + r;
}

TEST(Environment, NoProgramWritesItBesideAThread)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("zapisy.txt");
    const QString ini = dir.filePath("Orven_Sys.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=2\n[WspolnySerwer]\nSerwer=\nProtocol=Local\n"
                "[OrvenSerwer]\nDatabase_Orven="
                + test::freshUpgradedOrvenDb().toUtf8()
                + "\n[UDXSerwer]\nDatabase_SYS=" + test::freshUdxSysDb().toUtf8() + "\n");
    }
    struct Case {
        const char* program;
        QStringList args;
        const char* smoke; // Orven to its main window and out; the others are ended by a signal
    };
    const Case cases[] = {
        {"app/Orven", {"/INISYS:" + ini, "/USER:ADMIN", "/PASS:" + schemat::defaultAdminPassword()}, "main"},
        {"dbconfig/Orven_DBConfig", {}, nullptr},
        {"installer/OrvenInstall", {}, nullptr},
        {ORVEN_DB_TOOL, {"create-orven", dir.filePath("NOWA.FDB")}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        QFile::remove(log);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", QStringLiteral(ORVEN_PODGLAD_SRODOWISKA));
        env.insert("ORVEN_PODGLAD_SRODOWISKA", log);
        // The sanitizers' runtime is linked into the program; the preloaded library goes first.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("FIREBIRD"); // as on a clerk's machine: the program points the engine itself
        if (c.smoke)
            env.insert("ORVEN_SMOKE_LOGIN", c.smoke);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(binary(c.program), c.args);
        ASSERT_TRUE(p.waitForStarted(30000));
        const bool konczySie = c.smoke || QString::fromUtf8(c.program) == QLatin1String(ORVEN_DB_TOOL);
        if (!konczySie && !p.waitForFinished(2500))
            ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), konczySie ? 0 : 128 + SIGTERM) << p.readAllStandardError().toStdString();
        QFile f(log);
        const QByteArray zapisy = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        EXPECT_TRUE(zapisy.isEmpty()) << zapisy.toStdString();
    }
}

} // namespace
