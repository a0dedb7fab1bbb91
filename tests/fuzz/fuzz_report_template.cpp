// Report templates (from resources or from a shared database): parsed, and when they
// load, laid out on a small data set.
#include "FuzzInput.h"
#include "platform/data/Dataset.h"
#include "platform/report/Report.h"
#include <QGuiApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // These are static because the application object is kept for the whole process and holds on
    // to argc and argv.
    static int argc = 1;
    static char name[] = "fuzz_report_template";
    static char* argv[] = {name, nullptr};
    // Built once and never deleted; QT_QPA_PLATFORM is set before the constructor so that the
    // offscreen platform is used and no display is needed.
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    // One dataset, built once and shared by every run: a Numeric field A of scale 2 holding
    // Decimal {12345, 2} and a String field T, opened from an in-memory result set.
    static orven::Dataset* ds = [] {
        orven::ResultSet rs;
        orven::FieldDef a;
        a.name = QStringLiteral("A");
        a.type = orven::FieldType::Numeric;
        a.scale = 2;
        orven::FieldDef t;
        t.name = QStringLiteral("T");
        t.type = orven::FieldType::String;
        rs.fields = {a, t};
        rs.rows = {{orven::Value(orven::Decimal {12345, 2}), orven::Value(QStringLiteral("x"))}};
        auto* d = new orven::Dataset;
        d->openFrom(rs);
        return d;
    }();
    orven::wydruk::Report r;
    try {
        r.loadFromString(orven::test::text(data, size));
        // Every dataset name the template declares is bound to this same dataset, so prepare has
        // data whatever names the input uses.
        for (const QString& n : r.reportTemplate()->datasets)
            r.bindDataset(n, ds);
        r.prepare();
        (void)r.textDump();
    } catch (const orven::wydruk::ReportError&) {
    }
    return 0;
}
