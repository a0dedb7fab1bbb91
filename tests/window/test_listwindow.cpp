#include "window/ListWindow.h"
#include "window/SzukanieWSiatkach.h"
#include "platform/data/Sqlite.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestApp.h"
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

void app() { orven::test::ensureApp(); }

// No settings or connections: the list works on the database it is given.
Kontekst& kontekstTestu()
{
    static Kontekst k;
    return k;
}

// A users-like list over an in-memory database, recording the edit calls.
class UsersList : public ListWindow {
public:
    explicit UsersList(SqliteDatabase& db) : ListWindow(kontekstTestu())
    {
        app();
        ustawPoleKlucza("ID_USER");
        m_lista->setSession(&db);
        m_lista->setSql("select ID_USER, IDENTYFIKATOR, NAZWISKO, IMIE from USERS order by IDENTYFIKATOR");
        m_lista->open();
        m_lista->setDisplayLabel("NAZWISKO", QStringLiteral("Nazwisko"));
        m_lista->setDisplayLabel("IMIE", QStringLiteral("Imię"));
        m_lista->setDisplayLabel("ID_USER", QStringLiteral("Id"));
        DBGrid1->setColumns({{"ID_USER", "Id", 40},
                             {"NAZWISKO", QStringLiteral("Nazwisko"), 200},
                             {"IMIE", QStringLiteral("Imię"), 200}});
    }
    QList<QPair<int, Value>> calls;
    int refreshes = 0;
    int* refreshesOutside = nullptr; // counts on after a window that deletes itself on close

protected:
    void otworzEdycje(TrybEdycji mode, const Value& key) override { calls << qMakePair(int(mode), key); }
    void przedOdswiezeniem() override
    {
        ++refreshes;
        if (refreshesOutside)
            ++*refreshesOutside;
    }
};

struct ListFixture : ::testing::Test {
    SqliteDatabase db;
    static void SetUpTestSuite() { app(); }
    void SetUp() override
    {
        Query(db, "create table USERS (ID_USER INTEGER, IDENTYFIKATOR TEXT, NAZWISKO TEXT, IMIE TEXT)").exec();
        const char* rows[][4] = {{"1", "ADMIN", "Administrator", "Jan"},
                                 {"2", "AK", "Kowalska", "Anna"},
                                 {"3", "BN", "nowak", "Łukasz"},
                                 {"4", "CK", "KOZŁOWSKI", "Piotr"},
                                 {"5", "DZ", "Żak", "Ewa"}};
        Query ins(db, "insert into USERS values (:ID, :IDENT, :NAZ, :IMIE)");
        for (auto& r : rows) {
            ins.bind("ID", Value(QString(r[0]).toInt()))
                .bind("IDENT", r[1])
                .bind("NAZ", QString::fromUtf8(r[2]))
                .bind("IMIE", QString::fromUtf8(r[3]));
            ins.exec();
        }
    }
    // Users 10 .. n-1 (identifiers 'U10' ...) after the five above.
    void dopiszUzytkownikow(int n)
    {
        Query ins(db, "insert into USERS values (:ID, :IDENT, :NAZ, :IMIE)");
        for (int i = 10; i < n; ++i)
            ins.bind("ID", Value(i))
                .bind("IDENT", QStringLiteral("U%1").arg(i))
                .bind("NAZ", QStringLiteral("Nazwisko %1").arg(i))
                .bind("IMIE", QStringLiteral("Imię"))
                .exec();
    }
};

QString surname(const ListWindow& w) { return w.lista()->value("NAZWISKO").toString(); }

} // namespace

TEST_F(ListFixture, IncrementalSearchLocatesPartialCaseInsensitiveAndKeepsFailingUntilCleared)
{
    UsersList w(db);
    w.show();
    w.siatka()->setCurrentIndex(w.siatka()->model()->index(0, 1)); // surname column
    QTest::keyClicks(w.siatka(), "ko");
    EXPECT_EQ(surname(w), QStringLiteral("Kowalska"));
    EXPECT_EQ(w.szukanyTekst(), "ko");
    QTest::keyClicks(w.siatka(), "q");
    EXPECT_EQ(surname(w), QStringLiteral("Kowalska")); // no match: cursor stays
    EXPECT_EQ(w.szukanyTekst(), "koq");
    EXPECT_EQ(w.pasekStanu()->findChild<QLabel*>()->text(), "koq");
    QTest::keyClick(w.siatka(), Qt::Key_Backspace); // clears the whole text
    EXPECT_EQ(w.szukanyTekst(), "");
    QTest::keyClicks(w.siatka(), "koz");
    EXPECT_EQ(surname(w), QStringLiteral("KOZŁOWSKI"));
    QTest::keyClick(w.siatka(), Qt::Key_Down); // navigation clears too
    EXPECT_EQ(w.szukanyTekst(), "");
}

TEST_F(ListFixture, SearchOnNumericColumnFollowsTheVariant)
{
    ui::ScriptedMessages msgs;
    UsersList w(db);
    w.show();
    w.siatka()->setCurrentIndex(w.siatka()->model()->index(0, 0));
    QTest::keyClicks(w.siatka(), "k");
    EXPECT_TRUE(msgs.entries.isEmpty()); // first variant: swallowed
    EXPECT_EQ(w.lista()->recNo(), 0);
    QTest::keyClick(w.siatka(), Qt::Key_Escape);
    w.zachowanie().szukanie = ListWindow::WariantSzukania::Drugi;
    QTest::keyClicks(w.siatka(), "k");
    ASSERT_EQ(msgs.entries.size(), 1); // second variant: shown
    QTest::keyClick(w.siatka(), Qt::Key_Escape);
    QTest::keyClicks(w.siatka(), "4");
    EXPECT_EQ(w.lista()->value("ID_USER").toInt(), 4);
}

TEST_F(ListFixture, TitleClickTogglesAndMarksTheSortedColumn)
{
    UsersList w(db);
    w.show();
    auto title = [&](int c) { return w.siatka()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); };
    auto bold
        = [&](int c) { return w.siatka()->model()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(); };
    w.sortujKolumne(1);
    EXPECT_EQ(w.lista()->indexFieldNames(), "NAZWISKO:A;");
    EXPECT_EQ(title(1), "Nazwisko");
    EXPECT_TRUE(bold(1));
    w.lista()->first();
    EXPECT_EQ(surname(w), "Administrator");
    w.sortujKolumne(1);
    EXPECT_EQ(w.lista()->indexFieldNames(), "NAZWISKO:D;");
    EXPECT_EQ(title(1), "Nazwisko(*)");
    w.lista()->first();
    EXPECT_EQ(surname(w), QStringLiteral("Żak"));
    w.sortujKolumne(2);
    EXPECT_EQ(w.lista()->indexFieldNames(), "IMIE:A;");
    EXPECT_EQ(title(1), "Nazwisko");
    EXPECT_FALSE(bold(1));

    // An ascending key anywhere in a longer key makes the column descending alone.
    w.lista()->setIndexFieldNames("ID_USER:D;NAZWISKO:A;");
    w.sortujKolumne(1);
    EXPECT_EQ(w.lista()->indexFieldNames(), "NAZWISKO:D;");
}

TEST_F(ListFixture, SecondTitleVariantSortsDescendingFirst)
{
    UsersList w(db);
    w.zachowanie().tytul = ListWindow::WariantTytulu::NajpierwMalejaco;
    w.show();
    w.sortujKolumne(2);
    EXPECT_EQ(w.lista()->indexFieldNames(), "IMIE:D;");
    w.sortujKolumne(2);
    EXPECT_EQ(w.lista()->indexFieldNames(), "IMIE;");
}

TEST_F(ListFixture, EditActionsPassModeAndKeyThenRefreshToTheSameRow)
{
    UsersList w(db);
    w.show();
    w.lista()->locate("ID_USER", Value(3));
    w.AC_Popraw->trigger();
    w.AC_Dodaj->trigger();
    ASSERT_EQ(w.calls.size(), 2);
    EXPECT_EQ(w.calls[0].first, 2);
    EXPECT_EQ(w.calls[0].second.toInt(), 3);
    EXPECT_EQ(w.calls[1].first, 3);
    EXPECT_TRUE(w.calls[1].second.isNull());
    EXPECT_EQ(w.refreshes, 2);
    EXPECT_EQ(w.lista()->value("ID_USER").toInt(), 3);

    // A row added ahead of it moves it down: refresh finds it by its key.
    Query(db, "insert into USERS values (6, 'AB', 'Nowy', 'Adam')").exec();
    w.AC_Odswiez->trigger();
    EXPECT_EQ(w.lista()->value("ID_USER").toInt(), 3);
    EXPECT_EQ(w.lista()->recNo(), 3);

    // Another workstation deletes the row: refresh leaves the cursor where the re-read put it.
    Query(db, "delete from USERS where ID_USER = 3").exec();
    w.AC_Odswiez->trigger();
    EXPECT_EQ(w.lista()->rowCount(), 5);
}

// The click that brings a register to the front refreshes it first: the rows must stay
// where they were, or the click selects whatever row the refresh moved under the pointer.
TEST_F(ListFixture, RefreshKeepsTheRowsWhereTheUserSeesThem)
{
    dopiszUzytkownikow(300);
    UsersList w(db);
    w.resize(400, 300);
    w.show();
    QScrollBar* pasek = w.siatka()->verticalScrollBar();
    w.lista()->locate("ID_USER", Value(150));
    pasek->setValue(pasek->value() - 3);
    const int przewiniecie = pasek->value();
    const QPoint punkt(20, w.siatka()->viewport()->height() / 2);
    const QModelIndex pod = w.siatka()->indexAt(punkt);
    ASSERT_TRUE(pod.isValid());

    w.AC_Odswiez->trigger();
    EXPECT_EQ(w.lista()->value("ID_USER").toInt(), 150);
    EXPECT_EQ(pasek->value(), przewiniecie);
    EXPECT_EQ(w.siatka()->indexAt(punkt).row(), pod.row());

    // Also when the user scrolled away from the current row.
    w.lista()->locate("ID_USER", Value(12));
    pasek->setValue(pasek->maximum() - 5);
    const int dalej = pasek->value();
    w.AC_Odswiez->trigger();
    EXPECT_EQ(w.lista()->value("ID_USER").toInt(), 12);
    EXPECT_EQ(pasek->value(), dalej);
}

// A long list opens on its first screen; Ctrl+End goes to the list's own last row, not
// to the last one arrived so far.
TEST_F(ListFixture, LongListOpensOnItsFirstScreenAndCtrlEndReachesItsLastRow)
{
    dopiszUzytkownikow(1000);
    UsersList w(db);
    w.resize(400, 300);
    w.show();
    EXPECT_FALSE(w.lista()->fetchComplete());
    EXPECT_EQ(w.lista()->rowCount(), ListWindow::kPierwszyEkran);
    w.siatka()->setFocus();
    QTest::keyClick(w.siatka(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(w.lista()->fetchComplete());
    ASSERT_EQ(w.lista()->rowCount(), 995);
    EXPECT_EQ(w.lista()->recNo(), 994);
    EXPECT_EQ(w.lista()->value("ID_USER").toInt(), 999); // 'U999' is the last identifier
}

TEST_F(ListFixture, DeactivatedWindowIgnoresItsActions)
{
    UsersList w(db);
    w.show();
    w.dezaktywacjaOkna();
    EXPECT_TRUE(w.akcjeWstrzymane());
    w.AC_Pokaz->trigger();
    EXPECT_TRUE(w.calls.isEmpty());
    w.aktywacjaOkna();
    w.AC_Pokaz->trigger();
    EXPECT_EQ(w.calls.size(), 1);
}

// Closing a register deactivates it: that must not read its lists once more on the way out.
TEST_F(ListFixture, ClosingTheRegisterReadsNothingAgain)
{
    QMainWindow rama;
    auto* mdi = new QMdiArea(&rama);
    rama.setCentralWidget(mdi);
    auto* w = new UsersList(db);
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    mdi->addSubWindow(new QWidget);
    rama.show();
    QApplication::setActiveWindow(&rama);
    mdi->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    ASSERT_EQ(mdi->activeSubWindow(), sub);
    int odswiezenia = 0; // the register deletes itself on close
    w->refreshesOutside = &odswiezenia;
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(odswiezenia, 0);
}

// A register refreshes and suspends its actions when another child takes over, not when
// a dialog comes over the frame or the user turns to another program with a card open
// (its refresh would commit the transaction the card works in).
TEST_F(ListFixture, OnlyAnotherChildDeactivatesTheRegister)
{
    QMainWindow rama;
    auto* mdi = new QMdiArea(&rama);
    rama.setCentralWidget(mdi);
    auto* w = new UsersList(db);
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    auto* inne = mdi->addSubWindow(new QWidget);
    rama.show();
    QApplication::setActiveWindow(&rama);
    mdi->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    ASSERT_EQ(mdi->activeSubWindow(), sub);
    const int przed = w->refreshes;
    EXPECT_FALSE(w->akcjeWstrzymane());

    QDialog okno(&rama);
    okno.show();
    QApplication::setActiveWindow(&okno);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->refreshes, przed);
    EXPECT_FALSE(w->akcjeWstrzymane());
    // Another program takes the focus while the dialog is open, then gives it back.
    QApplication::setActiveWindow(nullptr);
    QEvent odejscie(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &odejscie);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sub->windowState().testFlag(Qt::WindowActive));
    EXPECT_EQ(w->refreshes, przed);
    EXPECT_FALSE(w->akcjeWstrzymane());
    okno.hide();
    QApplication::setActiveWindow(&rama);
    QEvent powrot(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(qApp, &powrot);
    QCoreApplication::processEvents();
    EXPECT_EQ(mdi->activeSubWindow(), sub);
    EXPECT_EQ(w->refreshes, przed);
    EXPECT_FALSE(w->akcjeWstrzymane());

    mdi->setActiveSubWindow(inne);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->refreshes, przed + 1);
    EXPECT_TRUE(w->akcjeWstrzymane());
    mdi->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->refreshes, przed + 2);
    EXPECT_FALSE(w->akcjeWstrzymane());
}

TEST_F(ListFixture, ReplacedActionKeepsTheGuardOfTheList)
{
    ui::ScriptedMessages msgs;
    UsersList w(db);
    w.show();
    int zastapione = 0;
    w.zastapAkcje(w.AC_Popraw, [&] { ++zastapione; });
    w.AC_Popraw->trigger();
    EXPECT_EQ(zastapione, 1);
    EXPECT_TRUE(w.calls.isEmpty()); // the standard edit no longer runs
    w.dezaktywacjaOkna();
    w.AC_Popraw->trigger();
    EXPECT_EQ(zastapione, 1); // suspended like every list action
    w.aktywacjaOkna();
    w.zastapAkcje(w.AC_Popraw, [] { throw DbError(QStringLiteral("błąd")); });
    w.AC_Popraw->trigger();
    EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("błąd")});
    QAction obca;
    EXPECT_THROW(w.zastapAkcje(&obca, [] {}), std::logic_error);
}

TEST_F(ListFixture, ColumnEntryAndEnterEscFollowTheBehaviour)
{
    struct Przypadek {
        bool kolumna, przepusc;
    };
    for (const Przypadek p : {Przypadek {false, false}, Przypadek {true, true}}) {
        SCOPED_TRACE(p.kolumna);
        UsersList w(db);
        w.zachowanie().czyscPrzyZmianieKolumny = p.kolumna;
        w.zachowanie().przepuszczaEnterEsc = p.przepusc;
        w.show();
        w.siatka()->setCurrentIndex(w.siatka()->model()->index(0, 1));
        QTest::keyClicks(w.siatka(), "ko");
        w.siatka()->setCurrentIndex(w.siatka()->model()->index(w.lista()->recNo(), 2));
        EXPECT_EQ(w.szukanyTekst().isEmpty(), p.kolumna);

        // Enter clears the text either way; it reaches the window only when passed on.
        QTest::keyClicks(w.siatka(), "a");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w.siatka(), &enter);
        EXPECT_TRUE(w.szukanyTekst().isEmpty());
        EXPECT_EQ(enter.isAccepted(), !p.przepusc);
    }
}

TEST_F(ListFixture, ListColumnsGiveLabelsWithoutTheSortMark)
{
    UsersList w(db);
    w.ustawKolumnySiatki(
        {{"NAZWISKO", QStringLiteral("Nazwisko(1)"), 100, true}, {"IMIE", QStringLiteral("Imię (drugie)"), 100}});
    EXPECT_EQ(w.siatka()->columns()[0].title, QStringLiteral("Nazwisko(1)"));
    EXPECT_EQ(w.lista()->fields()[w.lista()->fieldIndex("NAZWISKO")].displayLabel, QStringLiteral("Nazwisko"));
    EXPECT_EQ(w.lista()->fields()[w.lista()->fieldIndex("IMIE")].displayLabel, QStringLiteral("Imię (drugie)"));
    w.sortujKolumne(1);
    EXPECT_EQ(w.siatka()->columns()[0].title, QStringLiteral("Nazwisko"));
}

TEST_F(ListFixture, GridKeepsTheCursorRowThroughPostedAndDeletedRows)
{
    UsersList w(db);
    w.lista()->setUpdateTable("USERS", {"ID_USER"});
    w.show();
    QApplication::processEvents();
    auto* g = w.siatka();
    w.lista()->moveTo(2);
    g->setCurrentIndex(g->model()->index(2, 2));
    QSignalSpy scrolls(w.lista(), &Dataset::afterScroll);

    // An edit posted in place: the row and the column stay current.
    w.lista()->edit();
    w.lista()->setValue("IMIE", QStringLiteral("Łucja"));
    w.lista()->post();
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(g->currentIndex().column(), 2);
    EXPECT_EQ(g->model()->data(g->model()->index(2, 2)).toString(), QStringLiteral("Łucja"));

    // The deleted row's place goes to the next row, announced once.
    scrolls.clear();
    w.lista()->remove();
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(w.lista()->recNo(), 2);
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(surname(w), QStringLiteral("KOZŁOWSKI"));

    // The last row deleted: the one before it becomes current.
    w.lista()->last();
    scrolls.clear();
    w.lista()->remove();
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(w.lista()->recNo(), 2);
    EXPECT_EQ(g->currentIndex().row(), 2);

    // A new row is shown and current.
    w.lista()->insert();
    w.lista()->setValue("ID_USER", 7);
    w.lista()->setValue("NAZWISKO", QStringLiteral("Nowy"));
    w.lista()->post();
    EXPECT_EQ(g->model()->rowCount(), 4);
    EXPECT_EQ(g->currentIndex().row(), w.lista()->recNo());
    EXPECT_EQ(surname(w), QStringLiteral("Nowy"));
}

// A card whose grids share one search, made as the member card makes it: the search
// last, so the card's grids are destroyed before it while it still filters their
// events. One grid gone, the other still searches; then the whole card goes (the
// sanitizer build catches a grid used as one while it is being destroyed).
TEST_F(ListFixture, SharedSearchOutlivesItsGrids)
{
    QString tekst;
    Dataset ds;
    ds.setSession(&db);
    ds.setSql("select NAZWISKO from USERS order by ID_USER");
    ds.open();
    {
        QWidget karta;
        auto* uklad = new QVBoxLayout(&karta);
        auto* pierwsza = new ui::DbGrid(&karta);
        auto* druga = new ui::DbGrid(&karta);
        druga->setDataset(&ds);
        druga->setColumns({{"NAZWISKO", QStringLiteral("Nazwisko"), 200}});
        auto* pasek = new QLabel(&karta);
        uklad->addWidget(pierwsza);
        uklad->addWidget(druga);
        uklad->addWidget(pasek);
        auto* szukanie = new SzukanieWSiatkach(tekst, pasek, &karta);
        szukanie->dodaj(pierwsza);
        szukanie->dodaj(druga);
        karta.show();
        QApplication::setActiveWindow(&karta);
        pierwsza->setFocus();
        QApplication::processEvents();

        delete pierwsza; // destroyed with the focus in it
        druga->setFocus();
        druga->setCurrentIndex(druga->model()->index(0, 0));
        QTest::keyClicks(druga, "ko");
        EXPECT_EQ(tekst, "ko");
        EXPECT_EQ(pasek->text(), "ko");
        EXPECT_EQ(ds.value("NAZWISKO").toString(), QStringLiteral("Kowalska"));
        QTest::mouseClick(druga->viewport(), Qt::LeftButton);
        EXPECT_TRUE(tekst.isEmpty());
        QTest::keyClicks(druga, "n");
        EXPECT_EQ(tekst, "n");
    }
}
