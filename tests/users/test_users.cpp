// The users list and the user card on a real database.
#include "UsersFixture.h"
#include "users/Fm_users.h"
#include "users/Fm_users_edit.h"
#include "platform/ui/Messages.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace orven;
using namespace orven::test;
using namespace orven::schemat;
using namespace orven::wspolne;

namespace {

// Card holds what the handler types into the user card. A null QString leaves that field as the
// card opened it, while aktywny is always applied.
struct Card {
    QString ident, imie, nazwisko, haslo;
    bool aktywny = true;
};

// Fills the card as a user would and presses "Zapisz".
ui::ScriptedModal::Handler fill(const Card& c, QStringList* seen = nullptr)
{
    // Captures the card by value because the handler runs later, when the card opens. seen
    // receives the identifier and password text as they were on opening, before any edit.
    return [c, seen](QDialog* dlg) {
        auto* e = static_cast<Tform_users_edit*>(dlg);
        if (seen)
            *seen << e->dbe_identyfikator->text() << e->dbe_haslo->text();
        if (!c.ident.isNull()) {
            e->dbe_identyfikator->clear();
            // Typed key by key rather than set, so the card's own input handling runs. The test
            // expects lower-case input stored in upper case.
            QTest::keyClicks(e->dbe_identyfikator, c.ident);
        }
        if (!c.imie.isNull())
            e->dbe_imie->setText(c.imie);
        if (!c.nazwisko.isNull())
            e->dbe_nazwisko->setText(c.nazwisko);
        if (!c.haslo.isNull())
            e->dbe_haslo->setText(c.haslo);
        e->cbx_aktywny->setChecked(c.aktywny);
        e->bt_zapisz->click();
        return e->result();
    };
}

} // namespace

// No helpers beyond UsersDb.
class UsersList : public UsersDb { };

TEST_F(UsersList, ColumnsButtonsAndKeys)
{
    Tform_users w(dm->kontekst, nullptr);
    EXPECT_EQ(w.windowTitle(), "Użytkownicy");
    QStringList titles;
    QList<int> widths;
    for (const auto& c : w.siatka()->columns())
        titles << c.title, widths << c.width;
    EXPECT_EQ(titles, QStringList({"Identyfikator", "Nazwisko", "Imię", "Aktywny"}));
    // Only the first three widths are pinned; the Aktywny column's width is not checked.
    EXPECT_EQ(widths.mid(0, 3), QList<int>({112, 229, 246}));
    QStringList buttons;
    for (QAction* a : w.pasekNarzedzi()->actions())
        buttons << a->text();
    EXPECT_EQ(buttons, QStringList({"Pokaż", "Dodaj", "Popraw", "Usuń", "&Uprawnienia", "Odśwież", "Sortuj"}));
    EXPECT_EQ(w.AC_NadajUprawnienia->shortcut(), QKeySequence(Qt::ALT | Qt::Key_U));
    EXPECT_EQ(w.AC_NadajUprawnienia->toolTip(), "Nadawanie uprawnień");
    EXPECT_EQ(w.AC_Sort->objectName(), "AC_Sort");
    EXPECT_EQ(w.AC_Sort->shortcut(), QKeySequence(Qt::Key_F4));
    // The list opens on the seeded ADMIN row. S_AKT is computed as "Tak" and its field is
    // read-only.
    EXPECT_EQ(w.q_users->value("IDENTYFIKATOR").toString(), "ADMIN");
    EXPECT_EQ(w.q_users->value("S_AKT").toString(), "Tak");
    EXPECT_TRUE(w.q_users->field("S_AKT").readOnly);
}

TEST_F(UsersList, AddModifyAndDeleteThroughTheCard)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    Tform_users w(dm->kontekst, nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    w.siatka()->setFocus();

    // Dodaj: typed in lower case, stored upper case, password only as a hash, committed.
    modal.push(fill({"jan", "Jan", "Nowak", "tajne-1"}));
    // F3 on the grid opens the card in add mode, like AC_Dodaj.
    QTest::keyClick(w.siatka(), Qt::Key_F3);
    EXPECT_EQ(modal.shown, QStringList({"form_users_edit"}));
    const Value id = scalar("SELECT ID_USER FROM USERS WHERE IDENTYFIKATOR = 'JAN'");
    ASSERT_FALSE(id.isNull()) << msgs.texts().join(" / ").toStdString();
    EXPECT_GE(id.toInt(), 20); // from the insert trigger
    const QString hash = scalar("SELECT HASLO FROM USERS WHERE ID_USER = :I", {{"I", id}}).toString();
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_TRUE(checkPassword(hash, "tajne-1"));
    // Packs both flags into one number: 10 means AKTYWNY 1 and UZYTY 0.
    EXPECT_EQ(scalar("SELECT AKTYWNY * 10 + UZYTY FROM USERS WHERE ID_USER = :I", {{"I", id}}).toInt(), 10);
    EXPECT_EQ(w.q_users->rowCount(), 2); // refreshed

    // A second user with the same identifier: a message, the card stays, nothing stored.
    modal.push([](QDialog* dlg) {
        auto* e = static_cast<Tform_users_edit*>(dlg);
        e->dbe_identyfikator->setText("JAN");
        e->dbe_nazwisko->setText("Inny");
        e->bt_zapisz->click();
        EXPECT_NE(e->result(), QDialog::Accepted);
        e->bt_rezygnuj->click();
        return e->result();
    });
    w.AC_Dodaj->trigger();
    EXPECT_EQ(msgs.last(), "Użytkownik o identyfikatorze \"JAN\" już istnieje.\nPodaj inny identyfikator.");
    // Still two users, ADMIN and JAN: the duplicate was not stored.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERS").toInt(), 2);

    // Every field left empty: the identifier is required, worded as every required field.
    modal.push([](QDialog* dlg) {
        auto* e = static_cast<Tform_users_edit*>(dlg);
        e->bt_zapisz->click();
        EXPECT_NE(e->result(), QDialog::Accepted);
        e->bt_rezygnuj->click();
        return e->result();
    });
    w.AC_Dodaj->trigger();
    EXPECT_EQ(msgs.last(), "Pole \"Identyfikator\" nie może pozostać puste.");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERS").toInt(), 2);

    // Popraw with the password left empty: the card shows no password and keeps the hash.
    ASSERT_TRUE(w.q_users->locate("ID_USER", id));
    QStringList seen;
    // Only the surname and the active flag change. The identifier, first name and password stay as
    // the card loaded them.
    modal.push(fill({QString(), QString(), "Nowakowski", QString(), false}, &seen));
    w.AC_Popraw->trigger();
    // The card shows the identifier but leaves the password field empty. Saving with it empty
    // keeps the stored hash, as checked below.
    EXPECT_EQ(seen, QStringList({"JAN", ""}));
    EXPECT_EQ(scalar("SELECT NAZWISKO FROM USERS WHERE ID_USER = :I", {{"I", id}}).toString(), "Nowakowski");
    EXPECT_EQ(scalar("SELECT HASLO FROM USERS WHERE ID_USER = :I", {{"I", id}}).toString(), hash);
    EXPECT_EQ(w.q_users->value("ID_USER").toInt(), id.toInt()); // relocated
    // An inactive user shows an empty S_AKT instead of "Tak".
    EXPECT_EQ(w.q_users->value("S_AKT").toString(), "");

    // Usuń asks in the card; No keeps the user, Yes deletes and commits.
    msgs.answer(ui::No);
    w.AC_Usun->trigger();
    EXPECT_EQ(msgs.last(), "Czy usunąć użytkownika?\n\nJan Nowakowski");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERS").toInt(), 2);
    msgs.answer(ui::Yes);
    w.AC_Usun->trigger();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USERS").toInt(), 1);
    EXPECT_EQ(w.q_users->rowCount(), 1);
    // Four cards were shown: add, duplicate, empty and Popraw. Neither delete opened a card.
    EXPECT_EQ(modal.shown.size(), 4); // delete shows no card
}

TEST_F(UsersList, BuiltInUserAndMissingRows)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    Tform_users_edit card(dm->kontekst, nullptr);
    // Deleting ADMIN is refused with a message, and no card is shown; only two cards appear in
    // this test.
    card.Otworz(TrybEdycji::Usun, Value(1));
    EXPECT_EQ(msgs.last(), "Użytkownik został użyty.\n\nUsuwanie zablokowane.");

    bool aktywnyEnabled = true, readOnly = false;
    modal.push([&](QDialog* dlg) {
        auto* e = static_cast<Tform_users_edit*>(dlg);
        aktywnyEnabled = e->cbx_aktywny->isEnabled();
        e->bt_zapisz->click();
        return e->result();
    });
    Tform_users_edit card2(dm->kontekst, nullptr);
    card2.Otworz(TrybEdycji::Popraw, Value(1));
    // The handler saved the value before pressing Zapisz, so the check reads the state as the card
    // opened.
    EXPECT_FALSE(aktywnyEnabled); // ADMIN cannot be deactivated here

    modal.push([&](QDialog* dlg) {
        auto* e = static_cast<Tform_users_edit*>(dlg);
        readOnly = e->dbe_nazwisko->isReadOnly();
        // In Pokaz mode the fields are read-only and Zapisz only closes the card.
        e->bt_zapisz->click(); // only closes
        return e->result();
    });
    Tform_users_edit card3(dm->kontekst, nullptr);
    card3.Otworz(TrybEdycji::Pokaz, Value(1));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(modal.shown.size(), 2);

    // A key that is not there (an empty list hands 0 on).
    msgs.clear();
    // Opens each of the three modes with key 0, which no user has. Two of them report changed
    // data, and none shows a card.
    for (int mode : {1, 2, 4}) {
        Tform_users_edit c(dm->kontekst, nullptr);
        c.Otworz(trybEdycji(mode), Value(0));
    }
    EXPECT_EQ(msgs.texts(),
              QStringList({"Dane na formatce zostały zmienione.", "Dane na formatce zostały zmienione."}));
    EXPECT_EQ(modal.shown.size(), 2);
}

TEST_F(UsersList, SearchTitleSortAndActivation)
{
    exec("INSERT INTO USERS (IDENTYFIKATOR, NAZWISKO, IMIE, AKTYWNY, UZYTY) VALUES ('AK', 'Kowalska', 'Anna', 1, 0)");
    // Lower-case surname: "KOZ" typed on the Nazwisko column still finds PK, so the search ignores
    // case.
    exec("INSERT INTO USERS (IDENTYFIKATOR, NAZWISKO, IMIE, AKTYWNY, UZYTY) VALUES ('PK', 'kozłowski', 'Piotr', 1, 0)");
    Tform_users w(dm->kontekst, nullptr);
    w.show();
    w.siatka()->setFocus();
    w.siatka()->setCurrentIndex(w.siatka()->model()->index(0, 1));
    QTest::keyClicks(w.siatka(), "KOZ");
    EXPECT_EQ(w.q_users->value("IDENTYFIKATOR").toString(), "PK");
    QTest::keyClick(w.siatka(), Qt::Key_Backspace);
    // After one Backspace the search text is empty.
    EXPECT_EQ(w.szukanyTekst(), "");

    auto title = [&](int c) { return w.siatka()->model()->headerData(c, Qt::Horizontal).toString(); };
    // A click on header section 1 sorts by NAZWISKO ascending. sortujKolumne(1) then marks that
    // column's title with "(*)".
    QTest::mouseClick(w.siatka()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w.siatka()->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(w.q_users->indexFieldNames(), "NAZWISKO:A;");
    w.sortujKolumne(1);
    EXPECT_EQ(title(1), "Nazwisko(*)");

    // Another workstation adds a user; switching away and back re-reads the list.
    exec("INSERT INTO USERS (IDENTYFIKATOR, NAZWISKO, IMIE, AKTYWNY, UZYTY) VALUES ('ZZ', 'Zet', 'Zenon', 1, 0)");
    // Leaving the window re-reads the list: ADMIN, AK, PK and the new ZZ make 4 rows. It also
    // suspends the actions until aktywacjaOkna resumes them.
    w.dezaktywacjaOkna();
    EXPECT_EQ(w.q_users->rowCount(), 4);
    EXPECT_TRUE(w.akcjeWstrzymane());
    w.aktywacjaOkna();
    EXPECT_FALSE(w.akcjeWstrzymane());
}
