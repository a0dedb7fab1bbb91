/*
 * Builds the program's MDI main window and runs the login inside its constructor. The MDI area,
 * menus, tool bar and status bar are made by a callback handed to the login window, so they exist
 * only once the password is being checked or has been checked. Every menu entry comes from the
 * kMenu table: it becomes a QAction named by its akcja, and Wykonaj dispatches that name by kind
 * to an MDI child, a modal dialog or a method of this class. MDI children are matched by object
 * name, so a second click on an entry brings the open window forward instead of building another.
 */
#include "Fm_main.h"
#include "window/CzesciWyboru.h"
#include "platform/data/UnitOfWork.h"
#include "AboutBox.h"
#include "Dm_main.h"
#include "Fm_identi.h"
#include "Fm_zmianahasla.h"
#include "common/RecordLock.h"
#include "schema/SchemaUpgrade.h"
#include "window/RejestrOkien.h"
#include "platform/ui/Messages.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include "platform/ui/Kaskada.h"
#include <QToolButton>
#include <exception>
#include <functional>
#include <memory>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// How an entry opens: Mdi and Modalne through a factory the window registry holds under the
// entry's akcja, Wlasne through a method of Tform_main chosen by name in Wykonaj.
enum class Rodzaj { Mdi, Modalne, Wlasne };

// One menu entry; akcja is at once the QAction's object name, the registry key and the name
// Wykonaj dispatches on.
struct Pozycja {
    const char* menu; // path of submenus, '|' separated; empty: tool bar only
    const char* napis;
    const char* akcja;
    int bramka; // permission node, 0 without a gate
    const char* nazwa; // component name of the MDI window
    Rodzaj rodzaj;
};

// The whole menu, in order.
const Pozycja kMenu[] = {
    {"Moduły", "Spółki", "AC_MN_Mod_Spolki", 2, "form_spolki", Rodzaj::Mdi},
    {"Moduły", "Kontrahenci", "AC_MN_Mod_Kth", 3, "form_kontrah", Rodzaj::Mdi},
    {"Moduły", "Rejestr działek", "AC_MN_Dzialki", 9, "form_dzialki", Rodzaj::Mdi},
    {"Moduły", "Dokumenty", "AC_MN_Dokumenty", 4, "form_dok", Rodzaj::Mdi},
    {"Moduły", "Raporty kasowe", "AC_MN_RAP_Kasa", 6, "form_kasa", Rodzaj::Mdi},
    {"Moduły", "Wyciągi bankowe", "AC_MN_RAP_Bank", 7, "form_rap", Rodzaj::Mdi},
    {"Moduły|-|Administracja", "Bilans otwarcia", "ACT_BO", 13, "form_bo", Rodzaj::Wlasne},
    {"Moduły|-|Administracja", "Usuń blokady tabel", "ACT_UsunBlokady", 0, "", Rodzaj::Wlasne},
    {"Moduły|-", "Wyjście", "AC_MN_Wyjscie", 0, "", Rodzaj::Wlasne},
    {"Słowniki|Terytorialne", "Województwa", "AC_MN_Woj", 0, "form_woj", Rodzaj::Mdi},
    {"Słowniki|Terytorialne", "Powiaty", "AC_MN_Pow", 0, "form_pow", Rodzaj::Mdi},
    {"Słowniki|Terytorialne", "Gminy", "AC_MN_Gmina", 0, "form_gmina", Rodzaj::Mdi},
    {"Słowniki|Terytorialne", "Kody pocztowe", "AC_MN_Kody", 0, "form_kody", Rodzaj::Mdi},
    {"Słowniki", "Definicje dekretów", "AC_MN_Dekrety", 14, "form_dekrety", Rodzaj::Mdi},
    {"Raporty|Raporty na podstawie dokumentów", "Wykaz użytkowników i obszarów dla miejscowości",
     "ACT_Rap_WykazUzytObsz", 0, "", Rodzaj::Modalne},
    {"Raporty|Raporty na podstawie dokumentów", "Wykaz zobowiązanych do świadczeń (wg zamieszkania)",
     "ACT_Rap_ZobDoSwiad", 0, "", Rodzaj::Modalne},
    {"Raporty|Raporty na podstawie dokumentów", "Wykaz zobowiązanych do świadczeń (Kwitariusz wg zamieszkania)",
     "AC_RapZobDoSwiadKwit", 0, "", Rodzaj::Modalne},
    {"Raporty|Raporty na podstawie dokumentów",
     "Wykaz zobowiązanych do świadczeń według miejscowości (wg zamieszkania)", "ACT_Rap_ZobDoSwiadMc", 0, "",
     Rodzaj::Modalne},
    {"Raporty|Raporty na podstawie rejestru działek", "Zestawienie obszarów działek według miejscowości",
     "ACT_Rap_Dzialki", 0, "", Rodzaj::Modalne},
    {"Raporty|Raporty na podstawie rejestru działek", "Zestawienie obszarów według miejscowości", "ACT_Rap_Dzialki_Mc",
     0, "", Rodzaj::Modalne},
    {"Raporty|Raporty na podstawie rejestru działek", "Raport sprzedaży działek", "ACT_Rap_SprzDz", 0, "",
     Rodzaj::Modalne},
    {"Użytkownicy", "Użytkownicy", "ACT_Users", 10, "form_users", Rodzaj::Mdi},
    {"Użytkownicy", "Zmiana hasła", "ACT_Pass", 0, "", Rodzaj::Wlasne},
    {"", "Rozrachunki", "AC_MN_Rozrachunki", 8, "form_rozrachunki", Rodzaj::Mdi},
    {"", "Analizy UDX", "AC_MN_AnalizyUDX", 0, "form_an_run", Rodzaj::Mdi},
};

// Tool bar buttons, left to right; each name is looked up among the actions built from kMenu, so
// it must match an akcja there.
const char* const kPasekNarzedzi[] = {"AC_MN_Mod_Spolki", "AC_MN_Mod_Kth",     "AC_MN_Dokumenty", "AC_MN_RAP_Kasa",
                                      "AC_MN_RAP_Bank",   "AC_MN_Rozrachunki", "AC_MN_Dzialki",   "AC_MN_AnalizyUDX"};

// Linear search of kMenu; nullptr for a name not in the table, which Wykonaj treats as nothing to
// do.
const Pozycja* pozycja(const QString& akcja)
{
    for (const Pozycja& p : kMenu)
        if (akcja == QLatin1String(p.akcja))
            return &p;
    return nullptr;
}

// Decides whether an entry's action starts enabled, so the registry must be filled before the menu
// is built. Mdi and Modalne entries need a factory under their akcja. ACT_BO needs both the
// company chooser and the balance factory. Other Wlasne entries are always enabled.
bool dostepna(const Pozycja& p)
{
    const auto& r = okna::rejestrOkien();
    switch (p.rodzaj) {
    case Rodzaj::Mdi: return bool(r.fabrykaMdi(p.akcja));
    case Rodzaj::Modalne: return bool(r.fabrykaModalna(p.akcja));
    case Rodzaj::Wlasne:
        if (QLatin1String(p.akcja) == QLatin1String("ACT_BO"))
            return r.wyborSpolkiFn() && r.fabrykaBilansu();
        return true;
    }
    return false;
}

// Stacks every child at full width in bands of equal height. For example, a 600-pixel viewport
// with 4 windows gives bands 150 high at y 0, 150, 300 and 450. The remainder of an uneven
// division stays empty at the bottom.
void ulozPoziomo(QMdiArea* mdi)
{
    const auto okna = mdi->subWindowList();
    if (okna.isEmpty())
        return;
    const int h = mdi->viewport()->height() / int(okna.size());
    for (int i = 0; i < okna.size(); ++i) {
        // Leaves any maximized state first, so the child takes the band it is given.
        okna[i]->showNormal();
        okna[i]->setGeometry(0, i * h, mdi->viewport()->width(), h);
    }
}

// The column version of ulozPoziomo. For example, a viewport 900 wide with 3 windows gives columns
// 300 wide at x 0, 300 and 600.
void ulozPionowo(QMdiArea* mdi)
{
    const auto okna = mdi->subWindowList();
    if (okna.isEmpty())
        return;
    const int w = mdi->viewport()->width() / int(okna.size());
    for (int i = 0; i < okna.size(); ++i) {
        okna[i]->showNormal();
        okna[i]->setGeometry(i * w, 0, w, mdi->viewport()->height());
    }
}

} // namespace

namespace orven::powloka {

// FormCreate runs the whole login from here, so a constructed window may already be marked
// Zakonczony.
Tform_main::Tform_main(QWidget* owner, const QStringList& args, const QString& programFile) : QMainWindow(owner)
{
    setObjectName("form_main");
    setWindowTitle(QStringLiteral("Orven"));
    FormCreate(args, programFile);
}

// Runs from the login callback. The three status labels are indexed 0 version, 1 user, 2 database;
// FormCreate and FormShow later replace their placeholder titles.
void Tform_main::budujOkno()
{
    mdi = new QMdiArea(this);
    mdi->setObjectName("MDIClient");
    setCentralWidget(mdi);
    budujMenu();
    const char* tytuly[3] = {"Wersja", "Użytkownik", "Baza danych"};
    const int szerokosci[3] = {100, 250, 400};
    for (int i = 0; i < 3; ++i) {
        StatusBar1[i] = new QLabel(QString::fromUtf8(tytuly[i]), this);
        StatusBar1[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        StatusBar1[i]->setMinimumWidth(szerokosci[i]);
        statusBar()->addWidget(StatusBar1[i]);
    }
}

// Passes the command line without the program path, plus the executable's path, which FormCreate
// uses to find the report settings file.
Tform_main::Tform_main(QWidget* owner)
    : Tform_main(owner, QCoreApplication::arguments().mid(1), QCoreApplication::applicationFilePath())
{
}

// Keeps everything up to and including the last '/' or '\\', then removes only the first ".\\" or,
// failing that, the first "./". For example, "./bin/orven" becomes "./bin/", then "bin/". A path
// with no separator gives an empty folder.
QString Tform_main::FolderProgramu(const QString& programFile)
{
    QString folder = programFile;
    const int slash = std::max(folder.lastIndexOf(QLatin1Char('/')), folder.lastIndexOf(QLatin1Char('\\')));
    folder = slash >= 0 ? folder.left(slash + 1) : QString();
    for (const char* kropka : {".\\", "./"}) {
        const int at = folder.indexOf(QLatin1String(kropka));
        if (at >= 0) {
            folder.remove(at, 2);
            break;
        }
    }
    return folder;
}

void Tform_main::FormCreate(const QStringList& args, const QString& programFile)
{
    DataModule1->PlikIniRaportow = FolderProgramu(programFile) + QStringLiteral("Rap_Orven.ini");
    // The ORVEN database is taken over once the login window is painted; the window's own
    // parts and what the data module left for after the login window are made while the
    // password is checked. Without "OK", after the login.
    std::exception_ptr bladStartu;
    // Runs one data module step. An exception from the step does not pass through the login
    // dialog: it is kept in bladStartu and false is returned. The lambda holds bladStartu by
    // reference, so its copies inside the dialog's callbacks must not outlive FormCreate.
    auto zapamietaj = [&bladStartu](void (TDataModule1::*krok)()) {
        try {
            (DataModule1->*krok)();
        } catch (...) {
            bladStartu = std::current_exception();
            return false;
        }
        return true;
    };
    // Builds the window and finishes the data module's start. The login window gets it to run
    // while the password is checked. It is run here after the dialog only if poNamalowaniu
    // succeeded and the callback is still set on the window.
    std::function<bool()> reszta = [this, zapamietaj] {
        budujOkno();
        return zapamietaj(&TDataModule1::DokonczStart);
    };
    {
        // The dialog and its callbacks are destroyed at the end of this block, before the kept
        // error is rethrown.
        std::unique_ptr<Tform_identi> okno(new Tform_identi(this, args));
        okno->poNamalowaniu = [zapamietaj] { return zapamietaj(&TDataModule1::PolaczPoPokazaniuLogowania); };
        okno->wTrakcieSprawdzania = reszta;
        ui::execModal(okno.get());
        if (okno->wykonajPoNamalowaniu() && okno->wTrakcieSprawdzania)
            reszta();
    }
    // A connection the program needs could not be opened: shown as at start, the program ends.
    if (bladStartu)
        std::rethrow_exception(bladStartu);
    // A user id of 0 means nobody logged in. The quit is queued because no event loop runs yet
    // during construction; it takes effect once the caller starts one.
    if (DataModule1->IdUzytkownika == 0) {
        m_zakonczony = true;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    StatusBar1[1]->setText(DataModule1->NazwaUzytkownika);
}

void Tform_main::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // FormShow runs on the first show only, not on later reshows.
    if (!m_pokazany) {
        m_pokazany = true;
        FormShow();
    }
}

void Tform_main::FormShow()
{
    // The close is queued for the event loop; the status labels below are still filled.
    if (DataModule1->StopPracy)
        QTimer::singleShot(0, this, &QWidget::close);
    StatusBar1[0]->setText(DataModule1->WersjaProgramu);
    // When several parameters contain "Database=", the last one ends up on the label.
    for (const QString& p : TDataModule1::ListaParametrow(DataModule1->UstawieniaOrven))
        if (p.contains(QLatin1String("Database=")))
            StatusBar1[2]->setText(p);
}

void Tform_main::budujMenu()
{
    // The actions are built first because the tool bar reuses them by name. "O programie" is added
    // after the Okno menu, so it sits last on the menu bar.
    const QHash<QString, QAction*> akcje = budujMenuAkcji();
    budujMenuOkna();
    auto* about = menuBar()->addAction(QStringLiteral("O programie"));
    about->setObjectName("MNI_Oprogramie");
    connect(about, &QAction::triggered, this, [this] { chronione([this] { MNI_OprogramieClick(); }); });
    budujPasekNarzedzi(akcje);
}

QHash<QString, QAction*> Tform_main::budujMenuAkcji()
{
    QHash<QString, QMenu*> menus;
    // Walks the '|' path, skipping "-" parts, and creates each missing level once under a key of
    // the parts so far. For example, "Moduły|-|Administracja" uses the keys "|Moduły" and then
    // "|Moduły|Administracja". It returns the deepest menu.
    auto menuDla = [&](const QString& sciezka) -> QMenu* {
        QMenu* m = nullptr;
        QString klucz;
        for (const QString& czesc : sciezka.split(QLatin1Char('|'))) {
            if (czesc == QLatin1String("-"))
                continue;
            klucz += QLatin1Char('|') + czesc;
            if (!menus.contains(klucz)) {
                QMenu* nowe = m ? m->addMenu(czesc) : menuBar()->addMenu(czesc);
                nowe->setObjectName(QStringLiteral("MN_") + czesc);
                menus.insert(klucz, nowe);
            }
            m = menus.value(klucz);
        }
        return m;
    };
    QHash<QString, QAction*> akcje;
    QSet<QString> separatory;
    // Every entry gets an action, even one with an empty path that appears only on the tool bar.
    for (const Pozycja& p : kMenu) {
        const QString akcja = QString::fromLatin1(p.akcja);
        auto* a = new QAction(QString::fromUtf8(p.napis), this);
        a->setObjectName(akcja);
        a->setEnabled(dostepna(p));
        connect(a, &QAction::triggered, this, [this, akcja] { Wykonaj(akcja); });
        akcje.insert(akcja, a);
        const QString sciezka = QString::fromUtf8(p.menu);
        if (sciezka.isEmpty())
            continue;
        // A separator stands before "Administracja" and before "Wyjście".
        const QStringList czesci = sciezka.split(QLatin1Char('|'));
        // A "-" after at least one part puts a separator in the menu of the parts before it. It is
        // keyed by the full path, so the two "Moduły|-|Administracja" entries add one separator,
        // while "Moduły|-" adds a second one before Wyjście.
        const int sep = czesci.indexOf(QStringLiteral("-"));
        if (sep > 0) {
            const QString przed = czesci.mid(0, sep).join(QLatin1Char('|'));
            const QString klucz = sciezka;
            if (!separatory.contains(klucz)) {
                separatory.insert(klucz);
                menuDla(przed)->addSeparator();
            }
        }
        // For "Moduły|-" the dash is skipped, so Wyjście goes straight into Moduły, after its
        // separator.
        menuDla(sciezka)->addAction(a);
    }
    return akcje;
}

void Tform_main::budujMenuOkna()
{
    // Window menu: the platform's window actions, then the open children.
    QMenu* okno = menuBar()->addMenu(QStringLiteral("Okno"));
    okno->setObjectName("MN_Okno");
    auto dodaj = [&](const QString& napis, const char* nazwa, auto fn) {
        auto* a = okno->addAction(napis);
        a->setObjectName(nazwa);
        connect(a, &QAction::triggered, this, fn);
    };
    dodaj(QStringLiteral("&Kaskada"), "WindowCascade1", [this] { ui::kaskada(mdi); });
    dodaj(QStringLiteral("Sąsiadująco - poziomo"), "WindowTileHorizontal1", [this] { ulozPoziomo(mdi); });
    dodaj(QStringLiteral("Sąsiadująco - pionowo"), "WindowTileVertical1", [this] { ulozPionowo(mdi); });
    dodaj(QStringLiteral("Zamknij aktywne okno"), "WindowClose1", [this] { mdi->closeActiveSubWindow(); });
    // Marks where the list of open children starts; everything above it is fixed.
    QAction* granica = okno->addSeparator();
    // Each time the menu opens, every action after the separator is removed and the current
    // subwindows are listed again by title. This keeps the list in step with windows opened or
    // closed since the last time.
    connect(okno, &QMenu::aboutToShow, this, [this, okno, granica] {
        const auto lista = okno->actions();
        for (int i = int(lista.indexOf(granica)) + 1; i < lista.size(); ++i)
            okno->removeAction(lista[i]), lista[i]->deleteLater();
        for (QMdiSubWindow* s : mdi->subWindowList()) {
            auto* a = okno->addAction(s->windowTitle());
            connect(a, &QAction::triggered, this, [this, s] { mdi->setActiveSubWindow(s); });
        }
    });
}

void Tform_main::budujPasekNarzedzi(const QHash<QString, QAction*>& akcje)
{
    auto* pasek = addToolBar(QStringLiteral("CoolBar1"));
    pasek->setObjectName("CoolBar1");
    pasek->setMovable(false);
    for (const char* a : kPasekNarzedzi) {
        auto* b = new QToolButton(pasek);
        b->setObjectName(QStringLiteral("sp_") + QLatin1String(a));
        b->setDefaultAction(akcje.value(QLatin1String(a)));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        // 110 x 30, widened where the bold caption would be clipped.
        b->setFixedSize(std::max(110, QFontMetrics(f).horizontalAdvance(b->text()) + 16), 30);
        pasek->addWidget(b);
    }
}

void Tform_main::Wykonaj(const QString& akcja)
{
    // Names not in kMenu do nothing.
    const Pozycja* p = pozycja(akcja);
    if (!p)
        return;
    chronione([&] {
        switch (p->rodzaj) {
        // Modalne entries are opened without a permission check, whatever their bramka says.
        case Rodzaj::Mdi: otworzMdi(akcja, p->bramka, QString::fromLatin1(p->nazwa)); return;
        case Rodzaj::Modalne: otworzModalne(akcja); return;
        case Rodzaj::Wlasne: break;
        }
        // Wlasne entries are picked by name; a Wlasne name not listed here does nothing.
        if (akcja == QLatin1String("ACT_BO"))
            ACT_BOExecute();
        else if (akcja == QLatin1String("ACT_UsunBlokady"))
            ACT_UsunBlokadyExecute();
        else if (akcja == QLatin1String("ACT_Pass"))
            ACT_PassExecute();
        else if (akcja == QLatin1String("AC_MN_Wyjscie"))
            close();
    });
}

// Returns the widget inside the first subwindow with that name, not the subwindow itself.
QWidget* Tform_main::ZnajdzOkno(const QString& nazwa) const
{
    for (QMdiSubWindow* s : mdi->subWindowList())
        if (s->widget() && s->widget()->objectName() == nazwa)
            return s->widget();
    return nullptr;
}

// Unlike ZnajdzOkno, shows every match, and the last one becomes active; returns whether any
// matched.
bool Tform_main::pokazOkno(const QString& nazwa)
{
    bool znaleziono = false;
    for (QMdiSubWindow* s : mdi->subWindowList()) {
        if (s->widget() && s->widget()->objectName() == nazwa) {
            s->show();
            mdi->setActiveSubWindow(s);
            znaleziono = true;
        }
    }
    return znaleziono;
}

// The name goes on the inner widget, which is what ZnajdzOkno and pokazOkno match. Both the widget
// and its subwindow are deleted on close, so a closed window is never found again and the next
// click builds a new one.
QMdiSubWindow* Tform_main::dodajDziecko(QWidget* w, const QString& nazwa)
{
    w->setObjectName(nazwa);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* s = mdi->addSubWindow(w);
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->showMaximized();
    return s;
}

// Order of checks: the permission gate (skipped for 0), then reuse of an open window, then the
// factory. A denied permission returns before even an open window is shown.
void Tform_main::otworzMdi(const QString& akcja, int bramka, const QString& nazwa)
{
    if (bramka && !SprawdzUprawnienie(bramka))
        return;
    if (pokazOkno(nazwa))
        return;
    const auto fabryka = okna::rejestrOkien().fabrykaMdi(akcja);
    if (!fabryka)
        return;
    QWidget* w = fabryka(this, DataModule1->kontekst);
    if (!w)
        return;
    // The cash reports are the bank-statement register renamed and retitled.
    if (akcja == QLatin1String("AC_MN_RAP_Kasa"))
        w->setWindowTitle(QStringLiteral("Raporty kasowe"));
    dodajDziecko(w, nazwa);
}

void Tform_main::otworzModalne(const QString& akcja)
{
    const auto fabryka = okna::rejestrOkien().fabrykaModalna(akcja);
    if (!fabryka)
        return;
    // The dialog is owned here and destroyed as soon as execModal returns.
    std::unique_ptr<QDialog> d(fabryka(this, DataModule1->kontekst));
    if (d)
        ui::execModal(d.get());
}

// Uses the same gate number as the ACT_BO row of kMenu. The company is chosen first; a cancelled
// choice (nullopt) opens nothing, and the balance window is given the chosen company.
void Tform_main::ACT_BOExecute()
{
    if (!SprawdzUprawnienie(13))
        return;
    if (pokazOkno(QStringLiteral("form_bo")))
        return;
    const auto& r = okna::rejestrOkien();
    if (!r.wyborSpolkiFn() || !r.fabrykaBilansu())
        return;
    const std::optional<int> spolka = r.wyborSpolkiFn()(this, DataModule1->kontekst);
    if (!spolka)
        return;
    if (QWidget* w = r.fabrykaBilansu()(this, DataModule1->kontekst, *spolka))
        dodajDziecko(w, QStringLiteral("form_bo"));
}

bool Tform_main::SprawdzUprawnienie(int idUprawnienia)
{
    return okna::sprawdzUprawnienie(this, DataModule1->kontekst, idUprawnienia);
}

// Asks for confirmation, then removes every lock and commits before the completion message.
void Tform_main::ACT_UsunBlokadyExecute()
{
    const int odp = ui::MessageDlg(
        QStringLiteral("Czy usunąć wszystkie blokady założone na tabelach?\nUWAGA !!!\nOpcję nalezy uruchomić w "
                       "przypadku wystąpienia awarii, po której zostały blokady tabel."),
        ui::DlgType::Confirmation, {ui::Yes, ui::No});
    if (odp != ui::Yes)
        return;
    // A unit of its own: whatever a window has pending on another transaction is not committed here.
    UnitOfWork u(*DataModule1->ADConnection1);
    RecordLock::usunWszystkie(u);
    u.commit();
    ui::MessageDlg(QStringLiteral("Operacja zakończona."), ui::DlgType::Information, {ui::Ok});
}

// The fields are cleared before showing. Only an accepted dialog reaches ZmienHaslo, whose message
// is shown whether the change succeeded or not.
void Tform_main::ACT_PassExecute()
{
    std::unique_ptr<Tform_zmianahasla> d(new Tform_zmianahasla(this));
    d->l_user->setText(DataModule1->NazwaUzytkownika);
    d->e_old->clear();
    d->e_new->clear();
    d->e_new1->clear();
    const int wynik = ui::execModal(d.get());
    if (wynik != QDialog::Accepted)
        return;
    const QString tekst
        = ZmienHaslo(*DataModule1, DataModule1->IdUzytkownika, d->e_old->text(), d->e_new->text(), d->e_new1->text());
    ui::MessageDlg(tekst, ui::DlgType::Information, {ui::Ok});
}

void Tform_main::MNI_OprogramieClick()
{
    std::unique_ptr<TAboutBox> d(new TAboutBox(this));
    ui::execModal(d.get());
}

} // namespace orven::powloka
