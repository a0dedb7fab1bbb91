// The result viewer over 100 000 rows with a colour rule: opening the window (grid,
// rule tokenised once, the first screen of cells coloured) and a sort by a column
// followed by repainting the first screen.
#include "analyses/Fm_wynik.h"
#include "platform/ui/DbGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace orven;
using namespace orven::wspolne;

namespace {

QApplication* app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return a;
}

const ResultSet& wiersze()
{
    static ResultSet rs;
    if (!rs.rows.isEmpty())
        return rs;
    FieldDef id;
    id.name = "ID";
    id.type = FieldType::Integer;
    FieldDef n;
    n.name = "NAZWA";
    n.type = FieldType::String;
    n.size = 40;
    FieldDef k;
    k.name = "KWOTA";
    k.type = FieldType::Numeric;
    k.scale = 2;
    rs.fields = {id, n, k};
    rs.rows.reserve(100000);
    for (std::int64_t i = 0; i < 100000; ++i)
        rs.rows.push_back(Row {Value(i), Value(QStringLiteral("Członek %1").arg((i * 7919) % 100000)),
                               Value(Decimal {(i * 104729) % 500000, 2})});
    return rs;
}

// Asks the grid for the colours of the first screen (as a repaint does).
void pomaluj(ui::DbGrid* g)
{
    auto* m = g->model();
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::BackgroundRole));
            benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::DisplayRole));
        }
}

// The viewer reads nothing from a database: a context without connections will do.
Kontekst kontekst;

const QString kTlo = QStringLiteral("JEŻELI(KWOTA>1000;255;(-1))");

void BM_OpenViewer(benchmark::State& state)
{
    app();
    const ResultSet rs = wiersze();
    for (auto _ : state) {
        Dataset ds;
        ds.openFrom(rs);
        Tform_wynik okno(kontekst, nullptr);
        auto* g = okno.DodajZakladke(&ds, "Wynik", "", 0, kTlo, "0");
        okno.show();
        pomaluj(g);
    }
}
BENCHMARK(BM_OpenViewer)->Unit(benchmark::kMillisecond);

// The same opening for a query whose columns are sized to their contents (every row measured).
void BM_OpenViewerAutoWidth(benchmark::State& state)
{
    app();
    const ResultSet rs = wiersze();
    for (auto _ : state) {
        Dataset ds;
        ds.openFrom(rs);
        Tform_wynik okno(kontekst, nullptr);
        auto* g = okno.DodajZakladke(&ds, "Wynik", "", 0, kTlo, "0");
        okno.DopasujKolumny(g);
        okno.show();
        pomaluj(g);
    }
}
BENCHMARK(BM_OpenViewerAutoWidth)->Unit(benchmark::kMillisecond);

void BM_SortViewer(benchmark::State& state)
{
    app();
    const ResultSet rs = wiersze();
    Dataset ds;
    ds.openFrom(rs);
    Tform_wynik okno(kontekst, nullptr);
    auto* g = okno.DodajZakladke(&ds, "Wynik", "", 0, kTlo, "0");
    okno.show();
    bool malejaco = false;
    for (auto _ : state) {
        ds.setIndexFieldNames(malejaco ? "NAZWA:D;" : "NAZWA:A;");
        malejaco = !malejaco;
        pomaluj(g);
    }
}
BENCHMARK(BM_SortViewer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
