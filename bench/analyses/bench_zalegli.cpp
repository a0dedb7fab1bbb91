// The demo's analysis "Członkowie z zaległościami" over a demo of 50 000 members
// (ORVEN_BENCH_MEMBERS overrides; ORVEN_BENCH_DEMO names a folder `orven-db demo` filled
// before, else the demo is kept under ORVEN_BENCH_CACHE), run as a clerk runs it: the
// program's data module and main window logged in as ADMIN, the engine configured as
// the program configures it, "Analizy UDX" opened from its menu entry, the analysis
// chosen and "Uruchom" clicked, timed to the result viewer painted (counter run_ms).
// Targets: under 1 s quiet, under 1.3 s with four CPU loops running (ORVEN_BENCH_BUSY=4).
// Against, in the same iteration and in alternating order: the engine alone giving the
// same rows, each select prepared, run and fetched into one buffer nobody reads on an
// attachment of its own with the program's character set (the receivables, then the
// members with the receivables as a subquery in place of the list the macro makes):
// counter engine_ms, and over_engine, each run over its own engine pair.
// Each series as <name>_min, _med and _max; busy: the number of CPU loops running.
// ORVEN_BENCH_BUSY=N runs N processes spinning a CPU loop for the whole benchmark.
// BM_MembersInArrearsPhases: the engine's work of the run phase by phase (the
// receivables, the list table the IN macro writes, the members through it and, for
// comparison, through a subquery), on the program's attachment.
#include "analyses/Fm_an_run.h"
#include "analyses/rules/TabelaWartosciIN.h"
#include "bench/common/EngineQueries.h"
#include "bench/common/MinMedMax.h"
#include "bench/common/SilnikProgramu.h"
#include "bench/common/Stanowisko.h"
#include "bench/common/ToolDemo.h"
#include "core/Okna.h"
#include "platform/data/SilnikWbudowany.h"
#include "platform/ui/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace orven;
using namespace orven::analizy;
using namespace orven::pomiary;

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

int czlonkowie()
{
    const int n = qEnvironmentVariableIntValue("ORVEN_BENCH_MEMBERS");
    return n > 0 ? n : 50000;
}

// The viewer, shown modally by the run, is painted, timed, its rows counted, and closed.
class Seam : public ui::ModalSeam {
public:
    QString haslo;
    Clock::time_point start;
    double ms = -1;
    int wiersze = -1;
    QString inne; // a window other than the viewer

    int exec(QDialog* d) override
    {
        if (const auto zalogowany = zalogujAdmina(d, haslo))
            return *zalogowany;
        if (d->objectName() != QLatin1String("form_wynik")) {
            inne = d->objectName();
            return QDialog::Rejected;
        }
        if (pokazDoMalowania(d))
            ms = msSince(start);
        if (auto* g = d->findChild<ui::DbGrid*>(); g && g->model())
            wiersze = g->model()->rowCount();
        d->hide();
        return QDialog::Rejected;
    }
};

struct Stanowisko : pomiary::Stanowisko<Seam> {
    explicit Stanowisko(int n)
    {
        folder = qEnvironmentVariable("ORVEN_BENCH_DEMO");
        if (folder.isEmpty())
            folder = demoWPamieci(QStringLiteral(ORVEN_DB_TOOL), n, &blad);
        if (blad.isEmpty() && !otworz(folder) && blad.isEmpty())
            blad = QStringLiteral("the workstation did not open");
    }
};

// Made on first use, ended before the application.
std::unique_ptr<Stanowisko> g_stanowisko;

Stanowisko& stanowisko()
{
    if (!g_stanowisko)
        g_stanowisko = std::make_unique<Stanowisko>(czlonkowie());
    return *g_stanowisko;
}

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

// "Analizy UDX" as its menu entry opens it, on the analysis with id 2.
Tform_an_run* oknoAnaliz(Stanowisko& s, QString& blad)
{
    auto* okno = qobject_cast<Tform_an_run*>(s.main->ZnajdzOkno(QStringLiteral("form_an_run")));
    if (!okno) {
        s.main->Wykonaj(QStringLiteral("AC_MN_AnalizyUDX"));
        QApplication::processEvents();
        okno = qobject_cast<Tform_an_run*>(s.main->ZnajdzOkno(QStringLiteral("form_an_run")));
    }
    if (!okno) {
        blad = QStringLiteral("\"Analizy UDX\" did not open");
        return nullptr;
    }
    if (!okno->q_an->locate(QStringLiteral("ID_AN"), Value(2))) {
        blad = QStringLiteral("the analysis is not listed");
        return nullptr;
    }
    QApplication::processEvents();
    return okno;
}

void BM_MembersInArrears(benchmark::State& state)
{
    Stanowisko& s = stanowisko();
    if (!s.blad.isEmpty()) {
        state.SkipWithError(s.blad.toStdString().c_str());
        return;
    }
    static Obciazenie obciazenie(qEnvironmentVariableIntValue("ORVEN_BENCH_BUSY"));
    QString blad;
    Tform_an_run* okno = oknoAnaliz(s, blad);
    if (!okno) {
        state.SkipWithError(blad.toStdString().c_str());
        return;
    }
    QAction* uruchom = okno->findChild<QAction*>(QStringLiteral("ACT_RUN"));
    EngineQueries silnik(s.dm->ADConnection1->params().database);
    std::vector<double> runV, engineV, ratioV;
    int wiersze = 0;
    bool silnikNajpierw = false;
    for (auto _ : state) {
        // The pair alternates which of the two goes first.
        silnikNajpierw = !silnikNajpierw;
        double engineMs = 0;
        int zalegle = 0;
        const auto silnikRaz = [&] {
            engineMs = silnik.run(kZalegle, {}, &zalegle);
            engineMs += silnik.run(kCzlonkowie, {}, &wiersze);
        };
        if (silnikNajpierw)
            silnikRaz();
        ui::ScriptedMessages komunikaty;
        s.seam.ms = -1;
        s.seam.wiersze = -1;
        s.seam.start = Clock::now();
        uruchom->trigger();
        QApplication::processEvents();
        if (!silnikNajpierw)
            silnikRaz();
        if (s.seam.ms < 0) {
            const QString t = QStringLiteral("no viewer painted (%1) ").arg(s.seam.inne)
                + komunikaty.texts().join(QStringLiteral(" | "));
            state.SkipWithError(t.toStdString().c_str());
            break;
        }
        if (s.seam.wiersze != wiersze || zalegle != wiersze) {
            state.SkipWithError("the run and the engine gave different rows");
            break;
        }
        state.SetIterationTime(s.seam.ms / 1000.0);
        runV.push_back(s.seam.ms);
        engineV.push_back(engineMs);
        ratioV.push_back(s.seam.ms / engineMs);
    }
    state.counters["rows"] = wiersze;
    state.counters["busy"] = obciazenie.ile();
    minMedMax(state, "run_ms", runV);
    minMedMax(state, "engine_ms", engineV);
    minMedMax(state, "over_engine", ratioV);
}
BENCHMARK(BM_MembersInArrears)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The run's engine work phase by phase, on one transaction as the run has it: the
// receivables fetched, their members written into the list table the IN macro uses,
// and the members selected through it (counters in ms).
void BM_MembersInArrearsPhases(benchmark::State& state)
{
    Stanowisko& s = stanowisko();
    if (!s.blad.isEmpty()) {
        state.SkipWithError(s.blad.toStdString().c_str());
        return;
    }
    Connection c;
    c.open(s.dm->ADConnection1->params());
    double pobranie = 0, lista = 0, czlonkowie = 0, podzapytanie = 0;
    for (auto _ : state) {
        Transaction tr(c);
        tr.start();
        auto t0 = Clock::now();
        RowStore zalegle;
        const QVector<FieldDef> pola = Query(tr, kZalegle).fetchAll(zalegle);
        pobranie += msSince(t0);
        QVector<Value> wartosci;
        for (qsizetype r = 0; r < zalegle.size(); ++r)
            wartosci << zalegle.value(r, 0);
        t0 = Clock::now();
        TabelaWartosciIN cel(tr, QStringLiteral("CZLONKOWIE"));
        const QString pod = cel.wartosciPodzapytaniem(QStringLiteral("<IN:ZALEGLE.ID_KONTRAH:IN>"), pola[0], wartosci);
        lista += msSince(t0);
        t0 = Clock::now();
        RowStore wynik;
        QString sql = kCzlonkowie;
        sql.replace(QRegularExpression(QStringLiteral("in \\(select d\\.id_kontrah.*current_date\\)")),
                    QStringLiteral("in") + pod);
        Query(tr, sql).fetchAll(wynik);
        czlonkowie += msSince(t0);
        if (wynik.size() != zalegle.size() || !sql.contains(TabelaWartosciIN::kTabela))
            state.SkipWithError("the list gave other members");
        t0 = Clock::now();
        RowStore wprost;
        Query(tr, kCzlonkowie).fetchAll(wprost);
        podzapytanie += msSince(t0);
        tr.rollback();
    }
    const double n = double(state.iterations());
    state.counters["receivables_ms"] = pobranie / n;
    state.counters["list_ms"] = lista / n;
    state.counters["members_ms"] = czlonkowie / n;
    state.counters["members_subquery_ms"] = podzapytanie / n;
}
BENCHMARK(BM_MembersInArrearsPhases)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication* app = pomiary::aplikacjaStanowiska(argc, argv);
    const int wynik = pomiary::uruchomPomiary(argc, argv);
    g_stanowisko.reset();
    (void)app;
    return wynik;
}
