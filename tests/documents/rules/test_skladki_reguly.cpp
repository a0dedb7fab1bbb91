// Contribution amounts and posting substitution as tables of cases.
#include "documents/rules/Dekrety.h"
#include "documents/rules/Skladki.h"
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orven;
using namespace orven::dokumenty;

namespace {

// Dereferences the parse result directly, so each literal handed to this helper has to be one that
// Money::parse accepts.
Money m(const char* s) { return *Money::parse(QString::fromLatin1(s)); }

// One row of the amount table: two areas with their two rates, the rounding digit, the minimum,
// and the expected document amount.
struct Dokument {
    const char* opis;
    // The two area/rate pairs are multiplied pairwise and summed, e.g. "both land types" gives
    // 1.2345 x 12.34 + 0.5 x 8.5 = 19.48373, which rounds to 19.48.
    const char* sumaM;
    const char* sumaD;
    const char* stawkaM;
    const char* stawkaD;
    // Decimal exponent to round to, half to even. With -2 the amount rounds to grosze, with 0 to
    // whole złoty (2.5 gives 2), and with 1 to tens (15 gives 20, 3 gives 0).
    int zaokr;
    // The minimum is applied only when this flag is set. The "minimum switched off" row carries 10
    // here and still expects 3.46.
    bool czyMin;
    const char* minKwota;
    const char* oczekiwana;
};

class KwotaDokumentu : public ::testing::TestWithParam<Dokument> { };

TEST_P(KwotaDokumentu, FollowsRoundingAndMinimum)
{
    const Dokument& c = GetParam();
    const Money k = KwotaDokumentuSkladki(m(c.sumaM), m(c.sumaD), m(c.stawkaM), m(c.stawkaD), c.zaokr,
                                          MinimumSkladki {c.czyMin, m(c.minKwota)});
    // On failure, the row's description and the computed amount to four decimals are printed.
    EXPECT_EQ(k, m(c.oczekiwana)) << c.opis << ": " << k.toString(4).toStdString();
}

// T = area x rate: 0.04 ha at 10 zł gives T = 0.40, and so on.
INSTANTIATE_TEST_SUITE_P(
    Przypadki, KwotaDokumentu,
    ::testing::Values(
        Dokument {"T 0.40 without minimum: one złoty", "0.04", "0", "10", "0", -2, false, "0", "1.00"},
        Dokument {"T 0.40, minimum 5 applies", "0.04", "0", "10", "0", -2, true, "5", "5.00"},
        Dokument {"T 0.40, minimum 0.50 not above one", "0.04", "0", "10", "0", -2, true, "0.50", "1.00"},
        Dokument {"T 0.40, minimum exactly 1", "0.04", "0", "10", "0", -2, true, "1", "1.00"},
        Dokument {"T 3.456 to grosze", "0.3456", "0", "10", "0", -2, false, "0", "3.46"},
        Dokument {"T 3.456, minimum 10", "0.3456", "0", "10", "0", -2, true, "10", "10.00"},
        Dokument {"T 3.456, minimum switched off", "0.3456", "0", "10", "0", -2, false, "10", "3.46"},
        Dokument {"T 0.125 below one", "0.0125", "0", "10", "0", -2, false, "0", "1.00"},
        Dokument {"T 1.125 half to even (down)", "0.1125", "0", "10", "0", -2, false, "0", "1.12"},
        Dokument {"T 1.135 half to even (up)", "0.1135", "0", "10", "0", -2, false, "0", "1.14"},
        Dokument {"T 1.12501 just above half", "0.0001", "1.125", "1.01", "1", -2, false, "0", "1.13"},
        Dokument {"two parcels 0.3333 at 10: from the summed areas", "0.6666", "0", "10", "0", -2, false, "0", "6.67"},
        Dokument {"drained only, 18.325 half to even", "0", "2.5", "10", "7.33", -2, false, "0", "18.32"},
        Dokument {"both land types", "1.2345", "0.5", "12.34", "8.5", -2, false, "0", "19.48"},
        Dokument {"whole złoty, half to even", "0.25", "0", "10", "0", 0, false, "0", "2.00"},
        Dokument {"whole złoty, 3.5 to 4", "0.35", "0", "10", "0", 0, false, "0", "4.00"},
        Dokument {"tens of złoty: 3 rounds to 0, no document", "0.3", "0", "10", "0", 1, false, "0", "0.00"},
        Dokument {"tens of złoty: 3 rounds to 0 and the minimum does not lift it", "0.3", "0", "10", "0", 1, true, "5",
                  "0.00"},
        Dokument {"tens of złoty: 15 to 20", "1.5", "0", "10", "0", 1, false, "0", "20.00"},
        Dokument {"tiny: one ten-thousandth of a hectare", "0.0001", "0", "0.01", "0", -2, false, "0", "1.00"},
        Dokument {"zero areas: nothing", "0", "0", "10", "10", -2, true, "5", "0.00"},
        Dokument {"zero rates: nothing", "1", "1", "0", "0", -2, true, "5", "0.00"}));

// The per-parcel amount uses the same formula and rounding as the document amount but has no
// one-złoty floor and no minimum.
TEST(KwotaPozycji, ExactDecimalNotDoubleRounding)
{
    // 0.3333 ha at 10 zł is 3.333 -> 3.33 per parcel (the document sums areas).
    EXPECT_EQ(KwotaPozycjiSkladki(m("0.3333"), m("0"), m("10"), m("0"), -2), m("3.33"));
    // 1.005 ha at 1.00 plus 0.0001 ha at 0.5: exactly 1.00505, above half -> 1.01;
    // rounding first to four decimals (1.0050, then half to even) would give 1.00.
    EXPECT_EQ(KwotaPozycjiSkladki(m("1.005"), m("0.0001"), m("1"), m("0.5"), -2), m("1.01"));
    // 0.0125 x 10 = 0.125 is exactly half, so it rounds to the even 0.12 and stays below one
    // złoty.
    EXPECT_EQ(KwotaPozycjiSkladki(m("0.0125"), m("0"), m("10"), m("0"), -2), m("0.12"));
    // Drained land alone: 0.0135 x 10 = 0.135 is half and rounds up to the even 0.14.
    EXPECT_EQ(KwotaPozycjiSkladki(m("0"), m("0.0135"), m("0"), m("10"), -2), m("0.14"));
    // Only digits from -20 to 20 are accepted; 21 and -21 throw.
    EXPECT_THROW(ZaokraglijDoCyfry(m("1"), 21), std::invalid_argument);
    EXPECT_THROW(ZaokraglijDoCyfry(m("1"), -21), std::invalid_argument);
    // At -20 digits, a four-decimal amount comes back unchanged.
    EXPECT_EQ(ZaokraglijDoCyfry(m("1.2345"), -20), m("1.2345"));
    // Half to even also holds for negatives: -2.5 goes to -2, not -3.
    EXPECT_EQ(ZaokraglijDoCyfry(m("-2.5"), 0), m("-2"));
}

// One row of the substitution table: the posting template and the text expected after
// substitution.
struct Podstawienie {
    const char* opis;
    const char* wzor;
    const char* wynik;
};

class PodstawZmienne : public ::testing::TestWithParam<Podstawienie> { };

TEST_P(PodstawZmienne, ReplacesTheEightVariables)
{
    // Only the member number and the document kind and number are set. The remaining fields keep
    // their defaults, which the "no report" row expects to come out empty.
    ZmienneDekretu z;
    z.kthNr = 4711;
    z.dokTyp = QStringLiteral("SKL");
    z.dokNr = QStringLiteral("12");
    const Podstawienie& c = GetParam();
    EXPECT_EQ(PodstawZmienneDekretu(QString::fromUtf8(c.wzor), z), QString::fromUtf8(c.wynik)) << c.opis;
}

INSTANTIATE_TEST_SUITE_P(Wzory, PodstawZmienne,
                         ::testing::Values(Podstawienie {"kind, slash, number", "[DOK_TYP]/[DOK_NR]", "SKL/12"},
                                           Podstawienie {"full number has no blank", "[DOK_NR_PELNY]", "SKL12"},
                                           Podstawienie {"member id", "201-[KTH_NR]", "201-4711"},
                                           Podstawienie {"the same variable twice", "[KTH_NR]-[KTH_NR]", "4711-4711"},
                                           Podstawienie {"unknown code stays", "[NIEZNANA] [DOK_NR]", "[NIEZNANA] 12"},
                                           Podstawienie {"case-sensitive", "[dok_nr]", "[dok_nr]"},
                                           Podstawienie {"no report: report variables empty",
                                                         "[RACH_KOD]|[RACH_NR]|[BANK_RAP_NR]|[KASA_RAP_NR]", "|||"},
                                           Podstawienie {"Polish text around",
                                                         "Składka [DOK_NR_PELNY] członka [KTH_NR]",
                                                         "Składka SKL12 członka 4711"},
                                           Podstawienie {"unclosed bracket", "[DOK_NR", "[DOK_NR"}));

TEST(PodstawZmienneWartosc, InsertedTextIsNotSearchedAgainForTheSameVariable)
{
    ZmienneDekretu z;
    // A value holding its own code is inserted once, not replaced forever.
    z.dokNr = QStringLiteral("[DOK_NR]x");
    // Both occurrences are replaced, but the inserted "[DOK_NR]x" is not scanned again for
    // [DOK_NR]; otherwise the replacement would never end.
    EXPECT_EQ(PodstawZmienneDekretu(QStringLiteral("[DOK_NR]/[DOK_NR]"), z), QStringLiteral("[DOK_NR]x/[DOK_NR]x"));
    // A later variable is searched in what an earlier one inserted (fixed order).
    z.dokTyp = QStringLiteral("[DOK_NR]");
    z.dokNr = QStringLiteral("12");
    // [DOK_TYP] inserts "[DOK_NR]", which is then replaced by 12. This shows that [DOK_TYP] is
    // substituted before [DOK_NR].
    EXPECT_EQ(PodstawZmienneDekretu(QStringLiteral("[DOK_TYP]"), z), QStringLiteral("12"));
    z.rachKod = QStringLiteral("B1");
    z.rachNr = QStringLiteral("7");
    // One report number fills both [BANK_RAP_NR] and [KASA_RAP_NR].
    z.raportNr = QStringLiteral("3/2026");
    EXPECT_EQ(PodstawZmienneDekretu(QStringLiteral("131-[RACH_KOD]-[RACH_NR] [BANK_RAP_NR] [KASA_RAP_NR]"), z),
              QStringLiteral("131-B1-7 3/2026 3/2026"));
}

} // namespace
