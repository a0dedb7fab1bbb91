// Colour rule of a result grid evaluated for 100 000 rows.
#include "analyses/rules/TVrkParser.h"

#include <benchmark/benchmark.h>

using namespace orven;
using namespace orven::analizy;

namespace {

constexpr int kWiersze = 100000;
const QString kRegula = QStringLiteral("JEŻELI(KWOTA>1000;255;(-1))");

// Parsed once; per row only the variable's value changes.
void BM_RegulaKoloru_RozbiorRaz(benchmark::State& state)
{
    TVrkParser p;
    p.DodajZmienna(QStringLiteral("KWOTA"));
    p.Rozbierz(kRegula);
    TVrkWartosc& kwota = p.Zmienne()[0].Wartosc;
    for (auto _ : state) {
        int suma = 0;
        for (int w = 0; w < kWiersze; ++w) {
            kwota = TVrkWartosc::waluta(std::int64_t(w % 2000) * 10000 + 25);
            suma += p.Oblicz(kRegula, true).calkowita();
        }
        benchmark::DoNotOptimize(suma);
    }
    state.SetItemsProcessed(state.iterations() * kWiersze);
}
BENCHMARK(BM_RegulaKoloru_RozbiorRaz)->Unit(benchmark::kMillisecond);

// The same with a fresh parser per row (tokenising every time).
void BM_RegulaKoloru_NowyParser(benchmark::State& state)
{
    for (auto _ : state) {
        int suma = 0;
        for (int w = 0; w < kWiersze; ++w) {
            TVrkParser p;
            p.DodajZmienna(QStringLiteral("KWOTA"));
            p.Zmienne()[0].Wartosc = TVrkWartosc(double(w % 2000) + 0.25);
            suma += p.Oblicz(kRegula, false).calkowita();
        }
        benchmark::DoNotOptimize(suma);
    }
    state.SetItemsProcessed(state.iterations() * kWiersze);
}
BENCHMARK(BM_RegulaKoloru_NowyParser)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
