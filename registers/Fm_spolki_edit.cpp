/*
 * Provides a modal card for one company row (t_spolki) with tabs for its address, bank accounts,
 * periods and contributions, board persons, identifiers, legal bases and print definitions.
 * DialogEdycji drives the card through the inner Strona, which turns the driver's steps into this
 * card's work: preparing the datasets for a key, reading the row again once it is locked, starting
 * an edit or an insert, showing the card, checking the form, saving and cancelling. Every dataset
 * is created by nowyZbior on the card's transaction, so whatever the tabs write stays pending with
 * the company row. m_zmianyWiersza and m_zmianyZakladek record changes to the row and to the tabs,
 * and niezapisaneZmiany joins them. m_tryb decides which tab actions do anything: Popraw edits,
 * Pokaz only shows, and Dodaj disables the tabs that need a saved company.
 */
#include "Fm_spolki_edit.h"
#include "common/NowyKlucz.h"
#include "platform/ui/ColumnsWidth.h"
#include "window/EditWindow.h"
#include "window/CzesciWyboru.h"
#include "Fm_lista_miejsc.h"
#include "Fm_rach_edit.h"
#include "Fm_spolki_edit_osoby.h"
#include "Fm_spolki_edit_skladki.h"
#include "Fm_spolki_nalspl.h"
#include "window/KontekstOkien.h"
#include "window/UslugiPodsystemow.h"
#include "platform/data/DisplayText.h"
#include "platform/ui/Messages.h"
#include "registers/rules/DefinicjeWydrukow.h"
#include "registers/rules/RachunkiSpolki.h"
#include "registers/rules/Spolki.h"
#include "registers/rules/ZamykanieOkresu.h"
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {

// Makes a text-only tool button that mirrors its action's text, enabled state and visibility, so
// hiding or disabling the action also hides or disables the button.
QToolButton* przycisk(QAction* a, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The person actions go by the grid that keeps the focus.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A read-only legend of the placeholders that the legal-basis texts may contain; it is shown
// beside those memos on the minimum-contribution tab.
const QString kZmienne
    = QStringLiteral("*) Zmienne\n#SPOLKA_NAZWA# - nazwa spółki\n#SPOLKA_ADRES# - adres spółki\n"
                     "#SPOLKA_KOD_POCZTOWY# - kod pocztowy spółki\n#DATA_DOK_ROK# - rok daty dokumentu\n"
                     "#KOSZT_UPOMNIENIA# - koszt upomnienia w okresie dokumentu");

// The closing's questions and messages through the message service.
class RozmowaKarty : public RozmowaZamkniecia {
public:
    // The card pointer is kept so that pokazNierozliczone can run the card's own verification for
    // the period selected in q_skladki.
    explicit RozmowaKarty(Tform_spolki_edit* k) : m_k(k) { }
    bool pytaj(const QString& t) override
    {
        // Only an explicit Yes counts as consent; any other answer counts as No.
        return ui::MessageDlg(t, ui::DlgType::Confirmation, {ui::Yes, ui::No}) == ui::Yes;
    }
    void informuj(const QString& t) override { ui::MessageDlg(t, ui::DlgType::Information, {ui::Ok}); }
    void komunikat(const QString& t) override { ui::ShowMessage(t); }
    void pokazNierozliczone() override { m_k->AC_SprawdzOkresExecute(); }

private:
    Tform_spolki_edit* m_k;
};

} // namespace

// The card's steps for the edit driver: the company row with its tabs' lists.
class Tform_spolki_edit::Strona final : public StronaEdycji {
public:
    explicit Strona(Tform_spolki_edit& k) : m_k(k) { }

    // The mode stored by otworzWTrybie decides how otworzKarte prepares the datasets. The unit of
    // work passed in is not used, because every dataset already runs on the card's transaction.
    void przygotuj(UnitOfWork&, const Value& klucz) override { m_k.otworzKarte(m_k.m_tryb, klucz); }
    bool czytaj(UnitOfWork&, const Value&) override
    {
        // Read again once locked: what another workstation committed meanwhile shows.
        if (m_k.sterownik().blokadaWlasna())
            m_k.t_spolki->refresh();
        // An empty result tells the driver that there is no company with this key.
        return !m_k.t_spolki->isEmpty();
    }
    void edytuj() override
    {
        // The address fields are filled for the stored locality before the row goes into edit.
        m_k.otworzKody();
        m_k.t_spolki->edit();
    }
    void nowy(UnitOfWork&) override { m_k.trybDodaj(); }
    void pokaz() override
    {
        // In show mode the editing buttons are hidden and relabelled before the card appears.
        if (m_k.m_tryb == TrybEdycji::Pokaz)
            m_k.trybPokaz();
        m_k.pokazModalnie();
    }
    // The driver learns from this whether the company row is still in edit.
    bool edytowany() const override { return m_k.t_spolki->isEditing(); }
    bool zFormularza() override
    {
        QString blad;
        // The interest day and month are checked together when either was typed: a
        // stored pair no one touched is saved as it was.
        bool dataOdsetek = false;
        // A check applies only when its editor was found and the user changed it; a missing editor
        // leaves the flag as it was.
        for (const char* n : {"DBEdit_DATA_ODS_DZ", "DBEdit_DATA_ODS_MC"})
            if (const auto* e = m_k.findChild<DbEdit*>(QLatin1String(n)))
                dataOdsetek = dataOdsetek || e->zmieniony();
        // When zapiszPola fails, blad holds the text shown to the user.
        if (!zapiszPola(&m_k, m_k.t_spolki, &blad)) {
            // The card stays open with what was typed; nothing is written.
            ui::ShowMessage(blad);
            return false;
        }
        if (dataOdsetek) {
            // A non-empty result is the refusal text. It is checked after the fields have been
            // written, so it sees the values just typed.
            const QString o = sprawdzDzienMiesiaca(m_k.t_spolki->value("DATA_ODS_DZ").toInt(),
                                                   m_k.t_spolki->value("DATA_ODS_MC").toInt(), QStringLiteral("Dzień"));
            if (!o.isEmpty()) {
                ui::ShowMessage(o);
                return false;
            }
        }
        // The locality has no editor of its own: ID_KODY is set only through the locality picker,
        // so it is checked here and not with the other fields.
        if (m_k.t_spolki->value("ID_KODY").isNull()) {
            ui::ShowMessage(QStringLiteral("Pole \"Miejscowość\" nie może pozostać puste."));
            return false;
        }
        return true;
    }
    void zapisz(UnitOfWork&) override
    {
        // The user's changes and the release of the lock go in one write.
        try {
            m_k.sterownik().zapiszZeZwolnieniem(*m_k.t_spolki);
        } catch (const DbError&) {
            // The row stays in edit with the lock still held; the user corrects or cancels.
            if (!m_k.t_spolki->isEditing())
                m_k.t_spolki->edit();
            // The error is passed on, so the driver sees that the save did not happen.
            throw;
        }
    }
    // Only the company row is cancelled; what the tabs posted waits in the card's transaction.
    void odrzuc() override { m_k.t_spolki->cancel(); }
    void komunikat(const QString& tekst) override { ui::ShowMessage(tekst); }

private:
    Tform_spolki_edit& m_k;
};

QString Tform_spolki_edit::opisBledu(const DbError& e) const
{
    // The card's own checks are worded already; the translator leaves them as they are.
    return okna::przetlumaczony(e, t_spolki).text();
}

// Each dataset is a child of the card on the card's transaction, so its writes are committed or
// dropped with the company. zamknijZbiory later finds all of them by this parentage.
Dataset* Tform_spolki_edit::nowyZbior(const QString& nazwa, const QString& sql)
{
    auto* ds = new Dataset(this);
    ds->setObjectName(nazwa);
    ds->setSession(&transakcja());
    ds->setSql(sql);
    return ds;
}

Tform_spolki_edit::Tform_spolki_edit(Kontekst& k, QWidget* owner)
    : DialogEdycji(k, owner, QStringLiteral("SPOLKI"), QStringLiteral("ID_SPOLKI"))
{
    // The page must exist before any step of the driver can reach the datasets.
    ustawStrone(std::make_unique<Strona>(*this));
    setObjectName(QStringLiteral("form_spolki_edit"));
    setWindowTitle(QStringLiteral("Spółka wodna"));
    // The datasets are created before the tabs and the actions before the buttons, because the
    // editors, grids and tool buttons bind to them as they are built.
    utworzZbiory();
    utworzAkcje();
    QLayout* gora = budujNaglowek();
    budujZakladki();
    QLayout* dol = budujPrzyciski();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(gora);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(dol);
    resize(900, 640);
    // This is connected only after the tabs exist, because it compares against DBGrid2 and
    // DBGrid3.
    sledzGrupeOsob();
    // The saved grid layout is applied last, once every named grid exists.
    okna::wczytajUkladSiatek(kontekst(), this);
}

void Tform_spolki_edit::utworzZbiory()
{
    // One company per key: the KLUCZ parameter is set to m_id each time the card is opened.
    t_spolki = nowyZbior("t_spolki", "SELECT * FROM SPOLKI WHERE ID_SPOLKI = :KLUCZ");
    t_spolki->setUpdateTable("SPOLKI", {"ID_SPOLKI"});
    q_kody = nowyZbior("q_kody",
                       "SELECT K.ID_KODY, K.KOD_POCZTOWY, K.POCZTA, K.MIEJSCOWOSC, G.GMINA, P.POWIAT, W.WOJEWODZTWO "
                       "FROM REJ_MIEJSCOWOSCI K LEFT JOIN REJ_GMIN G ON G.ID_GMINA = K.ID_GMINA "
                       "LEFT JOIN REJ_POWIATOW P ON P.ID_POWIAT = K.ID_POWIAT "
                       "LEFT JOIN REJ_WOJEWODZTW W ON W.ID_WOJEWODZTWO = K.ID_WOJEWODZTWO WHERE K.ID_KODY = :ID_KODY");
    q_gmina = nowyZbior("q_gmina", "SELECT ID_GMINA, GMINA FROM REJ_GMIN ORDER BY GMINA");
    // GDZIE 1 is the board and GDZIE 2 is the audit committee, the same numbers that m_grupaOsob
    // takes.
    const QString osoby
        = QStringLiteral("SELECT ID_SPOLKI_OSOBY, ID_SPOLKI, LP, GDZIE, OSOBA, STANOWISKO FROM SPOLKI_OSOBY "
                         "WHERE ID_SPOLKI = :ID_SPOLKI AND GDZIE = %1 ORDER BY LP");
    q_zarzad = nowyZbior("q_zarzad", osoby.arg(1));
    q_komisja = nowyZbior("q_komisja", osoby.arg(2));
    // t_osoby holds all persons of the company without the GDZIE filter. All writes go through it,
    // while q_zarzad and q_komisja only display and are refreshed afterwards.
    t_osoby = nowyZbior("t_osoby", "SELECT * FROM SPOLKI_OSOBY WHERE ID_SPOLKI = :ID_SPOLKI");
    t_osoby->setUpdateTable("SPOLKI_OSOBY", {"ID_SPOLKI_OSOBY"});
    // The three print-definition lists share one query and differ only by ID_RPT_ZRODLO, which
    // otworzZbiory sets.
    q_rpt_udx_SKL = nowyZbior("q_rpt_udx_SKL", sqlDefinicjeSpolki());
    q_rpt_udx_UP = nowyZbior("q_rpt_udx_UP", sqlDefinicjeSpolki());
    q_rpt_udx_WEZW = nowyZbior("q_rpt_udx_WEZW", sqlDefinicjeSpolki());
    q_skladki = nowyZbior(
        "q_skladki",
        "SELECT O.NAZWA, O.DATA_DO, SO.ID_SPOLKI, SO.ID_OKRES, SO.KWOTA_M, SO.KWOTA_D, SO.KOSZTY_UPOMNIENIA, SO.ODSETKI, "
        "SO.MIN_KWOTA_SKL, SO.ZAMKNIETY, CAST(CASE WHEN SO.ZAMKNIETY = 1 THEN 'Tak' ELSE '' END AS VARCHAR(3)) AS SZAMKNIETY, "
        "CAST(CASE WHEN S.CZY_MIN_KWOTA = 1 THEN 'Tak' ELSE 'Nie' END AS VARCHAR(3)) AS CZY_MIN_KWOTA "
        "FROM SPOLKI_OKR SO JOIN DOK_OKRES O ON O.ID_OKRES = SO.ID_OKRES JOIN SPOLKI S ON S.ID_SPOLKI = SO.ID_SPOLKI "
        "WHERE SO.ID_SPOLKI = :ID_SPOLKI ORDER BY O.NAZWA");
    // t_spolki_okr targets one row by its two-column key and is opened only while
    // AC_SkladkiExecute runs.
    t_spolki_okr
        = nowyZbior("t_spolki_okr", "SELECT * FROM SPOLKI_OKR WHERE ID_SPOLKI = :ID_SPOLKI AND ID_OKRES = :ID_OKRES");
    t_spolki_okr->setUpdateTable("SPOLKI_OKR", {"ID_SPOLKI", "ID_OKRES"});
    q_wer_roz = nowyZbior("q_wer_roz", sqlNierozliczone());
    q_rachunki = nowyZbior("q_rachunki", sqlRachunkiSpolki());
    q_skladki->setDisplayFormat({"KWOTA_M", "KWOTA_D", "KOSZTY_UPOMNIENIA"}, kMoneyMask);
    q_skladki->setDisplayFormat({"ODSETKI"}, QStringLiteral("# ### ##0.00 %"));
    q_skladki->setDisplayFormat({"MIN_KWOTA_SKL"}, QStringLiteral("# ##0.00 zł."));
    // Any field change other than BLOKADA counts as unsaved work on the row.
    connect(t_spolki, &Dataset::fieldChanged, this, [this](const QString& f) {
        if (f != QLatin1String("BLOKADA"))
            m_zmianyWiersza = true;
    });
    // Keeps the accounts list in step with the company row each time t_spolki moves.
    connect(t_spolki, &Dataset::afterScroll, this, [this] { chronione([this] { odswiezRachunki(); }, opis()); });
}

void Tform_spolki_edit::utworzAkcje()
{
    // Every action made here runs its handler through chronione with the card's description.
    auto akcja = [this](const char* nazwa, const QString& tekst, std::function<void()> f) {
        auto* a = new QAction(tekst, this);
        a->setObjectName(QLatin1String(nazwa));
        connect(a, &QAction::triggered, this, [this, f] { chronione(f, opis()); });
        return a;
    };
    AC_Zapisz = akcja("AC_Zapisz", QStringLiteral("Zapisz"), [this] { AC_ZapiszExecute(); });
    AC_Rezygnuj = akcja("AC_Rezygnuj", QStringLiteral("Rezygnuj"), [this] { AC_RezygnujExecute(); });
    // Escape gives up the card. The action is also added to the dialog itself, so the shortcut
    // works wherever the focus is.
    AC_Rezygnuj->setShortcut(Qt::Key_Escape);
    addAction(AC_Rezygnuj);
    AC_OsobyDodaj = akcja("AC_OsobyDodaj", QStringLiteral("Dodaj"), [this] { AC_OsobyDodajExecute(); });
    AC_OsobyPopraw = akcja("AC_OsobyPopraw", QStringLiteral("Popraw"), [this] { AC_OsobyPoprawExecute(); });
    AC_OsobyUsun = akcja("AC_OsobyUsun", QStringLiteral("Usuń"), [this] { AC_OsobyUsunExecute(); });
    AC_RACH_Dodaj = akcja("AC_RACH_Dodaj", QStringLiteral("Dodaj"), [this] { AC_RACH_DodajExecute(); });
    AC_RACH_Dodaj->setToolTip(QStringLiteral("Dodaj rachunek spółki"));
    AC_RACH_Popraw = akcja("AC_RACH_Popraw", QStringLiteral("Popraw"), [this] { AC_RACH_PoprawExecute(); });
    AC_RACH_Popraw->setToolTip(QStringLiteral("Popraw rachunek spółki"));
    AC_RACH_Usun = akcja("AC_RACH_Usun", QStringLiteral("Usuń"), [this] { AC_RACH_UsunExecute(); });
    AC_RACH_Usun->setToolTip(QStringLiteral("Usuń rachunek spółki"));
    AC_Skladki = akcja("AC_Skladki", QStringLiteral("Zmień składki"), [this] { AC_SkladkiExecute(); });
    AC_SprawdzOkres = akcja("AC_SprawdzOkres", QStringLiteral("Weryfikuj okres"), [this] { AC_SprawdzOkresExecute(); });
    AC_ZakmnijOkres = akcja("AC_ZakmnijOkres", QStringLiteral("Zamknij okres"), [this] { AC_ZakmnijOkresExecute(); });
}

// Above the tabs: name, code, active, used.
QLayout* Tform_spolki_edit::budujNaglowek()
{
    auto* gNazwa = new QGroupBox(QStringLiteral("Nazwa Spółki"), this);
    auto* lNazwa = new QVBoxLayout(gNazwa);
    auto* eNazwa1 = new DbEdit(t_spolki, "NAZWA1", QStringLiteral("Nazwa"), gNazwa);
    eNazwa1->setObjectName("DBEdit_NAZWA1");
    auto* eNazwa2 = new DbEdit(t_spolki, "NAZWA2", QStringLiteral("Nazwa (cd.)"), gNazwa);
    eNazwa2->setObjectName("DBEdit_NAZWA2");
    lNazwa->addWidget(eNazwa1);
    lNazwa->addWidget(eNazwa2);
    auto* gKod = new QGroupBox(QStringLiteral("Kod Spółki"), this);
    auto* lKod = new QVBoxLayout(gKod);
    auto* eKod = new DbEdit(t_spolki, "KOD", QStringLiteral("Kod Spółki"), gKod);
    eKod->setObjectName("DBEdit_KOD");
    lKod->addWidget(eKod);
    auto* cAkt = new DbCheckBox(QStringLiteral("Aktywna"), t_spolki, "AKTYWNA", DbCheckBox::Rodzaj::Edytowalny, this);
    cAkt->setObjectName("DBCheckBox_AKTYWNA");
    // UZYTA is shown only, while AKTYWNA can be edited.
    auto* cUz = new DbCheckBox(QStringLiteral("Użyta"), t_spolki, "UZYTA", DbCheckBox::Rodzaj::DoPokazu, this);
    auto* gora = new QHBoxLayout;
    gora->addWidget(gNazwa, 3);
    gora->addWidget(gKod, 1);
    auto* flagi = new QVBoxLayout;
    flagi->addWidget(cAkt);
    flagi->addWidget(cUz);
    gora->addLayout(flagi);
    return gora;
}

void Tform_spolki_edit::budujZakladki()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(zakladkaAdres(), QStringLiteral("Adres"));
    PageControl1->addTab(zakladkaRachunki(), QStringLiteral("Rachunki bankowe"));
    PageControl1->addTab(zakladkaSkladki(), QStringLiteral("Składki i okresy"));
    PageControl1->addTab(zakladkaZarzad(), QStringLiteral("Zarząd"));
    PageControl1->addTab(zakladkaIdentyfikacja(), QStringLiteral("Dane identyfikacyjne"));
    PageControl1->addTab(zakladkaPodstawy(), QStringLiteral("Min. kwota skł. / Podstawy prawne"));
    PageControl1->addTab(zakladkaWydruki(), QStringLiteral("Wydruki"));
    PageControl1->setCurrentIndex(0);
}

QLayout* Tform_spolki_edit::budujPrzyciski()
{
    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter does not trigger Rezygnuj.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Both buttons trigger their actions, so a click and a shortcut run the same handler.
    connect(BitBtn1, &QPushButton::clicked, AC_Rezygnuj, &QAction::trigger);
    connect(BitBtn2, &QPushButton::clicked, AC_Zapisz, &QAction::trigger);
    auto* dol = new QHBoxLayout;
    dol->addWidget(BitBtn1);
    dol->addStretch(1);
    dol->addWidget(BitBtn2);
    return dol;
}

void Tform_spolki_edit::sledzGrupeOsob()
{
    // Remembers which persons grid last had the focus in this card: 1 for the board, 2 for the
    // committee, 0 for anywhere else in the card. A focus change to another window, such as a
    // message box, leaves the value as it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now->window() != this)
            return;
        if (now == DBGrid2 || DBGrid2->isAncestorOf(now))
            m_grupaOsob = 1;
        else if (now == DBGrid3 || DBGrid3->isAncestorOf(now))
            m_grupaOsob = 2;
        else
            m_grupaOsob = 0;
    });
}

Tform_spolki_edit::~Tform_spolki_edit()
{
    try {
        // An error while saving the layout is swallowed, so the destructor never throws.
        okna::zapiszUkladSiatek(kontekst(), this);
    } catch (const std::exception&) {
    }
    // What the card did not commit is undone with its session.
    zamknijZbiory();
}

QWidget* Tform_spolki_edit::zakladkaAdres()
{
    auto* w = new QWidget;
    auto* f = new QFormLayout(w);
    // Address lines come from the locality row in q_kody and can't be typed into.
    auto ro = [&](const char* pole, const QString& etykieta) {
        auto* e = new DbEdit(q_kody, QLatin1String(pole), w);
        e->setReadOnly(true);
        f->addRow(etykieta, e);
        return e;
    };
    ro("KOD_POCZTOWY", QStringLiteral("Kod pocztowy"));
    ro("POCZTA", QStringLiteral("Poczta"));
    auto* miejsc = new QHBoxLayout;
    auto* eMiejsc = new DbEdit(q_kody, "MIEJSCOWOSC", w);
    eMiejsc->setReadOnly(true);
    auto* aKody = new QAction(QStringLiteral("..."), this);
    aKody->setObjectName(QStringLiteral("Act_ListaKodow"));
    aKody->setIconText(aKody->text()); // "..." kept on the tool button
    // The "..." button opens the locality list; Act_ListaKodowExecute does nothing unless the row
    // is in edit.
    connect(aKody, &QAction::triggered, this, [this] { chronione([this] { Act_ListaKodowExecute(); }, opis()); });
    sp_lista_kodow = przycisk(aKody, w);
    miejsc->addWidget(eMiejsc);
    miejsc->addWidget(sp_lista_kodow);
    f->addRow(QStringLiteral("Miejscowość"), miejsc);
    ro("WOJEWODZTWO", QStringLiteral("Województwo"));
    ro("POWIAT", QStringLiteral("Powiat"));
    ro("GMINA", QStringLiteral("Gmina/Dzielnica"));
    auto* ulica = new DbEdit(t_spolki, "ADR_ULICA", QStringLiteral("Ulica"), w);
    ulica->setObjectName(QStringLiteral("DBEdit_ADR_ULICA"));
    f->addRow(QStringLiteral("Ulica"), ulica);
    f->addRow(QStringLiteral("Nr domu"), new DbEdit(t_spolki, "ADR_NR_DOMU", QStringLiteral("Nr domu"), w));
    f->addRow(QStringLiteral("Nr lokalu"), new DbEdit(t_spolki, "ADR_NR_LOKALU", QStringLiteral("Nr lokalu"), w));
    auto* gm = new DbLookupCombo(t_spolki, "ID_GMINA_ZARZ", q_gmina, "ID_GMINA", "GMINA", w);
    gm->setObjectName(QStringLiteral("DBLookupComboBox_GMINA_ZARZ"));
    // The combo reloads its items whenever q_gmina's data changes, for example when otworzZbiory
    // opens it.
    connect(q_gmina, &Dataset::dataChanged, gm, &DbLookupCombo::wczytajListe);
    f->addRow(QStringLiteral("Gmina, którą Spółka zarządza"), gm);
    return w;
}

QWidget* Tform_spolki_edit::zakladkaRachunki()
{
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    auto* panel = new QHBoxLayout;
    panel->addWidget(przycisk(AC_RACH_Dodaj, w));
    panel->addWidget(przycisk(AC_RACH_Popraw, w));
    panel->addWidget(przycisk(AC_RACH_Usun, w));
    cbx_rach_akt = new QCheckBox(QStringLiteral("Tylko aktywne"), w);
    cbx_rach_akt->setObjectName(QStringLiteral("cbx_rach_akt"));
    // By default only active accounts are listed; odswiezRachunki turns the box into the CZY_AKT
    // parameter.
    cbx_rach_akt->setChecked(true);
    connect(cbx_rach_akt, &QCheckBox::clicked, this, [this] { chronione([this] { cbx_rach_aktClick(); }, opis()); });
    panel->addWidget(cbx_rach_akt);
    panel->addStretch(1);
    lay->addLayout(panel);
    grid_rachunki = new ui::DbGrid(w);
    grid_rachunki->setObjectName(QStringLiteral("DBGrid_rachunki"));
    grid_rachunki->setDataset(q_rachunki);
    grid_rachunki->setColumns({{"KONTO", QStringLiteral("Nr konta bankowego"), 260, false},
                               {"BANK", QStringLiteral("Nazwa banku"), 260, false}});
    grid_rachunki->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_rachunki->addActions({AC_RACH_Dodaj, AC_RACH_Popraw, AC_RACH_Usun});
    lay->addWidget(grid_rachunki, 1);
    return w;
}

QWidget* Tform_spolki_edit::zakladkaSkladki()
{
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    auto* panel = new QHBoxLayout;
    panel->addWidget(przycisk(AC_Skladki, w));
    panel->addWidget(przycisk(AC_SprawdzOkres, w));
    panel->addWidget(przycisk(AC_ZakmnijOkres, w));
    panel->addStretch(1);
    lay->addLayout(panel);
    grid_skladki = new ui::DbGrid(w);
    grid_skladki->setObjectName(QStringLiteral("DBGrid_skladki"));
    grid_skladki->setDataset(q_skladki);
    grid_skladki->setColumns({{"NAZWA", QStringLiteral("Okres"), 80, false},
                              {"SZAMKNIETY", QStringLiteral("Okres zamknięty"), 100, false},
                              {"KWOTA_M", QStringLiteral("Składka zmeliorow."), 110, false},
                              {"KWOTA_D", QStringLiteral("Składka zdrenow."), 110, false},
                              {"KOSZTY_UPOMNIENIA", QStringLiteral("Koszty upomnienia"), 110, false},
                              {"ODSETKI", QStringLiteral("Odsetki"), 80, false},
                              {"MIN_KWOTA_SKL", QStringLiteral("Min. kwota składki"), 110, false}});
    // A custom menu allows separators and a disabled reopen entry next to the period actions.
    grid_skladki->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_skladki, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(AC_Skladki);
        m.addSeparator();
        m.addAction(AC_SprawdzOkres);
        m.addAction(AC_ZakmnijOkres);
        m.addSeparator();
        m.addAction(QStringLiteral("Otwórz okres"))->setEnabled(false); // reopening is not provided
        m.exec(grid_skladki->mapToGlobal(p));
    });
    lay->addWidget(grid_skladki, 1);

    auto* ustawienia = new QHBoxLayout;
    auto* gOds = new QGroupBox(QStringLiteral("Naliczanie odsetek"), w);
    auto* fOds = new QFormLayout(gOds);
    auto* dzien = new DbEdit(t_spolki, "DATA_ODS_DZ", QStringLiteral("Dzień"), gOds);
    auto* miesiac = new DbEdit(t_spolki, "DATA_ODS_MC", QStringLiteral("Miesiąc"), gOds);
    dzien->setObjectName(QStringLiteral("DBEdit_DATA_ODS_DZ"));
    miesiac->setObjectName(QStringLiteral("DBEdit_DATA_ODS_MC"));
    // A day and a month of the year, whatever the column could hold.
    dzien->ustawLiczbe(PoleLiczbowe::calkowita(QStringLiteral("Dzień"), 1, 31).wymagane_());
    miesiac->ustawLiczbe(PoleLiczbowe::calkowita(QStringLiteral("Miesiąc"), 1, 12).wymagane_());
    fOds->addRow(QStringLiteral("Dzień"), dzien);
    fOds->addRow(QStringLiteral("Miesiąc"), miesiac);
    auto* gZaokr = new QGroupBox(QStringLiteral("Zaokrąglenia"), w);
    auto* fZaokr = new QFormLayout(gZaokr);
    // A rounding digit: the power of ten of the unit, as the rounding rule takes it.
    for (const auto& [pole, etykieta] : {std::pair {"ZAOKR_SKL", "Składek"}, std::pair {"ZAOKR_ODS", "Odsetek"}}) {
        auto* e = new DbEdit(t_spolki, QLatin1String(pole), QString::fromUtf8(etykieta), gZaokr);
        e->ustawLiczbe(PoleLiczbowe::calkowita(QString::fromUtf8(etykieta), -20, 20).wymagane_());
        fZaokr->addRow(QString::fromUtf8(etykieta), e);
    }
    // The values stored in TYP_GRUNTU are 0, 1 and 2; a new company starts at 0.
    auto* rGrunty = new DbRadio(QStringLiteral("Grunty zarządzane"), t_spolki, "TYP_GRUNTU",
                                {{0, QStringLiteral("Zmeliorowane i drenowane")},
                                 {1, QStringLiteral("Tylko zmeliorowane")},
                                 {2, QStringLiteral("Tylko zdrenowane")}},
                                w);
    ustawienia->addWidget(gOds);
    ustawienia->addWidget(gZaokr);
    ustawienia->addWidget(rGrunty);
    lay->addLayout(ustawienia);
    return w;
}

QWidget* Tform_spolki_edit::zakladkaZarzad()
{
    auto* w = new QWidget;
    auto* lay = new QHBoxLayout(w);
    // The grid is passed by reference, so the members DBGrid2 and DBGrid3 that sledzGrupeOsob
    // compares against are set here.
    auto panel = [&](const QString& tytul, ui::DbGrid*& grid, Dataset* ds, const char* nazwa) {
        auto* g = new QGroupBox(tytul, w);
        auto* l = new QVBoxLayout(g);
        auto* p = new QHBoxLayout;
        p->addWidget(przycisk(AC_OsobyDodaj, g));
        p->addWidget(przycisk(AC_OsobyPopraw, g));
        p->addWidget(przycisk(AC_OsobyUsun, g));
        p->addStretch(1);
        l->addLayout(p);
        grid = new ui::DbGrid(g);
        grid->setObjectName(QLatin1String(nazwa));
        grid->setDataset(ds);
        grid->setColumns({{"OSOBA", QStringLiteral("Imię i nazwisko"), 200, false},
                          {"STANOWISKO", QStringLiteral("Stanowisko"), 180, false}});
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addActions({AC_OsobyDodaj, AC_OsobyPopraw, AC_OsobyUsun});
        l->addWidget(grid, 1);
        lay->addWidget(g);
    };
    panel(QStringLiteral("Zarząd"), DBGrid2, q_zarzad, "DBGrid2");
    panel(QStringLiteral("Komisja rewizyjna"), DBGrid3, q_komisja, "DBGrid3");
    return w;
}

QWidget* Tform_spolki_edit::zakladkaIdentyfikacja()
{
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    // Each call adds a titled group to the tab and returns its form layout.
    auto grupa = [&](const QString& tytul) {
        auto* g = new QGroupBox(tytul, w);
        lay->addWidget(g);
        return new QFormLayout(g);
    };
    auto* nip = new DbEdit(t_spolki, "NIP", QStringLiteral("NIP"), w);
    nip->setObjectName("DBEdit_NIP");
    grupa(QStringLiteral("Numer identyfikacji podatkowej"))->addRow(nip);
    auto* regon = new DbEdit(t_spolki, "REGON", QStringLiteral("REGON"), w);
    regon->setObjectName("DBEdit_REGON");
    grupa(QStringLiteral("Numer REGON"))->addRow(regon);
    auto* kw = grupa(QStringLiteral("Wpis do katastru wodnego"));
    auto* data = new DbEdit(t_spolki, "KW_DATA_WPISU", QStringLiteral("Data wpisu"), w);
    data->setObjectName("DBEdit_KW_DATA_WPISU");
    data->setPlaceholderText(QStringLiteral("rrrr/mm/dd"));
    kw->addRow(QStringLiteral("Data wpisu"), data);
    auto* poz = new DbEdit(t_spolki, "KW_POZYCJA", QStringLiteral("Pozycja"), w);
    poz->setObjectName("DBEdit_KW_POZYCJA");
    kw->addRow(QStringLiteral("Pozycja"), poz);
    lay->addStretch(1);
    return w;
}

QWidget* Tform_spolki_edit::zakladkaPodstawy()
{
    auto* w = new QWidget;
    auto* lay = new QGridLayout(w);
    auto* czyMin = new DbCheckBox(QStringLiteral("Czy ustawić minimalną kwotę składki"), t_spolki, "CZY_MIN_KWOTA",
                                  DbCheckBox::Rodzaj::Edytowalny, w);
    czyMin->setObjectName(QStringLiteral("DBCheckBox_CZY_MIN_KWOTA"));
    lay->addWidget(czyMin, 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("Podstawa prawna min. składki"), w), 1, 0);
    lay->addWidget(new DbMemo(t_spolki, "MIN_KWOTA_SKL_PODSTAWA", QStringLiteral("Podstawa prawna min. składki"), w), 2,
                   0);
    lay->addWidget(
        new QLabel(QStringLiteral("*) Określenie minimalnej kwoty składki ustawia się na zakładce Składki i okresy - "
                                  "przycisk Zmień składki"),
                   w),
        3, 0);
    lay->addWidget(new QLabel(QStringLiteral("Podstawa prawna wezwania do zapłaty (góra)"), w), 4, 0);
    lay->addWidget(
        new DbMemo(t_spolki, "PODSTAWA_PRAWNA_1", QStringLiteral("Podstawa prawna wezwania do zapłaty (góra)"), w), 5,
        0);
    lay->addWidget(new QLabel(QStringLiteral("Podstawa prawna wezwania do zapłaty (dół)"), w), 6, 0);
    lay->addWidget(
        new DbMemo(t_spolki, "PODSTAWA_PRAWNA_2", QStringLiteral("Podstawa prawna wezwania do zapłaty (dół)"), w), 7,
        0);
    auto* zmienne = new QPlainTextEdit(kZmienne, w);
    zmienne->setReadOnly(true);
    lay->addWidget(zmienne, 4, 1, 4, 1);
    return w;
}

QWidget* Tform_spolki_edit::zakladkaWydruki()
{
    auto* w = new QWidget;
    auto* lay = new QGridLayout(w);
    // The codes 100, 200 and 300 here are the defaults that trybDodaj gives a new company.
    lay->addWidget(
        new DbRadio(QStringLiteral("Składki"), t_spolki, "DOMYSLNY_RAPORT_SKL",
                    {{100, QStringLiteral("Raport podstawowy")}, {101, QStringLiteral("Raport bez wartości pozycji")}},
                    w),
        0, 0);
    lay->addWidget(new DbRadio(QStringLiteral("Upomnienia"), t_spolki, "DOMYSLNY_RAPORT_UP",
                               {{200, QStringLiteral("Raport podstawowy")}}, w),
                   0, 1);
    auto* wezw = new QVBoxLayout;
    wezw->addWidget(new DbRadio(QStringLiteral("Wezwania"), t_spolki, "DOMYSLNY_RAPORT_WEZW",
                                {{300, QStringLiteral("Raport podstawowy")}}, w));
    wezw->addWidget(new DbCheckBox(QStringLiteral("Drukuj polecenie przelewu"), t_spolki, "DRUKUJ_PRZELEW_WEZW",
                                   DbCheckBox::Rodzaj::Edytowalny, w));
    lay->addLayout(wezw, 0, 2);
    lay->addWidget(new DbRadio(QStringLiteral("Polecenie przelewu"), t_spolki, "DRUKUJ_PRZELEW",
                               {{0, QStringLiteral("Nie drukuj")},
                                {1, QStringLiteral("Drukuj - kwota składki")},
                                {2, QStringLiteral("Drukuj - kwota należności")},
                                {3, QStringLiteral("Drukuj - puste pole kwoty")}},
                               w),
                   0, 3);
    // Ties each report source to its list and to the flag field that switches it on.
    struct G {
        QString tytul;
        Dataset* ds;
        int zrodlo;
        const char* pole;
    };
    const G grupy[]
        = {{QStringLiteral("Raporty UDX - Składki"), q_rpt_udx_SKL, ZrodloSkladki, "CZY_RPT_ZRODLO_SKL"},
           {QStringLiteral("Raporty UDX - Upomnienia"), q_rpt_udx_UP, ZrodloUpomnienia, "CZY_RPT_ZRODLO_UP"},
           {QStringLiteral("Raporty UDX - Wezwania"), q_rpt_udx_WEZW, ZrodloWezwania, "CZY_RPT_ZRODLO_WEZW"}};
    int kol = 0;
    for (const G& g : grupy) {
        auto* box = new QGroupBox(g.tytul, w);
        auto* l = new QVBoxLayout(box);
        l->addWidget(new DbCheckBox(QStringLiteral("Użuj raportów UDX"), t_spolki, QLatin1String(g.pole),
                                    DbCheckBox::Rodzaj::Edytowalny, box));
        auto* grid = new ui::DbGrid(box);
        grid->setObjectName(QStringLiteral("DBGrid_") + g.ds->objectName());
        grid->setDataset(g.ds);
        grid->setColumns({{"OPIS", QStringLiteral("Opis raportu"), 240, false}});
        ui::showColumnsWhole(grid);
        l->addWidget(grid, 1);
        auto* p = new QHBoxLayout;
        // The source is copied per iteration so that each lambda keeps its own value.
        const int zrodlo = g.zrodlo;
        auto* plus = new QAction(QStringLiteral("+"), box);
        plus->setObjectName(QStringLiteral("AC_Dodaj_RPT_UDX_%1").arg(zrodlo));
        connect(plus, &QAction::triggered, this,
                [this, zrodlo] { chronione([this, zrodlo] { AC_Dodaj_RPT_UDXExecute(zrodlo); }, opis()); });
        auto* minus = new QAction(QStringLiteral("-"), box);
        minus->setObjectName(QStringLiteral("AC_Usun_RPT_UDX_%1").arg(zrodlo));
        connect(minus, &QAction::triggered, this,
                [this, zrodlo] { chronione([this, zrodlo] { AC_Usun_RPT_UDXExecute(zrodlo); }, opis()); });
        p->addWidget(przycisk(plus, box));
        p->addWidget(przycisk(minus, box));
        p->addStretch(1);
        l->addLayout(p);
        // The three groups fill columns 0 to 2 of the second row, and the privacy text takes
        // column 3.
        lay->addWidget(box, 1, kol++);
    }
    auto* rodo = new QGroupBox(QStringLiteral("Informacja RODO"), w);
    auto* lr = new QVBoxLayout(rodo);
    lr->addWidget(new DbMemo(t_spolki, "RODO_INFO", QStringLiteral("Informacja RODO"), rodo));
    lay->addWidget(rodo, 1, 3);
    return w;
}

// Gives nullptr for an unknown source; AC_Usun_RPT_UDXExecute checks for it.
Dataset* Tform_spolki_edit::listaUdx(int zrodlo) const
{
    switch (zrodlo) {
    case ZrodloSkladki: return q_rpt_udx_SKL;
    case ZrodloUpomnienia: return q_rpt_udx_UP;
    case ZrodloWezwania: return q_rpt_udx_WEZW;
    default: return nullptr;
    }
}

void Tform_spolki_edit::otworzZbiory()
{
    const Value id(m_id);
    // The lookup has no parameter and is simply opened.
    q_gmina->open();
    for (Dataset* ds : {q_skladki, q_zarzad, q_komisja, t_osoby}) {
        // Each list is closed before its parameter is set, so the new company key takes effect on
        // reopening.
        ds->close();
        ds->params().set("ID_SPOLKI", id);
        ds->open();
    }
    for (int z : {int(ZrodloSkladki), int(ZrodloUpomnienia), int(ZrodloWezwania)}) {
        Dataset* ds = listaUdx(z);
        ds->close();
        ds->params().set("ID_SPOLKI", id);
        ds->params().set("ID_RPT_ZRODLO", Value(z));
        ds->open();
    }
}

// A null ID_KODY is passed as a typed integer null: the comparison in the WHERE clause then
// matches no row and the address fields stay blank.
void Tform_spolki_edit::otworzKody()
{
    q_kody->close();
    q_kody->params().set("ID_KODY",
                         t_spolki->value("ID_KODY").isNull() ? Value::null(FieldType::Integer)
                                                             : Value(t_spolki->value("ID_KODY").toInt64()));
    q_kody->open();
}

void Tform_spolki_edit::odswiezRachunki()
{
    // Skipped while the company row is closed or the transaction has ended.
    if (!t_spolki->isActive() || !transakcja().active())
        return;
    q_rachunki->close();
    q_rachunki->params().set("ID_SPOLKI", Value(m_id));
    q_rachunki->params().set("CZY_AKT", Value(cbx_rach_akt->isChecked() ? 1 : 0));
    q_rachunki->open();
}

void Tform_spolki_edit::otworzWTrybie(TrybEdycji tryb, const Value& klucz)
{
    // The company register deletes without the card.
    if (tryb == TrybEdycji::Usun)
        return;
    m_tryb = tryb;
    DialogEdycji::otworzWTrybie(tryb, klucz);
}

void Tform_spolki_edit::otworzKarte(TrybEdycji tryb, const Value& klucz)
{
    // A null key or Dodaj gives 0, and Dodaj then replaces it with a generated key.
    m_id = tryb == TrybEdycji::Dodaj || klucz.isNull() ? 0 : klucz.toInt();
    if (tryb == TrybEdycji::Dodaj) {
        // The new company gets its key from the generator at once, so the row and the key the
        // driver holds agree from the start.
        m_id = nowyKlucz(transakcja(), QStringLiteral("SP_GEN_SPOLKI_ID"));
        ustawKlucz(Value(m_id));
    }
    t_spolki->close();
    t_spolki->params().set("KLUCZ", Value(m_id));
    t_spolki->open();
    // Labels can be set only once the row is open and its fields exist.
    ustawEtykiety();
    otworzZbiory();
    // Name, code and identifiers are typed when a company is added.
    for (const char* n :
         {"DBEdit_NAZWA1", "DBEdit_NAZWA2", "DBEdit_KOD", "DBEdit_NIP", "DBEdit_REGON", "DBEdit_KW_POZYCJA"})
        if (auto* e = findChild<DbEdit*>(QLatin1String(n)))
            e->setReadOnly(tryb != TrybEdycji::Dodaj);
}

// The names the required-field refusals give.
void Tform_spolki_edit::ustawEtykiety()
{
    // Each pair maps a column to the label used in the required-field refusals.
    const QPair<const char*, QString> etykiety[] = {
        {"NAZWA1", QStringLiteral("Nazwa")},        {"KOD", QStringLiteral("Kod Spółki")},
        {"ID_KODY", QStringLiteral("Miejscowość")}, {"ID_GMINA_ZARZ", QStringLiteral("Gmina, którą Spółka zarządza")},
        {"DATA_ODS_DZ", QStringLiteral("Dzień")},   {"DATA_ODS_MC", QStringLiteral("Miesiąc")}};
    for (const auto& e : etykiety)
        if (t_spolki->fieldIndex(QLatin1String(e.first)) >= 0)
            t_spolki->setDisplayLabel(QLatin1String(e.first), e.second);
}

void Tform_spolki_edit::trybPokaz()
{
    // In show mode the row is not edited, so the locality is loaded here for the address fields.
    otworzKody();
    BitBtn1->hide();
    BitBtn2->setText(QStringLiteral("Zamknij"));
    // Hidden and disabled, so neither the buttons nor the grids' context menus can run these
    // actions.
    for (QAction* a : {AC_OsobyPopraw, AC_OsobyUsun, AC_RACH_Popraw, AC_RACH_Usun}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // In show mode the add action opens the selected person or account for viewing, as the
    // handlers below check.
    AC_OsobyDodaj->setText(QStringLiteral("Pokaż"));
    AC_RACH_Dodaj->setText(QStringLiteral("Pokaż"));
    sp_lista_kodow->hide();
    // The print definitions and the closing stay at hand: each commits on its own.
}

void Tform_spolki_edit::trybDodaj()
{
    t_spolki->insert();
    t_spolki->setValue("ID_SPOLKI", Value(m_id));
    // Defaults for a new company; for example, interest is reckoned from day 31 of month 12 and
    // both roundings start at -2.
    const QList<QPair<const char*, int>> domyslne = {{"AKTYWNA", 1},
                                                     {"UZYTA", 0},
                                                     {"BLOKADA", 0},
                                                     {"DATA_ODS_DZ", 31},
                                                     {"DATA_ODS_MC", 12},
                                                     {"ZAOKR_SKL", -2},
                                                     {"ZAOKR_ODS", -2},
                                                     {"TYP_GRUNTU", 0},
                                                     {"BO_ZAMKNIETE", 0},
                                                     {"CZY_MIN_KWOTA", 0},
                                                     {"DOMYSLNY_RAPORT_SKL", 100},
                                                     {"DOMYSLNY_RAPORT_UP", 200},
                                                     {"DOMYSLNY_RAPORT_WEZW", 300},
                                                     {"DRUKUJ_PRZELEW", 0},
                                                     {"DRUKUJ_PRZELEW_WEZW", 0},
                                                     {"CZY_RPT_ZRODLO_SKL", 0},
                                                     {"CZY_RPT_ZRODLO_UP", 0},
                                                     {"CZY_RPT_ZRODLO_WEZW", 0}};
    for (const auto& d : domyslne)
        if (t_spolki->fieldIndex(QLatin1String(d.first)) >= 0)
            t_spolki->setValue(QLatin1String(d.first), Value(d.second));
    // The defaults above raise fieldChanged; the flag is cleared after them, so an untouched new
    // card has no unsaved work.
    m_zmianyWiersza = false;
    otworzKody();
    // Accounts, persons and print definitions belong to a saved company; the land
    // type, rounding and interest date are set with the new one.
    for (int i : {1, 3, 6})
        PageControl1->setTabEnabled(i, false);
}

void Tform_spolki_edit::pokazModalnie()
{
    okna::ustawFormatke(kontekst(), this, t_spolki->state() == Dataset::State::Browse);
    wykonajModalnie();
}

bool Tform_spolki_edit::niezapisaneZmiany() const
{
    // polaZmienione takes a non-const card, hence the cast in a const method.
    return m_zmianyWiersza || m_zmianyZakladek || polaZmienione(const_cast<Tform_spolki_edit*>(this));
}

void Tform_spolki_edit::AC_ZapiszExecute() { zapisz(); }

void Tform_spolki_edit::AC_RezygnujExecute()
{
    // Everything the card did since the lock was committed goes, also what a failed
    // commit held, and the lock is released.
    rezygnuj();
}

void Tform_spolki_edit::zamknijZbiory()
{
    // Every dataset the card owns drops its pending edit before it closes.
    for (Dataset* ds : findChildren<Dataset*>()) {
        if (ds->isEditing())
            ds->cancel();
        ds->close();
    }
}

void Tform_spolki_edit::Act_ListaKodowExecute()
{
    // A locality can be picked only while the row is in edit.
    if (!t_spolki->isEditing())
        return;
    // The list starts on the current locality, or on 0 when none is set.
    Tform_lista_miejsc lista(kontekst(), this, -1,
                             t_spolki->value("ID_KODY").isNull() ? 0 : t_spolki->value("ID_KODY").toInt());
    ui::execModal(&lista);
    if (lista.Wybrano) {
        // The new locality's address lines are reloaded, and the focus moves on to the street.
        t_spolki->setValue("ID_KODY", Value(lista.IdKody));
        otworzKody();
        if (auto* u = findChild<DbEdit*>(QStringLiteral("DBEdit_ADR_ULICA")))
            u->setFocus();
    }
}

// ---------------------------------------------------------------------------
// Persons

bool Tform_spolki_edit::osobaDialog(Dataset* ds, bool tylkoPokaz)
{
    Tform_spolki_osoby dlg(kontekst(), this, ds, tylkoPokaz);
    // True only when the dialog was accepted in edit use; viewing never counts as a change.
    return ui::execModal(&dlg) == QDialog::Accepted && !tylkoPokaz;
}

Dataset* Tform_spolki_edit::wybranaListaOsob()
{
    // With no persons grid focused, the user is told to pick one and nothing happens.
    if (m_grupaOsob == 0) {
        ui::MessageDlg(QStringLiteral("Należy krsor ustawić w tabeli Zarząd lub Komisja rewizyjna."),
                       ui::DlgType::Information, {ui::Ok});
        return nullptr;
    }
    return listaOsob(m_grupaOsob);
}

bool Tform_spolki_edit::ustawOsobeZListy(Dataset* lista)
{
    // Moves t_osoby onto the person selected in the visible list; false when that list is empty or
    // t_osoby has no such row.
    return !lista->isEmpty() && t_osoby->locate("ID_SPOLKI_OSOBY", lista->value("ID_SPOLKI_OSOBY"));
}

// The dialog edits the table row; the list shown beside it is re-read either way.
void Tform_spolki_edit::zapiszOsobe(Dataset* lista)
{
    // An accepted dialog is posted and marks the tabs changed; a rejected one undoes the insert or
    // edit. The visible list is re-read in both cases.
    if (osobaDialog(t_osoby, false)) {
        t_osoby->post();
        m_zmianyZakladek = true;
        t_osoby->refresh();
    } else if (t_osoby->isEditing()) {
        t_osoby->cancel();
    }
    lista->refresh();
}

void Tform_spolki_edit::AC_OsobyDodajExecute()
{
    Dataset* lista = wybranaListaOsob();
    if (!lista)
        return;
    if (m_tryb == TrybEdycji::Pokaz) {
        // In show mode a person opens only when one is selected and has a positive key.
        if (!lista->isEmpty() && lista->value("ID_SPOLKI_OSOBY").toInt() > 0)
            osobaDialog(lista, true);
        return;
    }
    // In Dodaj mode the persons tab is disabled, and any mode but Popraw stops here.
    if (m_tryb != TrybEdycji::Popraw)
        return;
    const int n = lista->rowCount();
    // The key comes from the table's procedure: the row is complete before it is posted.
    const int id = nowyKlucz(transakcja(), QStringLiteral("SP_GEN_SPOLKI_OSOBY_ID"));
    t_osoby->insert();
    t_osoby->setValue("ID_SPOLKI_OSOBY", Value(id));
    t_osoby->setValue("GDZIE", Value(m_grupaOsob));
    t_osoby->setValue("ID_SPOLKI", Value(m_id));
    // The new person goes to the end: with 3 board members the new one gets LP 4.
    t_osoby->setValue("LP", Value(n + 1));
    zapiszOsobe(lista);
}

void Tform_spolki_edit::AC_OsobyPoprawExecute()
{
    Dataset* lista = wybranaListaOsob();
    if (!lista || m_tryb != TrybEdycji::Popraw || !ustawOsobeZListy(lista))
        return;
    t_osoby->edit();
    zapiszOsobe(lista);
}

void Tform_spolki_edit::AC_OsobyUsunExecute()
{
    Dataset* lista = wybranaListaOsob();
    if (!lista || m_tryb != TrybEdycji::Popraw || !ustawOsobeZListy(lista))
        return;
    // The confirmation names the person to be removed.
    if (ui::MessageDlg(QStringLiteral("Czy usunąć z listy osobę?\n\n") + t_osoby->value("OSOBA").toString(),
                       ui::DlgType::Confirmation, {ui::Yes, ui::No})
        != ui::Yes)
        return;
    t_osoby->remove();
    m_zmianyZakladek = true;
    lista->refresh();
}

// ---------------------------------------------------------------------------
// Print definitions

std::unique_ptr<UnitOfWork> Tform_spolki_edit::jednostkaWydrukow()
{
    // Modify mode: in the card's transaction, kept or dropped with the card. Show mode
    // ends with nothing of its own to keep: each change is a unit of work committed at once.
    if (m_tryb == TrybEdycji::Pokaz)
        return std::make_unique<UnitOfWork>(transakcja().connection());
    return std::make_unique<UnitOfWork>(sterownik().jednostka());
}

void Tform_spolki_edit::zapisanoWydruki(UnitOfWork& zapis)
{
    zapis.commit();
    if (m_tryb != TrybEdycji::Pokaz)
        m_zmianyZakladek = true;
}

void Tform_spolki_edit::AC_Dodaj_RPT_UDXExecute(int zrodlo)
{
    // The source is recorded before the mode check, so it is set even when nothing else happens.
    ZrodloRaportu = zrodlo;
    if (m_tryb != TrybEdycji::Popraw && m_tryb != TrybEdycji::Pokaz)
        return;
    Connection* udx = kontekst().udxSys;
    // Without a connection to the analysis database the handler stops with an error.
    if (!udx)
        throw DbError(QStringLiteral("Brak połączenia z bazą analiz UDX."));
    if (!udx->isOpen())
        udx->open();
    UnitOfWork odczyt(*udx);
    const WyborDefinicjiWydruku w = okna::wybierzDefinicjeWydruku(this, kontekst(), odczyt.transaction(), zrodlo);
    // When the source has no definitions the user is told so; a cancelled choice ends quietly.
    if (w.stan == WyborDefinicjiWydruku::Stan::BrakDefinicji) {
        ui::MessageDlg(tekstBrakRaportow(), ui::DlgType::Information, {ui::Ok});
        return;
    }
    if (w.stan != WyborDefinicjiWydruku::Stan::Wybrano)
        return;
    // The chosen definition is copied out before the read unit is committed.
    const DefinicjaWydruku d {zrodlo, w.idAn, w.idAnRaport, w.opis};
    odczyt.commit();
    auto zapis = jednostkaWydrukow();
    // The outcome decides whether the write is kept: on a duplicate or a description that is too
    // long, the message shows and the unit is left without a commit.
    switch (dodajDefinicje(zapis->transaction(), m_id, d)) {
    case DodanieDefinicji::JuzIstnieje:
        ui::MessageDlg(tekstRaportIstnieje(), ui::DlgType::Information, {ui::Ok});
        return;
    case DodanieDefinicji::ZaDlugiOpis:
        ui::MessageDlg(tekstZaDlugiOpis(d.opis), ui::DlgType::Information, {ui::Ok});
        return;
    case DodanieDefinicji::Dodano: break;
    }
    zapisanoWydruki(*zapis);
    // Only the list of the affected source is re-read.
    listaUdx(zrodlo)->refresh();
}

void Tform_spolki_edit::AC_Usun_RPT_UDXExecute(int zrodlo)
{
    ZrodloRaportu = zrodlo;
    if (m_tryb != TrybEdycji::Popraw && m_tryb != TrybEdycji::Pokaz)
        return;
    Dataset* lista = listaUdx(zrodlo);
    // Nothing is removed without a selected definition that has a non-zero key.
    if (!lista || lista->isEmpty() || lista->value("ID_RPT_UDX").toInt() == 0)
        return;
    if (ui::MessageDlg(pytanieUsunieciaDefinicji(zrodlo, lista->value("OPIS").toString()), ui::DlgType::Confirmation,
                       {ui::Yes, ui::No})
        != ui::Yes)
        return;
    auto zapis = jednostkaWydrukow();
    usunDefinicje(zapis->transaction(), lista->value("ID_RPT_UDX").toInt());
    zapisanoWydruki(*zapis);
    lista->refresh();
}

// ---------------------------------------------------------------------------
// Bank accounts

void Tform_spolki_edit::cbx_rach_aktClick()
{
    if (m_tryb != TrybEdycji::Popraw) {
        // In show mode the box changes nothing.
        cbx_rach_akt->setChecked(q_rachunki->params().value("CZY_AKT").toInt() == 1);
        return;
    }
    odswiezRachunki();
}

void Tform_spolki_edit::AC_RACH_DodajExecute()
{
    if (m_tryb == TrybEdycji::Pokaz) {
        // In show mode an account opens only when one is selected and has a key of 1 or more.
        if (q_rachunki->isEmpty() || q_rachunki->value("ID_RACHUNEK").toInt() < 1)
            return;
        Tform_rach_edit dlg(kontekst(), this, &transakcja());
        dlg.ustawOpcje({.lista = q_rachunki});
        dlg.Otworz(TrybEdycji::Pokaz, q_rachunki->value("ID_RACHUNEK"));
        return;
    }
    if (m_tryb != TrybEdycji::Popraw)
        return;
    Tform_rach_edit dlg(kontekst(), this, &transakcja());
    // The new account is bound to this company's key.
    dlg.ustawOpcje({.idSpolki = m_id});
    dlg.Otworz(TrybEdycji::Dodaj, Value());
    if (dlg.zapisano())
        m_zmianyZakladek = true;
    odswiezRachunki();
    // After the re-read the cursor goes to the account the dialog worked on.
    q_rachunki->locate("ID_RACHUNEK", dlg.klucz());
}

void Tform_spolki_edit::AC_RACH_PoprawExecute()
{
    if (m_tryb != TrybEdycji::Popraw || q_rachunki->isEmpty())
        return;
    const int id = q_rachunki->value("ID_RACHUNEK").toInt();
    Tform_rach_edit dlg(kontekst(), this, &transakcja());
    // The account's code may be changed only while no report refers to the account.
    dlg.ustawOpcje({.kodEdytowalny = liczbaRaportowRachunku(transakcja(), id) == 0});
    dlg.Otworz(TrybEdycji::Popraw, Value(id));
    if (dlg.zapisano())
        m_zmianyZakladek = true;
    odswiezRachunki();
    q_rachunki->locate("ID_RACHUNEK", dlg.klucz());
}

void Tform_spolki_edit::AC_RACH_UsunExecute()
{
    if (m_tryb != TrybEdycji::Popraw || q_rachunki->isEmpty())
        return;
    // The key is kept and the list re-read; if the account is no longer there, nothing happens.
    const Value id = q_rachunki->value("ID_RACHUNEK");
    odswiezRachunki();
    if (!q_rachunki->locate("ID_RACHUNEK", id))
        return;
    QString konto;
    // The check returns the account number in konto for the refusal text.
    const UsuwanieRachunku u = sprawdzUsuniecieRachunku(transakcja(), id.toInt(), &konto);
    switch (u) {
    // A missing account ends quietly, accounts with reports are refused in a message box, and
    // accounts with documents are refused in a plain message.
    case UsuwanieRachunku::BrakRachunku: return;
    case UsuwanieRachunku::MaRaporty:
        ui::MessageBox(tekstOdmowyUsuniecia(u, konto), QStringLiteral("Informacja"), ui::MB_OK);
        return;
    case UsuwanieRachunku::MaDokumenty: ui::ShowMessage(tekstOdmowyUsuniecia(u, konto)); return;
    case UsuwanieRachunku::Mozliwe: break;
    }
    // Pending in the card's unit until it is saved, so no further question.
    if (usunRachunek(transakcja(), m_id, id.toInt()) == UsuwanieRachunku::Mozliwe)
        m_zmianyZakladek = true;
    odswiezRachunki();
}

// ---------------------------------------------------------------------------
// Periods

void Tform_spolki_edit::AC_SkladkiExecute()
{
    if (q_skladki->isEmpty()) {
        ui::MessageDlg(QStringLiteral("Spółka nie ma okresów."), ui::DlgType::Information, {ui::Ok});
        return;
    }
    const QString n1 = t_spolki->value("NAZWA1").toString(), n2 = t_spolki->value("NAZWA2").toString();
    const QString okres = q_skladki->value("NAZWA").toString();
    const Value idOkres = q_skladki->value("ID_OKRES");
    // A closed period, or any mode but Popraw, gives a view-only dialog over the list row.
    if (q_skladki->value("ZAMKNIETY").toInt() == 1 || m_tryb != TrybEdycji::Popraw) {
        Tform_spolki_skladki dlg(kontekst(), this, q_skladki, n1, n2, okres, true, false);
        ui::execModal(&dlg);
        return;
    }
    // Opens the single company-and-period row that the dialog edits.
    t_spolki_okr->close();
    t_spolki_okr->params().set("ID_SPOLKI", Value(m_id));
    t_spolki_okr->params().set("ID_OKRES", idOkres);
    t_spolki_okr->open();
    // With no such row nothing is edited; the list is still refreshed below.
    if (!t_spolki_okr->isEmpty()) {
        t_spolki_okr->edit();
        // The minimum follows the box on the card, saved or not.
        const bool min = t_spolki->value("CZY_MIN_KWOTA").toInt() == 1;
        Tform_spolki_skladki dlg(kontekst(), this, t_spolki_okr, n1, n2, okres, false, min);
        // The dialog is given the company's largest rate.
        dlg.ustawNajwiekszaStawke(najwiekszaStawkaSpolki(transakcja(), m_id));
        if (ui::execModal(&dlg) == QDialog::Accepted && t_spolki_okr->isEditing()) {
            // The row is posted only when it was accepted and is still in edit, and only then are
            // the tabs marked changed.
            t_spolki_okr->post();
            m_zmianyZakladek = true;
        }
    }
    // A rejected or unposted edit is dropped before the row closes.
    if (t_spolki_okr->isEditing())
        t_spolki_okr->cancel();
    t_spolki_okr->close();
    // The list is re-read and the cursor goes back to the same period.
    q_skladki->refresh();
    q_skladki->locate("ID_OKRES", idOkres);
}

void Tform_spolki_edit::AC_SprawdzOkresExecute()
{
    if (q_skladki->isEmpty()) {
        ui::MessageDlg(QStringLiteral("Spółka nie ma okresów."), ui::DlgType::Information, {ui::Ok});
        return;
    }
    // The unsettled items are read for the period under q_skladki's cursor and this company.
    q_wer_roz->close();
    q_wer_roz->params().set("ID_OKRES", q_skladki->value("ID_OKRES"));
    q_wer_roz->params().set("ID_SPOLKI", Value(m_id));
    q_wer_roz->open();
    {
        Tform_spolka_wer wer(kontekst(), this, t_spolki->value("NAZWA1").toString(),
                             t_spolki->value("NAZWA2").toString(), q_skladki->value("NAZWA").toString(), q_wer_roz);
        ui::execModal(&wer);
    }
    q_wer_roz->close();
}

void Tform_spolki_edit::AC_ZakmnijOkresExecute()
{
    if (q_skladki->isEmpty()) {
        ui::MessageDlg(QStringLiteral("Spółka nie ma okresów."), ui::DlgType::Information, {ui::Ok});
        return;
    }
    const Value idOkres = q_skladki->value("ID_OKRES");
    // The closing works on the context's connection, not on the card's transaction.
    ZamykanieOkresu zamykanie(kontekst().polaczenie());
    RozmowaKarty rozmowa(this);
    // A show card holds no edits; a modify card's edits would be mixed up with a closing that commits on its own.
    const ZamykanieOkresu::Warunki w {m_tryb != TrybEdycji::Pokaz && niezapisaneZmiany()};
    const auto wynik = zamykanie.zamknij(w, m_id, idOkres.toInt(), rozmowa);
    // A failed closing shows its error with details; the list is refreshed in every case.
    if (wynik == ZamykanieOkresu::Wynik::Blad)
        ui::ShowException(zamykanie.blad(), zamykanie.szczegoly());
    q_skladki->refresh();
    // The period stays selected after the re-read, now showing its closed state.
    q_skladki->locate("ID_OKRES", idOkres);
}
