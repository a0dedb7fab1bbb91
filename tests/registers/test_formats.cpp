// The cards' typed fields write numbers and dates as the grids do: shown through
// the field's mask, put up for typing through the edit mask, and read back from
// what a clerk types, whichever of the masks' texts it carries.
#include "platform/data/Dataset.h"
#include "platform/ui/Program.h"
#include "window/DbControls.h"
#include "tests/support/TestApp.h"
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::okna;

namespace {

struct Rachunek {
    struct Aplikacja {
        Aplikacja() { test::ensureApp(); }
    } aplikacja;
    QWidget okno;
    Dataset ds;
    DbEdit* bo = nullptr;
    DbEdit* data = nullptr;
    Rachunek()
    {
        ResultSet rs;
        FieldDef b, d;
        b.name = "BO";
        b.type = FieldType::Numeric;
        b.scale = 2;
        d.name = "DATABO";
        d.type = FieldType::Date;
        rs.fields << b << d;
        rs.rows << Row {Value(Decimal {123450, 2}), Value(QDate(2026, 1, 1))};
        ds.openFrom(rs);
        ds.setDisplayFormat({QStringLiteral("BO")}, QStringLiteral("#,###,###.00 zł"));
        bo = new DbEdit(&ds, QStringLiteral("BO"), QStringLiteral("Bilans otwarcia"), &okno);
        data = new DbEdit(&ds, QStringLiteral("DATABO"), QStringLiteral("Data bilansu otwarcia"), &okno);
        bo->ustawMaskeEdycji(QStringLiteral("#.00"));
        data->pokaz();
    }
};

} // namespace

TEST(PolaKarty, ShownThroughTheMaskEditedThroughTheEditMask)
{
    Rachunek r;
    EXPECT_EQ(r.bo->text(), QString::fromUtf8("1 234,50 zł"));
    EXPECT_EQ(r.data->text(), QStringLiteral("2026-01-01"));
    r.ds.edit();
    EXPECT_EQ(r.bo->text(), QStringLiteral("1234,50"));
    EXPECT_FALSE(polaZmienione(&r.okno));
    r.ds.cancel();
    EXPECT_EQ(r.bo->text(), QString::fromUtf8("1 234,50 zł"));
}

TEST(PolaKarty, TypedNumbersAndDatesReadBack)
{
    const struct {
        const char* bo;
        const char* data;
        Decimal kwota;
        QDate dzien;
    } cases[] = {
        {"99,5", "2027-03-04", {9950, 2}, QDate(2027, 3, 4)},
        {"1 234,56 zł", "2027/03/04", {123456, 2}, QDate(2027, 3, 4)},
        {"7.25", "2027.12.31", {725, 2}, QDate(2027, 12, 31)},
        {"-12", "2028-02-29", {-1200, 2}, QDate(2028, 2, 29)},
    };
    for (const auto& c : cases) {
        Rachunek r;
        r.ds.edit();
        r.bo->setText(QString::fromUtf8(c.bo));
        r.data->setText(QString::fromUtf8(c.data));
        QString blad;
        ASSERT_TRUE(zapiszPola(&r.okno, &r.ds, &blad)) << c.bo << " " << blad.toStdString();
        EXPECT_EQ(r.ds.value(QStringLiteral("BO")).toMoney(), Decimal(c.kwota).toMoney()) << c.bo;
        EXPECT_EQ(r.ds.value(QStringLiteral("DATABO")).toDate(), c.dzien) << c.data;
        r.ds.post();
        // Written back in the one way the program writes them.
        EXPECT_EQ(r.data->text(), c.dzien.toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_TRUE(r.bo->text().endsWith(QString::fromUtf8(" zł"))) << r.bo->text().toStdString();
    }
}

TEST(PolaKarty, NoNumberOrNoDateIsRefusedAndNothingWritten)
{
    const struct {
        const char* bo;
        const char* data;
        const char* blad;
    } cases[] = {
        {"12,345", "2027-01-01", "Pole \"Bilans otwarcia\": kwota może mieć najwyżej 2 miejsca po przecinku."},
        {"12 ha", "2027-01-01", "Pole \"Bilans otwarcia\": \"12 ha\" nie jest poprawną kwotą."},
        {"5", "2027-02-30", "Pole \"Data bilansu otwarcia\": Błędna data: 2027-02-30"},
        {"5,555", "2027-01-01", "Pole \"Bilans otwarcia\": kwota może mieć najwyżej 2 miejsca po przecinku."},
        {"12 345,678", "2027-01-01", "Pole \"Bilans otwarcia\": kwota może mieć najwyżej 2 miejsca po przecinku."},
        {"1e3", "2027-01-01", "Pole \"Bilans otwarcia\": \"1e3\" nie jest poprawną kwotą."},
        {"-0", "2027-01-01", "Pole \"Bilans otwarcia\": \"-0\" nie jest poprawną kwotą."},
        {"100000000000000", "2027-01-01",
         "Pole \"Bilans otwarcia\": kwota może wynosić od -9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł do 9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł."},
        {"dużo", "2027-01-01", "Pole \"Bilans otwarcia\": \"dużo\" nie jest poprawną kwotą."},
        {"\U0001F600", "2027-01-01", "Pole \"Bilans otwarcia\": \"\U0001F600\" nie jest poprawną kwotą."},
    };
    for (const auto& c : cases) {
        Rachunek r;
        r.ds.edit();
        r.bo->setText(QString::fromUtf8(c.bo));
        r.data->setText(QString::fromUtf8(c.data));
        QString blad;
        EXPECT_FALSE(zapiszPola(&r.okno, &r.ds, &blad)) << c.bo;
        EXPECT_EQ(blad, QString::fromUtf8(c.blad));
        EXPECT_EQ(r.ds.value(QStringLiteral("BO")).toMoney(), Money::fromScaled(123450, 2));
        EXPECT_EQ(r.ds.value(QStringLiteral("DATABO")).toDate(), QDate(2026, 1, 1));
    }
}

// Typing changes the row only when the window saves, and only in the fields the clerk
// typed into; a value the window sets itself replaces what was typed and is kept.
TEST(PolaKarty, OnlyWhatTheClerkTypedIsWrittenAndOnlyOnSave)
{
    Rachunek r;
    r.ds.edit();
    QSignalSpy zapisane(&r.ds, &Dataset::fieldChanged);
    r.bo->selectAll();
    QTest::keyClicks(r.bo, QStringLiteral("99,5"));
    EXPECT_EQ(r.ds.value(QStringLiteral("BO")).toMoney(), Money::fromScaled(123450, 2));
    EXPECT_TRUE(polaZmienione(&r.okno));
    QString blad;
    ASSERT_TRUE(zapiszPola(&r.okno, &r.ds, &blad)) << blad.toStdString();
    ASSERT_EQ(zapisane.count(), 1);
    EXPECT_EQ(zapisane.at(0).at(0).toString(), QStringLiteral("BO"));
    EXPECT_EQ(r.ds.value(QStringLiteral("BO")).toMoney(), Money::fromScaled(9950, 2));

    QTest::keyClicks(r.data, QStringLiteral("x"));
    r.ds.setValue(QStringLiteral("DATABO"), Value(QDate(2027, 5, 6)));
    EXPECT_EQ(r.data->text(), QStringLiteral("2027-05-06"));
    ASSERT_TRUE(zapiszPola(&r.okno, &r.ds, &blad)) << blad.toStdString();
    EXPECT_EQ(r.ds.value(QStringLiteral("DATABO")).toDate(), QDate(2027, 5, 6));
}

// Keys typed over a whole selected date: what the mask cannot take leaves the date as it
// was; a digit is taken and what it leaves is refused on save with the field's label.
TEST(PolaKarty, KeysTheDateMaskCannotTakeLeaveTheDate)
{
    const QString odmowa = QStringLiteral("Pole \"Data bilansu otwarcia\": Błędna data: ");
    const struct {
        const char* nazwa;
        QString wpis;
        bool wklej; // pasted with Ctrl+V instead of typed
        QString widac; // the edit's text afterwards
        QString blad; // the save's refusal
        QDate zapisana;
    } przypadki[] = {
        {"letters", "abc", false, "2026-01-01", {}, QDate(2026, 1, 1)},
        {"a bare separator", "-", false, "2026-01-01", {}, QDate(2026, 1, 1)},
        {"a letter pasted", "x", true, "2026-01-01", {}, QDate(2026, 1, 1)},
        {"nothing pasted", "", true, "2026-01-01", {}, QDate(2026, 1, 1)},
        {"a letter, then a digit", "a1", false, "1--", odmowa + "1--", QDate(2026, 1, 1)},
        {"a date typed", "20270506", false, "2027-05-06", {}, QDate(2027, 5, 6)},
        {"a date pasted", "2027-05-06", true, "2027-05-06", {}, QDate(2027, 5, 6)},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Rachunek r;
        ustawMaskeDaty(r.data);
        r.data->pokaz();
        r.ds.edit();
        r.data->setFocus();
        QTest::keyClick(r.data, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(r.data->selectedText(), QStringLiteral("2026-01-01"));
        if (p.wklej) {
            QGuiApplication::clipboard()->setText(p.wpis);
            QTest::keyClick(r.data, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(r.data, p.wpis);
        }
        EXPECT_EQ(r.data->text(), p.widac);
        QString blad;
        EXPECT_EQ(zapiszPola(&r.okno, &r.ds, &blad), p.blad.isEmpty());
        EXPECT_EQ(blad, p.blad);
        EXPECT_EQ(r.ds.value(QStringLiteral("DATABO")).toDate(), p.zapisana);
    }
    // Cleared on purpose, the date goes.
    Rachunek r;
    ustawMaskeDaty(r.data);
    r.data->pokaz();
    r.ds.edit();
    QTest::keyClick(r.data, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(r.data, Qt::Key_Delete);
    QString blad;
    ASSERT_TRUE(zapiszPola(&r.okno, &r.ds, &blad)) << blad.toStdString();
    EXPECT_TRUE(r.ds.value(QStringLiteral("DATABO")).isNull());
}

// Text put into a whole selected date by the mouse or an input method: what the mask
// cannot take leaves the date as it was, and a drop of it is not taken, so a text moved
// here stays where it came from; what the mask takes arrives as by keys.
TEST(PolaKarty, TextTheDateMaskCannotTakeLeavesTheDateByEveryWay)
{
    // The menu as the program shows it, in Polish.
    ASSERT_TRUE(ui::zaladujTlumaczeniaQt(*test::ensureApp()));
    enum class Droga { Menu, SrodkowyPrzycisk, Upuszczenie, MetodaWprowadzania, Kompozycja };
    const struct {
        const char* nazwa;
        Droga droga;
        QString wpis;
        QString widac; // the edit's text afterwards
        QDate zapisana;
    } przypadki[] = {
        {"the menu's paste of letters", Droga::Menu, "xyz", "2026-01-01", QDate(2026, 1, 1)},
        {"the menu's paste of a date", Droga::Menu, "2027-05-06", "2027-05-06", QDate(2027, 5, 6)},
        // Where the platform keeps no X selection (offscreen) the button pastes nothing.
        {"the middle button's letters", Droga::SrodkowyPrzycisk, "xyz", "2026-01-01", QDate(2026, 1, 1)},
        {"letters dropped", Droga::Upuszczenie, "xyz", "2026-01-01", QDate(2026, 1, 1)},
        {"a year dropped at the start", Droga::Upuszczenie, "2027", "2027-01-01", QDate(2027, 1, 1)},
        {"letters an input method commits", Droga::MetodaWprowadzania, "xyz", "2026-01-01", QDate(2026, 1, 1)},
        {"a date an input method commits", Droga::MetodaWprowadzania, "20270506", "2027-05-06", QDate(2027, 5, 6)},
        {"a letter an input method composes", Droga::Kompozycja, "x", "2026-01-01", QDate(2026, 1, 1)},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Rachunek r;
        ustawMaskeDaty(r.data);
        r.data->pokaz();
        r.okno.show();
        r.ds.edit();
        r.data->setFocus();
        QTest::keyClick(r.data, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(r.data->selectedText(), QStringLiteral("2026-01-01"));
        const QPoint poczatek(0, r.data->height() / 2);
        switch (p.droga) {
        case Droga::Menu: {
            QGuiApplication::clipboard()->setText(p.wpis);
            const QPoint gdzie = r.data->rect().center();
            QContextMenuEvent prawy(QContextMenuEvent::Mouse, gdzie, r.data->mapToGlobal(gdzie));
            QApplication::sendEvent(r.data, &prawy);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* wklej = nullptr;
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QStringLiteral("&Wklej")))
                    wklej = a;
            ASSERT_NE(wklej, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(wklej).center());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            break;
        }
        case Droga::SrodkowyPrzycisk:
            QGuiApplication::clipboard()->setText(p.wpis, QClipboard::Selection);
            QTest::mouseClick(r.data, Qt::MiddleButton, {}, poczatek);
            break;
        case Droga::Upuszczenie: {
            // Dragged in from elsewhere and let go at the edit's start.
            QMimeData dane;
            dane.setText(p.wpis);
            const Qt::DropActions akcje = Qt::CopyAction | Qt::MoveAction;
            QDragEnterEvent wejscie(poczatek, akcje, &dane, Qt::LeftButton, {});
            QApplication::sendEvent(r.data, &wejscie);
            QDragMoveEvent ruch(poczatek, akcje, &dane, Qt::LeftButton, {});
            QApplication::sendEvent(r.data, &ruch);
            QDropEvent upuszczenie(poczatek, akcje, &dane, Qt::LeftButton, {});
            upuszczenie.setAccepted(false);
            QApplication::sendEvent(r.data, &upuszczenie);
            // A drop not taken is not accepted: a text moved here stays at its source.
            EXPECT_EQ(upuszczenie.isAccepted(), p.widac != QStringLiteral("2026-01-01"));
            break;
        }
        case Droga::MetodaWprowadzania: {
            QInputMethodEvent zatwierdzenie;
            zatwierdzenie.setCommitString(p.wpis);
            QApplication::sendEvent(r.data, &zatwierdzenie);
            break;
        }
        case Droga::Kompozycja: {
            QInputMethodEvent skladanie(p.wpis, {});
            QApplication::sendEvent(r.data, &skladanie);
            QInputMethodEvent zatwierdzenie;
            zatwierdzenie.setCommitString(p.wpis);
            QApplication::sendEvent(r.data, &zatwierdzenie);
            break;
        }
        }
        EXPECT_EQ(r.data->text(), p.widac);
        QString blad;
        EXPECT_TRUE(zapiszPola(&r.okno, &r.ds, &blad)) << blad.toStdString();
        EXPECT_EQ(r.ds.value(QStringLiteral("DATABO")).toDate(), p.zapisana);
    }
}
