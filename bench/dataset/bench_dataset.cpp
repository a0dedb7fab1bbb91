// Client-side sort and filter of a whole-fetch dataset of 100 000 rows (from memory:
// the rows are handed in, no query). Sorts alternate two orders so each round really
// sorts; a filter round times applying the filter alone (clearing it is not timed),
// once without and once with a sort order set; the plain sorts of the same rows are the
// reference for the filtered-and-sorted rounds.
#include "platform/data/Dataset.h"
#include <benchmark/benchmark.h>
#include <random>

using namespace orven;

namespace {

FieldDef fd(const QString& name, FieldType t, int scale = 0)
{
    FieldDef f;
    f.name = name;
    f.type = t;
    f.scale = scale;
    return f;
}

// Members-like rows: surname and first name, commune, amount, date.
const ResultSet& members()
{
    static const ResultSet rs = [] {
        const char* surnames[] = {
            "Nowak",      "Kowalski",  "Wiśniewski", "Wójcik",    "Kowalczyk", "Kamiński",  "Lewandowski", "Zieliński",
            "Szymański",  "Woźniak",   "Dąbrowski",  "Kozłowski", "Jankowski", "Mazur",     "Kwiatkowski", "Krawczyk",
            "Piotrowski", "Grabowski", "Nowakowski", "Pawłowski", "Michalski", "Nowicki",   "Adamczyk",    "Dudek",
            "Zając",      "Wieczorek", "Jabłoński",  "Król",      "Majewski",  "Olszewski", "Żak",         "Łuczak"};
        const char* names[]
            = {"Anna", "Piotr",     "Krzysztof", "Maria", "Andrzej",   "Małgorzata", "Jan",     "Łukasz",
               "Ewa",  "Stanisław", "Zofia",     "Józef", "Agnieszka", "Tomasz",     "Barbara", "Paweł"};
        const char* communes[] = {"Orle", "Biała", "Łomża", "Śniadowo", "Zbójna", "Piątnica", "Wizna", "Jedwabne"};
        ResultSet r;
        r.fields = {fd("ID", FieldType::Integer),    fd("NAZWISKO_IMIE", FieldType::String),
                    fd("GMINA", FieldType::String),  fd("KWOTA", FieldType::Numeric, 2),
                    fd("DATA_DOK", FieldType::Date), fd("ID_GMINY", FieldType::Integer)};
        std::mt19937 gen(12345);
        r.rows.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            const int c = int(gen() % 8);
            r.rows.push_back(
                {i + 1,
                 QString::fromUtf8(surnames[gen() % 32]) + QLatin1Char(' ') + QString::fromUtf8(names[gen() % 16]),
                 QString::fromUtf8(communes[c]), Value(Decimal {std::int64_t(gen() % 5000000), 2}),
                 QDate(2020, 1, 1).addDays(gen() % 1800), c + 1});
        }
        return r;
    }();
    return rs;
}

void sortBench(benchmark::State& state, const char* a, const char* b)
{
    Dataset ds;
    ds.openFrom(members());
    bool flip = false;
    for (auto _ : state) {
        ds.setIndexFieldNames(flip ? a : b); // alternate so every round really sorts
        flip = !flip;
        benchmark::DoNotOptimize(ds.recNo());
    }
    state.SetItemsProcessed(state.iterations() * ds.rowCount());
}

// Only applying the filter is timed; clearing it again runs with the clock paused.
// With a sort order set, applying also re-sorts what the filter keeps.
void filterBench(benchmark::State& state, const char* expr, const char* order = "")
{
    Dataset ds;
    ds.openFrom(members());
    ds.setIndexFieldNames(order);
    ds.setFiltered(true);
    int visible = 0;
    for (auto _ : state) {
        ds.setFilter(expr);
        visible = ds.rowCount();
        state.PauseTiming();
        ds.setFilter("");
        state.ResumeTiming();
    }
    state.counters["visible"] = visible;
}

void BM_SortTextThenMoney(benchmark::State& s) { sortBench(s, "NAZWISKO_IMIE:A;KWOTA:D;", "NAZWISKO_IMIE:D;KWOTA:A;"); }
void BM_SortIntThenDate(benchmark::State& s) { sortBench(s, "ID_GMINY;DATA_DOK:D", "ID_GMINY:D;DATA_DOK"); }
void BM_SortCommuneThenName(benchmark::State& s) { sortBench(s, "GMINA;NAZWISKO_IMIE", "GMINA:D;NAZWISKO_IMIE:D"); }
void BM_FilterLikeAndAmount(benchmark::State& s) { filterBench(s, "NAZWISKO_IMIE Like '%ski%' and KWOTA >= '100,00'"); }
void BM_FilterEqualsOrDate(benchmark::State& s) { filterBench(s, "GMINA = 'Orle' or DATA_DOK >= '2024-01-01'"); }
void BM_FilterLikeAndAmountSorted(benchmark::State& s)
{
    filterBench(s, "NAZWISKO_IMIE Like '%ski%' and KWOTA >= '100,00'", "NAZWISKO_IMIE;KWOTA:D");
}
void BM_FilterEqualsOrDateSorted(benchmark::State& s)
{
    filterBench(s, "GMINA = 'Orle' or DATA_DOK >= '2024-01-01'", "GMINA;NAZWISKO_IMIE");
}

} // namespace

BENCHMARK(BM_SortTextThenMoney)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortIntThenDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortCommuneThenName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLikeAndAmount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterEqualsOrDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLikeAndAmountSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterEqualsOrDateSorted)->Unit(benchmark::kMillisecond);
