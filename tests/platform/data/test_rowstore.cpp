// Compact row storage: every kind of value comes back as it went in, a value that does
// not fit its column keeps its own type, edits touch only their row, and texts decode as Qt decodes them.
#include "platform/data/FilterExpression.h"
#include "platform/data/RowStore.h"
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace orven;

namespace {

FieldDef fd(const char* name, FieldType t)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = t;
    return f;
}

const QVector<FieldDef> kFields
    = {fd("I", FieldType::Integer),    fd("N", FieldType::Numeric), fd("D", FieldType::Double),
       fd("B", FieldType::Boolean),    fd("DT", FieldType::Date),   fd("TM", FieldType::Time),
       fd("TS", FieldType::Timestamp), fd("S", FieldType::String),  fd("X", FieldType::Blob)};

void expectRow(const RowStore& st, qsizetype r, const Row& want)
{
    for (int c = 0; c < want.size(); ++c) {
        const Value got = st.value(r, c);
        EXPECT_EQ(got.isNull(), want[c].isNull()) << "row " << r << " col " << c;
        if (!want[c].isNull()) { // a NULL takes its column's type
            EXPECT_EQ(got.type(), want[c].type()) << "row " << r << " col " << c;
        }
        EXPECT_TRUE(sameValue(got, want[c])) << "row " << r << " col " << c << ": " << got.toString().toStdString()
                                             << " <> " << want[c].toString().toStdString();
    }
}

} // namespace

TEST(RowStore, ValuesComeBackExactly)
{
    const QVector<Row> rows = {
        {std::int64_t(-9007199254740993LL), Decimal {-29, 2}, 0.1, true, QDate(2024, 2, 29), QTime(23, 59, 58, 123),
         QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1, 500)), QString::fromUtf8("Zażółć gęślą jaźń"),
         QByteArray("\0\1\2", 3)},
        // Scales differ within one column; dates before the epoch day; empty text is not NULL.
        {0, Decimal {125, 3}, -0.0, false, QDate(1858, 11, 16), QTime(0, 0),
         QDateTime(QDate(1600, 1, 1), QTime(23, 59, 59, 999)), QString(""), QByteArray("")},
        {Value::null(FieldType::Integer), Money::fromUnits(12345), Value(), Value::null(FieldType::Boolean), Value(),
         Value(), Value(), Value::null(FieldType::String), Value()},
    };
    RowStore st(kFields);
    for (const Row& r : rows)
        st.append(r);
    ASSERT_EQ(st.size(), 3);
    for (int r = 0; r < rows.size(); ++r)
        expectRow(st, r, rows[r]);
    EXPECT_EQ(st.value(1, 1).toDecimal().scale, 3);
    EXPECT_EQ(st.value(2, 1).toDecimal().scale, Money::kScale);
    EXPECT_TRUE(st.text(1, 7).isEmpty());
    EXPECT_FALSE(st.isNull(1, 7));

    // UTF-8 straight from the engine's buffer, ASCII runs and Polish letters mixed.
    const QByteArray utf8 = QString::fromUtf8("Kowalski Źdźbło ąę").toUtf8();
    const qsizetype r = st.appendRow();
    st.setTextUtf8(r, 7, utf8.constData(), utf8.size());
    EXPECT_EQ(st.text(r, 7), QString::fromUtf8("Kowalski Źdźbło ąę"));
    EXPECT_TRUE(st.isNull(r, 0));
}

// An empty text has no characters to copy: neither a null QString nor a store that
// holds no text yet has storage to copy from or into.
TEST(RowStore, EmptyTextsStayEmptyNotNull)
{
    RowStore st({fd("S", FieldType::String), fd("T", FieldType::String)});
    st.append({QString(), QString("")});
    st.append({QString(""), QString()});
    st.setValue(0, 0, QString());
    st.setRow(1, {QString(), QString::fromUtf8("ą")});
    const QString want[2][2] = {{"", ""}, {"", QString::fromUtf8("ą")}};
    for (qsizetype r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_FALSE(st.isNull(r, c)) << "row " << r << " col " << c;
            EXPECT_EQ(st.value(r, c).type(), FieldType::String) << "row " << r << " col " << c;
            EXPECT_EQ(st.text(r, c), want[r][c]) << "row " << r << " col " << c;
        }
}

TEST(RowStore, ValueOfAnotherKindKeepsItsType)
{
    RowStore st({fd("I", FieldType::Integer), fd("S", FieldType::String)});
    st.append({1, "a"});
    st.append({2, "b"});
    st.append({QString("trzy"), QDate(2024, 1, 3)}); // rows handed in by code, not by the engine
    expectRow(st, 0, {1, "a"});
    expectRow(st, 1, {2, "b"});
    expectRow(st, 2, {QString("trzy"), QDate(2024, 1, 3)});
    EXPECT_EQ(st.kind(0), RowStore::Kind::Whole);
    st.append({3, "c"});
    expectRow(st, 3, {3, "c"});
}

TEST(RowStore, EditsAndRemovalsTouchOnlyTheirRow)
{
    RowStore st({fd("I", FieldType::Integer), fd("S", FieldType::String)});
    for (int i = 0; i < 5000; ++i)
        st.append({i, QStringLiteral("wiersz %1").arg(i)});
    st.setRow(10, {-10, QString::fromUtf8("zmieniony łań")});
    st.setValue(11, 1, Value::null(FieldType::String));
    st.removeRow(0);
    ASSERT_EQ(st.size(), 4999);
    expectRow(st, 0, {1, "wiersz 1"});
    expectRow(st, 9, {-10, QString::fromUtf8("zmieniony łań")});
    EXPECT_TRUE(st.isNull(10, 1));
    expectRow(st, 4998, {4999, "wiersz 4999"});
    st.clear();
    EXPECT_EQ(st.size(), 0);
    st.append({7, "x"});
    expectRow(st, 0, {7, "x"});
}

namespace {

// What the engine's text used to become: the ASCII run, then Qt's decoder on the rest.
QString decodedByQt(const QByteArray& b)
{
    qsizetype n = 0;
    while (n < b.size() && static_cast<unsigned char>(b[n]) < 0x80)
        ++n;
    return QString::fromLatin1(b.left(n)) + QStringDecoder(QStringDecoder::Utf8).decode(b.mid(n));
}

} // namespace

// Texts decoded on the fetch come out as Qt decodes them, well-formed or not.
TEST(RowStore, Utf8TextsDecodeAsQtDoes)
{
    const QByteArray cases[] = {"",
                                "abc",
                                "Gmina \xC5\x81\xC4\x99"
                                "czna",
                                "\xC5\xBB",
                                "x\xE2\x82\xAC"
                                "y",
                                "\xF0\x9F\x98\x80 z",
                                "\xC5",
                                "a\xC5",
                                "\xE2\x82",
                                "\xC0\x80",
                                "\xC1\xBF",
                                "\xE0\x80\x80",
                                "\xED\xA0\x80",
                                "\x80 lone",
                                "\xFF\xFE",
                                "\xEF\xBB\xBF"
                                "bom",
                                "a\xEF\xBB\xBF"
                                "b",
                                "\xC5\x81\xEF\xBB\xBF"
                                "x",
                                "\xC5\x81 \xF0\x9F\x98\x80 \xC5\x81",
                                "\xEF\xBF\xBF\xEE\x80\x80",
                                QByteArray("a\0b\xC5\x81", 5)};
    RowStore st(kFields);
    for (const QByteArray& b : cases) {
        const qsizetype r = st.appendRow();
        st.setTextUtf8(r, 7, b.constData(), b.size());
        EXPECT_EQ(st.text(r, 7).toString(), decodedByQt(b)) << b.toHex().toStdString();
    }
    std::uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) { // short random byte strings, biased to lead and continuation bytes
        QByteArray b;
        for (int k = 0; k < 1 + i % 9; ++k) {
            seed = seed * 1103515245u + 12345u;
            const unsigned pick = (seed >> 16) & 0xff;
            b.append(char(pick < 96 ? 0x80 | (pick & 0x3f) : pick < 160 ? 0xC0 | (pick & 0x3f) : pick));
        }
        const qsizetype r = st.appendRow();
        st.setTextUtf8(r, 7, b.constData(), b.size());
        ASSERT_EQ(st.text(r, 7).toString(), decodedByQt(b)) << b.toHex().toStdString();
    }
}

// Large stores freed and filled again (their blocks are reused) keep every value.
TEST(RowStore, LargeStoresFilledAgainKeepTheirValues)
{
    for (int round = 0; round < 3; ++round) {
        RowStore st(kFields);
        for (int i = 0; i < 60000; ++i) {
            const qsizetype r = st.appendRow();
            st.setInteger(r, 0, std::int64_t(i) * 7 + round);
            const QByteArray t = QString::fromUtf8("Łąka %1").arg(i + round).toUtf8();
            st.setTextUtf8(r, 7, t.constData(), t.size());
        }
        for (int i = 0; i < 60000; i += 997) {
            ASSERT_EQ(st.integer(i, 0), std::int64_t(i) * 7 + round);
            ASSERT_EQ(st.text(i, 7).toString(), QString::fromUtf8("Łąka %1").arg(i + round));
            ASSERT_TRUE(st.isNull(i, 1));
        }
        RowStore copy = st; // a copy takes its own block
        st.clear();
        EXPECT_EQ(copy.text(59999, 7).toString(), QString::fromUtf8("Łąka %1").arg(59999 + round));
    }
}

TEST(RowStore, ResultWithoutColumnsCountsItsRows)
{
    RowStore st {QVector<FieldDef> {}};
    EXPECT_EQ(st.appendRow(), 0);
    st.append(Row {});
    EXPECT_EQ(st.size(), 2);
    EXPECT_EQ(st.columnCount(), 0);
}
