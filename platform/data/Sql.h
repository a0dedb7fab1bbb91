#pragma once
// Backend-neutral statements: SQL text with :NAME parameters, prepared once and
// re-executed. Firebird transactions and SQLite databases are both SqlSessions.
#include "DbError.h"
#include "Value.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace orven {
struct FieldDef {
    QString name; // as the engine reports it (alias), upper case for Firebird
    FieldType type = FieldType::Unknown;
    int scale = 0; // NUMERIC digits after the point
    int size = 0; // characters for texts
    int bytes = 0; // stored width of an integer or scaled numeric (2, 4, 8) when known
    QString displayLabel; // defaults to name
    QString origin; // relation (table) name when the engine knows it
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    QString displayFormat; // number mask of grids and edits ("# ### ##0.00 zł"); empty: the scale's plain form
};

using Row = QVector<Value>;

struct ResultSet {
    QVector<FieldDef> fields;
    QVector<Row> rows;
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when missing
    // The column's index; a missing column throws DbError, never reads a silent NULL.
    int column(const QString& name) const;
};

// Parameter values by name (names compared case-insensitively).
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, Value>> items)
    {
        for (auto& [k, v] : items)
            set(k, v);
    }
    Params& set(const QString& name, const Value& v);
    bool contains(const QString& name) const;
    Value value(const QString& name) const;
    // The value bound to a name, nullptr when none is: one look-up for a statement's run.
    const Value* find(const QString& name) const;
    QStringList names() const { return m_values.keys(); }

private:
    QHash<QString, Value> m_values;
};

// SQL with :NAME parameters turned into positional '?' markers; quoted texts,
// quoted identifiers and comments are left alone. Names come back upper case,
// once per occurrence.
struct ParsedSql {
    QString sql;
    QStringList names;
};
ParsedSql parseNamedParams(const QString& sql);
// When a quoted text, a quoted identifier or a comment starts at `i`, the index just
// past its end; otherwise -1. Shared by every scanner of SQL text.
int skipSqlLiteral(const QString& sql, int i);

// Quotes a literal for SQL text that must be composed (one function for every such place).
QString quoteSqlLiteral(const QString& text);
// True for a plain identifier (letters, digits, '_', '$'; not starting with a digit).
bool isSqlIdentifier(const QString& name);

class RowStore;

// A prepared statement of one backend.
class PreparedStatement {
public:
    virtual ~PreparedStatement() = default;
    virtual const QVector<FieldDef>& outputFields() const = 0; // empty for no result
    virtual void execute(const QVector<Value>& positional) = 0;
    virtual bool fetch(Row& row) = 0; // after execute; false at end
    // Every remaining row appended to a store set up for outputFields().
    virtual void fetchInto(RowStore& store);
    // At most `rows` more rows appended; false once the result has ended (the cursor is
    // closed then), true while more may follow.
    virtual bool fetchInto(RowStore& store, qsizetype rows);
    // Takes the rest of the open result on a thread of its own while the caller goes on;
    // the fetches after it take from there (a backend without threads: nothing changes).
    virtual void readAhead() { }
    virtual qint64 rowsAffected() const = 0;
    virtual void closeCursor() = 0;
};

class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual std::unique_ptr<PreparedStatement> prepare(const QString& positionalSql) = 0;
    // Makes sure the session can run statements (starts a Firebird transaction that is not active).
    virtual void ensureActive() { }
};

// A statement with named parameters on a session; prepared at the first run.
class Query {
public:
    Query(SqlSession& session, const QString& sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    SqlSession& session() const { return *m_session; }

    Query& bind(const QString& name, const Value& v)
    {
        m_params.set(name, v);
        return *this;
    }
    Query& bind(const Params& p);
    Params& params() { return m_params; }
    QStringList paramNames() const; // distinct names in order of appearance

    // Runs the statement; a missing parameter is an error, never a silent NULL.
    // Returns rows affected (for statements without a result set).
    qint64 exec();
    // Runs it with a value for each :NAME as it occurs in the text, in that order (a
    // name written twice takes two values), nothing looked up by name: for a writer
    // that sends many rows through one statement. Bound names are left alone.
    qint64 exec(const QVector<Value>& values);
    // Runs and keeps the cursor open: next() moves to each row.
    void open();
    bool next();
    const Row& row() const { return m_row; }
    Value value(int i) const { return m_row.value(i); }
    // The current row's column by name (also the row fetchOne() returned).
    Value value(const QString& field) const;
    // An output column's index by name, for a loop over many rows; throws DbError when missing.
    int indexOf(const QString& field);
    const QVector<FieldDef>& fields();
    // Runs and fetches every row.
    ResultSet fetchAll();
    // Runs and fetches every row into compact storage; returns the fields.
    QVector<FieldDef> fetchAll(RowStore& store);
    // Runs and fetches the first `rows` rows into compact storage; *more tells whether the
    // cursor stays open with rows still to come (fetchMore appends them).
    QVector<FieldDef> fetchFirst(RowStore& store, qsizetype rows, bool* more);
    bool fetchMore(RowStore& store, qsizetype rows); // false once the result has ended
    // The rows still to come taken on a thread meanwhile (PreparedStatement::readAhead).
    void readAhead();
    // Runs and returns the first row (EXECUTE PROCEDURE outputs, singleton selects);
    // an empty row when there is none. It stays the current row for value(field).
    Row fetchOne();
    void close();

private:
    void prepareIfNeeded();
    QVector<Value> positional() const;

    SqlSession* m_session;
    QString m_sql;
    ParsedSql m_parsed;
    std::unique_ptr<PreparedStatement> m_stmt;
    Params m_params;
    Row m_row;
};

using Command = Query;

// EXECUTE PROCEDURE with named inputs and outputs.
class StoredProc {
public:
    StoredProc(SqlSession& session, const QString& procName, const QStringList& inputNames);
    StoredProc& set(const QString& name, const Value& v)
    {
        m_query.bind(name, v);
        return *this;
    }
    void execute();
    Value output(const QString& name) const;

private:
    Query m_query;
    ResultSet m_out;
};

} // namespace orven
