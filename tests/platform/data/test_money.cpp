/*
 * Tests the fixed-point Money type and its text helpers: parsing Polish and plain text, three
 * rounding modes, conversion to and from scaled integers, exact arithmetic, display formatting,
 * scientific text at a column's scale, and typed amounts. The cases show units are
 * ten-thousandths: "+7" gives 70000 and "0,0001" gives 1. Each table test runs every case and tags
 * a failure with its input text.
 */
#include "platform/data/DecimalText.h"
#include "platform/data/Money.h"
#include <gtest/gtest.h>
#include <stdexcept>

using orven::Money;

TEST(Money, ParsesPolishAndPlainText)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> units;
    };
    // A space groups thousands and a comma or dot marks decimals, but text with more than four
    // decimals ("1,23456") is refused rather than rounded.
    const Case cases[] = {
        {"1234,50", 12345000},
        {"-0.29", -2900},
        {"1 234,5", 12345000},
        {"  19.99 ", 199900},
        {"0,0001", 1},
        {"+7", 70000},
        {"9999999999999.99", 99999999999999900LL},
        {"1,23456", std::nullopt},
        {"12a", std::nullopt},
        {"1,2,3", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {",", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        // ASSERT stops the test on a mismatch, so the dereference below only runs when both sides
        // hold a value.
        ASSERT_EQ(m.has_value(), c.units.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->units(), *c.units) << c.text;
        }
    }
}

TEST(Money, RoundingModes)
{
    // value, decimals, half-even, half-up (away from zero), truncate
    struct Case {
        const char* v;
        int d;
        const char* even;
        const char* up;
        const char* trunc;
    };
    // At 2 decimals, "0.125" is a tie: half-even keeps 0.12 because 2 is even, while half-up goes
    // away from zero to 0.13 (and to -0.13 for "-0.125"). "1.2251" is not a tie, so both round up.
    const Case cases[] = {
        {"0.125", 2, "0.12", "0.13", "0.12"},     {"0.135", 2, "0.14", "0.14", "0.13"},
        {"-0.125", 2, "-0.12", "-0.13", "-0.12"}, {"-0.135", 2, "-0.14", "-0.14", "-0.13"},
        {"2.5", 0, "2.00", "3.00", "2.00"},       {"3.5", 0, "4.00", "4.00", "3.00"},
        {"1.2251", 2, "1.23", "1.23", "1.22"},    {"1.2249", 2, "1.22", "1.22", "1.22"},
        {"19.99", 2, "19.99", "19.99", "19.99"},
    };
    for (const auto& c : cases) {
        const Money m = *Money::parse(c.v);
        // toString(2) prints two decimals, so a value rounded to 0 decimals, such as 2.5 to 2,
        // shows as "2.00".
        EXPECT_EQ(m.roundHalfEven(c.d).toString(2), c.even) << c.v;
        EXPECT_EQ(m.roundHalfUp(c.d).toString(2), c.up) << c.v;
        EXPECT_EQ(m.truncate(c.d).toString(2), c.trunc) << c.v;
    }
}

TEST(Money, ScaledValuesBothDirections)
{
    EXPECT_EQ(Money::fromScaled(29, 2).units(), 2900);
    EXPECT_EQ(Money::fromScaled(-115, 2).units(), -11500);
    // Scale 6 is millionths: 0.123456 is cut to four decimals. 0.123450 is a tie at the fourth
    // decimal, and even 4 keeps 1234.
    EXPECT_EQ(Money::fromScaled(123456, 6).units(), 1235); // 0.123456 -> 0.1235
    EXPECT_EQ(Money::fromScaled(123450, 6).units(), 1234); // half to even
    EXPECT_EQ(Money::fromScaled(123550, 6).units(), 1236);
    EXPECT_EQ(Money::fromScaled(7, 0).units(), 70000);
    EXPECT_EQ(Money::fromUnits(2900).toScaled(2), 29);
    // 2950 units is 0.295, which rounds to 0.3, giving 3. 2500 is 0.25, a tie, giving 2. -3500 is
    // -0.35, a tie, giving -4.
    EXPECT_EQ(Money::fromUnits(2950).toScaled(1), 3);
    EXPECT_EQ(Money::fromUnits(2500).toScaled(1), 2); // half to even
    EXPECT_EQ(Money::fromUnits(-3500).toScaled(1), -4);
}

TEST(Money, ArithmeticIsExact)
{
    // 0.1 + 0.2 is exactly 0.3 here, unlike binary floating point.
    EXPECT_EQ((*Money::parse("0.1") + *Money::parse("0.2")), *Money::parse("0.3"));
    EXPECT_EQ((*Money::parse("1.15") * Money::fromInt(100)).toString(2), "115.00");
    // Products keep four decimals with half-even: 0.00025 ties down to 2 units, and 0.00075 ties
    // up to 8.
    EXPECT_EQ((*Money::parse("0.0005") * *Money::parse("0.5")).units(), 2); // 0.00025 -> 0.0002
    EXPECT_EQ((*Money::parse("0.0015") * *Money::parse("0.5")).units(), 8); // 0.00075 -> 0.0008
    EXPECT_EQ((Money::fromInt(10) / Money::fromInt(3)).toString(4), "3.3333");
    EXPECT_EQ((Money::fromInt(-2) / Money::fromInt(3)).toString(4), "-0.6667");
    // 1 / -8 is -0.125, which fits four decimals exactly.
    EXPECT_EQ((*Money::parse("1") / Money::fromInt(-8)).units(), -1250);
    // A default Money as the divisor throws std::domain_error instead of giving a result.
    EXPECT_THROW(Money::fromInt(1) / Money(), std::domain_error);
    // fromDouble lands on whole units, so 0.29 becomes exactly 2900.
    EXPECT_EQ(Money::fromDouble(0.29).units(), 2900);
    EXPECT_EQ(Money::fromDouble(-19.99).units(), -199900);
}

TEST(Money, Display)
{
    struct Case {
        const char* v;
        int d;
        const char* display;
        const char* plain;
    };
    const Case cases[] = {
        {"1234.5", 2, "1 234,50", "1234.50"},
        {"-1234567.891", 2, "-1 234 567,89", "-1234567.89"},
        {"0.29", 2, "0,29", "0.29"},
        {"-0.05", 2, "-0,05", "-0.05"},
        {"999", 0, "999", "999"},
        {"1000", 4, "1 000,0000", "1000.0000"},
        {"9999999999999.99", 2, "9 999 999 999 999,99", "9999999999999.99"},
    };
    for (const auto& c : cases) {
        const Money m = *Money::parse(c.v);
        // toDisplay groups thousands with spaces and uses a comma. toString uses a dot with no
        // grouping. Both round -1234567.891 to .89.
        EXPECT_EQ(m.toDisplay(c.d), QString::fromUtf8(c.display)) << c.v;
        EXPECT_EQ(m.toString(c.d), c.plain) << c.v;
    }
}

// Text with an exponent (what SQLite gives back for a REAL) at a column's scale.
TEST(Money, ScientificTextAtAScaleRoundsHalfToEven)
{
    struct Case {
        const char* text;
        int scale;
        std::optional<std::int64_t> unscaled;
    };
    const Case cases[] = {
        {"2.675", 2, 268},         {"2.665", 2, 266},
        {"-2.675", 2, -268},       {"1.5e3", 2, 150000},
        {"1.5E-7", 4, 0},          {"2.5e-4", 3, 0},
        {"3.5e-4", 3, 0},          {"3.5000001e-3", 3, 4},
        {"1e-80", 2, 0},           {"12", 0, 12},
        {"0.00005", 4, 0},         {"0.00015", 4, 2},
        {"1e19", 0, std::nullopt}, {"1,5", 2, std::nullopt},
        {"abc", 2, std::nullopt},  {"1e", 2, std::nullopt},
        {"", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        // The result is an unscaled integer at the asked scale, rounded half-even from the decimal
        // digits: "2.675" gives 268 and "2.665" gives 266. "3.5000001e-3" lies just past the tie,
        // so it gives 4. "1e19" exceeds int64 and is refused, and a comma is not accepted.
        const auto d = orven::detail::parseScientific(QString::fromUtf8(c.text), c.scale);
        ASSERT_EQ(d.has_value(), c.unscaled.has_value()) << c.text;
        if (d) {
            EXPECT_EQ(d->unscaled, *c.unscaled) << c.text;
            EXPECT_EQ(d->scale, c.scale) << c.text;
        }
    }
}

// Amounts as typed into the document windows.
TEST(Money, TypedAmountsAtMostTheGivenDecimals)
{
    struct Case {
        const char* text;
        int decimals;
        std::optional<std::int64_t> units;
    };
    const Case cases[] = {
        {"1 234,50", 2, 12345000},  {"12.5 zł", 2, 125000},   {" 7zł ", 2, 70000},     {"-3,10", 2, -31000},
        {"1,005", 2, std::nullopt}, {"1,005", 4, 10050},      {"zł", 2, std::nullopt}, {"", 2, std::nullopt},
        {"1,2,3", 2, std::nullopt}, {"abc", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        // A trailing "zł" and spaces are accepted, but more decimals than allowed are refused:
        // "1,005" fails at 2 and gives 10050 units at 4.
        const auto m = orven::parseTypedAmount(QString::fromUtf8(c.text), c.decimals);
        ASSERT_EQ(m.has_value(), c.units.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->units(), *c.units) << c.text;
        }
    }
}
