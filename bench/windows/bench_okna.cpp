// Every window of the main menu and the cards and dialogs they open, opened as a clerk
// opens them: the main program's data module and main window logged in as ADMIN, the
// menu action run (its queries, every row fetched, the window shown maximised in the
// MDI area and painted); then, with that window open on its first row, each of its
// actions that opens a card or a dialog, from the click to the dialog painted.
// On the demo made by the demo tool at 10 000 and 50 000 members (ORVEN_BENCH_SIZES,
// comma separated, overrides), each kept between runs under ORVEN_BENCH_CACHE (by
// default ~/.cache/orven/bench/demo-N).
// Against: the engine's own time for the same selects, each open dataset of the window
// prepared, run and fetched whole with the same parameter values on an attachment of
// its own (counters engine_ms, queries, over_engine). The first opening of each (its
// widgets made, its pages read for the first time in the process) is timed apart
// (counter first_ms); the iterations time the openings after it. Target: each under
// 500 ms, the first opening too (counter target_ms).
#include "bench/common/EngineQueries.h"
#include "bench/common/SilnikProgramu.h"
#include "bench/common/Stanowisko.h"
#include "bench/common/ToolDemo.h"
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "core/Okna.h"
#include "documents/DM_Raporty.h"
#include "window/RejestrOkien.h"
#include "platform/data/SilnikWbudowany.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "users/Fm_users.h"
#include "registers/Okna.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace orven;
using namespace orven::pomiary;

namespace {

using pomiary::Clock;
using pomiary::msSince;

// Every modal window of the program passes here: the first one opened after `start`
// is shown and painted, timed, its datasets run again by the engine, then closed
// (or, for a picker the flow needs, its current row chosen).
class Seam : public ui::ModalSeam {
public:
    pomiary::EngineQueries* engine = nullptr;
    Clock::time_point start;
    double ms = -1, engineMs = 0;
    int queries = 0;
    QString nazwa;
    bool wybierz = false; // pickers choose their current row
    QString haslo; // the login's password

    void reset()
    {
        ms = -1;
        engineMs = 0;
        queries = 0;
        nazwa.clear();
        start = Clock::now();
    }
    int exec(QDialog* d) override
    {
        if (const auto zalogowany = pomiary::zalogujAdmina(d, haslo))
            return *zalogowany;
        const bool painted = pokazDoMalowania(d);
        if (ms < 0 && painted) {
            ms = msSince(start);
            nazwa = d->objectName();
            if (engine)
                engineMs = engine->runDatasets(d, &queries);
        }
        if (wybierz && d->objectName().startsWith(QLatin1String("form_lista"))) {
            if (auto* a = d->findChild<QAction*>(QStringLiteral("AC_Wybierz"))) {
                a->trigger();
                return d->result();
            }
            if (auto* b = d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))) { // the company picker's
                b->click();
                return d->result();
            }
        }
        d->hide();
        return QDialog::Rejected;
    }
};

struct Stanowisko : pomiary::Stanowisko<Seam> {
    std::unique_ptr<pomiary::EngineQueries> engine;

    explicit Stanowisko(int czlonkowie)
    {
        folder = pomiary::demoWPamieci(QStringLiteral(ORVEN_DB_TOOL), czlonkowie, &blad);
        if (!blad.isEmpty() || !otworz(folder))
            return;
        engine = std::make_unique<pomiary::EngineQueries>(dm->ADConnection1->params().database);
        seam.engine = engine.get();
    }
};

// One workplace at a time: the one of the size being measured.
std::unique_ptr<Stanowisko> g_stanowisko;
int g_rozmiar = 0;

Stanowisko& stanowisko(int czlonkowie)
{
    if (g_rozmiar != czlonkowie) {
        g_stanowisko.reset();
        g_stanowisko = std::make_unique<Stanowisko>(czlonkowie);
        g_rozmiar = czlonkowie;
    }
    return *g_stanowisko;
}

struct Okno {
    const char* akcja; // the menu action
    const char* nazwa; // the MDI child's component name; empty for a modal window
    std::vector<const char*> karty; // actions of the open window that open a card or a dialog
};

const std::vector<Okno>& oknaPomiaru()
{
    static const std::vector<Okno> o = {
        {"AC_MN_Mod_Spolki", "form_spolki", {"AC_Pokaz", "AC_Dodaj", "AC_Sortuj", "AC_ListaOkresow"}},
        {"AC_MN_Mod_Kth", "form_kontrah", {"AC_Pokaz", "AC_Dodaj", "AC_Sortuj", "AC_ZmienaOkresu"}},
        {"AC_MN_Dzialki", "form_dzialki", {"AC_Pokaz", "AC_Sortuj", "AC_RejSprz"}},
        {"AC_MN_Dokumenty",
         "form_dok",
         {"AC_Pokaz", "AC_Dodaj", "AC_Sortuj", "AC_Okr", "AC_PokazRozliczenia", "AC_PokazDekret", "AC_Zliczanie",
          "AC_Gen_Odsetki"}},
        {"AC_MN_RAP_Kasa",
         "form_kasa",
         {"AC_DOK_Pokaz", "AC_DOK_Dodaj", "AC_Sortuj", "AC_Zlicz", "AC_DOK_Rozliczenia", "AC_PokazDekret"}},
        {"AC_MN_RAP_Bank",
         "form_rap",
         {"AC_DOK_Pokaz", "AC_DOK_Dodaj", "AC_Sortuj", "AC_Zlicz", "AC_DOK_Rozliczenia", "AC_PokazDekret"}},
        {"ACT_BO", "form_bo", {"AC_Dodaj", "AC_Sortuj"}},
        {"AC_MN_Woj", "form_woj", {"AC_Pokaz", "AC_Dodaj", "AC_Sortuj"}},
        {"AC_MN_Pow", "form_pow", {"AC_Pokaz", "AC_Dodaj", "AC_Sortuj"}},
        {"AC_MN_Gmina", "form_gmina", {"AC_Pokaz", "AC_Dodaj", "AC_Sortuj"}},
        {"AC_MN_Kody", "form_kody", {"AC_Pokaz", "AC_Dodaj", "AC_Sortuj"}},
        {"AC_MN_Dekrety", "form_dekrety", {"AC_Pokaz", "AC_Dodaj"}}, // its sort does nothing
        {"ACT_Rap_WykazUzytObsz", "", {}},
        {"ACT_Rap_ZobDoSwiad", "", {}},
        {"AC_RapZobDoSwiadKwit", "", {}},
        {"ACT_Rap_ZobDoSwiadMc", "", {}},
        {"ACT_Rap_Dzialki", "", {}},
        {"ACT_Rap_Dzialki_Mc", "", {}},
        {"ACT_Rap_SprzDz", "", {}},
        {"ACT_Users", "form_users", {"AC_Pokaz", "AC_Dodaj", "AC_NadajUprawnienia"}},
        {"ACT_Pass", "", {}},
        {"AC_MN_Rozrachunki",
         "form_rozrachunki",
         {"AC_ListaOkresow", "AC_PokazRoz", "AC_PokazWplaty", "AC_PokazNierozliczWplaty"}},
        {"AC_MN_AnalizyUDX", "form_an_run", {"ACT_RUN"}},
    };
    return o;
}

constexpr double kCelMs = 500.0;

void zamknijOkno(Stanowisko& s, const QString& nazwa)
{
    if (QWidget* w = s.main->ZnajdzOkno(nazwa)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
    }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Wynik {
    double ms = -1, engineMs = 0;
    int queries = 0;
    QString blad;
};

// The menu action run: the MDI window made and painted, or the modal one through the seam.
Wynik otworz(Stanowisko& s, const Okno& o)
{
    Wynik w;
    ui::ScriptedMessages komunikaty;
    komunikaty.defaultAnswer = ui::No;
    const QString nazwa = QString::fromLatin1(o.nazwa);
    s.seam.reset();
    s.seam.wybierz = true;
    PaintsOf p;
    qApp->installEventFilter(&p);
    const auto t0 = Clock::now();
    s.seam.start = t0;
    s.main->Wykonaj(QString::fromLatin1(o.akcja));
    if (nazwa.isEmpty()) {
        qApp->removeEventFilter(&p);
        w.ms = s.seam.ms;
        w.engineMs = s.seam.engineMs;
        w.queries = s.seam.queries;
    } else {
        p.okno = s.main->ZnajdzOkno(nazwa);
        if (p.okno && doPierwszegoMalowania(p))
            w.ms = msSince(t0);
        qApp->removeEventFilter(&p);
        if (p.okno)
            w.engineMs = s.engine->runDatasets(p.okno, &w.queries);
    }
    s.seam.wybierz = false;
    if (w.ms < 0)
        w.blad
            = QStringLiteral("nothing shown (%1); ").arg(s.seam.nazwa) + komunikaty.texts().join(QStringLiteral(" | "));
    return w;
}

// One action of the open window that opens a card or a dialog.
Wynik karta(Stanowisko& s, const Okno& o, const char* akcja)
{
    Wynik w;
    QWidget* okno = s.main->ZnajdzOkno(QString::fromLatin1(o.nazwa));
    if (!okno) {
        w = otworz(s, o);
        okno = s.main->ZnajdzOkno(QString::fromLatin1(o.nazwa));
        if (!okno) {
            w.blad = QStringLiteral("window not open: ") + w.blad;
            return w;
        }
        w = {};
    }
    QAction* a = okno->findChild<QAction*>(QString::fromLatin1(akcja));
    if (!a || !a->isEnabled()) {
        w.blad = a ? QStringLiteral("action disabled") : QStringLiteral("no such action");
        return w;
    }
    // Actions that work on "the grid" take the one with the focus: the window's main list.
    ui::DbGrid* glowna = nullptr;
    for (ui::DbGrid* g : okno->findChildren<ui::DbGrid*>())
        if (g->isVisible() && g->model() && (!glowna || g->model()->rowCount() > glowna->model()->rowCount()))
            glowna = g;
    if (glowna) {
        QApplication::setActiveWindow(s.main.get());
        glowna->setFocus();
        QApplication::processEvents();
    }
    ui::ScriptedMessages komunikaty;
    komunikaty.defaultAnswer = ui::No;
    s.seam.reset();
    a->trigger();
    QApplication::processEvents();
    w.ms = s.seam.ms;
    w.engineMs = s.seam.engineMs;
    w.queries = s.seam.queries;
    if (w.ms < 0)
        w.blad = QStringLiteral("no dialog shown; ") + komunikaty.texts().join(QStringLiteral(" | "));
    return w;
}

void zapisz(benchmark::State& state, int czlonkowie, double firstMs, double ms, double engineMs, int queries)
{
    const double n = double(state.iterations());
    state.counters["members"] = czlonkowie;
    state.counters["first_ms"] = firstMs;
    state.counters["engine_ms"] = engineMs / n;
    state.counters["queries"] = queries;
    state.counters["over_engine"] = engineMs > 0 ? ms / engineMs : 0;
    state.counters["target_ms"] = kCelMs;
}

// The first opening timed alone, then one warm opening per iteration, its time reported
// beside the engine's for the same selects.
template <typename Otworz> void mierz(benchmark::State& state, int czlonkowie, Otworz&& otworzRaz)
{
    Stanowisko& s = stanowisko(czlonkowie);
    if (!s.blad.isEmpty()) {
        state.SkipWithError(s.blad.toStdString().c_str());
        return;
    }
    const Wynik pierwsze = otworzRaz(s);
    if (!pierwsze.blad.isEmpty()) {
        state.SkipWithError(pierwsze.blad.toStdString().c_str());
        return;
    }
    double ms = 0, engineMs = 0;
    int queries = 0;
    for (auto _ : state) {
        const Wynik w = otworzRaz(s);
        if (!w.blad.isEmpty()) {
            state.SkipWithError(w.blad.toStdString().c_str());
            break;
        }
        state.SetIterationTime(w.ms / 1000.0);
        ms += w.ms;
        engineMs += w.engineMs;
        queries = w.queries;
    }
    zapisz(state, czlonkowie, pierwsze.ms, ms, engineMs, queries);
}

void BM_Okno(benchmark::State& state, int czlonkowie, const Okno* o)
{
    bool pierwsze = true;
    mierz(state, czlonkowie, [&](Stanowisko& s) {
        if (pierwsze)
            s.zamknijWszystkie();
        pierwsze = false;
        const Wynik w = otworz(s, *o);
        if (w.blad.isEmpty() && *o->nazwa)
            zamknijOkno(s, QString::fromLatin1(o->nazwa));
        return w;
    });
}

void BM_Karta(benchmark::State& state, int czlonkowie, const Okno* o, const char* akcja)
{
    mierz(state, czlonkowie, [&](Stanowisko& s) { return karta(s, *o, akcja); });
}

QList<int> rozmiary()
{
    QList<int> r;
    for (const QString& s : qEnvironmentVariable("ORVEN_BENCH_SIZES", QStringLiteral("10000,50000")).split(','))
        if (s.trimmed().toInt() > 0)
            r << s.trimmed().toInt();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication* app = pomiary::aplikacjaStanowiska(argc, argv);
    for (int n : rozmiary()) {
        for (const Okno& o : oknaPomiaru()) {
            const std::string okno = std::string("BM_Okno/") + o.akcja + "/members:" + std::to_string(n);
            benchmark::RegisterBenchmark(okno.c_str(), BM_Okno, n, &o)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
            for (const char* k : o.karty) {
                const std::string nazwa
                    = std::string("BM_Karta/") + o.akcja + "/" + k + "/members:" + std::to_string(n);
                benchmark::RegisterBenchmark(nazwa.c_str(), BM_Karta, n, &o, k)
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(3);
            }
        }
    }
    const int wynik = pomiary::uruchomPomiary(argc, argv);
    g_stanowisko.reset();
    (void)app;
    return wynik;
}
