#pragma once
// Data-aware grid: a table view over a Dataset, with the columns (field, title,
// width, bold title) that stored layouts and title-click sorting work on.
#include "platform/ui/DatasetModel.h"
#include <QTableView>
#include <QTimer>

namespace orven::ui {

class DbGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 64;
        bool titleBold = false;
    };

    explicit DbGrid(QWidget* parent = nullptr);
    void setDataset(Dataset* ds);
    Dataset* dataset() const { return m_ds; }
    DatasetModel* datasetModel() const { return m_model; }

    QVector<Column> columns() const;
    // A column narrower than its title is widened to it: no title is cut.
    void setColumns(const QVector<Column>& cols);
    void setColumnTitle(int column, const QString& title);
    void setColumnTitleBold(int column, bool bold);
    QString columnField(int column) const;
    int columnOfField(const QString& field) const; // -1 when not shown
    int selectedColumn() const; // column of the current cell
    int titleWidth(int column) const; // the width its title needs

    // Keeps the view's current row on the dataset's cursor and back.
    void syncFromDataset();

signals:
    void titleClicked(int column);

private:
    void widenToTitle(int column);
    Dataset* m_ds = nullptr;
    DatasetModel* m_model = nullptr;
    QVector<Column> m_cols;
    bool m_syncing = false;
    QTimer m_rowsBelow; // rows arrived below the shown ones: the scroll bar follows them soon
};

} // namespace orven::ui
