// A plain table report to PDF: pages per second at 100 and 1 000 A4 pages, and the
// peak resident memory of the process.
#include "platform/data/Dataset.h"
#include "platform/report/Report.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace orven;

namespace {

const char* kTable = R"(report name=Tabela title="Tabela" paper=A4 margins=10,10,10,10
  dataset ds
  pageheader height=8
    text 0 0 190 6 size=11 bold : Zestawienie wpłat
    line 0 7 190 7
  data D dataset=ds height=6
    text 0 0 20 6 frame=all align=right : [ds.NR]
    text 20 0 80 6 frame=all : [ds.NAZWISKO]
    text 100 0 40 6 frame=all : [ds.DATA]
    text 140 0 50 6 frame=all align=right format="# ### ##0.00 zł" : [ds.KWOTA]
  summary height=6
    text 100 0 40 6 : Razem
    text 140 0 50 6 align=right format="# ### ##0.00 zł" : [SUM(ds.KWOTA)]
  pagefooter height=6
    text 0 0 190 6 align=center : Strona: [Page#] z [TotalPages#]
)";

constexpr int kRowsPerPage = 43;   // (297 - 20 - 8 - 6) / 6

std::unique_ptr<Dataset> table(int rows) {
    ResultSet rs;
    FieldDef nr; nr.name = "NR"; nr.type = FieldType::Integer;
    FieldDef nm; nm.name = "NAZWISKO"; nm.type = FieldType::String;
    FieldDef dt; dt.name = "DATA"; dt.type = FieldType::Date;
    FieldDef kw; kw.name = "KWOTA"; kw.type = FieldType::Numeric; kw.scale = 2;
    rs.fields = {nr, nm, dt, kw};
    rs.rows.reserve(rows);
    for (int i = 0; i < rows; ++i)
        rs.rows << Row{Value(i + 1), Value(QStringLiteral("Kowalski-Wiśniewski Jan %1").arg(i)),
                       Value(QDate(2024, 1, 1).addDays(i % 365)), Value(Money::fromUnits(std::int64_t(i) * 1234567 % 99999999))};
    auto ds = std::make_unique<Dataset>();
    ds->openFrom(rs);
    return ds;
}

double maxRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void BM_TableToPdf(benchmark::State& state) {
    const int pages = int(state.range(0));
    auto ds = table(pages * kRowsPerPage - 1);   // the summary still fits on the last page
    QTemporaryDir dir;
    report::Report r;
    r.loadFromString(QString::fromUtf8(kTable));
    r.bindDataset("ds", ds.get());
    int printed = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        r.prepare();
        r.exportPdf(dir.filePath("t.pdf"));
        printed = r.pageCount();
        bytes = r.prepared().approxBytes();
    }
    state.counters["pages"] = printed;
    state.counters["pages_per_s"] = benchmark::Counter(double(printed), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["prepared_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["max_rss_MB"] = maxRssMb();
}
BENCHMARK(BM_TableToPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
