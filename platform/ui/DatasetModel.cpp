/*
 * Adapts a Dataset to Qt's table model. Columns are a list of field indexes, taken either from
 * names chosen by setColumns or from all visible fields, and model rows are the dataset's rows one
 * to one. The constructor turns the dataset's row signals into begin/end insert and remove pairs,
 * and turns a rebuilt view into a model reset that resolves the columns again. data() answers
 * display text first (from the edit buffer on the row being edited), then cellStyle, then
 * per-field styles, then alignment by field type. Column titles can be overridden per section and
 * role through setHeaderData.
 */
#include "DatasetModel.h"
#include "platform/data/DecimalText.h"
#include "platform/data/DisplayText.h"
#include <QFont>
#include <cmath>

namespace orven::ui {

QString DatasetModel::displayText(const Value& v, const FieldDef& f) { return orven::displayText(v, f); }

DatasetModel::DatasetModel(Dataset* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
    // Runs before the null check, so a model with no dataset still starts with an empty column
    // list.
    resolveColumns();
    if (!ds)
        return;
    // Edits, appended and deleted rows reach the views row by row; only a rebuilt view
    // (open, refresh, sort, filter) resets the model.
    connect(ds, &Dataset::viewReplaced, this, &DatasetModel::reset);
    connect(ds, &Dataset::rowEdited, this, &DatasetModel::rowEdited);
    // Each begin call is closed by the matching "inserted" or "removed" signal. m_changingRows
    // stays true in between, so a view can tell a current-row move caused by the model from one
    // made by the user.
    connect(ds, &Dataset::rowsAboutToBeInserted, this, [this](int row) {
        m_changingRows = true;
        beginInsertRows({}, row, row);
    });
    connect(ds, &Dataset::rowsInserted, this, [this] {
        endInsertRows();
        m_changingRows = false;
    });
    connect(ds, &Dataset::rowsAboutToBeRemoved, this, [this](int row) {
        m_changingRows = true;
        beginRemoveRows({}, row, row);
    });
    connect(ds, &Dataset::rowsRemoved, this, [this] {
        endRemoveRows();
        m_changingRows = false;
    });
    // Appended rows come as one range. For example, a slice of 50 rows after the first 100 gives
    // first 100, last 149.
    connect(ds, &Dataset::rowsAboutToBeAppended, this, [this](int first, int last) {
        m_changingRows = true;
        beginInsertRows({}, first, last);
    });
    connect(ds, &Dataset::rowsAppended, this, [this] {
        endInsertRows();
        m_changingRows = false;
    });
    // Both signals repaint the current row, because data() shows the edit buffer only while the
    // state is Edit.
    connect(ds, &Dataset::fieldChanged, this, &DatasetModel::currentFieldChanged);
    connect(ds, &Dataset::stateChanged, this, &DatasetModel::currentFieldChanged);
}

void DatasetModel::reset()
{
    beginResetModel();
    resolveColumns();
    endResetModel();
}

void DatasetModel::resolveColumns()
{
    m_columns.clear();
    if (!m_ds)
        return;
    // m_columnsSet, not an empty name list, marks a chosen list, so setColumns with no names gives
    // zero columns rather than all visible fields. A name the dataset cannot resolve keeps its
    // column; columns() and data() treat a negative index as that case.
    if (m_columnsSet) {
        for (const QString& n : m_columnNames)
            m_columns.push_back(m_ds->fieldIndex(n));
        return;
    }
    const auto& fields = m_ds->fields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].visible)
            m_columns.push_back(i);
}

// Repaints the whole row from the first column to the last. With no columns, index(row, -1) would
// be invalid, so nothing is emitted.
void DatasetModel::rowEdited(int row)
{
    if (!m_columns.isEmpty())
        emit QAbstractTableModel::dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// The row being edited shows its edit buffer.
void DatasetModel::currentFieldChanged()
{
    // A negative recNo means there is no current row to repaint.
    if (!m_ds || m_ds->recNo() < 0 || m_columns.isEmpty())
        return;
    const int r = m_ds->recNo();
    emit QAbstractTableModel::dataChanged(index(r, 0), index(r, int(m_columns.size()) - 1));
}

void DatasetModel::setColumns(const QStringList& fieldNames)
{
    beginResetModel();
    m_columnNames = fieldNames;
    m_columnsSet = true;
    m_headers.clear();
    resolveColumns();
    endResetModel();
}

QStringList DatasetModel::columns() const
{
    QStringList out;
    // The reference binds to a temporary empty vector when there is no dataset. m_columns is empty
    // then too, so the loop never indexes it.
    const auto& fields = m_ds ? m_ds->fields() : QVector<FieldDef> {};
    for (int c = 0; c < m_columns.size(); ++c) {
        const int f = m_columns[c];
        out << (f >= 0 ? fields[f].name : m_columnNames.value(c));
    }
    return out;
}

int DatasetModel::fieldOfColumn(int column) const
{
    return (column >= 0 && column < m_columns.size()) ? m_columns[column] : -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows, and an inactive dataset shows none.
    if (parent.isValid() || !m_ds || !m_ds->isActive())
        return 0;
    return m_ds->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_ds || index.row() >= m_ds->rowCount())
        return {};
    const int f = fieldOfColumn(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (f < 0)
            return QString();
        const FieldDef& fd = m_ds->fields()[f];
        // The row being edited reads by name from the edit buffer; every other row reads the
        // stored value by index.
        const bool editing = m_ds->state() == Dataset::State::Edit && index.row() == m_ds->recNo();
        const Value v = editing ? m_ds->value(fd.name) : m_ds->valueAt(index.row(), f);
        return displayText(v, fd);
    }
    // cellStyle takes precedence over field styles and alignment. Display and edit roles have
    // already returned, so it never changes the text.
    if (cellStyle) {
        QVariant s = cellStyle(index.row(), index.column(), role);
        if (s.isValid())
            return s;
    }
    // Keys are upper case, so a style set for "qty" matches a field named "QTY". An invalid
    // colour, or bold false, falls through to the default.
    if ((role == Qt::ForegroundRole || role == Qt::FontRole) && f >= 0 && !m_fieldStyles.isEmpty()) {
        const auto st = m_fieldStyles.constFind(m_ds->fields()[f].name.toUpper());
        if (st != m_fieldStyles.constEnd()) {
            if (role == Qt::ForegroundRole && st->text.isValid())
                return st->text;
            if (role == Qt::FontRole && st->bold) {
                QFont font;
                font.setBold(true);
                return font;
            }
        }
    }
    // Integer, Numeric and Double fields align right; every other type aligns left.
    if (role == Qt::TextAlignmentRole && f >= 0) {
        const FieldType t = m_ds->fields()[f].type;
        if (t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Double)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, o, role);
    // Overrides are checked first. A bool in the font role becomes a QFont that is bold or
    // explicitly not bold.
    const auto it = m_headers.constFind(section);
    if (it != m_headers.constEnd()) {
        const auto r = it->constFind(role);
        if (r != it->constEnd()) {
            if (role == Qt::FontRole && r->typeId() == QMetaType::Bool) {
                QFont font;
                font.setBold(r->toBool());
                return font;
            }
            return *r;
        }
    }
    // The default title is the field's displayLabel, else its name. An unresolved column shows the
    // name given to setColumns.
    if (role == Qt::DisplayRole) {
        const int f = fieldOfColumn(section);
        if (f >= 0)
            return m_ds->fields()[f].displayLabel.isEmpty() ? m_ds->fields()[f].name : m_ds->fields()[f].displayLabel;
        return m_columnNames.value(section);
    }
    return {};
}

void DatasetModel::setFieldStyle(const QString& field, const QColor& text, bool bold)
{
    // Replaces any earlier style for the same field, then repaints every cell, since the style
    // covers a whole column.
    m_fieldStyles.insert(field.toUpper(), FieldStyle {text, bold});
    if (!m_columns.isEmpty() && rowCount() > 0)
        emit QAbstractTableModel::dataChanged(index(0, 0), index(rowCount() - 1, int(m_columns.size()) - 1));
}

bool DatasetModel::setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role)
{
    // Sections past the column count are refused. setColumns clears these overrides, so titles
    // must be set after it.
    if (o != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return false;
    // Stored under DisplayRole, because headerData looks the text up by that role.
    if (role == Qt::EditRole)
        role = Qt::DisplayRole;
    m_headers[section][role] = value;
    emit headerDataChanged(o, section, section);
    return true;
}

} // namespace orven::ui
