/*
 * Tests the Value type: nulls that keep a field type, conversions among numbers, money, text,
 * dates and bytes, and round trips through QVariant. It also checks comparison across types, and
 * comparePolish ordering by the Polish alphabet with case deciding only last.
 */
#include "platform/data/Value.h"
#include <gtest/gtest.h>

using namespace orven;

// A null keeps its field type and is not equal to 0. An empty QString is a value, but an invalid
// QDate is null. A null sorts before any value, and two nulls compare equal even when only one
// carries a type.
TEST(Value, NullIsKeptApart)
{
    const Value n = Value::null(FieldType::Integer);
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(n.type(), FieldType::Integer);
    EXPECT_FALSE(n == Value(0));
    EXPECT_FALSE(Value(QString()).isNull());
    EXPECT_TRUE(Value(QDate()).isNull());
    EXPECT_FALSE(n.toVariant().isValid());
    EXPECT_LT(Value::compare(n, Value(-5)), 0);
    EXPECT_EQ(Value::compare(Value(), n), 0);
}

// The integers match rounding to the nearest, with ties to even: 2.5 gives 2, 1234.5 gives 1234
// and -19.99 gives -20. Money is printed with four decimals. The text "1 234,50" is read with
// space grouping and a decimal comma, and text that is not a number gives 0. A money value prints
// four decimals as text, while a Decimal keeps its own scale.
TEST(Value, Conversions)
{
    struct Case {
        Value v;
        std::int64_t i;
        const char* money;
        const char* text;
    };
    const Case cases[] = {
        {Value(42), 42, "42.0000", "42"},
        {Value(Decimal {-1999, 2}), -20, "-19.9900", "-19.99"},
        {Value(Decimal {25, 1}), 2, "2.5000", "2.5"},
        {Value(*Money::parse("1234.5")), 1234, "1234.5000", "1234.5000"},
        {Value("1 234,50"), 1234, "1234.5000", "1 234,50"},
        {Value("abc"), 0, "0.0000", "abc"},
        {Value(true), 1, "1.0000", "1"},
        {Value(2.5), 2, "2.5000", "2.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.toInt64(), c.i) << c.text;
        EXPECT_EQ(c.v.toMoney().toString(4), c.money) << c.text;
        EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.text));
    }
    // Dates and timestamps print in ISO order and parse back from it; a date becomes midnight of
    // that day, and text gives a bool by its meaning ("0" is false).
    EXPECT_EQ(Value(QDate(2024, 2, 29)).toString(), "2024-02-29");
    EXPECT_EQ(Value("2024-02-29").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(Value(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))).toString(), "2024-01-02 03:04:05");
    EXPECT_EQ(Value("2024-01-02 03:04:05").toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(Value(QDate(2024, 1, 2)).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_EQ(Value("12:30").toTime(), QTime(12, 30));
    EXPECT_EQ(Value(QByteArray("\x01\x02", 2)).toBytes(), QByteArray("\x01\x02", 2));
    EXPECT_DOUBLE_EQ(Value(Decimal {12345, 2}).toDouble(), 123.45);
    EXPECT_TRUE(Value("tak").toBool());
    EXPECT_FALSE(Value("0").toBool());
}

// Each kind of value must survive toVariant then fromVariant with its type kept. An invalid
// QVariant and a null Int QVariant both give a null.
TEST(Value, VariantRoundTrip)
{
    const Value values[] = {Value(7),
                            Value(1.5),
                            Value(true),
                            Value(QDate(2020, 5, 6)),
                            Value(QTime(1, 2, 3)),
                            Value(QDateTime(QDate(2020, 5, 6), QTime(7, 8))),
                            Value("żółw"),
                            Value(QByteArray("xy"))};
    for (const Value& v : values) {
        const Value back = Value::fromVariant(v.toVariant());
        EXPECT_EQ(back.type(), v.type()) << v.toString().toStdString();
        EXPECT_TRUE(back == v) << v.toString().toStdString();
    }
    EXPECT_TRUE(Value::fromVariant(QVariant()).isNull());
    EXPECT_TRUE(Value::fromVariant(QVariant(QMetaType(QMetaType::Int))).isNull());
}

// Results are reduced to their sign, and each case is checked both ways, so comparison must be
// antisymmetric. Decimals compare exactly across scales. Number against numeric text compares by
// value, and two texts compare as text, so "10" comes before "9". A date compares with a timestamp
// as the instant of midnight. Polish letters sort after their base letters, and lower case comes
// first when only case differs.
TEST(Value, CompareAcrossTypes)
{
    struct Case {
        Value a;
        Value b;
        int sign;
    };
    const Case cases[] = {
        {Value(Decimal {290, 3}), Value(Decimal {29, 2}), 0}, // 0.290 == 0.29, exactly
        {Value(Decimal {1999, 2}), Value(20), -1},
        {Value(3), Value(2.5), 1},
        {Value(10), Value("9"), 1}, // numeric text by value
        {Value("10"), Value("9"), -1}, // two texts by text
        {Value(QDate(2024, 1, 1)), Value(QDateTime(QDate(2023, 12, 31), QTime(23, 0))), 1},
        {Value("Żaba"), Value("zebra"), 1},
        {Value("ala"), Value("ALA"), -1}, // case decides last, lower first, as PXW_PLK
        {Value("łąka"), Value("lody"), 1},
    };
    for (const auto& c : cases) {
        const int r = Value::compare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
        const int back = Value::compare(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

// Each letter sorts before the next, an upper-case letter before the next lower-case one, and
// upper equals lower by default. With the third argument false, letters decide first and case only
// breaks ties, so "aa" precedes "Ab"; with true, case is ignored.
TEST(Value, PolishAlphabetOrder)
{
    const QString alphabet = QString::fromUtf8("a ą b c ć d e ę f g h i j k l ł m n ń o ó p q r s ś t u v w x y z ź ż");
    const QStringList letters = alphabet.split(' ');
    for (int i = 0; i + 1 < letters.size(); ++i) {
        EXPECT_LT(comparePolish(letters[i], letters[i + 1]), 0) << letters[i].toStdString();
        EXPECT_LT(comparePolish(letters[i].toUpper(), letters[i + 1]), 0) << letters[i].toStdString();
        EXPECT_EQ(comparePolish(letters[i].toUpper(), letters[i]), 0);
    }
    QStringList words
        = {"żuraw", "Zając", "źdźbło", "łoś", "lis", "Ćma", "cześć", "czapla", "ósemka", "osa", "ąb", "Ab"};
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return comparePolish(a, b) < 0; });
    EXPECT_EQ(words.join(' '), QString::fromUtf8("Ab ąb czapla cześć Ćma lis łoś osa ósemka Zając źdźbło żuraw"));

    // Case-sensitive, as the database's PXW_PLK: letters first, then lower before upper.
    EXPECT_LT(comparePolish(u"a", u"A", false), 0);
    EXPECT_LT(comparePolish(u"A", u"b", false), 0);
    EXPECT_LT(comparePolish(u"aa", u"Ab", false), 0);
    EXPECT_LT(comparePolish(u"ą", u"Ą", false), 0);
    EXPECT_LT(comparePolish(u"abc", u"ABC", false), 0);
    EXPECT_EQ(comparePolish(u"abc", u"ABC", true), 0);
}
