#pragma once
// A whole-fetch dataset: every row in memory, a cursor, a client-side index
// field list, a client-side filter, locate, and edits written back by key.
#include "RowStore.h"
#include "Sql.h"
#include <QObject>
#include <functional>
#include <memory>

namespace orven {
class FilterExpression; // compiled client-side filter (FilterExpression.h)

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { LocateCaseInsensitive = 1, LocatePartial = 2 };

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // The select and where it runs. Write-back needs the table and its key fields.
    void setSession(SqlSession* s) { m_session = s; }
    SqlSession* session() const { return m_session; }
    void setSql(const QString& sql) { m_sql = sql; }
    const QString& sql() const { return m_sql; }
    Params& params() { return m_params; }
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    const QString& updateTable() const { return m_table; }
    const QStringList& keyFields() const { return m_keys; }

    // Runs the select, fetches all rows, cursor on the first. An index field list or a
    // filter set while closed is checked here against the fields (DbError, stays closed).
    void open();
    // A long list opens on its first `rows` rows and takes the rest in slices while the
    // event loop runs, so that its window shows them at once and never freezes; the rows
    // stand in the select's order until the last one is in, then in the index order (the
    // select should order as the index does). A search, a sort, a filter, a jump to the
    // end or an edit takes every row first. 0 (the default): every row at open.
    void setFetchInSlices(int rows) { m_firstRows = rows; }
    // Every row of the select is in: false while rows are still arriving and for a list cut short.
    bool fetchComplete() const { return !m_pending && !m_cut; }
    // The rows stopped coming before the last one (the server lost, an engine error): the
    // list holds only those that came, in the select's order.
    bool fetchCut() const { return m_cut; }
    // Every row still to come, now: what needs the whole list calls it first. A list cut
    // short is read again (refresh()), so that no whole-list action works on a part of it;
    // what that meets (the reconnection after a lost server, the error again) is raised.
    void fetchRest();
    // Rows from elsewhere (tests, local SQL). Without a session edits stay in memory.
    void openFrom(const ResultSet& rs);
    // The same for rows fetched straight into a store (no row of values made on the way).
    void openFrom(QVector<FieldDef> fields, RowStore&& rows);
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // A row being edited: a changed one or a new one.
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Re-runs the select and returns to the row with the same key (or the same position).
    void refresh();
    // Shows the query again: refresh() where it is open, open() (first row) where not.
    void refreshOrOpen()
    {
        if (isActive())
            refresh();
        else
            open();
    }

    // Fields.
    const QVector<FieldDef>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when missing
    FieldDef& field(const QString& name); // throws DbError when missing
    void setDisplayLabel(const QString& field, const QString& label);
    void setRequired(const QString& field, bool required);
    // The display mask of number fields (DisplayText.h), kept across reopen.
    void setDisplayFormat(const QStringList& fields, const QString& mask);

    // Visible rows (after filter and sort).
    int rowCount() const { return m_view.size(); }
    int recNo() const { return m_cursor; } // -1 when empty
    bool isEmpty() const { return m_view.isEmpty(); }
    // A current row to read: a visible one, or the one being inserted into an empty list.
    bool hasRow() const { return isActive() && (!isEmpty() || m_state == State::Insert); }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int visibleRow);
    Value value(const QString& field) const; // current row (edit buffer while editing)
    Value valueAt(int visibleRow, int fieldIdx) const;
    Row rowAt(int visibleRow) const;

    // "F1:A;F2:D;" (bare entries ascending, last ';' optional); stable.
    void setIndexFieldNames(const QString& order); // throws DbError for an unknown field
    const QString& indexFieldNames() const { return m_indexSpec; }

    // Client-side filter ("POLE = 'x' and KWOTA >= 10", Like with %); an invalid
    // expression throws DbError and leaves the previous filter in force.
    void setFilter(const QString& expression);
    const QString& filter() const { return m_filterText; }
    // Filtering on applies both the expression and the record filter.
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Extra code-side filter (a record filter of a window); combined with the expression.
    void setRecordFilter(std::function<bool(const Dataset&, const Row&)> f);

    // Locate among visible rows; moves the cursor when found. Several fields: values in order.
    bool locate(const QStringList& fields, const QVector<Value>& values, int options = 0);
    bool locate(const QString& field, const Value& value, int options = 0)
    {
        return locate(QStringList {field}, QVector<Value> {value}, options);
    }

    // Editing; post writes back by key with bound parameters in the session (only the
    // changed columns of the update table). Moving the cursor, sorting, filtering or
    // refreshing while editing posts first, as the original platform did.
    void edit();
    // The current row under edit again, compared at post() with `asRead` instead of what
    // is stored: a write whose transaction was lost with its connection is made again.
    void editAgainst(const Row& asRead);
    void insert(); // new row in the edit buffer, placed after post
    void setValue(const QString& field, const Value& v); // converted to the field's type
    void post(); // checks required fields first (DbError 335544347)
    void cancel();
    void remove(); // deletes the current row in the database and the dataset
    // Runs on every fetch (open, refresh) before the rows are shown and may replace the
    // fields and rows: a list completes its rows here from small dictionaries read once,
    // instead of joining them in the select for every row.
    std::function<void(QVector<FieldDef>& fields, RowStore& rows)> afterFetch;
    // Runs before a new row's insert to fill keys (SP_GEN_*_ID) and defaults.
    std::function<void(Dataset&)> onNewRecord;

    // Each stored row in fetch order (ignores filter and sort), as a copy.
    QVector<Row> allRows() const { return m_store.toRows(); }
    // The rows as stored (fetch order, edits in place).
    const RowStore& store() const { return m_store; }

    struct KeyValues {
        QVector<Value> values;
    };
    KeyValues currentKey() const;

signals:
    void afterScroll(); // the cursor moved to another row
    void fieldChanged(const QString& field); // a value of the edit buffer changed
    void stateChanged();
    void dataChanged(); // rows replaced (open, refresh, sort, filter, post, delete)
    void errorOccurred(const QString& text);
    // What a grid's model needs to follow a change row by row; each comes before dataChanged.
    // viewReplaced: the visible rows were rebuilt (open, refresh, sort, filter, close, or a
    // post that moved its row).
    void viewReplaced();
    void rowEdited(int visibleRow);
    void rowsAboutToBeInserted(int visibleRow); // the row is in the store, not yet visible
    void rowsInserted(int visibleRow);
    void rowsAboutToBeRemoved(int visibleRow); // the row is still there
    void rowsRemoved(int visibleRow);
    // A slice of a list fetched in slices: rows first..last appended to the visible rows.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    void fetchCompleted(); // the last slice is in (after its dataChanged)
    // A slice failed in the event loop, where nobody could catch it: the list keeps the
    // rows it had and stops; its window tells the user.
    void fetchFailed(const DbError& error);

private:
    void rebuildView();
    QVector<int> builtView(); // the visible rows as filter and sort give them
    void announceView(); // viewReplaced, dataChanged
    void setState(State s);
    void checkBrowse() const;
    void checkActive() const;
    void checkBrowseMode(); // posts a pending edit
    void load(ResultSet&& rs);
    void load(QVector<FieldDef> fields, RowStore&& store);
    void fetch(bool whole = false); // whole: every row now, whatever setFetchInSlices says
    bool fetchRows(qsizetype rows); // false once the result has ended
    void takeRest(); // the rows still arriving, now (a list cut short stays as it is)
    void announceAppended(qsizetype from);
    void scheduleSlice();
    void endFetch(); // the rows complete: in index order and filtered
    bool fetchTo(int row);
    void announceOpened(bool wasActive);
    void refilter();
    int currentRowIndex() const; // index in m_rows, -1 when none
    void placeCursor(int visibleRow); // no signals
    void placeCursorOnRow(int rowIndex, int fallbackPosition);
    void notifyScroll(bool force);
    bool writesToDatabase();
    void writeUpdate(const Row& oldRow, const Row& newRow);
    void writeInsert(const Row& newRow);
    void writeDelete(const Row& oldRow);
    QString keyCondition(const Row& oldRow, Params& params, const QString& prefix) const;
    [[noreturn]] void raise(const DbError& e);

    SqlSession* m_session = nullptr;
    QString m_sql;
    Params m_params;
    QString m_table;
    QStringList m_keys;
    QVector<FieldDef> m_fields;
    RowStore m_store;
    QVector<int> m_view; // visible row -> index in m_store
    struct SortScratch;
    std::unique_ptr<SortScratch> m_sortScratch;
    int m_cursor = -1;
    bool m_bof = true, m_eof = true;
    State m_state = State::Inactive;
    Row m_buffer;
    int m_editRow = -1; // index in m_store being edited
    QString m_indexSpec;
    QVector<QPair<int, bool>> m_sortKeys; // field index, descending
    QString m_filterText;
    std::shared_ptr<FilterExpression> m_filterExpr;
    bool m_filtered = false;
    std::function<bool(const Dataset&, const Row&)> m_recordFilter;
    QHash<QString, QString> m_labels; // display labels set by name (kept across reopen)
    QHash<QString, bool> m_required;
    QHash<QString, QString> m_formats;
    int m_cursorRow = -1; // row last announced by afterScroll
    int m_firstRows = 0;
    std::unique_ptr<Query> m_pending; // the select of a list still arriving in slices
    bool m_cut = false; // its rows stopped coming before the last one
    unsigned m_fetchRun = 0; // which fetch a scheduled slice belongs to
    bool m_openedBySql = false;
};

// Parses "F1:A;F2:D;" into field names with their descending flag.
// Names are compared as whole names, never as substrings.
QVector<QPair<QString, bool>> parseIndexFieldNames(const QString& order);
QString buildIndexFieldNames(const QVector<QPair<QString, bool>>& keys);

} // namespace orven
