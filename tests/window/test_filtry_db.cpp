// Stored filters on a real embedded ORVEN database at version 16: the store and its
// rollback, the builder's load and overwrite, the picker with its asked values, and
// the list window's filter toggle.
#include "ListsTest.h"
#include "common/Odmowa.h"
#include "common/FiltryZapisane.h"
#include "window/Fm_filtr.h"
#include "window/Fm_filtr_zapytaj.h"
#include "window/Fm_lista_filtr.h"
#include "window/Fm_zlicz.h"
#include "window/ListWindow.h"
#include "schema/Passwords.h"
#include "window/PrzelacznikFiltru.h"
#include "schema/SchemaUpgrade.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;
using namespace orven::okna;
using namespace orven::schemat;
using namespace orven::wspolne;

namespace {

// Each test opens a fresh, upgraded embedded database and puts its connection in the context the
// windows use.
class StoredFilters : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        // The minimal password cost is set once per suite, before any test.
        setPasswordCost(PasswordCost::Minimal);
    }
    void SetUp() override
    {
        conn.open(orven::test::embeddedParams(orven::test::freshUpgradedOrvenDb()));
        k.orven = &conn;
    }
    Value scalar(const QString& sql, const Params& p = {}) { return orven::test::scalarCommitted(conn, sql, p); }
    int count(const char* table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    // Builds one stored filter position. By default it is joined to nothing, not asked and not "in
    // the middle".
    static PozycjaFiltru poz(const char* caption, const char* pole, int war, const QString& value, int lacznik = 0,
                             bool ask = false, bool mid = false)
    {
        PozycjaFiltru p;
        p.nazwaPola = QString::fromUtf8(caption);
        p.pole = pole;
        p.idWarunku = war;
        p.wartosc = value;
        p.lacznik = lacznik;
        p.zapytaj = ask;
        p.wSrodku = mid;
        return p;
    }
    // A builder for "form_kontrah"/"DBGrid1" that stores filters under version "1.16.0". It is
    // returned raw, and the callers wrap it in unique_ptr.
    Tform_filtr* builder(Lista& l)
    {
        auto* f = new Tform_filtr(k, nullptr, l.q.get(), l.grid.get(), "form_kontrah", "DBGrid1");
        f->WersjaProgramu = "1.16.0";
        return f;
    }
    Connection conn;
    Kontekst k; // the tests' connection in the data module's place
    ui::ScriptedMessages msgs;
};

TEST_F(StoredFilters, StoreListOverwriteAndRollBack)
{
    FiltryZapisane fz(conn);
    // Key 0 creates a new filter, and zapisz returns its positive key.
    const int a = fz.zapisz(0, "Gmina pytana", "GMINA =  '[PYTANIE_0]' ", "1.16.0", "form_kontrah", "DBGrid1",
                            {poz("Gmina", "GMINA", 0, "Orle", 0, true)});
    ASSERT_GT(a, 0);
    const int b = fz.zapisz(0, "Bez warunków", " = ''", "1.16.0", "form_kontrah", "DBGrid1", {});
    fz.zapisz(0, "Inne okno", "X = '1'", "1.16.0", "form_dzialki", "DBGrid2", {poz("X", "X", 0, "1")});
    // An empty name stores nothing and returns 0.
    EXPECT_EQ(fz.zapisz(0, "", "X = '1'", "1.16.0", "form_kontrah", "DBGrid1", {poz("X", "X", 0, "1")}), 0);

    // The builder lists every filter of the window by name; the picker only those with positions.
    const auto names = fz.listaNazw("form_kontrah", "DBGrid1");
    // The filter of the other window is left out, leaving the two of this window.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0].nazwa, QStringLiteral("Bez warunków"));
    EXPECT_EQ(names[0].id, b);
    const auto pick = fz.listaDoWyboru("form_kontrah", "DBGrid1");
    ASSERT_EQ(pick.size(), 1);
    EXPECT_EQ(pick[0].id, a);
    // The picker reports zapytaj 1 because the filter's single position is asked.
    EXPECT_EQ(pick[0].zapytaj, 1);
    EXPECT_EQ(pick[0].filtr, "GMINA =  '[PYTANIE_0]' ");
    // Names are matched with like: "_" stands for any one character.
    EXPECT_EQ(fz.listaNazw("form?kontrah", "DBGrid1").size(), 0);
    EXPECT_EQ(fz.listaNazw("form_kontrah", "DBGrid_").size(), 2);

    // Overwriting keeps the key, window and grid, and gives the positions new keys.
    const int oldPoz = fz.pozycje(a)[0].id;
    // The "inne"/"inna" window and grid are ignored on overwrite, while the name and version
    // change, as the concatenated check below shows.
    EXPECT_EQ(fz.zapisz(a, "Dwie", "A = 'x' or B = 'y'", "1.17.0", "inne", "inna",
                        {poz("A", "A", 0, "x", 1), poz("B", "B", 1, "y", 0, false, true)}),
              a);
    const auto p = fz.pozycje(a);
    ASSERT_EQ(p.size(), 2);
    // New position keys are above the old one and rise in the order the positions were given.
    EXPECT_GT(p[0].id, oldPoz);
    EXPECT_LT(p[0].id, p[1].id);
    EXPECT_EQ(p[0].lacznik, 1);
    EXPECT_EQ(p[1].idWarunku, 1);
    EXPECT_TRUE(p[1].wSrodku);
    EXPECT_EQ(
        scalar(
            "SELECT VRK_FORM || '.' || VRK_GRID || '.' || VER_ORVEN || '.' || NAZWA FROM VRK_FILTR WHERE ID_FILTR = :ID",
            {{"ID", a}})
            .toString(),
        "form_kontrah.DBGrid1.1.17.0.Dwie");

    // A filter deleted meanwhile is not recreated; input over a column's size is refused
    // before anything is written; so is a text the code page cannot hold (the engine's error).
    const int filtry = count("VRK_FILTR"), pozycje = count("VKQ_FILTR_POZ");
    // Key 9999 matches no filter, so nothing is created and 0 is returned.
    EXPECT_EQ(fz.zapisz(9999, "Znikły", "A = 'x'", "1.16.0", "f", "g", {poz("A", "A", 0, "x")}), 0);
    // A 61-character value and, below, a 151-character name are refused with Odmowa before any
    // write.
    EXPECT_THROW(fz.zapisz(0, "Za długa", "A = 'x'", "1.16.0", "f", "g", {poz("A", "A", 0, QString(61, 'x'))}), Odmowa);
    EXPECT_THROW(fz.zapisz(a, QString(151, 'n'), "A = 'x'", "1.16.0", "f", "g", {}), Odmowa);
    EXPECT_THROW(fz.zapisz(a, "Zmiana", "A = 'x'", "1.16.0", "f", "g",
                           {poz("A", "A", 0, "x"), poz("B", "B", 0, QStringLiteral("日本"))}),
                 DbError);
    // The counts, the two old positions and the name "Dwie" are unchanged after the engine error,
    // so that overwrite was rolled back as a whole.
    EXPECT_EQ(count("VRK_FILTR"), filtry);
    EXPECT_EQ(count("VKQ_FILTR_POZ"), pozycje);
    EXPECT_EQ(fz.pozycje(a).size(), 2); // the failed overwrite left the old positions
    EXPECT_EQ(scalar("SELECT NAZWA FROM VRK_FILTR WHERE ID_FILTR = :ID", {{"ID", a}}).toString(), "Dwie");
}

TEST_F(StoredFilters, BuilderStoresLoadsAndOverwrites)
{
    Lista l;
    std::unique_ptr<Tform_filtr> f(builder(l));
    auto& w0 = f->Wiersze[0];
    w0.Pole->setCurrentIndex(w0.Pole->findText(QStringLiteral("Nazwisko Imię")));
    // Condition index 4 is "Maska", as the reload below shows.
    w0.Warunek->setCurrentIndex(4);
    w0.WSrodku->setChecked(true);
    w0.Wartosc->setText("Kow");
    w0.Wartosc->setFocus();
    f->AC_DodajNawiasOtwExecute();
    // "lub" adds row 1 and joins row 0 to it; the brackets then open on row 0 and close on row 1.
    f->AC_DodajWarunek_LUBExecute(f->AC_DodajWarunek_LUB);
    auto& w1 = f->Wiersze[1];
    w1.Pole->setCurrentIndex(w1.Pole->findText("Gmina"));
    // The apostrophe is doubled in the SQL text as 'O''rle'.
    w1.Wartosc->setText("O'rle");
    w1.Zapytaj->setChecked(true);
    w1.Wartosc->setFocus();
    f->AC_DodajNawiasZamExecute();
    f->cbx_filtry->setEditText("Moje");
    f->cbx_zapisz->setChecked(true);
    f->BitBtn1->click();
    // The dialog's text carries the typed value, while the stored text keeps the asked row as
    // '[PYTANIE_1]', with two spaces before it and one after.
    EXPECT_EQ(f->e_filtr->text(), "(NAZWISKO_IMIE Like '%Kow%' or GMINA = 'O''rle')");
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
    EXPECT_EQ(scalar("SELECT FILTR FROM VRK_FILTR WHERE NAZWA = 'Moje'").toString(),
              "(NAZWISKO_IMIE Like '%Kow%' or GMINA =  '[PYTANIE_1]' )");
    EXPECT_EQ(count("VKQ_FILTR_POZ"), 2);

    // A new builder lists it; picking it loads the rows.
    std::unique_ptr<Tform_filtr> g(builder(l));
    ASSERT_EQ(g->cbx_filtry->count(), 1);
    g->cbx_filtry->setCurrentIndex(0);
    // The signal is emitted by hand because setCurrentIndex alone does not emit activated; the
    // handler loads the stored positions into the rows.
    emit g->cbx_filtry->activated(0);
    EXPECT_EQ(g->IdFiltru, g->IdentyfikatoryFiltrow[0]);
    EXPECT_EQ(g->cbx_filtry->currentText(), "Moje");
    const auto& r0 = g->Wiersze[0];
    const auto& r1 = g->Wiersze[1];
    EXPECT_EQ(r0.Pole->currentText(), QStringLiteral("Nazwisko Imię"));
    EXPECT_EQ(r0.Warunek->currentText(), "Maska");
    EXPECT_TRUE(r0.WSrodku->isChecked());
    EXPECT_FALSE(r0.WSrodku->isHidden());
    EXPECT_EQ(r0.EtykietaLacznika->text(), "lub");
    EXPECT_EQ(r0.EtykietaNawiasow->text(), "([warunek1]");
    EXPECT_EQ(r1.Wartosc->text(), "O'rle");
    EXPECT_TRUE(r1.Zapytaj->isChecked());
    EXPECT_EQ(r1.EtykietaNawiasow->text(), "[warunek2])");
    // Loading does not fill NazwaPola; only OK does.
    EXPECT_TRUE(r1.NazwaPola.isEmpty());
    EXPECT_FALSE(g->Wiersze[2].wUzyciu());

    // Storing again overwrites it, even under another name.
    g->Wiersze[1].Zapytaj->setChecked(false);
    g->cbx_filtry->setEditText("Zmieniony");
    g->cbx_zapisz->setChecked(true);
    g->BitBtn1->click();
    // The builder keeps the loaded key in IdFiltru, so storing again overwrites that filter and
    // the table still holds one. With Zapytaj cleared, the value replaces the placeholder.
    EXPECT_EQ(count("VRK_FILTR"), 1);
    EXPECT_EQ(scalar("SELECT NAZWA || '|' || FILTR FROM VRK_FILTR").toString(),
              "Zmieniony|(NAZWISKO_IMIE Like '%Kow%' or GMINA = 'O''rle')");
}

TEST_F(StoredFilters, AFilterWhoseColumnIsGoneLoadsWithNothingChosen)
{
    // POW_M is not a column of the list, so the builder cannot choose its field.
    FiltryZapisane(conn).zapisz(0, "Stary", "POW_M > '1'", "1.0", "form_kontrah", "DBGrid1",
                                {poz("Pow. melioracji", "POW_M", 2, "1")});
    Lista l;
    std::unique_ptr<Tform_filtr> f(builder(l));
    emit f->cbx_filtry->activated(0);
    EXPECT_EQ(f->Wiersze[0].Pole->currentIndex(), -1);
    // Condition 2 still loads as ">" although the field stays empty.
    EXPECT_EQ(f->Wiersze[0].Warunek->currentText(), ">");
    f->cbx_zapisz->setChecked(true);
    f->BitBtn1->click();
    // The row without a field drops out of the stored positions; the text is invalid.
    EXPECT_EQ(count("VKQ_FILTR_POZ"), 0);
    EXPECT_EQ(f->e_filtr->text(), " > '1'");
}

TEST_F(StoredFilters, PickerAsksOnlyTheAskedPositions)
{
    // Three positions, of which only the third is asked, as a mask with the middle box, so its
    // placeholder sits inside %...%.
    const int id = FiltryZapisane(conn).zapisz(
        0, "Trzeci pytany", "GMINA = 'Orle' or GMINA = 'Wola' or NAZWISKO_IMIE Like  '%[PYTANIE_2]%' ", "1.16.0",
        "form_kontrah", "DBGrid1",
        {poz("Gmina", "GMINA", 0, "Orle", 1), poz("Gmina", "GMINA", 0, "Wola", 1),
         poz("Nazwisko Imię", "NAZWISKO_IMIE", 4, "", 0, true, true)});
    FiltryZapisane(conn).zapisz(0, "Bez pytań", "GMINA = 'Wola'", "1.16.0", "form_kontrah", "DBGrid1",
                                {poz("Gmina", "GMINA", 0, "Wola")});

    ui::ScriptedModal modal;
    QStringList boxes;
    QRect geometry;
    modal.push([&](QDialog* d) {
        auto* q = qobject_cast<Tform_filtr_zapytaj*>(d);
        for (auto* e : d->findChildren<QLineEdit*>())
            boxes << e->objectName();
        // Only the asked position gets a box, named after its index, PYTANIE_2. It is placed as
        // the first box, 19 pixels below the top offset of 3.
        geometry = q->Pytania[2].Wartosc->geometry();
        EXPECT_EQ(q->Pytania[2].Etykieta->text(), QStringLiteral("Nazwisko Imię"));
        q->Pytania[2].Wartosc->setText("O'B");
        q->BitBtn2->click();
        return q->result();
    });
    Tform_lista_filtrow p(k, nullptr, "form_kontrah", "DBGrid1");
    ASSERT_EQ(p.q_lista_filtrow->rowCount(), 2);
    // locate moves the picker's list to the asked filter, which is the one BitBtn1 then takes.
    ASSERT_TRUE(p.q_lista_filtrow->locate("ID_FILTR", Value(id)));
    p.BitBtn1->click();
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(boxes, QStringList {"PYTANIE_2"});
    EXPECT_EQ(geometry, QRect(8, 3 + 19, 450, 21));
    EXPECT_EQ(p.CzyPytac, 1);
    // The answer O'B replaces the placeholder with the apostrophe doubled, and CzyPytac is 1
    // because a question was asked.
    EXPECT_EQ(p.TekstFiltru, "GMINA = 'Orle' or GMINA = 'Wola' or NAZWISKO_IMIE Like  '%O''B%' ");
    Dataset ds;
    ds.openFrom(czlonkowie());
    ds.setFilter(p.TekstFiltru);
    ds.setFiltered(true);
    // Applying the text to the member rows keeps the two Orle rows, the Wola row and the O'Brien
    // row.
    EXPECT_EQ(ds.rowCount(), 4); // Orle twice, Wola, O'Brien

    // Without asked positions no dialog; giving up the questions chooses nothing.
    Tform_lista_filtrow p2(k, nullptr, "form_kontrah", "DBGrid1");
    ASSERT_TRUE(p2.q_lista_filtrow->locate("NAZWA", Value("Bez pytań")));
    // A filter without asked positions returns true at once, and only one more dialog is counted
    // below.
    EXPECT_TRUE(p2.BitBtn1Click());
    EXPECT_EQ(p2.TekstFiltru, "GMINA = 'Wola'");
    modal.push([](QDialog* d) { return int(QDialog::Rejected); });
    ASSERT_TRUE(p2.q_lista_filtrow->locate("ID_FILTR", Value(id)));
    // Rejecting the questions returns false and leaves TekstFiltru empty.
    EXPECT_FALSE(p2.BitBtn1Click());
    EXPECT_TRUE(p2.TekstFiltru.isEmpty());
    EXPECT_EQ(modal.shown, QStringList({"form_filtr_zapytaj", "form_filtr_zapytaj"}));
}

// A register with the filter actions, as the member register adds them.
struct Rejestr : ListWindow {
    // The window is named "form_kontrah" and filled with the member rows, with every field shown
    // at width 120.
    explicit Rejestr(Kontekst& k) : ListWindow(k)
    {
        setObjectName("form_kontrah");
        const ResultSet rs = czlonkowie();
        m_lista->openFrom(rs);
        QVector<ui::DbGrid::Column> cols;
        for (const FieldDef& f : rs.fields)
            cols.push_back({f.name, f.displayLabel, 120, false});
        DBGrid1->setColumns(cols);
    }
};

TEST_F(StoredFilters, ListWindowToggleAppliesOrRefusesTheFilter)
{
    Rejestr okno(k);
    // The returned actions share one toggle, whose Tag is 1 while a filter is on and 0 while off.
    AkcjeFiltru a = dodajAkcjeFiltru(&okno);
    PrzelacznikFiltru* p = a.przelacznik;
    EXPECT_EQ(a.AC_FiltrLista->text(), QStringLiteral("Lista filtrów"));

    ui::ScriptedModal modal;
    modal.push([](QDialog* d) { // the untouched first row
        auto* f = qobject_cast<Tform_filtr*>(d);
        f->BitBtn1->click();
        return f->result();
    });
    a.AC_Filtr->trigger();
    // An untouched first row has no field, so the filter is refused, the toggle stays off and all
    // five rows remain.
    EXPECT_EQ(msgs.texts(), QStringList {"Ustaw poprawnie filtr"});
    EXPECT_EQ(p->Tag, 0);
    EXPECT_EQ(a.AC_Filtr->text(), QStringLiteral("Wł. filtr"));
    EXPECT_EQ(okno.lista()->rowCount(), 5);

    modal.push([](QDialog* d) {
        auto* f = qobject_cast<Tform_filtr*>(d);
        f->Wiersze[0].Pole->setCurrentIndex(f->Wiersze[0].Pole->findText("Gmina"));
        f->Wiersze[0].Wartosc->setText("Orle");
        f->BitBtn1->click();
        return f->result();
    });
    // Choosing Gmina = Orle turns the filter on: two rows remain and the action reads "Wył.
    // filtr".
    p->AC_FiltrExecute();
    EXPECT_EQ(p->Tag, 1);
    EXPECT_EQ(a.AC_Filtr->text(), QStringLiteral("Wył. filtr"));
    EXPECT_EQ(okno.lista()->rowCount(), 2);
    p->AC_FiltrExecute(); // off again, no builder
    EXPECT_EQ(p->Tag, 0);
    EXPECT_EQ(okno.lista()->rowCount(), 5);
    // Turning the filter off opened no builder, so only the two builders were shown.
    EXPECT_EQ(modal.shown.size(), 2);

    // A stored filter over a column the list no longer has.
    FiltryZapisane(conn).zapisz(0, "Stary", "POW_M > '1'", "1.0", "form_kontrah", "DBGrid1",
                                {poz("Pow. melioracji", "POW_M", 2, "1")});
    msgs.clear();
    modal.push([](QDialog* d) {
        auto* l = qobject_cast<Tform_lista_filtrow*>(d);
        l->BitBtn1->click();
        return l->result();
    });
    a.AC_FiltrLista->trigger();
    // A stored filter over POW_M, a column the list lacks, is refused the same way and leaves the
    // list unfiltered.
    EXPECT_EQ(msgs.texts(), QStringList {"Ustaw poprawnie filtr"});
    EXPECT_EQ(p->Tag, 0);
    EXPECT_FALSE(okno.lista()->filtered());
    EXPECT_EQ(okno.lista()->rowCount(), 5);
}

TEST_F(StoredFilters, SumDialogCopiesTheQueryNotTheFilteredRows)
{
    Transaction tr(conn);
    tr.start();
    // Rows inserted in an open transaction are seen only through tr, which the list uses; the
    // rollback at the end discards them.
    Query(tr, "INSERT INTO VRK_FILTR (ID_FILTR, VRK_GRID, VRK_FORM, NAZWA) VALUES (1, 'G', 'F', 'a')").exec();
    Query(tr, "INSERT INTO VRK_FILTR (ID_FILTR, VRK_GRID, VRK_FORM, NAZWA) VALUES (2, 'G', 'F', 'b')").exec();
    Query(tr, "INSERT INTO VRK_FILTR (ID_FILTR, VRK_GRID, VRK_FORM, NAZWA) VALUES (3, 'H', 'F', 'c')").exec();
    Rejestr okno(k);
    okno.lista()->setSession(&tr);
    okno.lista()->setSql("SELECT ID_FILTR, VRK_GRID, NAZWA FROM VRK_FILTR WHERE VRK_FORM = :FORM");
    okno.lista()->params().set("FORM", "F");
    okno.lista()->open();
    // The display labels make the dialog offer "Siatka" and "Numer" by these names.
    okno.lista()->setDisplayLabel("VRK_GRID", "Siatka");
    okno.lista()->setDisplayLabel("ID_FILTR", "Numer");
    // The list shows only the row 'a', but the dialog runs the list's query again with its FORM
    // parameter.
    okno.lista()->setFilter("NAZWA = 'a'");
    okno.lista()->setFiltered(true);
    okno.siatka()->setColumns({{"VRK_GRID", "Siatka", 80, false}, {"NAZWA", "Nazwa", 80, false}});
    okno.show();
    okno.siatka()->setFocus();

    QTemporaryDir dir;
    Tform_zlicz z(k, &okno);
    z.PlikSchematow = dir.filePath("s.ini");
    ASSERT_TRUE(z.Przygotuj(&okno));
    z.cbx_grup->setCurrentIndex(z.cbx_grup->findText("Siatka"));
    z.SpeedButton2->click();
    z.cbx_pola->setCurrentIndex(z.cbx_pola->findText("Numer"));
    emit z.cbx_pola->activated(z.cbx_pola->currentIndex());
    z.cbx_oper->setCurrentIndex(0);
    z.SpeedButton1->click();
    z.BitBtn1->click();
    z.q_wynik->setIndexFieldNames("VRK_GRID");
    // Grid names G and H give two groups once sorted by VRK_GRID.
    ASSERT_EQ(z.q_wynik->rowCount(), 2);
    EXPECT_EQ(z.q_wynik->valueAt(0, 1).toInt(), 3); // 1 + 2 in G, the filter on the list aside
    tr.rollback();
}

} // namespace
