// Number and date formats, the expression language and the template checks at load.
#include "ReportTestData.h"
#include "platform/ui/DatasetModel.h"
#include "platform/data/DecimalText.h"
#include "platform/report/Report.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::wydruk;
using namespace orven::ui;
using orven::test::zl;

// Each row gives the exact text expected: digits are grouped in threes with spaces and use a
// decimal comma, and whatever follows the digit pattern is copied unchanged, including a trailing
// space. INT64_MIN must print all its digits even though its magnitude does not fit in int64. A
// null numeric value prints as empty text.
TEST(ReportFormat, NumberAndDateFormats)
{
    struct Case {
        Value v;
        const char* fmt;
        const char* want;
    };
    const Case cases[] = {
        {zl("1234.5"), "# ### ##0.00 zł", "1 234,50 zł"},
        {zl("-0.29"), "# ### ##0.00 zł.", "-0,29 zł."},
        {zl("12.3456"), "# ### ##0.00 ha ", "12,35 ha "},
        {zl("1234567.891"), "## ##0.00", "1 234 567,89"},
        {Value(0), "# ### ##0.00 zł", "0,00 zł"},
        {zl("1234.5"), "%2.2n zł", "1 234,50 zł"},
        {zl("5"), "%2.2n zł", "5,00 zł"},
        {Value(2.5), "# ### ##0.00", "2,50"},
        {zl("0.005"), "# ### ##0.00", "0,01"}, // half away from zero, exactly
        {zl("-0.004"), "##0.00", "0,00"}, // no negative zero
        {Value(std::int64_t(7)), "# ### ", "7 "},
        {zl("1500"), "# ### ##0.00zł ", "1 500,00zł "},
        {Value::null(FieldType::Numeric), "# ### ##0.00 zł", ""},
        {Value(std::int64_t(INT64_MIN)), "%d", "-9223372036854775808"},
        {Value(std::int64_t(INT64_MIN)), "# ### ##0.00", "-9 223 372 036 854 775 808,00"},
        {Value(std::int64_t(42)), "Nr 0000", "Nr 0042"},
        {Value(-1234.5), "%2.1n", "-1 234,5"},
        {Value(2.675), "0.00", "2,67"}, // a double rounds as its binary value (2.67499...) does
    };
    // The format is streamed into each failure message so a failing row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.v, QString::fromUtf8(c.fmt)), QString::fromUtf8(c.want)) << c.fmt;
    // With an empty number format, a date prints as yyyy-MM-dd.
    EXPECT_EQ(formatValue(Value(QDate(2024, 3, 5)), {}), "2024-03-05");
    // For a date value the third argument is used and the number format is ignored.
    EXPECT_EQ(formatValue(Value(QDate(2024, 3, 5)), "# ##0.00", "dd.MM.yyyy"), "05.03.2024");
}

namespace {
// One-row data set and a report that prints each expression on its own line.
QString evalAll(const QStringList& exprs, const QString& numberFormat = {})
{
    test::ensureGuiApp();
    auto ds = test::tableOf({{"A", FieldType::Numeric}, {"B", FieldType::Integer}, {"T", FieldType::String}},
                            {{zl("10.50"), Value(3), Value("x")}});
    // Variable V defaults to "dom", which case 9 of the next test prints. The data band is 200
    // high, so up to 33 text objects 6 mm apart fit on one row.
    QString tpl = "report name=E\n  dataset ds\n  variable V default=\"dom\"\n  data D dataset=ds height=200\n";
    // Each text is 6 mm below the previous one and is labelled "i=". The dump then shows, for
    // example, "3=duże" for the fourth expression.
    for (int i = 0; i < exprs.size(); ++i)
        tpl += QStringLiteral("    text 0 %1 150 5 format=\"%2\" : %3=[%4]\n")
                   .arg(i * 6)
                   .arg(numberFormat)
                   .arg(i)
                   .arg(exprs[i]);
    Report r;
    r.loadFromString(tpl);
    r.bindDataset("ds", ds.get());
    r.prepare();
    return r.textDump();
}
} // namespace

TEST(ReportFormat, ExpressionsEvaluateWithoutScript)
{
    QStringList exprs = {"ds.A + ds.B",       "ds.A * 2",
                         "ds.\"A\" - 20",     "IIF(ds.B > 2, 'duże', 'małe')",
                         "ABS(ds.A - 20)",    "MAX(ds.A - 20, 0)",
                         "ds.T + '-' + ds.T", "not (ds.B = 3) or ds.A >= 10.5",
                         "(1 + 2) * 3",       "V",
                         "'it''s'",           "10 / 4"};
    // With A=10.50 and B=3: 10.50+3 gives 13,50, MAX(-9.5, 0) gives 0,00 and 10/4 gives 2,50, so
    // division is not integer division. A boolean is not number-formatted; it prints as
    // Value(true) does.
    QStringList want
        = {"0=13,50", "1=21,00", "2=-9,50", "3=duże", "4=9,50", "5=0,00", "6=x-x", "7=" + Value(true).toString(),
           "8=9,00",  "9=dom",   "10=it's", "11=2,50"};
    QString dump = evalAll(exprs, "##0.00");
    for (const QString& w : want) {
        // Adding "\n" makes the whole value match, so "8=9,00" cannot be satisfied by a longer
        // line that starts the same way.
        EXPECT_TRUE(dump.contains(w + "\n")) << qPrintable(w) << "\n" << qPrintable(dump);
    }
}

TEST(ReportFormat, RoundingAndFormattingInsideExpressions)
{
    // Half to even on the exact value; FORMAT lets one text mix several formats.
    QStringList exprs
        = {"ROUND(2.5)",
           "ROUND(3.5)",
           "ROUND(ds.A)",
           "ROUND(12.25, 1)",
           "ROUND(12.35, 1)",
           "ROUND(1250, -2)",
           "ROUND(ds.A * 2.5)",
           "'Należność w kwocie ' + FORMAT(ds.A - 20, '# ### ##0.00') + ' zł. (' + FORMAT(ds.B, '0') + ')'"};
    // 2.5→2 and 3.5→4 round to the even neighbour; 12.25→12.2, 12.35→12.4; 1250 at -2 is 12.5
    // hundreds, giving 1200; A×2.5 = 26.25 gives 26.
    QStringList want = {"0=2,00",  "1=4,00",    "2=10,00", "3=12,20",
                        "4=12,40", "5=1200,00", "6=26,00", "7=Należność w kwocie -9,50 zł. (3)"};
    QString dump = evalAll(exprs, "##0.00");
    for (const QString& w : want)
        EXPECT_TRUE(dump.contains(w + "\n")) << qPrintable(w) << "\n" << qPrintable(dump);
    auto ds = test::tableOf({{"D", FieldType::Date}}, {{Value(QDate(2024, 3, 5))}});
    Report r;
    r.loadFromString("report name=Y\n  dataset ds\n  data D dataset=ds height=6\n"
                     "    text 0 0 150 6 : za okres [FORMAT(ds.D, 'yyyy')], dnia [ds.D]\n");
    r.bindDataset("ds", ds.get());
    r.prepare();
    // FORMAT with 'yyyy' keeps only the year, while the bare field falls back to yyyy-MM-dd.
    EXPECT_EQ(r.textDump(), "=== page 1 ===\nza okres 2024, dnia 2024-03-05\n");
}

TEST(ReportFormat, TemplateFaultsAreRefusedAtLoad)
{
    test::ensureGuiApp();
    const QString head = "report name=Z\n  dataset ds\n  variable Wersja\n  data D dataset=ds height=5\n";
    struct Case {
        QString body;
        const char* reason;
    };
    const Case cases[] = {
        {"    text 0 0 10 5 : [inne.POLE]", "nieznany zbiór danych \"inne\""},
        {"    text 0 0 10 5 : [Autor]", "nieznana zmienna \"Autor\""},
        {"    text 0 0 10 5 : [Exec('rm -rf /')]", "nieznana funkcja \"Exec\""},
        {"    text 0 0 10 5 : [begin ShowMessage('x'); end]", "Błąd wyrażenia"},
        {"    text 0 0 10 5 : [ds.A", "niezamknięte \"[\""},
        {"    text 0 0 10 5 : [SUM(ds.A, Brak)]", "nieznane pasmo \"Brak\""},
        {"    text 0 0 10 5 : [ds.A; ds.B]", "niedozwolony znak \";\""},
        {"    bogus 0 0 1 1", "nieznany obiekt \"bogus\""},
        {"    text 0 0 10 : x", "obiekt wymaga"},
        {"    text 0 0 10 5 : [ROUND(ds.A, 1, 2)]", "funkcja ROUND wymaga 1 lub 2 argumentów"},
        {"    text 0 0 10 5 : [FORMAT(ds.A)]", "funkcja FORMAT wymaga 2 argumentów"},
    };
    // Each body must be refused by parse alone, before any dataset is bound or the report is
    // prepared.
    for (const Case& c : cases) {
        try {
            ReportTemplate::parse(head + c.body + "\n");
            // Reached only if parse returned without throwing.
            ADD_FAILURE() << "accepted: " << qPrintable(c.body);
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.reason))) << qPrintable(e.text());
            EXPECT_TRUE(e.text().contains("wiersz 5")) << qPrintable(e.text());
        }
    }
    // Pictures only from the program's own resources, never from a path a template names.
    EXPECT_THROW(ReportTemplate::parse("report name=P\n  image x src=\"/etc/passwd\"\n"), ReportError);
    // An unknown paper name is refused.
    EXPECT_THROW(ReportTemplate::parse("report name=P paper=B7\n"), ReportError);
    // A template that does not begin with a report line is refused.
    EXPECT_THROW(ReportTemplate::parse("data D dataset=ds\n"), ReportError);
}

// One value shows the same in the grid, through Money and in a printed report: display
// rounds half away from zero on the exact decimal, whatever its scale.
TEST(ReportFormat, SameTextAsGridAndMoney)
{
    struct Case {
        Decimal d;
        const char* want;
    };
    // 0.125 gives 0,13 and 0.115 gives 0,12: halves round away from zero, not to even. -0.004
    // gives 0,00 without a minus sign. A scale-12 value checks that a long fraction still rounds
    // from the exact decimal.
    const Case cases[] = {
        {Decimal {125, 3}, "0,13"},   {Decimal {-125, 3}, "-0,13"},       {Decimal {115, 3}, "0,12"},
        {Decimal {135, 3}, "0,14"},   {Decimal {1234565, 3}, "1 234,57"}, {Decimal {-4, 3}, "0,00"},
        {Decimal {12345, 4}, "1,23"}, {Decimal {1250, 4}, "0,13"},        {Decimal {1000000000005, 12}, "1,00"},
    };
    // Scale 2 makes the grid show two decimals, the same as the other paths.
    FieldDef grid;
    grid.name = "KWOTA";
    grid.type = FieldType::Numeric;
    grid.scale = 2;
    for (const Case& c : cases) {
        const QString want = QString::fromUtf8(c.want);
        EXPECT_EQ(formatDisplay(c.d, 2), want) << c.want;
        EXPECT_EQ(DatasetModel::displayText(Value(c.d), grid), want) << c.want;
        EXPECT_EQ(formatValue(Value(c.d), "# ### ##0.00"), want) << c.want;
        // Money holds at most kScale decimals, so values with a larger scale skip the Money path.
        if (c.d.scale <= Money::kScale) {
            EXPECT_EQ(c.d.toMoney().toDisplay(2), want) << c.want;
        }
    }
}
