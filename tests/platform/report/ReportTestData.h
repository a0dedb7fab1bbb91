#pragma once
// Small in-memory data sets and the application object for report tests.
#include "tests/support/TestApp.h"
#include "platform/data/Dataset.h"
#include <QApplication>
#include <memory>

namespace orven::test {

inline void ensureGuiApp() { orven::test::ensureApp(); }

struct Col {
    const char* name;
    FieldType type;
};

// A dataset opened from rows given in code (no database).
inline std::unique_ptr<Dataset> tableOf(std::initializer_list<Col> cols, std::initializer_list<Row> rows)
{
    ResultSet rs;
    for (const Col& c : cols) {
        FieldDef f;
        f.name = QString::fromUtf8(c.name);
        f.type = c.type;
        f.displayLabel = f.name;
        if (c.type == FieldType::Numeric)
            f.scale = 2;
        rs.fields << f;
    }
    for (const Row& r : rows)
        rs.rows << r;
    auto ds = std::make_unique<Dataset>();
    ds->openFrom(rs);
    return ds;
}

inline Value zl(const char* text) { return Value(*Money::parse(QString::fromUtf8(text))); }

} // namespace orven::test
