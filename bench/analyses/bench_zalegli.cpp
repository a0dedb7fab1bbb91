// The demo's analysis "Członkowie z zaległościami" over a demo of 50 000 members
// (ORVEN_BENCH_MEMBERS overrides; ORVEN_BENCH_DEMO names a demo made earlier): the run
// as the window starts it, from the engine made to the result handed to the viewer
// (a viewer that only counts its rows), one run a repetition (min, median, max).
// Target: under 1 s with the machine busy.
// Against, in the same iteration: the engine alone giving the same rows, each select
// prepared, run and fetched into one buffer nobody reads on an attachment of its own
// (the receivables, then the members with the receivables as a subquery in place of
// the list the macro makes): counters engine_ms, over_engine.
// Counters: run_ms (wall), run_cpu_ms (the process), main_cpu_ms (the main thread's own
// CPU: in the embedded engine that includes the engine's work done on its behalf).
// ORVEN_BENCH_BUSY=N runs N processes spinning a CPU loop for the whole benchmark, as
// a busy machine; their number is the counter busy.
// BM_MembersInArrearsPhases: the engine's work of the run phase by phase (the
// receivables, the list table the IN macro writes, the members through it and, for
// comparison, through a subquery).
#include "analyses/rules/Dm_analizy.h"
#include "analyses/rules/TabelaWartosciIN.h"
#include "bench/common/EngineQueries.h"
#include "bench/common/ToolDemo.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace orven;
using namespace orven::analizy;

namespace {

// N child processes spinning until the benchmark ends.
class Obciazenie {
public:
    explicit Obciazenie(int n)
    {
        for (int i = 0; i < n; ++i) {
            const pid_t p = fork();
            if (p == 0) {
                volatile unsigned long x = 0;
                for (;;)
                    x = x + 1;
            }
            if (p > 0)
                m_dzieci.push_back(p);
        }
    }
    ~Obciazenie()
    {
        for (pid_t p : m_dzieci)
            kill(p, SIGKILL);
        for (pid_t p : m_dzieci)
            waitpid(p, nullptr, 0);
    }
    int ile() const { return int(m_dzieci.size()); }

private:
    std::vector<pid_t> m_dzieci;
};

pomiary::ToolDemo& demo()
{
    static pomiary::ToolDemo d(QStringLiteral(ORVEN_DB_TOOL), 50000);
    return d;
}

double cpuMs(clockid_t zegar)
{
    timespec ts;
    clock_gettime(zegar, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

ConnectionParams embedded(const QString& path)
{
    ConnectionParams p;
    p.database = path;
    p.userName = QStringLiteral("SYSDBA");
    p.characterSet = QStringLiteral("WIN1250");
    return p;
}

// Counts the rows handed to the viewer.
struct Liczniki : PrzegladarkaWyniku {
    int wiersze = -1;
    bool pokaz(const WynikDoPokazania& w, int&) override
    {
        wiersze = w.zapytania[size_t(w.glowny)]->dane->rowCount();
        return false;
    }
};

const QString kZalegle
    = QStringLiteral("select d.id_kontrah, count(*) as dokumentow, sum(d.kwota_do_rozl) as zaleglosc,\n"
                     "  min(d.data_platnosci) as najstarszy_termin\n"
                     "from dok d\n"
                     "where d.nal = 1 and d.rozliczony = 0 and d.data_platnosci < current_date\n"
                     "group by d.id_kontrah\n"
                     "plan sort (d natural)");
const QString kCzlonkowie
    = QStringLiteral("select k.id_kontrah, k.nazwisko, k.imie, m.miejscowosc, k.adr_ulica, k.adr_nr_domu, k.telefon\n"
                     "from kontrah k left join rej_miejscowosci m on (m.id_kody = k.id_kody)\n"
                     "where k.id_kontrah in (select d.id_kontrah from dok d where d.nal = 1 and d.rozliczony = 0 "
                     "and d.data_platnosci < current_date)\n"
                     "order by k.nazwisko, k.imie");

void BM_MembersInArrears(benchmark::State& state)
{
    auto& d = demo();
    if (!d.error.isEmpty()) {
        state.SkipWithError(d.error.toStdString().c_str());
        return;
    }
    static Obciazenie obciazenie(qEnvironmentVariableIntValue("ORVEN_BENCH_BUSY"));
    const PolaczeniaAnalizy bazy {embedded(QDir(d.path()).filePath(QStringLiteral("UDX_SYS.fdb"))),
                                  embedded(QDir(d.path()).filePath(QStringLiteral("UDX_WYN.fdb")))};
    pomiary::EngineQueries silnik(d.database, "WIN1250");
    // The databases stay attached between runs, as a server keeps its cache.
    Connection orven;
    orven.open(embedded(d.database));
    double runMs = 0, runCpu = 0, mainCpu = 0, engineMs = 0;
    for (auto _ : state) {
        int zalegle = 0, czlonkowie = 0;
        engineMs += silnik.run(kZalegle, {}, &zalegle);
        engineMs += silnik.run(kCzlonkowie, {}, &czlonkowie);

        Liczniki podglad;
        const double c0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID), m0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const auto t0 = pomiary::Clock::now();
        {
            TDM_An an(wspolne::Kontekst {}, bazy);
            an.ustawPrzegladarkeWyniku(&podglad);
            if (!an.Uruchom({2, 0, TrybUruchomienia::ZProgramu, true, 0, true}))
                state.SkipWithError(an.komunikat().toStdString().c_str());
        }
        const double ms = pomiary::msSince(t0);
        state.SetIterationTime(ms / 1000.0);
        runMs += ms;
        runCpu += cpuMs(CLOCK_PROCESS_CPUTIME_ID) - c0;
        mainCpu += cpuMs(CLOCK_THREAD_CPUTIME_ID) - m0;
        if (podglad.wiersze != czlonkowie || zalegle != czlonkowie)
            state.SkipWithError("the run and the engine gave different rows");
        state.counters["rows"] = czlonkowie;
    }
    const double n = double(state.iterations());
    state.counters["run_ms"] = runMs / n;
    state.counters["run_cpu_ms"] = runCpu / n;
    state.counters["main_cpu_ms"] = mainCpu / n;
    state.counters["engine_ms"] = engineMs / n;
    state.counters["over_engine"] = runMs / engineMs;
    state.counters["busy"] = obciazenie.ile();
}
// The run's engine work phase by phase, on one transaction as the run has it: the
// receivables fetched, their members written into the list table the IN macro uses,
// and the members selected through it (counters in ms).
void BM_MembersInArrearsPhases(benchmark::State& state)
{
    auto& d = demo();
    if (!d.error.isEmpty()) {
        state.SkipWithError(d.error.toStdString().c_str());
        return;
    }
    Connection c;
    c.open(embedded(d.database));
    double pobranie = 0, lista = 0, czlonkowie = 0, podzapytanie = 0;
    for (auto _ : state) {
        Transaction tr(c);
        tr.start();
        auto t0 = pomiary::Clock::now();
        RowStore zalegle;
        const QVector<FieldDef> pola = Query(tr, kZalegle).fetchAll(zalegle);
        pobranie += pomiary::msSince(t0);
        QVector<Value> wartosci;
        for (qsizetype r = 0; r < zalegle.size(); ++r)
            wartosci << zalegle.value(r, 0);
        t0 = pomiary::Clock::now();
        TabelaWartosciIN cel(tr, QStringLiteral("CZLONKOWIE"));
        const QString pod = cel.wartosciPodzapytaniem(QStringLiteral("<IN:ZALEGLE.ID_KONTRAH:IN>"), pola[0], wartosci);
        lista += pomiary::msSince(t0);
        t0 = pomiary::Clock::now();
        RowStore wynik;
        QString sql = kCzlonkowie;
        sql.replace(QRegularExpression(QStringLiteral("in \\(select d\\.id_kontrah.*current_date\\)")),
                    QStringLiteral("in") + pod);
        Query(tr, sql).fetchAll(wynik);
        czlonkowie += pomiary::msSince(t0);
        if (wynik.size() != zalegle.size() || !sql.contains(TabelaWartosciIN::kTabela))
            state.SkipWithError("the list gave other members");
        t0 = pomiary::Clock::now();
        RowStore wprost;
        Query(tr, kCzlonkowie).fetchAll(wprost);
        podzapytanie += pomiary::msSince(t0);
        tr.rollback();
    }
    const double n = double(state.iterations());
    state.counters["receivables_ms"] = pobranie / n;
    state.counters["list_ms"] = lista / n;
    state.counters["members_ms"] = czlonkowie / n;
    state.counters["members_subquery_ms"] = podzapytanie / n;
}
BENCHMARK(BM_MembersInArrearsPhases)->Unit(benchmark::kMillisecond)->Iterations(5);

double najmniej(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double najwiecej(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// One run a repetition: the repetitions give min, median and max.
BENCHMARK(BM_MembersInArrears)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("min", najmniej)
    ->ComputeStatistics("max", najwiecej);

} // namespace

BENCHMARK_MAIN();
