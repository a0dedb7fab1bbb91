// The filter builder window and the sum dialog offscreen, through the scripted
// message and modal seams.
#include "ListsTest.h"
#include "window/Fm_filtr.h"
#include "window/Fm_zlicz.h"
#include "window/ListWindow.h"
#include "platform/data/Sqlite.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;
using namespace orven::ini;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// No database here: the dialogs get a context without connections.
Kontekst& kontekstTestu()
{
    // A function-local static, built on the first call, so every test in this file shares the same
    // connection-less context.
    static Kontekst k;
    return k;
}

// The exact text expected when a row is asked for beyond the twentieth.
const QString kMax
    = QStringLiteral("Ilość zdefiniowanych warunków osiągnęła maksimum.\nDodawanie warunków niemożliwe.");

// Each test gets a fresh builder over the Lista's query and grid for window "form_kontrah" and
// grid "DBGrid1". ScriptedMessages records the messages the dialog shows, and the tests read them
// back through entries and texts().
struct Builder : ::testing::Test {
    Lista lista;
    ui::ScriptedMessages msgs;
    std::unique_ptr<Tform_filtr> f;
    void SetUp() override
    {
        f = std::make_unique<Tform_filtr>(kontekstTestu(), nullptr, lista.q.get(), lista.grid.get(), "form_kontrah",
                                          "DBGrid1");
        f->show();
        // The builder is made the active window so that setFocus calls in the tests give the focus
        // that the bracket actions check.
        QApplication::setActiveWindow(f.get());
    }
    // Picks the field and the condition by their visible text. setCurrentIndex alone does not emit
    // QComboBox::activated, so the signal is emitted by hand; the builder reacts to it, for
    // instance by showing or hiding the "in the middle" box.
    void choose(int row, const QString& caption, const QString& cond, const QString& value)
    {
        WierszWarunku& w = f->Wiersze[row];
        w.Pole->setCurrentIndex(w.Pole->findText(caption));
        w.Warunek->setCurrentIndex(w.Warunek->findText(cond));
        emit w.Warunek->activated(w.Warunek->currentIndex());
        w.Wartosc->setText(value);
    }
};

// At start only row 0 is in use. Its field list holds the grid's captions in grid order with
// nothing chosen (-1), and its condition defaults to "=".
TEST_F(Builder, StartsWithRowZeroOfTheGridCaptions)
{
    const WierszWarunku& w = f->Wiersze[0];
    ASSERT_TRUE(w.wUzyciu());
    EXPECT_FALSE(f->Wiersze[1].wUzyciu());
    QStringList items;
    for (int i = 0; i < w.Pole->count(); ++i)
        items << w.Pole->itemText(i);
    EXPECT_EQ(items, QStringList({"Nr kontrahenta", QStringLiteral("Nazwisko Imię"), "Gmina", "Kwota", "Data"}));
    EXPECT_EQ(w.Pole->currentIndex(), -1);
    EXPECT_EQ(w.Warunek->currentText(), "=");
    EXPECT_EQ(w.EtykietaNawiasow->text(), "[warunek1]");
    EXPECT_EQ(w.Wartosc->objectName(), "e_wartosc_0");
    // The exact rectangle pins the row layout; the top of 3 is the same offset used for the rows'
    // spacing in the next test.
    EXPECT_EQ(w.Wartosc->geometry(), QRect(359, 3, 326, 21));
    EXPECT_FALSE(w.WSrodku->isVisible());
    EXPECT_FALSE(f->e_filtr->isVisible());
}

// The loop runs for i = 1..19 and adds 19 rows, 20 in all. Odd i uses the "i" action and even i
// the "lub" action, and each join is stored on the row before the new one: i = 1 gives row 0 "i"
// with Lacznik 2, and i = 2 gives row 1 "lub" with Lacznik 1.
TEST_F(Builder, TwentyRowsAtMostEachJoinedToTheNext)
{
    for (int i = 1; i < 20; ++i)
        f->AC_DodajWarunek_LUBExecute(i % 2 ? f->AC_DodajWarunek_I : f->AC_DodajWarunek_LUB);
    EXPECT_TRUE(msgs.entries.isEmpty());
    EXPECT_EQ(f->Wiersze[0].EtykietaLacznika->text(), "i");
    EXPECT_EQ(f->Wiersze[0].Lacznik, 2);
    EXPECT_EQ(f->Wiersze[1].EtykietaLacznika->text(), "lub");
    EXPECT_EQ(f->Wiersze[1].Lacznik, 1);
    EXPECT_EQ(f->Wiersze[19].EtykietaNawiasow->text(), "[warunek20]");
    // Rows are 47 pixels apart from a top of 3, so row 19 starts at 19 * 47 + 3 = 896.
    EXPECT_EQ(f->Wiersze[19].Pole->geometry().top(), 19 * 47 + 3);
    // The scroll range is the last row's top plus 25: 19 * 47 + 28 = 921.
    EXPECT_EQ(f->ZakresPrzewijania, 19 * 47 + 28);
    // A 21st add is refused with kMax, and row 19 keeps Lacznik 0 because no row follows it to be
    // joined.
    f->AC_DodajWarunek_LUBExecute(f->AC_DodajWarunek_I);
    EXPECT_EQ(msgs.texts(), QStringList {kMax});
    EXPECT_EQ(f->Wiersze[19].Lacznik, 0);
}

TEST_F(Builder, BracketsActOnTheFocusedRow)
{
    // The two adds give three rows, 0..2.
    f->AC_DodajWarunek_LUBExecute(f->AC_DodajWarunek_I);
    f->AC_DodajWarunek_LUBExecute(f->AC_DodajWarunek_I);
    // With focus on the filter-name combo no condition row has the focus, so the direct Execute
    // call shows its prompt instead of adding a bracket.
    f->cbx_filtry->setFocus();
    f->AC_DodajNawiasOtwExecute();
    EXPECT_EQ(msgs.texts(), QStringList {"Ustaw kursot na wybranym warunku"});

    f->Wiersze[2].Wartosc->setFocus();
    // These go through QAction::trigger, unlike the direct Execute call above. Two opening
    // brackets and one closing bracket land on row 2, the row holding the focus.
    f->AC_DodajNawiasOtw->trigger();
    f->AC_DodajNawiasOtw->trigger();
    f->AC_DodajNawiasZam->trigger();
    EXPECT_EQ(f->Wiersze[2].EtykietaNawiasow->text(), "(( [warunek3] )");
    // Focus in a row's condition combo also selects that row. Removing an opening bracket from row
    // 1, which had none, leaves the count at 0.
    f->Wiersze[1].Warunek->setFocus();
    f->AC_UsunNazwiasOtw->trigger();
    EXPECT_EQ(f->Wiersze[1].NawiasyOtw, 0);
    EXPECT_EQ(f->Wiersze[1].EtykietaNawiasow->text(), " [warunek2] ");
    // Only the first prompt was shown; the triggered actions found a focused row.
    EXPECT_EQ(msgs.entries.size(), 1);
}

TEST_F(Builder, MaskShowsTheInTheMiddleBox)
{
    // "Maska" shows the "in the middle" box. Switching to "<>" hides it but keeps it checked, so
    // going back to a mask restores the choice.
    choose(0, QStringLiteral("Nazwisko Imię"), "Maska", "Kow");
    EXPECT_TRUE(f->Wiersze[0].WSrodku->isVisible());
    f->Wiersze[0].WSrodku->setChecked(true);
    choose(0, QStringLiteral("Nazwisko Imię"), "<>", "Kow");
    EXPECT_FALSE(f->Wiersze[0].WSrodku->isVisible());
    EXPECT_TRUE(f->Wiersze[0].WSrodku->isChecked());
}

// Preview (Button1) writes captions in double quotes and puts the asked row 1 as the placeholder
// '[PYTANIE_1]'. OK (BitBtn1) accepts the dialog and writes column names, single-quoted values and
// the typed value in place of the placeholder. The checked middle box wraps the mask as %Kow%.
TEST_F(Builder, OkGivesTheFilterAndPreviewShowsCaptions)
{
    choose(0, QStringLiteral("Nazwisko Imię"), "Maska", "Kow");
    f->Wiersze[0].WSrodku->setChecked(true);
    f->AC_DodajWarunek_LUBExecute(f->AC_DodajWarunek_I);
    choose(1, "Gmina", "=", "Orle");
    f->Wiersze[1].Zapytaj->setChecked(true);
    f->Button1->click();
    EXPECT_TRUE(f->e_filtr->isVisible());
    EXPECT_EQ(f->e_filtr->text(), QStringLiteral("\"Nazwisko Imię\" Like \"%Kow%\" and \"Gmina\" =  '[PYTANIE_1]' "));
    f->BitBtn1->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->e_filtr->text(), "NAZWISKO_IMIE Like '%Kow%' and GMINA = 'Orle'");
    // NazwaPola is filled with the chosen column's name once OK is pressed.
    EXPECT_EQ(f->Wiersze[1].NazwaPola, "GMINA");
    EXPECT_TRUE(msgs.entries.isEmpty()); // nothing to store without "Zapisz do bazy"
}

// A list window with the filter and sum actions, as the registers add them.
struct Rejestr : ListWindow {
    // The list is named "q_kth" and the window "form_kontrah". Each field becomes a grid column of
    // width 120 showing its display label; these names make up the dialog's section key checked
    // below.
    explicit Rejestr(const ResultSet& rs) : ListWindow(kontekstTestu())
    {
        setObjectName("form_kontrah");
        m_lista->setObjectName("q_kth");
        m_lista->openFrom(rs);
        QVector<ui::DbGrid::Column> cols;
        for (const FieldDef& f : rs.fields)
            cols.push_back({f.name, f.displayLabel, 120, false});
        DBGrid1->setColumns(cols);
    }
};

// The temporary directory holds the schema INI file, so every test starts with no stored schemas.
struct Sums : ::testing::Test {
    QTemporaryDir dir;
    ui::ScriptedMessages msgs;
    std::unique_ptr<Rejestr> okno;
    std::unique_ptr<Tform_zlicz> z;
    void SetUp() override
    {
        ensureApp();
        // czlonkowie() gives the five-row member set that the row counts below rely on.
        okno = std::make_unique<Rejestr>(czlonkowie());
        okno->show();
        QApplication::setActiveWindow(okno.get());
        okno->siatka()->setFocus();
        // The sum dialog is created with the list window as parent.
        z = std::make_unique<Tform_zlicz>(kontekstTestu(), okno.get());
        z->PlikSchematow = dir.filePath("ORVEN_SUMY.INI");
    }
    void pick(QComboBox* c, const QString& text)
    {
        c->setCurrentIndex(c->findText(text));
        emit c->activated(c->currentIndex());
    }
    void addOp(const QString& field, const QString& op)
    {
        pick(z->cbx_pola, field);
        z->cbx_oper->setCurrentIndex(z->cbx_oper->findText(op));
        // SpeedButton1 adds the chosen field and operation as an operation row; SpeedButton2 below
        // adds a group row.
        z->SpeedButton1->click();
    }
    void addGroup(const QString& field)
    {
        pick(z->cbx_grup, field);
        z->SpeedButton2->click();
    }
    QStringList titles() const
    {
        QStringList t;
        for (const auto& c : z->DBGrid1->columns())
            t << c.title;
        return t;
    }
};

// With a line edit focused instead of a grid, Przygotuj refuses with the TABELA message.
TEST_F(Sums, NeedsAGridWithUsableFields)
{
    auto* edit = new QLineEdit(okno.get());
    edit->show();
    edit->setFocus();
    EXPECT_FALSE(z->Przygotuj(okno.get()));
    EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Kursor musi być ustawiony na obiekcie typu TABELA.")});

    // A grid whose two fields are both id columns offers nothing to choose, and Przygotuj returns
    // false without showing a message.
    ResultSet ids;
    ids.fields
        = {pole("ID_KONTRAH", FieldType::Integer, "ID_KONTRAH"), pole("ID_GMINA", FieldType::Integer, "Gmina ID_")};
    ids.rows = {{Value(1), Value(2)}};
    Rejestr tylkoId(ids);
    tylkoId.show();
    tylkoId.siatka()->setFocus();
    msgs.clear();
    Tform_zlicz z2(kontekstTestu(), &tylkoId);
    EXPECT_FALSE(z2.Przygotuj(&tylkoId));
    EXPECT_TRUE(msgs.entries.isEmpty());
}

TEST_F(Sums, GroupAndSumOverTheCopiedRows)
{
    // A client-side filter on the list does not reach the copy.
    okno->lista()->setFilter("GMINA = 'Wola'");
    okno->lista()->setFiltered(true);
    ASSERT_TRUE(z->Przygotuj(okno.get()));
    // The section key is window, grid and list names joined by dots.
    EXPECT_EQ(z->sekcja(), "form_kontrah.DBGrid1.q_kth");
    EXPECT_EQ(z->cbx_pola->count(), 5); // every field but ID_GMINA
    pick(z->cbx_pola, "Data");
    // A date field offers two operations; a numeric field also offers "Średnia" at index 1.
    EXPECT_EQ(z->cbx_oper->count(), 2);
    pick(z->cbx_pola, "Nr kontrahenta");
    EXPECT_EQ(z->cbx_oper->itemText(1), QStringLiteral("Średnia"));

    z->BitBtn1->click(); // nothing chosen: the copied rows as they are
    EXPECT_EQ(z->q_wynik->rowCount(), 5);

    addGroup("Gmina");
    z->BitBtn1->click(); // groups alone: the previous result again
    // The copied rows sit in a table named q_zrodlo, and with only groups the query selects all of
    // it.
    EXPECT_EQ(z->sqlWyniku(), "select * from q_zrodlo");
    EXPECT_EQ(z->q_wynik->rowCount(), 5);

    addOp("Kwota", "Suma");
    addOp("Kwota", QStringLiteral("Średnia"));
    EXPECT_EQ(z->vlist->rowCount(), 2); // the first add filled the empty row
    z->BitBtn1->click();
    // Each operation column is aliased as the function name, an underscore and the column name,
    // and the groups go into both the select list and the group by.
    EXPECT_EQ(z->sqlWyniku(),
              "Select GMINA, SUM(KWOTA) as SUM_KWOTA, AVG(KWOTA) as AVG_KWOTA from q_zrodlo group by GMINA");
    EXPECT_EQ(titles(), QStringList({"Gmina", "Suma z Kwota", QStringLiteral("Średnia z Kwota")}));
    // The three communes, Wola included, show that the list's filter was not applied to the copy.
    ASSERT_EQ(z->q_wynik->rowCount(), 3);
    EXPECT_TRUE(msgs.entries.isEmpty());

    // Sorting by GMINA gives the fixed order Kęty, Orle, Wola for the checks below.
    z->q_wynik->setIndexFieldNames("GMINA");
    // The grid shows sums and averages in the source column's format, whole.
    const QFontMetrics fm = z->DBGrid1->fontMetrics();
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c < 3; ++c) {
            const QString t = z->DBGrid1->model()->index(r, c).data().toString();
            shown << t;
            EXPECT_LE(fm.horizontalAdvance(t), z->DBGrid1->columnWidth(c)) << t.toStdString();
        }
    // The grid rounds to two decimals with a comma: the average 39.625 shows as "39,63" and 0.1 as
    // "0,10".
    EXPECT_EQ(shown, QStringList({"79,25", "39,63", "120,75", "60,38", "0,10", "0,10"}));
    // BitBtn2 copies the result to the clipboard. The header captions are double-quoted, cells are
    // separated by tabs, and each line ends in a tab and CRLF. Values are copied unformatted, so
    // 39,625 and 0,1 appear in full.
    z->BitBtn2->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("\"Gmina\"\t\"Suma z Kwota\"\t\"Średnia z Kwota\"\t\r\n"
                             "Kęty\t79,25\t39,625\t\r\nOrle\t120,75\t60,375\t\r\nWola\t0,1\t0,1\t\r\n"));
    // After the copy the result's cursor is at its end or on the last record.
    EXPECT_TRUE(z->q_wynik->eof() || z->q_wynik->recNo() == 2);

    z->SpeedButton4->click(); // cleared: the previous result stays
    EXPECT_EQ(z->vlist->rowCount(), 1);
    z->BitBtn1->click();
    EXPECT_EQ(z->q_wynik->rowCount(), 3);
}

// Groups come in the Polish order the lists use, not in the local engine's byte order
// (which puts "Goniądz" before "Gąbin" and "Łąck" after "Żabno").
TEST_F(Sums, GroupsComeInPolishOrder)
{
    ResultSet rs = czlonkowie();
    const char* gminy[] = {"Łąck", "Goniądz", "Żabno", "Gąbin", "Lipno", "Gąbin"};
    rs.rows.clear();
    // The six rows follow czlonkowie's column order. Decimal {100, 2} counts as 1 in the sums, as
    // the 2.0 for the two Gąbin rows shows.
    for (int i = 0; i < int(std::size(gminy)); ++i)
        rs.rows << Row {Value(i + 1),
                        Value(QStringLiteral("Nowak Anna")),
                        Value(QString::fromUtf8(gminy[i])),
                        Value(Decimal {100, 2}),
                        Value(QDate(2024, 1, 1)),
                        Value(i + 1)};
    z.reset(); // a child of the fixture's list: gone before it
    // A new window over the six rows replaces the fixture's one.
    okno = std::make_unique<Rejestr>(rs);
    okno->show();
    okno->siatka()->setFocus();
    z = std::make_unique<Tform_zlicz>(kontekstTestu(), okno.get());
    z->PlikSchematow = dir.filePath("ORVEN_SUMY.INI");
    ASSERT_TRUE(z->Przygotuj(okno.get()));
    addGroup("Gmina");
    addOp("Kwota", "Suma");
    z->BitBtn1->click();
    QStringList kolejnosc;
    for (int r = 0; r < z->q_wynik->rowCount(); ++r)
        kolejnosc << z->q_wynik->valueAt(r, 0).toString();
    // The six rows make five groups, with the two Gąbin rows merged into one.
    EXPECT_EQ(kolejnosc.join(", ").toStdString(), "Gąbin, Goniądz, Lipno, Łąck, Żabno");
    EXPECT_EQ(z->q_wynik->valueAt(0, 1).toDouble(), 2.0); // both "Gąbin" rows in one group
    EXPECT_TRUE(msgs.entries.isEmpty());
}

TEST_F(Sums, LongTextColumnsAreNarrowed)
{
    ResultSet rs = czlonkowie();
    // Field 1, a text column, is given a size of 400.
    rs.fields[1].size = 400;
    Rejestr dlugie(rs);
    dlugie.show();
    dlugie.siatka()->setFocus();
    Tform_zlicz zd(kontekstTestu(), &dlugie);
    zd.PlikSchematow = dir.filePath("ORVEN_SUMY.INI");
    ASSERT_TRUE(zd.Przygotuj(&dlugie));
    zd.BitBtn1->click();
    const auto cols = zd.DBGrid1->columns();
    // The widened text column is capped at a width of 200 in the result grid, and the first column
    // stays under 300.
    EXPECT_EQ(cols[1].width, 200);
    EXPECT_LT(cols[0].width, 300);
}

TEST_F(Sums, SchemasAreStoredAndAMissingColumnIsReported)
{
    ASSERT_TRUE(z->Przygotuj(okno.get()));
    addGroup("Gmina");
    addOp("Kwota", "Maksimum");
    z->e_schemat->setText("po gminach");
    z->SpeedButton6->click();
    EXPECT_EQ(z->cbx_schemat->count(), 0); // the list is read when the dialog is prepared

    // A hand-edited schema naming a column this list does not have.
    {
        IniFile ini(z->PlikSchematow);
        // The hand-written schema has one operation row over POW_M and one empty group row.
        zapiszSchemat(ini, z->sekcja(), "stary", {{{"Pow. M", "Suma", "POW_M"}}, {{}}});
        ini.save();
    }
    Tform_zlicz z2(kontekstTestu(), okno.get());
    z2.PlikSchematow = z->PlikSchematow;
    ASSERT_TRUE(z2.Przygotuj(okno.get()));
    // The second dialog reads both stored schemas when it is prepared.
    ASSERT_EQ(z2.cbx_schemat->count(), 2);
    pick(z2.cbx_schemat, "po gminach");
    EXPECT_EQ(z2.e_schemat->text(), "po gminach");
    // SpeedButton5 loads the picked schema; the rows come back with their captions, operations and
    // column names.
    z2.SpeedButton5->click();
    EXPECT_EQ(z2.operacje(), (QVector<WierszSumy> {{"Kwota", "Maksimum", "KWOTA"}}));
    EXPECT_EQ(z2.grupy(), (QVector<WierszSumy> {{"Gmina", "Grupuj", "GMINA"}}));
    z2.BitBtn1->click();
    EXPECT_EQ(z2.q_wynik->rowCount(), 3);

    pick(z2.cbx_schemat, "stary");
    z2.SpeedButton5->click();
    z2.BitBtn1->click();
    // Running the "stary" schema shows exactly one message, and it names the missing column.
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.last().contains("POW_M")) << msgs.last().toStdString();
    EXPECT_EQ(z2.q_wynik->rowCount(), 3); // the previous result stays

    // A typed name that matches no stored schema loads as one empty operation row and one empty
    // group row.
    z2.cbx_schemat->setEditText("wpisana nazwa");
    z2.SpeedButton5->click();
    EXPECT_EQ(z2.operacje(), (QVector<WierszSumy> {{}}));
    EXPECT_EQ(z2.grupy(), (QVector<WierszSumy> {{}}));
}

TEST_F(Sums, ListWindowActionOpensTheDialog)
{
    // The pushed handler runs in place of the modal loop. It gets the dialog, and its return value
    // becomes the dialog's result; modal.shown records each dialog's object name.
    ui::ScriptedModal modal;
    QString title;
    int rows = -1;
    modal.push([&](QDialog* d) {
        auto* zd = qobject_cast<Tform_zlicz*>(d);
        title = d->windowTitle();
        zd->PlikSchematow = dir.filePath("x.ini");
        zd->BitBtn1->click();
        rows = zd->q_wynik->rowCount();
        return int(QDialog::Rejected);
    });
    QAction* a = dodajAkcjeObliczen(okno.get());
    EXPECT_EQ(a->text(), "Obliczenia");
    okno->siatka()->setFocus();
    // The grid has to hold the focus, since the dialog only prepares from a focused grid.
    a->trigger();
    EXPECT_EQ(modal.shown, QStringList {"form_zlicz"});
    EXPECT_EQ(title, "Sumowanie");
    // The handler pressed run with nothing chosen, so the result holds all five copied rows.
    EXPECT_EQ(rows, 5);
}

TEST_F(Sums, AFailingCopyIsShownAndNoDialogOpens)
{
    // A SQLite database with a table T that the list is reopened on.
    SqliteDatabase db;
    Query(db, "create table T (GMINA TEXT, KWOTA NUMERIC(18,2))").exec();
    Rejestr r(czlonkowie());
    r.lista()->close();
    r.lista()->setSession(&db);
    r.lista()->setSql("select GMINA, KWOTA from T");
    r.lista()->open();
    r.siatka()->setColumns({{"GMINA", "Gmina", 80, false}});
    r.show();
    r.siatka()->setFocus();
    // With T dropped, the list's query can no longer be run when the dialog copies it.
    Query(db, "drop table T").exec(); // the source query no longer runs
    ui::ScriptedModal modal;
    pokazObliczenia(kontekstTestu(), &r);
    // The failed copy is reported once, with a message naming T, and no dialog is shown.
    EXPECT_TRUE(modal.shown.isEmpty());
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.last().contains("T")) << msgs.last().toStdString();
}

} // namespace
