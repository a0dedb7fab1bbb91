// Serial printing of contribution documents into one PDF: the demo at 1 200
// members with its current period generated, the first N contributions printed
// through the serial print (queries, template, pages appended) and written as a
// PDF, against a bare QPdfWriter loop drawing the same pages (every text, line and
// frame of them, read from the serial print's pages) with QPainter's own text
// drawing, the two in turns in every round. Each reports pages per second and the
// peak resident memory of its first round (the high-water mark put back before it)
// beside the resident size it started from; the ratio is the serial print's pace over
// the loop's, round by round (min, median, max), by the clock and, as a median, by the
// process's processor time (the embedded engine's threads included), which a loaded
// machine disturbs less.
#include "platform/data/SilnikWbudowany.h"
#include "bench/common/DemoDokumentow.h"
#include "bench/common/PeakMemory.h"
#include "bench/common/ProcessCpu.h"
#include "schema/SchemaUpgrade.h"
#include "documents/DM_Raporty.h"
#include "documents/DrukDokumentow.h"
#include "platform/data/Firebird.h"
#include "platform/report/Report.h"
#include "tools/Demo.h"
#include "tools/DemoDokumenty.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

using namespace orven;
using namespace orven::wspolne;

namespace {

const QDate kDzis(2026, 6, 15);

struct Demo {
    QTemporaryDir dir;
    Connection c;
    Kontekst k;
    QVector<int> skladki;
    Demo()
    {
        const auto files = pomiary::zbudujDemo(dir.filePath("demo"), 1200, kDzis.year());
        schemat::fillDemoDocuments(schemat::demoParams(files.orven), kDzis);
        c.open(schemat::demoParams(files.orven));
        k.orven = &c;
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

// The pages as plain texts, lines and frames, for the bare loop.
std::vector<wydruk::PreparedPage> stronyDruku(const wydruk::PreparedReport& pr)
{
    std::vector<wydruk::PreparedPage> out;
    out.reserve(size_t(pr.pageCount()));
    for (int i = 0; i < pr.pageCount(); ++i)
        out.push_back(pr.page(i));
    return out;
}

// The same pages straight on a QPdfWriter: QPainter's drawText in each object's
// rectangle with its font, alignment and frame.
qint64 petlaPdf(const std::vector<wydruk::PreparedPage>& strony, const std::vector<wydruk::FontSpec>& fontySzablonu)
{
    QByteArray bajty;
    QBuffer buf(&bajty);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter w(&buf);
    w.setResolution(300);
    w.setPageSize(QPageSize(strony.front().paper, QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    const double s = 300 / 25.4;
    std::vector<QFont> fonty;
    for (const auto& f : fontySzablonu) {
        QFont q;
        q.setFamilies(wydruk::fontFamilies(f.family));
        q.setPointSizeF(f.size);
        q.setBold(f.bold);
        q.setItalic(f.italic);
        fonty.push_back(q);
    }
    for (size_t i = 0; i < strony.size(); ++i) {
        if (i > 0)
            w.newPage();
        for (const wydruk::DrawOp& o : strony[i].ops) {
            const QRectF r(o.x * s, o.y * s, o.w * s, o.h * s);
            QPen pen(QColor::fromRgb(o.color));
            pen.setWidthF(o.penWidth * s);
            p.setPen(pen);
            if (o.kind == wydruk::DrawOp::Line) {
                p.drawLine(r.topLeft(), r.bottomRight());
                continue;
            }
            if (o.fill)
                p.fillRect(r, QColor::fromRgb(o.fill));
            if (o.kind == wydruk::DrawOp::Text && !o.text.isEmpty()) {
                p.setFont(fonty.at(o.font));
                const Qt::Alignment h = o.halign == 1 ? Qt::AlignHCenter
                    : o.halign == 2                   ? Qt::AlignRight
                                                      : Qt::AlignLeft;
                const Qt::Alignment v = o.valign == 1 ? Qt::AlignVCenter
                    : o.valign == 2                   ? Qt::AlignBottom
                                                      : Qt::AlignTop;
                p.drawText(r.adjusted(0.5 * s, 0.2 * s, -0.5 * s, -0.2 * s), h | v, o.text);
            }
            if (o.frame)
                p.drawRect(r);
        }
    }
    p.end();
    return bajty.size();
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
    qint64 bajty = 0, bajtyPetli = 0;
    double sekundy = 0, procesor = 0, przygotowanie = 0, sekundyPetli = 0, procesorPetli = 0;
    double start = 0, szczyt = 0, startPetli = 0, szczytPetli = 0;
    std::vector<double> ilorazy, ilorazyCpu;
    for (auto _ : state) {
        // The serial print: queries, template, pages appended, then the PDF.
        const bool pierwsza = ilorazy.empty();
        if (pierwsza)
            start = pomiary::startPeak();
        QElapsedTimer t;
        t.start();
        const double p0 = pomiary::processCpuMs() / 1e3;
        dokumenty::DrukDokumentow druk(d.k, dm, tr);
        druk.podglad = false;
        druk.przerwij = [] { return false; };
        druk.drukujDokumenty(ids);
        const double s1 = t.nsecsElapsed() / 1e9;
        const QByteArray pdf = dm.frxReport_Skl->pdfData();
        const double s = t.nsecsElapsed() / 1e9;
        const double c = pomiary::processCpuMs() / 1e3 - p0;
        if (pierwsza)
            szczyt = pomiary::peakMb();
        strony = dm.frxReport_Skl->pageCount();
        bajty = pdf.size();
        benchmark::DoNotOptimize(pdf.data());

        // The reference, right after: the same pages drawn by the bare loop.
        state.PauseTiming();
        const auto kopie = stronyDruku(dm.frxReport_Skl->prepared());
        const std::vector<wydruk::FontSpec> fonty = dm.frxReport_Skl->prepared().fonts();
        dm.frxReport_Skl->clearPrepared();
        if (pierwsza)
            startPetli = pomiary::startPeak();
        state.ResumeTiming();
        QElapsedTimer tp;
        tp.start();
        const double pp0 = pomiary::processCpuMs() / 1e3;
        bajtyPetli = petlaPdf(kopie, fonty);
        const double sp = tp.nsecsElapsed() / 1e9;
        const double cp = pomiary::processCpuMs() / 1e3 - pp0;
        if (pierwsza)
            szczytPetli = pomiary::peakMb();

        sekundy += s;
        przygotowanie += s1;
        procesor += c;
        sekundyPetli += sp;
        procesorPetli += cp;
        // Pace over the loop's pace, for the same pages: the loop's time over the print's.
        ilorazy.push_back(sp / s);
        ilorazyCpu.push_back(cp / c);
    }
    tr.commit();
    std::sort(ilorazy.begin(), ilorazy.end());
    std::sort(ilorazyCpu.begin(), ilorazyCpu.end());
    const double rundy = double(state.iterations());
    state.counters["strony"] = strony;
    state.counters["strony_na_s"] = double(strony) * rundy / sekundy;
    state.counters["petla_strony_na_s"] = double(strony) * rundy / sekundyPetli;
    state.counters["przygotowanie_s"] = przygotowanie / rundy;
    state.counters["pdf_s"] = (sekundy - przygotowanie) / rundy;
    state.counters["petla_s"] = sekundyPetli / rundy;
    state.counters["do_petli_min"] = ilorazy.front();
    state.counters["do_petli_mediana"] = ilorazy[ilorazy.size() / 2];
    state.counters["do_petli_max"] = ilorazy.back();
    state.counters["do_petli_cpu_mediana"] = ilorazyCpu[ilorazyCpu.size() / 2];
    state.counters["pdf_kB"] = double(bajty) / 1024.0;
    state.counters["petla_pdf_kB"] = double(bajtyPetli) / 1024.0;
    state.counters["start_MB"] = start;
    state.counters["szczyt_MB"] = szczyt;
    state.counters["petla_start_MB"] = startPetli;
    state.counters["petla_szczyt_MB"] = szczytPetli;
}
BENCHMARK(BM_DrukSeryjnySkladek)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    przygotujSilnikWbudowany(); // the engine configured as the program configures it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
