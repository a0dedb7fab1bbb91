// The member register on the 10 000-member demo database: opening it (the member,
// company, period and parcel lists read and the window painted), one search
// keystroke in the member list, and opening a member card in show mode.
#include "platform/data/SilnikWbudowany.h"
#include "schema/SchemaUpgrade.h"
#include "platform/ui/Messages.h"
#include "registers/Fm_kontrah.h"
#include "registers/Fm_kontrah_edit.h"
#include "tools/Demo.h"
#include "tools/DemoKontrahenci.h"
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orven;
using namespace orven::schemat;
using namespace orven::wspolne;

namespace {

// Builds a temporary demo database with 10 000 members, brings its schema up to date, adds the
// demo members and keeps one connection open for the benchmarks; the files go away with the
// temporary directory.
struct Baza {
    QTemporaryDir dir;
    schemat::DemoFiles files;
    std::unique_ptr<Connection> conn;
    Kontekst kontekst;

    Baza()
    {
        files = schemat::createDemoDatabases(dir.filePath("demo"));
        schemat::DemoOptions o;
        o.members = 10000;
        schemat::fillDemo(schemat::demoParams(files.orven), schemat::demoParams(files.udxSys), o);
        Connection c;
        c.open(schemat::demoParams(files.orven));
        Transaction tr(c);
        // The version is read in its own transaction, committed before the upgrade runs on the
        // same connection.
        const int from = readSchemaVersion(tr);
        tr.commit();
        QString error;
        int failed = 0;
        // A failed upgrade throws with the upgrade's message, so no benchmark runs on a
        // half-upgraded database.
        if (!upgradeDatabase(c, from, &error, {}, &failed))
            throw DbError(error);
        c.close();
        schemat::demoKontrahenci(schemat::demoParams(files.orven));
        conn = std::make_unique<Connection>();
        conn->open(schemat::demoParams(files.orven));
        // The context holds a raw pointer to the connection, so conn must outlive every window
        // built from kontekst.
        kontekst.orven = conn.get();
        kontekst.ustawienia.plikUkladow = dir.filePath("ORVEN.INI");
    }
};

// Built once, on first call, and shared by all three benchmarks; calling it before a timed loop
// keeps the database's construction out of the measurement.
Baza& baza()
{
    static Baza b;
    return b;
}

std::unique_ptr<Tform_kontrah> otworzRejestr()
{
    auto w = std::make_unique<Tform_kontrah>(baza().kontekst, nullptr);
    // The unique_ptr owns the window, so Qt must not delete it on close as well.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(1200, 800);
    w->show();
    QApplication::processEvents();
    return w;
}

void BM_OpenMemberRegister(benchmark::State& state)
{
    baza();
    for (auto _ : state) {
        auto w = otworzRejestr();
        benchmark::DoNotOptimize(w->lista()->rowCount());
        // The window's destruction is left out of the iteration's time.
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMemberRegister)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    auto w = otworzRejestr();
    w->siatka()->setFocus();
    w->siatka()->setCurrentIndex(w->siatka()->model()->index(0, 1));
    int i = 0;
    const QString litery = QStringLiteral("WKNZ");
    for (auto _ : state) {
        // Esc clears the search text; one letter then searches the whole list.
        state.PauseTiming();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w->siatka(), &esc);
        // Back to the first row, so each letter searches the list from the top.
        w->lista()->first();
        QApplication::processEvents();
        state.ResumeTiming();
        // The letters cycle W, K, N, Z: i = 5 gives 5 % 4 = 1, so K.
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(litery[i++ % litery.size()]));
        QCoreApplication::sendEvent(w->siatka(), &k);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_OpenMemberCard(benchmark::State& state)
{
    baza();
    ui::ScriptedModal modal;
    int id = 1;
    for (auto _ : state) {
        // Each iteration queues one handler, which shows the card, lets it paint, then clicks
        // BitBtn2 and returns the dialog's result.
        modal.push([](QDialog* d) -> int {
            d->show();
            QApplication::processEvents();
            static_cast<Tform_kontrah_edit*>(d)->BitBtn2->click();
            return d->result();
        });
        Tform_kontrah_edit karta(baza().kontekst, nullptr);
        karta.Otworz(TrybEdycji::Pokaz, Value(id));
        // The ids run 1, 38, 75 and so on, wrapping past 9000: 8990 gives 8990 + 37 = 9027, then
        // 27 + 37 = 64.
        id = id % 9000 + 37;
    }
}
BENCHMARK(BM_OpenMemberCard)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the windows paint with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    przygotujSilnikWbudowany(); // the engine configured as the programs run it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
