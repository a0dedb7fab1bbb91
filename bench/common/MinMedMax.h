#pragma once
// A series of one benchmark's measurements as three counters: <name>_min, <name>_med and
// <name>_max (none for an empty series).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace orven::pomiary {

inline void minMedMax(benchmark::State& state, const std::string& name, std::vector<double> v)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    state.counters[name + "_min"] = v.front();
    state.counters[name + "_med"] = v[v.size() / 2];
    state.counters[name + "_max"] = v.back();
}

} // namespace orven::pomiary
