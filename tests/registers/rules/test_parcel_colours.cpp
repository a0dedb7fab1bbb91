// How a member card's parcel row is drawn from its sale, activity and document state.
#include "registers/rules/Kontrahenci.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::rejestry;

// kolorDzialki takes the sold, active, document-number and settlement texts and returns
// strike-through, bold, and the text and background colours.
TEST(KolorDzialek, TheFiveRulesInOrder)
{
    using rejestry::kolorDzialki;
    struct P {
        const char* nazwa;
        QString sprz, akt, nrDok, rozl;
        bool przekr, pogr;
        int tekst, tlo;
    };
    // A sold or inactive parcel without a settled document is struck through with -1 for both
    // colours; a settled document gives 0x008000 on 0xFFFFFF even to a sold parcel, which stays
    // struck. An empty document number gives a bold row, and rozl "Częściowo" changes only the
    // background, from 0xFF8080 to 0xFDCDBD.
    const P przypadki[] = {
        {"sold", "Tak", "Tak", "", "", true, false, -1, -1},
        {"inactive", "", "", "", "", true, false, -1, -1},
        {"no document", "", "Tak", "", "", false, true, 0xFFFFFF, 0x000000},
        {"open document", "", "Tak", "SKL 1", "", false, false, 0x000000, 0xFF8080},
        {"partly settled", "", "Tak", "SKL 1", QStringLiteral("Częściowo"), false, false, 0x000000, 0xFDCDBD},
        {"settled, sold", "Tak", "Tak", "SKL 1", "Tak", true, false, 0x008000, 0xFFFFFF},
    };
    for (const P& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const auto k = kolorDzialki(p.sprz, p.akt, p.nrDok, p.rozl);
        EXPECT_EQ(k.przekreslona, p.przekr);
        EXPECT_EQ(k.pogrubiona, p.pogr);
        EXPECT_EQ(k.tekst, p.tekst);
        EXPECT_EQ(k.tlo, p.tlo);
    }
}
