// A plain table report to PDF (prepare and export) at 100, 1 000 and 10 000 A4
// pages, against a bare QPdfWriter loop drawing the same pages (the same texts,
// frames, lines and face, "Strona: X z Y" included) from the same data set. Each
// reports pages per second and the peak resident memory of its own run (the
// high-water mark put back before it) beside the resident size it started from.
#include "bench/common/PeakMemory.h"
#include "platform/data/Dataset.h"
#include "platform/report/Report.h"
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace orven;

namespace {

// Times two ways of turning one in-memory table into an A4 PDF. The first is the report engine: a
// text definition is loaded, the data set is bound to it, and each run prepares the pages and
// exports them. The second is a QPainter loop that draws the same header, framed cells, summary
// and footer itself. Both take their rows from `tableFor`, so the data set is built once per page
// count and is shared by the two runs. Each run reads `startPeak` only after that build, so the
// data set's memory stays out of its peak.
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

// Integer division: (297 - 20 - 8 - 6) / 6 = 263 / 6 = 43.83, truncated to 43 data rows per page.
constexpr int kRowsPerPage = 43; // (297 - 20 - 8 - 6) / 6

// Builds a four-column result set with `rows` rows: NR counts from 1, DATA cycles through 365 days
// from 2024-01-01, and KWOTA is i × 1234567 mod 99999999 units. The int64 cast is needed because
// at 10 000 pages i reaches 429 998, and the product of about 5.3e11 would overflow int.
std::unique_ptr<Dataset> table(int rows)
{
    ResultSet rs;
    FieldDef nr;
    nr.name = "NR";
    nr.type = FieldType::Integer;
    FieldDef nm;
    nm.name = "NAZWISKO";
    nm.type = FieldType::String;
    FieldDef dt;
    dt.name = "DATA";
    dt.type = FieldType::Date;
    FieldDef kw;
    kw.name = "KWOTA";
    kw.type = FieldType::Numeric;
    kw.scale = 2;
    rs.fields = {nr, nm, dt, kw};
    rs.rows.reserve(rows);
    for (int i = 0; i < rows; ++i)
        rs.rows << Row {Value(i + 1), Value(QStringLiteral("Kowalski-Wiśniewski Jan %1").arg(i)),
                        Value(QDate(2024, 1, 1).addDays(i % 365)),
                        Value(Money::fromUnits(std::int64_t(i) * 1234567 % 99999999))};
    auto ds = std::make_unique<Dataset>();
    ds->openFrom(rs);
    return ds;
}

// One data set per size, built before any measured step.
Dataset& tableFor(int pages)
{
    // Static cache keyed by page count, so the two benchmarks and their repeated registrations
    // reuse the same data set; each entry lives until the program exits.
    static std::map<int, std::unique_ptr<Dataset>> sets;
    auto& ds = sets[pages];
    if (!ds)
        ds = table(pages * kRowsPerPage - 1); // the summary still fits on the last page
    return *ds;
}

void BM_TableToPdf(benchmark::State& state)
{
    const int pages = int(state.range(0));
    Dataset* ds = &tableFor(pages);
    QTemporaryDir dir;
    const double startMb = pomiary::startPeak();
    wydruk::Report r;
    r.loadFromString(QString::fromUtf8(kTable));
    r.bindDataset("ds", ds);
    int printed = 0;
    std::size_t bytes = 0;
    // Each iteration prepares and exports again into the same file; the page count and prepared
    // size kept are those of the last iteration.
    for (auto _ : state) {
        r.prepare();
        r.exportPdf(dir.filePath("t.pdf"));
        printed = r.pageCount();
        bytes = r.prepared().approxBytes();
    }
    state.counters["pages"] = printed;
    // This counter kind multiplies the value by the iteration count and divides by elapsed time,
    // which gives pages per second over all iterations.
    state.counters["pages_per_s"] = benchmark::Counter(double(printed), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["prepared_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["start_MB"] = startMb;
    state.counters["peak_MB"] = pomiary::peakMb();
}
BENCHMARK(BM_TableToPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TableToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference: the same pages drawn straight on a QPdfWriter with QPainter's own
// text drawing, nothing kept between pages.
void BM_BareLoopPdf(benchmark::State& state)
{
    const int pages = int(state.range(0));
    Dataset& ds = tableFor(pages);
    QTemporaryDir dir;
    const double startMb = pomiary::startPeak();
    const QLocale pl(QLocale::Polish);
    const int kNr = ds.fieldIndex("NR"), kNm = ds.fieldIndex("NAZWISKO"), kDt = ds.fieldIndex("DATA"),
              kKw = ds.fieldIndex("KWOTA");
    int printed = 0;
    for (auto _ : state) {
        // The writer and painter are made fresh in each iteration, so no state carries over
        // between runs, and the file is overwritten each time.
        QPdfWriter w(dir.filePath("bare.pdf"));
        w.setResolution(300);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        // At 300 dpi, 1 mm is about 11.81 device pixels. Margins are zero, so the 10 mm report
        // margin is added to every coordinate by hand.
        const double s = 300 / 25.4; // device pixels per mm
        auto R = [s](double x, double y, double wd, double h) { return QRectF(x * s, y * s, wd * s, h * s); };
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(9);
        QFont big = f;
        big.setPointSizeF(11);
        big.setBold(true);
        QPen pen(Qt::black);
        pen.setWidthF(0.2 * s);
        p.setPen(pen);
        const int rows = ds.rowCount();
        int row = 0;
        printed = 0;
        Money total;
        for (int pg = 0; pg < pages; ++pg) {
            if (pg > 0)
                w.newPage();
            p.setFont(big);
            p.drawText(R(10, 10, 190, 6), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zestawienie wpłat"));
            p.drawLine(QPointF(10 * s, 17 * s), QPointF(200 * s, 17 * s));
            p.setFont(f);
            // The first data row starts at 18 mm: the 10 mm margin plus the 8 mm page header band.
            double y = 18;
            for (int i = 0; i < kRowsPerPage && row < rows; ++i, ++row, y += 6) {
                const Money kw = ds.valueAt(row, kKw).toMoney();
                total += kw;
                const QString cells[] = {ds.valueAt(row, kNr).toString(), ds.valueAt(row, kNm).toString(),
                                         ds.valueAt(row, kDt).toDate().toString(QStringLiteral("yyyy-MM-dd")),
                                         pl.toString(kw.toDouble(), 'f', 2) + QStringLiteral(" zł")};
                // Column edges are the definition's x positions (0, 20, 100, 140, 190) shifted by
                // the 10 mm margin.
                const double xs[] = {10, 30, 110, 150, 200};
                for (int c = 0; c < 4; ++c) {
                    const QRectF r = R(xs[c], y, xs[c + 1] - xs[c], 6);
                    p.drawRect(r);
                    p.drawText(r.adjusted(0.5 * s, 0, -0.5 * s, 0),
                               (c == 0 || c == 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, cells[c]);
                }
            }
            // True only on the page where the rows ran out; y then points at the slot after the
            // last row.
            if (row >= rows) {
                p.drawText(R(110, y, 40, 6), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Razem"));
                p.drawText(R(150, y, 50, 6), Qt::AlignRight | Qt::AlignVCenter,
                           pl.toString(total.toDouble(), 'f', 2) + QStringLiteral(" zł"));
            }
            // 281 = 297 − 10 margin − 6 footer height.
            p.drawText(R(10, 281, 190, 6), Qt::AlignHCenter | Qt::AlignVCenter,
                       QStringLiteral("Strona: %1 z %2").arg(pg + 1).arg(pages));
            ++printed;
        }
        // Ending the painter finishes the PDF, so writing the file is inside the timed iteration.
        p.end();
    }
    state.counters["pages"] = printed;
    state.counters["pages_per_s"] = benchmark::Counter(double(printed), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["start_MB"] = startMb;
    state.counters["peak_MB"] = pomiary::peakMb();
}
BENCHMARK(BM_BareLoopPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareLoopPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is created, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
