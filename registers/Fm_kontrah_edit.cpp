/*
 * Builds the member card window around a KartaKontrahenta rule object, which holds the datasets:
 * the member row, the two postal-code lookups, companies, periods, parcels, documents and
 * settlements. The window keeps its own copies of those dataset pointers. The constructor builds
 * everything in a fixed order, because later steps use widgets and actions made by earlier ones.
 * Opening goes through otworzWTrybie: it asks the rule to open the row, and the rule's callback
 * runs pokazKarte, which sets the buttons for the mode and runs the dialog modally. The consent
 * box, the correspondence-address box and the notes are not plain bound edits. They write to the
 * member row only while the card is editing, and pokazPolaWlasne copies the row back into them
 * whenever the row scrolls, changes or changes state.
 */
#include "Fm_kontrah_edit.h"
#include "platform/ui/ColumnsWidth.h"
#include "window/EditWindow.h"
#include "window/CzesciWyboru.h"
#include "Fm_kontrah_dzialki_edit.h"
#include "Fm_kontah_dz_sprz.h"
#include "Fm_lista_miejsc.h"
#include "Fm_lista_okresow.h"
#include "SiatkiKontrahentow.h"
#include "window/KontekstOkien.h"
#include "window/UslugiPodsystemow.h"
#include "window/UslugiOkien.h"
#include "window/SzukanieWSiatkach.h"
#include <QMenu>
#include "window/ListWindow.h"
#include "platform/data/DisplayText.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

// Kept at file scope, outside the anonymous namespace, because the macro declares the resource's
// initialiser function where it is used. The resource must be registered before przygotujWydruk
// loads the report from its ":/registers/" path.
static void initRegisterReports() { Q_INIT_RESOURCE(registers_reports); }

namespace {

// With a default action, the button takes the action's text and enabled state, and clicking it
// triggers the action. So when pokazKarte disables an action, its button greys out too.
QToolButton* przyciskAkcji(QAction* a, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setDefaultAction(a);
    return b;
}

// Runs as the argument of the delegating constructor, so a context without a database connection
// throws before the base dialog or any widget is created.
std::unique_ptr<KartaKontrahenta> nowaKarta(const Kontekst& k)
{
    if (!k.orven)
        throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
    return std::make_unique<KartaKontrahenta>(k);
}

} // namespace

// Delegates so the rule exists before DialogEdycji is constructed, since the base needs the rule's
// driver and steps.
Tform_kontrah_edit::Tform_kontrah_edit(Kontekst& k, QWidget* owner) : Tform_kontrah_edit(k, owner, nowaKarta(k)) { }

// The card's rule comes first: the dialog base ends the card with its driver and steps.
Tform_kontrah_edit::Tform_kontrah_edit(Kontekst& k, QWidget* owner, std::unique_ptr<KartaKontrahenta> nowa)
    : DialogEdycji(k, owner, nowa->sterownik(), nowa->strona()), karta(std::move(nowa))
{
    // Registers the report resource before przygotujWydruk reads from it.
    initRegisterReports();
    setObjectName(QStringLiteral("form_kontrah_edit"));
    m_tytul = QStringLiteral("Dane kontrahenta");
    setWindowTitle(m_tytul);
    // karta is already filled here. The base took nowa's driver and step first, and karta took
    // ownership afterwards, because bases are initialised before members. From here on, every
    // method reaches the rule through karta.
    utworzKarte();
    // The actions must exist before polaczAkcje connects them, before budujPrzyciski ties the
    // buttons to them, and before the tabs wrap them in tool buttons.
    utworzAkcje();
    polaczAkcje();
    budujPrzyciski();
    // Creates DBGrid1 before budujZakladki, which connects DBGrid1's title clicks. Both must run
    // before budujPasekStanu registers DBGrid1 to DBGrid4 for searching.
    QWidget* lewa = budujListySpolek();
    budujZakladki();
    auto* dol = new QSplitter(Qt::Horizontal, this);
    dol->addWidget(lewa);
    dol->addWidget(PageControl1);
    dol->setStretchFactor(1, 3);
    budujPasekStanu();
    ulozOkno(dol);
    // Must follow ulozOkno, which builds grupaKorespondencji and with it cbx_kor_adr. The handlers
    // connected there use that box, cbx_zgoda and m_uwagi.
    polaczPolaWlasne();
    przygotujWydruk();
    resize(1000, 700);
    // Restores the grids' saved layout through the window context. The destructor saves it back
    // with zapiszUkladSiatek.
    okna::wczytajUkladSiatek(kontekstOkna(), this);
}

void Tform_kontrah_edit::utworzKarte()
{
    // These pointers belong to the rule and stay valid only as long as karta does. The grids,
    // edits and report below bind to them.
    t_kth = karta->t_kth;
    q_kody = karta->q_kody;
    q_kody_kor = karta->q_kody_kor;
    q_spolki = karta->q_spolki;
    q_okr = karta->q_okr;
    q_dzialki = karta->q_dzialki;
    q_dok = karta->q_dok;
    q_roz = karta->q_roz;
    // The display formats are set before any grid is built on these datasets. Areas show four
    // decimals with an "ha" suffix, and money columns use the shared money mask. Only the display
    // changes; the stored values do not.
    q_dzialki->setDisplayFormat({"POW_M", "POW_D", "POW"}, QStringLiteral("# ### ##0.0000 ha"));
    q_dok->setDisplayFormat({"KWOTA", "KOSZTY_UPOMNIENIA", "ODSETKI", "KWOTA_DO_ROZL"}, kMoneyMask);
    q_roz->setDisplayFormat({"KWOTA", "NAL", "SPL", "KWOTA_DO_ROZL"}, kMoneyMask);
}

void Tform_kontrah_edit::utworzAkcje()
{
    // Each action is parented to the window, so Qt deletes it with the window. The object name is
    // the action's identifier.
    auto akcja = [this](const char* nazwa, const QString& tekst) {
        auto* a = new QAction(tekst, this);
        a->setObjectName(QString::fromLatin1(nazwa));
        a->setIconText(tekst); // "..." kept on the tool buttons
        return a;
    };
    AC_Zapisz = akcja("AC_Zapisz", QStringLiteral("Zapisz"));
    Ac_Rezygnuj = akcja("Ac_Rezygnuj", QStringLiteral("Rezygnuj"));
    AC_ListaKodow = akcja("AC_ListaKodow", QStringLiteral("..."));
    AC_ListaKodowKor = akcja("AC_ListaKodowKor", QStringLiteral("..."));
    AC_ListaOkr = akcja("AC_ListaOkr", QStringLiteral("..."));
    AC_Dz_Pokaz = akcja("AC_Dz_Pokaz", QStringLiteral("Pokaż"));
    AC_Dz_DodajJakoWl = akcja("AC_Dz_DodajJakoWl", QStringLiteral("Dodaj jako właściciel"));
    AC_Dz_DodajJakoDz = akcja("AC_Dz_DodajJakoDz", QStringLiteral("Dodaj jako dzierżawca"));
    AC_Dz_Popraw = akcja("AC_Dz_Popraw", QStringLiteral("Popraw"));
    AC_Dz_Usun = akcja("AC_Dz_Usun", QStringLiteral("Usuń"));
    AC_Dz_Sortuj = akcja("AC_Dz_Sortuj", QStringLiteral("Sortuj"));
    AC_Dz_Odswiez = akcja("AC_Dz_Odswiez", QStringLiteral("Odśwież"));
    AC_Dz_Sprzedaz = akcja("AC_Dz_Sprzedaz", QStringLiteral("Sprzedaż/Podział"));
    AC_Drukuj = akcja("AC_Drukuj", QStringLiteral("Drukuj"));
    AC_Roz_Pokaz = akcja("AC_Roz_Pokaz", QStringLiteral("Pokaż"));
    AC_Roz_Sortuj = akcja("AC_Roz_Sortuj", QStringLiteral("Sortuj"));
    AC_Roz_Odswiez = akcja("AC_Roz_Odswiez", QStringLiteral("Odśwież"));
    AC_Dok_Pokaz = akcja("AC_Dok_Pokaz", QStringLiteral("Pokaż"));
    AC_Dok_Sortuj = akcja("AC_Dok_Sortuj", QStringLiteral("Sortuj"));
    AC_Dok_Odswiez = akcja("AC_Dok_Odswiez", QStringLiteral("Odśwież"));
}

void Tform_kontrah_edit::polaczAkcje()
{
    // Every action under the shared guard, its database errors in Polish.
    auto chron = [this](QAction* a, std::function<void()> f) {
        // f is copied into the connection's lambda, so it outlives this helper's frame. opis() is
        // evaluated each time the action fires, not when the connection is made.
        connect(a, &QAction::triggered, this, [this, f] { chronione(f, opis(), ui::ShowMessage); });
    };
    chron(AC_Roz_Pokaz, [this] { AC_Roz_PokazExecute(); });
    chron(AC_Dok_Pokaz, [this] { AC_Dok_PokazExecute(); });
    chron(AC_Roz_Odswiez, [this] { karta->odswiezRozrachunki(); });
    chron(AC_Dok_Odswiez, [this] { karta->odswiezDokumenty(); });
    // In any state of the card: one not being modified opens the sale for viewing.
    chron(AC_Dz_Sprzedaz, [this] { sprzedazZKarty(*this); });
    // Pokaz, Popraw and Usun convert to Otwieranie from the mode alone. The two Dodaj entries add
    // a flag that is false for adding as owner and true for adding as lessee, matching
    // ustawKarte's jakoDzierzawca.
    const std::pair<QAction*, EdycjaDzialki::Otwieranie> dzialkowe[] = {{AC_Dz_Pokaz, TrybEdycji::Pokaz},
                                                                        {AC_Dz_Popraw, TrybEdycji::Popraw},
                                                                        {AC_Dz_DodajJakoWl, {TrybEdycji::Dodaj, false}},
                                                                        {AC_Dz_DodajJakoDz, {TrybEdycji::Dodaj, true}},
                                                                        {AC_Dz_Usun, TrybEdycji::Usun}};
    for (const auto& [a, tryb] : dzialkowe)
        chron(a, [this, t = tryb] { dzialkaZKarty(*this, t); });
    chron(AC_Zapisz, [this] { AC_ZapiszExecute(); });
    chron(Ac_Rezygnuj, [this] { Ac_RezygnujExecute(); });
    chron(AC_ListaKodow, [this] { AC_ListaKodowExecute(false); });
    chron(AC_ListaKodowKor, [this] { AC_ListaKodowExecute(true); });
    chron(AC_ListaOkr, [this] { AC_ListaOkrExecute(); });
    chron(AC_Dz_Odswiez, [this] { karta->odswiezDzialki(); });
    chron(AC_Dz_Sortuj, [this] {
        // Sorting happens only when the sort-window hook is installed; otherwise the action does
        // nothing.
        if (ListWindow::oknoSortowania)
            ListWindow::oknoSortowania(this, q_dzialki, DBGrid2);
    });
    chron(AC_Drukuj, [this] { AC_DrukujExecute(); });
}

void Tform_kontrah_edit::budujPrzyciski()
{
    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // With autoDefault off, pressing Enter in an edit does not press Rezygnuj or Zapisz.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    // The buttons only trigger the actions, so a click and the action run the same guarded
    // handler.
    connect(BitBtn1, &QPushButton::clicked, Ac_Rezygnuj, &QAction::trigger);
    connect(BitBtn2, &QPushButton::clicked, AC_Zapisz, &QAction::trigger);
}

// Companies and periods at the left of the tabs.
QWidget* Tform_kontrah_edit::budujListySpolek()
{
    // The companies grid shows q_spolki, whose scrolling polaczPrzewijanie later ties to
    // karta->spolkaZmieniona. The periods grid below shows q_okr.
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_spolki);
    DBGrid1->setColumns({{"NAZWA1", QStringLiteral("Nazwa Spółki"), 180, false},
                         {"GMINA_ZARZ", QStringLiteral("Gmina zarządzana"), 120, false}});
    ui::showColumnsWhole(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid5 = new ui::DbGrid(this);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    DBGrid5->setDataset(q_okr);
    DBGrid5->setColumns(
        {{"NAZWA", QStringLiteral("Nazwa"), 120, false}, {"SZAMK_KR", QStringLiteral("Zamknięty"), 70, false}});
    auto* lewa = new QSplitter(Qt::Vertical, this);
    lewa->addWidget(DBGrid1);
    lewa->addWidget(DBGrid5);
    return lewa;
}

void Tform_kontrah_edit::budujZakladki()
{
    // Tab order is Działki, Rozrachunki, Dokumenty, Inne, at indexes 0 to 3. The card opens on the
    // parcels.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(zakladkaDzialki(), QStringLiteral("Działki"));
    PageControl1->addTab(zakladkaRozrachunki(), QStringLiteral("Rozrachunki"));
    PageControl1->addTab(zakladkaDokumenty(), QStringLiteral("Dokumenty"));
    PageControl1->addTab(zakladkaInne(), QStringLiteral("Inne"));
    PageControl1->setCurrentIndex(0);
}

QWidget* Tform_kontrah_edit::zakladkaInne()
{
    auto* inne = new QWidget(PageControl1);
    auto* inneLay = new QVBoxLayout(inne);
    inneLay->addWidget(new QLabel(QStringLiteral("Uwagi"), inne));
    // The notes edit is not bound to a dataset. polaczPolaWlasne writes its text to UWAGI, and
    // pokazPolaWlasne copies UWAGI back.
    m_uwagi = new QPlainTextEdit(inne);
    m_uwagi->setObjectName(QStringLiteral("DBMemo1"));
    inneLay->addWidget(m_uwagi, 1);
    cbx_zgoda = new QCheckBox(QStringLiteral("Zgoda na przetwarzanie danych osobowych"), inne);
    cbx_zgoda->setObjectName(QStringLiteral("cbx_zgoda"));
    inneLay->addWidget(cbx_zgoda);
    return inne;
}

void Tform_kontrah_edit::budujPasekStanu()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    l_szukany = new QLabel(StatusBar1);
    l_szukany->setObjectName(QStringLiteral("l_szukany"));
    StatusBar1->addWidget(l_szukany, 1);
    // The companies and the three tab grids search with the one search text.
    auto* szukanie = new SzukanieWSiatkach(SzukanyTekst, l_szukany, this);
    // DBGrid2 to DBGrid4 are built in budujZakladki, so this must run after it.
    for (ui::DbGrid* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4})
        szukanie->dodaj(g);
}

// The member's data and correspondence above, the lists and tabs, the status bar, the buttons.
void Tform_kontrah_edit::ulozOkno(QWidget* dol)
{
    // The member data and correspondence groups share the top row in a 3:2 ratio.
    auto* gora = new QHBoxLayout;
    gora->addWidget(grupaDanych(), 3);
    gora->addWidget(grupaKorespondencji(), 2);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(BitBtn1);
    przyciski->addStretch(1);
    przyciski->addWidget(BitBtn2);
    // Installing the layout on the dialog reparents the widgets, and the sub-layouts gora and
    // przyciski become its children when they are added.
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(gora);
    lay->addWidget(dol, 1);
    lay->addWidget(StatusBar1);
    lay->addLayout(przyciski);
}

// The editable fields that are not plain texts follow the row.
void Tform_kontrah_edit::polaczPolaWlasne()
{
    // Any scroll, data change or state change refreshes the boxes and notes. A state change is
    // what enables them when the row enters edit or insert.
    for (auto sygnal : {&Dataset::afterScroll, &Dataset::dataChanged, &Dataset::stateChanged})
        connect(t_kth, sygnal, this, &Tform_kontrah_edit::pokazPolaWlasne);
    // clicked fires only for user clicks, not for setChecked, so the setChecked calls in
    // pokazPolaWlasne do not loop back here. When the card is not editing, nothing is written, and
    // pokazPolaWlasne resets the box to the row's value.
    connect(cbx_zgoda, &QCheckBox::clicked, this, [this](bool on) {
        if (karta->edytowany())
            t_kth->setValue(QStringLiteral("ZGODA"), Value(on ? 1 : 0));
        pokazPolaWlasne();
    });
    connect(cbx_kor_adr, &QCheckBox::clicked, this, [this](bool on) {
        if (karta->edytowany())
            t_kth->setValue(QStringLiteral("KOR_ADR"), Value(on ? 1 : 0));
        pokazPolaWlasne();
    });
    // textChanged also fires on setPlainText, which is why pokazPolaWlasne blocks signals around
    // it. The comparison below skips writing unchanged text back, so no extra data change is
    // raised.
    connect(m_uwagi, &QPlainTextEdit::textChanged, this, [this] {
        if (!karta->edytowany())
            return;
        const QString t = m_uwagi->toPlainText();
        if (t != t_kth->value(QStringLiteral("UWAGI")).toString())
            t_kth->setValue(QStringLiteral("UWAGI"), Value::textOrNull(t));
    });
}

void Tform_kontrah_edit::przygotujWydruk()
{
    // The report is loaded from the resource registered by initRegisterReports. Each binding
    // passes a live dataset, so printing uses the datasets' current rows as they are at print
    // time.
    frxReport1 = new wydruk::Report(this);
    frxReport1->setObjectName(QStringLiteral("frxReport1"));
    frxReport1->loadFromFile(QStringLiteral(":/registers/frxReport_dzialki_kth.orep"));
    frxReport1->bindDataset(QStringLiteral("frx_q_dzialki"), q_dzialki);
    frxReport1->bindDataset(QStringLiteral("frx_q_kody"), q_kody);
    frxReport1->bindDataset(QStringLiteral("frx_q_okres"), q_okr);
    frxReport1->bindDataset(QStringLiteral("frx_q_spolki"), q_spolki);
    frxReport1->bindDataset(QStringLiteral("frx_t_kth"), t_kth);
}

Tform_kontrah_edit::~Tform_kontrah_edit() { okna::zapiszUkladSiatek(kontekstOkna(), this); }

QWidget* Tform_kontrah_edit::grupaDanych()
{
    auto* g = new QGroupBox(QStringLiteral("Dane kontrahenta"), this);
    g->setObjectName(QStringLiteral("gb_dane"));
    auto* f = new QGridLayout(g);
    // Each row holds two label/edit pairs, with the label in column k and the edit in k+1. For
    // example, ("ADR_NR_DOMU", 5, 2) puts "Nr domu" at (5,2) and its edit at (5,3). Column 4 holds
    // the picker button.
    auto pole = [&](const char* nazwa, const QString& etykieta, int w, int k) {
        auto* e = new DbEdit(t_kth, QString::fromLatin1(nazwa), g);
        e->setObjectName(QStringLiteral("dbe_") + QString::fromLatin1(nazwa).toLower());
        f->addWidget(new QLabel(etykieta, g), w, k);
        f->addWidget(e, w, k + 1);
        return e;
    };
    // The postal-code fields come from the code lookup's row and are read-only. They change only
    // by choosing a code through AC_ListaKodow.
    auto kod = [&](Dataset* ds, const char* nazwa, const QString& etykieta, int w, int k) {
        auto* e = new DbEdit(ds, QString::fromLatin1(nazwa), g);
        e->setReadOnly(true);
        f->addWidget(new QLabel(etykieta, g), w, k);
        f->addWidget(e, w, k + 1);
        return e;
    };
    // Kept so showEvent can focus the surname. e_ulica below is kept so the focus can land on the
    // street after a postal code is chosen.
    e_nazwisko = pole("NAZWISKO", QStringLiteral("Nazwisko"), 0, 0);
    pole("IMIE", QStringLiteral("Imię"), 0, 2);
    pole("IMIE2", QStringLiteral("Drugie imię"), 1, 0);
    pole("IMIE_OJCA", QStringLiteral("Imię ojca"), 1, 2);
    kod(q_kody, "KOD_POCZTOWY", QStringLiteral("Kod pocztowy"), 2, 0);
    f->addWidget(przyciskAkcji(AC_ListaKodow, g), 2, 4);
    kod(q_kody, "POCZTA", QStringLiteral("Poczta"), 2, 2);
    kod(q_kody, "MIEJSCOWOSC", QStringLiteral("Miejscowość"), 3, 0);
    kod(q_kody, "WOJEWODZTWO", QStringLiteral("Województwo"), 3, 2);
    kod(q_kody, "POWIAT", QStringLiteral("Powiat"), 4, 0);
    kod(q_kody, "GMINA", QStringLiteral("Gmina/Dzielnica"), 4, 2);
    e_ulica = pole("ADR_ULICA", QStringLiteral("Ulica"), 5, 0);
    pole("ADR_NR_DOMU", QStringLiteral("Nr domu"), 5, 2);
    pole("ADR_NR_LOKALU", QStringLiteral("Nr lokalu"), 6, 0);
    pole("NIP", QStringLiteral("NIP"), 6, 2);
    pole("PESEL", QStringLiteral("PESEL"), 7, 0);
    pole("TELEFON", QStringLiteral("Telefon"), 7, 2);
    return g;
}

QWidget* Tform_kontrah_edit::grupaKorespondencji()
{
    auto* g = new QGroupBox(QStringLiteral("Adres do korespondencji"), this);
    g->setObjectName(QStringLiteral("gb_kor"));
    auto* f = new QGridLayout(g);
    // The box spans the four label/edit columns; the fields below it use the same
    // two-pairs-per-row grid.
    cbx_kor_adr = new QCheckBox(QStringLiteral("Użyj adresu do korespondencji"), g);
    cbx_kor_adr->setObjectName(QStringLiteral("cbx_kor_adr"));
    f->addWidget(cbx_kor_adr, 0, 0, 1, 4);
    auto kod = [&](const char* nazwa, const QString& etykieta, int w, int k) {
        auto* e = new DbEdit(q_kody_kor, QString::fromLatin1(nazwa), g);
        e->setReadOnly(true);
        f->addWidget(new QLabel(etykieta, g), w, k);
        f->addWidget(e, w, k + 1);
    };
    kod("KOD_POCZTOWY", QStringLiteral("Kod pocztowy"), 1, 0);
    f->addWidget(przyciskAkcji(AC_ListaKodowKor, g), 1, 4);
    kod("POCZTA", QStringLiteral("Poczta"), 1, 2);
    kod("MIEJSCOWOSC", QStringLiteral("Miejscowość"), 2, 0);
    kod("WOJEWODZTWO", QStringLiteral("Województwo"), 2, 2);
    kod("POWIAT", QStringLiteral("Powiat"), 3, 0);
    kod("GMINA", QStringLiteral("Gmina/Dzielnica"), 3, 2);
    auto pole = [&](const char* nazwa, const QString& etykieta, int w, int k) {
        auto* e = new DbEdit(t_kth, QString::fromLatin1(nazwa), g);
        e->setObjectName(QStringLiteral("dbe_") + QString::fromLatin1(nazwa).toLower());
        f->addWidget(new QLabel(etykieta, g), w, k);
        f->addWidget(e, w, k + 1);
        return e;
    };
    // Kept so that choosing a correspondence postal code moves the focus here.
    e_kor_ulica = pole("KOR_ADR_ULICA", QStringLiteral("Ulica"), 4, 0);
    pole("KOR_ADR_NR_DOMU", QStringLiteral("Nr domu"), 4, 2);
    pole("KOR_ADR_NR_LOKALU", QStringLiteral("Nr lokalu"), 5, 0);
    return g;
}

QWidget* Tform_kontrah_edit::zakladkaDzialki()
{
    auto* w = new QWidget(this);
    auto* lay = new QVBoxLayout(w);
    auto* r1 = new QHBoxLayout;
    // The first row holds the view, add-as-owner, modify, delete, sort and refresh buttons.
    // Add-as-lessee sits on the second row, next to print and sale.
    for (QAction* a : {AC_Dz_Pokaz, AC_Dz_DodajJakoWl, AC_Dz_Popraw, AC_Dz_Usun, AC_Dz_Sortuj, AC_Dz_Odswiez})
        r1->addWidget(przyciskAkcji(a, w));
    r1->addStretch(1);
    auto* r2 = new QHBoxLayout;
    for (QAction* a : {AC_Drukuj, AC_Dz_DodajJakoDz, AC_Dz_Sprzedaz})
        r2->addWidget(przyciskAkcji(a, w));
    cbx_wl = new QCheckBox(QStringLiteral("Własne"), w);
    cbx_wl->setObjectName(QStringLiteral("cbx_wl"));
    // Both filters start checked, so owned and leased parcels are both listed at first.
    cbx_wl->setChecked(true);
    cbx_dz = new QCheckBox(QStringLiteral("Dzierżawione"), w);
    cbx_dz->setObjectName(QStringLiteral("cbx_dz"));
    cbx_dz->setChecked(true);
    // Both boxes run the same handler, which passes both states to ustawRole together.
    connect(cbx_wl, &QCheckBox::clicked, this,
            [this] { chronione([this] { cbx_wlClick(); }, opis(), ui::ShowMessage); });
    connect(cbx_dz, &QCheckBox::clicked, this,
            [this] { chronione([this] { cbx_wlClick(); }, opis(), ui::ShowMessage); });
    r2->addWidget(cbx_wl);
    r2->addWidget(cbx_dz);
    r2->addStretch(1);
    DBGrid2 = new ui::DbGrid(w);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataset(q_dzialki);
    DBGrid2->setColumns({{"NR_DZIALKI", QStringLiteral("Nr działki"), 70, false},
                         {"POW_M", QStringLiteral("Pow. zmelior."), 80, false},
                         {"POW_D", QStringLiteral("Pow zdren."), 80, false},
                         {"POW", QStringLiteral("Powierzchnia"), 80, false},
                         {"SPRZ", QStringLiteral("Sprzedana"), 60, false},
                         {"WL_NAZWISKO", QStringLiteral("Właściciel"), 140, false},
                         {"DZIER", QStringLiteral("Dzieżawca"), 140, false},
                         {"DZIEZAWA", QStringLiteral("Dzierżawa"), 60, false},
                         {"LOKALIZACJA", QStringLiteral("Lokalizacja działki"), 140, false},
                         {"PLATNIK", QStringLiteral("Opłacający składki"), 90, false},
                         {"NR_DOK", QStringLiteral("Nr dok. składki"), 90, false},
                         {"ROZLICZ", QStringLiteral("Stan rozliczenia"), 80, false},
                         {"PATNIK_SKLADEK", QStringLiteral("Płatnik składek"), 140, false},
                         {"SAKTYWNA", QStringLiteral("Aktywna"), 50, false},
                         {"DATA_SPRZEDARZY", QStringLiteral("Data sprzedaży"), 80, false}});
    ustawKoloryDzialek(DBGrid2);
    connect(DBGrid2, &ui::DbGrid::titleClicked, this, [this](int c) { sortujTytulem(DBGrid2, c); });
    // DBGrid1 already exists here because budujListySpolek ran earlier in the constructor.
    connect(DBGrid1, &ui::DbGrid::titleClicked, this, [this](int c) { sortujTytulem(DBGrid1, c); });
    lay->addLayout(r1);
    lay->addLayout(r2);
    lay->addWidget(DBGrid2, 1);
    return w;
}

QWidget* Tform_kontrah_edit::zakladkaRozrachunki()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("TabRozrachunki"));
    auto* lay = new QVBoxLayout(w);
    auto* pasek = new QHBoxLayout;
    for (QAction* a : {AC_Roz_Pokaz, AC_Roz_Sortuj, AC_Roz_Odswiez})
        pasek->addWidget(przyciskAkcji(a, w));
    pasek->addStretch(1);
    // The settlements grid gets the Roz actions, so a double click or the context menu shows the
    // chosen settlement's document.
    DBGrid3 = siatkaDokumentow(w, "DBGrid3", q_roz, AC_Roz_Pokaz, AC_Roz_Sortuj, AC_Roz_Odswiez,
                               {{"S_ROZ", QStringLiteral("Rozliczony"), 70, false},
                                {"SDATA_DOK", QStringLiteral("Data dokumentu"), 80, false},
                                {"NR_PELNY", QStringLiteral("Nr dokumentu"), 90, false},
                                {"KWOTA", QStringLiteral("Kwota dok."), 80, false},
                                {"NAL", QStringLiteral("Pozostało należności"), 90, false},
                                {"SPL", QStringLiteral("Spłata"), 80, false},
                                {"DNI_PO_TERMINIE", QStringLiteral("Dni po terminie"), 60, false},
                                {"NAZWA1", QStringLiteral("Spółka"), 140, false},
                                {"KOD", QStringLiteral("Kod dok."), 50, false},
                                {"SDATA_PLATNOSCI", QStringLiteral("Data płatności"), 80, false}});
    lay->addLayout(pasek);
    lay->addWidget(DBGrid3, 1);
    return w;
}

QWidget* Tform_kontrah_edit::zakladkaDokumenty()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("TabDokumenty"));
    auto* lay = new QVBoxLayout(w);
    auto* pasek = new QHBoxLayout;
    for (QAction* a : {AC_Dok_Pokaz, AC_Dok_Sortuj, AC_Dok_Odswiez})
        pasek->addWidget(przyciskAkcji(a, w));
    l_szamk = new QLabel(w);
    l_szamk->setObjectName(QStringLiteral("l_szamk"));
    e_okres = new DbEdit(q_okr, QStringLiteral("NAZWA"), w);
    e_okres->setObjectName(QStringLiteral("e_okres"));
    e_okres->setReadOnly(true);
    e_okres->setMaximumWidth(120);
    pasek->addWidget(l_szamk);
    pasek->addWidget(e_okres);
    pasek->addWidget(przyciskAkcji(AC_ListaOkr, w));
    pasek->addStretch(1);
    // Shows the current period's SZAMK value, or nothing when the period list is inactive or
    // empty.
    auto okres = [this] {
        l_szamk->setText(q_okr->isActive() && !q_okr->isEmpty() ? q_okr->value(QStringLiteral("SZAMK")).toString()
                                                                : QString());
    };
    connect(q_okr, &Dataset::afterScroll, this, okres);
    connect(q_okr, &Dataset::dataChanged, this, okres);
    DBGrid4 = siatkaDokumentow(w, "DBGrid4", q_dok, AC_Dok_Pokaz, AC_Dok_Sortuj, AC_Dok_Odswiez,
                               {{"NR_DOK", QStringLiteral("Nr dokumentu"), 80, false},
                                {"DATA_DOK", QStringLiteral("Data dokumentu"), 80, false},
                                {"KWOTA", QStringLiteral("Kwota"), 80, false},
                                {"KOSZTY_UPOMNIENIA", QStringLiteral("Koszty upom."), 80, false},
                                {"ODSETKI", QStringLiteral("Odsetki"), 80, false},
                                {"KWOTA_DO_ROZL", QStringLiteral("Kwota do rozlicz."), 90, false},
                                {"KOD", QStringLiteral("Typ dok."), 50, false},
                                {"NR_PELNY", QStringLiteral("Nr dokumentu pełny"), 100, false},
                                {"ROZLICZONY", QStringLiteral("Rozliczony"), 70, false},
                                {"SDATA_DOK", QStringLiteral("Data dokumentu"), 80, false}});
    lay->addLayout(pasek);
    lay->addWidget(DBGrid4, 1);
    return w;
}

// Builds a read-only document grid coloured by document type. A double click triggers the pokaz
// action. The sort action is connected here, once per grid, and pokaz, sortuj and odswiez also
// appear in a right-click menu.
ui::DbGrid* Tform_kontrah_edit::siatkaDokumentow(QWidget* w, const char* nazwa, Dataset* ds, QAction* pokaz,
                                                 QAction* sortuj, QAction* odswiez,
                                                 const QVector<ui::DbGrid::Column>& kolumny)
{
    auto* g = new ui::DbGrid(w);
    g->setObjectName(QString::fromLatin1(nazwa));
    g->setDataset(ds);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setColumns(kolumny);
    okna::KolorujTypDokumentu(g);
    connect(g, &ui::DbGrid::titleClicked, this,
            [this, g](int c) { chronione([g, c] { sortujTytulem(g, c); }, opis(), ui::ShowMessage); });
    connect(g, &QAbstractItemView::doubleClicked, pokaz, &QAction::trigger);
    connect(sortuj, &QAction::triggered, this, [this, ds, g] {
        chronione(
            [this, ds, g] {
                if (ListWindow::oknoSortowania)
                    ListWindow::oknoSortowania(this, ds, g);
            },
            opis(), ui::ShowMessage);
    });
    // The menu is parented to the grid, so it is deleted with it. The request's point is in
    // viewport coordinates, so it is mapped through the viewport to a global position.
    auto* menu = new QMenu(g);
    menu->addActions({pokaz, sortuj, odswiez});
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [g, menu](const QPoint& p) { menu->popup(g->viewport()->mapToGlobal(p)); });
    return g;
}

// Returns without showing anything when the list is inactive or empty, or when ID_DOK is below 1.
// The period, company and date range come from the card's context, not from the row.
void Tform_kontrah_edit::pokazDokument(Dataset* lista)
{
    if (!lista->isActive() || lista->isEmpty())
        return;
    DokumentDoPokazania d;
    d.idDok = int(lista->value(QStringLiteral("ID_DOK")).toInt64());
    if (d.idDok < 1)
        return;
    d.idDokTyp = int(lista->value(QStringLiteral("ID_DOK_TYP")).toInt64());
    const KontekstKarty k = karta->kontekst();
    d.idOkres = k.idOkres();
    d.idSpolki = k.idSpolki();
    d.okresOd = k.dataOd();
    d.okresDo = k.dataDo();
    d.dataOdsetekOd = lista->value(QStringLiteral("DATA_DOK")).toDate();
    // Shown in a transaction of the window's own: the card's pending work is never
    // committed by a window that only shows.
    okna::pokazDokument(this, kontekstOkna(), d);
}

void Tform_kontrah_edit::AC_Roz_PokazExecute() { pokazDokument(q_roz); }

void Tform_kontrah_edit::AC_Dok_PokazExecute() { pokazDokument(q_dok); }

void Tform_kontrah_edit::pokazPolaWlasne()
{
    // A row counts as present when the dataset is active and either has rows or the card is
    // editing. An inserted row in an otherwise empty dataset therefore still shows its values.
    const bool wiersz = t_kth->isActive() && (!t_kth->isEmpty() || karta->edytowany());
    // Checked only for exactly 1, so any other value, such as 0 or 2, leaves the box unchecked.
    auto jeden = [&](const char* pole) { return wiersz && t_kth->value(QString::fromLatin1(pole)).toInt64() == 1; };
    cbx_zgoda->setChecked(jeden("ZGODA"));
    cbx_kor_adr->setChecked(jeden("KOR_ADR"));
    const QString uwagi = wiersz ? t_kth->value(QStringLiteral("UWAGI")).toString() : QString();
    // Setting the text is skipped when it already matches. This keeps the cursor in place while
    // the user types, since each keystroke writes UWAGI and the resulting data change calls back
    // here.
    if (m_uwagi->toPlainText() != uwagi) {
        const QSignalBlocker b(m_uwagi);
        m_uwagi->setPlainText(uwagi);
    }
    // The boxes and notes accept input only while the card is modifying or adding.
    const bool tylkoOdczyt = !karta->edytowany();
    cbx_zgoda->setEnabled(!tylkoOdczyt);
    cbx_kor_adr->setEnabled(!tylkoOdczyt);
    m_uwagi->setReadOnly(tylkoOdczyt);
}

QString Tform_kontrah_edit::opisBledu(const DbError& e) const
{
    // Engine errors and the data layer's empty-field refusal get the shared Polish wording,
    // naming the card's label; the card's own checks are worded and stay as they are.
    return okna::przetlumaczony(e, t_kth).text();
}

void Tform_kontrah_edit::otworzWTrybie(TrybEdycji tryb, const Value& klucz)
{
    // Deletion is never opened through this window.
    if (tryb == TrybEdycji::Usun)
        return;
    // Cleared so that the first show after this opening connects the company and period scroll
    // handlers.
    m_polaczone = false;
    // The callback runs pokazKarte. The two outcomes handled here report a row changed meanwhile
    // or a row locked by someone else. Nic and Pokaz return with nothing more to do here.
    switch (karta->otworz(tryb, klucz, QDate::currentDate(), [this, tryb] { pokazKarte(tryb); })) {
    case KartaKontrahenta::Otwarcie::Zmieniony: ui::ShowMessage(EdycjaRekordu::tekstZmienione()); return;
    case KartaKontrahenta::Otwarcie::Zablokowany: ui::ShowMessage(EdycjaRekordu::tekstZablokowany()); return;
    case KartaKontrahenta::Otwarcie::Nic:
    case KartaKontrahenta::Otwarcie::Pokaz: return;
    }
}

void Tform_kontrah_edit::pokazKarte(TrybEdycji tryb)
{
    // Viewing has nothing to cancel, so Rezygnuj is hidden and the save button becomes a plain
    // close.
    if (tryb == TrybEdycji::Pokaz) {
        BitBtn1->hide();
        BitBtn2->setText(QStringLiteral("Zamknij"));
    }
    // A new member gets its id from the rule, and that id is passed to ustawKlucz as the dialog's
    // key.
    if (tryb == TrybEdycji::Dodaj)
        ustawKlucz(Value(karta->idKontrah()));
    pokazPolaWlasne();
    // The parcel actions that write work only on a member being modified or added.
    for (QAction* a : {AC_Dz_DodajJakoWl, AC_Dz_DodajJakoDz, AC_Dz_Popraw, AC_Dz_Usun})
        a->setEnabled(karta->kontekst().doEdycji());
    // Runs last, after the buttons, the boxes and the parcel actions match the mode.
    wykonajModalnie();
}

void Tform_kontrah_edit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QString stan;
    // The title shows the row's state. A state other than browse, edit or insert keeps the plain
    // title.
    switch (t_kth->state()) {
    case Dataset::State::Browse: stan = QStringLiteral(" (Przeglądanie)"); break;
    case Dataset::State::Edit: stan = QStringLiteral(" (Modyfikacja)"); break;
    case Dataset::State::Insert: stan = QStringLiteral(" (Dodawanie)"); break;
    default: break;
    }
    setWindowTitle(m_tytul + stan);
    okna::ustawFormatke(kontekstOkna(), this, t_kth->state() == Dataset::State::Browse);
    // Connected at show time, so company or period scrolls that happen while the card opens do not
    // reach the refresh handlers.
    polaczPrzewijanie();
    if (e_nazwisko)
        e_nazwisko->setFocus();
}

void Tform_kontrah_edit::polaczPrzewijanie()
{
    // From now on a change of company or period refreshes the tabs.
    if (m_polaczone)
        return;
    m_polaczone = true;
    connect(q_spolki, &Dataset::afterScroll, this,
            [this] { chronione([this] { karta->spolkaZmieniona(); }, opis(), ui::ShowMessage); });
    connect(q_okr, &Dataset::afterScroll, this, [this] {
        chronione(
            [this] {
                // Only a period row in browse state refreshes the tabs; while the period list is
                // being edited, scrolling does not.
                if (q_okr->isActive() && q_okr->state() == Dataset::State::Browse)
                    karta->okresZmieniony();
            },
            opis(), ui::ShowMessage);
    });
}

rejestry::KartaKontrahenta& Tform_kontrah_edit::kartaCzlonka()
{
    // A parcel window shows the member as typed on the card, not yet saved; a text the
    // save will refuse stays only in its field.
    if (karta->edytowany()) {
        // The result of zapiszPola and blad are both ignored, so a refused field does not stop the
        // card from being returned.
        QString blad;
        okna::zapiszPola(this, t_kth, &blad);
    }
    return *karta;
}

// zapisz belongs to the base dialog; zapiszZmiany below is its step that pushes the edits and asks
// the rule to save.
void Tform_kontrah_edit::AC_ZapiszExecute() { zapisz(); }

bool Tform_kontrah_edit::zapiszZmiany()
{
    // What the clerk typed goes into the row first; a refusal keeps the card open.
    if (karta->edytowany() && !okna::zapiszPola(this, t_kth))
        return false;
    // A row changed or held meanwhile is refused by the rule: the card stays.
    return karta->zapisz();
}

void Tform_kontrah_edit::Ac_RezygnujExecute() { rezygnuj(); }

void Tform_kontrah_edit::AC_ListaKodowExecute(bool korespondencyjny)
{
    // The postal code can be changed only while the card is modifying or adding.
    if (!karta->edytowany())
        return;
    // The correspondence picker works on KOR_ID_KODY and the main one on ID_KODY. A null current
    // code is passed to the list as 0.
    const QString pole = korespondencyjny ? QStringLiteral("KOR_ID_KODY") : QStringLiteral("ID_KODY");
    const Value biezacy = t_kth->value(pole);
    // The unique_ptr deletes the list window once it closes, including when an exception leaves
    // this method.
    std::unique_ptr<Tform_lista_miejsc> p(
        new Tform_lista_miejsc(kontekstOkna(), this, -1, biezacy.isNull() ? 0 : int(biezacy.toInt64())));
    ui::execModal(p.get());
    if (!p->Wybrano)
        return;
    // The rule sets the chosen code, and the focus moves to the street edit of the same group, so
    // the address can be finished.
    karta->ustawMiejscowosc(korespondencyjny, p->IdKody);
    (korespondencyjny ? e_kor_ulica : e_ulica)->setFocus();
}

void Tform_kontrah_edit::AC_ListaOkrExecute()
{
    // Unlike the postal code, the period can be chosen in any state. The list starts at the rule's
    // current period.
    std::unique_ptr<Tform_lista_okr> p(new Tform_lista_okr(kontekstOkna(), this, karta->idOkres()));
    ui::execModal(p.get());
    if (p->Wybrano)
        karta->wybierzOkres(p->IdOkres);
}

// Both filters go to the rule together, so unchecking one box still uses the other box's state.
void Tform_kontrah_edit::cbx_wlClick() { karta->ustawRole(cbx_wl->isChecked(), cbx_dz->isChecked()); }

void Tform_kontrah_edit::AC_DrukujExecute(bool przygotujTylko)
{
    // Only prepares the report without showing it. Otherwise the prepared report is shown in a
    // window owned by this one.
    if (przygotujTylko) {
        frxReport1->prepare();
        return;
    }
    frxReport1->showReport(this);
}
