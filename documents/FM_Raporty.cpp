/*
 * The register lists either cash reports (Kasa == 1) or bank statements for one company and one
 * period, and for statements also one account, with the selected report's documents in a second
 * panel. Every dataset reads through the window's read transaction trs. A scroll or data change on
 * q_rap reloads q_poz, and in the cash register each change on q_poz reloads the cash balance.
 * Report actions open Tform_raport_edit and document actions open Tform_rap_edit through
 * oknoPozycji. Reopening a closed report and generating postings commit at once in their own unit
 * of work on m_conn. After each change the affected datasets are refreshed, and the cursor is put
 * back on the same report and, where known, the same document.
 */
#include "FM_Raporty.h"
#include "Fm_pokazrozliczenia.h"
#include "FM_RaportMain_Edit.h"
#include "FM_Raporty_Edit.h"
#include "Fm_lista_typ_dok.h"
#include "Fm_pokaz_dekret.h"
#include "WydrukRaportow.h"
#include "window/KontekstOkien.h"
#include "documents/rules/Dekrety.h"
#include "documents/rules/OkresZamkniety.h"
#include "documents/rules/RaportyKasowe.h"
#include "platform/data/DisplayText.h"
#include "platform/data/UnitOfWork.h"
#include "platform/ui/Messages.h"
#include "window/UslugiPodsystemow.h"
#include "window/Fm_zlicz.h"
#include "window/KluczWiersza.h"
#include "window/UslugiOkien.h"
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

QString tekst(const char* t) { return QString::fromUtf8(t); }

void informacja(const char* t) { ui::MessageDlg(tekst(t), ui::DlgType::Information, {ui::Ok}); }

// The report window opened from the register's company, period and account.
Tform_raport_edit::Otwarcie otwarcieRaportu(const Tform_rap& r, bool zamknij)
{
    Tform_raport_edit::Otwarcie o;
    o.zamknij = zamknij;
    o.idSpolki = r.IdSpolki;
    o.idOkres = r.IdOkres;
    o.idRachunek = r.IdRachunek;
    o.kasa = r.Kasa == 1;
    o.dataOd = r.q_okr->value(QStringLiteral("DATA_OD")).toDate();
    o.dataDo = r.q_okr->value(QStringLiteral("DATA_DO")).toDate();
    return o;
}

} // namespace

Tform_rap::Tform_rap(Kontekst& k, QWidget* owner, int kasa) : ListWindow(k, owner), Kasa(kasa)
{
    // The component name first: the stored grid layouts are found by it.
    setObjectName(Kasa == 1 ? QStringLiteral("form_kasa") : QStringLiteral("form_rap"));
    setWindowTitle(Kasa == 1 ? QStringLiteral("Raporty kasowe") : QStringLiteral("Wyciągi bankowe"));
    // Writes made in units of work go through m_conn. Every read goes through trs, the window's
    // read transaction.
    m_conn = &k.polaczenie();
    trs = &transakcjaOdczytu().transaction();
    // The order matters: budujZbiory creates q_poz, which budujPanelDokumentow attaches to
    // DBGrid2; ustawKolumny needs DBGrid2; budujMenu places the actions made by budujAkcje.
    budujZbiory();
    QToolButton* bRach = budujPanele();
    ustawKolumny();
    budujAkcje();
    budujMenu();

    // The documents follow the selected report; the balance follows the documents.
    connect(q_rap, &Dataset::afterScroll, this, [this] { q_rapAfterScroll(); });
    connect(q_rap, &Dataset::dataChanged, this, [this] { q_rapAfterScroll(); });
    connect(q_poz, &Dataset::dataChanged, this, [this] { q_pozAfterRefresh(); });

    // The cash register hides the account row and shows the cash balance. The statements register
    // does the opposite.
    const bool kasaRejestr = Kasa == 1;
    l_rach_opis->setVisible(!kasaRejestr);
    l_rach->setVisible(!kasaRejestr);
    bRach->setVisible(!kasaRejestr);
    l_stan_opis->setVisible(kasaRejestr);
    l_stan->setVisible(kasaRejestr);
    // The start position is opened before the stored grid layouts are loaded over the columns set
    // in ustawKolumny.
    otworzNaStart();
    okna::wczytajUkladSiatek(kontekst(), this);
}

void Tform_rap::budujZbiory()
{
    auto zbior = [this](const char* nazwa, const QString& sql) {
        auto* d = new Dataset(this);
        d->setObjectName(QString::fromLatin1(nazwa));
        d->setSession(trs);
        d->setSql(sql);
        return d;
    };
    // q_rap is the list window's own dataset, with ID_RAPORT as its key field. The other datasets
    // are new, owned by this window, and read through the same trs.
    q_rap = m_lista;
    q_rap->setObjectName(QStringLiteral("q_rap"));
    q_rap->setSession(trs);
    q_rap->setSql(SqlListyRaportow());
    q_rap->setDisplayFormat({"BO", "PRZYCHOD", "ROZCHOD", "BZ"}, kMoneyMask);
    ustawPoleKlucza(QStringLiteral("ID_RAPORT"));
    q_spolka = zbior("q_spolka", SqlSpolkiRaportu());
    q_okr = zbior("q_okr", SqlOkresuRaportu());
    q_rach = zbior("q_rach", SqlRachunkuRaportu());
    q_poz = zbior("q_poz", SqlPozycjiRaportu());
    q_poz->setDisplayFormat({"KWOTA", "KWOTA_DO_ROZL"}, kMoneyMask);
    q_stan_got = zbior("q_stan_got", SqlStanuGotowki());
}

// Two panels: the reports with their choices, the documents with the balance.
QToolButton* Tform_rap::budujPanele()
{
    // DBGrid1 is taken out of the base layout, and the standard toolbar is hidden. The grid is
    // placed back inside the left panel of the splitter.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    lay->removeWidget(DBGrid1);
    m_pasekNarzedzi->hide();
    auto* dzielnik = new QSplitter(Qt::Horizontal, this);
    QToolButton* bRach = budujPanelRaportow(dzielnik);
    budujPanelDokumentow(dzielnik);
    // Only the documents panel gets a stretch factor, so any extra width goes to it.
    dzielnik->setStretchFactor(1, 2);
    lay->insertWidget(1, dzielnik, 1);
    return bRach;
}

// The reports with the company, period and account rows above them; returns the account's button.
QToolButton* Tform_rap::budujPanelRaportow(QSplitter* dzielnik)
{
    auto* lewy = new QWidget(dzielnik);
    auto* lLay = new QVBoxLayout(lewy);
    lLay->setContentsMargins(0, 0, 0, 0);
    lLay->addWidget(new QLabel(QStringLiteral(" Raporty"), lewy));
    tb_rap = new QToolBar(lewy);
    tb_rap->setObjectName(QStringLiteral("tb_rap"));
    tb_rap->setToolButtonStyle(Qt::ToolButtonTextOnly);
    lLay->addWidget(tb_rap);
    // Each row has an optional description label, a bold value label and a "..." tool button. The
    // button's action is created through dodajAkcje and then taken off the base toolbar, so it
    // appears only in its row. The lambda returns that button.
    auto wiersz = [&](QLabel*& wartosc, const char* nazwa, QAction*& akcja, const char* akcjaNazwa,
                      const char* podpowiedz, void (Tform_rap::*f)(), QLabel** opis = nullptr) {
        auto* h = new QHBoxLayout;
        if (opis) {
            *opis = new QLabel(lewy);
            h->addWidget(*opis);
        }
        wartosc = new QLabel(lewy);
        wartosc->setObjectName(QString::fromLatin1(nazwa));
        QFont b = wartosc->font();
        b.setBold(true);
        wartosc->setFont(b);
        h->addWidget(wartosc, 1);
        akcja = dodajAkcje(QString::fromLatin1(akcjaNazwa), QStringLiteral("..."), {}, [this, f] { (this->*f)(); });
        akcja->setToolTip(tekst(podpowiedz));
        m_pasekNarzedzi->removeAction(akcja);
        auto* b2 = new QToolButton(lewy);
        b2->setDefaultAction(akcja);
        h->addWidget(b2);
        lLay->addLayout(h);
        return b2;
    };
    wiersz(l_spolka, "l_spolka", ACT_ListaSpolek, "ACT_ListaSpolek", "Zmień Spółkę",
           &Tform_rap::ACT_ListaSpolekExecute);
    wiersz(l_okres, "l_okres", ACT_ListaOkresow, "ACT_ListaOkresow", "Zmień okres", &Tform_rap::ACT_ListaOkresowExecute,
           &l_szamk);
    QFont pogrubiona = l_szamk->font();
    pogrubiona.setBold(true);
    l_szamk->setFont(pogrubiona);
    QToolButton* bRach = wiersz(l_rach, "l_rach", ACT_ListaRach, "ACT_ListaRach", "Zmień rachunek",
                                &Tform_rap::ACT_ListaRachExecute, &l_rach_opis);
    l_rach_opis->setText(QStringLiteral("Rachunek"));
    DBGrid1->setParent(lewy);
    lLay->addWidget(DBGrid1, 1);
    dzielnik->addWidget(lewy);
    return bRach;
}

void Tform_rap::budujPanelDokumentow(QSplitter* dzielnik)
{
    auto* prawy = new QWidget(dzielnik);
    auto* pLay = new QVBoxLayout(prawy);
    pLay->setContentsMargins(0, 0, 0, 0);
    pLay->addWidget(new QLabel(QStringLiteral("  Pozycje raportu"), prawy));
    auto* gora = new QHBoxLayout;
    tb_dok = new QToolBar(prawy);
    tb_dok->setObjectName(QStringLiteral("tb_dok"));
    tb_dok->setToolButtonStyle(Qt::ToolButtonTextOnly);
    gora->addWidget(tb_dok, 1);
    l_stan_opis = new QLabel(QStringLiteral("Stan gotówki:"), prawy);
    l_stan = new QLabel(prawy);
    l_stan->setObjectName(QStringLiteral("l_stan"));
    l_stan->setFont(l_szamk->font()); // bold, as the period's state
    gora->addWidget(l_stan_opis);
    gora->addWidget(l_stan);
    gora->setContentsMargins(0, 0, 16, 0); // the amount stays clear of the window's edge
    pLay->addLayout(gora);
    DBGrid2 = new ui::DbGrid(prawy);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataset(q_poz);
    pLay->addWidget(DBGrid2, 1);
    dzielnik->addWidget(prawy);
}

void Tform_rap::ustawKolumny()
{
    const QString zl = QStringLiteral("# ### ##0.00 zł");
    Q_UNUSED(zl);
    // The (1*) and (2*) in the titles mark the sort set in otworzNaStart: R_ZAMK first and DATA_OD
    // second, both descending.
    ustawKolumnySiatki({{"NR_STR", QStringLiteral("Numer raportu"), 110, false},
                        {"DATA_OD", QStringLiteral("Data OD(2*)"), 80, true},
                        {"DATA_DO", QStringLiteral("Data DO"), 80, false},
                        {"R_ZAMK", QStringLiteral("Zamknięty(1*)"), 70, true},
                        {"BO", QStringLiteral("BO"), 90, false},
                        {"PRZYCHOD", QStringLiteral("Przychód"), 90, false},
                        {"ROZCHOD", QStringLiteral("Rozchód"), 90, false},
                        {"BZ", QStringLiteral("BZ"), 90, false},
                        {"ID_RAPORT", QStringLiteral("ID_RAPORT"), 50, false}});
    DBGrid2->setColumns({{"ROZ", QStringLiteral("Rozliczony"), 70, false},
                         {"NR_DOK", QStringLiteral("Nr dokumentu"), 90, false},
                         {"DATA_DOK", QStringLiteral("Data dokumentu"), 80, false},
                         {"KWOTA", QStringLiteral("Kwota"), 90, false},
                         {"KWOTA_DO_ROZL", QStringLiteral("Kwota do rozliczenia"), 90, false},
                         {"KOD", QStringLiteral("Typ dok."), 50, false},
                         {"NR_PELNY", QStringLiteral("Nr pełny"), 100, false},
                         {"NAZWA", QStringLiteral("Podtyp dokumentu"), 120, false},
                         {"NAZWISKO_IMIE", QStringLiteral("Kontrahent"), 160, false},
                         {"ADRES", QStringLiteral("Adres kontrahenta"), 180, false},
                         {"NR_DOK_L", QStringLiteral("Nr dok."), 50, false}});
    okna::KolorujTypDokumentu(DBGrid2);
    // Clicking a title sorts the documents by that column. A second click on the same column
    // reverses the order: "KWOTA:A;" becomes "KWOTA:D;". Any other state, including after the
    // descending order, goes back to ascending. Nothing happens for a column without a field, or
    // while q_poz is closed.
    connect(DBGrid2, &ui::DbGrid::titleClicked, this, [this](int c) {
        const QString pole = DBGrid2->columnField(c);
        if (!pole.isEmpty() && q_poz->isActive())
            q_poz->setIndexFieldNames(pole
                                      + (q_poz->indexFieldNames() == pole + QStringLiteral(":A;")
                                             ? QStringLiteral(":D;")
                                             : QStringLiteral(":A;")));
    });
}

// The list's standard ones serve the documents.
void Tform_rap::budujAkcje()
{
    // ustaw only renames and rebinds an existing action. nowa creates an action and takes it off
    // the base toolbar, because budujMenu places it on a panel toolbar instead.
    auto ustaw = [](QAction* a, const char* nazwa, const char* napis, const char* podpowiedz, const QKeySequence& k) {
        a->setObjectName(QString::fromLatin1(nazwa));
        a->setText(QString::fromUtf8(napis));
        a->setToolTip(QString::fromUtf8(podpowiedz));
        a->setShortcut(k);
    };
    auto nowa = [this](const char* nazwa, const char* napis, const char* podpowiedz, const QKeySequence& k,
                       std::function<void()> f) {
        QAction* a = dodajAkcje(QString::fromLatin1(nazwa), QString::fromUtf8(napis), k, std::move(f));
        a->setToolTip(QString::fromUtf8(podpowiedz));
        m_pasekNarzedzi->removeAction(a);
        return a;
    };
    // Each report action uses Ctrl with the same function key as its document counterpart: F3
    // adds, F5 modifies, F9 prints.
    AC_RAP_Otworz = nowa("AC_RAP_Otworz", "Dodaj", "Otwórz nowy raport", QKeySequence(Qt::CTRL | Qt::Key_F3),
                         [this] { AC_RAP_OtworzExecute(); });
    AC_RAP_Popraw = nowa("AC_RAP_Popraw", "Popraw", "Popraw raport", QKeySequence(Qt::CTRL | Qt::Key_F5),
                         [this] { AC_RAP_PoprawExecute(); });
    AC_RAP_Zamknij = nowa("AC_RAP_Zamknij", "Zamknij", "Zamknij raport", QKeySequence(Qt::CTRL | Qt::Key_F6),
                          [this] { AC_RAP_ZamknijExecute(); });
    AC_RAP_Drukuj = nowa("AC_RAP_Drukuj", "Drukuj", "Drukuj raport", QKeySequence(Qt::CTRL | Qt::Key_F9),
                         [this] { AC_RAP_DrukujExecute(); });
    // The base list's standard Show, Add, Modify and Delete actions are given to the documents,
    // and their handlers are replaced. They keep their place in the base list's action set.
    AC_DOK_Pokaz = AC_Pokaz;
    ustaw(AC_DOK_Pokaz, "AC_DOK_Pokaz", "Pokaż", "Pokaż pozycję raportu", Qt::Key_F2);
    zastapAkcje(AC_DOK_Pokaz, [this] { AC_DOK_PokazExecute(); });
    AC_DOK_Dodaj = AC_Dodaj;
    ustaw(AC_DOK_Dodaj, "AC_DOK_Dodaj", "Dodaj", "Dodaj pozycję raportu", Qt::Key_F3);
    zastapAkcje(AC_DOK_Dodaj, [this] { AC_DOK_DodajExecute(); });
    AC_DOK_Popraw = AC_Popraw;
    ustaw(AC_DOK_Popraw, "AC_DOK_Popraw", "Popraw", "Popraw pozycję raportu", Qt::Key_F5);
    zastapAkcje(AC_DOK_Popraw, [this] { AC_DOK_PoprawExecute(); });
    AC_DOK_Usun = AC_Usun;
    ustaw(AC_DOK_Usun, "AC_DOK_Usun", "Usuń", "Usuń pozycję raportu", Qt::Key_F8);
    zastapAkcje(AC_DOK_Usun, [this] { AC_DOK_UsunExecute(); });
    AC_DOK_Drukuj
        = nowa("AC_DOK_Drukuj", "Drukuj", "Drukuj pozycję raportu", Qt::Key_F9, [this] { AC_DOK_DrukujExecute(); });
    AC_DOK_Rozliczenia = nowa("AC_DOK_Rozliczenia", "Pokaż rozliczenia", "", QKeySequence(Qt::SHIFT | Qt::Key_F10),
                              [this] { Tform_pokaz_roz::Pokaz(kontekst(), this, idDokumentu()); });
    AC_PokazDekret = nowa("AC_PokazDekret", "Pokaz dekret", "Pokaż dekrety", QKeySequence(Qt::SHIFT | Qt::Key_F7),
                          [this] { AC_PokazDekretExecute(); });
    AC_Dekretuj
        = nowa("AC_Dekretuj", "Dekretuj", "Dekretuj pozycję raportu", Qt::Key_F7, [this] { AC_DekretujExecute(); });
    ustaw(AC_Sortuj, "AC_Sortuj", "Sortuj", "Sortuj", Qt::Key_F4);
    zastapAkcje(AC_Sortuj, [this] { AC_SortujExecute(); });
    ustaw(AC_Odswiez, "AC_Odswiez", "Odśwież", "Odśwież dane", Qt::Key_F11);
    zastapAkcje(AC_Odswiez, [this] { AC_OdswiezExecute(); });
    // The counting action gets only Ctrl+L and is not placed on either panel's toolbar or menu.
    AC_Zlicz = dodajAkcjeObliczen(this, QKeySequence(Qt::CTRL | Qt::Key_L));
    AC_Zlicz->setObjectName(QStringLiteral("AC_Zlicz"));
    AC_Zlicz->setText(QStringLiteral("AC_Zlicz"));
    m_pasekNarzedzi->removeAction(AC_Zlicz);
}

// The tool bars and the context menus of both panels.
void Tform_rap::budujMenu()
{
    // The base toolbar is hidden and left empty. Each action lives on the panel toolbars and the
    // context menus below.
    for (QAction* a : m_pasekNarzedzi->actions())
        m_pasekNarzedzi->removeAction(a);
    tb_rap->addActions({AC_RAP_Otworz, AC_RAP_Popraw, AC_RAP_Zamknij, AC_RAP_Drukuj});
    tb_dok->addActions({AC_DOK_Pokaz, AC_DOK_Dodaj, AC_DOK_Popraw, AC_DOK_Usun, AC_DOK_Drukuj, AC_Sortuj, AC_Odswiez});
    pm_rap = new QMenu(this);
    pm_rap->setObjectName(QStringLiteral("pm_rap"));
    pm_rap->addActions({AC_RAP_Otworz, AC_RAP_Popraw, AC_RAP_Zamknij, AC_RAP_Drukuj});
    pm_dok = new QMenu(this);
    pm_dok->setObjectName(QStringLiteral("pm_dok"));
    pm_dok->addActions({AC_DOK_Pokaz, AC_DOK_Dodaj, AC_DOK_Popraw, AC_DOK_Drukuj, AC_DOK_Rozliczenia, AC_DOK_Usun,
                        AC_PokazDekret, AC_Dekretuj});
    for (const auto& para : {std::pair {DBGrid1, pm_rap}, std::pair {DBGrid2, pm_dok}}) {
        // Plain variables: clang before 16 cannot capture structured bindings in a lambda.
        auto* siatka = para.first;
        auto* menu = para.second;
        // Each grid opens its own menu at the click point, mapped from the viewport to the screen.
        siatka->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(siatka, &QWidget::customContextMenuRequested, this,
                [siatka, menu](const QPoint& p) { menu->popup(siatka->viewport()->mapToGlobal(p)); });
    }
}

// The company's current period, its reports, the first open one.
void Tform_rap::otworzNaStart()
{
    const bool kasaRejestr = Kasa == 1;
    // For the cash register the start account is forced to 0, whatever PoczatekRejestru returns.
    const StartRejestru s = PoczatekRejestru(*trs, kasaRejestr);
    IdOkres = s.idOkres;
    IdSpolki = s.idSpolki;
    IdRachunek = kasaRejestr ? 0 : s.idRachunek;
    q_spolka->params().set(QStringLiteral("ID_SPOLKI"), IdSpolki);
    q_spolka->open();
    q_rach->params().set(QStringLiteral("ID_RACHUNEK"), IdRachunek);
    q_rach->open();
    q_okr->params() = Params {{QStringLiteral("ID_OKRES"), IdOkres}, {QStringLiteral("ID_SPOLKI"), IdSpolki}};
    q_okr->open();
    // m_tworzenie is cleared before the list opens, so q_rapAfterScroll, which returns early while
    // it is set, loads the documents from here on.
    m_tworzenie = false;
    otworzListe();
    // With the list sorted by R_ZAMK and then DATA_OD, both descending, the locate puts the cursor
    // on the first row whose ZAMKNIETY is 0 in that order.
    q_rap->setIndexFieldNames(QStringLiteral("R_ZAMK:D;DATA_OD:D"));
    q_rap->locate(QStringLiteral("ZAMKNIETY"), Value(0));
    pokazNaglowek();
}

Tform_rap::~Tform_rap()
{
    // The grid layouts are saved first. The datasets are then closed, documents before reports,
    // ahead of the window's destruction.
    okna::zapiszUkladSiatek(kontekst(), this);
    for (Dataset* d : {q_poz, q_rap, q_stan_got, q_okr, q_rach, q_spolka})
        d->close();
}

void Tform_rap::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    okna::ustawFormatke(kontekst(), this, true);
}

void Tform_rap::otworzListe()
{
    // Every parameter is rebuilt from the member ids, so the caller must update IdOkres, IdSpolki
    // or IdRachunek before calling this. KASA is 1 for the cash register, and the account is 0
    // there.
    q_rap->params() = Params {{QStringLiteral("KASA"), Kasa == 1 ? 1 : 0},
                              {QStringLiteral("ID_OKRES"), IdOkres},
                              {QStringLiteral("ID_SPOLKI"), IdSpolki},
                              {QStringLiteral("ID_RACHUNEK"), Kasa == 1 ? 0 : IdRachunek}};
    q_rap->refreshOrOpen();
}

// Only the named parameter of q changes, and its other parameters stay. The report list and the
// header labels are then redrawn from the current member ids.
void Tform_rap::pokazWybrane(Dataset* q, const char* parametr, int id)
{
    q->params().set(QString::fromLatin1(parametr), id);
    q->refresh();
    otworzListe();
    pokazNaglowek();
}

void Tform_rap::pokazNaglowek()
{
    // An empty dataset shows an empty label instead of reading a value from it.
    l_spolka->setText(q_spolka->isEmpty() ? QString() : q_spolka->value(QStringLiteral("NAZWA1")).toString());
    l_okres->setText(q_okr->isEmpty() ? QString() : q_okr->value(QStringLiteral("NAZWA")).toString());
    l_szamk->setText(q_okr->isEmpty() ? QString() : q_okr->value(QStringLiteral("SZAMK")).toString());
    l_rach->setText(q_rach->isEmpty() ? QString() : q_rach->value(QStringLiteral("KONTO")).toString());
}

void Tform_rap::q_rapAfterScroll()
{
    if (m_tworzenie)
        return;
    // ID_GRUPY is 4 in the cash register and 3 otherwise, the same value the document-type list
    // gets in AC_DOK_DodajExecute.
    q_poz->params()
        = Params {{QStringLiteral("ID_RAPORT"), idRaportu()}, {QStringLiteral("ID_GRUPY"), Kasa == 1 ? 4 : 3}};
    q_poz->refreshOrOpen();
}

void Tform_rap::q_pozAfterRefresh()
{
    // Only the cash register shows a balance, so statements skip the query.
    if (Kasa != 1)
        return;
    q_stan_got->params() = Params {
        {QStringLiteral("ID_OKRES"), IdOkres}, {QStringLiteral("ID_SPOLKI"), IdSpolki}, {QStringLiteral("KASA"), 1}};
    q_stan_got->refreshOrOpen();
    // The balance shown is STAN from the last row. With no rows it shows a zero amount in the same
    // " zł" format.
    q_stan_got->last();
    l_stan->setText(q_stan_got->isEmpty()
                        ? Money().toDisplay() + QStringLiteral(" zł")
                        : q_stan_got->value(QStringLiteral("STAN")).toMoney().toDisplay() + QStringLiteral(" zł"));
}

int Tform_rap::idRaportu() const { return idWiersza(q_rap, "ID_RAPORT"); }
int Tform_rap::idDokumentu() const { return idWiersza(q_poz, "ID_DOK"); }

bool Tform_rap::okresZamkniety() const
{
    // Returns false without asking the database while q_okr is closed or has no row.
    return q_okr->isActive() && !q_okr->isEmpty() && dokumenty::OkresZamkniety(*trs, IdSpolki, IdOkres);
}

bool Tform_rap::raportZamkniety() const { return idWiersza(q_rap, "ZAMKNIETY") == 1; }

void Tform_rap::AC_OdswiezExecute()
{
    // The ids are taken before anything is refreshed. A zero id skips its locate, so the cursor
    // then stays wherever the refresh left it.
    const int raport = idRaportu();
    const int dok = idDokumentu();
    transakcjaOdczytu().refresh();
    q_okr->refresh();
    pokazNaglowek();
    q_rap->refresh();
    if (raport)
        q_rap->locate(QStringLiteral("ID_RAPORT"), Value(raport));
    if (dok)
        q_poz->locate(QStringLiteral("ID_DOK"), Value(dok));
}

void Tform_rap::AC_SortujExecute()
{
    if (!oknoSortowania)
        return;
    // The sort window opens only for the grid that has the focus, or one of its children. With the
    // focus elsewhere, or no sort window set, nothing happens.
    QWidget* f = focusWidget();
    if (f && (f == DBGrid1 || DBGrid1->isAncestorOf(f)))
        oknoSortowania(this, q_rap, DBGrid1);
    else if (f && (f == DBGrid2 || DBGrid2->isAncestorOf(f)))
        oknoSortowania(this, q_poz, DBGrid2);
}

void Tform_rap::ACT_ListaSpolekExecute()
{
    const std::optional<WybranaSpolka> s = okna::wybierzSpolke(this, kontekst(), IdSpolki);
    if (!s)
        return;
    IdSpolki = s->idSpolki;
    q_spolka->params().set(QStringLiteral("ID_SPOLKI"), IdSpolki);
    q_spolka->refresh();
    // For statements the account follows the chosen company's ID_RACH, and IdRachunek is taken
    // from the refreshed q_rach. The cash register keeps account 0.
    if (Kasa != 1) {
        q_rach->params().set(QStringLiteral("ID_RACHUNEK"), idWiersza(q_spolka, "ID_RACH"));
        q_rach->refresh();
        IdRachunek = idWiersza(q_rach, "ID_RACHUNEK");
    }
    pokazWybrane(q_okr, "ID_SPOLKI", IdSpolki);
}

void Tform_rap::ACT_ListaOkresowExecute()
{
    const std::optional<WybranyOkres> o = okna::wybierzOkres(this, kontekst(), IdOkres);
    if (!o)
        return;
    IdOkres = o->idOkres;
    pokazWybrane(q_okr, "ID_OKRES", IdOkres);
}

void Tform_rap::ACT_ListaRachExecute()
{
    // The cash register has no account to choose.
    if (Kasa == 1)
        return;
    const std::optional<int> r = okna::wybierzRachunekSpolki(this, kontekst(), IdSpolki);
    if (!r)
        return;
    IdRachunek = *r;
    pokazWybrane(q_rach, "ID_RACHUNEK", IdRachunek);
}

void Tform_rap::AC_RAP_OtworzExecute()
{
    StanRejestruRaportow s;
    s.nazwaOkresu = q_okr->isEmpty() ? QString() : q_okr->value(QStringLiteral("NAZWA")).toString();
    s.idOkres = IdOkres;
    s.idSpolki = IdSpolki;
    s.idRachunek = IdRachunek;
    s.kasa = Kasa == 1;
    s.okresZamkniety = okresZamkniety();
    // Every refusal is shown, one message after another, and no window opens while any remains.
    const QStringList odmowy = OdmowyNowegoRaportu(s);
    if (!odmowy.isEmpty()) {
        for (const QString& t : odmowy)
            ui::MessageDlg(t, ui::DlgType::Information, {ui::Ok});
        return;
    }
    Value klucz;
    {
        // The window lives only inside this block. Its unit of work is committed or undone when it
        // is destroyed, which happens before the read transaction is refreshed.
        std::unique_ptr<Tform_raport_edit> w(new Tform_raport_edit(kontekst(), this));
        w->ustawNaglowek(l_spolka->text(),
                         q_rach->isEmpty() ? QString() : q_rach->value(QStringLiteral("BANK")).toString(),
                         l_rach->text(), l_okres->text());
        w->ustawOtwarcie(otwarcieRaportu(*this, false));
        w->Otworz(TrybEdycji::Dodaj, Value());
        klucz = w->klucz();
    }
    transakcjaOdczytu().refresh();
    q_rap->refresh();
    // A null key means nothing was added, so the cursor is left where the refresh put it.
    if (!klucz.isNull())
        q_rap->locate(QStringLiteral("ID_RAPORT"), klucz);
}

void Tform_rap::AC_RAP_PoprawExecute()
{
    const int raport = idRaportu();
    if (raport < 1)
        return;
    const int dok = idDokumentu();
    // An open report is edited in the window. Once the report has documents, its opening date is
    // locked.
    if (!raportZamkniety()) {
        std::unique_ptr<Tform_raport_edit> w(new Tform_raport_edit(kontekst(), this));
        if (!q_poz->isEmpty())
            w->e_data_od->setReadOnly(true);
        w->ustawOtwarcie(otwarcieRaportu(*this, false));
        w->Otworz(TrybEdycji::Popraw, Value(raport));
    } else if (okresZamkniety()) {
        informacja(komunikat::kOkresZamknietyModyfikacja);
        return;
    } else {
        if (ui::MessageDlg(tekst(komunikat::kRaportZamknietyPytanie), ui::DlgType::Confirmation, {ui::Yes, ui::No})
            != ui::Yes)
            return;
        // Committed at once, without a window.
        UnitOfWork u(*m_conn);
        OtworzRaportPonownie(u, raport);
        u.commit();
    }
    // Every branch that gets this far puts the cursor back on the same report, and on the same
    // document when one was selected.
    q_rap->refresh();
    q_rap->locate(QStringLiteral("ID_RAPORT"), Value(raport));
    if (dok)
        q_poz->locate(QStringLiteral("ID_DOK"), Value(dok));
}

void Tform_rap::AC_RAP_ZamknijExecute()
{
    const int raport = idRaportu();
    if (raport < 1) {
        ui::ShowMessage(tekst(komunikat::kBrakRaportuDoZamkniecia));
        return;
    }
    if (raportZamkniety()) {
        informacja(komunikat::kRaportJuzZamkniety);
        return;
    }
    if (ui::MessageDlg(tekst(komunikat::kCzyZamknacRaport), ui::DlgType::Confirmation, {ui::Yes, ui::No}) != ui::Yes)
        return;
    {
        std::unique_ptr<Tform_raport_edit> w(new Tform_raport_edit(kontekst(), this));
        w->ustawOtwarcie(otwarcieRaportu(*this, true));
        // Opened with zamknij set, the window totals the report and offers its closing date.
        // AC_OdswiezExecute then refreshes the read transaction and puts the cursor back.
        w->Otworz(TrybEdycji::Popraw, Value(raport));
    }
    AC_OdswiezExecute();
}

QDate Tform_rap::ostatniDzien() const
{
    // An empty closing date falls back to KoniecMiesiaca of the opening date. That gives the limit
    // used for adding and changing documents.
    const QDate doDnia = q_rap->value(QStringLiteral("DATA_DO")).toDate();
    if (doDnia.isValid())
        return doDnia;
    return KoniecMiesiaca(q_rap->value(QStringLiteral("DATA_OD")).toDate());
}

void Tform_rap::oknoPozycji(TrybEdycji tryb, int idDok, int idDokTyp, const QDate& doDnia)
{
    std::unique_ptr<Tform_rap_edit> w(new Tform_rap_edit(kontekst(), this));
    w->ustawSpolke(l_spolka->text());
    w->ustawOtwarcie({.idDokTyp = idDokTyp,
                      .idOkres = IdOkres,
                      .idRaport = idRaportu(),
                      .idRachunek = Kasa == 1 ? 0 : IdRachunek,
                      .idSpolki = IdSpolki,
                      .dataOd = q_rap->value(QStringLiteral("DATA_OD")).toDate(),
                      .dataDo = doDnia});
    // A zero document id opens the window without a key, which is the add path.
    w->Otworz(tryb, idDok ? Value(idDok) : Value());
    const int nowy = w->klucz().toInt();
    // The window is destroyed before the refresh, so its unit of work has already ended.
    w.reset();
    // After an add or a show, only the report list is refreshed and relocated, and an added
    // document is located when its key is nonzero. A modify or delete runs the full refresh, which
    // also refreshes the read transaction.
    if (tryb == TrybEdycji::Dodaj || tryb == TrybEdycji::Pokaz) {
        const int raport = idRaportu();
        q_rap->refresh();
        q_rap->locate(QStringLiteral("ID_RAPORT"), Value(raport));
        if (tryb == TrybEdycji::Dodaj && nowy)
            q_poz->locate(QStringLiteral("ID_DOK"), Value(nowy));
    } else {
        AC_OdswiezExecute();
    }
}

void Tform_rap::AC_DOK_PokazExecute()
{
    const int dok = idDokumentu();
    if (dok < 1)
        return;
    // Showing needs no closed-state checks, and it takes the period's end as the limit date
    // instead of ostatniDzien.
    oknoPozycji(TrybEdycji::Pokaz, dok, idWiersza(q_poz, "ID_DOK_TYP"),
                q_okr->value(QStringLiteral("DATA_DO")).toDate());
}

void Tform_rap::AC_DOK_DodajExecute()
{
    // The checks run in this order: a report is selected, the report is open, the period is open.
    // Only the first failure is shown.
    if (idRaportu() < 1) {
        informacja(komunikat::kBrakRaportuDodawanie);
        return;
    }
    if (raportZamkniety()) {
        informacja(komunikat::kRaportZamknietyDodawanie);
        return;
    }
    if (okresZamkniety()) {
        informacja(komunikat::kOkresZamknietyWprowadzanie);
        return;
    }
    std::unique_ptr<Tform_lista_typ_dok> p(new Tform_lista_typ_dok(kontekst(), this));
    // The type chooser offers only this register's group: 4 for cash, 3 for statements.
    p->IdDokGrupy = Kasa == 1 ? 4 : 3;
    ui::execModal(p.get());
    // When the chooser is cancelled, no window opens.
    if (!p->Wybrano)
        return;
    const int typ = p->IdDokTyp;
    p.reset();
    oknoPozycji(TrybEdycji::Dodaj, 0, typ, ostatniDzien());
}

bool Tform_rap::odmowaZmianyDokumentu()
{
    // The report's state is checked before the period's, so a closed report in a closed period
    // shows the report's message.
    if (raportZamkniety()) {
        informacja(komunikat::kRaportZamknietyModyfikacja);
        return true;
    }
    if (okresZamkniety()) {
        informacja(komunikat::kOkresZamknietyModyfikacja);
        return true;
    }
    return false;
}

void Tform_rap::AC_DOK_PoprawExecute()
{
    if (odmowaZmianyDokumentu())
        return;
    const int dok = idDokumentu();
    if (dok < 1)
        return;
    oknoPozycji(TrybEdycji::Popraw, dok, idWiersza(q_poz, "ID_DOK_TYP"), ostatniDzien());
}

void Tform_rap::AC_DOK_UsunExecute()
{
    const int dok = idDokumentu();
    if (dok < 1)
        return;
    // The confirmation comes before the closed checks, so a user who answers yes may still be
    // refused.
    if (ui::MessageBox(tekst(komunikat::kCzyUsunacDokument), QStringLiteral("Pytanie"),
                       ui::MB_YESNO | ui::MB_ICONQUESTION)
        != ui::IDYES)
        return;
    if (odmowaZmianyDokumentu())
        return;
    // The document is deleted through the document window, opened in the Usun mode.
    oknoPozycji(TrybEdycji::Usun, dok, idWiersza(q_poz, "ID_DOK_TYP"), ostatniDzien());
}

void Tform_rap::AC_PokazDekretExecute()
{
    const int dok = idDokumentu();
    if (dok < 1)
        return;
    // The postings are read in the register's read transaction, trs.
    std::unique_ptr<Tform_pokaz_dekret> p(new Tform_pokaz_dekret(kontekst(), this, dok, *trs));
    ui::execModal(p.get());
}

void Tform_rap::AC_DekretujExecute()
{
    const int dok = idDokumentu();
    if (dok < 1)
        return;
    // Postings of a closed period stay as they were closed; the state is read afresh,
    // as another workstation may have closed the period meanwhile.
    q_okr->refresh();
    if (okresZamkniety()) {
        informacja(komunikat::kOkresZamknietyModyfikacja);
        return;
    }
    {
        // Committed at once, in a unit of its own.
        UnitOfWork u(*m_conn);
        GenerujDekrety(dok, u, false);
        u.commit();
    }
    // After the postings are generated, the lists are refreshed and the new postings are shown for
    // the same document.
    AC_OdswiezExecute();
    AC_PokazDekretExecute();
}

void Tform_rap::AC_RAP_DrukujExecute()
{
    const int raport = idRaportu();
    if (raport < 1) {
        ui::ShowMessage(tekst(komunikat::kBrakRaportuDoWydruku));
        return;
    }
    // The report is printed with the queries run on the register's read transaction.
    WydrukRaportow druk(kontekst(), *trs, this);
    druk.drukujRaport(raport);
}

void Tform_rap::AC_DOK_DrukujExecute()
{
    const int dok = idDokumentu();
    if (dok < 1)
        return;
    // A single document is printed the same way, on trs.
    WydrukRaportow druk(kontekst(), *trs, this);
    druk.drukujDokument(dok);
}
