/*
 * A four-page installer wizard (welcome, licence, target folder, confirmation) stacked in one
 * layout. Krok holds the step shown, and btn_next1Click and btn_prevClick change it together with
 * the visible page. Every forward button, the install button included, goes to btn_next1Click,
 * which acts on Krok. Instaluj gathers the folder and the check boxes into OpcjeInstalacji and
 * runs Instalacja, scaling its qint64 progress down to the progress bar's int range.
 */
#include "FM_Main.h"
#include "FM_Dir.h"
#include "Instalacja.h"
#include "Payload.h"
#include "platform/ui/Messages.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <limits>

using namespace orven::ui;
using namespace orven::instalator;

namespace {

// A page: its background is a picture stretched over the whole client area.
class Strona : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The background is painted, not loaded: a diagonal light-to-dark fill, then a darker 64-pixel
    // band at the top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0.0, QColor(236, 239, 242));
        g.setColorAt(0.55, QColor(206, 212, 219));
        g.setColorAt(1.0, QColor(150, 160, 172));
        p.fillRect(rect(), g);
        QLinearGradient pasek(0, 0, 0, 64);
        pasek.setColorAt(0.0, QColor(74, 84, 98));
        pasek.setColorAt(1.0, QColor(110, 122, 138));
        p.fillRect(QRect(0, 0, width(), 64), pasek);
    }
};

QLabel* etykieta(const QString& text, QWidget* parent, bool bold = false, int size = 0)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText); // "<Dalej>" is text, not markup
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(bold);
    if (size > 0)
        f.setPointSize(size);
    l->setFont(f);
    return l;
}

QLabel* tytul(const QString& text, QWidget* parent)
{
    // The text is white so that it reads on the dark band the page paints at the top.
    auto* l = etykieta(text, parent, true, 16);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    l->setMinimumHeight(44);
    return l;
}

QPushButton* przycisk(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // One width for all, so that each button keeps its place from page to page.
    b->setFixedWidth(110);
    return b;
}

// Back, next (or install), cancel: always in these places; a page without a back
// button leaves its place empty.
QHBoxLayout* rzadPrzyciskow(QPushButton* wstecz, QPushButton* dalej, QPushButton* anuluj)
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    // Without a back button its place is still kept: the 110-pixel button width plus the spacing
    // that would follow it, so next and cancel line up with the pages that do have back.
    if (wstecz)
        h->addWidget(wstecz);
    else
        h->addSpacing(110 + h->spacing());
    h->addWidget(dalej);
    h->addSpacing(12);
    h->addWidget(anuluj);
    return h;
}

// Shown read-only on the licence page. The text is UTF-8 and is read with fromUtf8.
const char* const TekstUmowy
    = "UMOWA LICENCYJNA UŻYTKOWNIKA KOŃCOWEGO\n\n"
      "1. Program ORVEN jest chroniony prawem autorskim. Licencjobiorca otrzymuje niewyłączne prawo "
      "do instalowania i używania programu na potrzeby prowadzenia ewidencji i rozliczeń spółki wodnej.\n\n"
      "2. Zabronione jest kopiowanie, odsprzedawanie, wypożyczanie oraz udostępnianie programu osobom "
      "trzecim bez pisemnej zgody producenta, z wyjątkiem kopii zapasowej.\n\n"
      "3. Zabronione jest dekompilowanie, deasemblowanie i modyfikowanie programu, chyba że przepisy "
      "prawa wyraźnie na to zezwalają.\n\n"
      "4. Program dostarczany jest w stanie, w jakim się znajduje. Producent nie odpowiada za szkody "
      "wynikłe z używania programu lub z niemożności jego używania, w tym za utratę danych. "
      "Licencjobiorca odpowiada za wykonywanie kopii bezpieczeństwa baz danych.\n\n"
      "5. Licencja wygasa w razie naruszenia jej warunków. Po wygaśnięciu licencji należy usunąć "
      "program ze wszystkich komputerów.\n\n"
      "6. W sprawach nieuregulowanych umową stosuje się przepisy prawa polskiego.\n";

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orven Install"));
    // Looked up from the directory of the running executable; only Instaluj uses it.
    PlikPakietu = orven::instalator::znajdzPakiet(QCoreApplication::applicationDirPath());

    // budujStrony must run first, because each page builder lays out its own p_strona. polaczAkcje
    // runs last, once every button it connects exists.
    budujStrony();
    budujPowitanie();
    budujUmowe();
    budujKatalog();
    budujPotwierdzenie();
    polaczAkcje();

    pokazStrone(0);
}

void TForm1::budujStrony()
{
    // Installed on the form. Page i sits at index i, matching the Krok values 0 to 3 that
    // pokazStrone takes.
    m_strony = new QStackedLayout(this);
    m_strony->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        p_strona[i] = new Strona(this);
        p_strona[i]->setObjectName(QStringLiteral("p_strona%1").arg(i));
        m_strony->addWidget(p_strona[i]);
    }
}

void TForm1::budujPowitanie()
{
    QWidget* s = p_strona[0];
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(24, 8, 24, 16);
    v->addWidget(tytul(QStringLiteral("Program dla Spółek Wodnych"), s));
    v->addSpacing(12);
    v->addWidget(etykieta(QStringLiteral("Wersja " ORVEN_VERSION_TEXT), s, true));
    v->addWidget(etykieta(QStringLiteral("ORVEN - oprogramowanie dla spółek wodnych"), s));
    v->addSpacing(16);
    v->addWidget(etykieta(QStringLiteral("Ten instalator zainstaluje na Twoim komputerze aplikację ORVEN."), s));
    v->addWidget(etykieta(QStringLiteral("Kliknij <Dalej>, aby kontynuować instalację. Kliknij <Anuluj>, "
                                         "jeśli chcesz zaniechać instalacji."),
                          s));
    v->addStretch();
    v->addWidget(etykieta(QStringLiteral("Ostrzeżenie: ten program jest chroniony prawem autorskim."), s));
    v->addWidget(etykieta(QStringLiteral("Nieuprawnione kopiowanie lub rozpowszechnianie programu lub jego "
                                         "części jest zabronione."),
                          s));
    // The first page has no back button. Cancel is created before next but placed after it by
    // rzadPrzyciskow.
    btn_anuluj0 = przycisk(QStringLiteral("Anuluj"), "btn_anuluj0", s);
    btn_next0 = przycisk(QStringLiteral("Dalej >"), "btn_next0", s);
    v->addLayout(rzadPrzyciskow(nullptr, btn_next0, btn_anuluj0));
}

void TForm1::budujUmowe()
{
    QWidget* s = p_strona[1];
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(24, 8, 24, 16);
    v->addWidget(tytul(QStringLiteral("Program dla Spółek Wodnych"), s));
    v->addSpacing(8);
    v->addWidget(etykieta(QStringLiteral("Aby kontynuować instalację, musisz zaakceptować tą umowę licencyjną."), s));
    v->addWidget(etykieta(QStringLiteral("Przeczytaj ją uważnie."), s, true));
    m_umowa = new QPlainTextEdit(QString::fromUtf8(TekstUmowy), s);
    m_umowa->setObjectName(QStringLiteral("m_umowa"));
    m_umowa->setReadOnly(true);
    m_umowa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(m_umowa, 1);
    cbx_lic = new QCheckBox(QStringLiteral("Zgadzam się z powyższymi pojęciami i warunkami."), s);
    cbx_lic->setObjectName(QStringLiteral("cbx_lic"));
    v->addWidget(cbx_lic);
    btn_anuluj1 = przycisk(QStringLiteral("Anuluj"), "btn_anuluj1", s);
    btn_prev1 = przycisk(QStringLiteral("< Wstecz"), "btn_prev1", s);
    btn_next1 = przycisk(QStringLiteral("Dalej > "), "btn_next1", s);
    // Disabled until the licence box is clicked; see cbx_licClick.
    btn_next1->setEnabled(false);
    v->addLayout(rzadPrzyciskow(btn_prev1, btn_next1, btn_anuluj1));
}

void TForm1::budujKatalog()
{
    QWidget* s = p_strona[2];
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(24, 8, 24, 16);
    v->addWidget(tytul(QStringLiteral("Katalog docelowy"), s));
    v->addSpacing(8);
    v->addWidget(
        etykieta(QStringLiteral("Wybierz katalog docelowy, w którym aplikacja ORVEN będzie zainstalowana."), s));
    v->addWidget(etykieta(QStringLiteral("Instalator zainstaluje pliki w poniższym katalogu."), s));
    v->addWidget(etykieta(QStringLiteral("Jeśli chcesz zainstalować aplikację ORVEN w innym katalogu, kliknij "
                                         "<Wybierz> i znajdź inny katalog."),
                          s));
    auto* gb = new QGroupBox(QStringLiteral("Katalog docelowy"), s);
    gb->setObjectName(QStringLiteral("gb_katalog"));
    auto* h = new QHBoxLayout(gb);
    // The platform's counterpart of "c:\ORVEN_PRG".
    e_path = new QLineEdit(QDir::homePath() + QStringLiteral("/ORVEN_PRG"), gb);
    e_path->setObjectName(QStringLiteral("e_path"));
    BitBtn2 = przycisk(QStringLiteral("Wybierz ..."), "BitBtn2", gb);
    // The text field takes the spare width. Instaluj uses whatever text it holds, whether typed or
    // picked.
    h->addWidget(e_path, 1);
    h->addWidget(BitBtn2);
    v->addWidget(gb);
    // The desktop shortcut and the ini file start checked; the menu entry starts unchecked.
    cbx_skr_pulpit = new QCheckBox(QStringLiteral("Utwórz skrót na pulpicie"), s);
    cbx_skr_pulpit->setObjectName(QStringLiteral("cbx_skr_pulpit"));
    cbx_skr_pulpit->setChecked(true);
    cbx_skr_menu = new QCheckBox(QStringLiteral("Dodaj do Menu"), s);
    cbx_skr_menu->setObjectName(QStringLiteral("cbx_skr_menu"));
    cbx_ini = new QCheckBox(QStringLiteral("Utwórz Orven_Sys.Ini"), s);
    cbx_ini->setObjectName(QStringLiteral("cbx_ini"));
    cbx_ini->setChecked(true);
    v->addWidget(cbx_skr_pulpit);
    v->addWidget(cbx_skr_menu);
    v->addWidget(cbx_ini);
    v->addStretch();
    btn_prev2 = przycisk(QStringLiteral("< Wstecz"), "btn_prev2", s);
    btn_next2 = przycisk(QStringLiteral("Dalej > "), "btn_next2", s);
    btn_anuluj2 = przycisk(QStringLiteral("Anuluj"), "btn_anuluj2", s);
    v->addLayout(rzadPrzyciskow(btn_prev2, btn_next2, btn_anuluj2));
}

void TForm1::budujPotwierdzenie()
{
    QWidget* s = p_strona[3];
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(24, 8, 24, 16);
    v->addWidget(tytul(QStringLiteral("Finalizacja instalacji"), s));
    v->addSpacing(8);
    v->addWidget(etykieta(QStringLiteral("Instalator jest gotowy do rozpoczęcia instalacji programu ORVEN."), s));
    v->addStretch();
    l_og = etykieta(QStringLiteral("Postęp"), s);
    l_og->setObjectName(QStringLiteral("l_og"));
    pb_og = new QProgressBar(s);
    pb_og->setObjectName(QStringLiteral("pb_og"));
    // A range of 0 to 0 makes the bar a busy indicator until Instaluj sets a real maximum. The bar
    // and its label stay hidden until then.
    pb_og->setRange(0, 0);
    l_og->hide();
    pb_og->hide();
    v->addWidget(l_og);
    v->addWidget(pb_og);
    v->addStretch();
    btn_zainstaluj = przycisk(QStringLiteral("Zainstaluj"), "btn_zainstaluj", s);
    btn_anuluj3 = przycisk(QStringLiteral("Anuluj"), "btn_anuluj3", s);
    btn_prev3 = przycisk(QStringLiteral("< Wstecz"), "btn_prev3", s);
    v->addLayout(rzadPrzyciskow(btn_prev3, btn_zainstaluj, btn_anuluj3));
}

void TForm1::polaczAkcje()
{
    // One slot for every forward button, Zainstaluj included; Krok decides what the click does.
    for (QPushButton* b : {btn_next0, btn_next1, btn_next2, btn_zainstaluj})
        connect(b, &QPushButton::clicked, this, &TForm1::btn_next1Click);
    for (QPushButton* b : {btn_prev1, btn_prev2, btn_prev3})
        connect(b, &QPushButton::clicked, this, &TForm1::btn_prevClick);
    // Each page's cancel button just closes the form.
    for (QPushButton* b : {btn_anuluj0, btn_anuluj1, btn_anuluj2, btn_anuluj3})
        connect(b, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(cbx_lic, &QCheckBox::clicked, this, &TForm1::cbx_licClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
}

void TForm1::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window. Only
    // shows the program asks for run FormShow.
    if (!e->spontaneous())
        FormShow();
}

void TForm1::FormShow()
{
    resize(774, 434);
    // Returns to the page of the current step rather than to the first page.
    pokazStrone(Krok);
}

void TForm1::pokazStrone(int krok) { m_strony->setCurrentWidget(p_strona[krok]); }

void TForm1::btn_next1Click()
{
    // In each case the page and Krok change together. Case 3 does not advance: it asks, then
    // installs.
    switch (Krok) {
    case 0:
        // On this platform the embedded engine comes with the programs' packages; a server
        // is only for databases shared by several workstations.
        MessageDlg(QStringLiteral("Silnik bazy danych Firebird działa razem z programami ORVEN: na jednym komputerze "
                                  "nie trzeba instalować Serwera Firebird.\n\n"
                                  "Serwer Firebird jest potrzebny tylko wtedy, gdy z tych samych baz korzysta kilka "
                                  "stanowisk. Zainstaluj go wtedy na komputerze, który przechowuje bazy "
                                  "(w systemie Debian: pakiet firebird3.0-server).\nUwaga!!!\n   "
                                  "Najnowszą wersję Serwera Firebird można pobrać ze strony producenta: ")
                       + QStringLiteral("https://firebirdsql.org"),
                   DlgType::Information, {Ok});
        pokazStrone(1);
        Krok = 1;
        break;
    case 1:
        // Checked again here: unchecking the box leaves next enabled, and this test keeps the page
        // from advancing by moving the focus to the box instead.
        if (cbx_lic->isChecked()) {
            pokazStrone(2);
            Krok = 2;
        } else {
            cbx_lic->setFocus();
        }
        break;
    case 2:
        pokazStrone(3);
        Krok = 3;
        break;
    case 3:
        // The question shows the folder as typed. Answering No leaves the wizard on this page.
        if (MessageDlg(QStringLiteral("Instalator jest gotowy do zainstalowania aplikacji ORVEN.\n\n"
                                      "Czy rozpocząć instalację programu ORVEN w katalogu \n")
                           + e_path->text() + QStringLiteral("?"),
                       DlgType::Information, {Yes, No})
            == Yes)
            Instaluj();
        break;
    }
}

void TForm1::btn_prevClick()
{
    // Step 0 has no back button; outside steps 1 to 3 nothing moves.
    if (Krok < 1 || Krok > 3)
        return;
    pokazStrone(Krok - 1);
    --Krok;
}

void TForm1::BitBtn1Click() { close(); }

void TForm1::cbx_licClick()
{
    // Only enables: once the box has been checked, the button stays enabled whatever the box shows
    // later.
    if (cbx_lic->isChecked())
        btn_next1->setEnabled(true);
}

void TForm1::BitBtn2Click()
{
    // The picker opens at the home folder, not at the typed path. Only a choice made with its
    // Wybierz button replaces the field's text.
    auto* dlg = new Tform_dir(this);
    execModal(dlg);
    if (dlg->Wybrano)
        e_path->setText(dlg->Katalog);
    // Owned by the form but deleted right after the modal run, so each click gets a fresh dialog.
    delete dlg;
}

void TForm1::Instaluj()
{
    l_og->show();
    pb_og->show();

    OpcjeInstalacji o;
    o.Katalog = e_path->text();
    // The options are read from the widgets at the moment installation starts.
    o.PlikIni = cbx_ini->isChecked();
    o.SkrotPulpit = cbx_skr_pulpit->isChecked();
    o.SkrotMenu = cbx_skr_menu->isChecked();
    o.PlikPakietu = PlikPakietu;

    Instalacja ins;
    ins.ustawMaksimum = [this](qint64 maks) {
        // Divides positions so the largest one fits in int. For example, maks 5 000 000 000 gives
        // 5 000 000 000 / 2 147 483 647 = 2, plus 1 = 3, and a bar range of 0 to 1 666 666 666.
        // Any maks below int's maximum gives a divisor of 1.
        m_dzielnik = maks / std::numeric_limits<int>::max() + 1;
        pb_og->setRange(0, int(maks / m_dzielnik));
    };
    ins.ustawPostep = [this](qint64 pozycja) {
        pb_og->setValue(int(pozycja / m_dzielnik));
        // wykonaj runs synchronously inside this slot, so the bar is repainted at each step rather
        // than after control returns to the event loop.
        pb_og->repaint();
    };
    try {
        ins.wykonaj(o);
    } catch (const BladInstalacji& e) {
        MessageDlg(QStringLiteral("Podczas instalacji wystąpił błąd.\nTreść błędu:\n") + e.text(), DlgType::Error,
                   {Ok});
        return;
    }
    MessageDlg(QStringLiteral("Program ORVEN został zainstalowany na Twoim komputerze"), DlgType::Information, {Ok});
    // On success the form closes, and the progress widgets are hidden after the close.
    close();
    l_og->hide();
    pb_og->hide();
}
