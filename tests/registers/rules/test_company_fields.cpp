// The company card's typed amounts and dates, read and refused by the field's label.
#include "registers/rules/PolaFormularza.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::rejestry;

TEST(CompanyFieldChecks, AmountsTextsAndDates)
{
    struct K {
        const char* tekst;
        bool ok;
    };
    for (const K& k : {K {"12,50", true}, K {"1 234.5", true}, K {"", true}, K {"12,505", false}, K {"abc", false},
                       K {"12,5x", false}}) {
        QString blad;
        const auto v = kwotaZTekstu(QString::fromUtf8(k.tekst), 2, "Koszty upomnienia", &blad);
        EXPECT_EQ(v.has_value(), k.ok) << k.tekst;
        EXPECT_EQ(blad.isEmpty(), k.ok) << k.tekst;
        if (!k.ok) {
            EXPECT_TRUE(blad.contains("Koszty upomnienia"));
        }
    }
    QString blad;
    EXPECT_EQ(dataZTekstu("2024/02/29", "Data", &blad)->toDate(), QDate(2024, 2, 29));
    EXPECT_FALSE(dataZTekstu("2023/02/29", "Data", &blad).has_value());
    EXPECT_TRUE(dataZTekstu("____/__/__", "Data", &blad)->isNull());
}
