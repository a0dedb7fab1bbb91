// Mask matching of MASKA/MASK.
#include "analyses/rules/TVRK_Maska.h"

#include <gtest/gtest.h>

using namespace orven;
using namespace orven::analizy;

// '*' matches any run of characters, including none, and '?' matches exactly one. Every other
// character is literal, and the whole text must be consumed, so "abcabc" does not match "abc".
// With the third argument false, letter case is ignored, Polish letters included; with it true,
// "abc" fails "A*C". Overlapping cases such as "AAAB" against "*AAB" need a retry after a partial
// literal match.
TEST(MaskaTest, Matching)
{
    struct Przypadek {
        const char* tekst;
        const char* maska;
        bool wielkosc;
        bool pasuje;
    };
    const std::vector<Przypadek> przypadki = {
        {"", "", false, true},
        {"x", "", false, false},
        {"", "*", false, true},
        {"", "?", false, false},
        {"A*", "A*", false, true},
        {"a?", "A?", false, true},
        {"AB", "*?", false, true},
        {"A", "*??", false, false},
        {"ABC", "???", false, true},
        {"ABCD", "???", false, false},
        {"abc", "A*C", true, false},
        {"abc", "A*C", false, true},
        {"łódź", "Ł?DŹ", false, true},
        {"XABCD", "*B?D", false, true},
        {"ABCABD", "*B?D", false, false},
        {"aXbXc", "a*b*c", false, true},
        {"acb", "a*b*c", false, false},
        {"abcabc", "abc", false, false},
        {"abcabc", "abc*abc", false, true},
        {"abcabc", "abc*abc*", false, true},
        {"abcab", "abc*abc", false, false},
        // Occurrences of a literal may overlap.
        {"AAA", "?AA", false, true},
        {"ABABAB", "*BAB", false, true},
        {"AAAB", "*AAB", false, true},
        {"aaaa", "a?aa", false, true},
    };
    for (const auto& c : przypadki)
        EXPECT_EQ(PasujeDoMaski(QString::fromUtf8(c.tekst), QString::fromUtf8(c.maska), c.wielkosc), c.pasuje)
            << c.tekst << " / " << c.maska;
}

TEST(MaskaTest, SegmentsAreNumberedInMaskOrder)
{
    // "AB*?C" splits into a literal, a star, a single-character segment and a literal. Numer
    // follows mask order, so the last segment is 3. CzyGwiazdka is 1 on the star segment.
    const auto s = TVRK_Maska::Podziel("AB*?C");
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].Rodzaj, TVRK_Maska::Literal);
    EXPECT_EQ(s[0].Tekst, "AB");
    EXPECT_EQ(s[1].CzyGwiazdka, 1);
    EXPECT_EQ(s[2].Rodzaj, TVRK_Maska::Znak);
    EXPECT_EQ(s[3].Numer, 3);
}

// Six stars over 1000 A's with no B give a very large number of star placements to try. The test
// expects the no-match answer to come back quickly anyway.
TEST(MaskaTest, ManyStarsOnALongTextEndQuickly)
{
    const QString tekst(1000, u'A');
    EXPECT_FALSE(PasujeDoMaski(tekst, "*A*A*A*A*A*A*B", false));
    EXPECT_TRUE(PasujeDoMaski(tekst + "B", "*A*A*A*A*A*A*B", false));
}

// Matching keeps no table of text by mask positions: a long text against a long
// mask used to need gigabytes.
TEST(MaskaTest, LongTextAgainstLongMask)
{
    // The text alternates B and A, and the mask alternates '?' and 'A', so every one of the 200000
    // positions matches.
    QString tekst, maska;
    for (int i = 0; i < 200000; ++i) {
        tekst += i % 2 ? u'A' : u'B';
        maska += i % 2 ? QStringLiteral("A") : QStringLiteral("?");
    }
    EXPECT_TRUE(PasujeDoMaski(tekst, maska + "*", false));
    EXPECT_FALSE(PasujeDoMaski(tekst, maska + "*Z", false));
    // The trailing "*Y?" has to find Y followed by exactly one character after the
    // 200000-character prefix. "XYZ" supplies that.
    EXPECT_TRUE(PasujeDoMaski(tekst + "XYZ", maska + "*Y?", false));
    // One million A's against eleven stars and a final B, which never occurs.
    EXPECT_FALSE(PasujeDoMaski(QString(1000000, u'A'), "*A*A*A*A*A*A*A*A*A*A*B", false));
}
