/*
 * Drives the four-page installer window TForm1 through real mouse clicks and checks both what a
 * user sees and what ends up on disk. Each test gets a fresh window inside a temporary folder,
 * with its own home folder and a payload path that exists only once a test writes a file there.
 * ScriptedMessages records message boxes and supplies their answers, and ScriptedModal answers
 * modal dialogs with handlers queued in order. Progress is followed through w->Krok and the single
 * visible page. The agreement box on page 1 must be checked before Next leaves that page, which
 * goToPage3 does for the installation tests.
 */
#include "InstallerTestUtil.h"
#include "installer/FM_Dir.h"
#include "installer/FM_Main.h"
#include "installer/FM_NewDir.h"
#include "platform/ui/Messages.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orven::ui;
using namespace orven::test;

namespace {

// The widgets need an application object; gtest_main does not make one.
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps references to argc and argv for as long as it lives, so both are
        // static rather than locals of SetUp.
        static int argc = 1;
        static char name[] = "installer_wizard";
        static char* argv[] = {name, nullptr};
        // An application that already exists is left alone; app then stays null, and deleting it
        // in TearDown does nothing.
        if (!QApplication::instance())
            app = new QApplication(argc, argv);
    }
    void TearDown() override { delete app; }

private:
    QApplication* app = nullptr;
};
// This registers the environment during static initialisation, before main runs the tests; gtest
// takes ownership of the object.
[[maybe_unused]] ::testing::Environment* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtApplication);

QStringList labelTexts(QWidget* page)
{
    QStringList out;
    // Labels are collected from the whole subtree, so text inside nested layouts on the page is
    // included.
    for (QLabel* l : page->findChildren<QLabel*>())
        out << l->text();
    return out;
}

QStringList buttonTexts(QWidget* page)
{
    QStringList out;
    // Only buttons placed directly on the page count. The list follows the children's order, which
    // the tests pin down exactly.
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->parentWidget() == page)
            out << b->text();
    return out;
}

// A click on the box's indicator (the middle of a wide box may be past its text).
void clickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

int visiblePage(TForm1& w)
{
    int found = -1;
    // Returns the index of the one visible page, -1 if none is visible, or -2 if more than one is.
    for (int i = 0; i < 4; ++i)
        if (w.p_strona[i]->isVisible()) {
            if (found >= 0)
                return -2; // more than one
            found = i;
        }
    return found;
}

class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the test stops before any path below is built
        // from it.
        ASSERT_TRUE(tmp.isValid());
        home = tmp.filePath("home");
        QDir().mkpath(home);
        // The home override is set up before the form is built, so the form sees it from
        // construction. TearDown undoes things in reverse order, deleting the form before
        // restoring the home folder.
        env = std::make_unique<orven::test::TemporaryHome>(home);
        w = new TForm1;
        // The payload path is only set here; no file exists there until a test writes one, which
        // the failed-install test relies on.
        w->PlikPakietu = tmp.filePath("OrvenInstall.DAT");
        w->show();
        // The window is waited on until it is exposed, because mouse clicks and visibility checks
        // need it on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void TearDown() override
    {
        delete w;
        env.reset();
    }
    // Pages 0 -> 3 with the agreement accepted.
    void goToPage3()
    {
        QTest::mouseClick(w->btn_next0, Qt::LeftButton);
        clickBox(w->cbx_lic);
        QTest::mouseClick(w->btn_next1, Qt::LeftButton);
        QTest::mouseClick(w->btn_next2, Qt::LeftButton);
        ASSERT_EQ(w->Krok, 3);
    }

    QTemporaryDir tmp;
    QString home;
    std::unique_ptr<orven::test::TemporaryHome> env;
    TForm1* w = nullptr;
    ScriptedMessages msgs;
};

} // namespace

TEST_F(Wizard, PagesTextsAndStartingState)
{
    EXPECT_EQ(w->windowTitle(), "Orven Install");
    EXPECT_EQ(w->size(), QSize(774, 434));
    EXPECT_EQ(w->Krok, 0);
    EXPECT_EQ(visiblePage(*w), 0);

    // Pages 1 to 3 are checked while still hidden; their widgets exist from construction.
    const QStringList p0 = labelTexts(w->p_strona[0]);
    for (const char* t :
         {"Program dla Spółek Wodnych", "Wersja " ORVEN_VERSION_TEXT,
          "Ten instalator zainstaluje na Twoim komputerze aplikację ORVEN.",
          "Kliknij <Dalej>, aby kontynuować instalację. Kliknij <Anuluj>, jeśli chcesz zaniechać instalacji."})
        EXPECT_TRUE(p0.contains(QString::fromUtf8(t))) << t;
    // Page 0's Next text has no trailing space, while pages 1 and 2 use "Dalej > " with one, and
    // these exact texts are pinned.
    EXPECT_EQ(buttonTexts(w->p_strona[0]), (QStringList {"Anuluj", "Dalej >"}));

    const QStringList p1 = labelTexts(w->p_strona[1]);
    EXPECT_TRUE(p1.contains(QStringLiteral("Aby kontynuować instalację, musisz zaakceptować tą umowę licencyjną.")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Przeczytaj ją uważnie.")));
    EXPECT_TRUE(w->m_umowa->isReadOnly());
    EXPECT_FALSE(w->m_umowa->toPlainText().isEmpty());
    EXPECT_EQ(w->cbx_lic->text(), QStringLiteral("Zgadzam się z powyższymi pojęciami i warunkami."));
    EXPECT_FALSE(w->cbx_lic->isChecked());
    EXPECT_EQ(buttonTexts(w->p_strona[1]), (QStringList {"Anuluj", "< Wstecz", "Dalej > "}));
    EXPECT_FALSE(w->btn_next1->isEnabled());

    const QStringList p2 = labelTexts(w->p_strona[2]);
    EXPECT_TRUE(
        p2.contains(QStringLiteral("Wybierz katalog docelowy, w którym aplikacja ORVEN będzie zainstalowana.")));
    EXPECT_TRUE(p2.contains(QStringLiteral(
        "Jeśli chcesz zainstalować aplikację ORVEN w innym katalogu, kliknij <Wybierz> i znajdź inny katalog.")));
    // The default target is under QDir::homePath(), which here is the temporary home folder.
    EXPECT_EQ(w->e_path->text(), QDir::homePath() + "/ORVEN_PRG");
    EXPECT_EQ(w->BitBtn2->text(), "Wybierz ...");
    EXPECT_TRUE(w->cbx_skr_pulpit->isChecked());
    EXPECT_FALSE(w->cbx_skr_menu->isChecked());
    EXPECT_TRUE(w->cbx_ini->isChecked());
    EXPECT_EQ(w->cbx_ini->text(), "Utwórz Orven_Sys.Ini");
    EXPECT_EQ(buttonTexts(w->p_strona[2]), (QStringList {"< Wstecz", "Dalej > ", "Anuluj"}));

    EXPECT_TRUE(labelTexts(w->p_strona[3]).contains(QStringLiteral("Finalizacja instalacji")));
    EXPECT_EQ(buttonTexts(w->p_strona[3]), (QStringList {"Zainstaluj", "Anuluj", "< Wstecz"}));
    // The progress label and bar stay hidden until an installation starts.
    EXPECT_TRUE(w->l_og->isHidden());
    EXPECT_TRUE(w->pb_og->isHidden());
}

// Back, next (or install) and cancel stand in the same places on every page, left
// to right; the first page leaves the back button's place empty.
TEST_F(Wizard, ButtonsKeepTheirPlacesFromPageToPage)
{
    struct Strona {
        QPushButton* wstecz;
        QPushButton* dalej;
        QPushButton* anuluj;
    };
    const Strona strony[] = {{nullptr, w->btn_next0, w->btn_anuluj0},
                             {w->btn_prev1, w->btn_next1, w->btn_anuluj1},
                             {w->btn_prev2, w->btn_next2, w->btn_anuluj2},
                             {w->btn_prev3, w->btn_zainstaluj, w->btn_anuluj3}};
    // Gives a button's rectangle in window coordinates, so buttons on different pages can be
    // compared directly.
    auto miejsce = [this](QPushButton* b) { return QRect(b->mapTo(w, QPoint(0, 0)), b->size()); };
    const QRect dalej = miejsce(w->btn_next0), anuluj = miejsce(w->btn_anuluj0);
    // Next must stand to the left of Cancel.
    EXPECT_LT(dalej.right(), anuluj.left());
    QRect wstecz;
    // Walked as a user does: a page is laid out when it is shown.
    auto dalejDo = [&](int i) {
        if (i == 1)
            QTest::mouseClick(w->btn_next0, Qt::LeftButton);
        if (i == 2) {
            clickBox(w->cbx_lic);
            QTest::mouseClick(w->btn_next1, Qt::LeftButton);
        }
        if (i == 3)
            QTest::mouseClick(w->btn_next2, Qt::LeftButton);
        QApplication::processEvents();
    };
    for (int i = 1; i < 4; ++i) {
        dalejDo(i);
        ASSERT_EQ(visiblePage(*w), i);
        const Strona& s = strony[i];
        if (i == 1) {
            // Back has no place on page 0, so page 1 fixes where it goes, and pages 2 and 3 are
            // compared against that.
            wstecz = miejsce(s.wstecz);
            EXPECT_LT(wstecz.right(), dalej.left());
        }
        EXPECT_EQ(miejsce(s.wstecz), wstecz) << "page " << i;
        EXPECT_EQ(miejsce(s.dalej), dalej) << "page " << i;
        EXPECT_EQ(miejsce(s.anuluj), anuluj) << "page " << i;
    }
}

TEST_F(Wizard, ForwardAndBackThroughThePages)
{
    QTest::mouseClick(w->btn_prev1, Qt::LeftButton); // hidden page: no effect
    EXPECT_EQ(w->Krok, 0);

    QTest::mouseClick(w->btn_next0, Qt::LeftButton);
    EXPECT_EQ(w->Krok, 1);
    EXPECT_EQ(visiblePage(*w), 1);
    // Leaving page 0 shows exactly one message, about the database engine.
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.last().startsWith(
        "Silnik bazy danych Firebird działa razem z programami ORVEN: na jednym komputerze nie trzeba instalować "
        "Serwera Firebird."));
    EXPECT_FALSE(msgs.last().contains("Win")) << msgs.last().toStdString();

    // Unchecked agreement: the page stays and the box gets the focus, even after
    // the button was enabled by checking and unchecking.
    QApplication::setActiveWindow(w);
    clickBox(w->cbx_lic);
    EXPECT_TRUE(w->btn_next1->isEnabled());
    clickBox(w->cbx_lic);
    // Unchecking the box leaves Next enabled, so the page itself has to refuse the step.
    EXPECT_TRUE(w->btn_next1->isEnabled());
    w->btn_next1->setFocus();
    QTest::mouseClick(w->btn_next1, Qt::LeftButton);
    EXPECT_EQ(w->Krok, 1);
    EXPECT_EQ(visiblePage(*w), 1);
    EXPECT_EQ(w->focusWidget(), w->cbx_lic);

    clickBox(w->cbx_lic);
    QTest::mouseClick(w->btn_next1, Qt::LeftButton);
    EXPECT_EQ(w->Krok, 2);

    // Choices on page 2 survive a trip to page 3 and back.
    w->e_path->setText(tmp.filePath("folder z odstępem"));
    clickBox(w->cbx_skr_menu);
    clickBox(w->cbx_ini);
    QTest::mouseClick(w->btn_next2, Qt::LeftButton);
    EXPECT_EQ(visiblePage(*w), 3);
    QTest::mouseClick(w->btn_prev3, Qt::LeftButton);
    EXPECT_EQ(w->Krok, 2);
    EXPECT_EQ(visiblePage(*w), 2);
    EXPECT_EQ(w->e_path->text(), tmp.filePath("folder z odstępem"));
    EXPECT_TRUE(w->cbx_skr_menu->isChecked());
    EXPECT_FALSE(w->cbx_ini->isChecked());
    QTest::mouseClick(w->btn_prev2, Qt::LeftButton);
    QTest::mouseClick(w->btn_prev1, Qt::LeftButton);
    EXPECT_EQ(w->Krok, 0);
    EXPECT_EQ(visiblePage(*w), 0);

    QTest::mouseClick(w->btn_anuluj0, Qt::LeftButton);
    // Cancel hides the window.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Wizard, ChoosingAndCreatingTheTargetFolder)
{
    QTest::mouseClick(w->btn_next0, Qt::LeftButton);
    clickBox(w->cbx_lic);
    QTest::mouseClick(w->btn_next1, Qt::LeftButton);

    const QString base = tmp.filePath("wybór");
    QDir().mkpath(base);
    // Handlers run in order as modal dialogs open. The one pushed inside the first handler answers
    // the "Nowy katalog" dialog that dir->BitBtn2 opens.
    ScriptedModal modal;
    modal.push([&](QDialog* d) {
        auto* dir = qobject_cast<Tform_dir*>(d);
        EXPECT_NE(dir, nullptr);
        EXPECT_EQ(dir->windowTitle(), QStringLiteral("Wybierz katalog instalacji aplikacji ORVEN"));
        EXPECT_FALSE(dir->Wybrano);
        EXPECT_TRUE(dir->ustawKatalogListy(base));
        // "Nowy katalog" asks for a name, creates the folder and keeps the list where it was.
        modal.push([&](QDialog* d2) {
            auto* nd = qobject_cast<Tform_new_dir*>(d2);
            EXPECT_NE(nd, nullptr);
            EXPECT_EQ(nd->windowTitle(), QStringLiteral("Utwórz katalog"));
            EXPECT_EQ(nd->e_name->text(), "ORVEN_PRG");
            nd->e_name->setText(QStringLiteral("Nowy ORVEN"));
            QTest::mouseClick(nd->BitBtn1, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(dir->BitBtn2, Qt::LeftButton);
        EXPECT_TRUE(QFileInfo(base + "/Nowy ORVEN").isDir());
        // After creating the folder, the list still shows the base folder rather than moving into
        // the new one.
        EXPECT_EQ(dir->katalogListy(), QDir::cleanPath(base));
        EXPECT_FALSE(dir->DirectoryListBox1->findItems("Nowy ORVEN", Qt::MatchExactly).isEmpty());
        // Into the new folder by double click, then "Wybierz".
        auto* item = dir->DirectoryListBox1->findItems("Nowy ORVEN", Qt::MatchExactly).value(0);
        // A double click moves the list into the folder, and "Wybierz" then takes the current list
        // folder.
        emit dir->DirectoryListBox1->itemDoubleClicked(item);
        QTest::mouseClick(dir->BitBtn1, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    // modal.shown records each dialog's object name in the order the dialogs opened.
    EXPECT_EQ(modal.shown, (QStringList {"form_dir", "form_new_dir"}));
    EXPECT_EQ(w->e_path->text(), QDir::cleanPath(base + "/Nowy ORVEN"));

    // A dialog closed without "Wybierz" leaves the edit as it was.
    modal.push([](QDialog*) { return int(QDialog::Rejected); });
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(w->e_path->text(), QDir::cleanPath(base + "/Nowy ORVEN"));

    // The dialog opens in the home folder, and a highlighted folder is the one taken.
    QDir().mkpath(base + "/Drugi");
    modal.push([&](QDialog* d) {
        auto* dir = qobject_cast<Tform_dir*>(d);
        // The dialog starts in the home folder again rather than where the previous choice was
        // made.
        EXPECT_EQ(dir->katalogListy(), QDir::cleanPath(QDir::homePath()));
        EXPECT_TRUE(dir->ustawKatalogListy(base));
        // Here the folder is only highlighted, not entered, and the highlighted one is still the
        // one taken.
        dir->DirectoryListBox1->setCurrentItem(dir->DirectoryListBox1->findItems("Drugi", Qt::MatchExactly).value(0));
        QTest::mouseClick(dir->BitBtn1, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(w->e_path->text(), QDir::cleanPath(base + "/Drugi"));
}

TEST_F(Wizard, InstallAsksThenInstallsAndCloses)
{
    // The second file goes into the DAT subfolder with mode 2.
    const QList<File> files {{"Orven", "", 0, "#!/bin/sh\n"}, {"Orven.fdb", "DAT", 2, "db"}};
    ASSERT_TRUE(writeFile(w->PlikPakietu, payload(files)));
    goToPage3();
    const QString target = tmp.filePath("ORVEN PRG");
    w->e_path->setText(target);

    msgs.clear();
    // Answering No to the confirmation creates nothing and keeps the window open.
    msgs.answer(No);
    QTest::mouseClick(w->btn_zainstaluj, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(),
              QStringList {"Instalator jest gotowy do zainstalowania aplikacji ORVEN.\n\n"
                           "Czy rozpocząć instalację programu ORVEN w katalogu \n"
                           + target + "?"});
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(w->isVisible());

    msgs.clear();
    QTest::mouseClick(w->btn_zainstaluj, Qt::LeftButton); // Yes
    // The first message is the confirmation and the second reports success.
    EXPECT_EQ(msgs.texts().value(1), QStringLiteral("Program ORVEN został zainstalowany na Twoim komputerze"));
    EXPECT_EQ(readFile(target + "/DAT/Orven.fdb"), QByteArray("db"));
    // The ini file and desktop entry come from the page 2 boxes left at their defaults: ini and
    // desktop checked, menu unchecked.
    EXPECT_TRUE(QFileInfo::exists(target + "/Orven_Sys.ini"));
    EXPECT_TRUE(QFileInfo::exists(home + "/Desktop/Orven.desktop"));
    EXPECT_FALSE(QFileInfo::exists(home + "/.local/share/applications/Orven.desktop"));
    // The progress bar ends with its value equal to its maximum.
    EXPECT_EQ(w->pb_og->maximum(), 12);
    EXPECT_EQ(w->pb_og->value(), 12);
    // After a successful installation the window closes.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Wizard, FailedInstallationStaysOnTheLastPage)
{
    goToPage3(); // no payload file
    const QString target = tmp.filePath("ORVEN PRG");
    w->e_path->setText(target);
    msgs.clear();
    QTest::mouseClick(w->btn_zainstaluj, Qt::LeftButton);
    // There are two messages: the confirmation, answered Yes by default, and then the error.
    ASSERT_EQ(msgs.entries.size(), 2);
    EXPECT_EQ(msgs.entries[1].text,
              QStringLiteral("Podczas instalacji wystąpił błąd.\nTreść błędu:\nBrak pliku: OrvenInstall.DAT."));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Krok, 3);
    // After a failure the progress widgets stay shown, and the window remains on page 3, so the
    // user can retry.
    EXPECT_TRUE(w->l_og->isVisible());
    EXPECT_TRUE(w->pb_og->isVisible());
    EXPECT_FALSE(QFileInfo::exists(target));

    // "Zainstaluj" again once the payload is there.
    ASSERT_TRUE(writeFile(w->PlikPakietu, payload({{"a.txt", "", 0, "a"}})));
    msgs.clear();
    QTest::mouseClick(w->btn_zainstaluj, Qt::LeftButton);
    // The retry reuses the same target path and succeeds without going back through the pages.
    EXPECT_EQ(msgs.last(), QStringLiteral("Program ORVEN został zainstalowany na Twoim komputerze"));
    EXPECT_TRUE(QFileInfo::exists(target + "/a.txt"));
}
