#pragma once
// Shared pieces of the list-tool tests: a widget application and the small members
// list of the rules' tests in a grid.
#include "platform/data/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "tests/support/TestApp.h"
#include "tests/window/rules/ListaCzlonkow.h"
#include <memory>

namespace orven::test {

// The list in a grid with the columns a register shows.
struct Lista {
    std::unique_ptr<Dataset> q = std::make_unique<Dataset>();
    std::unique_ptr<ui::DbGrid> grid;
    explicit Lista(const ResultSet& rs = czlonkowie())
    {
        ensureApp();
        q->setObjectName("q_kth");
        q->openFrom(rs);
        grid = std::make_unique<ui::DbGrid>();
        grid->setObjectName("DBGrid1");
        grid->setDataset(q.get());
        QVector<ui::DbGrid::Column> cols;
        for (const FieldDef& f : rs.fields)
            if (f.name != "ID_GMINA")
                cols.push_back({f.name, f.displayLabel, 100, false});
        grid->setColumns(cols);
    }
};

} // namespace orven::test
