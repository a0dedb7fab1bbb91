// Serial printing of contribution documents into one PDF: the demo at 1 200
// members with its current period generated, the first N contributions printed
// through the serial print (queries, template, pages appended) and written as a
// PDF. Reports pages per second and the process's peak memory.
#include "bench/common/DemoDokumentow.h"
#include "schema/SchemaUpgrade.h"
#include "documents/DM_Raporty.h"
#include "documents/DrukDokumentow.h"
#include "platform/data/Firebird.h"
#include "platform/report/Report.h"
#include "schema/Demo.h"
#include "schema/DemoDokumenty.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orven;

namespace {

const QDate kDzis(2026, 6, 15);

struct Demo {
    QTemporaryDir dir;
    Connection c;
    QVector<int> skladki;
    Demo()
    {
        const auto files = bench::zbudujDemo(dir.filePath("demo"), 1200, kDzis.year());
        schema::fillDemoDocuments(schema::demoParams(files.orven), kDzis);
        c.open(schema::demoParams(files.orven));
        Transaction tr(c);
        tr.start();
        Query q(tr, "SELECT ID_DOK FROM DOK WHERE ID_DOK_TYP = 1 ORDER BY ID_SPOLKI, ID_DOK");
        for (const Row& r : q.fetchAll().rows)
            skladki.append(r.value(0).toInt());
        tr.commit();
    }
};

Demo& demo()
{
    static Demo d;
    return d;
}

long szczytPamieciKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_DrukSeryjnySkladek(benchmark::State& state)
{
    Demo& d = demo();
    const int n = int(state.range(0));
    if (d.skladki.size() < n) {
        state.SkipWithError("za mało składek w demo");
        return;
    }
    const QVector<int> ids = d.skladki.mid(0, n);
    TDM_Raporty dm;
    Transaction tr(d.c);
    tr.start();
    int strony = 0;
    qint64 bajty = 0;
    for (auto _ : state) {
        dok::DrukDokumentow druk(dm, tr);
        druk.podglad = false;
        druk.przerwij = [] { return false; };
        druk.drukujDokumenty(ids);
        const QByteArray pdf = dm.frxReport_Skl->pdfData();
        strony = dm.frxReport_Skl->pageCount();
        bajty = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    tr.commit();
    state.counters["strony"] = strony;
    state.counters["strony_na_s"] = benchmark::Counter(double(strony) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pdf_kB"] = double(bajty) / 1024.0;
    state.counters["szczyt_MB"] = double(szczytPamieciKb()) / 1024.0;
}
BENCHMARK(BM_DrukSeryjnySkladek)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
