#include "DbGrid.h"
#include <QHeaderView>
#include <algorithm>

namespace orven::ui {

DbGrid::DbGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Fixed row height: the view never measures rows one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    // A bold title marks the sorted column; the header must not embolden selected columns.
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::titleClicked);
    // Rows arriving below the shown ones change the scroll bar only, and it follows them a few
    // times a second and when the last one is in: the view lays its rows out and repaints
    // them only when a new row can be seen (a long list arrives in slices).
    m_rowsBelow.setSingleShot(true);
    m_rowsBelow.setInterval(100);
    connect(&m_rowsBelow, &QTimer::timeout, this, &DbGrid::updateGeometries);
    // Widths set while the grid is hidden (the window's columns, a stored layout) need no
    // relayout of their own: the view is laid out as it shows. The relayout the view would make
    // on a zero timer comes after a window shown at once is painted, and paints every row and
    // both scroll bars a second time.
    disconnect(horizontalHeader(), SIGNAL(sectionResized(int, int, int)), this, SLOT(columnResized(int, int, int)));
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int oldSize, int newSize) {
        if (isVisible())
            columnResized(column, oldSize, newSize);
    });
    disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int, int)), this, SLOT(rowCountChanged(int, int)));
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, [this](int oldCount, int newCount) {
        if (oldCount > 0 && newCount > oldCount && rowViewportPosition(oldCount) >= viewport()->height()) {
            if (!m_rowsBelow.isActive())
                m_rowsBelow.start();
        } else {
            rowCountChanged(oldCount, newCount);
        }
    });
}

void DbGrid::setDataset(Dataset* ds)
{
    m_ds = ds;
    delete m_model;
    m_model = new DatasetModel(ds, this);
    setModel(m_model);
    if (!m_cols.isEmpty())
        setColumns(m_cols);
    connect(ds, &Dataset::afterScroll, this, &DbGrid::syncFromDataset);
    connect(ds, &Dataset::dataChanged, this, &DbGrid::syncFromDataset);
    connect(ds, &Dataset::fetchCompleted, this, [this] {
        if (m_rowsBelow.isActive()) {
            m_rowsBelow.stop();
            updateGeometries();
        }
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (m_syncing || !m_ds || !cur.isValid() || cur.row() == m_ds->recNo() || m_model->changingRows())
            return;
        m_syncing = true;
        m_ds->moveTo(cur.row());
        m_syncing = false;
    });
}

QVector<DbGrid::Column> DbGrid::columns() const
{
    QVector<Column> out = m_cols;
    for (int i = 0; i < out.size(); ++i)
        out[i].width = columnWidth(i);
    return out;
}

void DbGrid::setColumns(const QVector<Column>& cols)
{
    m_cols = cols;
    if (!m_model)
        return;
    QStringList fields;
    for (const auto& c : cols)
        fields << c.field;
    m_model->setColumns(fields);
    for (int i = 0; i < cols.size(); ++i) {
        m_model->setHeaderData(i, Qt::Horizontal, cols[i].title, Qt::DisplayRole);
        // A title the window defines as bold shows bold from the start.
        m_model->setHeaderData(i, Qt::Horizontal, cols[i].titleBold, Qt::FontRole);
        setColumnWidth(i, std::max(cols[i].width, titleWidth(i)));
    }
}

int DbGrid::titleWidth(int column) const
{
    // The header's own measure: the title in its face (bold where set) and the style's margins.
    if (column < 0 || column >= m_cols.size() || m_cols[column].title.isEmpty())
        return 0;
    return horizontalHeader()->sectionSizeHint(column);
}

void DbGrid::widenToTitle(int column)
{
    const int w = titleWidth(column);
    if (columnWidth(column) < w)
        setColumnWidth(column, w);
}

void DbGrid::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_cols.size())
        return;
    m_cols[column].title = title;
    if (m_model) {
        m_model->setHeaderData(column, Qt::Horizontal, title, Qt::DisplayRole);
        widenToTitle(column);
    }
}

void DbGrid::setColumnTitleBold(int column, bool bold)
{
    if (column < 0 || column >= m_cols.size())
        return;
    m_cols[column].titleBold = bold;
    if (m_model) {
        m_model->setHeaderData(column, Qt::Horizontal, bold, Qt::FontRole);
        widenToTitle(column);
    }
}

QString DbGrid::columnField(int column) const
{
    return column >= 0 && column < m_cols.size() ? m_cols[column].field : QString();
}

int DbGrid::columnOfField(const QString& field) const
{
    for (int i = 0; i < m_cols.size(); ++i)
        if (m_cols[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbGrid::selectedColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void DbGrid::syncFromDataset()
{
    if (m_syncing || !m_ds || !m_model)
        return;
    m_syncing = true;
    int r = m_ds->recNo();
    if (r >= 0) {
        int c = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(m_model->index(r, c));
    }
    m_syncing = false;
}

} // namespace orven::ui
