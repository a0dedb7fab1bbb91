// Building the demo: creating the three databases and filling 10 000 members
// with their parcels (the target is seconds, not minutes).
#include "schema/Demo.h"
#include "schema/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orven::schema;

static void BM_DemoCreateAndFill(benchmark::State& state)
{
    const int members = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tmp;
        state.ResumeTiming();
        const DemoFiles files = createDemoDatabases(tmp.filePath("demo"));
        DemoOptions options;
        options.members = members;
        const DemoSummary sum = fillDemo(demoParams(files.orven), demoParams(files.udxSys), options);
        writeDemoSettings(files);
        state.counters["parcels"] = sum.parcels;
    }
    state.counters["members"] = members;
}
BENCHMARK(BM_DemoCreateAndFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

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

BENCHMARK_MAIN();
