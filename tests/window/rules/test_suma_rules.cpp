// The sum dialog's rules: usable fields, the local SQL from checked names only,
// result titles, the clipboard text and the stored schemas.
#include "ListaCzlonkow.h"
#include "platform/data/DisplayText.h"
#include "common/Odmowa.h"
#include "window/rules/SumaSql.h"
#include "platform/data/Sqlite.h"
#include "platform/ini/IniFile.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;
using namespace orven::ini;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// The members' fields that poleUzyteczne admits, in their order. The SQL builder accepts only
// these names, so ID_GMINA is left out.
QVector<FieldDef> uzyteczne()
{
    QVector<FieldDef> out;
    for (const FieldDef& f : czlonkowie().fields)
        if (poleUzyteczne(f))
            out << f;
    return out;
}

// The third member repeats the field name. The operation is one of the captions the dialog offers.
WierszSumy op(const char* pole, const QString& operacja)
{
    return {QLatin1String(pole), operacja, QLatin1String(pole)};
}
// A grouping row: field, the fixed operation "Grupuj", field.
WierszSumy gr(const char* pole) { return {QLatin1String(pole), QStringLiteral("Grupuj"), QLatin1String(pole)}; }

TEST(SumRules, UsableFieldsAndTheirOperations)
{
    struct C {
        FieldDef f;
        bool usable;
        QStringList ops;
    };
    FieldDef hidden = pole("KWOTA", FieldType::Numeric, "Kwota", 2);
    hidden.visible = false;
    // Refused: a caption equal to the field name, a caption with upper-case "ID_" in it, or a
    // hidden field. Lower-case "id_x" is accepted. Number types get four operations, while text,
    // timestamps and blobs get only Maksimum and Minimum.
    const C cases[] = {
        {pole("ID_KONTRAH", FieldType::Integer, "Nr kontrahenta"), true, {"Suma", "Średnia", "Maksimum", "Minimum"}},
        {pole("ID_KONTRAH", FieldType::Integer, "ID_KONTRAH"), false, {}},
        {pole("X", FieldType::Integer, "Kod ID_X"), false, {}},
        {pole("X", FieldType::Integer, "id_x"), true, {"Suma", "Średnia", "Maksimum", "Minimum"}},
        {hidden, false, {}},
        {pole("POW", FieldType::Double, "Pow."), true, {"Suma", "Średnia", "Maksimum", "Minimum"}},
        {pole("NAZWA", FieldType::String, "Nazwa"), true, {"Maksimum", "Minimum"}},
        {pole("D", FieldType::Timestamp, "Data"), true, {"Maksimum", "Minimum"}},
        {pole("B", FieldType::Blob, "Uwagi"), true, {"Maksimum", "Minimum"}},
    };
    for (const C& c : cases) {
        EXPECT_EQ(poleUzyteczne(c.f), c.usable) << c.f.displayLabel.toStdString();
        if (c.usable) {
            EXPECT_EQ(operacjePola(klasaPola(c.f.type)), c.ops) << c.f.displayLabel.toStdString();
        }
    }
}

TEST(SumRules, SqlFromCheckedNames)
{
    struct C {
        const char* what;
        QVector<WierszSumy> ops, groups;
        QString sql;
        bool hasOps;
    };
    // {{}} is one empty row, like a cleared grid, and adds nothing to the text. Without any
    // operation maOperacje is false, yet the text is still built, even "Select  from q_zrodlo ".
    const C cases[] = {
        {"group and sum",
         {op("KWOTA", "Suma")},
         {gr("GMINA")},
         "Select GMINA, SUM(KWOTA) as SUM_KWOTA from q_zrodlo group by GMINA",
         true},
        {"four operations without groups",
         {op("KWOTA", "Suma"), op("KWOTA", "Średnia"), op("DATA_DOK", "Maksimum"), op("NAZWISKO_IMIE", "Minimum")},
         {{}},
         "Select SUM(KWOTA) as SUM_KWOTA, AVG(KWOTA) as AVG_KWOTA, MAX(DATA_DOK) as MAX_DATA_DOK, "
         "MIN(NAZWISKO_IMIE) as MIN_NAZWISKO_IMIE from q_zrodlo ",
         true},
        {"two groups",
         {op("ID_KONTRAH", "Maksimum")},
         {gr("GMINA"), gr("DATA_DOK")},
         "Select GMINA, DATA_DOK, MAX(ID_KONTRAH) as MAX_ID_KONTRAH from q_zrodlo group by GMINA, DATA_DOK",
         true},
        {"groups only", {{}}, {gr("GMINA")}, "Select GMINA from q_zrodlo group by GMINA", false},
        {"cleared grids", {{}}, {{}}, "Select  from q_zrodlo ", false},
    };
    for (const C& c : cases) {
        const ZapytanieSumy z = zbudujSqlSumy(c.ops, c.groups, uzyteczne());
        EXPECT_EQ(z.sql, c.sql) << c.what;
        EXPECT_EQ(z.maOperacje, c.hasOps) << c.what;
    }

    // The built text runs on the copied rows.
    SqliteDatabase db;
    const ResultSet src = czlonkowie();
    db.importTable("q_zrodlo", src.fields, src.rows);
    Query q(db, zbudujSqlSumy({op("KWOTA", "Suma")}, {gr("GMINA")}, uzyteczne()).sql + " order by GMINA");
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), 3);
    EXPECT_EQ(rs.fields[1].name, "SUM_KWOTA");
    EXPECT_EQ(rs.rows[1][0].toString(), QStringLiteral("Orle"));
    EXPECT_DOUBLE_EQ(rs.rows[1][1].toDouble(), 120.75);
}

TEST(SumRules, NamesOutsideTheFieldsAreRefused)
{
    struct C {
        const char* what;
        QVector<WierszSumy> ops, groups;
        const char* inMessage;
    };
    // Each name must exactly match a usable field, and each operation must suit its field's type.
    // Otherwise Odmowa is thrown, with the offending name or operation in its text.
    const C cases[] = {
        {"a schema naming a column the table lacks", {op("POW_M", "Suma")}, {{}}, "POW_M"},
        {"a group the table lacks", {op("KWOTA", "Suma")}, {gr("GMINA_ADR")}, "GMINA_ADR"},
        {"a field that is not usable", {op("ID_GMINA", "Suma")}, {{}}, "ID_GMINA"},
        {"SQL in place of a name", {op("KWOTA) from q_zrodlo; drop table q_zrodlo; --", "Suma")}, {{}}, "drop table"},
        {"names are exact", {op("kwota", "Suma")}, {{}}, "kwota"},
        {"a sum of a text", {op("GMINA", "Suma")}, {{}}, "Suma"},
        {"an unknown operation", {op("KWOTA", "Mediana")}, {{}}, "Mediana"},
    };
    for (const C& c : cases) {
        try {
            zbudujSqlSumy(c.ops, c.groups, uzyteczne());
            // Reached only when no exception was thrown.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Odmowa& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.inMessage))) << c.what << ": " << e.text().toStdString();
        }
    }
}

TEST(SumRules, ResultTitles)
{
    QVector<FieldDef> src = czlonkowie().fields;
    src.push_back(pole("SUMA", FieldType::Numeric, "Suma składki", 2));
    struct C {
        const char* name;
        QString title;
        bool fromSource;
    };
    // A SUM_, AVG_, MAX_ or MIN_ prefix gives the operation's caption, " z " and the source
    // caption. A plain field name gives its caption. Anything else returns the name unchanged and
    // reports it as not from the source.
    const C cases[] = {
        {"SUM_KWOTA", "Suma z Kwota", true},
        {"AVG_KWOTA", QStringLiteral("Średnia z Kwota"), true},
        {"MAX_DATA_DOK", "Maksimum z Data", true},
        {"MIN_NAZWISKO_IMIE", QStringLiteral("Minimum z Nazwisko Imię"), true},
        {"GMINA", "Gmina", true},
        {"SUMA", QStringLiteral("Suma składki"), true},
        {"SUM_NIE_MA", "SUM_NIE_MA", false},
        {"COUNT_X", "COUNT_X", false},
    };
    for (const C& c : cases) {
        // Starts at the opposite value so the check proves tytulWyniku writes it.
        bool from = !c.fromSource;
        EXPECT_EQ(tytulWyniku(c.name, src, &from), c.title) << c.name;
        EXPECT_EQ(from, c.fromSource) << c.name;
    }
}

// A result column is formatted as its source column: an average of amounts as an
// amount, of whole numbers with two decimals.
TEST(SumRules, ResultFieldsTakeTheSourceFormat)
{
    const QVector<FieldDef> src = czlonkowie().fields;
    struct C {
        const char* name;
        FieldType wynik;
        FieldType type;
        int scale;
    };
    // The result takes its source column's type and scale. An average, or any SUM or MAX of
    // amounts, becomes Numeric with 2 decimals. A SUM of whole numbers stays Integer, and MIN of a
    // date is Date. An unknown source keeps the result's own type.
    const C cases[] = {
        {"SUM_KWOTA", FieldType::Double, FieldType::Numeric, 2},
        {"AVG_KWOTA", FieldType::Double, FieldType::Numeric, 2},
        {"MAX_KWOTA", FieldType::Double, FieldType::Numeric, 2},
        {"AVG_ID_KONTRAH", FieldType::Double, FieldType::Numeric, 2},
        {"SUM_ID_KONTRAH", FieldType::Integer, FieldType::Integer, 0},
        {"MIN_DATA_DOK", FieldType::String, FieldType::Date, 0},
        {"GMINA", FieldType::String, FieldType::String, 0},
        {"AVG_NIE_MA", FieldType::Double, FieldType::Double, 0},
    };
    for (const C& c : cases) {
        FieldDef w = pole(c.name, c.wynik, QLatin1String(c.name));
        const FieldDef f = poleWyniku(w, src);
        EXPECT_EQ(f.name, c.name);
        // The caption stays the result name; only the format comes from the source.
        EXPECT_EQ(f.displayLabel, c.name) << c.name;
        EXPECT_EQ(f.type, c.type) << c.name;
        EXPECT_EQ(f.scale, c.scale) << c.name;
    }
    // 257.767441860465 (an average of amounts) reads as an amount.
    const FieldDef avg = poleWyniku(pole("AVG_KWOTA", FieldType::Double, "AVG_KWOTA"), src);
    // Rounded to 2 decimals with a decimal comma, 1234567.125 reads as "1 234 567,13", grouped in
    // thousands by spaces.
    EXPECT_EQ(displayText(Value(257.767441860465), avg), "257,77");
    EXPECT_EQ(displayText(Value(1234567.125), avg), "1 234 567,13");
}

TEST(SumRules, ClipboardText)
{
    // Header captions are double-quoted. Every cell, the last one too, is followed by a tab, and
    // each line ends with CR LF.
    EXPECT_EQ(tekstSchowka({"Gmina", "Suma z Kwota"}, {{"Orle", "120,75"}, {QStringLiteral("Kęty"), "79,25"}}),
              QStringLiteral("\"Gmina\"\t\"Suma z Kwota\"\t\r\nOrle\t120,75\t\r\nKęty\t79,25\t\r\n"));
    EXPECT_EQ(tekstWartosci(Value(Decimal {12075, 2})), "120,75");
    // 0.1 + 0.2 shows as "0,3", not its full binary digits. A null shows as empty text.
    EXPECT_EQ(tekstWartosci(Value(0.1 + 0.2)), "0,3");
    EXPECT_EQ(tekstWartosci(Value(QDate(2024, 3, 5))), "2024-03-05");
    EXPECT_EQ(tekstWartosci(Value::null(FieldType::Numeric)), "");
}

TEST(SumRules, SchemasInTheProfileFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ORVEN_SUMY.INI");
    // The section name joins form, grid and dataset with dots.
    const QString s = sekcjaSchematow("form_dok", "DBGrid3", "q_dok");
    EXPECT_EQ(s, "form_dok.DBGrid3.q_dok");
    const SchematSumy a {{op("KWOTA", "Suma"), op("KWOTA", QStringLiteral("Średnia"))}, {gr("GMINA")}};
    const SchematSumy b {{op("KWOTA", "Maksimum")}, {{}}};
    {
        IniFile ini(path);
        // Returns the schema's index. Its contents go to the section s_NO<index>, with rows
        // numbered from 1, as the keys read below show.
        EXPECT_EQ(zapiszSchemat(ini, s, "roczny", a), 0);
        EXPECT_EQ(zapiszSchemat(ini, s, QStringLiteral("gminy łąki"), b), 1);
        ini.save();
    }
    {
        IniFile ini(path);
        EXPECT_EQ(nazwySchematow(ini, s), QStringList({"roczny", QStringLiteral("gminy łąki")}));
        EXPECT_EQ(ini.readString(s + "_NO0", "FRow2Oper"), QStringLiteral("Średnia"));
        EXPECT_EQ(ini.readString(s + "_NO0", "GRow1Field"), "GMINA");
        EXPECT_EQ(wczytajSchemat(ini, s, 1).operacje, b.operacje);
        EXPECT_EQ(wczytajSchemat(ini, s, 1).grupy.size(), 1);
        // The same name again overwrites in place; the longer version's keys stay unread.
        EXPECT_EQ(zapiszSchemat(ini, s, "roczny", b), 0);
        EXPECT_EQ(ini.readInteger(s, "Count", 0), 2);
        EXPECT_EQ(wczytajSchemat(ini, s, 0).operacje, b.operacje);
        EXPECT_TRUE(ini.valueExists(s + "_NO0", "FRow2Field"));
        // Another dataset of the same grid has schemas of its own.
        EXPECT_TRUE(nazwySchematow(ini, sekcjaSchematow("form_dok", "DBGrid3", "q_inny")).isEmpty());
        // An index with no schema gives an empty one.
        EXPECT_TRUE(wczytajSchemat(ini, s, 7).operacje.isEmpty());
    }
    {
        // A name the code page cannot hold: refused, the file object unchanged.
        IniFile ini(path);
        const QByteArray before = ini.toBytes();
        // A name outside the file's code page throws IniError and leaves the file object
        // unchanged.
        EXPECT_THROW(zapiszSchemat(ini, s, QStringLiteral("schemat ☃"), a), IniError);
        EXPECT_EQ(ini.toBytes(), before);
    }
}

} // namespace

TEST(SumRules, DamagedCountsAreBoundedByTheFile)
{
    // Counts far beyond what the file holds: no more entries than the section has keys.
    struct Case {
        const char* name;
        QByteArray text;
        int names, operacje, grupy;
    };
    const QString s = sekcjaSchematow("form_dok", "DBGrid3", "q_dok");
    const QByteArray sek = s.toLatin1();
    // Each count is capped by the number of keys in its section. The huge case has 2 keys in s and
    // 5 in s_NO0, which gives 2, 5 and 5. Without CountGroups there are no groups, and negative
    // counts give none.
    const Case cases[] = {
        {"huge counts",
         "[" + sek + "]\nCount=2147483647\nSet0=roczny\n[" + sek
             + "_NO0]\nCountFilds=2147483647\n"
               "CountGroups=2147483647\nFRow1Name=Suma\nFRow1Oper=Suma\nFRow1Field=KWOTA\n",
         2, 5, 5},
        {"negative counts", "[" + sek + "]\nCount=-1\n[" + sek + "_NO0]\nCountFilds=-5\nCountGroups=-2147483648\n", 0,
         0, 0},
        {"counts without entries", "[" + sek + "]\nCount=1000000000\n[" + sek + "_NO0]\nCountFilds=1000000000\n", 1, 1,
         0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        // Each file is written raw, so the damaged counts reach the reader unchanged.
        const IniFile ini(path);
        EXPECT_EQ(nazwySchematow(ini, s).size(), c.names) << c.name;
        const SchematSumy schemat = wczytajSchemat(ini, s, 0);
        EXPECT_EQ(schemat.operacje.size(), c.operacje) << c.name;
        EXPECT_EQ(schemat.grupy.size(), c.grupy) << c.name;
    }
    // What the file does hold is still read.
    const IniFile ini(dir.filePath("huge counts.ini"));
    EXPECT_EQ(nazwySchematow(ini, s).first(), "roczny");
    EXPECT_EQ(wczytajSchemat(ini, s, 0).operacje.first().pole, "KWOTA");
}
