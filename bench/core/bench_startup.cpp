// Start-up of the main program measured from outside as a whole process, on a real
// display (an Xvfb server started here when DISPLAY is not set): from process start to
// the login window mapped and painted (ORVEN_SMOKE_LOGIN=1 prints ORVEN_LOGIN_SHOWN
// then), and to the main window mapped and painted after the login window's "OK"
// (ORVEN_SMOKE_LOGIN=main, ADMIN with the first password: ORVEN_MAIN_SHOWN), on a demo
// of 10 000 members (ORVEN_BENCH_MEMBERS overrides; ORVEN_BENCH_DEMO names a folder the
// demo tool filled before, to skip making one).
// Against: a trivial Qt program (bench_core_trivial_window, Qt's widgets alone) showing one
// dialog and saying so after its first paint, as the program's smoke run does, started the
// same way on the same display and platform plugin, alternately with the program in every
// iteration (which of the two goes first alternates too). Counters:
// the program's and the trivial program's mean times, their difference, and the
// ratio of each pair (program over trivial) as min, median and max.
#include "schema/SchemaUpgrade.h"
#include "platform/data/Firebird.h"
#include "platform/ini/IniFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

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

// Milliseconds from starting `program` to `line` on its standard output.
double timeToLine(const QString& program, const QStringList& args, const QProcessEnvironment& env, const QString& dir,
                  bool& ok, const QByteArray& line = "ORVEN_LOGIN_SHOWN")
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    while (!out.contains(line) && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(20);
        out += p.readAllStandardOutput();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    ok = out.contains(line);
    p.waitForFinished(60000);
    return ms;
}

// The program (to `line`, ORVEN_SMOKE_LOGIN=`smoke`) and the trivial window in turns.
void startAgainstTrivial(benchmark::State& state, const char* smoke, const QStringList& args, const QByteArray& line)
{
    Demo& d = demo();
    static Display display;
    if (!d.error.isEmpty() || !display.error.isEmpty()) {
        state.SkipWithError((d.error + display.error).toStdString().c_str());
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVEN_SMOKE_LOGIN", smoke);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    double program = 0, trivial = 0;
    std::vector<double> ratios;
    bool trywialnyPierwszy = true;
    for (auto _ : state) {
        bool ok1 = false, ok2 = false;
        auto startTrywialnego
            = [&] { return timeToLine(QStringLiteral(ORVEN_TRIVIAL_WINDOW), {}, env, d.path(), ok2); };
        auto startProgramu = [&] {
            return timeToLine(QStringLiteral(ORVEN_PROGRAM), QStringList {"/INISYS:" + d.ini} + args, env, d.path(),
                              ok1, line);
        };
        double t = 0, l = 0;
        if (std::exchange(trywialnyPierwszy, !trywialnyPierwszy)) {
            t = startTrywialnego();
            l = startProgramu();
        } else {
            l = startProgramu();
            t = startTrywialnego();
        }
        if (!ok1 || !ok2)
            state.SkipWithError("a window was not shown");
        program += l;
        trivial += t;
        ratios.push_back(l / t);
        state.SetIterationTime(l / 1000.0);
    }
    const double n = double(state.iterations());
    std::sort(ratios.begin(), ratios.end());
    state.counters["program_ms"] = program / n;
    state.counters["trivial_ms"] = trivial / n;
    state.counters["added_ms"] = (program - trivial) / n;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
}

void BM_StartToLoginWindow(benchmark::State& state) { startAgainstTrivial(state, "1", {}, "ORVEN_LOGIN_SHOWN"); }
BENCHMARK(BM_StartToLoginWindow)->Unit(benchmark::kMillisecond)->Iterations(21)->UseManualTime();

// The login confirmed at once with the demo's ADMIN and its first password: the
// password's hash (at the program's cost) is checked on the way.
void BM_StartToMainWindow(benchmark::State& state)
{
    startAgainstTrivial(state, "main", {"/USER:ADMIN", "/PASS:" + orven::schemat::defaultAdminPassword()},
                        "ORVEN_MAIN_SHOWN");
}
BENCHMARK(BM_StartToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(21)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
