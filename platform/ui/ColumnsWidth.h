#pragma once
// A side pane's grid shows its few columns whole: the pane is never narrowed below them,
// so a name or a number is not cut at the pane's edge (a cut number reads as another).
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace orven::ui {

// The grid's visible columns with its frame, row titles and vertical scroll bar.
inline int widthForColumns(const QTableView* grid)
{
    const int rowTitles = grid->verticalHeader()->isHidden() ? 0 : grid->verticalHeader()->sizeHint().width();
    return grid->horizontalHeader()->length() + rowTitles + 2 * grid->frameWidth()
        + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
}

inline void showColumnsWhole(QTableView* grid) { grid->setMinimumWidth(widthForColumns(grid)); }

} // namespace orven::ui
