// Data-access benchmarks on one embedded database.
//
// BM_FetchInterleaved: a whole fetch of 100 000 rows x 10 columns as datasets do it
// (compact storage) against Qt's QIBASE driver reading every value into memory, with the
// engine's own fetch into nothing as the floor. The sides run interleaved in every
// iteration, each after malloc_trim and with the other's memory already freed, so neither
// side is measured on a heap the other left behind. Counters: mean milliseconds of each
// side in wall time and in process CPU time (steadier on a shared machine), QIBASE over
// ours (target at least 1.3), ours over the engine, and the heap allocations (malloc,
// calloc, realloc) each side makes per fetch.
//
// BM_InsertDocuments_*: 10 000 documents with 30 000 positions, prepared statements
// against one EXECUTE BLOCK doing the same inside the engine.
#include "platform/data/SilnikWbudowany.h"
#include "bench/common/WideTable.h"
#include "bench/common/ProcessCpu.h"
#include "platform/data/RowStore.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>

using namespace orven;
using namespace orven::pomiary;

// Every heap allocation of the process counted; the allocator itself is glibc's.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
std::atomic<long> g_allocations {0};
}
extern "C" void* malloc(size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t m)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}

namespace {

constexpr int kRows = pomiary::kWideRows;
constexpr int kDocs = 10000;
constexpr int kPositionsPerDoc = 3;
const char* kSelect = pomiary::kWideSelect;

struct BenchDb : pomiary::WideTable {
    BenchDb()
    {
        Transaction tr(*conn);
        runScript(tr, QStringLiteral(R"(
            CREATE TABLE DOK (ID_DOK INTEGER NOT NULL PRIMARY KEY, NR VARCHAR(20), DATA DATE,
              KWOTA NUMERIC(15,2), OPIS VARCHAR(60));
            CREATE TABLE POZ (ID_POZ INTEGER NOT NULL PRIMARY KEY, ID_DOK INTEGER NOT NULL REFERENCES DOK,
              LP INTEGER, NAZWA VARCHAR(60), ILOSC NUMERIC(15,4), CENA NUMERIC(15,2), WARTOSC NUMERIC(15,2));
        )"));
        tr.commit();
    }
};

BenchDb& db()
{
    static BenchDb instance;
    return instance;
}

using Clock = std::chrono::steady_clock;

struct Sample {
    double ms = 0;
    double cpuMs = 0; // the process's CPU time: steadier than wall time on a shared machine
    long allocations = 0;
};

// Runs one side from a trimmed heap; `work` frees what it fetched before returning.
template <typename F> Sample measure(F&& work, int& rows)
{
    malloc_trim(0);
    const long a0 = g_allocations.load();
    const double c0 = pomiary::processCpuMs();
    const auto t0 = Clock::now();
    rows = work();
    const auto t1 = Clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), pomiary::processCpuMs() - c0,
            g_allocations.load() - a0};
}

void BM_FetchInterleaved(benchmark::State& state)
{
    Transaction tr(*db().conn);
    Query ours(tr, kSelect);
    pomiary::RawFetch raw(db().params.database, kSelect);
    QSqlDatabase qdb = QSqlDatabase::addDatabase("QIBASE", "bench");
    qdb.setDatabaseName(db().params.database);
    qdb.setUserName("SYSDBA");
    qdb.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!qdb.open()) {
        state.SkipWithError(qdb.lastError().text().toUtf8().constData());
        return;
    }
    double oursMs = 0, qibaseMs = 0, engineMs = 0, oursCpu = 0, qibaseCpu = 0, engineCpu = 0;
    long oursAlloc = 0, qibaseAlloc = 0;
    for (auto _ : state) {
        int n1 = 0, n2 = 0, n3 = 0;
        const Sample o = measure(
            [&] {
                RowStore store;
                ours.fetchAll(store);
                benchmark::DoNotOptimize(store.size());
                return int(store.size());
            },
            n1);
        const Sample q = measure(
            [&] {
                QSqlQuery query(qdb);
                query.setForwardOnly(true);
                query.exec(kSelect);
                // Every value read into memory, as a whole fetch does.
                QVector<QVector<QVariant>> rows;
                rows.reserve(kRows);
                while (query.next()) {
                    QVector<QVariant> r(10);
                    for (int i = 0; i < 10; ++i)
                        r[i] = query.value(i);
                    rows.append(std::move(r));
                }
                return int(rows.size());
            },
            n2);
        const Sample e = measure([&] { return raw.run(); }, n3);
        if (n1 != kRows || n2 != kRows || n3 != kRows)
            state.SkipWithError("wrong row count");
        oursMs += o.ms;
        qibaseMs += q.ms;
        engineMs += e.ms;
        oursCpu += o.cpuMs;
        qibaseCpu += q.cpuMs;
        engineCpu += e.cpuMs;
        oursAlloc += o.allocations;
        qibaseAlloc += q.allocations;
        state.SetIterationTime((o.ms + q.ms + e.ms) / 1000.0);
    }
    const double it = double(state.iterations());
    state.counters["ours_ms"] = oursMs / it;
    state.counters["qibase_ms"] = qibaseMs / it;
    state.counters["engine_ms"] = engineMs / it;
    state.counters["qibase_over_ours"] = qibaseMs / oursMs;
    state.counters["ours_over_engine"] = oursMs / engineMs;
    state.counters["ours_cpu_ms"] = oursCpu / it;
    state.counters["qibase_cpu_ms"] = qibaseCpu / it;
    state.counters["engine_cpu_ms"] = engineCpu / it;
    state.counters["qibase_over_ours_cpu"] = qibaseCpu / oursCpu;
    state.counters["ours_allocs"] = double(oursAlloc) / it;
    state.counters["qibase_allocs"] = double(qibaseAlloc) / it;
    qdb.close();
    qdb = QSqlDatabase();
    QSqlDatabase::removeDatabase("bench");
}

void BM_InsertDocuments_Prepared(benchmark::State& state)
{
    Transaction tr(*db().conn);
    Query dok(tr, "INSERT INTO DOK (ID_DOK, NR, DATA, KWOTA, OPIS) VALUES (:ID, :NR, :DATA, :KWOTA, :OPIS)");
    Query poz(tr,
              "INSERT INTO POZ (ID_POZ, ID_DOK, LP, NAZWA, ILOSC, CENA, WARTOSC) "
              "VALUES (:ID, :DOK, :LP, :NAZWA, :ILOSC, :CENA, :WARTOSC)");
    const QDate base(2024, 1, 1);
    const Money kwota = *Money::parse("123.45"), ilosc = *Money::parse("1.5"), cena = *Money::parse("10.99"),
                wartosc = *Money::parse("16.49");
    for (auto _ : state) {
        tr.start();
        int p = 0;
        for (int i = 1; i <= kDocs; ++i) {
            dok.bind("ID", i)
                .bind("NR", QStringLiteral("FV/%1").arg(i))
                .bind("DATA", base.addDays(i % 365))
                .bind("KWOTA", kwota)
                .bind("OPIS", QStringLiteral("Dokument %1").arg(i))
                .exec();
            for (int j = 1; j <= kPositionsPerDoc; ++j)
                poz.bind("ID", ++p)
                    .bind("DOK", i)
                    .bind("LP", j)
                    .bind("NAZWA", QStringLiteral("Pozycja %1").arg(j))
                    .bind("ILOSC", ilosc)
                    .bind("CENA", cena)
                    .bind("WARTOSC", wartosc)
                    .exec();
        }
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDocs * (1 + kPositionsPerDoc));
}

void BM_InsertDocuments_ExecuteBlock(benchmark::State& state)
{
    Transaction tr(*db().conn);
    tr.start();
    // Local variables of the block use ':' too, so it goes to the engine without parameter parsing.
    auto block = tr.prepare(QStringLiteral(R"(
        EXECUTE BLOCK AS
          DECLARE I INTEGER = 0; DECLARE J INTEGER; DECLARE P INTEGER = 0;
        BEGIN
          WHILE (I < 10000) DO BEGIN
            I = I + 1;
            INSERT INTO DOK (ID_DOK, NR, DATA, KWOTA, OPIS)
              VALUES (:I, 'FV/' || :I, DATE '2024-01-01' + MOD(:I, 365), 123.45, 'Dokument ' || :I);
            J = 0;
            WHILE (J < 3) DO BEGIN
              J = J + 1; P = P + 1;
              INSERT INTO POZ (ID_POZ, ID_DOK, LP, NAZWA, ILOSC, CENA, WARTOSC)
                VALUES (:P, :I, :J, 'Pozycja ' || :J, 1.5, 10.99, 16.49);
            END
          END
        END)"));
    for (auto _ : state) {
        tr.start();
        block->execute({});
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDocs * (1 + kPositionsPerDoc));
}

} // namespace

BENCHMARK(BM_FetchInterleaved)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_InsertDocuments_Prepared)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InsertDocuments_ExecuteBlock)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // QSqlDatabase loads its driver plugin through it
    przygotujSilnikWbudowany(); // the engine configured as the program configures it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        db();
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
