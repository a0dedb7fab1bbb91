// The sort key as the sort dialog reads and writes it, and the dialog on a grid.
#include "window/Fm_sort.h"
#include "window/ListWindow.h"
#include "window/KluczSortowania.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestApp.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

void ensureApp() { orven::test::ensureApp(); }

// Pairs of field name and label as the dialog lists them. The labels hold Polish letters such as ę
// and ó, so the order of the remaining list checks Polish alphabetical sorting.
const QVector<KolumnaSortowania> kKolumny = {{"NAZWISKO_IMIE", "Nazwisko Imię"},
                                             {"ADRES", "Adres"},
                                             {"R_ZAMK", "Zamknięty"},
                                             {"DATA_OD", "Od"},
                                             {"KOD_POCZTOWY", "Kod"},
                                             {"POCZTA", "Poczta"},
                                             {"MIEJSCOWOSC", "Miejscowość"}};

// Joins the chosen labels with commas and marks descending ones with *, for example
// 'Zamknięty*,Od*'.
QString opis(const QVector<WybranaKolumna>& w)
{
    QStringList s;
    for (const auto& k : w)
        s << k.etykieta + (k.malejaco ? "*" : "");
    return s.join(',');
}

FieldDef pole(const QString& name, FieldType t)
{
    FieldDef f;
    f.name = name;
    f.type = t;
    return f;
}

} // namespace

// Entries are split on ';', each with an optional :A or :D suffix. przyrostek is 0 when there is
// no suffix and prints as '-'; ID_DOK_TYP stays one whole name.
TEST(SortKey, EntriesParsedByWholeNames)
{
    struct Case {
        QString key;
        QString want;
    };
    const Case cases[] = {
        {"NAZWISKO_IMIE:D;ADRES:A;", "NAZWISKO_IMIE/D ADRES/A"},
        {"R_ZAMK:D;DATA_OD:D", "R_ZAMK/D DATA_OD/D"}, // last entry without ";"
        {"KOD_POCZTOWY;POCZTA;MIEJSCOWOSC", "KOD_POCZTOWY/- POCZTA/- MIEJSCOWOSC/-"},
        {"ID_DOK_TYP:A;", "ID_DOK_TYP/A"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const auto& w : rozbijKluczSortowania(c.key))
            got << w.pole + "/" + (w.przyrostek ? QString(QChar(w.przyrostek)) : QString("-"));
        EXPECT_EQ(got.join(' '), c.want) << c.key.toStdString();
    }
}

TEST(SortKey, LoadingAndApplyingFollowTheKey)
{
    struct Case {
        QString key; // dataset's key
        QString chosen; // lbc after loading
        QString written; // key written by "Zamknij" without changes
    };
    const Case cases[] = {
        {"R_ZAMK:D;DATA_OD:D", "Zamknięty*,Od*", "R_ZAMK:D;DATA_OD:D;"},
        {"KOD_POCZTOWY;POCZTA;MIEJSCOWOSC", "Kod,Poczta,Miejscowość", "KOD_POCZTOWY:A;POCZTA:A;MIEJSCOWOSC:A;"},
        {"BRAK_KOLUMNY:D;ADRES", "Adres", "ADRES:A;"}, // no column: dropped
        {"ADRES:D;POCZTA;ADRES:A;", "Adres*,Poczta", "ADRES:D;POCZTA:A;"}, // listed once, first place
        {"ADRESY;ADRES_X:A", "", ""}, // no part-name matches
    };
    for (const Case& c : cases) {
        // Key entries that match a column by its whole field name go to wybrane in key order, and
        // the rest go to dostepne, so together the two lists always cover all seven columns.
        const ListySortowania l = wczytajListySortowania(c.key, kKolumny);
        EXPECT_EQ(opis(l.wybrane), c.chosen) << c.key.toStdString();
        // Writing the key back gives every entry an explicit :A or :D and a closing ';'; for
        // example, KOD_POCZTOWY;POCZTA becomes KOD_POCZTOWY:A;POCZTA:A;.
        EXPECT_EQ(zastosujSortowanie(l.wybrane, kKolumny).klucz, c.written) << c.key.toStdString();
        EXPECT_EQ(l.dostepne.size() + l.wybrane.size(), kKolumny.size());
    }
    // The rest in Polish alphabetical order.
    EXPECT_EQ(wczytajListySortowania("ADRES", kKolumny).dostepne,
              QStringList({"Kod", "Miejscowość", "Nazwisko Imię", "Od", "Poczta", "Zamknięty"}));

    // Chosen columns get a position number in their title, with * for descending, and a bold
    // title: Nazwisko Imię(*1), Adres(2). Unchosen columns keep their plain label.
    const WynikSortowania w = zastosujSortowanie({{"Nazwisko Imię", true}, {"Adres", false}}, kKolumny);
    EXPECT_EQ(w.klucz, "NAZWISKO_IMIE:D;ADRES:A;");
    EXPECT_EQ(w.tytuly[0].tytul, "Nazwisko Imię(*1)");
    EXPECT_EQ(w.tytuly[1].tytul, "Adres(2)");
    EXPECT_TRUE(w.tytuly[0].pogrubiony);
    EXPECT_EQ(w.tytuly[2].tytul, "Zamknięty");
    EXPECT_FALSE(w.tytuly[2].pogrubiony);
    // A key field is never offered and always closes the key.
    EXPECT_EQ(opis(wczytajListySortowania("ADRES:D;R_ZAMK:A;", kKolumny, "R_ZAMK").wybrane), "Adres*");
    // The key field closes the key as ID:A with no trailing ';'. When nothing is chosen the key is
    // empty, with no key field either.
    EXPECT_EQ(zastosujSortowanie({{"Adres", false}}, kKolumny, "ID").klucz, "ADRES:A;ID:A");
    EXPECT_EQ(zastosujSortowanie({}, kKolumny, "ID").klucz, "");
}

TEST(SortKey, TwoColumnsWithOneLabelShareAnItem)
{
    // A1 and A2 share the label Kwota and show as one item. Choosing it descending writes both
    // fields with :D in column order, and titles are numbered per field, so Data comes third.
    const QVector<KolumnaSortowania> k = {{"A1", "Kwota"}, {"B", "Data"}, {"A2", "Kwota"}};
    const ListySortowania l = wczytajListySortowania("", k);
    EXPECT_EQ(l.dostepne, QStringList({"Data", "Kwota"}));
    const WynikSortowania w = zastosujSortowanie({{"Kwota", true}, {"Data", false}}, k);
    EXPECT_EQ(w.klucz, "A1:D;A2:D;B:A;");
    EXPECT_EQ(w.tytuly[0].tytul, "Kwota(*1)");
    EXPECT_EQ(w.tytuly[2].tytul, "Kwota(*2)");
    EXPECT_EQ(w.tytuly[1].tytul, "Data(3)");
}

// The dialog on a real grid and dataset.
class SortDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        ResultSet rs;
        for (auto [n, t] :
             {std::pair {"NAZWISKO", FieldType::String}, {"ADRES", FieldType::String}, {"KWOTA", FieldType::Integer}})
            rs.fields << pole(n, t);
        // NAZWISKO:A;ADRES:D orders these rows as Adamski Akacjowa, Nowak Lipowa, Nowak Brzozowa,
        // so the two Nowak rows swap relative to a plain ascending sort.
        const char* rows[][3] = {{"Nowak", "Lipowa", "3"}, {"Adamski", "Akacjowa", "1"}, {"Nowak", "Brzozowa", "2"}};
        for (auto& r : rows)
            rs.rows << Row {Value(r[0]), Value(r[1]), Value(QString(r[2]).toInt())};
        ds.openFrom(rs);
        ds.setDisplayLabel("NAZWISKO", "Nazwisko");
        ds.setDisplayLabel("ADRES", "Adres");
        ds.setDisplayLabel("KWOTA", "Kwota");
        grid.setDataset(&ds);
        grid.setColumns({{"NAZWISKO", "Nazwisko", 100}, {"ADRES", "Adres", 100}, {"KWOTA", "Kwota", 60}});
    }
    QString title(int c) { return grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); }
    // Values of one field in the dataset's current row order, joined by commas.
    QString column(const QString& f)
    {
        QStringList s;
        for (int r = 0; r < ds.rowCount(); ++r)
            s << ds.valueAt(r, ds.fieldIndex(f)).toString();
        return s.join(',');
    }
    Dataset ds;
    ui::DbGrid grid;
};

TEST_F(SortDialog, MovesTicksDragAndApply)
{
    Tform_sort d(nullptr);
    d.Wczytaj(&ds, &grid);
    EXPECT_EQ(d.dostepne(), QStringList({"Adres", "Kwota", "Nazwisko"}));
    // lba lists Adres, Kwota, Nazwisko alphabetically, so row 2 is Nazwisko.
    d.lba->setCurrentRow(2);
    d.JedenWPrawoExecute(); // Nazwisko
    d.WszystkieWPrawoExecute(); // Adres, Kwota in alphabetical order
    EXPECT_EQ(opis(d.wybrane()), "Nazwisko,Adres,Kwota");
    d.lbc->item(1)->setCheckState(Qt::Checked); // Adres descending
    d.lbc->setCurrentRow(1);
    // A target of -1 moves item 1, Adres, to the end, and its descending tick moves with it.
    d.lbc->przesun(1, -1); // dropped below the last item
    EXPECT_EQ(opis(d.wybrane()), "Nazwisko,Kwota,Adres*"); // the tick moves with it
    d.lbc->setCurrentRow(1);
    d.JedenWLewoExecute(); // Kwota back
    EXPECT_EQ(d.dostepne(), QStringList({"Kwota"}));
    // ZamknijExecute writes the key, re-sorts the dataset, retitles the grid and accepts the
    // dialog.
    d.ZamknijExecute();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ds.indexFieldNames(), "NAZWISKO:A;ADRES:D;");
    EXPECT_EQ(column("ADRES"), "Akacjowa,Lipowa,Brzozowa");
    EXPECT_EQ(title(0), "Nazwisko(1)");
    EXPECT_EQ(title(1), "Adres(*2)");
    EXPECT_EQ(title(2), "Kwota");

    // Reopened: the same choice; then everything back leaves the order, plain titles.
    Tform_sort d2(nullptr);
    d2.Wczytaj(&ds, &grid);
    EXPECT_EQ(opis(d2.wybrane()), "Nazwisko,Adres*");
    EXPECT_EQ(d2.dostepne(), QStringList({"Kwota"}));
    d2.WszystkieWLewoExecute();
    EXPECT_EQ(d2.dostepne(), QStringList({"Adres", "Kwota", "Nazwisko"}));
    d2.ZamknijExecute();
    // Emptying the choice keeps the dataset's current order but removes the numbers and the bold
    // from the titles.
    EXPECT_EQ(ds.indexFieldNames(), "NAZWISKO:A;ADRES:D;");
    EXPECT_EQ(title(0), "Nazwisko");
    EXPECT_EQ(title(1), "Adres");
    EXPECT_FALSE(grid.model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
}

TEST_F(SortDialog, OnlyZamknijChangesTheGrid)
{
    ds.setIndexFieldNames("KWOTA:D;");
    Tform_sort d(nullptr);
    d.Wczytaj(&ds, &grid);
    d.WszystkieWPrawoExecute();
    // reject leaves the key and titles as they were, even after every column has been moved to the
    // chosen list.
    d.reject();
    EXPECT_EQ(ds.indexFieldNames(), "KWOTA:D;");
    EXPECT_EQ(title(2), "Kwota");
}

TEST_F(SortDialog, ListWindowSortujOpensTheDialog)
{
    // Called before the Sortuj action so that it can open this dialog. ScriptedModal runs the
    // pushed script in place of the modal loop and records the dialog's name.
    Tform_sort::Zainstaluj();
    ui::ScriptedModal modal;
    modal.push([](QDialog* dlg) {
        auto* d = static_cast<Tform_sort*>(dlg);
        // The chosen list is cleared first, so only Kwota ends up chosen, whatever the dialog
        // loaded.
        d->lbc->clear();
        // Alphabetically the available list holds ID and then KWOTA, so row 1 is KWOTA.
        d->lba->setCurrentRow(1); // Kwota
        d->JedenWPrawoExecute();
        d->lbc->item(0)->setCheckState(Qt::Checked);
        d->ZamknijExecute();
        return d->result();
    });
    Kontekst k;
    ListWindow w(k);
    ResultSet rs;
    rs.fields << pole("ID", FieldType::Integer) << pole("KWOTA", FieldType::Integer);
    rs.rows << Row {Value(1), Value(5)} << Row {Value(2), Value(9)};
    w.lista()->openFrom(rs);
    w.siatka()->setColumns({{"ID", "ID", 40}, {"KWOTA", "KWOTA", 40}});
    w.show();
    w.AC_Sortuj->trigger();
    EXPECT_EQ(modal.shown, QStringList({"form_sort"}));
    EXPECT_EQ(w.lista()->indexFieldNames(), "KWOTA:D;");
    w.lista()->first();
    // KWOTA:D puts the row with 9 first, and that row's ID is 2.
    EXPECT_EQ(w.lista()->value("ID").toInt(), 2);
}

TEST_F(SortDialog, CentredOnTheMainWindowWhenShown)
{
    QWidget glowne;
    glowne.setGeometry(20, 10, 760, 560); // within the offscreen screen of 800 x 600
    glowne.show();
    auto* okno = new QWidget(&glowne); // an MDI child stands inside the main window
    Tform_sort d(okno);
    d.Wczytaj(&ds, &grid);
    d.show();
    QCoreApplication::processEvents();
    // The two centres must agree within 4 pixels, counting the x and y differences together.
    EXPECT_LE((d.frameGeometry().center() - glowne.frameGeometry().center()).manhattanLength(), 4)
        << d.frameGeometry().x() << "," << d.frameGeometry().y() << " " << d.width() << "x" << d.height();
}
