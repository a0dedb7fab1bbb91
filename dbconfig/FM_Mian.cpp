/*
 * The configuration window. It builds the edits from the default values in reguly.pola, lays them
 * out, and connects the buttons only at the end, so texts set during construction trigger no
 * handlers. Every action first copies the widgets into reguly.pola (zczytajPola) and then calls
 * the matching KonfiguracjaPolaczen rule. Loading goes the other way (pokazPola). Edits that
 * affect the ORVEN connection, and the common-server box, clear reguly.PolaczenieSprawdzone, which
 * the registry update requires.
 */
#include "FM_Mian.h"

#include "dbconfig/FM_ListaDB_UDX.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#ifndef ORVEN_VERSION_TEXT
// Without the build macro, the title ends in "Ver.: )" with an empty version.
#define ORVEN_VERSION_TEXT ""
#endif

using orven::konfiguracja::Baza;

namespace {

// The object name is the Latin-1 name passed in. A password edit only masks its echo; text() still
// returns the plain value.
QLineEdit* edit(QWidget* owner, const char* name, const QString& text, bool password = false)
{
    auto* e = new QLineEdit(text, owner);
    e->setObjectName(QString::fromLatin1(name));
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QToolButton* dots(QWidget* owner, const char* name)
{
    auto* b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

QPushButton* testButton(QWidget* owner, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("Testuj połączenie"), owner);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Server, protocol, user and password rows of one group.
void serverRows(QGridLayout* g, QWidget* server, QWidget* prot, QWidget* user, QWidget* pass)
{
    // Rows 0 to 3 of every grid follow this order, so the groups place their own rows from 4 down.
    const QString labels[] = {QStringLiteral("Adres serwera"), QStringLiteral("Protokół"),
                              QStringLiteral("Użytkownik bazy danych"), QStringLiteral("Hasło do bazy danych")};
    QWidget* widgets[] = {server, prot, user, pass};
    for (int i = 0; i < 4; ++i) {
        // The label has no parent here; it is reparented to the layout's widget when the grid is
        // installed.
        g->addWidget(new QLabel(labels[i]), i, 0);
        // The widget spans columns 1 and 2, the width of a path edit plus its "..." button in the
        // rows below.
        g->addWidget(widgets[i], i, 1, 1, 2);
    }
}

} // namespace

namespace orven::konfiguracja {

// The order matters: the UDX group reads e_qeb_baza from the ORVEN group, ulozOkno needs every
// widget, and polaczAkcje comes last. The setChecked and setText calls made during construction
// therefore run no change handlers.
Tform_main::Tform_main(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("form_main"));
    budujPolaWspolne();
    budujGrupeOrven();
    budujGrupeUdx();
    budujPolaProgramu();
    ulozOkno();

    // Construction steps: the per-database server edits start disabled with the box checked.
    cbx_wspolny->setChecked(true);
    // Called by hand because the toggled signal is not connected yet. With the box checked, the
    // eight per-database server edits end up disabled.
    cbx_wspolnyClick();
    WersjaProgramu = QStringLiteral(ORVEN_VERSION_TEXT);
    setWindowTitle(QStringLiteral("Konfiguracja połączeń baz danych programu ORVEN")
                   + QStringLiteral(" (Orven_DBConfig Ver.: ") + WersjaProgramu + QStringLiteral(")"));
    reguly.PolaczenieSprawdzone = false;

    polaczAkcje();
}

// Nothing is loaded yet, so the edits get the defaults from Pola and the label shows the default
// settings file name.
void Tform_main::budujPolaWspolne()
{
    const auto& p = reguly.pola;
    l_orven_sys = new QLabel(reguly.PlikUstawien, this);
    l_orven_sys->setObjectName(QStringLiteral("l_orven_sys"));
    BitBtn1 = new QPushButton(QStringLiteral("Załaduj plik konfiguracji"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    cbx_wspolny = new QCheckBox(QStringLiteral("Wspólny serwer baz danych Orven i UDX"), this);
    cbx_wspolny->setObjectName(QStringLiteral("cbx_wspolny"));
    e_wsp_serwer = edit(this, "e_wsp_serwer", p.wspSerwer);
    e_wsp_prot = edit(this, "e_wsp_prot", p.wspProt);
    e_wsp_user = edit(this, "e_wsp_user", p.wspUser);
    e_wsp_haslo = edit(this, "e_wsp_haslo", p.wspHaslo, true);
}

void Tform_main::budujGrupeOrven()
{
    const auto& p = reguly.pola;
    gb_orven = new QGroupBox(QStringLiteral("Baza danych ORVEN"), this);
    gb_orven->setObjectName(QStringLiteral("gb_orven"));
    e_qeb_ser = edit(gb_orven, "e_qeb_ser", p.qebSer);
    e_qeb_prot = edit(gb_orven, "e_qeb_prot", p.qebProt);
    e_qeb_user = edit(gb_orven, "e_qeb_user", p.qebUser);
    e_qeb_pass = edit(gb_orven, "e_qeb_pass", p.qebPass, true);
    e_qeb_baza = edit(gb_orven, "e_qeb_baza", p.qebBaza);
    SpeedButton1 = dots(gb_orven, "SpeedButton1");
    SpeedButton6 = testButton(gb_orven, "SpeedButton6");
}

// Must run after budujGrupeOrven, because the width loop at the end also sizes e_qeb_baza.
void Tform_main::budujGrupeUdx()
{
    const auto& p = reguly.pola;
    gb_udx = new QGroupBox(QStringLiteral("Baza danych UDX"), this);
    gb_udx->setObjectName(QStringLiteral("gb_udx"));
    e_udx_ser = edit(gb_udx, "e_udx_ser", p.udxSer);
    // The combo is editable, so any protocol text can be typed. zczytajPola reads currentText, not
    // the item index.
    e_udx_prot = new QComboBox(gb_udx);
    e_udx_prot->setObjectName(QStringLiteral("e_udx_prot"));
    e_udx_prot->setEditable(true);
    e_udx_prot->addItems({QStringLiteral("TCPIP"), QStringLiteral("Local")});
    e_udx_prot->setCurrentText(p.udxProt);
    e_udx_user = edit(gb_udx, "e_udx_user", p.udxUser);
    e_udx_pass = edit(gb_udx, "e_udx_pass", p.udxPass, true);
    e_udx_baza_sys = edit(gb_udx, "e_udx_baza_sys", p.udxBazaSys);
    e_udx_baza_wyn = edit(gb_udx, "e_udx_baza_wyn", p.udxBazaWyn);
    SpeedButton2 = dots(gb_udx, "SpeedButton2");
    SpeedButton3 = dots(gb_udx, "SpeedButton3");
    SpeedButton4 = testButton(gb_udx, "SpeedButton4");
    SpeedButton5 = testButton(gb_udx, "SpeedButton5");
    // A whole path is visible without scrolling through it.
    for (QLineEdit* e : {e_qeb_baza, e_udx_baza_sys, e_udx_baza_wyn})
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 64);
}

void Tform_main::budujPolaProgramu()
{
    const auto& p = reguly.pola;
    e_id_bazy = edit(this, "e_id_bazy", p.idBazy);
    // The validator accepts only digits, but it accepts the empty string too. An empty id passes
    // here and is rejected later by ustawienia when saving.
    e_id_bazy->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e_id_bazy));
    SpeedButton8 = dots(this, "SpeedButton8");
    e_prg_user = edit(this, "e_prg_user", p.prgUser);
    e_prg_pass = edit(this, "e_prg_pass", p.prgPass, true);
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz ustawienia"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
}

void Tform_main::ulozOkno()
{
    auto* top = new QHBoxLayout;
    top->addWidget(l_orven_sys, 1);
    top->addWidget(BitBtn1);

    auto* gWsp = new QGridLayout;
    serverRows(gWsp, e_wsp_serwer, e_wsp_prot, e_wsp_user, e_wsp_haslo);

    // Giving the group box to the constructor installs the grid on it. The grids without a parent
    // are added to the main layout below.
    auto* gOrv = new QGridLayout(gb_orven);
    serverRows(gOrv, e_qeb_ser, e_qeb_prot, e_qeb_user, e_qeb_pass);
    gOrv->addWidget(new QLabel(QStringLiteral("Lokalizacja pliku bazy")), 4, 0);
    gOrv->addWidget(e_qeb_baza, 4, 1);
    gOrv->addWidget(SpeedButton1, 4, 2);
    gOrv->addWidget(SpeedButton6, 5, 1, 1, 2, Qt::AlignRight);

    auto* gUdx = new QGridLayout(gb_udx);
    serverRows(gUdx, e_udx_ser, e_udx_prot, e_udx_user, e_udx_pass);
    gUdx->addWidget(new QLabel(QStringLiteral("Lokalizacja pliku bazy UDX_SYS.FDB (ścieżka z plikiem)")), 4, 0);
    gUdx->addWidget(e_udx_baza_sys, 4, 1);
    gUdx->addWidget(SpeedButton2, 4, 2);
    gUdx->addWidget(SpeedButton4, 5, 1, 1, 2, Qt::AlignRight);
    gUdx->addWidget(new QLabel(QStringLiteral("Lokalizacja pliku bazy UDX_WYN.FDB (ścieżka z plikiem)")), 6, 0);
    gUdx->addWidget(e_udx_baza_wyn, 6, 1);
    gUdx->addWidget(SpeedButton3, 6, 2);
    gUdx->addWidget(SpeedButton5, 7, 1, 1, 2, Qt::AlignRight);

    auto* gPrg = new QGridLayout;
    gPrg->addWidget(new QLabel(QStringLiteral("ID bazy ORVEN (domyślnie 2)")), 0, 0);
    gPrg->addWidget(e_id_bazy, 0, 1);
    gPrg->addWidget(SpeedButton8, 0, 2);
    gPrg->addWidget(new QLabel(QStringLiteral("Domyślny użytkownik programu")), 1, 0);
    gPrg->addWidget(e_prg_user, 1, 1, 1, 2);
    gPrg->addWidget(new QLabel(QStringLiteral("Domyślne hasło programu")), 2, 0);
    gPrg->addWidget(e_prg_pass, 2, 1, 1, 2);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(cbx_wspolny);
    lay->addLayout(gWsp);
    lay->addWidget(gb_orven);
    lay->addWidget(gb_udx);
    lay->addLayout(gPrg);
    lay->addWidget(BitBtn2, 0, Qt::AlignRight);
}

void Tform_main::polaczAkcje()
{
    connect(BitBtn1, &QPushButton::clicked, this, &Tform_main::BitBtn1Click);
    // The box's own handler runs first and then the ORVEN test is invalidated. pokazPola's
    // setChecked also passes through here.
    connect(cbx_wspolny, &QCheckBox::toggled, this, [this] {
        cbx_wspolnyClick();
        // A server other than the tested one would go into the registry row.
        reguly.zmianaPol();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &Tform_main::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tform_main::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tform_main::SpeedButton3Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &Tform_main::SpeedButton6Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &Tform_main::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &Tform_main::SpeedButton5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_main::BitBtn2Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &Tform_main::SpeedButton8Click);
    // Only the common-server and ORVEN edits are listed. The UDX edits do not enter the ORVEN
    // registry row, so changing them keeps a passed ORVEN test valid.
    for (QLineEdit* e :
         {e_wsp_serwer, e_wsp_prot, e_wsp_user, e_wsp_haslo, e_qeb_ser, e_qeb_prot, e_qeb_user, e_qeb_pass, e_qeb_baza})
        connect(e, &QLineEdit::textChanged, this, &Tform_main::e_wsp_serwerChange);
}

Tform_main::~Tform_main() = default;

// Copies all 19 values into reguly.pola without touching PolaczenieSprawdzone. Every test, save
// and registry action calls it first, so the rules work on the current edits.
void Tform_main::zczytajPola()
{
    auto& p = reguly.pola;
    p.wspolny = cbx_wspolny->isChecked();
    p.wspSerwer = e_wsp_serwer->text();
    p.wspProt = e_wsp_prot->text();
    p.wspUser = e_wsp_user->text();
    p.wspHaslo = e_wsp_haslo->text();
    p.qebSer = e_qeb_ser->text();
    p.qebProt = e_qeb_prot->text();
    p.qebUser = e_qeb_user->text();
    p.qebPass = e_qeb_pass->text();
    p.qebBaza = e_qeb_baza->text();
    p.udxSer = e_udx_ser->text();
    p.udxProt = e_udx_prot->currentText();
    p.udxUser = e_udx_user->text();
    p.udxPass = e_udx_pass->text();
    p.udxBazaSys = e_udx_baza_sys->text();
    p.udxBazaWyn = e_udx_baza_wyn->text();
    p.idBazy = e_id_bazy->text();
    p.prgUser = e_prg_user->text();
    p.prgPass = e_prg_pass->text();
}

void Tform_main::pokazPola()
{
    // The values are copied before any widget changes. Each setText here can run
    // e_wsp_serwerChange, and setChecked can run the toggled lambda.
    const auto p = reguly.pola; // a copy: setting texts runs the change handlers
    const bool sprawdzone = reguly.PolaczenieSprawdzone;
    cbx_wspolny->setChecked(p.wspolny);
    e_wsp_serwer->setText(p.wspSerwer);
    e_wsp_prot->setText(p.wspProt);
    e_wsp_user->setText(p.wspUser);
    e_wsp_haslo->setText(p.wspHaslo);
    e_qeb_ser->setText(p.qebSer);
    e_qeb_prot->setText(p.qebProt);
    e_qeb_user->setText(p.qebUser);
    e_qeb_pass->setText(p.qebPass);
    e_qeb_baza->setText(p.qebBaza);
    e_udx_ser->setText(p.udxSer);
    e_udx_prot->setCurrentText(p.udxProt);
    e_udx_user->setText(p.udxUser);
    e_udx_pass->setText(p.udxPass);
    e_udx_baza_sys->setText(p.udxBazaSys);
    e_udx_baza_wyn->setText(p.udxBazaWyn);
    e_id_bazy->setText(p.idBazy);
    e_prg_user->setText(p.prgUser);
    e_prg_pass->setText(p.prgPass);
    l_orven_sys->setText(reguly.PlikUstawien);
    // The handlers fired above cleared the flag, so it is put back to its value from before the
    // widgets were refreshed.
    reguly.PolaczenieSprawdzone = sprawdzone;
}

// Returns an empty string when the dialog is cancelled or nothing is selected. The name becomes
// the dialog's object name, and ExistingFile allows only files that exist.
QString Tform_main::wybierzPlik(const QString& name, const QString& caption, const QString& filter)
{
    QFileDialog dlg(this, caption);
    dlg.setObjectName(name);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(filter);
    if (orven::ui::execModal(&dlg) != QDialog::Accepted)
        return {};
    const QStringList files = dlg.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void Tform_main::BitBtn1Click()
{
    const QString path
        = wybierzPlik(QStringLiteral("od_ini"), QStringLiteral("Załaduj plik konfiguracji"),
                      QStringLiteral("Plik konfiguracji Orven (Orven_sys.ini Orven_Sys.ini ORVEN_SYS.INI)"));
    // A cancelled choice leaves the file path, the fields and the test flag unchanged.
    if (path.isEmpty())
        return;
    // On failure zaladuj has already shown the error and changed nothing, so the widgets stay as
    // they were.
    if (reguly.zaladuj(path))
        pokazPola(); // loading clears the ORVEN test (zaladuj did), kept so by pokazPola
}

void Tform_main::cbx_wspolnyClick()
{
    // Checked means shared: the per-database server, protocol, user and password become read-only.
    // The database path edits stay enabled either way.
    const bool own = !cbx_wspolny->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {e_qeb_pass, e_qeb_prot, e_qeb_ser, e_qeb_user, e_udx_pass,
                                                       e_udx_prot, e_udx_ser, e_udx_user})
        w->setEnabled(own);
}

void Tform_main::wybierzBaze(QLineEdit* sciezka)
{
    const QString f
        = wybierzPlik(QStringLiteral("OpenDialog1"), QString(), QStringLiteral("Baza danych FDB (*.FDB *.fdb)"));
    // Cancel keeps the old path. For e_qeb_baza the setText fires textChanged and so clears the
    // ORVEN test.
    if (!f.isEmpty())
        sciezka->setText(f);
}

void Tform_main::SpeedButton1Click() { wybierzBaze(e_qeb_baza); }

void Tform_main::SpeedButton2Click() { wybierzBaze(e_udx_baza_sys); }

void Tform_main::SpeedButton3Click() { wybierzBaze(e_udx_baza_wyn); }

void Tform_main::SpeedButton6Click()
{
    // The test reads reguly.pola, so the edits are copied in first. A passed ORVEN test sets
    // PolaczenieSprawdzone until the next relevant edit.
    zczytajPola();
    reguly.testuj(Baza::Orven);
}

void Tform_main::SpeedButton4Click()
{
    zczytajPola();
    reguly.testuj(Baza::UdxSys);
}

void Tform_main::SpeedButton5Click()
{
    zczytajPola();
    reguly.testuj(Baza::UdxWyn);
}

void Tform_main::BitBtn2Click()
{
    // zapisz asks for confirmation and validates the database id before writing anything.
    zczytajPola();
    reguly.zapisz();
}

void Tform_main::SpeedButton8Click()
{
    zczytajPola();
    // The lambda runs inside aktualizujRejestr after the rows are read. The dialog lives only for
    // the call, and rejecting it returns nullopt, which cancels the update.
    reguly.aktualizujRejestr([this](const QList<orven::konfiguracja::WierszRejestru>& wiersze) -> std::optional<int> {
        Tform_lisa_db form_lisa_db(wiersze, this);
        if (orven::ui::execModal(&form_lisa_db) != QDialog::Accepted)
            return std::nullopt;
        // This is -1 for an empty list. aktualizujRejestr then finds no id and reports the row as
        // not found.
        return form_lisa_db.wybranyWiersz();
    });
}

// Bound to the nine common-server and ORVEN edits in polaczAkcje.
void Tform_main::e_wsp_serwerChange() { reguly.zmianaPol(); }

} // namespace orven::konfiguracja
