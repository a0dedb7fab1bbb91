// The member picker (Lista kontrahentów) over a demo of 50 000 members (ORVEN_BENCH_MEMBERS
// overrides), made by the demo tool with its upgrade. The iteration's time: from
// constructing the window (its select opened, its first screen of members fetched) to the
// window shown and its grid painted. Target: under 100 ms. Then the rest of the members
// arrive while the event loop runs: complete_ms, from constructing the window to the last
// member in (the list then in its final order), held to the engine's own fetch of the
// picker's select in the same iteration, every row into nothing (engine_ms; target
// over_engine = complete_ms / engine_ms at most 1.2), the two taking turns to go first.
// Beside them: the engine's fetch of the rows the window had when first painted
// (engine_first_ms), and of the bare members (bare_ms, what an unjoined select costs
// the engine).
#include "platform/data/SilnikWbudowany.h"
#include "bench/common/MinMedMax.h"
#include "bench/common/ProcessCpu.h"
#include "bench/common/ToolDemo.h"
#include "bench/common/WideTable.h"
#include "core/Dm_main.h"
#include "registers/Fm_lista_kth.h"
#include "platform/ui/DbGrid.h"
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    pomiary::RawFetch bare(d.database,
                           "SELECT k.ID_KONTRAH, k.NAZWISKO, k.IMIE, k.UZYTY, k.ID_KODY, k.ADR_ULICA, "
                           "k.ADR_NR_DOMU, k.ADR_NR_LOKALU, k.PESEL, k.NIP, k.IMIE_OJCA FROM KONTRAH k");
    pomiary::RawFetch own(d.database, sql);
    double engineMs = 0, engineFirstMs = 0, shownMs = 0, completeMs = 0, bareMs = 0, cpuShown = 0, cpuComplete = 0;
    int firstRows = 0;
    std::vector<double> shown, complete, engine, ratio;
    bool silnikNajpierw = false;
    for (auto _ : state) {
        // The pair alternates which of the two goes first: neither always meets the
        // caches the other warmed.
        silnikNajpierw = !silnikNajpierw;
        const auto silnikRaz = [&] {
            auto t0 = Clock::now();
            bare.run();
            bareMs += msSince(t0);
            t0 = Clock::now();
            if (own.run() != d.members)
                state.SkipWithError("engine fetch short");
            engineMs += msSince(t0);
            engine.push_back(msSince(t0));
        };
        if (silnikNajpierw)
            silnikRaz();

        PaintCounter pc;
        double c0 = pomiary::processCpuMs();
        auto t0 = Clock::now();
        auto p = std::make_unique<Tform_lista_kth>(dm.kontekst, nullptr);
        p->DBGrid1->viewport()->installEventFilter(&pc);
        p->show();
        for (int i = 0; i < 1000 && pc.paints == 0; ++i)
            QApplication::processEvents();
        const double ms = msSince(t0);
        cpuShown += pomiary::processCpuMs() - c0;
        shownMs += ms;
        shown.push_back(ms);
        firstRows = p->q_kth->rowCount();
        state.SetIterationTime(ms / 1000.0);
        while (!p->q_kth->fetchComplete())
            QApplication::processEvents();
        completeMs += msSince(t0);
        complete.push_back(msSince(t0));
        cpuComplete += pomiary::processCpuMs() - c0;
        if (pc.paints == 0 || p->q_kth->rowCount() != d.members)
            state.SkipWithError("picker not painted or short of members");
        p.reset();
        QApplication::processEvents();
        if (!silnikNajpierw)
            silnikRaz();
        ratio.push_back(complete.back() / engine.back());
        t0 = Clock::now();
        own.run(firstRows);
        engineFirstMs += msSince(t0);
    }
    const double n = double(state.iterations());
    state.counters["members"] = d.members;
    state.counters["first_rows"] = firstRows;
    state.counters["engine_first_ms"] = engineFirstMs / n;
    state.counters["shown_ms"] = shownMs / n;
    state.counters["engine_ms"] = engineMs / n;
    state.counters["complete_ms"] = completeMs / n;
    state.counters["over_engine"] = completeMs / engineMs;
    state.counters["shown_cpu_ms"] = cpuShown / n;
    state.counters["complete_cpu_ms"] = cpuComplete / n;
    state.counters["bare_ms"] = bareMs / n;
    // min / median / max of each.
    // over_engine_pair: each iteration's complete_ms over its own engine_ms.
    for (auto& [name, v] :
         {std::pair {"shown", &shown}, {"complete", &complete}, {"engine", &engine}, {"over_engine_pair", &ratio}})
        pomiary::minMedMax(state, name, *v);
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
