/*
 * Shows parcels through three linked queries on the register's one reading transaction: companies,
 * that company's periods, and the parcels of the current company and period narrowed by nine
 * filter boxes. Moving among companies reloads the periods and the parcels; moving among periods
 * reloads only the parcels. m_wstrzymane silences both scroll handlers whenever this code moves
 * those lists itself, so the parcels are read once per change. The company sums are read later,
 * once, by swapping the company SQL after the first paint, and a refresh keeps each list on its
 * current row by finding its key again.
 */
#include "Fm_dzialki.h"
#include "platform/ui/ColumnsWidth.h"
#include "Fm_kontrah_dzialki_edit.h"
#include "Fm_rejestr_sprzed.h"
#include "SiatkiKontrahentow.h"
#include "platform/data/DisplayText.h"
#include "platform/ui/Messages.h"
#include "registers/rules/Okresy.h"
#include "registers/rules/RejestrDzialek.h"
#include "window/PracaZdarzen.h"
#include "window/Fm_zlicz.h"
#include "window/KontekstOkien.h"
#include "window/KluczWiersza.h"
#include "window/CzesciWyboru.h"
#include "window/SzukanieWSiatkach.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

Tform_dzialki::Tform_dzialki(Kontekst& k, QWidget* owner) : ListWindow(k, owner)
{
    setObjectName(QStringLiteral("form_dzialki"));
    setWindowTitle(QStringLiteral("Rejestr działek"));
    m_conn = k.orven;
    // Without a connection nothing can be read, so the window refuses to be built at all.
    if (!m_conn)
        throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
    // Every query of the register runs in this one transaction, so the sale register and the
    // parcel card opened from here read the same state.
    trs = &transakcjaOdczytu().transaction();
    zachowanie().aktywacja = PrzyAktywacji::Odswiez;
    zachowanie().dezaktywacja = PrzyDezaktywacji::Nic;

    // The parts must run in this order: the layout places the grids of the queries just made, the
    // search hookup needs the company and period grids that the layout creates, and the actions
    // need the finished window.
    utworzZapytania();
    QWidget* panel = budujPanelFiltrow();
    budujUklad(panel);
    polaczSzukanie();
    ustawKolumnyListy();
    polaczAkcje();
    // Connected before FormCreate opens anything, which is why FormCreate raises m_wstrzymane
    // around opening the companies and periods.
    connect(q_spolki, &Dataset::afterScroll, this, [this] { chronione([this] { q_spolkiAfterScroll(); }); });
    connect(q_okr, &Dataset::afterScroll, this, [this] { chronione([this] { q_okrAfterScroll(); }); });

    FormCreate();
}

void Tform_dzialki::utworzZapytania()
{
    // The parcels are the list window's own dataset and grid, renamed, so the list's refresh, key,
    // search and colouring all work on them.
    q_dzialki = m_lista;
    q_dzialki->setObjectName(QStringLiteral("q_dzialki"));
    q_dzialki->setSession(trs);
    // Completed by the engine: the first screen of a large company's parcels comes at once
    // and the rest arrives while the register is shown.
    q_dzialki->setSql(rejestry::sqlDzialki());
    q_dzialki->setDisplayFormat({"POW_M", "POW_D", "POW"}, kAreaMask);
    ustawPoleKlucza(QStringLiteral("ID_DZIALKI"));
    DBGrid2 = DBGrid1;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));

    // The companies come first without their sums, which follow the first screen.
    q_spolki = zapytanieRejestru(this, "q_spolki", trs, rejestry::sqlSpolkiBezSum());
    q_spolki->setDisplayFormat({"SUMA_POW_M", "SUMA_POW_D", "SUMA_POW"}, kAreaMask);
    q_okr = zapytanieRejestru(this, "q_okr", trs, rejestry::sqlOkresy());
}

QWidget* Tform_dzialki::budujPanelFiltrow()
{
    // The filter boxes on the tool bar panel, four groups.
    auto* panel = new QWidget(this);
    auto* pLay = new QGridLayout(panel);
    pLay->setContentsMargins(4, 2, 4, 2);
    pLay->addWidget(new QLabel(QStringLiteral("Filtry:"), panel), 0, 0, 2, 1);
    // Each group puts its title in row 0, spanning as many columns as it has boxes, and its boxes
    // in row 1 from column `kol`; e.g. the group at 1 takes columns 1 and 2, so the next begins at
    // 3, and the last, at 7, takes 7 to 9 before the stretching column 10.
    auto grupa = [&](int kol, const QString& tytul, std::initializer_list<std::pair<QCheckBox**, const char*>> pola,
                     std::initializer_list<QString> napisy) {
        pLay->addWidget(new QLabel(tytul, panel), 0, kol, 1, int(pola.size()));
        auto napis = napisy.begin();
        int i = 0;
        for (const auto& [cbx, nazwa] : pola) {
            *cbx = new QCheckBox(*napis++, panel);
            (*cbx)->setObjectName(QString::fromLatin1(nazwa));
            (*cbx)->setChecked(true);
            pLay->addWidget(*cbx, 1, kol + i++);
            connect(*cbx, &QCheckBox::clicked, this, [this] { chronione([this] { filtr_cbxClick(); }); });
        }
    };
    grupa(1, QStringLiteral("Aktywne"), {{&cbx_akt_tak, "cbx_akt_tak"}, {&cbx_akt_nie, "cbx_akt_nie"}},
          {QStringLiteral("Tak"), QStringLiteral("Nie")});
    grupa(3, QStringLiteral("Sprzedane"), {{&cbx_spr_tak, "cbx_spr_tak"}, {&cbx_spr_nie, "cbx_spr_nie"}},
          {QStringLiteral("Tak"), QStringLiteral("Nie")});
    grupa(5, QStringLiteral("Wystawiona SKL"), {{&cbx_skl_tak, "cbx_skl_tak"}, {&cbx_skl_nie, "cbx_skl_nie"}},
          {QStringLiteral("Tak"), QStringLiteral("Nie")});
    grupa(7, QStringLiteral("Rozliczone"),
          {{&cbx_nierozlicz, "cbx_nierozlicz"}, {&cbx_rozlicz, "cbx_rozlicz"}, {&cbx_czesciowo, "cbx_czesciowo"}},
          {QStringLiteral("Nie"), QStringLiteral("Tak"), QStringLiteral("Częściowo")});
    pLay->setColumnStretch(10, 1);
    // In the order of the query's filter parameters.
    QCheckBox* const kolejnosc[] = {cbx_nierozlicz, cbx_rozlicz, cbx_czesciowo, cbx_skl_tak, cbx_skl_nie,
                                    cbx_spr_tak,    cbx_spr_nie, cbx_akt_tak,   cbx_akt_nie};
    // ustawFiltry pairs m_filtry[i] with the i-th name of parametryFiltru(), so this order alone
    // decides which box drives which parameter; m_filtry has room for nine.
    std::copy(std::begin(kolejnosc), std::end(kolejnosc), m_filtry);
    return panel;
}

void Tform_dzialki::budujUklad(QWidget* panel)
{
    // Companies and periods on the left, the parcels beside them.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    lay->removeWidget(DBGrid2);
    lay->insertWidget(1, panel);
    auto* poziom = new QSplitter(Qt::Horizontal, this);
    auto* lewa = new QSplitter(Qt::Vertical, poziom);
    const PanelSpolek sp = panelSpolek(lewa, QStringLiteral("Spółka"));
    QWidget* spolki = sp.panel;
    QVBoxLayout* spLay = sp.uklad;
    // Nothing reads this box: the company list always holds companies with active parcels.
    cbx_only_act = sp.tylkoAktywne;
    DBGridSpolki = new ui::DbGrid(spolki);
    DBGridSpolki->setObjectName(QStringLiteral("DBGrid1"));
    DBGridSpolki->setDataset(q_spolki);
    DBGridSpolki->setColumns({{"KOD", QStringLiteral("Kod"), 60, false},
                              {"NAZWA1", QStringLiteral("Nazwa"), 180, false},
                              {"SUMA_POW_M", QStringLiteral("Suma pow. zmeliorowanej"), 110, false},
                              {"SUMA_POW_D", QStringLiteral("Suma pow. zdrenowanej"), 110, false},
                              {"SUMA_POW", QStringLiteral("Suma powierzchni"), 110, false}});
    ui::showColumnsWhole(DBGridSpolki);
    spLay->addWidget(DBGridSpolki, 1);
    lewa->addWidget(spolki);
    auto* okresy = new QWidget(lewa);
    auto* okLay = new QVBoxLayout(okresy);
    okLay->setContentsMargins(0, 0, 0, 0);
    okLay->addWidget(new QLabel(QStringLiteral("Okresy rozliczeniowe"), okresy));
    DBGrid3 = new ui::DbGrid(okresy);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataset(q_okr);
    DBGrid3->setColumns(
        {{"NAZWA", QStringLiteral("Okres"), 150, false}, {"SZAMK", QStringLiteral("Zamknięty"), 70, false}});
    okLay->addWidget(DBGrid3, 1);
    lewa->addWidget(okresy);
    poziom->addWidget(lewa);
    DBGrid2->setParent(poziom);
    poziom->addWidget(DBGrid2);
    // Companies and periods get one part of the width and the parcels three.
    poziom->setStretchFactor(0, 1);
    poziom->setStretchFactor(1, 3);
    lay->insertWidget(2, poziom, 1);
}

void Tform_dzialki::polaczSzukanie()
{
    // Sorting by a title click, and filters on both the grid (focus and keys) and its viewport
    // (mouse presses and paint), which eventFilter tells apart by `watched`.
    for (ui::DbGrid* g : {DBGridSpolki, DBGrid3}) {
        connect(g, &ui::DbGrid::titleClicked, this, [g](int c) { sortujTytulem(g, c); });
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
    }
}

void Tform_dzialki::ustawKolumnyListy()
{
    ustawKolumnySiatki({{"LOKALIZACJA", QStringLiteral("Lokalizacja"), 110, false},
                        {"NR_DZIALKI", QStringLiteral("Nr działki"), 70, false},
                        {"POW_M", QStringLiteral("Pow. zmeliorowana"), 90, false},
                        {"POW_D", QStringLiteral("Pow. zdrenowana"), 90, false},
                        {"POW", QStringLiteral("Pow. działki"), 90, false},
                        {"WL_NAZWISKO", QStringLiteral("Właściciel"), 170, false},
                        {"DZIER", QStringLiteral("Dzierżawca"), 150, false},
                        {"DZIEZAWA", QStringLiteral("Dzierżawca"), 60, false},
                        {"GMINA", QStringLiteral("Gmina"), 100, false},
                        {"PLATNIK", QStringLiteral("Kto opłaca składki"), 90, false},
                        {"SAKTYWNA", QStringLiteral("Aktywna"), 50, false},
                        {"NR_DOK", QStringLiteral("NR_DOK"), 90, false},
                        {"SPRZ", QStringLiteral("Sprzedana"), 60, false},
                        {"DATA_ZAKUPU", QStringLiteral("Data zakupu"), 80, false},
                        {"DATA_SPRZEDARZY", QStringLiteral("Data sprzedaży"), 80, false},
                        {"MIEJ_OPLAC_SKL", QStringLiteral("Miejscowość kth. (opl. skl.)"), 140, false}});
    ustawKoloryDzialek(DBGrid2);
}

void Tform_dzialki::polaczAkcje()
{
    // A browsing window: no add, modify or delete.
    for (QAction* a : {AC_Dodaj, AC_Popraw, AC_Usun}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // Taken off and put back so the sort button stands just before Odśwież.
    pasekNarzedzi()->removeAction(AC_Sortuj);
    pasekNarzedzi()->insertAction(AC_Odswiez, AC_Sortuj);
    zastapAkcje(AC_Pokaz, [this] { AC_PokazExecute(); });
    zastapAkcje(AC_Sortuj, [this] { AC_SortujExecute(); });
    AC_RejSprz = dodajAkcje(QStringLiteral("AC_RejSprz"), QStringLiteral("Rejestr sprz. działek"), {},
                            [this] { AC_RejSprzExecute(); });
    AC_RejSprz->setToolTip(QStringLiteral("Rejestr sprzedanych / podzielonych działek"));
    const AkcjeFiltru filtry = dodajAkcjeFiltru(this);
    AC_FiltrLista = filtry.AC_FiltrLista;
    AC_Filtr = filtry.AC_Filtr;
    przelacznikFiltru = filtry.przelacznik;
    AC_Obliczenia = dodajAkcjeObliczen(this);
}

Tform_dzialki::~Tform_dzialki()
{
    // The grids' layout is saved while the grids still exist, before the queries close.
    okna::zapiszUkladSiatek(kontekst(), this);
    for (Dataset* d : {q_dzialki, q_okr, q_spolki})
        d->close();
}

int Tform_dzialki::idOkres() const { return idWiersza(q_okr, "ID_OKRES"); }

int Tform_dzialki::idSpolki() const { return idWiersza(q_spolki, "ID_SPOLKI"); }

void Tform_dzialki::FormCreate()
{
    // Opens the lists in dependency order: the periods need the current company, and the parcels
    // need both keys and the nine filter values, so the parcels are opened last and only once.
    okna::wczytajUkladSiatek(kontekst(), this);
    m_wstrzymane = true;
    q_spolki->open();
    q_okr->params().set(QStringLiteral("ID_SPOLKI"), kluczWiersza(q_spolki, "ID_SPOLKI"));
    q_okr->open();
    // A 0 from BiezacyOkres is taken as no current period, and the periods stay on the row the
    // open left them on.
    const int okres = BiezacyOkres(*q_okr);
    if (okres != 0)
        q_okr->locate(QStringLiteral("ID_OKRES"), Value(okres));
    m_wstrzymane = false;
    q_dzialki->params().set(QStringLiteral("ID_SPOLKI"), kluczWiersza(q_spolki, "ID_SPOLKI"));
    q_dzialki->params().set(QStringLiteral("ID_OKRES"), kluczWiersza(q_okr, "ID_OKRES"));
    ustawFiltry();
    q_dzialki->open();
}

void Tform_dzialki::ustawFiltry()
{
    const char* const* nazwy = rejestry::parametryFiltru();
    for (int i = 0; i < rejestry::kLiczbaFiltrow; ++i)
        q_dzialki->params().set(QString::fromLatin1(nazwy[i]), Value(m_filtry[i]->isChecked() ? 1 : 0));
}

void Tform_dzialki::przeladujDzialki() { q_dzialki->refreshOrOpen(); }

void Tform_dzialki::filtr_cbxClick()
{
    ustawFiltry();
    przeladujDzialki();
}

void Tform_dzialki::q_spolkiAfterScroll()
{
    if (m_wstrzymane)
        return;
    // Read before the reload, which moves the period list; e.g. on period 12 of company A, moving
    // to company B keeps period 12 for the parcels only if B also has a row with ID_OKRES 12.
    const Value okres = kluczWiersza(q_okr, "ID_OKRES");
    if (q_okr->isActive()) {
        // Reloaded quietly, then put back on the period that was current: one reload of the parcels.
        m_wstrzymane = true;
        q_okr->params().set(QStringLiteral("ID_SPOLKI"), kluczWiersza(q_spolki, "ID_SPOLKI"));
        q_okr->refreshOrOpen();
        const bool jest = !okres.isNull() && q_okr->locate(QStringLiteral("ID_OKRES"), okres);
        m_wstrzymane = false;
        // Without a row for that period the parcel list keeps the previous period.
        if (jest)
            q_dzialki->params().set(QStringLiteral("ID_OKRES"), okres);
    }
    // During FormCreate the parcels are not open yet, so only the period list follows the company
    // there.
    if (q_dzialki->isActive()) {
        q_dzialki->params().set(QStringLiteral("ID_SPOLKI"), kluczWiersza(q_spolki, "ID_SPOLKI"));
        przeladujDzialki();
    }
}

void Tform_dzialki::wczytajSumySpolek()
{
    // The same companies again, with their sums: the clerk's company stays current and
    // the parcels are not read again for it.
    const Value spolka = kluczWiersza(q_spolki, "ID_SPOLKI");
    // Restores the flag on every exit, a throw included; while it is set q_spolkiAfterScroll
    // returns at once, so the refresh and the relocate do not read the periods or parcels again.
    const QScopedValueRollback wstrzymane(m_wstrzymane, true);
    q_spolki->setSql(rejestry::sqlSpolki());
    q_spolki->refreshOrOpen();
    // A null key (an empty company list) finds nothing, so no locate is tried.
    if (!spolka.isNull())
        q_spolki->locate(QStringLiteral("ID_SPOLKI"), spolka);
}

void Tform_dzialki::q_okrAfterScroll()
{
    // Nothing to reload before FormCreate opens the parcels, nor while the code itself moves the
    // periods.
    if (m_wstrzymane || !q_dzialki->isActive())
        return;
    q_dzialki->params().set(QStringLiteral("ID_OKRES"), kluczWiersza(q_okr, "ID_OKRES"));
    przeladujDzialki();
}

void Tform_dzialki::przedOdswiezeniem()
{
    // "Odśwież" and every activation, in the fresh reading transaction: the lists keep their
    // parameters and rows. The parcels are re-read by the list after this.
    const Value spolka = kluczWiersza(q_spolki, "ID_SPOLKI");
    const Value okres = kluczWiersza(q_okr, "ID_OKRES");
    // Silenced so that refreshing and relocating the companies does not reload the periods and
    // parcels, which the list does once afterwards.
    m_wstrzymane = true;
    try {
        q_spolki->refreshOrOpen();
        if (!spolka.isNull())
            q_spolki->locate(QStringLiteral("ID_SPOLKI"), spolka);
        q_okr->refreshOrOpen();
        if (!okres.isNull())
            q_okr->locate(QStringLiteral("ID_OKRES"), okres);
    } catch (...) {
        m_wstrzymane = false;
        throw;
    }
    m_wstrzymane = false;
}

void Tform_dzialki::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    okna::ustawFormatke(kontekst(), this, true);
}

void Tform_dzialki::AC_PokazExecute()
{
    // Kept so the card can be shown with the whole row selected and the clerk's cell restored
    // afterwards.
    const int kolumna = DBGrid2->selectedColumn();
    const auto zaznaczanie = DBGrid2->selectionBehavior();
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    struct Przywroc {
        ui::DbGrid* g;
        QAbstractItemView::SelectionBehavior b;
        int k;
        // Runs on every exit from AC_PokazExecute, a throw from the card included: the selection
        // mode comes back, and a column of 0 or more puts the current cell back on that column in
        // the same row.
        ~Przywroc()
        {
            g->setSelectionBehavior(b);
            if (k >= 0 && g->currentIndex().isValid())
                g->setCurrentIndex(g->model()->index(g->currentIndex().row(), k));
        }
    } przywroc {DBGrid2, zaznaczanie, kolumna};
    // Opened in show mode on the current parcel key, in the register's transaction.
    Tform_kth_dzialki okno(kontekst(), this, *trs);
    okno.Otworz(TrybEdycji::Pokaz, biezacyKlucz());
}

void Tform_dzialki::AC_SortujExecute()
{
    // Without a sort window there is nothing to open, and the action does nothing.
    if (!oknoSortowania)
        return;
    QWidget* f = focusWidget();
    // True when the focus is on the grid or on any widget inside it, such as its viewport; focus
    // outside all three grids sorts nothing.
    auto w = [f](ui::DbGrid* g) { return f && (f == g || g->isAncestorOf(f)); };
    if (w(DBGrid2))
        oknoSortowania(this, q_dzialki, DBGrid2);
    else if (w(DBGridSpolki))
        oknoSortowania(this, q_spolki, DBGridSpolki);
    else if (w(DBGrid3))
        oknoSortowania(this, q_okr, DBGrid3);
}

void Tform_dzialki::AC_RejSprzExecute()
{
    std::unique_ptr<Tform_rejestr_sprzed> okno(new Tform_rejestr_sprzed(kontekst(), this, *trs));
    // An empty or closed list gives an empty label rather than a value read from no row.
    okno->l_okres->setText(q_okr->isActive() && !q_okr->isEmpty() ? q_okr->value(QStringLiteral("NAZWA")).toString()
                                                                  : QString());
    okno->l_spolka->setText(q_spolki->isActive() && !q_spolki->isEmpty()
                                ? q_spolki->value(QStringLiteral("NAZWA1")).toString()
                                : QString());
    okno->otworz(idOkres(), idSpolki());
    ui::execModal(okno.get());
    // The sale register's two queries are closed before the unique_ptr deletes the window.
    okno->q_dzialki->close();
    okno->q_dzialki_new->close();
}

bool Tform_dzialki::eventFilter(QObject* watched, QEvent* event)
{
    // The first paint of either list (a laid out window may hide one of them); the sums
    // are read after that paint has reached the clerk, not within it.
    if (event->type() == QEvent::Paint && (watched == DBGridSpolki->viewport() || watched == DBGrid2->viewport())
        && !std::exchange(m_sumyZamowione, true))
        QTimer::singleShot(0, this, [this] {
            pracaZdarzen().wykonaj(QStringLiteral("sumy"), kontekst().orven, [this] { wczytajSumySpolek(); });
        });
    // The companies and the periods search as the parcel list does, with the one search text.
    for (ui::DbGrid* g : {DBGridSpolki, DBGrid3}) {
        // A click in the grid ends the search text, as does gaining focus for any reason but the
        // window being reactivated or a popup closing, so returning to the window keeps what was
        // typed.
        if (watched == g->viewport() && event->type() == QEvent::MouseButtonPress) {
            wyczyscSzukanie();
        } else if (watched == g && event->type() == QEvent::FocusIn) {
            const auto powod = static_cast<QFocusEvent*>(event)->reason();
            if (powod != Qt::ActiveWindowFocusReason && powod != Qt::PopupFocusReason)
                wyczyscSzukanie();
        } else if (watched == g && event->type() == QEvent::KeyPress) {
            const auto* ke = static_cast<QKeyEvent*>(event);
            // A finishing key clears the text and is swallowed; a moving key clears it but still
            // moves the grid; a character is appended (typing "K" then "o" searches "Ko"), shown
            // in the status bar and searched in the grid's column, and swallowed.
            switch (rodzajKlawisza(*ke)) {
            case KlawiszSzukania::Konczy: wyczyscSzukanie(); return true;
            case KlawiszSzukania::Ruch: wyczyscSzukanie(); return false;
            case KlawiszSzukania::Znak:
                SzukanyTekst += ke->text();
                m_tekstStanu->setText(SzukanyTekst);
                szukajWKolumnie(*g, SzukanyTekst);
                return true;
            case KlawiszSzukania::Inny: break;
            }
        }
    }
    // Every other event, and any key of the Inny kind, goes on to the list window.
    return ListWindow::eventFilter(watched, event);
}
