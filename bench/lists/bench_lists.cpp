// A list window over 100 000 rows: opening it (model reset to the first paint) and
// one incremental-search keystroke (locate, cursor move, repaint).
#include "window/ListWindow.h"
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace orven;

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
        const char* surnames[] = {"Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski",
                                  "Zieliński", "Szymański", "Woźniak", "Dąbrowski", "Kozłowski", "Mazur", "Żak"};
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

std::unique_ptr<ListWindow> openWindow()
{
    auto w = std::make_unique<ListWindow>();
    w->setKeyField("ID_USER");
    w->grid()->setColumns({{"IDENTYFIKATOR", "Identyfikator", 112}, {"NAZWISKO", "Nazwisko", 229},
                           {"IMIE", QStringLiteral("Imię"), 246}, {"S_AKT", "Aktywny", 64}});
    w->list()->openFrom(rows());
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
        benchmark::DoNotOptimize(w->list()->rowCount());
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
    w->grid()->setCurrentIndex(w->grid()->model()->index(0, 1));
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(w->grid(), Qt::Key_Escape);
        w->list()->first();
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Ź"));
        QApplication::sendEvent(w->grid(), &key);
        QApplication::processEvents();
    }
    if (w->list()->recNo() != w->list()->rowCount() - 1)
        state.SkipWithError("search did not reach the last row");
}
BENCHMARK(BM_SearchKeystrokeToLastRow)->Unit(benchmark::kMillisecond);

// A keystroke that matches nothing (the search keeps failing until cleared).
void BM_SearchKeystrokeNoMatch(benchmark::State& state)
{
    auto w = openWindow();
    w->grid()->setCurrentIndex(w->grid()->model()->index(0, 1));
    for (auto _ : state) {
        QTest::keyClicks(w->grid(), QStringLiteral("q"));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SearchKeystrokeNoMatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    new QApplication(argc, argv);   // kept to the end: tearing it down in exit handlers crashes
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
