/*
 * Table-driven tests of the field readers, each checked against a list of named cases.
 * odczytajLiczbe turns typed text into a Money according to a PoleLiczbowe, which is built from a
 * label and modifiers such as wymagane_, zUjemnymi and zaokraglane. odczytajDate reads a date,
 * sprawdzDzienMiesiaca checks a day against a month, and najwiekszaStawka caps a rate per hectare.
 * A read result converts to true on success and carries either the value or a Polish refusal that
 * names the field by its label. Values are compared as text through Money::toString, so the
 * expected number of decimals is part of every case.
 */
#include "common/OdczytPol.h"

#include <gtest/gtest.h>

using namespace orven;
using namespace orven::wspolne;

namespace {

// The labels the refusals must quote in quotation marks after "Pole".
const QString kKwota = QStringLiteral("Kwota");
const QString kPow = QStringLiteral("Powierzchnia dreny");

// A named case: the text typed, the field, and either the value read (as Money's
// plain text) or the refusal shown.
struct Przypadek {
    const char* nazwa;
    QString tekst;
    PoleLiczbowe pole;
    const char* wartosc; // nullptr: refused
    const char* blad; // nullptr: accepted
};

} // namespace

TEST(OdczytPol, ReadsWhatTheFieldShowsAndRefusesByLabel)
{
    const PoleLiczbowe kwota = PoleLiczbowe::kwota(kKwota);
    // The same field, except that an empty or blank entry is refused instead of being read as
    // zero, as the "empty optional" and "empty required" cases show.
    const PoleLiczbowe wymagana = PoleLiczbowe::kwota(kKwota).wymagane_();
    // Allows negative values, so its range refusal quotes both bounds, from -9 999 999 999 999,99
    // to 9 999 999 999 999,99 zł, instead of only the upper one.
    const PoleLiczbowe zeZnakiem = PoleLiczbowe::kwota(kKwota).zUjemnymi();
    const PoleLiczbowe pow = PoleLiczbowe::powierzchnia(kPow);
    const PoleLiczbowe procent = PoleLiczbowe::procent(QStringLiteral("Oprocentowanie"));
    // Accepts digits only, so a comma is refused. Its upper bound is 2 147 483 647, the largest
    // 32-bit signed int, so 2147483648 is one too many.
    const PoleLiczbowe calkowita = PoleLiczbowe::calkowita(QStringLiteral("Kwota zaległości większa niż"));
    // Rounds to two decimals instead of refusing a third. 5,555 becomes 5.56 (half to even, and 6
    // is the even digit) and 5,5549 becomes 5.55.
    const PoleLiczbowe zaokraglana = PoleLiczbowe::kwota(QStringLiteral("Odsetki")).zaokraglane();
    // Bounded by what it means, not by its SMALLINT column.
    const PoleLiczbowe miesiac = PoleLiczbowe::calkowita(QStringLiteral("Miesiąc"), 1, 12).wymagane_();
    // Refusal texts must match exactly, including the non-breaking spaces (U+00A0) that join the
    // digit groups and the unit inside a bound.
    const Przypadek przypadki[] = {
        // What the field itself shows comes back as it was.
        {"shown amount", "1 234,50 zł", kwota, "1234.5000", nullptr},
        {"shown with a non-breaking group blank", QStringLiteral("1\u00a0234,50"), kwota, "1234.5000", nullptr},
        {"decimal point", "12.5", kwota, "12.5000", nullptr},
        {"trailing zeros are no decimals", "5,5500", kwota, "5.5500", nullptr},
        {"shown area", "0,8863 ha", pow, "0.8863", nullptr},
        {"shown percent", "12,5 %", procent, "12.5000", nullptr},
        {"negative where allowed", "-12,30", zeZnakiem, "-12.3000", nullptr},
        {"largest amount of NUMERIC(15,2)", "9 999 999 999 999,99", kwota, "9999999999999.9900", nullptr},
        {"empty optional", "", kwota, "0.0000", nullptr},
        {"whole number", "5555", calkowita, "5555.0000", nullptr},
        {"interest rounded to grosze, half to even", "5,555", zaokraglana, "5.5600", nullptr},
        {"interest rounded down", "5,5549", zaokraglana, "5.5500", nullptr},
        // Refusals, each naming the field by its label.
        {"three decimals", "5,555", kwota, nullptr, "Pole \"Kwota\": kwota może mieć najwyżej 2 miejsca po przecinku."},
        {"three decimals in groups", "12 345,678", kwota, nullptr,
         "Pole \"Kwota\": kwota może mieć najwyżej 2 miejsca po przecinku."},
        {"five decimals of an area", "1,23456", pow, nullptr,
         "Pole \"Powierzchnia dreny\": powierzchnia może mieć najwyżej 4 miejsca po przecinku."},
        {"exponent", "1e3", kwota, nullptr, "Pole \"Kwota\": \"1e3\" nie jest poprawną kwotą."},
        {"minus zero", "-0", zeZnakiem, nullptr, "Pole \"Kwota\": \"-0\" nie jest poprawną kwotą."},
        {"negative", "-5", kwota, nullptr, "Pole \"Kwota\": kwota nie może być ujemna."},
        {"negative area", "-0,5", pow, nullptr, "Pole \"Powierzchnia dreny\": powierzchnia nie może być ujemna."},
        {"ten to the fourteenth", "100000000000000", kwota, nullptr,
         "Pole \"Kwota\": kwota może wynosić najwyżej 9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł."},
        {"beyond a signed amount", "-10 000 000 000 000", zeZnakiem, nullptr,
         "Pole \"Kwota\": kwota może wynosić od -9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł do 9\u00A0999\u00A0999\u00A0999\u00A0999,99\u00A0zł."},
        {"beyond 64 bits", "99999999999999999999", kwota, nullptr,
         "Pole \"Kwota\": \"99999999999999999999\" nie jest poprawną kwotą."},
        {"letters", "abc", kwota, nullptr, "Pole \"Kwota\": \"abc\" nie jest poprawną kwotą."},
        {"emoji", QStringLiteral("\U0001F4B0"), kwota, nullptr,
         "Pole \"Kwota\": \"\U0001F4B0\" nie jest poprawną kwotą."},
        {"another field's unit", "12 ha", kwota, nullptr, "Pole \"Kwota\": \"12 ha\" nie jest poprawną kwotą."},
        {"empty required", "  ", wymagana, nullptr, "Pole \"Kwota\" nie może pozostać puste."},
        {"comma in a digits-only field", "5,555", calkowita, nullptr,
         "Pole \"Kwota zaległości większa niż\": \"5,555\" nie jest poprawną liczbą całkowitą."},
        {"a month", "12", miesiac, "12.0000", nullptr},
        {"month 13", "13", miesiac, nullptr, "Pole \"Miesiąc\": liczba może wynosić od 1 do 12."},
        {"month 0", "0", miesiac, nullptr, "Pole \"Miesiąc\": liczba może wynosić od 1 do 12."},
        {"month left empty", "", miesiac, nullptr, "Pole \"Miesiąc\" nie może pozostać puste."},
        {"whole number too large", "2147483648", calkowita, nullptr,
         "Pole \"Kwota zaległości większa niż\": liczba może wynosić najwyżej 2\u00A0147\u00A0483\u00A0647."},
    };
    for (const Przypadek& c : przypadki) {
        // All cases share one test, so this puts the failing case's name in gtest's output.
        SCOPED_TRACE(c.nazwa);
        const OdczytLiczby w = odczytajLiczbe(c.tekst, c.pole);
        if (c.blad) {
            // A refused read converts to false, and its blad holds the whole message.
            EXPECT_FALSE(w);
            EXPECT_EQ(w.blad, QString::fromUtf8(c.blad));
        } else {
            // ASSERT ends the whole test on an unexpected refusal and prints it, so no later case
            // runs and a failed read's value is never compared.
            ASSERT_TRUE(w) << w.blad.toStdString();
            EXPECT_EQ(w.wartosc.toString(4), QString::fromUtf8(c.wartosc));
        }
    }
}

// najwiekszaStawka divides the largest document amount by the area, counting any area below one
// hectare as one, and rounds down to the grosz. Rate times area therefore never exceeds what a
// document can hold.
TEST(OdczytPol, RateBoundKeepsItsProductWithTheLargestAreaWithinADocumentAmount)
{
    // This is 9 999 999 999 999,99, the largest value of NUMERIC(15,2): 13 integer digits and 2
    // decimals.
    const Money dokument = najwiekszaWartosc(15, 2);
    struct Przypadek {
        const char* nazwa;
        Money powierzchnia;
        const char* stawka;
    };
    // Areas are Money in ten-thousandths, so fromUnits(5000) is 0,5 ha and fromUnits(30000) is 3
    // ha. 9999999999999.99 / 3 gives 3333333333333.33, and / 1000 gives 9999999999.99999, which
    // rounds down to 9999999999.99.
    const Przypadek przypadki[] = {
        {"no area yet counts as one hectare", Money(), "9999999999999.99"},
        {"half a hectare counts as one", Money::fromUnits(5000), "9999999999999.99"},
        {"a company of 1 000 ha", Money::fromInt(1000), "9999999999.99"},
        {"an area with decimals, rounded down to the grosz", Money::fromUnits(30000), "3333333333333.33"},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const Money s = najwiekszaStawka(dokument, c.powierzchnia);
        EXPECT_EQ(s.toString(2), QString::fromLatin1(c.stawka));
        // This checks the property the bound exists for: the product, rounded to grosze, stays
        // within the document amount. For 1000 ha it is 9999999999.99 × 1000 = 9999999999990.00.
        EXPECT_LE((s * std::max(c.powierzchnia, Money::fromInt(1))).roundToGrosze(), dokument);
    }
    // A rate field bounded by the rate for 1000 ha. Its refusal quotes that bound instead of the
    // document maximum, and the bound itself, typed with groups and unit, is accepted.
    const PoleLiczbowe p = PoleLiczbowe::stawka(QStringLiteral("Składka za 1 ha powierzchni zmeliorowanej"),
                                                najwiekszaStawka(dokument, Money::fromInt(1000)));
    EXPECT_EQ(odczytajLiczbe(QStringLiteral("100000000000000"), p).blad,
              QStringLiteral("Pole \"Składka za 1 ha powierzchni zmeliorowanej\": kwota może wynosić najwyżej "
                             "9\u00A0999\u00A0999\u00A0999,99\u00A0zł."));
    // fromUnits(99999999999900) is 9 999 999 999,99 in ten-thousandths, so the bound reads back
    // exactly.
    EXPECT_EQ(odczytajLiczbe(QStringLiteral("9 999 999 999,99 zł"), p).wartosc, Money::fromUnits(99999999999900));
}

// Dates are accepted with dashes or slashes. An all-blank mask counts as no date when the field is
// optional, and an impossible day or a word is refused with what was typed quoted after "Błędna
// data:".
TEST(OdczytPol, DatesAreReadOneWay)
{
    struct Przypadek {
        const char* nazwa;
        QString tekst;
        bool wymagana;
        QDate data;
        const char* blad;
    };
    const Przypadek przypadki[] = {
        {"dashes", "2026-02-28", false, QDate(2026, 2, 28), nullptr},
        {"slashes of the other mask", "2026/02/28", false, QDate(2026, 2, 28), nullptr},
        {"empty mask is no date", "    -  -  ", false, QDate(), nullptr},
        {"no such day", "2026-02-30", false, {}, "Pole \"Data dokumentu\": Błędna data: 2026-02-30"},
        {"letters", "jutro", false, {}, "Pole \"Data dokumentu\": Błędna data: jutro"},
        {"empty required", "", true, {}, "Pole \"Data dokumentu\" nie może pozostać puste."},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        // The label names the field in the refusal, and the third argument says whether an empty
        // entry is refused.
        const OdczytDaty w = odczytajDate(c.tekst, QStringLiteral("Data dokumentu"), c.wymagana);
        // Success and an empty blad always go together, so a valid date or an empty optional one
        // carries no text.
        EXPECT_EQ(bool(w), c.blad == nullptr);
        EXPECT_EQ(w.blad, c.blad ? QString::fromUtf8(c.blad) : QString());
        if (!c.blad) {
            EXPECT_EQ(w.data, c.data);
        }
    }
}

// The company's interest day and month make a date of some year, 29 February included;
// the refusal names the day's field.
TEST(OdczytPol, AnInterestDayIsADayOfItsMonth)
{
    // 29 February is accepted because some year has it. The refusal gives the month's largest day
    // count and names the day's field.
    const struct {
        int dzien, miesiac;
        const char* blad;
    } przypadki[] = {
        {31, 12, nullptr},
        {29, 2, nullptr},
        {30, 2, "Pole \"Dzień\": miesiąc 2 ma najwyżej 29 dni."},
        {31, 4, "Pole \"Dzień\": miesiąc 4 ma najwyżej 30 dni."},
        {31, 1, nullptr},
    };
    // An empty QString means the day was accepted. The streamed day.month labels a failing case.
    for (const auto& c : przypadki)
        EXPECT_EQ(sprawdzDzienMiesiaca(c.dzien, c.miesiac, QStringLiteral("Dzień")),
                  c.blad ? QString::fromUtf8(c.blad) : QString())
            << c.dzien << "." << c.miesiac;
}

// A refusal quotes at most 40 characters of what was typed, and its bounds keep their
// digit groups and unit together.
TEST(OdczytPol, ARefusalQuotesLittleAndNeverBreaksAFigure)
{
    // A 10000-character entry is refused with only its first 40 characters quoted, followed by an
    // ellipsis (U+2026).
    const QString dlugi(10000, QLatin1Char('x'));
    const QString o = odczytajLiczbe(dlugi, PoleLiczbowe::kwota(kKwota)).blad;
    EXPECT_EQ(o,
              QStringLiteral("Pole \"Kwota\": \"") + QString(40, QLatin1Char('x')) + QChar(0x2026)
                  + QStringLiteral("\" nie jest poprawną kwotą."));
    // The same long text in a date field still gives a refusal of at most 80 characters.
    EXPECT_LE(odczytajDate(dlugi, QStringLiteral("Data dokumentu")).blad.size(), 80);
    // Both refusals carry bounds: the signed range for the signed field and the plain maximum for
    // the other.
    const QString zakres
        = odczytajLiczbe(QStringLiteral("-10 000 000 000 000"), PoleLiczbowe::kwota(kKwota).zUjemnymi()).blad;
    const QString granica = odczytajLiczbe(QStringLiteral("100000000000000"), PoleLiczbowe::kwota(kKwota)).blad;
    for (const QString& t : {zakres, granica}) {
        // This scans every inner character. A plain space may not sit between two digits or
        // between a digit and "zł", so figures and their unit must be joined by non-breaking
        // spaces that keep them on one line.
        for (qsizetype i = 1; i + 1 < t.size(); ++i) {
            if (t[i] == QLatin1Char(' ')) {
                EXPECT_FALSE(t[i - 1].isDigit() && (t[i + 1].isDigit() || t.mid(i + 1, 2) == QStringLiteral("zł")))
                    << t.toStdString();
            }
        }
    }
}
