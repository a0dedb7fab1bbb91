// The fixed reports over the demo at 30 000 members (ORVEN_BENCH_MEMBERS overrides), whose
// largest company has about 10 500 members, with the current period's contributions:
// each report's queries, layout and PDF for that company, all localities (target: under
// 5 s each, wall time of one run, queries included).
// Against, in the same run: the split of that time (counters ms_zapytania: the queries,
// ms_strony: the layout again on the open queries, ms_pdf: writing the PDF), the receipt
// book's queries alone fetched whole (BM_KwitariuszZapytania) and its PDF writing alone
// (BM_KwitariuszPdfTylko). ORVEN_BENCH_DEMO names a folder to keep the demo in and to
// take it from on the next run (it takes minutes to build).
#include "bench/common/SilnikProgramu.h"
#include "analyses/reports/WydrukRaportu.h"
#include "bench/common/DemoDokumentow.h"
#include "schema/SchemaUpgrade.h"
#include "platform/data/Firebird.h"
#include "registers/rules/Okresy.h"
#include "tools/Demo.h"
#include "tools/DemoDokumenty.h"
#include "tests/support/TestApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orven;
using namespace orven::raporty;

namespace {

const QDate kDzis(2026, 6, 15);

struct Demo {
    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
    Parametry p;
    int dokumenty = 0; // the company's contributions in the period: its size
    Demo()
    {
        test::ensureApp();
        const QString kept = qEnvironmentVariable("ORVEN_BENCH_DEMO");
        const QString folder = kept.isEmpty() ? dir.filePath("demo") : QDir(kept).absolutePath();
        auto files = schemat::demoFiles(folder);
        if (kept.isEmpty() || !QFile::exists(files.orven))
            build(files);
        c = std::make_unique<Connection>();
        c->open(schemat::demoParams(files.orven));
        Transaction tr(*c);
        tr.start();
        Query q(tr,
                "SELECT FIRST 1 D.ID_SPOLKI, D.ID_OKRES, COUNT(*) FROM DOK D WHERE D.ID_DOK_TYP = 1 "
                "GROUP BY 1, 2 ORDER BY COUNT(*) DESC");
        const auto rows = q.fetchAll().rows;
        p.idSpolki = rows.at(0).value(0).toInt();
        p.idOkres = rows.at(0).value(1).toInt();
        dokumenty = rows.at(0).value(2).toInt();
        tr.commit();
        p.spolka = QStringLiteral("Spółka");
        p.wszystkie = true;
        p.dataOd = QDate(kDzis.year(), 1, 1);
        p.dataDo = QDate(kDzis.year(), 12, 31);
    }

    static void build(schemat::DemoFiles& files)
    {
        const int czlonkowie = qEnvironmentVariableIntValue("ORVEN_BENCH_MEMBERS");
        files = pomiary::zbudujDemo(files.dir, czlonkowie > 0 ? czlonkowie : 30000, kDzis.year());
        schemat::fillDemoDocuments(schemat::demoParams(files.orven), kDzis);
    }
};

Demo& demo()
{
    static Demo d;
    return d;
}

void BM_RaportDoPdf(benchmark::State& state)
{
    Demo& d = demo();
    const Raport r = Raport(state.range(0));
    int strony = 0;
    qsizetype bajty = 0;
    qint64 msZapytania = 0, msStrony = 0, msPdf = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Transaction tr(*d.c);
        WydrukRaportu w(r, tr);
        w.przygotuj(d.p, QStringLiteral("1.16.0"));
        const qint64 msRazem = t.restart();
        const QByteArray pdf = w.raport().pdfData();
        msPdf = t.elapsed();
        // Where the time goes: the layout again on the open queries (not counted).
        state.PauseTiming();
        t.restart();
        w.raport().prepare(true);
        msStrony = t.elapsed();
        msZapytania = msRazem - msStrony;
        state.ResumeTiming();
        strony = w.raport().pageCount();
        bajty = pdf.size();
        tr.commit();
    }
    state.counters["ms_zapytania"] = double(msZapytania);
    state.counters["ms_strony"] = double(msStrony);
    state.counters["ms_pdf"] = double(msPdf);
    state.counters["strony"] = strony;
    state.counters["pdf_kB"] = double(bajty) / 1024.0;
    state.counters["dokumenty"] = d.dokumenty;
}
BENCHMARK(BM_RaportDoPdf)
    ->Arg(int(Raport::Uzytkownicy))
    ->Arg(int(Raport::Zobowiazani))
    ->Arg(int(Raport::Kwitariusz))
    ->Arg(int(Raport::Miejscowosci))
    ->Arg(int(Raport::Dzialki))
    ->Arg(int(Raport::DzialkiMiejsc))
    ->Arg(int(Raport::Sprzedaz))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The receipt book's queries one by one, fetched whole (what "queries" costs).
void BM_KwitariuszZapytania(benchmark::State& state)
{
    Demo& d = demo();
    const auto zapytania = ZapytaniaRaportu::zapytania(Raport::Kwitariusz);
    Params pr;
    pr.set("ID_SPOLKI", d.p.idSpolki).set("ID_OKRES", d.p.idOkres).set("ID_KODY", d.p.idKody);
    pr.set("CZY_ALL_MC", d.p.wszystkie ? 1 : 0);
    qint64 msGlowne = 0, msDolaczone = 0;
    int wiersze = 0, sumy = 0;
    for (auto _ : state) {
        Transaction tr(*d.c);
        for (const auto& z : zapytania) {
            QElapsedTimer t;
            t.start();
            Query g(tr, z.sql);
            g.bind(pr);
            wiersze = int(g.fetchAll().rows.size());
            msGlowne = t.restart();
            if (!z.dolaczenie.isEmpty()) {
                Query s(tr, z.dolaczenie);
                s.bind(pr);
                sumy = int(s.fetchAll().rows.size());
                msDolaczone = t.elapsed();
            }
        }
        tr.commit();
    }
    state.counters["ms_glowne"] = double(msGlowne);
    state.counters["ms_salda"] = double(msDolaczone);
    state.counters["wiersze"] = wiersze;
    state.counters["salda"] = sumy;
}
BENCHMARK(BM_KwitariuszZapytania)->Unit(benchmark::kMillisecond)->Iterations(3);

// The PDF writer alone: the receipt book laid out once, then written to PDF in memory
// each iteration (what "to PDF" costs once the pages are ready).
void BM_KwitariuszPdfTylko(benchmark::State& state)
{
    Demo& d = demo();
    Transaction tr(*d.c);
    WydrukRaportu w(Raport::Kwitariusz, tr);
    w.przygotuj(d.p, QStringLiteral("1.16.0"));
    qsizetype bajty = 0;
    QByteArray pdf;
    for (auto _ : state)
        bajty = (pdf = w.raport().pdfData()).size();
    // ORVEN_BENCH_PDF names a file to keep the PDF in, to look at what was written.
    if (const QString plik = qEnvironmentVariable("ORVEN_BENCH_PDF"); !plik.isEmpty()) {
        QFile f(plik);
        if (f.open(QIODevice::WriteOnly))
            f.write(pdf);
    }
    state.counters["strony"] = w.raport().pageCount();
    state.counters["pdf_kB"] = double(bajty) / 1024.0;
    tr.commit();
}
BENCHMARK(BM_KwitariuszPdfTylko)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return orven::pomiary::uruchomPomiary(argc, argv); }
