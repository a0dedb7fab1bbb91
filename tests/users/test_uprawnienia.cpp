// The permission editor and the no-permission window.
#include "UsersFixture.h"
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "users/Fm_upr.h"
#include "users/Fm_upr_show.h"
#include "users/Fm_users.h"
#include "users/Okna.h"
#include "platform/ui/Messages.h"
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace orven;
using namespace orven::powloka;
using namespace orven::test;
using namespace orven::okna;
using namespace orven::schemat;

// Adds helpers to UsersDb for creating a user to edit and for reading the editor's permission tree
// by node id.
class Editor : public UsersDb {
protected:
    // Inserts an active, unused user and reads its ID_USER back by identifier. The lookup assumes
    // the identifier is unique, so that scalar returns that one row.
    int addUser(const QString& ident)
    {
        exec("INSERT INTO USERS (IDENTYFIKATOR, NAZWISKO, IMIE, AKTYWNY, UZYTY) VALUES (:I, 'Nowak', 'Jan', 1, 0)",
             {{"I", ident}});
        return scalar("SELECT ID_USER FROM USERS WHERE IDENTYFIKATOR = :I", {{"I", ident}}).toInt();
    }
    // Walks every item of the tree depth-first and returns the first whose IdUprawnienia equals
    // id, or nullptr when no node has it. Callers dereference the result directly, so each id they
    // ask for must exist in the schema.
    QTreeWidgetItem* node(Tform_upr& e, int id)
    {
        for (QTreeWidgetItemIterator i(e.TV); *i; ++i)
            if (Tform_upr::IdUprawnienia(*i) == id)
                return *i;
        return nullptr;
    }
    // Appends Stan of each node in pre-order, one digit per node. The seeded schema has 14 nodes,
    // so a user without rights reads "00000000000000".
    QString states(Tform_upr& e)
    {
        QString s;
        for (QTreeWidgetItemIterator i(e.TV); *i; ++i)
            s += QString::number(Tform_upr::Stan(*i));
        return s;
    }
};

// Runs one editing session for a user with no rights: load, toggle, grant all, save. It then reads
// UPRAWNIENIA directly to see the committed rows, and opens a second editor to check an update.
TEST_F(Editor, LoadToggleGrantAllAndSaveCommitted)
{
    const int jan = addUser("JAN");
    Tform_upr e(dm->kontekst, nullptr);
    e.IdUzytkownikaEdytowanego = jan;
    e.WczytajSchematUpr();
    ASSERT_EQ(e.TV->topLevelItemCount(), 1);
    EXPECT_EQ(e.TV->topLevelItem(0)->text(0), "ORVEN");
    EXPECT_EQ(e.TV->currentItem(), e.TV->topLevelItem(0));
    // Fourteen digits match the 14 rows the save writes later, one per node.
    EXPECT_EQ(states(e), "00000000000000"); // a new user has nothing
    EXPECT_FALSE(node(e, 4)->isExpanded());
    EXPECT_TRUE(node(e, 12)->isExpanded());
    EXPECT_EQ(Tform_upr::DefProsta(node(e, 13)), "BO");

    // Space on a parent toggles that node alone.
    e.TV->setCurrentItem(node(e, 10));
    // Only node 10 flips. Node 11 stays 0, so toggling does not pass down to the nodes below.
    QTest::keyClick(e.TV, Qt::Key_Space);
    EXPECT_EQ(Tform_upr::Stan(node(e, 10)), 1);
    EXPECT_EQ(Tform_upr::Stan(node(e, 11)), 0);
    EXPECT_TRUE(e.Zmieniono);
    // Reset so the next check proves that NadajWszystkieExecute sets the flag itself, not the
    // earlier keypress.
    e.Zmieniono = false;
    e.NadajWszystkieExecute();
    EXPECT_TRUE(e.Zmieniono);
    EXPECT_EQ(states(e), "11111111111111");
    EXPECT_EQ(e.TV->currentItem(), node(e, 10)); // selection kept
    // The current item is still node 10 because granting all kept the selection, so the button
    // revokes only that node.
    e.bt_przelacz->click(); // 10 off again
    e.bt_zapisz->click();
    EXPECT_FALSE(e.Zmieniono);
    EXPECT_EQ(e.result(), QDialog::Accepted);

    // Committed: another workstation sees one row per node.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = :U", {{"U", jan}}).toInt(), 14);
    // 14 rows minus the revoked node 10 gives a sum of 13.
    EXPECT_EQ(scalar("SELECT SUM(UPR) FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = :U", {{"U", jan}}).toInt(), 13);
    EXPECT_EQ(
        scalar("SELECT UPR FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = :U AND ID_UPRAWNIENIA = 10", {{"U", jan}}).toInt(),
        0);

    // Saving again updates the rows in place.
    Tform_upr e2(dm->kontekst, nullptr);
    e2.IdUzytkownikaEdytowanego = jan;
    e2.WczytajSchematUpr();
    EXPECT_EQ(Tform_upr::Stan(node(e2, 10)), 0);
    EXPECT_EQ(Tform_upr::Stan(node(e2, 11)), 1);
    e2.ZabierzWszystkieExecute();
    e2.ZapiszUprawnieniaExecute();
    // The count stays 14 after revoking all and saving again, so rows are updated rather than
    // added; the sum drops to 0.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = :U", {{"U", jan}}).toInt(), 14);
    EXPECT_EQ(scalar("SELECT SUM(UPR) FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = :U", {{"U", jan}}).toInt(), 0);
}

TEST_F(Editor, ClosingAsksOnlyAfterAChange)
{
    // Records each message text shown. answer() queues the reply that the next question receives.
    ui::ScriptedMessages msgs;
    Tform_upr e(dm->kontekst, nullptr);
    e.IdUzytkownikaEdytowanego = 1;
    e.WczytajSchematUpr();
    EXPECT_EQ(states(e), "11111111111111"); // ADMIN from the seed
    e.show();
    e.PrzelaczExecute();
    // Queued before reject() so the unsaved-changes question gets Cancel, which keeps the dialog
    // open.
    msgs.answer(ui::Cancel);
    e.reject();
    EXPECT_TRUE(e.isVisible()); // Cancel keeps it open
    EXPECT_EQ(msgs.last(), "Uprawnienia nie zostały zapisane.\nCzy zapiszać uprawnienia?");
    msgs.answer(ui::No);
    e.close();
    EXPECT_FALSE(e.isVisible());
    // Two entries: the Cancel question and the No question. No closes the dialog without saving.
    EXPECT_EQ(msgs.entries.size(), 2);
    // 14 means ADMIN's seeded rights are unchanged after answering No.
    EXPECT_EQ(scalar("SELECT SUM(UPR) FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = 1").toInt(), 14); // nothing saved

    Tform_upr e2(dm->kontekst, nullptr);
    e2.IdUzytkownikaEdytowanego = 1;
    e2.WczytajSchematUpr();
    e2.show();
    e2.PrzelaczExecute(); // root off
    // Yes saves while closing, so root node 1 is stored as 0.
    msgs.answer(ui::Yes);
    e2.close();
    EXPECT_EQ(scalar("SELECT UPR FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = 1 AND ID_UPRAWNIENIA = 1").toInt(), 0);

    Tform_upr e3(dm->kontekst, nullptr);
    e3.IdUzytkownikaEdytowanego = 1;
    e3.WczytajSchematUpr();
    e3.show();
    e3.ZwinWszystkoExecute();
    EXPECT_FALSE(e3.TV->topLevelItem(0)->isExpanded());
    e3.RozwinWszystkoExecute();
    EXPECT_TRUE(node(e3, 4)->isExpanded());
    e3.PrzelaczExecute();
    // The save clears Zmieniono, so closing asks nothing. The message count stays at 3, the third
    // being e2's Yes question.
    e3.bt_zapisz->click(); // saved: closing asks nothing
    EXPECT_FALSE(e3.isVisible());
    EXPECT_EQ(msgs.entries.size(), 3);
}

TEST_F(Editor, NoPermissionWindowShowsThePath)
{
    // For node 13 the path runs from the root down, each level indented by two more spaces. Id 77
    // is not in the schema and gives empty text.
    Tform_upr_show w(dm->kontekst, nullptr, 13);
    EXPECT_EQ(w.windowTitle(), "Brak uprawnienia");
    EXPECT_EQ(w.m_sciezka->toPlainText(), QString("- ORVEN\n  - Inne\n    - Bilans otwarcia"));
    Tform_upr_show none(dm->kontekst, nullptr, 77);
    EXPECT_TRUE(none.m_sciezka->toPlainText().isEmpty());
}

// The main window's gate and menu entry, with the login scripted.
TEST_F(Editor, MenuEntryPassesTheGateAndOwnRightsApplyAtOnce)
{
    // Registers the users windows so Wykonaj("ACT_Users") can open form_users.
    uzytkownicy::zarejestrujOkna(rejestrOkien());
    // Without node 10, ADMIN's login grants no access to the users list.
    exec("UPDATE UPRAWNIENIA SET UPR = 0 WHERE ID_UZYTKOWNIK = 1 AND ID_UPRAWNIENIA = 10");
    // Handlers pushed here answer modal dialogs in the order those dialogs open; shown records
    // each dialog's object name.
    ui::ScriptedModal modal;
    modal.push([&](QDialog* dlg) {
        auto* w = static_cast<Tform_identi*>(dlg);
        w->e_user->setText("ADMIN");
        w->e_pass->setText(defaultAdminPassword());
        w->BitBtn1->click();
        return w->result();
    });
    QString path;
    // The second dialog is the refusal window; its path names the missing node under the root.
    modal.push([&](QDialog* dlg) {
        path = static_cast<Tform_upr_show*>(dlg)->m_sciezka->toPlainText();
        return int(QDialog::Accepted);
    });
    auto main = std::make_unique<Tform_main>(nullptr, QStringList {}, "/opt/orven/Orven");
    main->Wykonaj("ACT_Users");
    EXPECT_EQ(modal.shown, QStringList({"form_identi", "form_upr_show"}));
    EXPECT_EQ(path, QString("- ORVEN\n  - Użytkownicy"));
    EXPECT_EQ(main->ZnajdzOkno("form_users"), nullptr);

    // Node 10 given back (read at the next login): the list opens, once.
    exec("UPDATE UPRAWNIENIA SET UPR = 1 WHERE ID_UZYTKOWNIK = 1 AND ID_UPRAWNIENIA = 10");
    // zaloguj re-reads the rights. The second Wykonaj reuses the open list instead of adding
    // another subwindow, which leaves one subwindow.
    zaloguj(1);
    main->Wykonaj("ACT_Users");
    main->Wykonaj("ACT_Users");
    auto* users = qobject_cast<Tform_users*>(main->ZnajdzOkno("form_users"));
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(main->mdi->subWindowList().size(), 1);

    // ADMIN takes node 2 from himself through "Uprawnienia": the gate answers at once.
    ASSERT_TRUE(users->q_users->locate("ID_USER", Value(1)));
    modal.push([](QDialog* dlg) {
        auto* e = static_cast<Tform_upr*>(dlg);
        EXPECT_EQ(e->e_uzytkownik->text(), "Systemu Administrator");
        for (QTreeWidgetItemIterator i(e->TV); *i; ++i)
            if (Tform_upr::IdUprawnienia(*i) == 2)
                e->TV->setCurrentItem(*i);
        e->PrzelaczExecute();
        e->ZapiszUprawnieniaExecute();
        return e->result();
    });
    EXPECT_TRUE(dm->MaUprawnienie(2));
    users->AC_NadajUprawnienia->trigger();
    // The check reflects the save at once, without a new login.
    EXPECT_FALSE(dm->MaUprawnienie(2));
    EXPECT_EQ(modal.shown.last(), "form_upr");

    // Without node 11 the editor is refused.
    exec("UPDATE UPRAWNIENIA SET UPR = 0 WHERE ID_UZYTKOWNIK = 1 AND ID_UPRAWNIENIA = 11");
    zaloguj(1);
    // The refusal window is accepted unanswered. The last shown name proves the editor itself
    // never opened.
    modal.push([](QDialog*) { return int(QDialog::Accepted); });
    users->AC_NadajUprawnienia->trigger();
    EXPECT_EQ(modal.shown.last(), "form_upr_show");
    main->mdi->closeAllSubWindows();
}
