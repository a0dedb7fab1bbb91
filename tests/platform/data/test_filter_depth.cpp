// Filters nested without end (from a saved filter or another workstation): refused with
// a clear message instead of running out of stack; sound filters up to the bound work.
#include "platform/data/FilterExpression.h"
#include <gtest/gtest.h>

using namespace orven;

namespace {

// One Integer field ID, so a Row holding a single Value fits this schema.
QVector<FieldDef> fields()
{
    FieldDef id;
    id.name = "ID";
    id.type = FieldType::Integer;
    return {id};
}

QString repeat(const QString& s, int n)
{
    QString out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Each case passes the bound its own way: deep brackets or nots, brackets never closed, the two
// mixed, or and/or chains of 20000 links, which must be refused with the same depth message; 501
// brackets sits just past the 500 the message names.
TEST(FilterDepth, DeepNestingIsRefusedWithAMessage)
{
    const QString deep = QStringLiteral("zagnieżdżone głębiej niż 500 poziomów");
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"13 000 brackets", repeat("(", 13000) + "ID = 1" + repeat(")", 13000)},
        {"18 700 not", repeat("not ", 18700) + "ID = 1"},
        {"brackets never closed", repeat("(", 100000)},
        {"not and brackets", repeat("not (", 5000) + "ID = 1" + repeat(")", 5000)},
        {"a long chain of and", "ID = 1" + repeat(" and ID = 1", 20000)},
        {"a long chain of or", "ID = 1" + repeat(" or ID = 2", 20000)},
        {"just over the bound", repeat("(", 501) + "ID = 1" + repeat(")", 501)},
    };
    for (const Case& c : cases) {
        try {
            FilterExpression::parse(c.text, fields());
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Nieprawidłowy filtr"))) << c.name;
            EXPECT_TRUE(e.text().contains(deep)) << c.name << ": " << e.text().left(300).toStdString();
        }
    }
}

TEST(FilterDepth, NestingWithinTheBoundStillWorks)
{
    const Row one {Value(1)}, two {Value(2)};
    struct Case {
        const char* name;
        QString text;
        bool one, two;
    };
    // Within the bound: 400 brackets or an even 400 nots leave ID = 1, matching row one; 399 nots
    // negate it, so only row two matches; a 300-link or chain is accepted and only its last
    // alternative, ID = 2, matches.
    const Case cases[] = {
        {"400 brackets", repeat("(", 400) + "ID = 1" + repeat(")", 400), true, false},
        {"400 not", repeat("not ", 400) + "ID = 1", true, false},
        {"399 not", repeat("not ", 399) + "ID = 1", false, true},
        {"chain of 300 or", repeat("ID = 5 or ", 300) + "ID = 2", false, true},
    };
    for (const Case& c : cases) {
        const FilterExpression f = FilterExpression::parse(c.text, fields());
        EXPECT_EQ(f.matches(one), c.one) << c.name;
        EXPECT_EQ(f.matches(two), c.two) << c.name;
    }
}

} // namespace
