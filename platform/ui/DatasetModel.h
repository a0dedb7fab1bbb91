#pragma once
// Feeds a grid from a Dataset; rows are never measured one by one.
#include "platform/data/Dataset.h"
#include <QAbstractTableModel>
#include <QColor>
#include <functional>

namespace orven::ui {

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
    // Column title overrides: DisplayRole (text) and FontRole (a bool for bold, or a QFont).
    bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role = Qt::EditRole) override;

    // Display text of one value (money "1 234,50", dates yyyy-MM-dd). A number field with a
    // display mask shows through it; without one it shows its scale, at most two
    // decimals, except areas of scale 4 which show all four.
    static QString displayText(const Value& v, const FieldDef& f);
    // Colours per row (document-type colouring and similar): asked for every role except
    // the display text; an invalid QVariant falls back to the default.
    std::function<QVariant(int visibleRow, int column, int role)> cellStyle;
    // Text colour and weight of every cell of a field's column (where cellStyle gives none).
    void setFieldStyle(const QString& field, const QColor& text, bool bold);
    // True while rows are being inserted or removed: a view's current row moved by the
    // model is not the dataset's cursor.
    bool changingRows() const { return m_changingRows; }

private:
    void reset();
    void rowEdited(int row);
    void resolveColumns();
    void currentFieldChanged();
    Dataset* m_ds;
    QVector<int> m_columns;
    QStringList m_columnNames; // chosen by setColumns; empty: all visible fields
    bool m_columnsSet = false;
    QHash<int, QHash<int, QVariant>> m_headers; // section -> role -> value
    struct FieldStyle {
        QColor text;
        bool bold = false;
    };
    QHash<QString, FieldStyle> m_fieldStyles; // upper-case field name
    bool m_changingRows = false;
};

} // namespace orven::ui
