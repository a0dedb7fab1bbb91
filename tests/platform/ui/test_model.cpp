/*
 * Tests DatasetModel, the Qt item model over a Dataset: how single values are formatted by field
 * type and decimals, columns that follow the dataset's visible fields, sort, filter and edit
 * buffer, header overrides, display masks and per-column styles, and which change signals reach
 * views. Each test fills a Dataset from a ResultSet, wraps it in a DatasetModel, then drives the
 * dataset and reads the model through data, headerData and QSignalSpy. A change that keeps the row
 * order is expected to arrive as row signals; one that reorders or rebuilds the rows arrives as a
 * model reset.
 */
#include "platform/ui/DatasetModel.h"
#include <QColor>
#include <QFont>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/platform/data/RowsFixture.h"

using namespace orven;
using namespace orven::test;
using namespace orven::ui;

namespace {

// Three rows whose values the later tests lean on: row 2 has null KWOTA and DATA, row 3 holds the
// only negative amount, and the fifth field is hidden.
ResultSet sample()
{
    ResultSet rs;
    rs.fields = {fd("ID", FieldType::Integer), fd("NAZWA", FieldType::String), fd("KWOTA", FieldType::Numeric, 2),
                 fd("DATA", FieldType::Date), fd("UKRYTE", FieldType::String)};
    // A hidden field gets no model column, so the model shows four columns, not five.
    rs.fields[4].visible = false;
    rs.rows = {
        {1, "Kowalski", Value(Decimal {123450, 2}), QDate(2024, 3, 5), "x"},
        {2, "Nowak", Value::null(FieldType::Numeric), Value::null(FieldType::Date), "y"},
        {3, "Żak", Value(Decimal {-5, 2}), QDate(2023, 12, 31), "z"},
    };
    return rs;
}

} // namespace

// Decimals are given as units and scale: Decimal {123450, 2} is 1234.50. A field with two or three
// decimals shows two (0.005 shows "0,01", -0.001 shows "0,00" without a sign), one with four shows
// four, and integers under a money field gain ",00".
TEST(DatasetModel, DisplayTexts)
{
    const FieldDef money = fd("KWOTA", FieldType::Numeric, 2);
    const FieldDef area = fd("POW", FieldType::Numeric, 4);
    const FieldDef three = fd("X", FieldType::Numeric, 3);
    const FieldDef any = fd("E", FieldType::Unknown);
    const struct {
        Value v;
        FieldDef f;
        const char* text;
    } cases[] = {
        {Value(Decimal {123450, 2}), money, "1 234,50"},
        {Value(Money::fromUnits(12345000)), money, "1 234,50"}, // Money carries four decimals
        {Value(Decimal {-123456789, 2}), money, "-1 234 567,89"},
        {Value(Decimal {0, 2}), money, "0,00"},
        {Value(Decimal {100000000, 2}), money, "1 000 000,00"},
        {Value(Decimal {12345, 4}), area, "1,2345"}, // areas keep four
        {Value(Decimal {1234567, 4}), area, "123,4567"},
        {Value(Decimal {5, 3}), three, "0,01"},
        {Value(Decimal {-1, 3}), three, "0,00"},
        {Value(std::int64_t(1234567)), fd("ID", FieldType::Integer), "1234567"},
        {Value(std::int64_t(1234567)), money, "1 234 567,00"},
        {Value(2.5), fd("R", FieldType::Double), "2,5"},
        {Value(10.6), any, "10,6"},
        {Value(QDate(2024, 3, 5)), fd("D", FieldType::Date), "2024-03-05"},
        {Value(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), fd("T", FieldType::Timestamp), "2024-03-05 07:08:09"},
        {Value::null(FieldType::Numeric), money, ""},
        {Value::null(FieldType::Date), fd("D", FieldType::Date), ""},
        {Value("Zażółć"), fd("S", FieldType::String), "Zażółć"},
    };
    // Each failure names the expected text, so a bad case can be found in the table.
    for (const auto& c : cases)
        EXPECT_EQ(DatasetModel::displayText(c.v, c.f), QString::fromUtf8(c.text)) << c.text;
}

TEST(DatasetModel, CellsFollowTheDatasetView)
{
    Dataset ds;
    ds.openFrom(sample());
    DatasetModel m(&ds);
    EXPECT_EQ(m.rowCount(), 3);
    // Four columns because the hidden UKRYTE field is skipped.
    EXPECT_EQ(m.columnCount(), 4); // the hidden field is no column
    EXPECT_EQ(m.columns(), (QStringList {"ID", "NAZWA", "KWOTA", "DATA"}));
    EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), "1 234,50");
    // A null date shows as an empty string, not a default date.
    EXPECT_EQ(m.data(m.index(1, 3), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(m.data(m.index(2, 3), Qt::DisplayRole).toString(), "2023-12-31");
    const auto align = [&](int c) { return m.data(m.index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>(); };
    // Numeric and integer columns are right-aligned; the string column is not.
    EXPECT_TRUE(align(2) & Qt::AlignRight);
    EXPECT_TRUE(align(0) & Qt::AlignRight);
    EXPECT_FALSE(align(1) & Qt::AlignRight);

    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // A descending sort on NAZWA rebuilds the view with one reset and puts "Żak" first.
    ds.setIndexFieldNames("NAZWA:D");
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), "Żak");
    ds.setFilter("KWOTA IS NOT NULL");
    ds.setFiltered(true);
    // The filter drops the row with a null KWOTA, leaving two of the three rows.
    EXPECT_EQ(m.rowCount(), 2);

    // The edited row shows its buffer before post.
    ds.first();
    ds.edit();
    ds.setValue("NAZWA", "Zieliński");
    // The model reads the edit buffer of the current row, so the new name shows before post;
    // cancel brings back the stored value.
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), "Zieliński");
    ds.cancel();
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), "Żak");

    // cellStyle gets row, column and role; an invalid QVariant lets the model fall back to its own
    // value for that role.
    m.cellStyle = [](int row, int, int role) -> QVariant {
        if (role == Qt::BackgroundRole && row == 1)
            return QColor(242, 242, 255);
        return {};
    };
    EXPECT_EQ(m.data(m.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(242, 242, 255));
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
    // Alignment still comes from the model when cellStyle answers nothing for that role.
    EXPECT_TRUE(m.data(m.index(1, 2), Qt::TextAlignmentRole).isValid());

    ds.close();
    // Closing the dataset leaves the model with no rows.
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(DatasetModel, HeadersFromLabelsAndOverrides)
{
    Dataset ds;
    // A display label set before the rows exist still names the column once they arrive.
    ds.setDisplayLabel("NAZWA", "Nazwisko Imię");
    ds.openFrom(sample());
    DatasetModel m(&ds);
    // Column names match fields regardless of case ("kwota" finds field 2); an unknown name still
    // makes a column, with field -1 and empty cells.
    m.setColumns({"NAZWA", "kwota", "BRAK"});
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.fieldOfColumn(1), 2);
    EXPECT_EQ(m.fieldOfColumn(2), -1);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Nazwisko Imię");
    // Without a label, the header is the field name.
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "KWOTA");
    EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), "");

    QSignalSpy headers(&m, &QAbstractItemModel::headerDataChanged);
    EXPECT_TRUE(m.setHeaderData(0, Qt::Horizontal, "Nazwisko Imię(*1)", Qt::DisplayRole));
    // For FontRole the override is a bool meaning bold, read back as a QFont.
    EXPECT_TRUE(m.setHeaderData(0, Qt::Horizontal, true, Qt::FontRole));
    // Column 7 does not exist, so the call fails and emits nothing: two headerDataChanged signals,
    // not three.
    EXPECT_FALSE(m.setHeaderData(7, Qt::Horizontal, "x", Qt::DisplayRole));
    EXPECT_EQ(headers.count(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Nazwisko Imię(*1)");
    EXPECT_TRUE(m.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    m.setHeaderData(0, Qt::Horizontal, false, Qt::FontRole);
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // A column with no font override returns an invalid value rather than a default font.
    EXPECT_FALSE(m.headerData(1, Qt::Horizontal, Qt::FontRole).isValid());

    // Overrides survive a refill of the rows.
    ds.setIndexFieldNames("ID:D");
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Nazwisko Imię(*1)");
}

// A mask's decimals decide rounding: 0.8863 under "0.00 ha" shows "0,89 ha", under "0.0000 ha" all
// four digits.
TEST(DatasetModel, ColumnsShowTheirFieldsMasks)
{
    ResultSet rs;
    rs.fields
        = {fd("POW", FieldType::Numeric, 4),     fd("POW4", FieldType::Numeric, 4), fd("KWOTA", FieldType::Numeric, 2),
           fd("ODSETKI", FieldType::Numeric, 2), fd("ILE", FieldType::Integer),     fd("DATA", FieldType::Date)};
    rs.rows = {{dec(8863, 4), dec(8863, 4), dec(10000, 2), dec(850, 2), Value(std::int64_t(3)), QDate(2026, 1, 1)},
               {nul(FieldType::Numeric), dec(12345678, 4), dec(-5, 3), dec(0, 2), Value(std::int64_t(1234)), QDate()}};
    Dataset ds;
    // Set before the rows exist: kept by name for every open.
    ds.setDisplayFormat({"POW"}, QStringLiteral("# ### ##0.00 ha"));
    ds.setDisplayFormat({"pow4"}, QStringLiteral("# ### ##0.0000 ha"));
    ds.setDisplayFormat({"KWOTA", "ILE"}, QStringLiteral("# ### ##0.00 zł"));
    ds.openFrom(rs);
    // A mask set after the rows are open applies too.
    ds.setDisplayFormat({"ODSETKI"}, QStringLiteral("# ### ##0.00 %"));
    DatasetModel m(&ds);
    auto row = [&m](int r) {
        QStringList out;
        for (int c = 0; c < m.columnCount(); ++c)
            out << m.data(m.index(r, c), Qt::DisplayRole).toString();
        return out;
    };
    EXPECT_EQ(row(0),
              QStringList({"0,89 ha", "0,8863 ha", QString::fromUtf8("100,00 zł"), "8,50 %",
                           QString::fromUtf8("3,00 zł"), "2026-01-01"}));
    // Under a mask, -0.005 shows "-0,01 zł" with its sign; null values and an invalid date show
    // empty.
    EXPECT_EQ(row(1),
              QStringList({"", "1 234,5678 ha", QString::fromUtf8("-0,01 zł"), "0,00 %",
                           QString::fromUtf8("1 234,00 zł"), ""}));
    // Reopening keeps the masks, since they are held by name.
    ds.openFrom(rs);
    EXPECT_EQ(row(0).first(), "0,89 ha");
    // Numbers stay right-aligned under their mask.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);

    // A column's own colour and weight.
    m.setFieldStyle(QStringLiteral("kwota"), QColor(128, 0, 0), true);
    // setFieldStyle gives its column a colour and bold; other columns get no foreground.
    EXPECT_EQ(m.data(m.index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
    EXPECT_TRUE(m.data(m.index(1, 2), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m.data(m.index(1, 3), Qt::ForegroundRole).isValid());
}

TEST(DatasetModel, ChangesReachTheViewsRowByRow)
{
    Dataset ds;
    ds.setIndexFieldNames("ID");
    ds.openFrom(sample());
    DatasetModel m(&ds);
    // With Fatal mode the tester aborts on any signal that leaves the model inconsistent.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, 1), Qt::DisplayRole).toString();
        return out;
    };

    // An edit that keeps the order changes its row only.
    ds.moveTo(1);
    ds.edit();
    ds.setValue("NAZWA", "Nowakowska");
    ds.post();
    EXPECT_EQ(reset.count(), 0);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.last().at(1).toModelIndex().row(), 1);
    EXPECT_EQ(names(), (QStringList {"Kowalski", "Nowakowska", "Żak"}));

    // A new row appears where the order puts it.
    ds.insert();
    ds.setValue("ID", 2);
    ds.setValue("NAZWA", "Bąk");
    ds.post();
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 2); // after the ID 2 already there: the sort is stable
    EXPECT_EQ(names(), (QStringList {"Kowalski", "Nowakowska", "Bąk", "Żak"}));
    EXPECT_EQ(ds.recNo(), 2);

    // A deleted row leaves; the rows after it move up.
    ds.moveTo(0);
    ds.remove();
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 0);
    EXPECT_EQ(names(), (QStringList {"Nowakowska", "Bąk", "Żak"}));
    EXPECT_EQ(ds.value("NAZWA").toString(), "Nowakowska");

    // An edit that moves its row, refresh, filter and sort rebuild the view.
    ds.last();
    ds.edit();
    ds.setValue("ID", 0);
    ds.post();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(names(), (QStringList {"Żak", "Nowakowska", "Bąk"}));
    ds.refresh();
    EXPECT_EQ(reset.count(), 2);
    // Bąk was inserted without KWOTA, so it is null and stays; Żak's -0.05 hides it.
    ds.setFilter("KWOTA IS NULL");
    ds.setFiltered(true);
    EXPECT_EQ(reset.count(), 3);
    EXPECT_EQ(names(), (QStringList {"Nowakowska", "Bąk"}));
    // A new row the filter hides changes nothing visible.
    ds.insert();
    ds.setValue("ID", 9);
    ds.setValue("KWOTA", dec(100, 2));
    ds.post();
    EXPECT_EQ(reset.count(), 3);
    EXPECT_EQ(inserted.count(), 1);
    ds.setIndexFieldNames("NAZWA:D");
    EXPECT_EQ(reset.count(), 4);
    EXPECT_EQ(names(), (QStringList {"Nowakowska", "Bąk"}));
    ds.setFiltered(false);
    // Four rows once unfiltered: Nowakowska, Bąk, Żak and ID 9.
    EXPECT_EQ(m.rowCount(), 4);
    // The last row and then the first three times empty all four rows.
    ds.last();
    ds.remove();
    ds.first();
    ds.remove();
    ds.remove();
    ds.remove();
    EXPECT_EQ(m.rowCount(), 0);
    ds.close();
    EXPECT_EQ(m.rowCount(), 0);
}
