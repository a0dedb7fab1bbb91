// The IN and PSTR macros as a table of inputs and outputs over a small fixture.
#include "analyses/rules/MakraSql.h"

#include <gtest/gtest.h>

using namespace orven;
using namespace orven::analizy;

namespace {

// Builds a field definition from a Latin-1 name and a type. Every name passed here is plain ASCII.
FieldDef pole(const char* n, FieldType t)
{
    FieldDef f;
    f.name = QString::fromLatin1(n);
    f.type = t;
    return f;
}

// The field lists and row stores that the macro lookup points into. The lookup captures this, so
// an instance must stay alive and stay in place while any lookup returned by szukaj() is used.
// Each test case builds its own instance.
struct Zrodla {
    QVector<FieldDef> polaT {pole("ID", FieldType::Integer), pole("NAZWA", FieldType::String),
                             pole("KWOTA", FieldType::Numeric), pole("DATA", FieldType::Date)};
    // Two rows cover an integer, a text with an apostrophe, two-place decimals and a null date.
    // The expected outputs show Decimal {1250, 2} written as 12.50 and {-5, 2} as -0.05.
    QVector<Row> wierszeT {
        {Value(1), Value("x"), Value(Decimal {1250, 2}), Value(QDate(2024, 3, 1))},
        {Value(2), Value("O'Brien"), Value(Decimal {-5, 2}), Value::null(FieldType::Date)},
    };
    // The one-column layout shared by PUSTA, which has no rows, and TRZY, which has three.
    QVector<FieldDef> polaPusta {pole("ID", FieldType::Integer)};
    QVector<Row> wierszePusta;
    // Three values are one more than CelProby takes in a single list, so TRZY is the source that
    // gets handed over there.
    QVector<Row> wierszeTrzy {{Value(1)}, {Value(2)}, {Value(3)}}; // fields as PUSTA
    // A text that reads like a macro: pasted as a value, never expanded again.
    QVector<Row> wierszeZnacznik {
        {Value(7), Value("<IN:T.ID:IN>"), Value::null(FieldType::Numeric), Value::null(FieldType::Date)}};

    // The records as a query of the run keeps them.
    static RowStore zbior(const QVector<FieldDef>& pola, const QVector<Row>& wiersze)
    {
        // Rows are appended in the order given. That order is the order of the expanded list, for
        // example (1, 2) for T.ID.
        RowStore z(pola);
        for (const Row& w : wiersze)
            z.append(w);
        return z;
    }
    // Members are initialised in declaration order, so the field and row vectors above are already
    // filled when these stores are built. Declaring the stores before the vectors would build them
    // from empty vectors.
    RowStore zbiorT = zbior(polaT, wierszeT);
    RowStore zbiorPusta = zbior(polaPusta, wierszePusta);
    RowStore zbiorTrzy = zbior(polaPusta, wierszeTrzy);
    RowStore zbiorZnacznik = zbior(polaT, wierszeZnacznik);

    // Resolves a table name in any letter case and gives one of three outcomes. An open source
    // carries field and row pointers. The empty ZrodloMakra for POZNIEJ produces the "not open
    // yet" errors. nullopt for any other name produces the "unknown table" and "undefined table"
    // errors.
    SzukajZrodla szukaj()
    {
        return [this](const QString& t) -> std::optional<ZrodloMakra> {
            // Upper-casing makes "t.nazwa" and "Pozniej" resolve like "T" and "POZNIEJ".
            const QString n = t.toUpper();
            if (n == "T")
                return ZrodloMakra {true, &polaT, &zbiorT};
            if (n == "PUSTA")
                return ZrodloMakra {true, &polaPusta, &zbiorPusta};
            if (n == "TRZY")
                return ZrodloMakra {true, &polaPusta, &zbiorTrzy};
            if (n == "ZNACZNIK")
                return ZrodloMakra {true, &polaT, &zbiorZnacznik};
            if (n == "POZNIEJ")
                return ZrodloMakra {}; // defined, not open yet
            return std::nullopt;
        };
    }
};

// One table row. A non-empty blad switches the driver to expecting a BladMakra with exactly that
// text.
struct Przypadek {
    const char* nazwa;
    QStringList wejscie;
    QStringList wynik; // expected lines; empty when an error is expected
    QString blad; // expected error text
};

// The syntax hint appended to every PSTR error expected below, including the "not open yet" and
// missing-field ones. The IN errors do not carry it.
const QString kSkladnia = "\n Składnia: <PSTR:Funkcja(Tabela[Pole1,Pole2,Pole3,...]):PSTR>";

} // namespace

// An IN macro becomes a parenthesised list with one space on each side, so "in <IN:T.ID:IN>" turns
// into "in  (1, 2) " with two spaces before the list. Texts are single-quoted with quotes doubled,
// and decimals take a point. Dates are quoted ISO, and a null becomes NULL. An empty source gives
// the single value -999999999, so the list is never empty.
TEST(MakraSql, InAsSqlLiterals)
{
    const Przypadek przypadki[] = {
        {"numbers", {"select * from a where id in <IN:T.ID:IN>"}, {"select * from a where id in  (1, 2) "}, {}},
        {"texts quoted, quote doubled",
         {"where n in <IN:t.nazwa:IN> and 1=1"},
         {"where n in  ('x', 'O''Brien')  and 1=1"},
         {}},
        {"decimals with a point", {"<IN:T.KWOTA:IN>"}, {" (12.50, -0.05) "}, {}},
        {"dates quoted, NULL", {"<IN:T.DATA:IN>"}, {" ('2024-03-01', NULL) "}, {}},
        {"empty source", {"id in <IN:PUSTA.ID:IN>"}, {"id in  (-999999999) "}, {}},
        {"two on one line, plain line kept",
         {"a <IN:T.ID:IN> b <IN:PUSTA.ID:IN>", "plain"},
         {"a  (1, 2)  b  (-999999999) ", "plain"},
         {}},
        {"no dot", {"<IN:TID:IN>"}, {}, "Błędna wartość parametru <IN::IN>: TID"},
        {"unknown table", {"<IN:X.ID:IN>"}, {}, "Błędna wartość parametru <IN::IN> Tabela: X"},
        {"not open yet",
         {"<IN:Pozniej.ID:IN>"},
         {},
         "Błędna wartość parametru <IN::IN>\nOdwołanie do tabeli, która nie jest jescze otwarta: Pozniej"},
        {"missing field",
         {"<IN:T.BRAK:IN>"},
         {},
         "Błędna wartość parametru <IN::IN>\nBrak podanego pola BRAK w tabeliT"},
        {"markers out of order", {"x :IN> y <IN:T.ID"}, {}, "Błędna wartość parametru <IN::IN>: T.ID"},
        {"a value reading like a macro stays a value",
         {"n in <IN:ZNACZNIK.NAZWA:IN>"},
         {"n in  ('<IN:T.ID:IN>') "},
         {}},
    };
    // Each case gets a fresh fixture and its own copy of the input, because rozwinIN rewrites the
    // lines in place.
    for (const auto& p : przypadki) {
        Zrodla z;
        QStringList linie = p.wejscie;
        if (p.blad.isEmpty()) {
            EXPECT_NO_THROW(rozwinIN(linie, z.szukaj())) << p.nazwa;
            EXPECT_EQ(linie, p.wynik) << p.nazwa;
        } else {
            try {
                rozwinIN(linie, z.szukaj());
                // Reached only when rozwinIN returned without throwing.
                ADD_FAILURE() << p.nazwa << ": no error";
            } catch (const BladMakra& e) {
                EXPECT_EQ(e.text(), p.blad) << p.nazwa;
            }
        }
    }
}

// A PSTR macro becomes the named function applied to one quoted text. Fields are joined by commas
// and rows by semicolons, so T[ID,NAZWA] gives '1,x;2,O''Brien'. A null becomes nothing, as in
// "-0.05,", and an empty source gives ''. No spaces are added around the result, unlike IN. Field
// names are used exactly as written, so " NAZWA" with its leading space is not found.
TEST(MakraSql, PstrPacksOneQuotedText)
{
    const Przypadek przypadki[] = {
        {"second line",
         {"select 1", "from F(<PSTR:F(T[ID,NAZWA]):PSTR>)"},
         {"select 1", "from F(F('1,x;2,O''Brien'))"},
         {}},
        {"decimals and dates", {"<PSTR:G(t[KWOTA,DATA]):PSTR>"}, {"G('12.50,2024-03-01;-0.05,')"}, {}},
        {"empty source", {"<PSTR:F(PUSTA[ID]):PSTR>"}, {"F('')"}, {}},
        {"two on one line", {"<PSTR:F(T[ID]):PSTR> <PSTR:G(PUSTA[ID]):PSTR>"}, {"F('1;2') G('')"}, {}},
        {"only closing marker",
         {"<PSTR:F(T[ID]):PSTR>", "x :PSTR>"},
         {},
         "Błędna składnia parametru <PSTR::PSTR>" + kSkladnia},
        {"markers out of order", {"a :PSTR> <PSTR:F(T[ID])"}, {}, "Błędna składnia parametru <PSTR::PSTR>" + kSkladnia},
        {"no bracket",
         {"<PSTR:FT[ID]:PSTR>"},
         {},
         "Błędna składnia parametru <PSTR::PSTR>: Brak nawiasu otwierającego funkcje." + kSkladnia},
        {"bracket first",
         {"<PSTR:(T[ID]):PSTR>"},
         {},
         "Błędna składnia parametru <PSTR::PSTR>: Brak nawiasu otwierającego funkcje." + kSkladnia},
        {"no table",
         {"<PSTR:F([ID]):PSTR>"},
         {},
         "Błędna składnia parametru <PSTR::PSTR>: Brak nazwy tabeli." + kSkladnia},
        {"undefined table",
         {"<PSTR:F(X[ID]):PSTR>"},
         {},
         "Błędna składnia parametru <PSTR::PSTR>: Odwołanie do tabeli, która nie została zdefiniowana: X." + kSkladnia},
        {"no fields",
         {"<PSTR:F(T[]):PSTR>"},
         {},
         "Błędna składnia parametru <PSTR::PSTR>: Brak wywołań pól." + kSkladnia},
        {"not open yet",
         {"<PSTR:F(POZNIEJ[ID]):PSTR>"},
         {},
         "Błędna wartość parametru <PSTR::PSTR>\nOdwołanie do tabeli, która nie jest jescze otwarta: POZNIEJ"
             + kSkladnia},
        {"names not trimmed",
         {"<PSTR:F(T[ID, NAZWA]):PSTR>"},
         {},
         "Błędna wartość parametru <PSTR::PSTR>\nBrak podanego pola  NAZWA w tabeliT" + kSkladnia},
    };
    // The same driver as the IN test, calling rozwinPSTR instead.
    for (const auto& p : przypadki) {
        Zrodla z;
        QStringList linie = p.wejscie;
        if (p.blad.isEmpty()) {
            EXPECT_NO_THROW(rozwinPSTR(linie, z.szukaj())) << p.nazwa;
            EXPECT_EQ(linie, p.wynik) << p.nazwa;
        } else {
            try {
                rozwinPSTR(linie, z.szukaj());
                ADD_FAILURE() << p.nazwa << ": no error";
            } catch (const BladMakra& e) {
                EXPECT_EQ(e.text(), p.blad) << p.nazwa;
            }
        }
    }
}

// A database that takes at most two values in one list and 60 bytes of statement;
// what it is handed instead of a list shows as " (Sn) ", n the number of values.
struct CelProby : CelListyIN {
    // T.ID, with two values, fits in one list. TRZY.ID, with three, does not.
    int maksWartosci() const override { return 2; }
    // The statement budget. The two lines of the "too long" case hold 46 and 18 characters, plus
    // one between them, which gives the 65 bytes of that case's comment.
    int maksBajtow() const override { return 60; }
    // The length counted for a list once it is handed over. It equals the six characters of " (S2)
    // ". Trace: 27 characters before the list, plus 6, plus 1, plus 18, gives the 52 of the case
    // comment.
    int dlugoscPodzapytania() const override { return 6; }
    // Records the whole macro text that was handed over, such as "<IN:TRZY.ID:IN>". It returns a
    // marker carrying the value count, so the expected lines show both where a list was replaced
    // and how long it was.
    QString wartosciPodzapytaniem(const QString& makro, const FieldDef&, const QVector<Value>& w) override
    {
        oddane << makro;
        return QStringLiteral(" (S%1) ").arg(w.size());
    }
    // The macros handed over, in call order.
    QStringList oddane;
};

// With a target, rozwinIN reports success by returning true. The value limit is checked per macro,
// so on one line T.ID stays inline while TRZY.ID is replaced. The -999999999 placeholder of an
// empty source is one value and so stays inline.
TEST(MakraSql, InListsTheDatabaseCannotTakeAreHandedOverWhole)
{
    struct PrzypadekCelu {
        const char* nazwa;
        QStringList wejscie, wynik, oddane;
    };
    const PrzypadekCelu przypadki[] = {
        {"a list the database takes", {"id in <IN:T.ID:IN>"}, {"id in  (1, 2) "}, {}},
        {"more values than one list takes", {"id not in <IN:TRZY.ID:IN>"}, {"id not in  (S3) "}, {"<IN:TRZY.ID:IN>"}},
        {"an empty source keeps its one value", {"id in <IN:PUSTA.ID:IN>"}, {"id in  (-999999999) "}, {}},
        // 65 bytes with both lists; handing the longer one over leaves 52.
        {"a statement too long hands its longest list over",
         {"select * from a where n in <IN:T.NAZWA:IN>", "and id in <IN:T.ID:IN>"},
         {"select * from a where n in  (S2) ", "and id in  (1, 2) "},
         {"<IN:T.NAZWA:IN>"}},
        {"each macro on a line on its own",
         {"a in <IN:T.ID:IN> or b in <IN:TRZY.ID:IN>"},
         {"a in  (1, 2)  or b in  (S3) "},
         {"<IN:TRZY.ID:IN>"}},
    };
    // A fresh target per case, so oddane holds only that case's hand-overs.
    for (const auto& p : przypadki) {
        Zrodla z;
        CelProby cel;
        QStringList linie = p.wejscie;
        EXPECT_TRUE(rozwinIN(linie, z.szukaj(), &cel)) << p.nazwa;
        EXPECT_EQ(linie, p.wynik) << p.nazwa;
        EXPECT_EQ(cel.oddane, p.oddane) << p.nazwa;
    }
}
