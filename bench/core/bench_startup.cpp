// Start-up of the main program measured from outside as a whole process, on a real
// display (an Xvfb server started here when DISPLAY is not set): from process start to
// the login window mapped and painted (ORVEN_SMOKE_LOGIN=1 prints ORVEN_LOGIN_SHOWN
// then), on a demo of 10 000 members (ORVEN_BENCH_MEMBERS overrides; ORVEN_BENCH_DEMO
// names a folder the demo tool filled before, to skip making one).
// Against: a trivial Qt program (this binary with --trivial-window) showing one dialog
// the same way, started alternately with the program in every iteration. Counters:
// login_ms, trivial_ms and their difference, what the program adds before its login.
#include "schema/SchemaUpgrade.h"
#include "platform/data/Firebird.h"
#include "platform/ini/IniFile.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Demo {
    QTemporaryDir dir;
    QString reused; // ORVEN_BENCH_DEMO: a folder the demo tool filled before
    QString ini;
    QString error;
    QString path() const { return reused.isEmpty() ? dir.path() : reused; }
};

Demo& demo()
{
    static Demo d = [] {
        Demo x;
        x.reused = qEnvironmentVariable("ORVEN_BENCH_DEMO");
        if (x.reused.isEmpty()) {
            const QString members = qEnvironmentVariable("ORVEN_BENCH_MEMBERS", "10000");
            QProcess tool;
            tool.start(QStringLiteral(ORVEN_DB_TOOL), {"demo", x.dir.path(), "--members", members});
            if (!tool.waitForFinished(1800000) || tool.exitCode() != 0) {
                x.error = "orven-db demo failed: " + QString::fromLocal8Bit(tool.readAllStandardError());
                return x;
            }
        }
        x.ini = QDir(x.path()).filePath("Orven_Sys.ini");
        // The program converts an older demo itself after a question; do it here.
        orven::ini::IniFile ini(x.ini);
        orven::ConnectionParams p;
        p.database = ini.readString("OrvenSerwer", "Database_Orven");
        p.userName = "SYSDBA";
        orven::Connection c;
        c.open(p);
        orven::Transaction tr(c);
        const int v = orven::schemat::readSchemaVersion(tr);
        tr.commit();
        QString err;
        if (v < orven::schemat::kWersjaBazy && !orven::schemat::upgradeDatabase(tr, v, &err))
            x.error = "upgrade failed: " + err;
        return x;
    }();
    return d;
}

// An Xvfb of our own unless a display is given.
struct Display {
    std::unique_ptr<QProcess> server;
    QString error;
    Display()
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        server = std::make_unique<QProcess>();
        const QString name = QStringLiteral(":%1").arg(90 + QCoreApplication::applicationPid() % 100);
        server->start("Xvfb", {name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!server->waitForStarted(5000)) {
            error = "Xvfb did not start";
            return;
        }
        QThread::msleep(500);
        qputenv("DISPLAY", name.toLatin1());
    }
    ~Display()
    {
        if (server) {
            server->terminate();
            server->waitForFinished(3000);
        }
    }
};

// Milliseconds from starting `program` to its line on standard output.
double timeToLine(const QString& program, const QStringList& args, const QProcessEnvironment& env, const QString& dir,
                  bool& ok)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    while (!out.contains("ORVEN_LOGIN_SHOWN") && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(20);
        out += p.readAllStandardOutput();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    ok = out.contains("ORVEN_LOGIN_SHOWN");
    p.waitForFinished(60000);
    return ms;
}

void BM_StartToLoginWindow(benchmark::State& state)
{
    Demo& d = demo();
    static Display display;
    if (!d.error.isEmpty() || !display.error.isEmpty()) {
        state.SkipWithError((d.error + display.error).toStdString().c_str());
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVEN_SMOKE_LOGIN", "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    double login = 0, trivial = 0;
    for (auto _ : state) {
        bool ok1 = false, ok2 = false;
        const double t = timeToLine(QCoreApplication::applicationFilePath(), {"--trivial-window"}, env, d.path(), ok2);
        const double l = timeToLine(QStringLiteral(ORVEN_PROGRAM), {"/INISYS:" + d.ini}, env, d.path(), ok1);
        if (!ok1 || !ok2)
            state.SkipWithError("a window was not shown");
        login += l;
        trivial += t;
        state.SetIterationTime(l / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["login_ms"] = login / n;
    state.counters["trivial_ms"] = trivial / n;
    state.counters["added_ms"] = (login - trivial) / n;
}
BENCHMARK(BM_StartToLoginWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The reference program: one dialog shown and reported the way the login window is.
int trivialWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.resize(400, 250);
    dialog.show();
    QElapsedTimer t;
    t.start();
    while (!(dialog.windowHandle() && dialog.windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    std::fputs("ORVEN_LOGIN_SHOWN\n", stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--trivial-window") == 0)
        return trivialWindow(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
