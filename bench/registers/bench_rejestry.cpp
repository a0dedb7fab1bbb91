// Every register of the main menu opened as a clerk opens it, on the demo of 50 000 members
// made by the demo tool (ORVEN_BENCH_MEMBERS overrides; kept between runs under
// ORVEN_BENCH_CACHE, by default ~/.cache/orven/bench/demo-N): the main program's data module
// and main window logged in as ADMIN, the menu action run.
//
// BM_Rejestr: in one process, one opening per iteration. The iteration's time (shown): from
// the menu action to the window shown with its first screen painted. Target: under 500 ms.
// Beside it: complete, from the same action to every list of the window holding all its
// rows (a long list arrives in slices after the first screen); and, paired in the same
// iteration, the engine's own time for the window's selects (engine: each open dataset's
// select with its parameter values prepared, run and fetched whole into nothing, on an
// attachment of its own). Counters: min / median / max of each (shown_*, complete_*,
// engine_*), the rows of the window's main list, and the load average (1 min) at the start
// and the end of the benchmark.
//
// BM_PierwszeOtwarcie: the first opening in a new process. Each iteration is a pair, its
// order alternating: this binary started to open the register (start-up, data module,
// login, main window, the menu action) until its first screen is painted (first_ms, and
// first_complete_ms until every row is in), against this binary started to run the
// register's selects on the embedded engine and fetch them whole (engine_process_ms): both
// timed from the process start to the line the child prints.
#include "bench/common/EngineQueries.h"
#include "bench/common/Stanowisko.h"
#include "bench/common/MinMedMax.h"
#include "bench/common/ToolDemo.h"
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "core/Okna.h"
#include "documents/DM_Raporty.h"
#include "platform/data/SilnikWbudowany.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace orven;
using namespace orven::pomiary;

namespace {

using pomiary::Clock;
using pomiary::msSince;

struct Rejestr {
    const char* akcja; // the menu action
    const char* nazwa; // the MDI child's component name
};

const std::vector<Rejestr>& rejestry()
{
    static const std::vector<Rejestr> r = {
        {"AC_MN_Mod_Spolki", "form_spolki"},
        {"AC_MN_Mod_Kth", "form_kontrah"},
        {"AC_MN_Dzialki", "form_dzialki"},
        {"AC_MN_Dokumenty", "form_dok"},
        {"AC_MN_RAP_Kasa", "form_kasa"},
        {"AC_MN_RAP_Bank", "form_rap"},
        {"ACT_BO", "form_bo"},
        {"AC_MN_Rozrachunki", "form_rozrachunki"},
        {"AC_MN_Woj", "form_woj"},
        {"AC_MN_Pow", "form_pow"},
        {"AC_MN_Gmina", "form_gmina"},
        {"AC_MN_Kody", "form_kody"},
        {"AC_MN_Dekrety", "form_dekrety"},
        {"ACT_Users", "form_users"},
    };
    return r;
}

int czlonkowie()
{
    const int n = qEnvironmentVariableIntValue("ORVEN_BENCH_MEMBERS");
    return n > 0 ? n : 50000;
}

double loadavg1()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

// The login takes ADMIN; a picker a register asks first (the opening balance's company)
// chooses its current row; anything else is closed.
class Seam : public ui::ModalSeam {
public:
    QString haslo;
    int exec(QDialog* d) override
    {
        if (const auto zalogowany = pomiary::zalogujAdmina(d, haslo))
            return *zalogowany;
        if (d->objectName().startsWith(QLatin1String("form_lista"))) {
            if (auto* a = d->findChild<QAction*>(QStringLiteral("AC_Wybierz"))) {
                a->trigger();
                return d->result();
            }
            if (auto* b = d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))) {
                b->click();
                return d->result();
            }
        }
        return QDialog::Rejected;
    }
};

struct Stanowisko : pomiary::Stanowisko<Seam> {
    explicit Stanowisko(const QString& f) { otworz(f); }
};

bool wszystkoPobrane(const QWidget* okno)
{
    for (const Dataset* d : okno->findChildren<Dataset*>())
        if (d->isActive() && !d->fetchComplete())
            return false;
    return true;
}

// The window's main list: the grid with the most rows.
int wierszeListy(const QWidget* okno)
{
    int n = 0;
    for (const ui::DbGrid* g : okno->findChildren<ui::DbGrid*>())
        if (g->model())
            n = std::max(n, g->model()->rowCount());
    return n;
}

struct Otwarcie {
    double pokazane = -1, komplet = -1;
    QPointer<QWidget> okno;
};

// The menu action run: until the window's first paint, then until every list is complete.
Otwarcie otworz(Stanowisko& s, const Rejestr& r)
{
    Otwarcie o;
    PaintsOf p;
    qApp->installEventFilter(&p);
    const auto t0 = Clock::now();
    s.main->Wykonaj(QString::fromLatin1(r.akcja));
    p.okno = s.main->ZnajdzOkno(QString::fromLatin1(r.nazwa));
    for (int i = 0; p.okno && i < 4000 && p.paints == 0; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (p.paints > 0)
        o.pokazane = msSince(t0);
    qApp->removeEventFilter(&p);
    o.okno = p.okno;
    for (int i = 0; o.okno && i < 100000 && !wszystkoPobrane(o.okno); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (o.okno && wszystkoPobrane(o.okno))
        o.komplet = msSince(t0);
    return o;
}

// The window's selects with their parameter values, for a process of their own.
QJsonArray selecty(const QWidget* okno, const QString& baza)
{
    QJsonArray a;
    for (Dataset* d : okno->findChildren<Dataset*>()) {
        const auto* tr = dynamic_cast<const Transaction*>(d->session());
        if (!d->isActive() || !tr || QFileInfo(tr->connection().params().database).canonicalFilePath() != baza
            || !d->sql().trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            continue;
        QJsonObject parametry;
        for (const QString& n : d->params().names()) {
            const Value v = d->params().value(n);
            parametry.insert(n, v.isNull() ? QJsonValue() : QJsonValue(v.toString()));
        }
        a.append(QJsonObject {{"sql", d->sql()}, {"params", parametry}});
    }
    return a;
}

struct Statystyka {
    std::vector<double> v;
    void operator<<(double x) { v.push_back(x); }
    void zapisz(benchmark::State& state, const std::string& nazwa) const { pomiary::minMedMax(state, nazwa, v); }
    double mediana() const
    {
        auto k = v;
        std::sort(k.begin(), k.end());
        return k.empty() ? 0 : k[k.size() / 2];
    }
};

QString g_folder, g_blad;
std::unique_ptr<Stanowisko> g_stanowisko;
std::unique_ptr<EngineQueries> g_silnik;
QTemporaryDir g_pliki;

Stanowisko* stanowisko(benchmark::State& state)
{
    if (g_folder.isEmpty() && g_blad.isEmpty())
        g_folder = pomiary::demoWPamieci(QStringLiteral(ORVEN_DB_TOOL), czlonkowie(), &g_blad);
    if (!g_blad.isEmpty()) {
        state.SkipWithError(g_blad.toStdString().c_str());
        return nullptr;
    }
    if (!g_stanowisko) {
        g_stanowisko = std::make_unique<Stanowisko>(g_folder);
        if (!g_stanowisko->blad.isEmpty()) {
            state.SkipWithError(g_stanowisko->blad.toStdString().c_str());
            return nullptr;
        }
        g_silnik = std::make_unique<EngineQueries>(g_stanowisko->dm->ADConnection1->params().database);
    }
    return g_stanowisko.get();
}

QString plikSelectow(const Rejestr& r) { return g_pliki.filePath(QString::fromLatin1(r.nazwa) + ".json"); }

void BM_Rejestr(benchmark::State& state, const Rejestr* r)
{
    Stanowisko* s = stanowisko(state);
    if (!s)
        return;
    const double loadStart = loadavg1();
    s->zamknijWszystkie();
    Statystyka pokazane, komplet, silnik;
    int wiersze = 0, zapytania = 0;
    for (auto _ : state) {
        const Otwarcie o = otworz(*s, *r);
        if (o.pokazane < 0 || o.komplet < 0) {
            state.SkipWithError("register not painted or not complete");
            break;
        }
        state.SetIterationTime(o.pokazane / 1000.0);
        pokazane << o.pokazane;
        komplet << o.komplet;
        wiersze = wierszeListy(o.okno);
        silnik << g_silnik->runDatasets(o.okno, &zapytania);
        // The selects for the first opening in a new process, as this opening ran them.
        QFile f(plikSelectow(*r));
        if (f.open(QIODevice::WriteOnly))
            f.write(
                QJsonDocument(selecty(o.okno, QFileInfo(s->dm->ADConnection1->params().database).canonicalFilePath()))
                    .toJson());
        s->zamknijWszystkie();
    }
    pokazane.zapisz(state, "shown");
    komplet.zapisz(state, "complete");
    silnik.zapisz(state, "engine");
    state.counters["rows"] = wiersze;
    state.counters["queries"] = zapytania;
    state.counters["members"] = czlonkowie();
    state.counters["target_ms"] = 500;
    state.counters["load_start"] = loadStart;
    state.counters["load_end"] = loadavg1();
}

// A child of this binary; milliseconds from its start to each line it prints starting
// with one of `znaczniki`, in that order (-1 for a line that never came).
std::vector<double> dziecko(const QStringList& argumenty, const std::vector<QByteArray>& znaczniki)
{
    std::vector<double> ms(znaczniki.size(), -1);
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const auto t0 = Clock::now();
    p.start(QCoreApplication::applicationFilePath(), argumenty);
    size_t nastepny = 0;
    QByteArray bufor;
    while (nastepny < znaczniki.size() && p.waitForReadyRead(120000)) {
        bufor += p.readAllStandardOutput();
        int nl;
        while (nastepny < znaczniki.size() && (nl = bufor.indexOf('\n')) >= 0) {
            const QByteArray linia = bufor.left(nl);
            bufor.remove(0, nl + 1);
            if (linia.startsWith(znaczniki[nastepny]))
                ms[nastepny++] = msSince(t0);
        }
    }
    p.waitForFinished(120000);
    return ms;
}

void BM_PierwszeOtwarcie(benchmark::State& state, const Rejestr* r)
{
    if (!stanowisko(state))
        return;
    if (!QFile::exists(plikSelectow(*r))) {
        state.SkipWithError("run BM_Rejestr of this register first (its selects)");
        return;
    }
    const double loadStart = loadavg1();
    Statystyka pierwsze, pierwszeKomplet, silnik;
    int i = 0;
    for (auto _ : state) {
        std::vector<double> okno, sel;
        auto zOknem = [&] {
            okno = dziecko({"--otworz", QString::fromLatin1(r->akcja), QString::fromLatin1(r->nazwa), g_folder},
                           {"POKAZANE", "KOMPLET"});
        };
        auto zSilnikiem = [&] {
            sel = dziecko({"--silnik", plikSelectow(*r), g_stanowisko->dm->ADConnection1->params().database},
                          {"GOTOWE"});
        };
        if (i++ % 2 == 0) {
            zOknem();
            zSilnikiem();
        } else {
            zSilnikiem();
            zOknem();
        }
        if (okno[0] < 0 || okno[1] < 0 || sel[0] < 0) {
            state.SkipWithError("a child process failed");
            break;
        }
        state.SetIterationTime(okno[0] / 1000.0);
        pierwsze << okno[0];
        pierwszeKomplet << okno[1];
        silnik << sel[0];
    }
    pierwsze.zapisz(state, "first");
    pierwszeKomplet.zapisz(state, "first_complete");
    silnik.zapisz(state, "engine_process");
    state.counters["members"] = czlonkowie();
    state.counters["target_ms"] = 500;
    state.counters["load_start"] = loadStart;
    state.counters["load_end"] = loadavg1();
}

// Child: the program's start-up, login and the register opened from the menu; prints
// POKAZANE at its first paint and KOMPLET once every list holds all its rows.
int otworzWProcesie(const QString& akcja, const QString& nazwa, const QString& folder)
{
    powloka::zarejestrujOkna();
    {
        Stanowisko s(folder);
        if (!s.blad.isEmpty())
            return 2;
        PaintsOf p;
        qApp->installEventFilter(&p);
        s.main->Wykonaj(akcja);
        p.okno = s.main->ZnajdzOkno(nazwa);
        for (int i = 0; p.okno && i < 4000 && p.paints == 0; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        qApp->removeEventFilter(&p);
        if (p.paints == 0)
            std::_Exit(3);
        std::printf("POKAZANE\n");
        std::fflush(stdout);
        for (int i = 0; p.okno && i < 100000 && !wszystkoPobrane(p.okno); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!p.okno || !wszystkoPobrane(p.okno))
            std::_Exit(3);
        std::printf("KOMPLET\n");
        std::fflush(stdout);
    }
    // The measurement is over, and the windows and the data module closed: their
    // attachments detached. A process gone while attached leaves its page locks behind,
    // and the next one needing them waits out the engine's deadlock timeout (10 s).
    std::_Exit(0);
}

// Child: the register's selects run and fetched whole by the embedded engine.
int silnikWProcesie(const QString& plik, const QString& baza)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const QJsonArray a = QJsonDocument::fromJson(f.readAll()).array();
    EngineQueries e(baza);
    for (const QJsonValue& v : a) {
        const QJsonObject o = v.toObject();
        Params p;
        const QJsonObject parametry = o.value("params").toObject();
        for (auto it = parametry.begin(); it != parametry.end(); ++it)
            p.set(it.key(), it.value().isNull() ? Value() : Value(it.value().toString()));
        e.run(o.value("sql").toString(), p);
    }
    std::printf("GOTOWE\n");
    std::fflush(stdout);
    return 0; // the attachment detached as the caller returns (see otworzWProcesie)
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 4 && std::string(argv[1]) == "--silnik") {
        przygotujSilnikWbudowany();
        return silnikWProcesie(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    auto* app = new QApplication(argc, argv); // kept to the end: tearing it down in exit handlers crashes
    QApplication::setApplicationVersion(QStringLiteral("1.16.0"));
    przygotujSilnikWbudowany(); // the engine configured as the programs run it
    if (argc >= 5 && std::string(argv[1]) == "--otworz")
        return otworzWProcesie(QString::fromLatin1(argv[2]), QString::fromLatin1(argv[3]),
                               QString::fromLocal8Bit(argv[4]));
    powloka::zarejestrujOkna();
    const int iteracje = std::max(1, qEnvironmentVariableIntValue("ORVEN_BENCH_ITERATIONS"));
    for (const Rejestr& r : rejestry()) {
        benchmark::RegisterBenchmark((std::string("BM_Rejestr/") + r.akcja).c_str(), BM_Rejestr, &r)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(qEnvironmentVariableIsSet("ORVEN_BENCH_ITERATIONS") ? iteracje : 9);
        benchmark::RegisterBenchmark((std::string("BM_PierwszeOtwarcie/") + r.akcja).c_str(), BM_PierwszeOtwarcie, &r)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(qEnvironmentVariableIsSet("ORVEN_BENCH_ITERATIONS") ? iteracje : 6);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_silnik.reset();
    g_stanowisko.reset();
    (void)app;
    return 0;
}
