// A list window over 100 000 rows.
//
// From the database (what a user waits for), each against the engine's own fetch of the
// same select into nothing, measured in the same iteration (counters engine_ms and
// over_engine; target: at most 1.1 times the engine with the same character set, on an
// X display too):
//   BM_OpenListWindowFromDatabase: a new window's query run, 100 000 x 10 rows fetched,
//     the window shown and its grid painted (built_ms: the window made; opened_ms: its
//     rows fetched as well, or its first screen with slices:1; the rest is showing and
//     painting; each also as min / median / max; all_rows: until the last row is in).
//     mdi:1 as the program shows it, a maximized sub-window of the main window's area (a
//     host shown once before); mdi:0 a top-level window of its own, whose new native
//     window and backing store the program's list windows never pay for.
//     slices:1 the list opened on its first screen and the rest taken in slices while the
//     window answers, the engine giving them on a thread of its own meanwhile, as every
//     list window opens a long list (targets:
//     window, the first paint, at most 0.5 x the engine's whole fetch; all_rows at most
//     1.15 x); slices:0 every row fetched before the first paint.
//     The engine's fetch and the window's opening alternate which goes first.
//   BM_RefreshListWindowFromDatabase: an open window on row 50 000: re-query, back on the
//     same row, grid repainted; sorted:0 the list as opened, sorted:1 the list sorted by
//     two text columns (the rows sorted again on every refresh).
//   BM_EngineFetchByCharacterSet: the engine's fetch alone, with our client character
//     set (the database's own WIN1250) and, interleaved, with UTF8: what the engine's
//     conversion of the two text columns would cost (kept apart: a third attachment
//     beside the window's slows the window's fetch).
// The engine's fetch is its own provider called directly, as our embedded connections
// call it; client_api_ms is the same fetch through the client library's dispatcher.
// Wall and process CPU time are both reported (cpu_ms, engine_cpu_ms, over_engine_cpu):
// on a shared machine the CPU figures are the steadier ones.
// From memory (rows handed in, no query): opening (model reset to the first paint), one
// incremental-search keystroke (locate, cursor move, repaint), and a posted edit, an
// added and a deleted row of the shown list (each repainted).
#include "bench/common/MinMedMax.h"
#include "bench/common/ProcessCpu.h"
#include "bench/common/ToolDemo.h"
#include "bench/common/WideTable.h"
#include "platform/ui/Style.h"
#include "window/ListWindow.h"
#include <algorithm>
#include <chrono>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace orven;
using namespace orven::okna;
using namespace orven::pomiary;
using namespace orven::wspolne;

namespace {

FieldDef fd(const QString& name, FieldType t)
{
    FieldDef f;
    f.name = name;
    f.type = t;
    return f;
}

// Users-like rows; the last row alone has a surname beginning with "Ź".
const ResultSet& rows()
{
    static const ResultSet rs = [] {
        const char* surnames[]
            = {"Nowak",     "Kowalski",  "Wiśniewski", "Wójcik",    "Kowalczyk", "Kamiński", "Lewandowski",
               "Zieliński", "Szymański", "Woźniak",    "Dąbrowski", "Kozłowski", "Mazur",    "Żak"};
        const char* names[] = {"Anna", "Piotr", "Krzysztof", "Maria", "Andrzej", "Małgorzata", "Jan", "Łukasz"};
        ResultSet r;
        r.fields = {fd("ID_USER", FieldType::Integer), fd("IDENTYFIKATOR", FieldType::String),
                    fd("NAZWISKO", FieldType::String), fd("IMIE", FieldType::String), fd("S_AKT", FieldType::String)};
        std::mt19937 gen(7);
        r.rows.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            r.rows.push_back({i + 1, QStringLiteral("U%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                              QString::fromUtf8(surnames[gen() % 14]), QString::fromUtf8(names[gen() % 8]),
                              QStringLiteral("Tak")});
        r.rows.last()[2] = QStringLiteral("Źdźbło");
        return r;
    }();
    return rs;
}

// No settings or connections: the window lists rows it is given.
Kontekst& kontekstPomiaru()
{
    static Kontekst k;
    return k;
}

std::unique_ptr<ListWindow> openWindow()
{
    auto w = std::make_unique<ListWindow>(kontekstPomiaru());
    w->ustawPoleKlucza("ID_USER");
    w->siatka()->setColumns({{"IDENTYFIKATOR", "Identyfikator", 112},
                             {"NAZWISKO", "Nazwisko", 229},
                             {"IMIE", QStringLiteral("Imię"), 246},
                             {"S_AKT", "Aktywny", 64}});
    w->lista()->openFrom(rows());
    w->resize(900, 600);
    w->show();
    QApplication::processEvents();
    return w;
}

void BM_OpenListWindow(benchmark::State& state)
{
    rows();
    for (auto _ : state) {
        auto w = openWindow();
        benchmark::DoNotOptimize(w->lista()->rowCount());
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenListWindow)->Unit(benchmark::kMillisecond);

// The typed letter matches only the last row: the whole list is scanned, the grid
// scrolls to the end and repaints.
void BM_SearchKeystrokeToLastRow(benchmark::State& state)
{
    auto w = openWindow();
    w->siatka()->setCurrentIndex(w->siatka()->model()->index(0, 1));
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(w->siatka(), Qt::Key_Escape);
        w->lista()->first();
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Ź"));
        QApplication::sendEvent(w->siatka(), &key);
        QApplication::processEvents();
    }
    if (w->lista()->recNo() != w->lista()->rowCount() - 1)
        state.SkipWithError("search did not reach the last row");
}
BENCHMARK(BM_SearchKeystrokeToLastRow)->Unit(benchmark::kMillisecond);

// A keystroke that matches nothing (the search keeps failing until cleared).
void BM_SearchKeystrokeNoMatch(benchmark::State& state)
{
    auto w = openWindow();
    w->siatka()->setCurrentIndex(w->siatka()->model()->index(0, 1));
    for (auto _ : state) {
        QTest::keyClicks(w->siatka(), QStringLiteral("q"));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SearchKeystrokeNoMatch)->Unit(benchmark::kMillisecond);

// One row of the shown list edited and posted, the grid repainted.
void BM_PostEditInOpenList(benchmark::State& state)
{
    auto w = openWindow();
    Dataset& ds = *w->lista();
    ds.moveTo(50000);
    int n = 0;
    for (auto _ : state) {
        ds.edit();
        ds.setValue(QStringLiteral("IMIE"), (++n % 2) ? QStringLiteral("Ewa") : QStringLiteral("Jan"));
        ds.post();
        QApplication::processEvents();
    }
    if (ds.recNo() != 50000)
        state.SkipWithError("the cursor left the edited row");
}
BENCHMARK(BM_PostEditInOpenList)->Unit(benchmark::kMillisecond);

// A row added to the shown list and deleted again, the grid repainted after each.
void BM_InsertThenDeleteInOpenList(benchmark::State& state)
{
    auto w = openWindow();
    Dataset& ds = *w->lista();
    ds.moveTo(50000);
    for (auto _ : state) {
        ds.insert();
        ds.setValue(QStringLiteral("ID_USER"), 200000);
        ds.setValue(QStringLiteral("NAZWISKO"), QStringLiteral("Nowy"));
        ds.post();
        QApplication::processEvents();
        ds.remove();
        QApplication::processEvents();
    }
    if (ds.rowCount() != int(rows().rows.size()))
        state.SkipWithError("the list did not come back to its rows");
}
BENCHMARK(BM_InsertThenDeleteInOpenList)->Unit(benchmark::kMillisecond);

pomiary::WideTable& wide()
{
    static pomiary::WideTable instance;
    return instance;
}

// Counts the grid's paints so a benchmark can wait for the one after its change.
using pomiary::PaintCounter;

// On an X display a new top-level window is painted only once the window manager has
// mapped it, which takes its own time: the wait is for the paint (up to 10 s), not a
// count of passes through the event loop.
void waitForPaint(ListWindow& w, PaintCounter& pc, int before)
{
    const auto t0 = Clock::now();
    while (pc.paints == before && msSince(t0) < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (pc.paints == before)
        throw std::runtime_error("grid not painted");
    (void)w;
}

// Until the last slice of a list fetched in slices is in (up to 60 s).
void waitForAllRows(ListWindow& w)
{
    const auto t0 = Clock::now();
    while (!w.lista()->fetchComplete() && msSince(t0) < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!w.lista()->fetchComplete())
        throw std::runtime_error("rows still arriving");
}

std::unique_ptr<ListWindow> wideWindow(Transaction& tr, PaintCounter& pc)
{
    auto w = std::make_unique<ListWindow>(kontekstPomiaru());
    w->ustawPoleKlucza("ID");
    w->lista()->setSession(&tr);
    w->lista()->setSql(QString::fromLatin1(pomiary::kWideSelect));
    w->lista()->setUpdateTable("WIERSZE", {"ID"});
    w->siatka()->setColumns({{"ID", "Nr", 60},
                             {"A", "A", 50},
                             {"B", "Kwota", 90},
                             {"C", "Właściciel", 200},
                             {"D", "Data", 80},
                             {"E", "E", 60},
                             {"F", "F", 80},
                             {"G", "Gmina", 200},
                             {"H", "Termin", 80},
                             {"I", "I", 90}});
    w->siatka()->viewport()->installEventFilter(&pc);
    w->resize(1200, 700);
    return w;
}

// min / median / max of each series; over_engine_pair: each iteration over its own engine fetch.
void minMedMax(benchmark::State& state, std::initializer_list<std::pair<const char*, std::vector<double>*>> series)
{
    for (const auto& [name, v] : series)
        pomiary::minMedMax(state, name, *v);
}

// The main window's area the program opens its list windows in, maximized on the screen.
QMdiArea* mainWindowArea()
{
    static QMainWindow* okno = [] {
        auto* o = new QMainWindow;
        o->setCentralWidget(new QMdiArea);
        o->showMaximized();
        for (int i = 0; i < 100; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return o;
    }();
    return static_cast<QMdiArea*>(okno->centralWidget());
}

void BM_OpenListWindowFromDatabase(benchmark::State& state)
{
    QMdiArea* host = state.range(0) != 0 ? mainWindowArea() : nullptr;
    const bool slices = state.range(1) != 0;
    Transaction tr(*wide().conn);
    pomiary::RawFetch raw(wide().params.database, pomiary::kWideSelect);
    pomiary::RawFetch api(wide().params.database, pomiary::kWideSelect, true);
    double apiMs = 0;
    double engineMs = 0, windowMs = 0, engineCpu = 0, windowCpu = 0;
    double builtSum = 0, openedSum = 0;
    std::vector<double> windowV, engineV, ratioV, builtV, openedV, allRowsV, allRowsRatioV;
    int round = 0;
    for (auto _ : state) {
        // The pair alternates which of the two goes first.
        const bool engineFirst = round++ % 2 == 0;
        double engineOnce = 0;
        const auto engine = [&] {
            const auto t0 = Clock::now();
            const double c0 = pomiary::processCpuMs();
            if (raw.run() != pomiary::kWideRows)
                state.SkipWithError("engine fetch short");
            engineOnce = msSince(t0);
            engineMs += engineOnce;
            engineV.push_back(engineOnce);
            engineCpu += pomiary::processCpuMs() - c0;
            const auto t1 = Clock::now();
            api.run();
            apiMs += msSince(t1);
        };
        if (engineFirst)
            engine();

        PaintCounter pc;
        const double c0 = pomiary::processCpuMs();
        const auto t0 = Clock::now();
        auto w = wideWindow(tr, pc);
        w->lista()->setFetchInSlices(slices ? ListWindow::kPierwszyEkran : 0);
        const double builtMs = msSince(t0);
        w->lista()->open();
        const double openedMs = msSince(t0);
        std::unique_ptr<QMdiSubWindow> sub;
        if (host) {
            sub.reset(host->addSubWindow(w.get()));
            sub->showMaximized();
        } else {
            w->show();
        }
        waitForPaint(*w, pc, 0);
        const double ms = msSince(t0);
        waitForAllRows(*w);
        const double allRowsMs = msSince(t0);
        builtSum += builtMs;
        openedSum += openedMs;
        builtV.push_back(builtMs);
        openedV.push_back(openedMs);
        windowCpu += pomiary::processCpuMs() - c0;
        windowMs += ms;
        windowV.push_back(ms);
        allRowsV.push_back(allRowsMs);
        state.SetIterationTime(ms / 1000.0);
        if (w->lista()->rowCount() != pomiary::kWideRows)
            state.SkipWithError("window short of rows");
        if (sub)
            (void)w.release(); // the sub-window owns it
        sub.reset();
        w.reset();
        QApplication::processEvents();
        if (!engineFirst)
            engine();
        ratioV.push_back(ms / engineOnce);
        allRowsRatioV.push_back(allRowsMs / engineOnce);
    }
    state.counters["engine_ms"] = engineMs / double(state.iterations());
    state.counters["client_api_ms"] = apiMs / double(state.iterations());
    state.counters["built_ms"] = builtSum / double(state.iterations());
    state.counters["opened_ms"] = openedSum / double(state.iterations());
    state.counters["over_engine"] = windowMs / engineMs;
    state.counters["cpu_ms"] = windowCpu / double(state.iterations());
    state.counters["engine_cpu_ms"] = engineCpu / double(state.iterations());
    state.counters["over_engine_cpu"] = windowCpu / engineCpu;
    minMedMax(state,
              {{"window", &windowV},
               {"engine", &engineV},
               {"over_engine_pair", &ratioV},
               {"built", &builtV},
               {"opened", &openedV},
               {"all_rows", &allRowsV},
               {"all_rows_over_engine_pair", &allRowsRatioV}});
}
BENCHMARK(BM_OpenListWindowFromDatabase)
    ->ArgNames({"mdi", "slices"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

void BM_RefreshListWindowFromDatabase(benchmark::State& state)
{
    Transaction tr(*wide().conn);
    pomiary::RawFetch raw(wide().params.database, pomiary::kWideSelect);
    pomiary::RawFetch api(wide().params.database, pomiary::kWideSelect, true);
    double apiMs = 0;
    PaintCounter pc;
    auto w = wideWindow(tr, pc);
    if (state.range(0) != 0)
        w->lista()->setIndexFieldNames("G;C");
    w->lista()->open();
    w->show();
    waitForPaint(*w, pc, 0);
    // The clerk's row halfway down: the rows past the first screen arrive first.
    waitForAllRows(*w);
    w->lista()->moveTo(50000);
    const Value key = w->biezacyKlucz();
    QApplication::processEvents();
    double engineMs = 0, refreshMs = 0, engineCpu = 0, refreshCpu = 0;
    std::vector<double> refreshV, engineV, ratioV;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = pomiary::processCpuMs();
        if (raw.run() != pomiary::kWideRows)
            state.SkipWithError("engine fetch short");
        engineMs += msSince(t0);
        engineV.push_back(msSince(t0));
        engineCpu += pomiary::processCpuMs() - c0;
        t0 = Clock::now();
        api.run();
        apiMs += msSince(t0);

        const int before = pc.paints;
        c0 = pomiary::processCpuMs();
        t0 = Clock::now();
        w->odswiez();
        waitForPaint(*w, pc, before);
        const double ms = msSince(t0);
        refreshCpu += pomiary::processCpuMs() - c0;
        refreshMs += ms;
        refreshV.push_back(ms);
        ratioV.push_back(ms / engineV.back());
        state.SetIterationTime(ms / 1000.0);
        if (w->lista()->recNo() != 50000 || !(w->biezacyKlucz() == key))
            state.SkipWithError("refresh did not return to the same row");
    }
    state.counters["engine_ms"] = engineMs / double(state.iterations());
    state.counters["client_api_ms"] = apiMs / double(state.iterations());
    state.counters["over_engine"] = refreshMs / engineMs;
    state.counters["cpu_ms"] = refreshCpu / double(state.iterations());
    state.counters["engine_cpu_ms"] = engineCpu / double(state.iterations());
    state.counters["over_engine_cpu"] = refreshCpu / engineCpu;
    minMedMax(state, {{"refresh", &refreshV}, {"engine", &engineV}, {"over_engine_pair", &ratioV}});
}
void BM_EngineFetchByCharacterSet(benchmark::State& state)
{
    pomiary::RawFetch utf8(wide().params.database, pomiary::kWideSelect, false, "UTF8");
    pomiary::RawFetch win1250(wide().params.database, pomiary::kWideSelect, false, "WIN1250");
    double utf8Ms = 0, win1250Ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (utf8.run() != pomiary::kWideRows)
            state.SkipWithError("engine fetch short");
        const double ms = msSince(t0);
        utf8Ms += ms;
        t0 = Clock::now();
        if (win1250.run() != pomiary::kWideRows)
            state.SkipWithError("engine fetch short");
        win1250Ms += msSince(t0);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["utf8_ms"] = utf8Ms / double(state.iterations());
    state.counters["win1250_ms"] = win1250Ms / double(state.iterations());
    state.counters["utf8_over_win1250"] = utf8Ms / win1250Ms;
}
BENCHMARK(BM_EngineFetchByCharacterSet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

BENCHMARK(BM_RefreshListWindowFromDatabase)
    ->ArgName("sorted")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    auto* app = new QApplication(argc, argv); // kept to the end: tearing it down in exit handlers crashes
    ui::applyTurquoiseGrayStyle(*app); // the programs' look, as a clerk sees the list
    benchmark::Initialize(&argc, argv);
    try {
        wide();
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench database: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
