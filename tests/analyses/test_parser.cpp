// The expression language of colour rules and computed parameters: values,
// priorities, conversions, functions and the error table, driven by expressions.
#include "analyses/rules/TVrkParser.h"
#include "platform/data/Value.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

using namespace orven;
using namespace orven::analizy;

// Placed in Qt's namespace so argument-dependent lookup finds it and gtest prints a QString in a
// failure message as quoted text instead of bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Kind and text of a value, so tables can say "R:3,5" (double), "C:1" (integer),
// "T:abc" (text), "W:12,5" (amount), "D:2024-02-01", "NULL", "PUSTA".
QString opis(const TVrkWartosc& w)
{
    using R = TVrkWartosc::Rodzaj;
    // The three integer widths all print as "C:", so the tables do not tell them apart. tekst()
    // writes numbers with a decimal comma.
    switch (w.rodzaj()) {
    case R::Pusta: return QStringLiteral("PUSTA");
    case R::Null: return QStringLiteral("NULL");
    case R::Krotka:
    case R::Calkowita:
    case R::Calkowita64: return "C:" + w.tekst();
    case R::Rzeczywista: return "R:" + w.tekst();
    case R::Waluta: return "W:" + w.tekst();
    case R::Data: return "D:" + w.tekst();
    case R::Tekst: return "T:" + w.tekst();
    }
    // Reached only for a rodzaj outside the listed kinds.
    return {};
}

// Variables the tables may use: A declared without a value, and a few typed ones.
void zadeklaruj(TVrkParser& p)
{
    // waluta counts in ten-thousandths: 125000 is 12,5, just as 123456789 later reads back as
    // 12345.6789. A keeps its default value, which opis shows as PUSTA.
    const QList<QPair<QString, TVrkWartosc>> zmienne = {
        {"A", TVrkWartosc()},
        {"KWOTA", TVrkWartosc::waluta(125000)}, // 12,5 as an amount
        {"ILOSC", TVrkWartosc(2)},
        {"KROTKA", TVrkWartosc(std::int16_t(3))},
        {"DUZA", TVrkWartosc(std::int64_t(4))},
        {"DATA", TVrkWartosc(QDate(2024, 1, 31))},
        {"NAZWA", TVrkWartosc("Wólka")},
    };
    // DodajZmienna takes only a name. Values are then set through Zmienne(), matched by name, so
    // every name must be declared before this loop runs.
    for (const auto& z : zmienne)
        p.DodajZmienna(z.first);
    for (auto& z : p.Zmienne())
        for (const auto& d : zmienne)
            if (d.first == z.Nazwa)
                z.Wartosc = d.second;
}

// Uses a fresh parser for each expression, so no variable value or error state carries over from
// one table row to the next.
TVrkWartosc oblicz(const QString& wyrazenie)
{
    TVrkParser p;
    zadeklaruj(p);
    return p.Oblicz(wyrazenie, false);
}

struct Wynik {
    const char* wyrazenie;
    const char* oczekiwany;
};

// A thrown parser exception is turned into a failure carrying its text, and the rest of the table
// still runs.
void sprawdzWyniki(const std::vector<Wynik>& przypadki)
{
    for (const auto& c : przypadki) {
        const QString w = QString::fromUtf8(c.wyrazenie);
        try {
            EXPECT_EQ(opis(oblicz(w)), QString::fromUtf8(c.oczekiwany)) << c.wyrazenie;
        } catch (const TVrkParserException& e) {
            ADD_FAILURE() << c.wyrazenie << " failed: " << e.what();
        }
    }
}

struct Blad {
    const char* wyrazenie;
    int kod;
    const char* komunikat;
};

// Checks that the code, Tekst() and what() all agree. what() must return the same UTF-8 text as
// Tekst().
void sprawdzBledy(const std::vector<Blad>& przypadki)
{
    for (const auto& c : przypadki) {
        const QString w = QString::fromUtf8(c.wyrazenie);
        try {
            const TVrkWartosc v = oblicz(w);
            ADD_FAILURE() << c.wyrazenie << " gave " << opis(v).toStdString();
        } catch (const TVrkParserException& e) {
            EXPECT_EQ(e.Kod(), c.kod) << c.wyrazenie;
            EXPECT_EQ(e.Tekst(), QString::fromUtf8(c.komunikat)) << c.wyrazenie;
            EXPECT_STREQ(e.what(), c.komunikat) << c.wyrazenie;
        }
    }
}

} // namespace

// Multiplication binds tighter than addition, and subtraction and division group from the left.
// Numbers are doubles written with a comma, and a leading ",5" reads as 0,5. A minus right after
// an operator makes a negative number, so "2*-3" is -6. The empty text, NULL, any word beginning
// with null in any case, and an empty or blank expression all give NULL. An unclosed quote runs to
// the end of the expression.
TEST(WyrazeniaTest, PriorityNumbersAndTexts)
{
    sprawdzWyniki({
        {"2+3*4", "R:14"},       {"(2+3)*4", "R:20"},   {"8-2-1", "R:5"},  {"8/2/2", "R:2"},
        {"7/2", "R:3,5"},        {"1,5*2", "R:3"},      {",5+1", "R:1,5"}, {"2*-3", "R:-6"},
        {"10-(2-3)", "R:11"},    {"2*(3+4)*2", "R:28"}, {"1 +=2", "R:3"},  {"\"ab\"+\"cd\"", "T:abcd"},
        {"\"1\"+\"2\"", "T:12"}, {"\"\"", "NULL"},      {"NULL", "NULL"},  {"nullx", "NULL"},
        {"Nulla+1", "NULL"},     {"", "NULL"},          {"   ", "NULL"},   {"\"bez końca", "T:bez końca"},
    });
}

// A numeric literal is a double, which is why DUZA+1-1 ends as R:4 while DUZA+ILOSC stays C:6. An
// amount combined with an integer stays an amount. An amount combined with a double becomes a
// double.
TEST(WyrazeniaTest, ArithmeticOfValueKinds)
{
    sprawdzWyniki({
        // A text that reads as a number (decimal comma) counts as that number.
        {"\"12,5\"+1", "R:13,5"},
        {"\"5\"-\"3\"", "R:2"},
        {"\"2\"*\"3\"", "R:6"},
        // Null in + and - gives null; the empty value is 0 or an empty text.
        {"NULL+1", "NULL"},
        {"1-NULL", "NULL"},
        {"\"ab\"+NULL", "NULL"},
        {"A+1", "R:1"},
        {"A+\"x\"", "T:x"},
        {"A*5", "R:0"},
        {"A", "PUSTA"},
        // Integers and amounts stay exact; * and / always give a double.
        {"ILOSC+ILOSC", "C:4"},
        {"ILOSC-KROTKA", "C:-1"},
        {"DUZA+1-1", "R:4"},
        {"DUZA+ILOSC", "C:6"},
        {"KWOTA+KWOTA", "W:25"},
        {"KWOTA-ILOSC", "W:10,5"},
        {"KWOTA+1", "R:13,5"},
        {"KWOTA*2", "R:25"},
        {"ILOSC/ILOSC", "R:1"},
        // A date moves by days.
        {"DATA+1", "D:2024-02-01"},
        {"DATA-31", "D:2023-12-31"},
        {"NAZWA+\" 2\"", "T:Wólka 2"},
    });
}

// TEKST wraps its result in double quotes and writes at most 15 significant digits, which is why
// 0,1+0,2 shows as 0,3. Exponent form starts at 1E15 and below 0,00001. LICZBA accepts a decimal
// comma, surrounding spaces and an exponent. A later test shows it rejects a decimal point.
TEST(WyrazeniaTest, TextFormOfNumbers)
{
    sprawdzWyniki({
        {"TEKST(12,5)", "T:\"12,5\""},
        {"TEKST(0,1+0,2)", "T:\"0,3\""},
        {"TEKST(100000000000000)", "T:\"100000000000000\""},
        {"TEKST(1000000000000000)", "T:\"1E15\""},
        {"TEKST(0,00001)", "T:\"0,00001\""},
        {"TEKST(0,000001)", "T:\"1E-6\""},
        {"TEKST(0,00000015)", "T:\"1,5E-7\""},
        {"TEKST(2/3)", "T:\"0,666666666666667\""},
        {"TEKST((-2,5))", "T:\"-2,5\""},
        {"TEKST(KWOTA)", "T:\"12,5\""},
        {"TEKST(DATA)", "T:\"2024-01-31\""},
        {"TEKST(A)", "T:\"\""},
        {"TEKST(\"ab\")", "T:\"ab\""},
        {"TEKST(MASKA(\"a\";\"a\"))", "T:\"1\""},
        {"LICZBA(\"12,5\")", "R:12,5"},
        {"LICZBA(\" 7 \")", "R:7"},
        {"LICZBA(3)", "R:3"},
        {"LICZBA(\"1e3\")", "R:1000"},
        {"LICZBA(KWOTA)", "R:12,5"},
    });
}

// Function names are matched in any case. Equality is =, ==, and inequality is <>, !=. The
// two-character orderings may be written either way round, so >= and => are the same, as are <=
// and =<.
TEST(WyrazeniaTest, Conditions)
{
    sprawdzWyniki({
        {"JEŻELI(1=1;2;3)", "R:2"},
        {"IF(1>2;2;3)", "R:3"},
        {"IF(1<>1;2;3)", "R:3"},
        {"IF(2=>1;2;3)", "R:2"},
        {"jeżeli(1==1;2;3)", "R:2"},
        {"If(1!=2;2;3)", "R:2"},
        {"IF(1<2;2;3)", "R:2"},
        {"IF(1<=1;2;3)", "R:2"},
        {"IF(1=<0;2;3)", "R:3"},
        {"IF(2>=3;2;3)", "R:3"},
        {"IF(1 = (-1);2;3)", "R:3"},
        {"IF(2*3=6;\"t\";\"n\")", "T:t"},
        // Only the chosen branch is evaluated.
        {"IF(1=1;2;X)", "R:2"},
        {"IF(1=2;1/0;5)", "R:5"},
        // Null equals only null; orderings with one null side are false.
        {"IF(NULL=NULL;1;2)", "R:1"},
        {"IF(\"\"=NULL;1;2)", "R:1"},
        {"IF(A=NULL;1;2)", "R:1"},
        {"IF(NULL=1;1;2)", "R:2"},
        {"IF(NULL<>1;1;2)", "R:1"},
        {"IF(NULL<1;1;2)", "R:2"},
        {"IF(NULL>1;1;2)", "R:2"},
        {"IF(NULL>=NULL;1;2)", "R:1"},
        // Texts as texts (Polish order), a numeric text against a number as a number.
        {"IF(\"abc\"=\"abc\";1;2)", "R:1"},
        {"IF(\"abc\"=\"ABC\";1;2)", "R:2"},
        {"IF(\"ą\"<\"b\";1;2)", "R:1"},
        {"IF(\"10\"=10;1;2)", "R:1"},
        {"IF(\"9\"<10;1;2)", "R:1"},
        // The database's PXW_PLK order, as in the grid: letters first, then lower case first.
        {"IF(\"aa\"<\"Ab\";1;2)", "R:1"},
        {"IF(\"ab\"<\"Ab\";1;2)", "R:1"},
        {"IF(\"Ab\"<\"AB\";1;2)", "R:1"},
        {"IF(\"a b\"<\"a1\";1;2)", "R:1"},
        {"IF(\"Lz\"<\"Ł\";1;2)", "R:1"},
        {"IF(KWOTA=12,5;1;2)", "R:1"},
        {"IF(KWOTA>ILOSC;1;2)", "R:1"},
        {"IF(DATA>\"2024-01-01\";1;2)", "R:1"},
        {"IF(DATA<DATA+1;1;2)", "R:1"},
        {"IF((1+1)=2;IF(3>2;\"a\";\"b\");\"c\")", "T:a"},
        {"IF(POTĘGA(2;2)=4;ILOSC;0)", "C:2"},
        {"IF(IF(1=1;2;3)=2;\"t\";\"n\")", "T:t"},
        {"IF((1+2)*2>=6;1;2)", "R:1"},
    });
}

// ZAOKR with negative places rounds to tens or hundreds. A fractional place count such as 2,4 acts
// as 2. MASKA returns integer 1 or 0 and turns a number into text first. IFNULL treats NULL, the
// text "NULL" in capitals only, and the empty text as null. VRKB reads "VRK_" followed by four
// digits, X and more digits. Index 0 gives the first digit pair, 1 the second, and 2 the digits
// after X. Any other index, prefix case or shape gives -1. Its integer result keeps ILOSC
// arithmetic exact.
TEST(WyrazeniaTest, Functions)
{
    sprawdzWyniki({
        {"POTĘGA(2;10)", "R:1024"},
        {"POWER(2;(-1))", "R:0,5"},
        {"potęga(\"2\";3)", "R:8"},
        {"POTĘGA(ILOSC;KROTKA)", "R:8"},
        // Halves in decimal notation go up; the rounding works on the exact decimal.
        {"ZAOKR(2,345;2)", "R:2,35"},
        {"ZAOKR(2,5;0)", "R:3"},
        {"ZAOKR(-2,5;0)", "R:-2"},
        {"ZAOKR(1,005;2)", "R:1,01"},
        {"ZAOKR(0,285;2)", "R:0,29"},
        {"ZAOKR((-1,005);2)", "R:-1"},
        {"ZAOKR(1234;(-2))", "R:1200"},
        {"ROUND(1250;(-2))", "R:1300"},
        {"ZAOKR(1,0049;2)", "R:1"},
        {"ZAOKR(1;20)", "R:1,00000000001"},
        {"ZAOKR(ILOSC;0)", "R:2"},
        {"ZAOKR(7/3;2,4)", "R:2,33"},
        {"ZAOKR(0;2)", "R:0"},
        {"ZAOKR(123456789,125;2)", "R:123456789,13"},
        {"MASKA(\"ABC\";\"A?C\")", "C:1"},
        {"MASKA(\"abc\";\"A*C\")", "C:1"},
        {"MASK(\"AB\";\"A?C\")", "C:0"},
        {"MASKA(\"XABCD\";\"*B?D\")", "C:1"},
        {"MASKA(\"ABCABD\";\"*B?D\")", "C:0"},
        {"MASKA(A;\"*\")", "C:1"},
        {"MASKA(\"żółw\";\"Ż*W\")", "C:1"},
        {"MASKA(123;\"1*\")", "C:1"},
        {"MASKA(\"AAA\";\"?AA\")", "C:1"},
        {"MASKA(\"ABABAB\";\"*BAB\")", "C:1"},
        {"IFNULL(NULL;5)", "R:5"},
        {"IFNULL(\"NULL\";5)", "R:5"},
        {"IFNULL(\"null\";5)", "T:null"},
        {"IFNULL(0;5)", "R:0"},
        {"ISNULL(A;\"x\")", "T:x"},
        {"IFNULL(\"\";5)", "R:5"},
        {"VRKB(\"VRK_1234X567\";0)", "C:12"},
        {"VRKB(\"VRK_1234X567\";1)", "C:34"},
        {"VRKB(\"VRK_1234X567\";2)", "C:567"},
        {"VRKB(\"VRK_1234X567\";3)", "C:-1"},
        {"VRK_BARCODE(\"ABC_1234X567\";0)", "C:-1"},
        {"VRKB(\"vrk_1234X567\";0)", "C:-1"},
        {"VRKB(\"VRK_12AB\";0)", "C:-1"},
        {"VRKB(\"VRK_1234X\";0)", "C:-1"},
        {"VRKB(\"VRK_1234X567\";0)+ILOSC", "C:14"},
        {"VRKB(\"VRK_1234X567\";0)+1", "R:13"},
    });
}

// The code decides the message, and the offending symbol follows it in double quotes. Variable
// names are case-sensitive, so "kwota" is unknown, and unknown function names are upper-cased in
// the text. A minus after ";" is read as subtraction, which is why POTĘGA(2;-1) is a syntax error
// while "2*-3" works. Unbalanced brackets are reported before any unknown name inside them.
TEST(WyrazeniaTest, TableErrors)
{
    sprawdzBledy({
        {"(1+2", 1, "Błędna ilość nawiasów\"\""},
        {")1+2(", 1, "Błędna ilość nawiasów\"\""},
        {"2^3", 2, "Nieobsługiwany znak w wyrażeniu arytmetycznym.\"^\""},
        {"1\t+2", 2, "Nieobsługiwany znak w wyrażeniu arytmetycznym.\"\t\""},
        {"1\n+2", 2, "Nieobsługiwany znak w wyrażeniu arytmetycznym.\"\n\""},
        {"_A", 2, "Nieobsługiwany znak w wyrażeniu arytmetycznym.\"_\""},
        {"X", 3, "Nieznana zmienna.\"X\""},
        {"kwota", 3, "Nieznana zmienna.\"kwota\""},
        {"[Kwota netto]", 3, "Nieznana zmienna.\"[Kwota\""},
        {"1 = 2", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        {"1;2", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        {"2 * - 3", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        {"POTĘGA(2;-1)", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        {"POTĘGA(2;3;4)", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        {"FOO(1)", 5, "Błędna nazwa funkcji: \"FOO\""},
        {"foo(1)", 5, "Błędna nazwa funkcji: \"FOO\""},
        {"zażółć(1)", 5, "Błędna nazwa funkcji: \"ZAŻÓŁĆ\""},
        {"IF(1!2;2;3)", 6, "Błędny operator porównania w funkcji JEŻELI. \"\""},
        {"IF(1><2;2;3)", 6, "Błędny operator porównania w funkcji JEŻELI. \"\""},
        {"IF(1>>2;2;3)", 6, "Błędny operator porównania w funkcji JEŻELI. \"\""},
        {"IF(1=!2;2;3)", 6, "Błędny operator porównania w funkcji JEŻELI. \"\""},
        {"IF(1;2;3)", 6, "Błędny operator porównania w funkcji JEŻELI. \"\""},
        {"IF(=1;2;3)", 6, "Błędny operator porównania w funkcji JEŻELI. \"\""},
        {"IF(1=;2;3)", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        {"IF(1=-1;2;3)", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        // After a two-character operator the right side is searched from its second token.
        {"IF(1>=1=1;2;3)", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        {"IF(1=1;2;3;4)", 4, "Błąd składni wyrażenia algebraicznego.\"\""},
        {"IF(1=2;2;X)", 3, "Nieznana zmienna.\"X\""},
        {"IF(1=\"a\";2;3)", 7, "Niezgodność typów w parametrze porównania funkcji JEŻELI.\"\""},
        {"IF(DATA=\"jutro\";2;3)", 7, "Niezgodność typów w parametrze porównania funkcji JEŻELI.\"\""},
        {"ZAOKR(\"2,5\";0)", 8, "Błędny typ parametru funkcji: \"ZAOKR\""},
        {"round(NULL;1)", 8, "Błędny typ parametru funkcji: \"ROUND\""},
        {"ZAOKR(A;1)", 8, "Błędny typ parametru funkcji: \"ZAOKR\""},
        {"ZAOKR(KWOTA;1)", 8, "Błędny typ parametru funkcji: \"ZAOKR\""},
        {"ZAOKR(KROTKA;1)", 8, "Błędny typ parametru funkcji: \"ZAOKR\""},
        {"ZAOKR(DUZA;1)", 8, "Błędny typ parametru funkcji: \"ZAOKR\""},
        {"\"a\"*2", 10, "Niezgodność typów w wyrażeniu.\"\""},
        {"\"a\"+1", 10, "Niezgodność typów w wyrażeniu.\"\""},
        {"\"a\"-\"b\"", 10, "Niezgodność typów w wyrażeniu.\"\""},
        {"NULL*2", 10, "Niezgodność typów w wyrażeniu.\"\""},
        {"2/NULL", 10, "Niezgodność typów w wyrażeniu.\"\""},
        {"POTĘGA(2)", 11, "Błędna ilość parametrów funkcji. \"\""},
        {"IF(1=1;2)", 11, "Błędna ilość parametrów funkcji. \"\""},
        {"POTĘGA(2;X(1)", 1, "Błędna ilość nawiasów\"\""},
        {"2😀", 2, "Nieobsługiwany znak w wyrażeniu arytmetycznym.\"😀\""},
    });
}

// Failures outside the code table come with code -1, an empty symbol, and the message followed by
// "\nWyrażenie: " and the whole expression.
TEST(WyrazeniaTest, OtherFailuresCarryTheExpression)
{
    // Builds POTĘGA(...POTĘGA(1;1)...;1) with 200 levels of nesting. The expected text shows this
    // depth is refused, while the 100 levels below still evaluate.
    const QString przekroczenie = [] {
        QString w = "1";
        for (int i = 0; i < 200; ++i)
            w = "POTĘGA(" + w + ";1)";
        return w;
    }();
    const std::vector<std::pair<QString, QString>> przypadki = {
        {"-(1)", "'-' nie jest prawidłową wartością zmiennoprzecinkową"},
        {"1,5,3+1", "'1,5,3' nie jest prawidłową wartością zmiennoprzecinkową"},
        {"1/0", "Dzielenie przez zero"},
        {"0/0", "Nieprawidłowa operacja zmiennoprzecinkowa."},
        {"A/0", "Nieprawidłowa operacja zmiennoprzecinkowa."},
        {"POTĘGA((-8);0,5)", "Nieprawidłowa operacja zmiennoprzecinkowa."},
        {"POTĘGA(0;(-1))", "Dzielenie przez zero"},
        {"POTĘGA(10;400)", "Przepełnienie zmiennoprzecinkowe."},
        {"POTĘGA(\"x\";2)", "'x' nie jest prawidłową wartością zmiennoprzecinkową"},
        {"LICZBA(\"abc\")", "'abc' nie jest prawidłową wartością zmiennoprzecinkową"},
        {"LICZBA(\"12.5\")", "'12.5' nie jest prawidłową wartością zmiennoprzecinkową"},
        {"LICZBA(A)", "'' nie jest prawidłową wartością zmiennoprzecinkową"},
        {"LICZBA(NULL)", "Nie można przekształcić wariantu typu (Null) na typ (String)"},
        {"TEKST(NULL)", "Nie można przekształcić wariantu typu (Null) na typ (String)"},
        {"MASKA(NULL;\"*\")", "Nie można przekształcić wariantu typu (Null) na typ (String)"},
        {"ZAOKR(1;21)", "Liczba miejsc po przecinku 21 spoza zakresu od -20 do 20"},
        {"ZAOKR(1;NULL)", "Nie można przekształcić wariantu typu (Null) na typ (Integer)"},
        {"VRKB(\"VRK_1234X567\";\"x\")", "'x' nie jest prawidłową wartością całkowitą"},
        {przekroczenie, "Błąd naruszenia pamięci"},
    };
    // The expression is cut to 40 characters in failure output, because the nested case is long.
    for (const auto& [wyrazenie, komunikat] : przypadki) {
        try {
            const TVrkWartosc v = oblicz(wyrazenie);
            ADD_FAILURE() << wyrazenie.left(40).toStdString() << " gave " << opis(v).toStdString();
        } catch (const TVrkParserException& e) {
            EXPECT_EQ(e.Kod(), -1) << wyrazenie.left(40).toStdString();
            EXPECT_EQ(e.Tekst(), komunikat + "\nWyrażenie: " + wyrazenie) << wyrazenie.left(40).toStdString();
            EXPECT_TRUE(e.Symbol().isEmpty());
        }
    }
    // Nesting well inside the limit still works.
    QString glebokie = "1";
    for (int i = 0; i < 100; ++i)
        glebokie = "POTĘGA(" + glebokie + ";1)";
    EXPECT_EQ(opis(oblicz(glebokie)), "R:1");
}

// Komunikat looks up the message for a code when no text is given. Code 0 means no error, and
// codes 13 and -1 give "0". A text passed to the constructor replaces the table entry.
TEST(WyrazeniaTest, ExceptionTextForItsCode)
{
    EXPECT_EQ(TVrkParserException(5, QString(), QString()).Komunikat(), "Błędna nazwa funkcji: ");
    EXPECT_EQ(TVrkParserException(0, QString(), QString()).Komunikat(), "Brak błędu");
    EXPECT_EQ(TVrkParserException(9, QString(), QString()).Komunikat(),
              "Błąd odwołania cyklicznego - komórka odwołuje się do własnej wartości.");
    EXPECT_EQ(TVrkParserException(12, QString(), QString()).Komunikat(), "Błędna odwołanie do komórki arkusza: ");
    EXPECT_EQ(TVrkParserException(13, QString(), QString()).Komunikat(), "0");
    EXPECT_EQ(TVrkParserException(-1, QString(), QString()).Komunikat(), "0");
    EXPECT_EQ(TVrkParserException(3, "własny", "X").Komunikat(), "własny");
}

// What the result viewer does: tokenise alone and collect the variable names.
TEST(WyrazeniaTest, TokeniserAloneGivesNamesAndItsOwnErrorForm)
{
    struct Przypadek {
        const char* wyrazenie;
        QStringList nazwy;
    };
    // Rozbierz marks as variables the words it does not know. A space ends a name, so "[Kwota
    // netto]" gives two names. Dots, underscores, commas and a quote inside a word stay part of
    // it. NULL, and a function name followed by a space, are listed as variables too. Quoted text
    // yields no name.
    const std::vector<Przypadek> przypadki = {
        {"JEŻELI(KWOTA>1000;KWOTA;(-1))", {"KWOTA", "KWOTA"}},
        {"[Kwota netto]+A*A", {"[Kwota", "netto]", "A", "A"}},
        {"a.b_c,1\"x+NULL", {"a.b_c,1\"x", "NULL"}},
        {"Żółć-2+ilość*3", {"Żółć", "ilość"}},
        {"POTĘGA (2)", {"POTĘGA"}},
        {"1+\"NAZWA\"", {}},
    };
    for (const auto& c : przypadki) {
        TVrkParser p;
        p.Rozbierz(QString::fromUtf8(c.wyrazenie));
        QStringList nazwy;
        for (const auto& s : p.Symbole())
            if (s.Rodzaj == TVrkParserKolejka::Zmienna)
                nazwy << s.Tekst;
        EXPECT_EQ(nazwy, c.nazwy) << c.wyrazenie;
    }

    // The comparison ">=" becomes two tokens, so there are twelve in all. The minus after ";" is
    // its own token, which leaves the number at index 10 positive. After "*", the minus is joined
    // to the number, so q's token 2 is -1,5.
    TVrkParser p;
    p.Rozbierz("JEŻELI(K>=1;\"x\";-1,5)");
    std::vector<int> rodzaje;
    for (const auto& s : p.Symbole())
        rodzaje.push_back(s.Rodzaj);
    // A minus after ";" is the subtraction sign, not part of the number.
    EXPECT_EQ(rodzaje, (std::vector<int> {6, 2, 3, 1, 1, 5, 0, 4, 0, 7, 5, 2}));
    EXPECT_EQ(p.Symbole().back().Tekst, ")");
    EXPECT_EQ(opis(p.Symbole()[10].Wartosc), "R:1,5");
    TVrkParser q;
    q.Rozbierz("2*-1,5");
    EXPECT_EQ(opis(q.Symbole()[2].Wartosc), "R:-1,5");

    // Errors from Rozbierz alone put a space before the quoted symbol, unlike the form Oblicz
    // throws.
    const std::vector<std::tuple<QString, int, QString>> bledy = {
        {"2^3", 2, "Nieobsługiwany znak w wyrażeniu arytmetycznym. \"^\""},
        {"(1", 1, "Błędna ilość nawiasów \"\""},
    };
    for (const auto& [w, kod, komunikat] : bledy) {
        TVrkParser q;
        try {
            q.Rozbierz(w);
            ADD_FAILURE() << w.toStdString();
        } catch (const TVrkParserException& e) {
            EXPECT_EQ(e.Kod(), kod);
            EXPECT_EQ(e.Tekst(), komunikat);
        }
    }
}

// A second "Kwota" is ignored, but "KWOTA" differs in case and becomes a second variable. The
// product 2*10 = 20 proves each name reached its own value.
TEST(WyrazeniaTest, VariablesAreDeclaredOnceAndMatchedExactly)
{
    TVrkParser p;
    p.DodajZmienna("Kwota");
    p.DodajZmienna("Kwota");
    p.DodajZmienna("KWOTA");
    ASSERT_EQ(p.Zmienne().size(), 2);
    EXPECT_EQ(p.Zmienne()[0].Dlugosc, 6);
    p.Zmienne()[0].Wartosc = TVrkWartosc(2.0);
    p.Zmienne()[1].Wartosc = TVrkWartosc(10.0);
    EXPECT_EQ(opis(p.Oblicz("Kwota*KWOTA", false)), "R:20");
}

// Parsed once, evaluated for many rows: the tokens survive every evaluation.
TEST(WyrazeniaTest, OneTokenListEvaluatedForManyRows)
{
    const QString regula = "JEŻELI(KWOTA>1000;255;(-1))";
    TVrkParser p;
    p.DodajZmienna("KWOTA");
    p.Rozbierz(regula);
    // waluta(10000000) is exactly 1000, so "> 1000" is false and gives -1. A null compared by
    // ordering is false. The text "2000" compares as a number.
    const std::vector<std::pair<TVrkWartosc, QString>> wiersze = {
        {TVrkWartosc(1500.0), "R:255"}, {TVrkWartosc::waluta(10000000), "R:-1"}, {TVrkWartosc(1000.01), "R:255"},
        {TVrkWartosc::null(), "R:-1"},  {TVrkWartosc("2000"), "R:255"},
    };
    for (const auto& [kwota, oczekiwany] : wiersze) {
        p.Zmienne()[0].Wartosc = kwota;
        EXPECT_EQ(opis(p.Oblicz(regula, true)), oczekiwany);
    }
    // A non-numeric text compared with a number throws. The evaluations after it show that the
    // token list survives a failed run and that KodBledu returns to 0.
    p.Zmienne()[0].Wartosc = TVrkWartosc("dużo");
    EXPECT_THROW(p.Oblicz(regula, true), TVrkParserException);
    p.Zmienne()[0].Wartosc = TVrkWartosc(5.0);
    EXPECT_EQ(opis(p.Oblicz(regula, true)), "R:-1");
    EXPECT_EQ(p.KodBledu(), 0);
}

namespace {
// Records every name the evaluation passes through, and supplies 5 for X while leaving other names
// to the stored values.
class ParserZWartosciami : public TVrkParser {
public:
    QStringList widziane;
    void NaZmiennej(const QString& nazwa) override { widziane << nazwa; }
    TVrkWartosc WartoscZmiennej(const QString& nazwa) override
    {
        return nazwa == "X" ? TVrkWartosc(5.0) : TVrkParser::WartoscZmiennej(nazwa);
    }
};
} // namespace

TEST(WyrazeniaTest, OverridableHooks)
{
    ParserZWartosciami p;
    p.DodajZmienna("X");
    p.DodajZmienna("Y");
    p.Zmienne()[1].Wartosc = TVrkWartosc(3.0);
    // Trace: 5*2 + 3 + 5 gives 18. The hook list equals the names in text order, so NULL from the
    // branch not taken is included.
    EXPECT_EQ(opis(p.Oblicz("X*2+Y+IF(X>Y;X;NULL)", false)), "R:18");
    EXPECT_EQ(p.widziane, (QStringList {"X", "Y", "X", "Y", "X", "NULL"}));

    QStringList komunikaty;
    // With no receiver set, PokazKomunikat still returns 0. Once a receiver is set, it gets the
    // text upper-cased, Polish letters included.
    EXPECT_EQ(p.PokazKomunikat("bez odbiorcy"), 0);
    p.UstawKomunikaty([&](const QString& t) { komunikaty << t; });
    EXPECT_EQ(p.PokazKomunikat("zażółć gęślą jaźń 1"), 0);
    EXPECT_EQ(komunikaty, QStringList {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ 1"});
}

TEST(WyrazeniaTest, FailureOfAHookKeepsItsOwnMessage)
{
    class ParserBezPolaczenia : public TVrkParser {
    public:
        // A hook that throws std::runtime_error must surface as a parser exception with code -1
        // whose text keeps the hook's own message.
        TVrkWartosc WartoscZmiennej(const QString&) override { throw std::runtime_error("Brak połączenia z bazą"); }
    };
    ParserBezPolaczenia p;
    p.DodajZmienna("X");
    try {
        p.Oblicz("X+1", false);
        ADD_FAILURE();
    } catch (const TVrkParserException& e) {
        EXPECT_EQ(e.Kod(), -1);
        EXPECT_EQ(e.Tekst(), "Brak połączenia z bazą\nWyrażenie: X+1");
    }
}

// ObliczPodwyrazenie evaluates tokens prepared by another parser against the variable list it is
// given. Y+1 with Y = 2 gives 3. On failure, p's own error code, text and symbol are filled from
// the child's error.
TEST(WyrazeniaTest, SubexpressionCopiesTheChildError)
{
    TVrkParser p;
    p.DodajZmienna("Y");
    p.Zmienne()[0].Wartosc = TVrkWartosc(2.0);

    TVrkParser zrodlo;
    zrodlo.Rozbierz("Y+1");
    EXPECT_EQ(opis(p.ObliczPodwyrazenie(zrodlo.Symbole(), &p.Zmienne())), "R:3");

    TVrkParser blad;
    blad.Rozbierz("X+1");
    try {
        p.ObliczPodwyrazenie(blad.Symbole(), &p.Zmienne());
        ADD_FAILURE();
    } catch (const TVrkParserException& e) {
        EXPECT_EQ(e.Kod(), 3);
        EXPECT_EQ(p.KodBledu(), 3);
        EXPECT_EQ(p.TekstBledu(), "Nieznana zmienna.");
        EXPECT_EQ(p.SymbolBledu(), "X");
    }

    // Other failures come as parser exceptions too, not as a bare conversion error.
    TVrkParser dzielenie;
    dzielenie.Rozbierz("Y/0");
    try {
        p.ObliczPodwyrazenie(dzielenie.Symbole(), &p.Zmienne());
        ADD_FAILURE();
    } catch (const TVrkParserException& e) {
        EXPECT_EQ(e.Kod(), -1);
        EXPECT_TRUE(e.Tekst().startsWith("Dzielenie przez zero\nWyrażenie: ")) << e.what();
    }
}

// LiczbaParametrow returns the argument count for a name in any case and sets the position of the
// comparison argument. That is 0 for JEŻELI and IF, and -1 for the rest. An unknown name returns
// 0.
TEST(WyrazeniaTest, ArgumentCountsAndDirectCalls)
{
    const std::vector<std::tuple<QString, int, int>> przypadki = {
        {"JEŻELI", 3, 0},  {"if", 3, 0},      {"POTĘGA", 2, -1},      {"POWER", 2, -1}, {"zaokr", 2, -1},
        {"ROUND", 2, -1},  {"LICZBA", 1, -1}, {"TEKST", 1, -1},       {"MASKA", 2, -1}, {"MASK", 2, -1},
        {"IFNULL", 2, -1}, {"ISNULL", 2, -1}, {"VRK_BARCODE", 2, -1}, {"VRKB", 2, -1},  {"FOO", 0, -1},
    };
    for (const auto& [nazwa, ile, warunek] : przypadki) {
        int pozycja = 99;
        EXPECT_EQ(TVrkParser::LiczbaParametrow(nazwa, &pozycja), ile) << nazwa.toStdString();
        EXPECT_EQ(pozycja, warunek) << nazwa.toStdString();
    }
    TVrkParser p;
    EXPECT_EQ(opis(p.WykonajFunkcje("Potęga", {TVrkWartosc(3.0), TVrkWartosc(2)})), "R:9");
    // WykonajFunkcje throws on an unknown name and stores it upper-cased as the error symbol.
    EXPECT_THROW(p.WykonajFunkcje("bar", {}), TVrkParserException);
    EXPECT_EQ(p.SymbolBledu(), "BAR");

    int a = 0, b = 0, c = 0;
    // "VRK_0102-0003" splits into 1, 2 and 3. An eleven-digit third part makes it fail.
    EXPECT_TRUE(TVrkParser::RozbierzKod("VRK_0102-0003", a, b, c));
    EXPECT_EQ(std::tuple(a, b, c), std::tuple(1, 2, 3));
    EXPECT_FALSE(TVrkParser::RozbierzKod("VRK_0102-99999999999", a, b, c));
}

// Row values of a result grid or a parameter reach the formulas through the
// conversion from the data layer's value; the kind decides what a formula may do.
TEST(WyrazeniaTest, DatabaseValuesAsVariables)
{
    struct Przypadek {
        Value pole;
        const char* rodzaj;
        const char* wyrazenie;
        const char* wynik;
    };
    // Two-place Decimals and Money become amounts, so -5 money units read as -0,0005, while a
    // six-place Decimal becomes a double. bool gives integer 1 or 0. Time and timestamp become
    // dates, and a byte array becomes text. The empty string stays text, yet IFNULL treats it as
    // null. An amount plus a double gives a double, so 123,45 + 0,55 is 124.
    const std::vector<Przypadek> przypadki = {
        {Value(), "NULL", "IFNULL(V;5)", "R:5"},
        {Value::null(FieldType::Numeric), "NULL", "V+1", "NULL"},
        {Value(42), "C:42", "ZAOKR(V;(-1))", "R:40"},
        {Value(std::int64_t(-5000000000)), "C:-5000000000", "V+V", "C:-10000000000"},
        {Value(Decimal {12345, 2}), "W:123,45", "V+0,55", "R:124"},
        {Value(Money::fromUnits(-5)), "W:-0,0005", "IF(V<0;255;(-1))", "R:255"},
        {Value(Decimal {1234567, 6}), "R:1,234567", "ZAOKR(V;2)", "R:1,23"},
        {Value(2.5), "R:2,5", "V*2", "R:5"},
        {Value(true), "C:1", "IF(V=1;\"tak\";\"nie\")", "T:tak"},
        {Value(false), "C:0", "V+MASKA(\"a\";\"a\")", "C:1"},
        {Value(QDate(2024, 1, 31)), "D:2024-01-31", "V+1", "D:2024-02-01"},
        {Value(QTime(13, 45, 10)), "D:13:45:10", "TEKST(V)", "T:\"13:45:10\""},
        {Value(QDateTime(QDate(2024, 1, 31), QTime(8, 30))), "D:2024-01-31 08:30:00", "IF(V>\"2024-01-31\";1;2)",
         "R:1"},
        {Value("Wólka"), "T:Wólka", "MASKA(V;\"W?LKA\")", "C:1"},
        {Value("12,5"), "T:12,5", "V*2", "R:25"},
        {Value(""), "T:", "IFNULL(V;5)", "R:5"},
        {Value(QByteArray("abc")), "T:abc", "V+\"d\"", "T:abcd"},
    };
    // Checks first the converted kind and then that a formula over it gives the listed result.
    for (const auto& c : przypadki) {
        const TVrkWartosc w = TVrkWartosc::zWartosci(c.pole);
        EXPECT_EQ(opis(w), QString::fromUtf8(c.rodzaj)) << c.wyrazenie;
        TVrkParser p;
        p.DodajZmienna("V");
        p.Zmienne()[0].Wartosc = w;
        try {
            EXPECT_EQ(opis(p.Oblicz(QString::fromUtf8(c.wyrazenie), false)), QString::fromUtf8(c.wynik)) << c.wyrazenie;
        } catch (const TVrkParserException& e) {
            ADD_FAILURE() << c.wyrazenie << " failed: " << e.what();
        }
    }
    // Integers wider than 32 bits and amounts are no numbers for ZAOKR.
    for (const Value& v : {Value(std::int64_t(5000000000)), Value(Decimal {125, 1})}) {
        TVrkParser p;
        p.DodajZmienna("V");
        p.Zmienne()[0].Wartosc = TVrkWartosc::zWartosci(v);
        EXPECT_THROW(p.Oblicz("ZAOKR(V;0)", false), TVrkParserException);
        EXPECT_EQ(p.KodBledu(), 8);
    }
}

// A formula result goes back into a query parameter.
TEST(WyrazeniaTest, ResultsBackAsDatabaseValues)
{
    struct Przypadek {
        TVrkWartosc wynik;
        FieldType typ;
        const char* tekst;
    };
    // Empty and NULL both come back as a null of unknown type. Every integer width becomes
    // Integer. An amount becomes Numeric written with a point, and a date becomes a Timestamp at
    // midnight.
    const std::vector<Przypadek> przypadki = {
        {TVrkWartosc(), FieldType::Unknown, ""},
        {TVrkWartosc::null(), FieldType::Unknown, ""},
        {TVrkWartosc(7), FieldType::Integer, "7"},
        {TVrkWartosc(std::int16_t(-3)), FieldType::Integer, "-3"},
        {TVrkWartosc(std::int64_t(5000000000)), FieldType::Integer, "5000000000"},
        {TVrkWartosc(0.1), FieldType::Double, "0.1"},
        {TVrkWartosc::waluta(123456789), FieldType::Numeric, "12345.6789"},
        {TVrkWartosc(QDate(2024, 2, 29)), FieldType::Timestamp, "2024-02-29 00:00:00"},
        {TVrkWartosc("Żółw"), FieldType::String, "Żółw"},
    };
    for (const auto& c : przypadki) {
        const Value v = c.wynik.naWartosc();
        EXPECT_EQ(v.type(), c.typ) << c.tekst;
        EXPECT_EQ(v.isNull(), c.typ == FieldType::Unknown) << c.tekst;
        // The text form is compared even for the null cases, where it must be empty.
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.tekst));
    }
    // Exact both ways for the kinds a data set gives.
    for (const Value& v : {Value(12), Value(Money::fromUnits(-987654321)), Value(1.0 / 3), Value("ąę"),
                           Value(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)))})
        EXPECT_EQ(TVrkWartosc::zWartosci(v).naWartosc(), v) << v.toString().toStdString();
}
