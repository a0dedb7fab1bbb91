/*
 * Runs the member register window: the member list (q_kth), the selected member's notes, a
 * companies panel and a parcels panel, all four datasets reading through the list window's one
 * reading transaction. The constructor builds the queries, the layout, the columns, the actions
 * and the signal links in that order, then FormCreate opens the lists. Scrolling the companies
 * reopens the periods for that company, finds the remembered IdOkres again, shows its label and
 * reloads the parcels. Scrolling the members reloads only the parcels, keyed by member, company
 * and period. A delete runs in a unit of work of its own and is checked again there before it is
 * committed.
 */
#include "Fm_kontrah.h"
#include "platform/ui/ColumnsWidth.h"
#include "window/EditWindow.h"
#include "Fm_kontrah_edit.h"
#include "Fm_lista_okresow.h"
#include "SiatkiKontrahentow.h"
#include "window/Fm_zlicz.h"
#include "window/KluczWiersza.h"
#include "window/KontekstOkien.h"
#include "window/CzesciWyboru.h"
#include "platform/data/DisplayText.h"
#include "platform/ui/Messages.h"
#include "registers/rules/Kontrahenci.h"
#include "registers/rules/Okresy.h"
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {

const QString kInformacja = QStringLiteral("Informacja");

} // namespace

// The connection is checked before any query is built, so a context without one throws DbError and
// nothing else is set up.
Tform_kontrah::Tform_kontrah(Kontekst& k, QWidget* owner) : ListWindow(k, owner)
{
    setObjectName(QStringLiteral("form_kontrah"));
    setWindowTitle(QStringLiteral("Rejestr kontrahentów"));
    m_conn = k.orven;
    if (!m_conn)
        throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
    utworzZapytania();
    budujUklad();
    ustawKolumnyListy();
    polaczAkcje();
    polaczZapytania();
    FormCreate();
}

void Tform_kontrah::utworzZapytania()
{
    // tr_kth points into the list window's reading transaction. Every dataset below uses it, so
    // refreshing that transaction refreshes what all four of them read.
    tr_kth = &transakcjaOdczytu().transaction();

    // The member list is the list window's own dataset; the key field set below is what
    // biezacyKlucz reads from the current row.
    q_kth = m_lista;
    q_kth->setObjectName(QStringLiteral("q_kth"));
    q_kth->setSession(tr_kth);
    q_kth->setSql(rejestry::sqlRejestrKontrahentow());
    ustawPoleKlucza(QStringLiteral("ID_KONTRAH"));

    q_spolki = zapytanieRejestru(this, "q_spolki", tr_kth, rejestry::sqlRejestrSpolki());
    q_okr = zapytanieRejestru(this, "q_okr", tr_kth, rejestry::sqlRejestrOkresy());
    q_dzialki = zapytanieRejestru(this, "q_dzialki", tr_kth, rejestry::sqlRejestrDzialki());
    // Only the three area columns get the hectare format; other numeric columns keep their default
    // display.
    q_dzialki->setDisplayFormat({"POW_M", "POW_D", "POW"}, QStringLiteral("# ##0.00 ha"));
}

void Tform_kontrah::budujUklad()
{
    // The member list above, its notes, then companies and parcels side by side.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    // The list grid is taken out of the base layout and re-parented into the top half of a
    // vertical splitter, above the read-only notes box.
    lay->removeWidget(DBGrid1);
    auto* pion = new QSplitter(Qt::Vertical, this);
    auto* gora = new QWidget(pion);
    auto* goraLay = new QVBoxLayout(gora);
    goraLay->setContentsMargins(0, 0, 0, 0);
    DBGrid1->setParent(gora);
    goraLay->addWidget(DBGrid1, 1);
    DBMemo1 = new QPlainTextEdit(gora);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    DBMemo1->setMaximumHeight(60);
    goraLay->addWidget(DBMemo1);
    pion->addWidget(gora);

    auto* dol = new QSplitter(Qt::Horizontal, pion);
    budujPanelSpolek(dol);
    budujPanelDzialek(dol);
    // In the lower splitter only the parcels panel (index 1) stretches; in the vertical splitter
    // the members take 3 parts to the panels' 2.
    dol->setStretchFactor(1, 2);
    pion->addWidget(dol);
    pion->setStretchFactor(0, 3);
    pion->setStretchFactor(1, 2);
    lay->insertWidget(1, pion, 1);

    // The two added grids sort when a column title is clicked, each sorting its own dataset.
    connect(DBGrid2, &ui::DbGrid::titleClicked, this, [this](int c) { sortujTytulem(DBGrid2, c); });
    connect(DBGrid3, &ui::DbGrid::titleClicked, this, [this](int c) { sortujTytulem(DBGrid3, c); });
}

void Tform_kontrah::budujPanelSpolek(QSplitter* dol)
{
    const PanelSpolek sp = panelSpolek(dol, QStringLiteral("Spółki"));
    QWidget* spolki = sp.panel;
    QVBoxLayout* spLay = sp.uklad;
    cbx_only_act = sp.tylkoAktywne;
    DBGrid2 = new ui::DbGrid(spolki);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataset(q_spolki);
    DBGrid2->setColumns({{"NAZWA1", QStringLiteral("Nazwa"), 200, false},
                         {"GMINA_ZARZ", QStringLiteral("Gmina zarządzana"), 120, false}});
    ui::showColumnsWhole(DBGrid2);
    spLay->addWidget(DBGrid2, 1);
    dol->addWidget(spolki);
}

void Tform_kontrah::budujPanelDzialek(QSplitter* dol)
{
    auto* dzialki = new QWidget(dol);
    auto* dzLay = new QVBoxLayout(dzialki);
    dzLay->setContentsMargins(0, 0, 0, 0);
    auto* dzNaglowek = new QHBoxLayout;
    dzNaglowek->addWidget(new QLabel(QStringLiteral("Działki"), dzialki));
    l_okres = new QLabel(dzialki);
    l_okres->setObjectName(QStringLiteral("l_okres"));
    dzNaglowek->addWidget(l_okres);
    // The "..." action opens the period picker; it runs through chronione, like the dataset scroll
    // handlers.
    AC_ZmienaOkresu = new QAction(QStringLiteral("..."), this);
    AC_ZmienaOkresu->setObjectName(QStringLiteral("AC_ZmienaOkresu"));
    AC_ZmienaOkresu->setIconText(AC_ZmienaOkresu->text()); // "..." kept on the tool button
    AC_ZmienaOkresu->setToolTip(QStringLiteral("Wybierz okres"));
    connect(AC_ZmienaOkresu, &QAction::triggered, this, [this] { chronione([this] { AC_ZmienaOkresuExecute(); }); });
    auto* okrBtn = new QToolButton(dzialki);
    okrBtn->setDefaultAction(AC_ZmienaOkresu);
    dzNaglowek->addWidget(okrBtn);
    dzNaglowek->addStretch(1);
    dzLay->addLayout(dzNaglowek);
    DBGrid3 = new ui::DbGrid(dzialki);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataset(q_dzialki);
    DBGrid3->setColumns({{"LOKALIZACJA", QStringLiteral("Lokalizacja"), 120, false},
                         {"NR_DZIALKI", QStringLiteral("Nr działki"), 70, false},
                         {"POW_M", QStringLiteral("Pow. zmelior."), 80, false},
                         {"POW_D", QStringLiteral("Pow. zdren."), 80, false},
                         {"POW", QStringLiteral("Powierzchia"), 80, false},
                         {"WL_NAZWISKO", QStringLiteral("Właściciel"), 140, false},
                         {"SPRZ", QStringLiteral("Sprzedana"), 60, false},
                         {"DZIER", QStringLiteral("Dzierżawca"), 140, false},
                         {"DZIEZAWA", QStringLiteral("Dzierżawa"), 60, false},
                         {"GMINA", QStringLiteral("Gmina"), 100, false},
                         {"PLATNIK", QStringLiteral("Płatnik"), 80, false},
                         {"NR_DOK", QStringLiteral("Nr dok."), 80, false},
                         {"ROZLICZ", QStringLiteral("Rozliczony"), 70, false},
                         {"SAKTYWNA", QStringLiteral("Aktywna"), 50, false}});
    ustawKoloryDzialek(DBGrid3);
    dzLay->addWidget(DBGrid3, 1);
    dol->addWidget(dzialki);
}

void Tform_kontrah::ustawKolumnyListy()
{
    ustawKolumnySiatki({{"ID_KONTRAH", QStringLiteral("Nr kth."), 60, false},
                        {"NAZWISKO_IMIE", QStringLiteral("Nazwisko Imię"), 200, true},
                        {"IMIE_OJCA", QStringLiteral("Imię ojca"), 90, false},
                        {"ADRES", QStringLiteral("Adres"), 220, false},
                        {"GMINA", QStringLiteral("Gmina"), 110, false},
                        {"POWIAT", QStringLiteral("Powiat"), 110, false},
                        {"WOJEWODZTWO", QStringLiteral("Województwo"), 110, false},
                        {"PESEL", QStringLiteral("PESEL"), 90, false},
                        {"NIP", QStringLiteral("NIP"), 90, false},
                        {"TELEFON", QStringLiteral("Telefon"), 90, false},
                        {"S_ZGODA", QStringLiteral("RODO Zgoda"), 70, false}});
}

// AC_Sortuj is removed and inserted again so that it stands just before AC_Odswiez on the toolbar.
void Tform_kontrah::polaczAkcje()
{
    // "Sortuj" stands before "Odśwież"; then the filters and the sums.
    pasekNarzedzi()->removeAction(AC_Sortuj);
    pasekNarzedzi()->insertAction(AC_Odswiez, AC_Sortuj);
    zastapAkcje(AC_Usun, [this] { AC_UsunExecute(); });
    zastapAkcje(AC_Popraw, [this] { AC_PoprawExecute(); });
    // "Pokaż" opens the member card in view mode on the current key and does not refresh the list.
    zastapAkcje(AC_Pokaz, [this] { otworzEdycje(TrybEdycji::Pokaz, biezacyKlucz()); });
    zastapAkcje(AC_Sortuj, [this] { AC_SortujExecute(); });
    const AkcjeFiltru filtry = dodajAkcjeFiltru(this);
    AC_FiltrLista = filtry.AC_FiltrLista;
    AC_Filtr = filtry.AC_Filtr;
    przelacznikFiltru = filtry.przelacznik;
    AC_Obliczenia = dodajAkcjeObliczen(this);

    // The popup menu of the member list.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction* a : {AC_Pokaz, AC_Dodaj, AC_Popraw, AC_Usun})
        DBGrid1->addAction(a);
}

void Tform_kontrah::polaczZapytania()
{
    connect(q_kth, &Dataset::afterScroll, this, [this] { chronione([this] { q_kthAfterScroll(); }); });
    // This notes update does not check m_tworzenie, so the memo follows data changes even while
    // FormCreate is opening the lists.
    connect(q_kth, &Dataset::dataChanged, this, [this] {
        DBMemo1->setPlainText(q_kth->isActive() && !q_kth->isEmpty() ? q_kth->value(QStringLiteral("UWAGI")).toString()
                                                                     : QString());
    });
    connect(q_spolki, &Dataset::afterScroll, this, [this] { chronione([this] { q_spolkiAfterScroll(); }); });
}

// The grid layouts are saved first, then the datasets are closed: parcels first and the member
// list last.
Tform_kontrah::~Tform_kontrah()
{
    okna::zapiszUkladSiatek(kontekst(), this);
    for (Dataset* d : {q_dzialki, q_okr, q_spolki, q_kth})
        d->close();
}

// m_tworzenie holds back both scroll handlers while the lists open. Periods are first opened for
// no company, so BiezacyOkres can pick the current period. When m_tworzenie is cleared, a single
// q_spolkiAfterScroll reopens the periods for the first company and loads the parcels once.
void Tform_kontrah::FormCreate()
{
    // The lists are opened in order; the parcels follow once, at the end.
    m_tworzenie = true;
    q_okr->params().set(QStringLiteral("ID_SPOLKI"), Value::null(FieldType::Integer));
    q_okr->open();
    IdOkres = BiezacyOkres(*q_okr);
    if (IdOkres != 0)
        q_okr->locate(QStringLiteral("ID_OKRES"), Value(IdOkres));
    q_spolki->params().set(QStringLiteral("ONLY_ACT"), Value::null(FieldType::Integer));
    q_spolki->open();
    q_kth->open();
    m_tworzenie = false;
    q_spolkiAfterScroll();
    okna::wczytajUkladSiatek(kontekst(), this);
}

void Tform_kontrah::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    // The form setting gets whether the member list is in Browse state at the moment the window is
    // shown.
    okna::ustawFormatke(kontekst(), this, q_kth->state() == Dataset::State::Browse);
}

void Tform_kontrah::pokazOkres()
{
    // The label shows the SZAMK field of the current period, or is cleared when the period list is
    // closed or empty.
    l_okres->setText(q_okr->isActive() && !q_okr->isEmpty() ? q_okr->value(QStringLiteral("SZAMK")).toString()
                                                            : QString());
}

void Tform_kontrah::q_kthAfterScroll()
{
    if (m_tworzenie)
        return;
    DBMemo1->setPlainText(q_kth->isActive() && !q_kth->isEmpty() ? q_kth->value(QStringLiteral("UWAGI")).toString()
                                                                 : QString());
    // Each parameter comes from the current row of its own list, so changing the member, the
    // company or the period all lead here.
    q_dzialki->params().set(QStringLiteral("ID_KONTRAH"), kluczWiersza(q_kth, "ID_KONTRAH"));
    q_dzialki->params().set(QStringLiteral("ID_SPOLKI"), kluczWiersza(q_spolki, "ID_SPOLKI"));
    q_dzialki->params().set(QStringLiteral("ID_OKRES"), kluczWiersza(q_okr, "ID_OKRES"));
    q_dzialki->refreshOrOpen();
}

void Tform_kontrah::q_spolkiAfterScroll()
{
    if (m_tworzenie)
        return;
    q_okr->params().set(QStringLiteral("ID_SPOLKI"), kluczWiersza(q_spolki, "ID_SPOLKI"));
    q_okr->open();
    // With IdOkres 0 the period list is left on whatever row opening it gave; otherwise the
    // remembered period is found again in the new company's list.
    if (IdOkres != 0)
        q_okr->locate(QStringLiteral("ID_OKRES"), Value(IdOkres));
    pokazOkres();
    q_kthAfterScroll();
}

// The picker starts on the remembered period. On a choice, the new id is kept, found in the
// already open period list, shown, and the parcels are reloaded.
void Tform_kontrah::AC_ZmienaOkresuExecute()
{
    std::unique_ptr<Tform_lista_okr> p(new Tform_lista_okr(kontekst(), this, IdOkres));
    ui::execModal(p.get());
    if (!p->Wybrano)
        return;
    IdOkres = p->IdOkres;
    q_okr->locate(QStringLiteral("ID_OKRES"), Value(IdOkres));
    pokazOkres();
    q_kthAfterScroll();
}

// The card is owned here and destroyed when this call returns. Adding passes an empty key, so the
// card starts a new member instead of loading the current one.
void Tform_kontrah::otworzEdycje(TrybEdycji mode, const Value& key)
{
    std::unique_ptr<Tform_kontrah_edit> karta(new Tform_kontrah_edit(kontekst(), this));
    karta->Otworz(mode, mode == TrybEdycji::Dodaj ? Value() : key);
}

void Tform_kontrah::AC_PoprawExecute()
{
    // The key is taken before the refresh, because refreshing can move the list's cursor; the list
    // is refreshed again after the card closes to show its changes.
    const Value key = biezacyKlucz();
    odswiez();
    otworzEdycje(TrybEdycji::Popraw, key);
    odswiez();
}

void Tform_kontrah::AC_SortujExecute()
{
    // Without a sort dialog set, sorting does nothing. Otherwise the grid holding the focus (or
    // one of its children) decides which dataset is sorted; the member list is the fallback.
    if (!oknoSortowania)
        return;
    QWidget* f = focusWidget();
    if (f && (f == DBGrid3 || DBGrid3->isAncestorOf(f)))
        oknoSortowania(this, q_dzialki, DBGrid3);
    else if (f && (f == DBGrid2 || DBGrid2->isAncestorOf(f)))
        oknoSortowania(this, q_spolki, DBGrid2);
    else
        oknoSortowania(this, q_kth, DBGrid1);
}

void Tform_kontrah::AC_UsunExecute()
{
    // The list is refreshed first and the member located again. A zero key or a row that no longer
    // exists is reported as changed, and nothing is asked.
    const int id = int(biezacyKlucz().toInt64());
    q_kth->refresh();
    if (id == 0 || !q_kth->locate(QStringLiteral("ID_KONTRAH"), Value(id))) {
        ui::MessageBox(EditWindow::tekstZmienione(), kInformacja, ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    // The reading transaction is refreshed so the rule sees current data. Only Wolny goes on to
    // the question; each other result shows its own message and stops.
    transakcjaOdczytu().refresh();
    switch (rejestry::sprawdzUsuniecieKontrahenta(*tr_kth, id)) {
    case rejestry::UsuwanieKontrahenta::Brak:
        ui::MessageBox(EditWindow::tekstZmienione(), kInformacja, ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    case rejestry::UsuwanieKontrahenta::Uzyty:
        ui::MessageBox(rejestry::tekstUzyty(), kInformacja, ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    case rejestry::UsuwanieKontrahenta::Zablokowany:
        ui::MessageBox(EditWindow::tekstZablokowany(), kInformacja, ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    case rejestry::UsuwanieKontrahenta::Wolny: break;
    }
    const QString nazwa = q_kth->value(QStringLiteral("NAZWISKO_IMIE")).toString();
    if (ui::MessageBox(rejestry::tekstPytanieUsun(nazwa), kInformacja, ui::MB_YESNO | ui::MB_ICONINFORMATION)
        != ui::IDYES)
        return;
    // A card opened elsewhere since the test holds the row: nothing is deleted then.
    UnitOfWork usuwanie(*m_conn);
    // If the delete fails, the rule is asked again inside the same unit to tell "gone" (reported
    // as changed) from "held" (reported as locked). The unit is rolled back either way.
    if (!rejestry::usun(usuwanie.transaction(), id)) {
        const bool brak
            = rejestry::sprawdzUsuniecieKontrahenta(usuwanie.transaction(), id) == rejestry::UsuwanieKontrahenta::Brak;
        usuwanie.rollback();
        ui::MessageBox(brak ? EditWindow::tekstZmienione() : EditWindow::tekstZablokowany(), kInformacja,
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    // After a commit the reading transaction and the list are refreshed, so the deleted member
    // leaves the grid.
    usuwanie.commit();
    transakcjaOdczytu().refresh();
    q_kth->refresh();
}
