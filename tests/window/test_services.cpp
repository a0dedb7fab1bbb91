// Window services without a database: error texts, document colours, sort keys,
// stored grid layouts and view-mode styling.
#include "tests/core/CoreTestApp.h"
#include "window/UslugiOkien.h"
#include "window/CzesciWyboru.h"
#include "window/BledyBazy.h"
#include "platform/ui/Messages.h"
#include "platform/data/Dataset.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DbGrid.h"
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::ini;
using namespace orven::okna;

namespace {

// A dictionary row being written: a name of at most 10 characters and a code.
struct WierszSlownika {
    // The dataset every error in the loop below is reported against; tlumaczBladBazy reads its
    // fields, display labels, sizes and update table to name the field a message is about.
    Dataset t;
    // Builds one row with ID_GMINY (integer, label Numer) and GMINA (string of size 10, label
    // Gmina), then sets GMINY keyed by ID_GMINY as the update table, so engine messages that quote
    // either column or that table can be turned into these labels.
    explicit WierszSlownika(const QString& nazwa)
    {
        ResultSet rs;
        FieldDef id, n;
        id.name = "ID_GMINY";
        id.type = FieldType::Integer;
        id.displayLabel = "Numer";
        n.name = "GMINA";
        n.type = FieldType::String;
        n.size = 10;
        n.displayLabel = "Gmina";
        rs.fields << id << n;
        rs.rows << Row {Value(1), Value(nazwa)};
        t.openFrom(rs);
        t.setUpdateTable("GMINY", {"ID_GMINY"});
    }
};

// Each case pairs an engine code and message with the text written into GMINA; the loop checks the
// sentence the user sees and that none of our own identifiers leak into it.
TEST(TlumaczBladBazy, EngineErrorsBecomePolishSentences)
{
    // Ą and ą fit code page 1250 but the emoji does not, so the expected sentence names only the
    // emoji: the translation has to find the character the database cannot store, not just any
    // non-ASCII one.
    const QString obcy = QStringLiteral("Ząb 😀");
    struct Case {
        // Several cases share a code, such as 335544347 or 335544321, and differ only in the
        // message text, so the translation has to read both.
        long code;
        QString msg;
        // The value held in GMINA. 'Gmina Dłużna' has 12 characters, over the field's size of 10,
        // which lets the truncation case name Gmina with its limit of 10.
        QString row;
        QString expected;
    };
    const Case cases[] = {
        // A column the dataset has no label for: the label its card shows.
        {335544347, "validation error for column ADR_NR_DOMU, value \"*** null ***\"", "",
         "Pole \"Nr domu\" nie może pozostać puste."},
        {335544347, "validation error for column \"GMINY\".\"GMINA\", value \"*** null ***\"", "",
         "Pole \"Gmina\" nie może pozostać puste."},
        // The dataset's own required-field check is already worded for the user.
        {335544347, "Pole \"Gmina\" nie może pozostać puste.", "", "Pole \"Gmina\" nie może pozostać puste."},
        {335544349,
         "attempt to store duplicate value (visible to active transactions) in unique index \"RDB$PRIMARY5\"", "",
         "Duplikacja klucza na polu \"RDB$PRIMARY5\"."},
        // Firebird 3 quotes the key's columns: the field is named, by its label.
        {335544665,
         "violation of PRIMARY or UNIQUE KEY constraint \"PK_GMINY\" on table \"GMINY\"\n"
         "-Problematic key value is (\"ID_GMINY\" = 1)",
         "", "Duplikacja klucza na polu \"Numer\"."},
        {335544665, "violation of PRIMARY or UNIQUE KEY constraint \"UQ_X\" on table \"GMINY\"", "",
         "Duplikacja klucza na polu \"UQ_X\"."},
        // Too long: the field over its size, with the column's limit.
        {335544321,
         "arithmetic exception, numeric overflow, or string truncation\n-string right truncation\n"
         "-expected length 10, actual 14",
         "Gmina Dłużna", "Tekst w polu \"Gmina\" jest za długi (najwyżej 10 znaków)."},
        // No row to tell the field: the engine's limit still reaches the user.
        {335544321,
         "arithmetic exception, numeric overflow, or string truncation\n-string right truncation\n"
         "-expected length 40, actual 52",
         "", "Wpisany tekst jest za długi (najwyżej 40 znaków)."},
        // A character code page 1250 has no place for, named.
        {335544321,
         "arithmetic exception, numeric overflow, or string truncation\n"
         "-Cannot transliterate character between character sets",
         obcy, "Pole \"Gmina\" zawiera znak „😀”, którego baza danych nie może zapisać."},
        {335544565, "Cannot transliterate character between character sets", "",
         "Wpisany tekst zawiera znak, którego baza danych nie może zapisać."},
        // Another workstation writing the same row, in the engine's words of each wait mode.
        {335544336, "deadlock\n-update conflicts with concurrent update\n-concurrent transaction number is 1234", "",
         "Rekord jest w tej chwili zmieniany przez innego użytkownika. Operacja nie została wykonana; "
         "spróbuj ponownie za chwilę."},
        {335544345, "lock conflict on no wait transaction\n-deadlock\n-update conflicts with concurrent update", "",
         "Rekord jest w tej chwili zmieniany przez innego użytkownika. Operacja nie została wykonana; "
         "spróbuj ponownie za chwilę."},
        {335544510, "lock time-out on wait transaction\n-deadlock\n-update conflicts with concurrent update", "",
         "Rekord jest w tej chwili zmieniany przez innego użytkownika. Operacja nie została wykonana; "
         "spróbuj ponownie za chwilę."},
        // The server gone: the data layer's words naming the database pass as they are; the
        // engine's line alone (a connection of our own code) is told as a lost connection,
        // its words left to the box's details.
        {335544726,
         "Utracono połączenie z bazą danych srv/3051:/d/baza.fdb.\nOperacja nie została wykonana.\n\n"
         "Error reading data from the connection.",
         "",
         "Utracono połączenie z bazą danych srv/3051:/d/baza.fdb.\nOperacja nie została wykonana.\n\n"
         "Error reading data from the connection."},
        {335544727, "Error writing data to the connection.", "", "Utracono połączenie z serwerem bazy danych."},
        {335544721, "Unable to complete network request to host \"srv\".", "",
         "Utracono połączenie z serwerem bazy danych."},
        {335544856, "connection shutdown", "", "Utracono połączenie z serwerem bazy danych."},
        // Anything else: our sentence first, the engine's words after it.
        {335544321, "arithmetic exception", "", "Baza danych odrzuciła operację.\narithmetic exception"},
    };
    for (const Case& c : cases) {
        // An empty row text falls back to 'Ząb', 3 characters, which fits GMINA's 10; with no
        // field over its size, the truncation case without a row reports the engine's own limit of
        // 40 from 'expected length 40'.
        WierszSlownika w(c.row.isEmpty() ? QStringLiteral("Ząb") : c.row);
        // Passing the dataset lets column names become labels, for example GMINA becomes Gmina,
        // and ID_GMINY in a Firebird 3 key line becomes Numer.
        const QString tekst = tlumaczBladBazy(DbError(c.msg, c.code, -1), &w.t);
        EXPECT_EQ(tekst, c.expected) << c.msg.toStdString();
        // Never our internals.
        for (const char* wnetrze : {"orven", "::", ".h", ".cpp", "Dataset", "DbError", "ErrorCount"})
            EXPECT_FALSE(tekst.contains(QLatin1String(wnetrze))) << tekst.toStdString();
    }
}

// A table-qualified column in the message, "KONTRAH"."ADR_NR_DOMU", still resolves to the dataset
// field ADR_NR_DOMU and its label, both before and after an update table is set.
TEST(TlumaczBladBazy, DisplayLabelOfTheReportingTable)
{
    Dataset t;
    ResultSet rs;
    FieldDef f;
    f.name = "ADR_NR_DOMU";
    f.type = FieldType::String;
    f.displayLabel = "Nr domu";
    rs.fields << f;
    t.openFrom(rs);
    const DbError e("validation error for column \"KONTRAH\".\"ADR_NR_DOMU\", value \"*** null ***\"", 335544347);
    // A query (no table behind it): the label the member card shows for the column.
    EXPECT_EQ(tlumaczBladBazy(e, &t), "Pole \"Nr domu\" nie może pozostać puste.");
    // Setting the update table to the table the message names must not change the sentence.
    t.setUpdateTable("KONTRAH", {"ID_KONTRAH"});
    EXPECT_EQ(tlumaczBladBazy(e, &t), "Pole \"Nr domu\" nie może pozostać puste.");
    // The property is set before wykonajTlumaczac runs; the DbError that comes out carries the
    // translated sentence and keeps the engine's code 335544347.
    t.setProperty("tlumaczBledy", true);
    try {
        wykonajTlumaczac(&t, [&] { throw e; });
        // Reached only if wykonajTlumaczac returns normally instead of letting the error through.
        FAIL();
    } catch (const DbError& x) {
        EXPECT_EQ(x.text(), "Pole \"Nr domu\" nie może pozostać puste.");
        EXPECT_EQ(x.gdsCode(), 335544347);
    }
}

// Each known document type code maps to a font and background colour pair. The lookup is exact, so
// lower case, a trailing space, an empty code and an unknown one each give no colour.
TEST(KolorujTypDokumentu, ColourTable)
{
    const QColor zielony(0, 128, 0), bordowy(128, 0, 0);
    struct Case {
        QString kod;
        QColor font, back;
    };
    const Case cases[] = {
        {"BO_S", zielony, {242, 242, 255}},        {"BZ_S", zielony, {242, 242, 255}},
        {"BO_N", bordowy, {242, 242, 255}},        {"BZ_N", bordowy, {242, 242, 255}},
        {"WEZW", bordowy, {254, 227, 218}},        {"UP", bordowy, {253, 205, 189}},
        {"KPS", {128, 128, 128}, {166, 202, 240}}, {"BP", zielony, {215, 255, 215}},
        {"KP", zielony, {215, 255, 215}},          {"BW", bordowy, {255, 234, 234}},
        {"KW", bordowy, {255, 234, 234}},          {"SKL", bordowy, {255, 251, 240}},
        {"ODS", bordowy, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        const auto k = kolorTypuDokumentu(c.kod);
        ASSERT_TRUE(k) << c.kod.toStdString();
        EXPECT_EQ(k->czcionka, c.font) << c.kod.toStdString();
        EXPECT_EQ(k->tlo, c.back) << c.kod.toStdString();
    }
    for (const char* inny : {"skl", "SKL ", "", "UM"})
        EXPECT_FALSE(kolorTypuDokumentu(inny)) << inny;

    // kolorujTypDokumentu reads the KOD value of the given row and answers only the background and
    // foreground roles.
    Dataset ds;
    ResultSet rs;
    FieldDef f;
    f.name = "KOD";
    f.type = FieldType::String;
    rs.fields << f;
    rs.rows << Row {Value("SKL")} << Row {Value("XYZ")};
    ds.openFrom(rs);
    EXPECT_EQ(kolorujTypDokumentu(ds, 0, Qt::BackgroundRole).value<QColor>(), QColor(255, 251, 240));
    EXPECT_EQ(kolorujTypDokumentu(ds, 0, Qt::ForegroundRole).value<QColor>(), bordowy);
    // XYZ has no colour entry, so the row gets an invalid QVariant and the view keeps its default
    // colours.
    EXPECT_FALSE(kolorujTypDokumentu(ds, 1, Qt::BackgroundRole).isValid());
    // Even a coloured row gives nothing for DisplayRole, so the cell text is left to the model.
    EXPECT_FALSE(kolorujTypDokumentu(ds, 0, Qt::DisplayRole).isValid());
}

// sortZKluczem appends the key field unless it already stands in the sort as a whole name, with or
// without a :A or :D suffix. A sort without a closing ';' gets one before the key, so "DATA_DOK:D"
// becomes "DATA_DOK:D;ID_DOK;". An empty sort gives "ID_DOK" with no ';', and an empty key leaves
// the sort as it is.
TEST(SortKey, KeyFieldAppendedOnce)
{
    struct Case {
        QString sort, key, expected;
    };
    const Case cases[] = {
        {"DATA_DOK:D;", "ID_DOK", "DATA_DOK:D;ID_DOK;"},
        {"DATA_DOK:D", "ID_DOK", "DATA_DOK:D;ID_DOK;"},
        {"ID_DOK:D;", "ID_DOK", "ID_DOK:D;"},
        {"DATA_DOK;ID_DOK:A;", "ID_DOK", "DATA_DOK;ID_DOK:A;"},
        {"ID_DOK_TYP:A;", "ID_DOK", "ID_DOK_TYP:A;ID_DOK;"}, // a longer name is another field
        {"", "ID_DOK", "ID_DOK"},
        {"NAZWA;", "", "NAZWA;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sortZKluczem(c.sort, c.key), c.expected) << c.sort.toStdString();
    // Applying it a second time changes nothing, because the first call has already put ID_DOK in
    // the sort.
    EXPECT_EQ(sortZKluczem(sortZKluczem("DATA_DOK:D", "ID_DOK"), "ID_DOK"), "DATA_DOK:D;ID_DOK;");
}

// Each test gets a fresh temporary directory for the INI file. The window form_dok holds the grid
// DBGrid2, which shows three of the dataset's four fields, and the INI sections are named after
// the window and after window.grid.
class GridLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApp(); }
    void SetUp() override
    {
        ini = dir.filePath("ORVEN.INI");
        ResultSet rs;
        for (const char* n : {"ID_DOK", "NR_DOK", "DATA_DOK", "KWOTA"}) {
            FieldDef f;
            f.name = n;
            f.type = QByteArray(n) == "KWOTA" || QByteArray(n) == "ID_DOK" ? FieldType::Integer : FieldType::String;
            rs.fields << f;
        }
        rs.rows << Row {Value(2), Value("B"), Value("2024-01-01"), Value(5)}
                << Row {Value(1), Value("A"), Value("2024-01-01"), Value(7)};
        ds.openFrom(rs);
        okno.setObjectName("form_dok");
        grid = new ui::DbGrid(&okno);
        grid->setObjectName("DBGrid2");
        grid->setDataset(&ds);
        grid->setColumns(
            {{"NR_DOK", "Numer", 80, false}, {"DATA_DOK", "Data", 90, true}, {"KWOTA", "Kwota", 70, false}});
        // The key field is what loading appends to a restored sort; for example, a stored NR_DOK:D
        // comes back as NR_DOK:D;ID_DOK;.
        setGridKeyField(grid, "ID_DOK");
    }
    QTemporaryDir dir;
    QString ini;
    Dataset ds;
    QWidget okno;
    ui::DbGrid* grid = nullptr;
};

TEST_F(GridLayout, FirstOpeningKeepsDesignThenRoundTrips)
{
    // The file does not exist yet, so nothing is restored: there is no sort and the columns stay
    // in design order, starting with NR_DOK.
    wczytajUkladSiatek(&okno, ini, "1.16.0"); // no layout of this version: the design one stays
    EXPECT_EQ(ds.indexFieldNames(), "");
    EXPECT_EQ(grid->columns()[0].field, "NR_DOK");
    ds.setIndexFieldNames("DATA_DOK:D");
    grid->setColumns({{"KWOTA", "Kwota zł", 95, true}, {"NR_DOK", "Nr", 40, false}, {"DATA_DOK", "Data", 90, false}});
    zapiszUkladSiatek(&okno, ini, "1.16.0");
    {
        IniFile f(ini);
        EXPECT_EQ(f.readString("form_dok", "Wersja"), "1.16.0");
        // Ilość kolumn holds the number of columns. The KOL<n>_ entries follow the order shown on
        // screen, so KOL0 is now KWOTA, and its bold title is stored as Style 1.
        EXPECT_EQ(f.readInteger("form_dok.DBGrid2", "Ilość kolumn", 0), 3);
        EXPECT_EQ(f.readString("form_dok.DBGrid2", "KOL0_Caption"), "Kwota zł");
        EXPECT_EQ(f.readInteger("form_dok.DBGrid2", "KOL0_Style", -1), 1);
    }
    // Another window instance with the design layout gets the stored one back.
    grid->setColumns({{"NR_DOK", "Numer", 80, false}, {"DATA_DOK", "Data", 90, true}, {"KWOTA", "Kwota", 70, false}});
    // Cleared so that the sort seen after loading can only have come from the file.
    ds.setIndexFieldNames("");
    wczytajUkladSiatek(&okno, ini, "1.16.0");
    // The stored DATA_DOK:D comes back with the key field appended as a whole entry.
    EXPECT_EQ(ds.indexFieldNames(), "DATA_DOK:D;ID_DOK;");
    const auto cols = grid->columns();
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].field, "KWOTA");
    EXPECT_EQ(cols[0].title, "Kwota zł");
    EXPECT_EQ(cols[0].width, 95);
    EXPECT_TRUE(cols[0].titleBold);
    EXPECT_FALSE(cols[2].titleBold); // 0 makes a bold design title normal
    zapiszUkladSiatek(&okno, ini, "1.16.0");
    wczytajUkladSiatek(&okno, ini, "1.16.0");
    EXPECT_EQ(ds.indexFieldNames(), "DATA_DOK:D;ID_DOK;"); // appended once only
}

// A design width narrower than the title is widened to it; a sort mark or a bold title
// widens the column again; a wider design width stays.
TEST_F(GridLayout, NoTitleIsCut)
{
    const QString dlugi = QStringLiteral("Kwota do rozliczenia");
    // 20 pixels is far narrower than this title, so the grid widens column 0 to the header's size
    // hint. The 300 given for column 1 is already wider than its title and stays.
    grid->setColumns({{"NR_DOK", dlugi, 20, false}, {"KWOTA", "Kwota", 300, false}});
    QHeaderView* h = grid->horizontalHeader();
    EXPECT_GT(grid->columnWidth(0), QFontMetrics(h->font()).horizontalAdvance(dlugi));
    EXPECT_EQ(grid->columnWidth(0), h->sectionSizeHint(0));
    EXPECT_EQ(grid->columnWidth(1), 300);
    // Column 1 is first narrowed to its size hint, so that making its title bold and adding the
    // sort mark has to widen it again.
    grid->setColumnWidth(1, h->sectionSizeHint(1));
    grid->setColumnTitleBold(1, true);
    grid->setColumnTitle(1, "Kwota(*)");
    EXPECT_GE(grid->columnWidth(1), h->sectionSizeHint(1));
    // The title is measured in bold, because a bold title is wider than the plain one.
    QFont bold = h->font();
    bold.setBold(true);
    EXPECT_GT(grid->columnWidth(1), QFontMetrics(bold).horizontalAdvance("Kwota(*)"));
}

// A layout saved by another version (1.15.0) is not used: the design layout stays and the window
// section is removed, while the grid section stays in the file.
TEST_F(GridLayout, StaleVersionAndVanishedFields)
{
    {
        IniFile f(ini);
        f.writeString("form_dok", "Wersja", "1.15.0");
        f.writeString("form_dok.DBGrid2", "Sort", "NR_DOK:D;");
        f.writeInteger("form_dok.DBGrid2", "Ilość kolumn", 1);
        f.writeString("form_dok.DBGrid2", "KOL0_FieldName", "KWOTA");
        f.save();
    }
    wczytajUkladSiatek(&okno, ini, "1.16.0");
    EXPECT_EQ(grid->columns()[0].field, "NR_DOK"); // design layout kept
    {
        IniFile f(ini);
        EXPECT_FALSE(f.sectionExists("form_dok"));
        EXPECT_TRUE(f.sectionExists("form_dok.DBGrid2")); // grid sections stay
    }
    // A stored column whose field is gone is skipped; the next takes its place.
    {
        IniFile f(ini);
        // The version now matches, so this time the grid section is read.
        f.writeString("form_dok", "Wersja", "1.16.0");
        f.writeInteger("form_dok.DBGrid2", "Ilość kolumn", 2);
        f.writeString("form_dok.DBGrid2", "KOL0_FieldName", "USUNIETE");
        f.writeString("form_dok.DBGrid2", "KOL1_FieldName", "KWOTA");
        f.writeInteger("form_dok.DBGrid2", "KOL1_Width", 33);
        f.save();
    }
    wczytajUkladSiatek(&okno, ini, "1.16.0");
    // USUNIETE is not a field of the dataset, so the stored KWOTA with width 33 takes place 0.
    EXPECT_EQ(grid->columns()[0].field, "KWOTA");
    EXPECT_EQ(grid->columns()[0].width, 33);
    EXPECT_EQ(grid->columns()[1].field, "DATA_DOK");
    // The sort NR_DOK:D written in the first block is still in the grid section, which was kept,
    // and it comes back with ID_DOK appended.
    EXPECT_EQ(ds.indexFieldNames(), "NR_DOK:D;ID_DOK;");
}

TEST_F(GridLayout, DamagedColumnCountIsBoundedByTheFile)
{
    // The count is a claim of the file: the entries it really holds and the grid's
    // columns bound the work, whatever number it says.
    struct Case {
        // The raw text of Ilość kolumn, written straight into the file so that values beyond the
        // range of int and negative values can be tried.
        const char* count;
        int stored;
        QString first;
    };
    const Case cases[] = {
        {"2147483647", 1, "KWOTA"},
        {"999999999999", 0, "NR_DOK"}, // not an integer: no layout
        {"-7", 0, "NR_DOK"},
        {"1000000", 1, "KWOTA"},
    };
    for (const Case& c : cases) {
        // The design columns are reset each round, so that the order restored in one case does not
        // carry into the next.
        grid->setColumns(
            {{"NR_DOK", "Numer", 80, false}, {"DATA_DOK", "Data", 90, true}, {"KWOTA", "Kwota", 70, false}});
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The key name is passed through IniFile::encode1250 because it holds ś and ć; the rest of
        // the text is plain ASCII.
        f.write(QByteArray("[form_dok]\nWersja=1.16.0\n[form_dok.DBGrid2]\n") + IniFile::encode1250("Ilość kolumn=")
                + c.count + "\nKOL0_FieldName=KWOTA\nKOL0_Width=44\n");
        f.close();
        wczytajUkladSiatek(&okno, ini, "1.16.0");
        const auto cols = grid->columns();
        // Whatever count the file claims, the grid keeps exactly its three columns.
        ASSERT_EQ(cols.size(), 3) << c.count;
        EXPECT_EQ(cols[0].field, c.first) << c.count;
        EXPECT_EQ(cols[1].field, "DATA_DOK") << c.count;
    }
}

// ustawFormatke reaches editors inside a group box, a tab page and a frame. An editor with a
// dataField property becomes read-only when its dataset is browsing or when the whole window is
// read-only, and read-only editors get the given background; tool buttons get the given button
// text colour.
TEST(UstawFormatke, ReadOnlyRules)
{
    test::ensureApp();
    Dataset browsing;
    ResultSet rs;
    FieldDef f;
    f.name = "NAZWA";
    f.type = FieldType::String;
    rs.fields << f;
    rs.rows << Row {Value("x")};
    browsing.openFrom(rs);
    Dataset inserting;
    inserting.openFrom(rs);
    // insert puts this dataset into insert state, which keeps its editor editable; the other
    // dataset stays browsing.
    inserting.insert();

    QWidget okno;
    // Gives an editor the two dynamic properties ustawFormatke looks for: the field name and the
    // dataset, stored as a QObject pointer.
    auto bind = [](QLineEdit* e, Dataset* ds) {
        e->setProperty("dataField", "NAZWA");
        e->setProperty("dataset", QVariant::fromValue<QObject*>(ds));
    };
    auto* e1 = new QLineEdit(&okno); // directly on the window, inserting: stays editable
    bind(e1, &inserting);
    auto* grupa = new QGroupBox(&okno);
    auto* e2 = new QLineEdit(grupa); // browsing: read-only
    bind(e2, &browsing);
    auto* zakl = new QTabWidget(&okno);
    auto* strona = new QWidget;
    zakl->addTab(strona, "a");
    auto* e3 = new QLineEdit(strona); // no dataset, already read-only
    e3->setProperty("dataField", "NAZWA");
    e3->setReadOnly(true);
    auto* panel = new QFrame(&okno);
    auto* przycisk = new QToolButton(panel);
    auto* zwykly = new QLineEdit(&okno); // not data-aware: untouched
    const QColor kolor(231, 252, 143), przyciski(0, 0, 183);

    ustawFormatke(&okno, false, kolor, przyciski);
    EXPECT_FALSE(e1->isReadOnly());
    EXPECT_TRUE(e2->isReadOnly());
    EXPECT_EQ(e2->palette().color(QPalette::Base), kolor);
    EXPECT_EQ(e3->palette().color(QPalette::Base), kolor);
    EXPECT_EQ(przycisk->palette().color(QPalette::ButtonText), przyciski);
    EXPECT_FALSE(zwykly->isReadOnly());

    ustawFormatke(&okno, true, kolor, przyciski); // the whole window read-only
    EXPECT_TRUE(e1->isReadOnly());
    // A line edit without dataField stays editable even when the whole window is read-only.
    EXPECT_FALSE(zwykly->isReadOnly());
}

} // namespace

// A database error is told once: one the user was already asked about (a reconnection
// declined) is not shown again, whichever way the window shows its errors.
TEST(BledyBazy, AnErrorAlreadyToldIsNotShownAgain)
{
    struct Przypadek {
        const char* nazwa;
        bool powiedziany;
        QStringList oczekiwane;
    };
    const QString tekst = QStringLiteral("Nie można połączyć się z bazą danych x.");
    const Przypadek przypadki[] = {
        {"not yet told", false, {tekst}},
        {"told when the reconnection was declined", true, {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        DbError e(tekst);
        // markShown records that the user has already seen this error; after it, neither chronione
        // nor pokazBladBazy shows a box.
        if (p.powiedziany)
            e.markShown();
        {
            // Captures the boxes shown within this block instead of showing real dialogs.
            ui::ScriptedMessages msgs;
            // chronione catches the DbError thrown by the lambda and returns false.
            EXPECT_FALSE(chronione([&] { throw e; }));
            EXPECT_EQ(msgs.texts(), p.oczekiwane);
        }
        {
            ui::ScriptedMessages msgs;
            try {
                throw e;
            } catch (const DbError& blad) {
                pokazBladBazy(blad, blad.text());
            }
            EXPECT_EQ(msgs.texts(), p.oczekiwane);
        }
    }
}

// The box a clerk reads holds our sentence; the engine's words go to its details, whichever
// way the window shows the error.
TEST(BledyBazy, TheEnginesWordsGoToTheDetails)
{
    const QString siec = QStringLiteral("Unable to complete network request to host \"srv\".");
    const QString utrata = QStringLiteral("Utracono połączenie z bazą danych:\nsrv:/d/baza.fdb\n\n"
                                          "Operacja nie została wykonana; program połączy się z bazą ponownie "
                                          "przy następnej czynności.");
    struct Przypadek {
        const char* nazwa;
        DbError blad;
        QString tekst, szczegoly;
    };
    // The three cases cover each way a text can reach the box. A network code with only the
    // engine's line gives our sentence and puts that line in the details. The data layer's
    // sentence passes as it is, and the text from withDetail goes to the details. Our own sentence
    // has empty details.
    const Przypadek przypadki[] = {
        {"the engine's line of a network code", DbError(siec, 335544721),
         QStringLiteral("Utracono połączenie z serwerem bazy danych."), siec},
        {"the data layer's sentence with the engine's words kept apart",
         DbError(utrata, 335544726).withDetail(QStringLiteral("Error reading data from the connection.")), utrata,
         QStringLiteral("Error reading data from the connection.")},
        {"a sentence of our own", DbError(QStringLiteral("Pole \"Gmina\" nie może pozostać puste."), 335544347),
         QStringLiteral("Pole \"Gmina\" nie może pozostać puste."), QString()},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        {
            ui::ScriptedMessages msgs;
            // The second argument to chronione supplies the box text. opisBleduBazy with no
            // dataset gives the same text that pokazBladBazy receives below, so both paths must
            // produce identical boxes.
            EXPECT_FALSE(chronione([&] { throw p.blad; }, [](const DbError& e) { return opisBleduBazy(e, nullptr); }));
            // Each error produces exactly one box.
            ASSERT_EQ(msgs.entries.size(), 1);
            EXPECT_EQ(msgs.entries[0].text, p.tekst);
            EXPECT_EQ(msgs.entries[0].detail, p.szczegoly);
        }
        {
            ui::ScriptedMessages msgs;
            pokazBladBazy(p.blad, opisBleduBazy(p.blad, nullptr));
            ASSERT_EQ(msgs.entries.size(), 1);
            EXPECT_EQ(msgs.entries[0].text, p.tekst);
            EXPECT_EQ(msgs.entries[0].detail, p.szczegoly);
        }
    }
}
