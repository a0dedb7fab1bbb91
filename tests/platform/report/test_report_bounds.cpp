// Templates and expressions from a shared database are outside input: nesting, format
// widths and arithmetic are bounded, and every failure reaches the caller as a
// ReportError with a clear text (never a crash, an exhausted memory or a wrong number).
#include "ReportTestData.h"
#include "platform/report/Report.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::wydruk;
using orven::test::zl;

namespace {

// Builds n copies of s back to back, for deeply nested or very long input; for example,
// repeat("(", 3) gives "(((".
QString repeat(const QString& s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A one-row report printing one expression with a number format; the dump or the error.
struct Outcome {
    bool ok;
    QString text;
};
// Runs one expression, with an optional number format, through a one-row report. It returns either
// the text dump or the error text. An exception other than ReportError is recorded as a test
// failure but still returned, so the case checks that follow can run.
Outcome run(const QString& expr, const QString& format = {})
{
    test::ensureGuiApp();
    // The money value has the digits of the largest 64-bit integer read with four decimals, and
    // the integer is that largest value itself. So almost any further sum, difference or product
    // leaves the range.
    auto ds = test::tableOf({{"A", FieldType::Numeric}, {"I", FieldType::Integer}},
                            {{zl("922337203685477.5807"), Value(std::int64_t(9223372036854775807LL))}});
    // The format fills %1 and the expression fills %2, pasted in unescaped.
    const QString tpl = QStringLiteral("report name=B\n  dataset ds\n  data D dataset=ds height=20\n"
                                       "    text 0 0 150 5 format=\"%1\" : [%2]\n")
                            .arg(format, expr);
    Report r;
    try {
        r.loadFromString(tpl);
        r.bindDataset("ds", ds.get());
        r.prepare();
        return {true, r.textDump()};
    } catch (const ReportError& e) {
        return {false, e.text()};
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a ReportError: " << e.what();
        return {false, QString::fromUtf8(e.what())};
    }
}

TEST(ReportBounds, BrokenExpressionsAndFormatsEndInAReportError)
{
    struct Case {
        const char* name;
        QString expr;
        QString format;
        QString message;
    };
    // The limits named are nesting deeper than 256, widths over 255 and more than 18 decimals. A
    // long flat sum counts as nesting too. ds.I / 3 fails because about 3.07e18 is far above
    // money's top of about 9.22e14. Comparing with 1.5 makes ds.I a money value, which also leaves
    // the range.
    const Case cases[] = {
        {"4 600 brackets", repeat("(", 4600) + "1" + repeat(")", 4600), {}, "zagnieżdżone głębiej niż 256"},
        {"brackets never closed", repeat("(", 50000), {}, "zagnieżdżone głębiej niż 256"},
        {"signs", repeat("-", 10000) + "1", {}, "zagnieżdżone głębiej niż 256"},
        {"not", repeat("not ", 10000) + "1 = 1", {}, "zagnieżdżone głębiej niż 256"},
        {"calls", repeat("ABS(", 3000) + "1" + repeat(")", 3000), {}, "zagnieżdżone głębiej niż 256"},
        {"a long sum", "1" + repeat(" + 1", 5000), {}, "zagnieżdżone głębiej niż 256"},
        {"huge width", "ds.I", "%999999999d", "szerokość większa niż 255"},
        {"width beyond int", "ds.I", "%99999999999999999999d", "szerokość większa niż 255"},
        {"huge decimals", "ds.A", "%1.999999999n", "więcej miejsc po przecinku niż 18"},
        {"huge decimals in e", "ds.A", "%1.999999999e", "więcej miejsc po przecinku niż 18"},
        {"FORMAT with a huge width", "FORMAT(ds.I, '%999999999d')", {}, "szerokość większa niż 255"},
        {"integer sum overflow", "ds.I + 1", {}, "poza zakresem"},
        {"integer difference overflow", "0 - ds.I - 2", {}, "poza zakresem"},
        {"integer product overflow", "ds.I * 2", {}, "poza zakresem"},
        {"negated minimum", "-(0 - ds.I - 1)", {}, "poza zakresem"},
        {"money sum overflow", "ds.A + ds.A", {}, "poza zakresem"},
        {"money difference overflow", "0 - ds.A - ds.A", {}, "poza zakresem"},
        {"money product overflow", "ds.A * 1000.5", {}, "poza zakresem"},
        {"money quotient overflow", "ds.A / 0.0001", {}, "poza zakresem"},
        {"integer narrowed to money", "ds.I / 3", {}, "poza zakresem"},
        {"integer compared as money", "IIF(ds.I > 1.5, 'a', 'b')", {}, "poza zakresem"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.expr, c.format);
        EXPECT_FALSE(o.ok) << c.name << ": printed " << o.text.left(200).toStdString();
        // Only a fragment of the message is checked, so wording around it may change.
        EXPECT_TRUE(o.text.contains(c.message)) << c.name << ": " << o.text.left(300).toStdString();
    }
}

TEST(ReportBounds, TotalOutOfRangeIsAReportError)
{
    // Two rows whose sum money cannot hold: the total is an error, not a wrapped number.
    test::ensureGuiApp();
    // 922337203685477 + 922337203685477 = 1844674407370954, roughly twice what money can hold.
    auto ds = test::tableOf({{"A", FieldType::Numeric}}, {{zl("922337203685477")}, {zl("922337203685477")}});
    Report r;
    // The summary's SUM over the data band D adds both rows, so the total is computed only at that
    // point.
    r.loadFromString("report name=S\n  dataset ds\n  data D dataset=ds height=5\n    text 0 0 40 5 : [ds.A]\n"
                     "  summary height=5\n    text 0 0 40 5 : [SUM(ds.A, D)]\n");
    r.bindDataset("ds", ds.get());
    try {
        r.prepare();
        // If prepare succeeds, the dump is reported to show the wrapped number that was printed.
        ADD_FAILURE() << "printed " << r.textDump().toStdString();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains("poza zakresem")) << e.text().toStdString();
    }
}

TEST(ReportBounds, SoundInputWithinTheBoundsStillPrints)
{
    struct Case {
        const char* name;
        QString expr;
        QString format;
        QString want;
    };
    // Each case stays just inside a limit: 200 levels and 200 additions are under 256. ds.I - ds.I
    // + 42 gives 42, padded to width 12. ds.I - 0 keeps the top integer. ds.A - 0.5807 gives
    // 922337203685477, printed with a decimal comma and two decimals.
    const Case cases[] = {
        {"200 brackets", repeat("(", 200) + "7" + repeat(")", 200), {}, "7"},
        {"a sum of 200", "0" + repeat(" + 1", 200), {}, "200"},
        {"width 12", "ds.I - ds.I + 42", "%12d", "          42"},
        {"largest integer", "ds.I - 0", {}, "9223372036854775807"},
        {"money near the top", "ds.A - 0.5807", "##0.00", "922337203685477,00"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.expr, c.format);
        // ASSERT returns from the whole test at the first case that fails.
        ASSERT_TRUE(o.ok) << c.name << ": " << o.text.toStdString();
        EXPECT_TRUE(o.text.contains(c.want)) << c.name << ": " << o.text.toStdString();
    }
}

TEST(ReportBounds, DeepOrHugeTemplatesAreRefused)
{
    test::ensureGuiApp();
    QString deep = "report name=T\n  dataset ds\n  data D dataset=ds height=5\n";
    // Each child line is indented one space deeper, nesting 5000 children under the data band.
    for (int i = 0; i < 5000; ++i)
        deep += QString(4 + i, u' ') + "child height=1\n";
    struct Case {
        const char* name;
        QString tpl;
        QString message;
    };
    const Case cases[] = {
        {"5 000 nested children", deep, "zagnieżdżenie głębsze niż 32"},
        {"band a light-year high", "report name=T\n  dataset ds\n  data D dataset=ds height=1e300\n", "poza zakresem"},
        {"object not a number", "report name=T\n  dataset ds\n  data D dataset=ds height=5\n    text 0 0 nan 5 : x\n",
         "poza zakresem"},
    };
    for (const Case& c : cases) {
        Report r;
        try {
            r.loadFromString(c.tpl);
            // Reached only when loadFromString accepted the template.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(c.message)) << c.name << ": " << e.text().toStdString();
        }
    }
}

} // namespace
