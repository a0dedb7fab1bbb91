// The company card's typed amounts and dates, read and refused by the field's label.
#include "common/OdczytPol.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::wspolne;

TEST(CompanyFieldChecks, AmountsTextsAndDates)
{
    struct K {
        const char* tekst;
        bool ok;
    };
    // Comma and dot both work as the decimal mark, and a space groups thousands. Empty text is
    // valid. A third decimal or any stray character is refused, and the error must name the
    // field's label.
    for (const K& k : {K {"12,50", true}, K {"1 234.5", true}, K {"", true}, K {"12,505", false}, K {"abc", false},
                       K {"12,5x", false}}) {
        const OdczytLiczby v
            = odczytajLiczbe(QString::fromUtf8(k.tekst), PoleLiczbowe::kwota("Koszty upomnienia", 15, 2));
        EXPECT_EQ(v.poprawny, k.ok) << k.tekst;
        EXPECT_EQ(v.blad.isEmpty(), k.ok) << k.tekst;
        if (!k.ok) {
            EXPECT_TRUE(v.blad.contains("Koszty upomnienia"));
        }
    }
    // 29 February is accepted in 2024 and refused in 2023. A mask left wholly unfilled is valid
    // and gives a null date.
    EXPECT_EQ(odczytajDate("2024/02/29", "Data").data, QDate(2024, 2, 29));
    EXPECT_FALSE(odczytajDate("2023/02/29", "Data").poprawny);
    const OdczytDaty pusta = odczytajDate("____/__/__", "Data");
    EXPECT_TRUE(pusta.poprawny && !pusta.data.isValid());
}
