// Every window the main menu opens, and the cards, pickers and list tools they open,
// laid out in the windows' face over the demo data: no column title, caption, label or
// button text, grid cell, message box or picker caption is cut, no "..." button is blank,
// fields open showing the start of their text, and no text runs into the window's edge.
// With ORVEN_ZRZUTY set to a folder, each window looked at is also saved there as a PNG.
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "core/Okna.h"
#include "documents/DM_Raporty.h"
#include "window/RejestrOkien.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Style.h"
#include "tools/Demo.h"
#include "schema/Passwords.h"
#include "tests/support/TestApp.h"
#include "users/Fm_users.h"
#include "registers/Okna.h"
#include "registers/Fm_dost_okr.h"
#include "registers/Fm_spolki_edit.h"
#include "window/UslugiPodsystemow.h"
#include <QAbstractItemDelegate>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace orven;
using namespace orven::powloka;
using namespace orven::schemat;
using namespace orven::wspolne;

namespace {

// Hidden widgets and ones laid out to zero width are skipped by every check below.
bool widoczny(const QWidget* w) { return w->isVisible() && w->width() > 0; }

// Strips mnemonic ampersands while keeping a doubled one as a literal: "Zapis && &Druk" becomes
// "Zapis \x01 &Druk", then "Zapis \x01 Druk", then "Zapis & Druk".
QString bezSkrotu(QString t)
{
    // This must come before the removal, or both ampersands of a literal pair would vanish.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// Falls back to the class name so that every report line and screenshot file name still identifies
// the widget.
QString nazwa(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

// A desktop's title bar: its own bold sans (DejaVu's on a Linux desktop, much wider than
// the windows' Tahoma) at 10 points, beside the icon and three buttons.
int naPasekTytulu(const QString& tytul)
{
    // The 100 pixels are added to the caption's width, so a caption 200 pixels wide asks for a
    // window 300 wide.
    QFont f(QStringLiteral("DejaVu Sans"), 10, QFont::Bold);
    return QFontMetrics(f).horizontalAdvance(tytul) + 100;
}

// What is cut in one shown window, one line each.
QStringList obciete(QWidget* okno)
{
    // Each check below appends to this list, and an empty result means the window passed.
    QStringList out;
    // Formats one finding as window, widget, the text concerned, then the width needed against the
    // width given.
    const auto zle = [&](const QWidget* w, const QString& co, int potrzeba, int jest) {
        out << QStringLiteral("%1: %2 \"%3\" needs %4, has %5").arg(nazwa(okno), nazwa(w), co).arg(potrzeba).arg(jest);
    };
    for (QLabel* l : okno->findChildren<QLabel*>()) {
        // Wrapping labels reflow rather than cut, and rich text does not measure as plain advance,
        // so both are skipped.
        if (!widoczny(l) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        // A label shows its ampersand as a mnemonic only when it has a buddy; without one the
        // ampersand is drawn and measured too.
        const QString t = l->buddy() ? bezSkrotu(l->text()) : l->text();
        int potrzeba = 0;
        // A multi-line label needs the width of its widest line.
        for (const QString& linia : t.split(QLatin1Char('\n')))
            potrzeba = std::max(potrzeba, l->fontMetrics().horizontalAdvance(linia));
        // A negative indent is clamped to zero here.
        const int jest = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        if (potrzeba > jest)
            zle(l, t, potrzeba, jest);
    }
    for (QAbstractButton* b : okno->findChildren<QAbstractButton*>()) {
        // The tab bar's own buttons are left to the tab bar.
        if (!widoczny(b) || qobject_cast<QTabBar*>(b->parentWidget()))
            continue;
        if (auto* tb = qobject_cast<QToolButton*>(b)) {
            const QAction* a = tb->defaultAction();
            // A tool button whose action has text but which shows neither text nor icon is
            // reported blank.
            if (a && !a->text().isEmpty() && b->text().isEmpty() && b->icon().isNull())
                out << QStringLiteral("%1: %2 blank (its action says \"%3\")").arg(nazwa(okno), nazwa(b), a->text());
            // An icon-only tool button has no text to fit, so it skips the width check.
            if (tb->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull())
                continue;
        }
        const QString t = bezSkrotu(b->text());
        if (t.isEmpty())
            continue;
        const int tekst = b->fontMetrics().horizontalAdvance(t);
        const int hint = b->sizeHint().width();
        // Push buttons' hints have a minimum width; the text needs only its margins.
        const bool przycisk = qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b);
        // A short push button whose hint is 75 and whose text is 20 needs only 28; check boxes and
        // radio buttons need their whole hint, indicator included.
        const int potrzeba = przycisk ? std::min(hint, tekst + 8) : hint;
        if (b->width() < potrzeba)
            zle(b, t, potrzeba, b->width());
    }
    for (QGroupBox* g : okno->findChildren<QGroupBox*>()) {
        if (!widoczny(g) || g->title().isEmpty())
            continue;
        QFont f = g->font();
        // The title's width plus 16 pixels must fit within the box.
        const int potrzeba = QFontMetrics(f).horizontalAdvance(bezSkrotu(g->title())) + 16;
        if (g->width() < potrzeba)
            zle(g, g->title(), potrzeba, g->width());
    }
    // Gathers the horizontal headers of visible tables and the headers of visible trees into one
    // pass.
    QList<QHeaderView*> naglowki;
    for (QTableView* v : okno->findChildren<QTableView*>())
        if (widoczny(v) && v->horizontalHeader()->isVisible())
            naglowki << v->horizontalHeader();
    for (QTreeView* v : okno->findChildren<QTreeView*>())
        if (widoczny(v) && !v->isHeaderHidden())
            naglowki << v->header();
    for (QHeaderView* h : naglowki) {
        if (!h->model())
            continue;
        for (int i = 0; i < h->count(); ++i) {
            // A stretched last section takes whatever room is left, so it is not measured.
            if (h->isSectionHidden(i) || (h->stretchLastSection() && h->visualIndex(i) == h->count() - 1))
                continue;
            const QString t = h->model()->headerData(i, h->orientation()).toString();
            if (t.isEmpty() || h->sectionSize(i) == 0)
                continue;
            // A section narrower than its own size hint cuts its title.
            if (h->sectionSize(i) < h->sectionSizeHint(i))
                zle(h->parentWidget(), QStringLiteral("column \"%1\"").arg(t), h->sectionSizeHint(i),
                    h->sectionSize(i));
            // A grid narrow enough to share the window with another shows its columns whole;
            // a wider one scrolls.
            const int koniec = h->sectionViewportPosition(i) + h->sectionSize(i);
            // In a 1280-wide window, a grid at most 640 long must end every section inside its
            // viewport.
            if (h->orientation() == Qt::Horizontal && h->length() <= okno->width() / 2
                && koniec > h->viewport()->width())
                zle(h->parentWidget(), QStringLiteral("column \"%1\" at the grid's edge").arg(t), koniec,
                    h->viewport()->width());
        }
    }
    // The cells in view: a text the grid or list would elide.
    for (QAbstractItemView* v : okno->findChildren<QAbstractItemView*>()) {
        // Only tables, trees and lists are searched for elided cells.
        if (!widoczny(v) || !v->model()
            || !(qobject_cast<QTableView*>(v) || qobject_cast<QTreeView*>(v) || qobject_cast<QListView*>(v)))
            continue;
        const QRect widok = v->viewport()->rect();
        // The option takes the view's font and state so the delegate sizes each cell as the view
        // would draw it.
        QStyleOptionViewItem opcje;
        opcje.initFrom(v);
        opcje.font = v->font();
        opcje.features = QStyleOptionViewItem::HasDisplay;
        const QModelIndex korzen = v->rootIndex();
        // At most 200 rows are walked, and only cells whose rectangle meets the viewport are
        // measured.
        for (int r = 0; r < std::min(v->model()->rowCount(korzen), 200); ++r)
            for (int c = 0; c < v->model()->columnCount(korzen); ++c) {
                const QModelIndex i = v->model()->index(r, c, korzen);
                const QRect komorka = v->visualRect(i);
                // An invalid rectangle means a hidden or collapsed cell; empty cells cannot be
                // elided.
                if (!komorka.isValid() || !komorka.intersects(widok) || i.data().toString().isEmpty())
                    continue;
                // The delegate's hint includes its own padding, so a cell narrower than this
                // elides its text.
                const int potrzeba = v->itemDelegateForIndex(i)->sizeHint(opcje, i).width();
                if (komorka.width() < potrzeba)
                    zle(v, QStringLiteral("cell \"%1\"").arg(i.data().toString()), potrzeba, komorka.width());
            }
    }
    for (QLineEdit* e : okno->findChildren<QLineEdit*>()) {
        // Empty edits are skipped; the displayed text is measured, so a mask's placeholders count
        // too.
        if (!widoczny(e) || e->displayText().isEmpty())
            continue;
        // The whole text as filled shows, a mask's too (an account number), not only its start.
        const int ramka = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        const QMargins m = e->textMargins();
        // The frame, the text margins and the edit's own two pixels a side.
        const int miejsce = e->contentsRect().width() - 2 * ramka - m.left() - m.right() - 4;
        const int tekst = e->fontMetrics().horizontalAdvance(e->displayText());
        if (tekst > miejsce)
            zle(e, QStringLiteral("text \"%1\"").arg(e->displayText()), tekst, miejsce);
    }
    // A text drawn up to the window's right edge reads as cut: a frame's margin stays free.
    for (QLabel* l : okno->findChildren<QLabel*>()) {
        if (!widoczny(l) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text())
            || (l->alignment() & Qt::AlignRight))
            continue;
        int tekst = 0;
        for (const QString& linia : bezSkrotu(l->text()).split(QLatin1Char('\n')))
            tekst = std::max(tekst, l->fontMetrics().horizontalAdvance(linia));
        const QRect z = l->contentsRect();
        // A centred text starts half its width left of the centre; any other starts after the
        // indent and margin.
        const int poczatek = (l->alignment() & Qt::AlignHCenter) ? z.center().x() - tekst / 2
                                                                 : z.left() + std::max(0, l->indent()) + l->margin();
        // The end point is mapped into the window's coordinates so it can be compared with the
        // window's width.
        const int koniec = l->mapTo(okno, QPoint(poczatek + tekst, 0)).x();
        constexpr int kMargines = 14;
        // With a window 600 wide, a text ending at 590 passes 586 and is reported as needing 604.
        if (koniec > okno->width() - kMargines)
            zle(l, QStringLiteral("right edge \"%1\"").arg(l->text()), koniec + kMargines, okno->width());
    }
    // Nothing hangs over the edge of the window or of the pane it stands in.
    for (QWidget* c : okno->findChildren<QWidget*>()) {
        // Only labels, buttons and edits are checked for clipping by an ancestor.
        if (!widoczny(c)
            || !(qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)))
            continue;
        bool przewijany = false;
        // Inside a scroll area, clipping is just scrolling, so such widgets are not reported.
        for (QWidget* p = c->parentWidget(); p && p != okno; p = p->parentWidget())
            przewijany = przewijany || qobject_cast<QScrollArea*>(p);
        // A visible region narrower than the widget means some ancestor cuts it off.
        const QRect widac = c->visibleRegion().boundingRect();
        if (!przewijany && widac.width() < c->width())
            zle(c, QStringLiteral("edge"), c->width(), widac.width());
    }
    // Only top-level windows carry a title bar; a form inside an MDI subwindow is not measured
    // here.
    if (okno->isWindow() && !okno->windowTitle().isEmpty() && okno->width() < naPasekTytulu(okno->windowTitle()))
        zle(okno, QStringLiteral("caption \"%1\"").arg(okno->windowTitle()), naPasekTytulu(okno->windowTitle()),
            okno->width());
    return out;
}

// Hands each modal window to the walk instead of a nested loop.
class Obchod : public ui::ModalSeam {
public:
    // Findings from every view looked at, in the order they were made.
    QStringList bledy;
    // Names of every view looked at; their count also numbers the screenshot files.
    QStringList obejrzane;
    // Screenshots are written only when this folder is given.
    QString zrzuty = qEnvironmentVariable("ORVEN_ZRZUTY");
    // How many levels of openers deep the walk is; obejrzyj stops opening more at two.
    int glebokosc = 0;
    std::function<int(QDialog*)> wybor; // answers one dialog instead of looking at it

    int exec(QDialog* d) override
    {
        // The login window is answered with the administrator's name and default password rather
        // than inspected.
        if (d->objectName() == QLatin1String("form_identi")) {
            auto* w = static_cast<Tform_identi*>(d);
            w->e_user->setText(QStringLiteral("ADMIN"));
            w->e_pass->setText(defaultAdminPassword());
            w->BitBtn1->click();
            return w->result();
        }
        if (wybor) {
            // The answer applies to one dialog only: it is cleared before it runs, so later
            // dialogs are looked at again.
            auto f = std::exchange(wybor, {});
            return f(d);
        }
        // Any other dialog is shown, inspected and hidden, and returned as rejected, so its caller
        // takes it as cancelled.
        d->show();
        obejrzyj(d);
        d->hide();
        return QDialog::Rejected;
    }

    void pokaz(QWidget* w)
    {
        // Pending events are handled first so that layouts settle before anything is measured.
        QCoreApplication::processEvents();
        obejrzane << nazwa(w);
        bledy << obciete(w);
        if (!zrzuty.isEmpty()) {
            QDir().mkpath(zrzuty);
            // The count is padded to three digits, so the seventh view of form_main is saved as
            // 007_form_main.png and the files sort in walk order.
            w->grab().save(QStringLiteral("%1/%2_%3.png")
                               .arg(zrzuty)
                               .arg(obejrzane.size(), 3, 10, QLatin1Char('0'))
                               .arg(nazwa(w)));
        }
    }

    // The window, each page of its tabs, then what its "..." buttons and list tools open.
    void obejrzyj(QWidget* w)
    {
        pokaz(w);
        for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
            // Every other enabled page is shown and inspected, then the page that was current is
            // restored.
            const int byla = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (i == byla || !t->isTabEnabled(i))
                    continue;
                t->setCurrentIndex(i);
                pokaz(w);
            }
            t->setCurrentIndex(byla);
        }
        // The walk opens the window's tools and what those open, but goes no deeper.
        if (glebokosc >= 2)
            return;
        ++glebokosc;
        // The list tools work on the grid that has the focus.
        QApplication::setActiveWindow(w->window());
        if (auto* siatka = w->findChild<QTableView*>())
            siatka->setFocus();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // A tool button's visible text comes from its action when it has one.
            const QString t = qobject_cast<QToolButton*>(b) && static_cast<QToolButton*>(b)->defaultAction()
                ? static_cast<QToolButton*>(b)->defaultAction()->text()
                : b->text();
            if (t == QLatin1String("...") && widoczny(b) && b->isEnabled())
                b->click();
        }
        // Each enabled list tool is triggered; any dialog it opens comes back through exec and is
        // inspected there.
        for (const char* a : {"AC_Sortuj", "AC_Obliczenia", "AC_Zliczanie", "AC_Zlicz", "AC_FiltrLista", "AC_Filtr",
                              "AC_Gen_Odsetki", "AC_PozPokaz"})
            for (QAction* akcja : w->findChildren<QAction*>(QLatin1String(a)))
                if (akcja->isEnabled())
                    akcja->trigger();
        --glebokosc;
    }
};

class NapisyOkien : public ::testing::Test {
protected:
    // Runs once for the suite: it sets up the application, its style and the windows' font, the
    // minimal password cost, and registers the windows.
    static void SetUpTestSuite()
    {
        QApplication* app = orven::test::ensureApp();
        ui::applyTurquoiseGrayStyle(*app);
        ui::ustawCzcionkeOkien(*app);
        setPasswordCost(PasswordCost::Minimal);
        powloka::zarejestrujOkna();
    }
};

TEST_F(NapisyOkien, TheWindowsFaceIsTahomaEightPoints)
{
    // Every width check depends on this font being the one actually used.
    const QFont f = QApplication::font();
    EXPECT_EQ(f.pointSize(), 8);
    EXPECT_EQ(QFontInfo(f).family(), "Tahoma") << "fonts-wine's Tahoma missing?";
}

TEST_F(NapisyOkien, NothingIsCutInTheWindowsOfTheMenu)
{
    QTemporaryDir dir;
    const QString demo = dir.filePath("demo");
    QProcess p;
    // Builds demo data with 40 members using the tool from the build tree, allowing up to five
    // minutes.
    p.start(qEnvironmentVariable("ORVEN_TEST_BINARY_DIR") + "/tools/orven-db", {"demo", demo, "--members", "40"});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    ui::ScriptedMessages msgs;
    msgs.defaultAnswer = ui::No; // every question declined: the walk changes nothing
    Obchod obchod;
    // Every modal dialog goes through the walk until the previous seam is put back at the end.
    ui::ModalSeam* poprzedni = ui::setModalSeam(&obchod);
    {
        // The system INI comes from the demo folder, and the user INI is a temporary file.
        auto dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + demo + "/Orven_Sys.ini"});
        dm->PlikIni = dir.filePath("ORVEN.INI");
        dm->DataModuleCreate();
        auto main = std::make_unique<Tform_main>(nullptr, QStringList {}, "/opt/orven/Orven");
        // A main window that finished during start-up would leave nothing to walk.
        ASSERT_FALSE(main->Zakonczony());
        // The reports module is owned here; the context is only given a pointer to it, and that
        // pointer is cleared after the main window goes.
        auto raporty = std::make_unique<TDM_Raporty>();
        dm->kontekst.raporty = raporty.get();
        // A fixed size keeps the edge and half-width checks the same on every run.
        main->resize(1280, 960);
        main->show();
        obchod.pokaz(main.get());
        const char* const menu[] = {"AC_MN_Mod_Spolki",
                                    "AC_MN_Mod_Kth",
                                    "AC_MN_Dzialki",
                                    "AC_MN_Dokumenty",
                                    "AC_MN_RAP_Kasa",
                                    "AC_MN_RAP_Bank",
                                    "AC_MN_Woj",
                                    "AC_MN_Pow",
                                    "AC_MN_Gmina",
                                    "AC_MN_Kody",
                                    "AC_MN_Dekrety",
                                    "ACT_Users",
                                    "AC_MN_Rozrachunki",
                                    "AC_MN_AnalizyUDX",
                                    "ACT_Rap_WykazUzytObsz",
                                    "ACT_Rap_ZobDoSwiad",
                                    "AC_RapZobDoSwiadKwit",
                                    "ACT_Rap_ZobDoSwiadMc",
                                    "ACT_Rap_Dzialki",
                                    "ACT_Rap_Dzialki_Mc",
                                    "ACT_Rap_SprzDz",
                                    "ACT_Pass",
                                    "ACT_BO"};
        for (const char* akcja : menu) {
            if (QLatin1String(akcja) == QLatin1String("ACT_BO")) {
                // The opening balance asks for a company first: the first one is taken.
                obchod.wybor = [](QDialog* d) {
                    for (QPushButton* b : d->findChildren<QPushButton*>())
                        if (b->objectName() == QLatin1String("BitBtn1"))
                            b->click();
                    return d->result();
                };
            }
            // An action that opens no new subwindow, such as a report run straight away, is not
            // walked.
            const int przed = main->mdi->subWindowList().size();
            main->Wykonaj(QString::fromLatin1(akcja));
            QMdiSubWindow* sub = main->mdi->activeSubWindow();
            if (main->mdi->subWindowList().size() == przed || !sub)
                continue;
            QWidget* okno = sub->widget();
            obchod.obejrzyj(okno);
            // The register's cards, in view mode.
            for (const char* a : {"AC_Pokaz", "AC_DOK_Pokaz", "AC_Roz_Pokaz", "AC_RAP_Popraw"})
                for (QAction* pokaz : okno->findChildren<QAction*>(QLatin1String(a)))
                    if (pokaz->isEnabled())
                        pokaz->trigger();
            sub->close();
            // Deferred deletes are flushed so the closed window is gone before the next action
            // looks for children.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The bank account card opens only to modify: from the first company's card, which
        // is then given up.
        main->Wykonaj(QStringLiteral("AC_MN_Mod_Spolki"));
        if (QMdiSubWindow* sub = main->mdi->activeSubWindow()) {
            bool rachunek = false;
            obchod.wybor = [&rachunek](QDialog* d) {
                // Only a company card with at least one bank account can open that account's card.
                if (auto* karta = qobject_cast<Tform_spolki_edit*>(d); karta && !karta->q_rachunki->isEmpty()) {
                    karta->AC_RACH_PoprawExecute();
                    rachunek = true;
                }
                // Rejecting the card discards whatever the walk may have changed.
                d->reject();
                return d->result();
            };
            for (QAction* a : sub->widget()->findChildren<QAction*>(QStringLiteral("AC_Popraw")))
                if (a->isEnabled())
                    a->trigger();
            // Both checks prove the account card was actually reached and inspected.
            EXPECT_TRUE(rachunek);
            EXPECT_TRUE(obchod.obejrzane.contains(QStringLiteral("form_rach_edit")));
            sub->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The pickers the cards open, as the cards open them.
        Kontekst& k = dm->kontekst;
        // Each picker's dialog goes through exec and is inspected there.
        okna::wybierzKontrahenta(main.get(), k);
        okna::wybierzSpolke(main.get(), k, 0);
        okna::wybierzOkres(main.get(), k, 0);
        okna::wybierzMiejsce(main.get(), k, 0, 0);
        {
            Tform_dost_okr okresy(k, main.get());
            // The periods window is shown modally through the walk like any other dialog.
            ui::execModal(&okresy);
        }
        // The main window goes before the reports module it uses, and the context's pointer is
        // then cleared.
        main.reset();
        dm->kontekst.raporty = nullptr;
    }
    ui::setModalSeam(poprzedni);
    // Fewer views would mean the walk skipped windows; the names are printed to show which ones
    // were reached.
    EXPECT_GT(obchod.obejrzane.size(), 40) << obchod.obejrzane.join(' ').toStdString();
    for (const QString& b : obchod.bledy)
        ADD_FAILURE() << b.toStdString();
}

// A message box as short as its text would have the title bar cut its caption.
TEST_F(NapisyOkien, MessageBoxesShowTheirCaptionWhole)
{
    Obchod obchod;
    ui::ModalSeam* poprzedni = ui::setModalSeam(&obchod);
    const QString nazwaProgramu = QApplication::applicationName();
    // The captions the programs' boxes carry: the programs' names and the fixed ones.
    for (const QString& program : {QStringLiteral("Orven"), QStringLiteral("Orven_DBConfig")}) {
        // Each program name is set in turn, so each box is inspected with that caption.
        QApplication::setApplicationName(program);
        ui::ShowMessage(QStringLiteral("OK"));
    }
    QApplication::setApplicationName(nazwaProgramu);
    for (auto typ : {ui::DlgType::Warning, ui::DlgType::Error, ui::DlgType::Information, ui::DlgType::Confirmation})
        ui::MessageDlg(QStringLiteral("Tak?"), typ, {ui::Yes, ui::No});
    for (const QString& tytul : {QStringLiteral("Informacja"), QStringLiteral("Pytanie"),
                                 QStringLiteral("Usuwanie !!!"), QStringLiteral("Orven_DBConfig")})
        ui::MessageBox(QStringLiteral("OK"), tytul, ui::MB_OK);
    ui::setModalSeam(poprzedni);
    // 2 plain messages, 4 typed dialogs and 4 titled boxes make 10 views.
    EXPECT_EQ(obchod.obejrzane.size(), 10);
    for (const QString& b : obchod.bledy)
        ADD_FAILURE() << b.toStdString();
}

// Ink of a text drawn in a font: how dark it looks.
long long atrament(const QFont& f, const QString& tekst)
{
    // The image is the text's size plus margins; the text is drawn 5 pixels in from the top-left
    // corner, so no stroke is clipped.
    QImage obraz(QFontMetrics(f).horizontalAdvance(tekst) + 20, QFontMetrics(f).height() + 10, QImage::Format_RGB32);
    obraz.fill(Qt::white);
    QPainter p(&obraz);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPoint(5, QFontMetrics(f).ascent() + 5), tekst);
    p.end();
    long long suma = 0;
    for (int y = 0; y < obraz.height(); ++y)
        for (int x = 0; x < obraz.width(); ++x)
            suma += 255 - qGray(obraz.pixel(x, y));
    return suma;
}

// The captions the layouts set bold look bold: heavier strokes, not merely wider letters.
TEST_F(NapisyOkien, BoldCaptionsLookBold)
{
    // Both sizes are checked, 8 and 10 points.
    for (int punkty : {8, 10}) {
        QFont zwykla = QApplication::font();
        zwykla.setPointSize(punkty);
        QFont pogrubiona = zwykla;
        pogrubiona.setBold(true);
        for (const QString& t : {QStringLiteral("Program dla Spółek wodnych"), QStringLiteral("Gmina Zbójno")}) {
            // The bold text must put at least a quarter more ink on the page than the regular one.
            const double ile = double(atrament(pogrubiona, t)) / double(atrament(zwykla, t));
            EXPECT_GT(ile, 1.25) << t.toStdString() << " at " << punkty << " points";
        }
    }
}

} // namespace
