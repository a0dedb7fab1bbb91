// Every window the main menu opens, and the cards, pickers and list tools they open,
// laid out in the windows' face over the demo data: no column title, caption, label or
// button text is cut, no "..." button is blank, read-only fields show their text whole.
// With ORVEN_ZRZUTY set to a folder, each window looked at is also saved there as a PNG.
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "core/Okna.h"
#include "documents/DM_Raporty.h"
#include "window/WindowRegistry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Style.h"
#include "tools/Demo.h"
#include "schema/Passwords.h"
#include "tests/support/TestApp.h"
#include "users/Fm_users.h"
#include "registers/Okna.h"
#include <QScrollArea>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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

namespace {

bool widoczny(const QWidget* w) { return w->isVisible() && w->width() > 0; }

QString bezSkrotu(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

QString nazwa(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

// What is cut in one shown window, one line each.
QStringList obciete(QWidget* okno)
{
    QStringList out;
    const auto zle = [&](const QWidget* w, const QString& co, int potrzeba, int jest) {
        out << QStringLiteral("%1: %2 \"%3\" needs %4, has %5").arg(nazwa(okno), nazwa(w), co).arg(potrzeba).arg(jest);
    };
    for (QLabel* l : okno->findChildren<QLabel*>()) {
        if (!widoczny(l) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QString t = l->buddy() ? bezSkrotu(l->text()) : l->text();
        int potrzeba = 0;
        for (const QString& linia : t.split(QLatin1Char('\n')))
            potrzeba = std::max(potrzeba, l->fontMetrics().horizontalAdvance(linia));
        const int jest = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        if (potrzeba > jest)
            zle(l, t, potrzeba, jest);
    }
    for (QAbstractButton* b : okno->findChildren<QAbstractButton*>()) {
        if (!widoczny(b) || qobject_cast<QTabBar*>(b->parentWidget()))
            continue;
        if (auto* tb = qobject_cast<QToolButton*>(b)) {
            const QAction* a = tb->defaultAction();
            if (a && !a->text().isEmpty() && b->text().isEmpty() && b->icon().isNull())
                out << QStringLiteral("%1: %2 blank (its action says \"%3\")").arg(nazwa(okno), nazwa(b), a->text());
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
        const int potrzeba = przycisk ? std::min(hint, tekst + 8) : hint;
        if (b->width() < potrzeba)
            zle(b, t, potrzeba, b->width());
    }
    for (QGroupBox* g : okno->findChildren<QGroupBox*>()) {
        if (!widoczny(g) || g->title().isEmpty())
            continue;
        QFont f = g->font();
        const int potrzeba = QFontMetrics(f).horizontalAdvance(bezSkrotu(g->title())) + 16;
        if (g->width() < potrzeba)
            zle(g, g->title(), potrzeba, g->width());
    }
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
            if (h->isSectionHidden(i) || (h->stretchLastSection() && h->visualIndex(i) == h->count() - 1))
                continue;
            const QString t = h->model()->headerData(i, h->orientation()).toString();
            if (t.isEmpty() || h->sectionSize(i) == 0)
                continue;
            if (h->sectionSize(i) < h->sectionSizeHint(i))
                zle(h->parentWidget(), QStringLiteral("column \"%1\"").arg(t), h->sectionSizeHint(i),
                    h->sectionSize(i));
        }
    }
    for (QLineEdit* e : okno->findChildren<QLineEdit*>()) {
        if (!widoczny(e) || !e->isReadOnly() || e->text().isEmpty() || !e->inputMask().isEmpty())
            continue;
        // The start of the text shows, and all of it where the field was laid out for it.
        if (e->cursorPosition() != 0 && e->fontMetrics().horizontalAdvance(e->text()) > e->width() - 8)
            out << QStringLiteral("%1: %2 shows the end of \"%3\"").arg(nazwa(okno), nazwa(e), e->text());
    }
    // Nothing hangs over the edge of the window or of the pane it stands in.
    for (QWidget* c : okno->findChildren<QWidget*>()) {
        if (!widoczny(c)
            || !(qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)))
            continue;
        bool przewijany = false;
        for (QWidget* p = c->parentWidget(); p && p != okno; p = p->parentWidget())
            przewijany = przewijany || qobject_cast<QScrollArea*>(p);
        const QRect widac = c->visibleRegion().boundingRect();
        if (!przewijany && widac.width() < c->width())
            zle(c, QStringLiteral("edge"), c->width(), widac.width());
    }
    if (okno->isWindow() && !okno->windowTitle().isEmpty() && okno->width() < ui::szerokoscNaTytul(okno->windowTitle()))
        zle(okno, QStringLiteral("caption \"%1\"").arg(okno->windowTitle()), ui::szerokoscNaTytul(okno->windowTitle()),
            okno->width());
    return out;
}

// Hands each modal window to the walk instead of a nested loop.
class Obchod : public ui::ModalSeam {
public:
    QStringList bledy;
    QStringList obejrzane;
    QString zrzuty = qEnvironmentVariable("ORVEN_ZRZUTY");
    int glebokosc = 0;
    std::function<int(QDialog*)> wybor; // answers one dialog instead of looking at it

    int exec(QDialog* d) override
    {
        if (d->objectName() == QLatin1String("form_identi")) {
            auto* w = static_cast<Tform_identi*>(d);
            w->e_user->setText(QStringLiteral("ADMIN"));
            w->e_pass->setText(defaultAdminPassword());
            w->BitBtn1->click();
            return w->result();
        }
        if (wybor) {
            auto f = std::exchange(wybor, {});
            return f(d);
        }
        d->show();
        obejrzyj(d);
        d->hide();
        return QDialog::Rejected;
    }

    void pokaz(QWidget* w)
    {
        QCoreApplication::processEvents();
        obejrzane << nazwa(w);
        bledy << obciete(w);
        if (!zrzuty.isEmpty()) {
            QDir().mkpath(zrzuty);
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
            const int byla = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (i == byla || !t->isTabEnabled(i))
                    continue;
                t->setCurrentIndex(i);
                pokaz(w);
            }
            t->setCurrentIndex(byla);
        }
        if (glebokosc >= 2)
            return;
        ++glebokosc;
        // The list tools work on the grid that has the focus.
        QApplication::setActiveWindow(w->window());
        if (auto* siatka = w->findChild<QTableView*>())
            siatka->setFocus();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            const QString t = qobject_cast<QToolButton*>(b) && static_cast<QToolButton*>(b)->defaultAction()
                ? static_cast<QToolButton*>(b)->defaultAction()->text()
                : b->text();
            if (t == QLatin1String("...") && widoczny(b) && b->isEnabled())
                b->click();
        }
        for (const char* a :
             {"AC_Sortuj", "AC_Obliczenia", "AC_Zliczanie", "AC_Zlicz", "AC_FiltrLista", "AC_Filtr", "AC_Gen_Odsetki"})
            for (QAction* akcja : w->findChildren<QAction*>(QLatin1String(a)))
                if (akcja->isEnabled())
                    akcja->trigger();
        --glebokosc;
    }
};

class NapisyOkien : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QApplication* app = orven::test::ensureApp();
        ui::applyTurquoiseGrayStyle(*app);
        ui::ustawCzcionkeOkien(*app);
        setPasswordCost(PasswordCost::Minimal);
        core::zarejestrujOkna();
    }
};

TEST_F(NapisyOkien, TheWindowsFaceIsTahomaEightPoints)
{
    const QFont f = QApplication::font();
    EXPECT_EQ(f.pointSize(), 8);
    EXPECT_EQ(QFontInfo(f).family(), "Tahoma") << "fonts-wine's Tahoma missing?";
}

TEST_F(NapisyOkien, NothingIsCutInTheWindowsOfTheMenu)
{
    QTemporaryDir dir;
    const QString demo = dir.filePath("demo");
    QProcess p;
    p.start(qEnvironmentVariable("ORVEN_TEST_BINARY_DIR") + "/tools/orven-db", {"demo", demo, "--members", "40"});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    ui::ScriptedMessages msgs;
    msgs.defaultAnswer = ui::No; // every question declined: the walk changes nothing
    Obchod obchod;
    ui::ModalSeam* poprzedni = ui::setModalSeam(&obchod);
    {
        auto dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + demo + "/Orven_Sys.ini"});
        dm->PlikIni = dir.filePath("ORVEN.INI");
        dm->DataModuleCreate();
        auto main = std::make_unique<Tform_main>(nullptr, QStringList {}, "/opt/orven/Orven");
        ASSERT_FALSE(main->Zakonczony());
        auto raporty = std::make_unique<TDM_Raporty>();
        dm->kontekst.raporty = raporty.get();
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
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        main.reset();
        dm->kontekst.raporty = nullptr;
    }
    ui::setModalSeam(poprzedni);
    EXPECT_GT(obchod.obejrzane.size(), 40) << obchod.obejrzane.join(' ').toStdString();
    for (const QString& b : obchod.bledy)
        ADD_FAILURE() << b.toStdString();
}

} // namespace
