// The dataset filter language, parsed against a few typed fields and run on rows; the
// rows are then kept in a row store of as many columns as the input's length picks.
#include "FuzzInput.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/RowStore.h"

namespace {

orven::FieldDef field(const char* name, orven::FieldType t, int scale = 0)
{
    orven::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = t;
    f.scale = scale;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using orven::FieldType;
    using orven::Value;
    static const QVector<orven::FieldDef> fields
        = {field("ID", FieldType::Integer), field("NAZWA", FieldType::String), field("KWOTA", FieldType::Numeric, 2),
           field("DATA", FieldType::Date), field("POLE Z SPACJA", FieldType::String)};
    static const QVector<orven::Row> rows
        = {{Value(1), Value(QStringLiteral("Żaba")), Value(orven::Decimal {1050, 2}), Value(QDate(2024, 1, 31)),
            Value(QString())},
           {Value::null(FieldType::Integer), Value::null(FieldType::String), Value::null(FieldType::Numeric),
            Value::null(FieldType::Date), Value::null(FieldType::String)}};
    try {
        const auto f = orven::FilterExpression::parse(orven::test::text(data, size), fields);
        for (const auto& r : rows)
            (void)f.matches(r);
    } catch (const orven::DbError&) {
    }
    // The rows kept as a data set keeps them, over the first size % 6 fields (none included).
    orven::RowStore st(fields.mid(0, qsizetype(size % size_t(fields.size() + 1))));
    for (const auto& r : rows)
        st.append(r);
    for (qsizetype i = 0; i < st.size(); ++i)
        for (int c = 0; c < st.columnCount(); ++c)
            (void)st.value(i, c);
    return 0;
}
