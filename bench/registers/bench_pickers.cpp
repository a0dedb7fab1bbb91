// The member picker (Lista kontrahentów) over a demo of 50 000 members (ORVEN_BENCH_MEMBERS
// overrides), made by the demo tool with its upgrade: from constructing the window (its
// query run, every member fetched, places looked up, rows sorted by name on the client)
// to the window shown and its grid painted. Target: under 150 ms.
// Against, in the same iteration: the engine's own fetch into nothing of the select the
// picker runs (the bare members; counters engine_ms, over_engine, engine_cpu_ms), and of
// the same rows joined by the engine as the picker shows them (joined_ms).
#include "platform/data/SilnikWbudowany.h"
#include "bench/common/ToolDemo.h"
#include "bench/common/WideTable.h"
#include "core/Dm_main.h"
#include "registers/Fm_lista_kth.h"
#include "registers/rules/ListaKontrahentow.h"
#include "platform/ui/DbGrid.h"
#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>

using namespace orven;
using namespace orven::pomiary;

namespace {

pomiary::ToolDemo& demo()
{
    static pomiary::ToolDemo d(QStringLiteral(ORVEN_DB_TOOL), 50000);
    return d;
}

using pomiary::Clock;
using pomiary::msSince;
using pomiary::PaintCounter;

// The process's CPU time: steadier than wall time on a shared machine.
double cpuNow()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void BM_MemberPicker(benchmark::State& state)
{
    auto& d = demo();
    if (!d.error.isEmpty()) {
        state.SkipWithError(d.error.toStdString().c_str());
        return;
    }
    TDataModule1 dm(nullptr, QStringList {"/INISYS:" + d.ini});
    dm.PlikIni = QDir(d.path()).filePath("ORVEN.INI");
    dm.ADTransaction1->start();
    QString sql;
    {
        Tform_lista_kth probe(dm.kontekst, nullptr);
        sql = probe.q_kth->sql();
    }
    pomiary::RawFetch joined(d.database, rejestry::sqlListaKontrahentowZlaczona().toUtf8().constData());
    pomiary::RawFetch own(d.database, sql.toUtf8().constData());
    double engineMs = 0, pickerMs = 0, engineCpu = 0, pickerCpu = 0, joinedMs = 0;
    for (auto _ : state) {
        const auto j0 = Clock::now();
        joined.run();
        joinedMs += msSince(j0);
        auto t0 = Clock::now();
        double c0 = cpuNow();
        if (own.run() != d.members)
            state.SkipWithError("engine fetch short");
        engineMs += msSince(t0);
        engineCpu += cpuNow() - c0;

        PaintCounter pc;
        c0 = cpuNow();
        t0 = Clock::now();
        auto p = std::make_unique<Tform_lista_kth>(dm.kontekst, nullptr);
        p->DBGrid1->viewport()->installEventFilter(&pc);
        p->show();
        for (int i = 0; i < 1000 && pc.paints == 0; ++i)
            QApplication::processEvents();
        const double ms = msSince(t0);
        pickerCpu += cpuNow() - c0;
        pickerMs += ms;
        state.SetIterationTime(ms / 1000.0);
        if (pc.paints == 0 || p->q_kth->rowCount() != d.members)
            state.SkipWithError("picker not painted or short of members");
        p.reset();
        QApplication::processEvents();
    }
    state.counters["members"] = d.members;
    state.counters["engine_ms"] = engineMs / double(state.iterations());
    state.counters["over_engine"] = pickerMs / engineMs;
    state.counters["cpu_ms"] = pickerCpu / double(state.iterations());
    state.counters["engine_cpu_ms"] = engineCpu / double(state.iterations());
    state.counters["joined_ms"] = joinedMs / double(state.iterations());
}
BENCHMARK(BM_MemberPicker)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // kept to the end: tearing it down in exit handlers crashes
    przygotujSilnikWbudowany(); // the engine configured as the programs run it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
