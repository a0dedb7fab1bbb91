#pragma once
// Feeds a grid from a Dataset; rows are never measured one by one.
#include "Dataset.h"
#include <QAbstractTableModel>
#include <functional>

namespace orven {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* ds, QObject* parent = nullptr);
    Dataset* dataset() const { return m_ds; }
    // Visible columns in order (field names); all visible fields by default.
    void setColumns(const QStringList& fieldNames);
    QStringList columns() const;
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Display text of one value (money "1 234,50", dates yyyy-MM-dd).
    static QString displayText(const Value& v, const FieldDef& f);
    // Colours per row (document-type colouring and similar).
    std::function<QVariant(int visibleRow, int column, int role)> cellStyle;

private:
    void reset();
    Dataset* m_ds;
    QVector<int> m_columns;
};

} // namespace orven
