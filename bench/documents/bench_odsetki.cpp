// Interest for 100 000 receivables with settlements, the pure calculation over
// inputs already loaded (as an interest run holds them).
#include "documents/rules/Odsetki.h"
#include <benchmark/benchmark.h>
#include <random>

using namespace orven;
using namespace orven::dokumenty;

namespace {

// Inputs built once for the benchmark. naleznosci and od are parallel, so od[i] is the start date
// passed with naleznosci[i].
struct Dane {
    StawkiOdsetek stawki;
    QVector<NaleznoscOdsetek> naleznosci;
    QVector<QDate> od;
};

const Dane& dane()
{
    // A static local built by a lambda, so the 100 000 receivables are generated on the first call
    // only.
    static const Dane d = [] {
        Dane x;
        x.stawki.zaokr = -2;
        // One rate period per calendar year from 2010 to 2026, with the rate varying by rok % 7.
        // For example, 2018 % 7 = 2 gives Money::fromUnits(70000).
        for (int rok = 2010; rok <= 2026; ++rok)
            x.stawki.okresy.push_back(
                {rok, QDate(rok, 1, 1), QDate(rok, 12, 31), Money::fromUnits(50000 + (rok % 7) * 10000)});
        // A fixed seed, so every run computes over the same receivables.
        std::mt19937 los(19);
        for (int i = 0; i < 100000; ++i) {
            NaleznoscOdsetek n;
            n.naliczac = true;
            n.sumaDokumentu = Money::fromUnits(100000 + std::int64_t(los() % 5000000));
            const QDate od = QDate(2018, 3, 31).addDays(los() % 2000);
            QDate data = od;
            const int ile = int(los() % 4); // 0..3 settlement dates
            for (int k = 0; k < ile; ++k) {
                // Each settlement date is 1 to 200 days after the previous one, so the dates
                // strictly increase from od.
                data = data.addDays(1 + los() % 200);
                n.rozliczenia.push_back({data, Money::fromUnits(10000 + std::int64_t(los() % 100000))});
            }
            // About one receivable in ten also carries earlier interest, dated 30 days after its
            // start.
            if (los() % 10 == 0) {
                n.dataPoprzednichOdsetek = od.addDays(30);
                n.kwotaPoprzednichOdsetek = n.sumaDokumentu;
            }
            x.naleznosci.push_back(std::move(n));
            x.od.push_back(od);
        }
        return x;
    }();
    return d;
}

void BM_LiczOdsetki100k(benchmark::State& state)
{
    // Called before the timed loop, so building the inputs is never measured.
    const Dane& d = dane();
    const QDate doDnia(2026, 12, 15);
    for (auto _ : state) {
        Money suma;
        for (qsizetype i = 0; i < d.naleznosci.size(); ++i)
            suma += LiczOdsetki(d.naleznosci[i], d.stawki, d.naleznosci[i].sumaDokumentu, d.od[i], doDnia);
        // Keeps the sum alive so the calls to LiczOdsetki cannot be dropped.
        benchmark::DoNotOptimize(suma);
    }
}
BENCHMARK(BM_LiczOdsetki100k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
