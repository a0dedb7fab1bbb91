// Numbers and dates as a clerk reads and types them: the display masks of grids,
// edits and printouts, and the program's one date format.
#include "platform/data/DecimalText.h"
#include "platform/data/DisplayText.h"
#include <gtest/gtest.h>

using namespace orven;

TEST(DisplayText, MasksAsAClerkReadsThem)
{
    const struct {
        const char* mask;
        Decimal d;
        const char* text;
    } cases[] = {
        {"# ### ##0.00 zł", {123450, 2}, "1 234,50 zł"},
        {"# ### ##0.00 zł", {100, 0}, "100,00 zł"},
        {"# ### ##0.00 zł", {-123456789, 2}, "-1 234 567,89 zł"},
        {"# ### ##0.00 zł", {2665, 3}, "2,67 zł"}, // half away from zero, not to even
        {"# ### ##0.00 zł", {-5, 3}, "-0,01 zł"},
        {"# ### ##0.00 zł", {0, 2}, "0,00 zł"},
        {"# ### ##0.00zł", {5, 0}, "5,00zł"},
        {"# ### ##0.00 ha", {8863, 4}, "0,89 ha"},
        {"# ##0.00 ha", {12345678, 4}, "1 234,57 ha"},
        {"# ### ##0.0000 ha", {8863, 4}, "0,8863 ha"},
        {"#,###,##0.0### ha", {8863, 4}, "0,8863 ha"}, // optional places drop trailing zeros
        {"#,###,##0.0### ha", {12, 0}, "12,0 ha"},
        {"#,###,##0.0### ha", {12345000, 4}, "1 234,5 ha"},
        {"# ### ##0.00 %", {85, 1}, "8,50 %"},
        {"# ##0.00 zł.", {15, 0}, "15,00 zł."},
        {"#,###,###.00 zł", {1234567891, 3}, "1 234 567,89 zł"},
        {"# ### ### ##0.00", {123456789012, 2}, "1 234 567 890,12"},
        {"#.00", {12345, 1}, "1234,50"}, // an edit mask: no groups
        {"0.0###", {88630, 5}, "0,8863"},
        {"#", {7, 0}, "7"},
        {"000.0", {75, 1}, "007,5"}, // the whole part's '0's are places kept
        {"# ### ##0.00", {9000000000000000000, 0}, "9 000 000 000 000 000 000,00"}, // decimals beyond 64 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMasked(c.d, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text)) << c.mask << " " << c.text;
    // No mask: the value's own scale, in the same writing.
    EXPECT_EQ(formatMasked(Decimal {123450, 2}, QString()), QStringLiteral("1 234,50"));
}

TEST(DisplayText, WhatIsShownReadsBackAsTheSameNumber)
{
    const struct {
        const char* mask;
        const char* typed;
        std::optional<Decimal> d;
    } cases[] = {
        {"# ### ##0.00 zł", "1 234,50 zł", Decimal {123450, 2}},
        {"# ### ##0.00 zł", "1234.5", Decimal {12345, 1}},
        {"# ### ##0.00 zł", " 7 zł ", Decimal {7, 0}},
        {"#,###,##0.0### ha", "0,8863 ha", Decimal {8863, 4}},
        {"# ### ##0.00 %", "8,50 %", Decimal {850, 2}},
        {"# ##0.00 zł.", "15,00 zł.", Decimal {1500, 2}},
        {"#.00", "-12,5", Decimal {-125, 1}},
        {"# ### ##0.00 zł", "12,5 ha", std::nullopt}, // another mask's text is no number
        {"# ### ##0.00 zł", "abc", std::nullopt},
        {"# ### ##0.00 zł", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = parseMasked(QString::fromUtf8(c.typed), NumberMask::parse(QString::fromUtf8(c.mask)));
        EXPECT_EQ(got.has_value(), c.d.has_value()) << c.typed;
        if (got && c.d) {
            EXPECT_EQ(rescaleDecimal(*got, 4, Rounding::HalfEven), rescaleDecimal(*c.d, 4, Rounding::HalfEven))
                << c.typed;
        }
    }
}

TEST(DisplayText, OneDateFormatShownAndTyped)
{
    EXPECT_EQ(formatDate(QDate(1989, 2, 22)), QStringLiteral("1989-02-22"));
    EXPECT_EQ(formatDate(QDate()), QString());
    const struct {
        const char* typed;
        std::optional<QDate> d;
    } cases[] = {
        {"2026-01-01", QDate(2026, 1, 1)},
        {"2026/01/01", QDate(2026, 1, 1)}, // the other mask means the same order
        {"2026.01.01", QDate(2026, 1, 1)},
        {" 2026-1-5 ", QDate(2026, 1, 5)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"", QDate()}, // empty: no date
        {"____-__-__", QDate()}, // a mask's blanks: no date
        {"    /  /  ", QDate()},
        {"2026-02-30", std::nullopt},
        {"01.02.2026", std::nullopt}, // day first is not the program's order
        {"2026-01-", std::nullopt},
        {"jutro", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = parseTypedDate(QString::fromUtf8(c.typed));
        ASSERT_EQ(got.has_value(), c.d.has_value()) << c.typed;
        if (got) {
            EXPECT_EQ(*got, *c.d) << c.typed;
        }
    }
}
