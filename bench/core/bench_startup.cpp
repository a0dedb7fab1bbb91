// Start-up time of the main program: process start to the login window shown
// (ORVEN_SMOKE_LOGIN=1), on demo databases with 10 000 members.
#include "schema/SchemaUpgrade.h"
#include "platform/data/Firebird.h"
#include "platform/ini/IniFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

struct Demo {
    QTemporaryDir dir;
    QString ini;
    QString error;
};

Demo& demo()
{
    static Demo d = [] {
        Demo x;
        const QString members = qEnvironmentVariable("ORVEN_BENCH_MEMBERS", "10000");
        QProcess tool;
        tool.start(QStringLiteral(ORVEN_DB_TOOL), {"demo", x.dir.path(), "--members", members});
        if (!tool.waitForFinished(1800000) || tool.exitCode() != 0) {
            x.error = "orven-db demo failed: " + QString::fromLocal8Bit(tool.readAllStandardError());
            return x;
        }
        x.ini = QDir(x.dir.path()).filePath("Orven_Sys.ini");
        // The program converts an older demo itself after a question; do it here.
        orven::IniFile ini(x.ini);
        orven::ConnectionParams p;
        p.database = ini.readString("OrvenSerwer", "Database_Orven");
        p.userName = "SYSDBA";
        orven::Connection c;
        c.open(p);
        orven::Transaction tr(c);
        const int v = orven::readSchemaVersion(tr);
        tr.commit();
        QString err;
        if (v < orven::kWersjaBazy && !orven::upgradeDatabase(tr, v, &err))
            x.error = "upgrade failed: " + err;
        return x;
    }();
    return d;
}

void BM_StartToLoginWindow(benchmark::State& state)
{
    Demo& d = demo();
    if (!d.error.isEmpty()) {
        state.SkipWithError(d.error.toStdString().c_str());
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVEN_SMOKE_LOGIN", "1");
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(d.dir.path());
        p.start(QStringLiteral(ORVEN_PROGRAM), {"/INISYS:" + d.ini});
        // Time to the line, not to the process end.
        QByteArray out;
        while (!out.contains("ORVEN_LOGIN_SHOWN") && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
        }
        state.PauseTiming();
        p.waitForFinished(60000);
        if (!out.contains("ORVEN_LOGIN_SHOWN"))
            state.SkipWithError("the login window was not shown");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToLoginWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
