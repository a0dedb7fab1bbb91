// The parcel register over the 10 000-member demo made by the demo tool
// (ORVEN_BENCH_MEMBERS overrides): opening it (companies with their sums, periods,
// the first screen of the first company's parcels of the current period, the window
// shown and its grid painted), and one search keystroke in the owner column (which takes
// every parcel first). Target for each: under 200 ms. Reference counters: the three
// queries alone, fetched whole (queries_ms), and the window's construction with its
// queries (construct_ms). bench_registers_all measures every register to its last row.
#include "platform/data/SilnikWbudowany.h"
#include "bench/common/ToolDemo.h"
#include "core/Dm_main.h"
#include "registers/Fm_dzialki.h"
#include "registers/rules/RejestrDzialek.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace orven;
using namespace orven::pomiary;
using namespace orven::wspolne;

namespace {

pomiary::ToolDemo& demo()
{
    static pomiary::ToolDemo d(QStringLiteral(ORVEN_DB_TOOL), 10000);
    return d;
}

using pomiary::Clock;
using pomiary::msSince;
using pomiary::PaintCounter;

std::unique_ptr<TDataModule1> dataModule()
{
    auto dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + demo().ini});
    dm->PlikIni = QDir(QFileInfo(demo().ini).path()).filePath("ORVEN.INI");
    dm->ADTransaction1->start();
    return dm;
}

std::unique_ptr<Tform_dzialki> otworz(Kontekst& k, PaintCounter* pc)
{
    auto w = std::make_unique<Tform_dzialki>(k, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(1400, 900);
    w->DBGrid2->viewport()->installEventFilter(pc);
    w->show();
    for (int i = 0; i < 1000 && pc->paints == 0; ++i)
        QApplication::processEvents();
    return w;
}

void BM_OpenParcelRegister(benchmark::State& state)
{
    if (!demo().error.isEmpty()) {
        state.SkipWithError(demo().error.toStdString().c_str());
        return;
    }
    auto dm = dataModule();
    int rows = 0, all = 0;
    double zapytania = 0, konstrukcja = 0;
    for (auto _ : state) {
        // Reference: the three queries alone, fetched whole by the data layer.
        {
            const auto z0 = Clock::now();
            Transaction tr(*dm->ADConnection1);
            tr.start();
            Query s(tr, rejestry::sqlSpolki());
            const ResultSet sp = s.fetchAll();
            const int idSpolki = sp.rows.value(0).value(0).toInt();
            Query o(tr, rejestry::sqlOkresy());
            o.bind("ID_SPOLKI", Value(idSpolki));
            const ResultSet ok = o.fetchAll();
            Query d(tr, rejestry::sqlDzialki());
            d.bind("ID_SPOLKI", Value(idSpolki)).bind("ID_OKRES", ok.rows.value(ok.rows.size() - 1).value(0));
            const char* const* f = rejestry::parametryFiltru();
            for (int i = 0; i < rejestry::kLiczbaFiltrow; ++i)
                d.bind(QString::fromLatin1(f[i]), Value(1));
            RowStore wiersze;
            QVector<FieldDef> pola = d.fetchAll(wiersze);
            benchmark::DoNotOptimize(wiersze.size());
            tr.commit();
            zapytania += msSince(z0);
        }
        PaintCounter pc;
        const auto t0 = Clock::now();
        std::unique_ptr<Tform_dzialki> w;
        {
            const auto k0 = Clock::now();
            w = std::make_unique<Tform_dzialki>(dm->kontekst, nullptr);
            konstrukcja += msSince(k0);
        }
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1400, 900);
        w->DBGrid2->viewport()->installEventFilter(&pc);
        w->show();
        for (int i = 0; i < 1000 && pc.paints == 0; ++i)
            QApplication::processEvents();
        state.SetIterationTime(msSince(t0) / 1000.0);
        if (pc.paints == 0 || w->q_dzialki->rowCount() == 0)
            state.SkipWithError("register not painted or empty");
        rows = w->q_dzialki->rowCount();
        all = w->q_spolki->rowCount();
        w.reset();
        QApplication::processEvents();
    }
    state.counters["parcels_listed"] = rows;
    state.counters["companies"] = all;
    state.counters["queries_ms"] = zapytania / double(state.iterations());
    state.counters["construct_ms"] = konstrukcja / double(state.iterations());
    state.counters["members"] = demo().members;
}
BENCHMARK(BM_OpenParcelRegister)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ParcelSearchKeystroke(benchmark::State& state)
{
    if (!demo().error.isEmpty()) {
        state.SkipWithError(demo().error.toStdString().c_str());
        return;
    }
    auto dm = dataModule();
    PaintCounter pc;
    auto w = otworz(dm->kontekst, &pc);
    w->DBGrid2->setFocus();
    w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(0, w->DBGrid2->columnOfField("WL_NAZWISKO")));
    int i = 0;
    const QString litery = QStringLiteral("WKNZ");
    for (auto _ : state) {
        // Esc clears the search text; one letter then searches the whole list.
        state.PauseTiming();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w->DBGrid2, &esc);
        w->q_dzialki->first();
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(litery[i++ % litery.size()]));
        QCoreApplication::sendEvent(w->DBGrid2, &k);
        QApplication::processEvents();
    }
    state.counters["parcels_listed"] = w->q_dzialki->rowCount();
}
BENCHMARK(BM_ParcelSearchKeystroke)->Unit(benchmark::kMillisecond);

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
