// The demo as `orven-db demo` makes it, measured as the whole tool process: creating
// the three databases, filling 1 000 or 10 000 members with their parcels, the schema
// upgrade the tool runs after filling, and the settings file (the target is seconds, not
// minutes). Against: creating one empty ORVEN database, buffered and with forced writes.
#include "platform/data/SilnikWbudowany.h"
#include "tools/Demo.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orven::schemat;

static void BM_DemoToolWithUpgrade(benchmark::State& state)
{
    const int members = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tmp;
        state.ResumeTiming();
        QProcess tool;
        tool.start(QStringLiteral(ORVEN_DB_TOOL),
                   {"demo", tmp.filePath("demo"), "--members", QString::number(members)});
        if (!tool.waitForFinished(1800000) || tool.exitCode() != 0) {
            state.SkipWithError(("orven-db demo failed: " + tool.readAllStandardError()).constData());
            break;
        }
    }
    state.counters["members"] = members;
}
BENCHMARK(BM_DemoToolWithUpgrade)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

static void BM_CreateOrvenDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tmp;
        state.ResumeTiming();
        createOrvenDatabase(demoParams(tmp.filePath("Orven.fdb")),
                            state.range(0) ? WriteMode::Forced : WriteMode::Buffered);
    }
}
BENCHMARK(BM_CreateOrvenDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    orven::przygotujSilnikWbudowany(); // the engine configured as the program configures it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
