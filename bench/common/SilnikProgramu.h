#pragma once
// The main of a benchmark over the embedded engine: the engine configured as the
// program configures it (its configuration folder: SuperClassic, a page cache per
// attachment) before the first attachment, then the benchmarks run.
#include "platform/data/SilnikWbudowany.h"
#include <benchmark/benchmark.h>

namespace orven::pomiary {

inline int uruchomPomiary(int argc, char** argv)
{
    przygotujSilnikWbudowany();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orven::pomiary
