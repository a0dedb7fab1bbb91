// The filter builder's texts: exact spacing and placeholders, quoting of typed
// values, and that the dataset's filter language reads what the builder writes.
#include "ListaCzlonkow.h"
#include "platform/data/Dataset.h"
#include "window/rules/BudowaFiltru.h"
#include "platform/data/FilterExpression.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;
using namespace orven::okna;

namespace {

// Builds a filter row whose caption equals its field name. lacznik joins it to the next row: 1
// gives "or", 2 gives "and", and 0 ends the condition. zapytaj makes the value an asked
// placeholder, wSrodku lets a mask match anywhere, and otw and zam count brackets.
WierszFiltru w(const char* pole, int warunek, const QString& wartosc, int lacznik = 0, bool zapytaj = false,
               bool wSrodku = false, int otw = 0, int zam = 0)
{
    WierszFiltru r;
    r.nazwaPola = QLatin1String(pole);
    r.etykieta = QLatin1String(pole);
    r.warunek = warunek;
    r.wartosc = wartosc;
    r.lacznik = lacznik;
    r.zapytaj = zapytaj;
    r.wSrodku = wSrodku;
    r.nawiasyOtw = otw;
    r.nawiasyZam = zam;
    return r;
}

// Condition codes as the builder reads them: "=", "<>", ">", "<" and "Like" in that order.
constexpr int EQ = 0, NE = 1, GT = 2, LT = 3, MASKA = 4;

// stored keeps placeholders for asked rows. applied puts each row's own value in their place.
struct Case {
    const char* what;
    QVector<WierszFiltru> rows;
    QString stored;
    QString applied;
    QVector<int> matches; // ID_KONTRAH of the rows the applied filter keeps
};

TEST(FilterBuilder, TextsAndWhatTheyMatch)
{
    // Asked rows store '[PYTANIE_n]', where n is the row's index, padded with a space on each
    // side. A mask adds a trailing %, and a leading % too when wSrodku is set. In the applied text
    // of an asked mask that padding stays.
    const Case cases[] = {
        {"example of the member register",
         {w("NAZWISKO_IMIE", MASKA, "Kow", 2, false, true), w("GMINA", EQ, "Orle")},
         "NAZWISKO_IMIE Like '%Kow%' and GMINA = 'Orle'",
         "NAZWISKO_IMIE Like '%Kow%' and GMINA = 'Orle'",
         {1}},
        {"asked value on row 1",
         {w("NAZWISKO_IMIE", MASKA, "Kow", 2, false, true), w("GMINA", EQ, "Orle", 0, true)},
         "NAZWISKO_IMIE Like '%Kow%' and GMINA =  '[PYTANIE_1]' ",
         "NAZWISKO_IMIE Like '%Kow%' and GMINA = 'Orle'",
         {1}},
        {"mask from the start",
         {w("NAZWISKO_IMIE", MASKA, "ko")},
         "NAZWISKO_IMIE Like 'ko%'",
         "NAZWISKO_IMIE Like 'ko%'",
         {1}},
        {"asked mask",
         {w("NAZWISKO_IMIE", MASKA, "Ma", 0, true)},
         "NAZWISKO_IMIE Like  '[PYTANIE_0]%' ",
         "NAZWISKO_IMIE Like  'Ma%' ",
         {4}},
        {"asked mask anywhere",
         {w("NAZWISKO_IMIE", MASKA, "kow", 0, true, true)},
         "NAZWISKO_IMIE Like  '%[PYTANIE_0]%' ",
         "NAZWISKO_IMIE Like  '%kow%' ",
         {1, 4, 5}},
        {"brackets, or and and",
         {w("GMINA", EQ, "Orle", 1, false, false, 2), w("GMINA", EQ, QStringLiteral("Kęty"), 2, false, false, 0, 1),
          w("KWOTA", GT, "50", 0, false, false, 0, 1)},
         QStringLiteral("((GMINA = 'Orle' or GMINA = 'Kęty') and KWOTA > '50')"),
         QStringLiteral("((GMINA = 'Orle' or GMINA = 'Kęty') and KWOTA > '50')"),
         {1, 4}},
        {"numbers and dates as quoted constants",
         {w("KWOTA", LT, "21", 2), w("DATA_DOK", NE, "2024-02-01")},
         "KWOTA < '21' and DATA_DOK <> '2024-02-01'",
         "KWOTA < '21' and DATA_DOK <> '2024-02-01'",
         {3, 5}},
        {"a quote in a value is doubled",
         {w("NAZWISKO_IMIE", EQ, "O'Brien Patrick")},
         "NAZWISKO_IMIE = 'O''Brien Patrick'",
         "NAZWISKO_IMIE = 'O''Brien Patrick'",
         {3}},
        {"a quote in a mask",
         {w("NAZWISKO_IMIE", MASKA, "O'B", 0, true)},
         "NAZWISKO_IMIE Like  '[PYTANIE_0]%' ",
         "NAZWISKO_IMIE Like  'O''B%' ",
         {3}},
        {"a value that tries to widen the filter stays a value",
         {w("GMINA", EQ, "x' or GMINA <> 'x")},
         "GMINA = 'x'' or GMINA <> ''x'",
         "GMINA = 'x'' or GMINA <> ''x'",
         {}},
    };
    // SCOPED_TRACE names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TekstyFiltru t = zbudujFiltr(c.rows);
        EXPECT_EQ(t.zapisany, c.stored);
        EXPECT_EQ(t.zwracany, c.applied);
        // A fresh dataset per case, so no filter carries over from the case before.
        Dataset ds;
        ds.openFrom(czlonkowie());
        // The applied text is what the dataset filters on. Example, brackets case: Orle (1, 2) or
        // Kęty (3, 4), then KWOTA > 50 keeps 100.50 and 74.25, which is {1, 4}.
        ds.setFilter(t.zwracany);
        ds.setFiltered(true);
        QVector<int> ids;
        for (int r = 0; r < ds.rowCount(); ++r)
            ids << ds.valueAt(r, 0).toInt();
        EXPECT_EQ(ids, c.matches);
    }
}

TEST(FilterBuilder, InvalidTextsAreRejectedByTheDataset)
{
    // The untouched first row, a row without a field, unbalanced brackets, a missing
    // joining word, a value the field cannot hold, a field that no longer exists.
    const QVector<QVector<WierszFiltru>> cases = {
        {w("", EQ, "")},
        {w("GMINA", EQ, "Orle", 2), w("", EQ, "x")},
        {w("GMINA", EQ, "Orle", 0, false, false, 1)},
        {w("GMINA", EQ, "Orle"), w("GMINA", EQ, "Wola")},
        {w("KWOTA", GT, "dużo")},
        {w("NIE_MA", EQ, "x")},
    };
    // With no field name the builder still writes the operator and empty quotes, which the dataset
    // refuses.
    EXPECT_EQ(zbudujFiltr(cases[0]).zwracany, " = ''");
    for (const auto& rows : cases) {
        Dataset ds;
        ds.openFrom(czlonkowie());
        // A valid filter is set first, so each refusal can be shown to keep it: only row 5, Wola.
        ds.setFilter("GMINA = 'Wola'");
        ds.setFiltered(true);
        const QString text = zbudujFiltr(rows).zwracany;
        // Each invalid text makes setFilter throw DbError without replacing the current filter or
        // its row count.
        EXPECT_THROW(ds.setFilter(text), DbError) << text.toStdString();
        EXPECT_EQ(ds.filter(), "GMINA = 'Wola'"); // the previous filter stays
        EXPECT_EQ(ds.rowCount(), 1);
    }
}

TEST(FilterBuilder, PreviewQuotesCaptionsAndValues)
{
    // In the preview, captions and plain values are double-quoted. Asked rows keep their
    // placeholders, numbered 1 and 2 by row position, and brackets follow otw and zam.
    WierszFiltru a = w("NAZWISKO_IMIE", MASKA, "Kow", 2, false, true, 1);
    a.etykieta = QStringLiteral("Nazwisko Imię");
    WierszFiltru b = w("GMINA", EQ, "Orle", 1, true, false, 0, 1);
    b.etykieta = QStringLiteral("Gmina");
    WierszFiltru c = w("GMINA", MASKA, "K", 0, true, true);
    c.etykieta = QStringLiteral("Gmina");
    EXPECT_EQ(
        podgladFiltru({a, b, c}),
        QStringLiteral(
            "(\"Nazwisko Imię\" Like \"%Kow%\" and \"Gmina\" =  '[PYTANIE_1]' ) or \"Gmina\" Like  '%[PYTANIE_2]%' "));
}

TEST(FilterBuilder, BracketLabels)
{
    struct C {
        int numer, otw, zam;
        bool spacje;
        const char* label;
    };
    // otw gives "(" before and zam gives ")" after. spacje puts one space on each side of
    // "[warunekN]".
    const C cases[] = {{3, 2, 1, true, "(( [warunek3] )"},
                       {1, 0, 0, true, " [warunek1] "},
                       {2, 1, 2, false, "([warunek2]))"},
                       {1, 0, 0, false, "[warunek1]"}};
    for (const C& c : cases)
        EXPECT_EQ(etykietaNawiasow(c.numer, c.otw, c.zam, c.spacje), QLatin1String(c.label));
}

// With two fields captioned "Gmina", the one added later wins. An unknown caption gives an empty
// name.
TEST(FilterBuilder, FieldOfACaptionIsTheLastEqualOne)
{
    QVector<FieldDef> f = czlonkowie().fields;
    f.push_back(pole("GMINA_ADR", FieldType::String, QStringLiteral("Gmina")));
    EXPECT_EQ(poleOEtykiecie(f, QStringLiteral("Gmina")), "GMINA_ADR");
    EXPECT_EQ(poleOEtykiecie(f, QStringLiteral("Kwota")), "KWOTA");
    EXPECT_EQ(poleOEtykiecie(f, QStringLiteral("Nie ma")), "");
    EXPECT_EQ(nazwaPolaWFiltrze("KWOTA"), "KWOTA");
    // Names that are a keyword or contain a space are double-quoted in filter text; a plain name
    // stays bare.
    EXPECT_EQ(nazwaPolaWFiltrze("LIKE"), "\"LIKE\"");
    EXPECT_EQ(nazwaPolaWFiltrze("MY FIELD"), "\"MY FIELD\"");
}

TEST(StoredFilter, AskedValuesGoIntoTheirPlaceholders)
{
    struct C {
        const char* what;
        QString stored;
        QMap<int, QString> values;
        QString result;
    };
    // Each value replaces its own placeholder, with quotes doubled. Text just inserted is not
    // searched again, and [PYTANIE_10] is not taken for [PYTANIE_1].
    const C cases[] = {
        {"example",
         "NAZWISKO_IMIE Like  '%[PYTANIE_0]%'  and GMINA = 'Orle'",
         {{0, "Kow"}},
         "NAZWISKO_IMIE Like  '%Kow%'  and GMINA = 'Orle'"},
        {"empty value leaves the quotes",
         "A =  '[PYTANIE_0]'  or B Like  '[PYTANIE_1]%' ",
         {{0, ""}, {1, ""}},
         "A =  ''  or B Like  '%' "},
        {"a quote typed is doubled", "A =  '[PYTANIE_2]' ", {{2, "O'Brien"}}, "A =  'O''Brien' "},
        {"a typed placeholder is not replaced again",
         "A =  '[PYTANIE_0]'  and B =  '[PYTANIE_1]' ",
         {{0, "[PYTANIE_1]"}, {1, "x"}},
         "A =  '[PYTANIE_1]'  and B =  'x' "},
        {"a missing placeholder replaces nothing", "A = 'x'", {{0, "y"}}, "A = 'x'"},
        {"10 is not 1",
         "A =  '[PYTANIE_10]'  and B =  '[PYTANIE_1]' ",
         {{1, "b"}, {10, "a"}},
         "A =  'a'  and B =  'b' "},
    };
    for (const C& c : cases)
        EXPECT_EQ(podstawPytania(c.stored, c.values), c.result) << c.what;

    // Whatever is typed, the filter keeps its structure: one condition on A.
    Dataset ds;
    ds.openFrom(czlonkowie());
    // The typed quotes are doubled, so the value stays one string compared with GMINA. No town has
    // that name, so no row is kept.
    ds.setFilter(podstawPytania("GMINA =  '[PYTANIE_0]' ", {{0, "x' or GMINA <> 'x"}}));
    ds.setFiltered(true);
    EXPECT_EQ(ds.rowCount(), 0);
}

} // namespace
