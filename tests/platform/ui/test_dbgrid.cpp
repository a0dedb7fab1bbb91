#include "platform/data/Sqlite.h"
#include "platform/ui/DbGrid.h"
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::ui;

namespace {

QApplication& application()
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "ui_test_dbgrid";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return *qobject_cast<QApplication*>(qApp);
}

// Counts a widget's paints.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// A list arriving in slices under a shown grid: rows that come below the shown ones
// leave the grid as it is painted, yet every row is there to scroll to; where the first
// rows leave room in the grid, the next ones show in it.
TEST(DbGrid, RowsArrivingInSlicesAreShownAndReachable)
{
    application();
    SqliteDatabase db;
    Query(db, "CREATE TABLE R (ID INTEGER PRIMARY KEY, NAZWA VARCHAR(20))").exec();
    Query(db,
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
          "INSERT INTO R SELECT i, 'Nazwa ' || i FROM n")
        .exec();
    for (const int first : {200, 3}) {
        Dataset ds;
        ds.setSession(&db);
        ds.setSql("SELECT ID, NAZWA FROM R ORDER BY ID");
        ds.setFetchInSlices(first);
        DbGrid grid;
        grid.setDataset(&ds);
        grid.resize(300, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        PaintCounter paints;
        grid.viewport()->installEventFilter(&paints);
        ds.open();
        QApplication::processEvents();
        const int afterFirst = paints.count;
        while (!ds.fetchComplete())
            QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(grid.model()->rowCount(), 3000) << first;
        // With room left under the first rows, the next ones are laid out in the shown grid.
        if (first == 3) {
            const int next = grid.rowViewportPosition(first) + grid.rowHeight(first) / 2;
            ASSERT_LT(next, grid.viewport()->height());
            EXPECT_EQ(grid.indexAt(QPoint(5, next)).row(), first);
            EXPECT_GT(paints.count, afterFirst); // and painted
        }
        // The scroll bar reaches the last row.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QApplication::processEvents();
        const int last = grid.rowAt(grid.viewport()->height() - 2);
        EXPECT_EQ(last, 2999) << first;
        EXPECT_EQ(grid.model()->data(grid.model()->index(last, 1)).toString(), "Nazwa 3000") << first;
    }
}
