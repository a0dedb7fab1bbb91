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

// A grid given its columns before it shows, in a window that is already on the screen (a
// list opened in the main window's area): its rows are painted once, not again when the
// view gets round to the new widths. Widths changed while it is hidden still reach its
// scroll bar when it shows again.
TEST(DbGrid, WidthsSetBeforeShowingArePaintedOnceAndReachTheScrollBar)
{
    application();
    SqliteDatabase db;
    Query(db, "CREATE TABLE R (ID INTEGER PRIMARY KEY, NAZWA VARCHAR(20), OPIS VARCHAR(20))").exec();
    Query(db,
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
          "INSERT INTO R SELECT i, 'Nazwa ' || i, 'Opis ' || i FROM n")
        .exec();
    QWidget host;
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    Dataset ds;
    ds.setSession(&db);
    ds.setSql("SELECT ID, NAZWA, OPIS FROM R ORDER BY ID");
    auto* grid = new DbGrid(&host);
    grid->hide();
    grid->setDataset(&ds);
    grid->setColumns({{"ID", "Nr", 40}, {"NAZWA", "Nazwa", 120}, {"OPIS", "Opis", 120}});
    ds.open();
    grid->setGeometry(0, 0, 400, 300);
    PaintCounter paints;
    grid->viewport()->installEventFilter(&paints);
    grid->show();
    QTest::qWait(50);
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);

    grid->hide();
    grid->setColumnWidth(2, 900);
    grid->show();
    QTest::qWait(50);
    // The scroll bar reaches the widened column.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(grid->columnAt(1), 2);
}
