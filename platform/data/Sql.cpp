/*
 * Turns SQL text with :NAME parameters into positional statements and runs them on any SqlSession.
 * setSql parses the text once per thread, through a small cache keyed by the string's shared data.
 * Params keeps values under upper-case names. exec, open and the fetch methods turn those values
 * into a vector ordered as the '?' markers, then execute on a statement prepared at the first run.
 * While a statement executes, its parameter names sit in a thread-local that
 * RunningParameterNames::name reads. StoredProc builds an EXECUTE PROCEDURE on a Query and keeps
 * its one output row.
 */
#include "Sql.h"
#include "platform/data/SqlIdentifier.h"
#include "RunningParameterNames.h"
#include <array>

namespace orven {

namespace {

// ASCII letters and '_' only, so ":1" or ":ż" never starts a parameter and is copied unchanged.
bool isIdentStart(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// After the first character, digits and '$' also belong to a name.
bool isIdentChar(QChar c)
{
    const ushort u = c.unicode();
    return isIdentStart(c) || (u >= '0' && u <= '9') || u == '$';
}

// Points at the names of the statement executing on this thread, or null outside any execute.
thread_local const QStringList* tl_parameterNames = nullptr;

} // namespace

namespace detail {

// Keeps the previous pointer so nested runs restore the outer statement's names when they end.
RunningParameterNames::RunningParameterNames(const QStringList& names) : m_previous(tl_parameterNames)
{
    tl_parameterNames = &names;
}

RunningParameterNames::~RunningParameterNames() { tl_parameterNames = m_previous; }

// Gives the name of the i-th '?' marker, or its 1-based position when no names are set or i is out
// of range (i = 2 gives "3").
QString RunningParameterNames::name(int i)
{
    if (tl_parameterNames && i >= 0 && i < tl_parameterNames->size())
        return tl_parameterNames->at(i);
    return QString::number(i + 1);
}

} // namespace detail

// A linear scan with a case-insensitive compare; with duplicate names the first column wins.
int ResultSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ResultSet::column(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Nie ma pola %1.").arg(name));
    return i;
}

// Example: "A = :id AND B = ':x' AND C = :ID" gives "A = ? AND B = ':x' AND C = ?" with names
// ["ID", "ID"]; the quoted ':x' is copied through skipSqlLiteral.
ParsedSql parseNamedParams(const QString& sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (const int j = skipSqlLiteral(sql, i); j >= 0) {
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            // A doubled colon is copied whole, so its second colon never starts a parameter name.
            out.sql += QStringLiteral("::");
            i += 2;
        } else if (c == ':' && i + 1 < n && isIdentStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            // Names are stored upper case so that Params' upper-case keys find them.
            out.names.append(sql.mid(i + 1, j - i - 1).toUpper());
            out.sql += '?';
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

// Requires i < sql.size(). An unterminated quote or block comment runs to the end of the text
// (returns n).
int skipSqlLiteral(const QString& sql, int i)
{
    const int n = sql.size();
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
        // Quoted text or identifier; a doubled quote stays inside.
        int j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                // For "'it''s'" starting at 0, the pair at 3 and 4 is skipped, the quote at 6 ends
                // it, and 7 is returned.
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        return std::min(j + 1, n);
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
        // Returns the newline's index, not the index past it, so callers copy the newline as
        // ordinary text.
        const int j = sql.indexOf('\n', i);
        return j < 0 ? n : j;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
        const int j = sql.indexOf(QStringLiteral("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    return -1;
}

// "O'Neil" becomes "'O''Neil'".
QString quoteSqlLiteral(const QString& text)
{
    QString s = text;
    s.replace('\'', QStringLiteral("''"));
    return '\'' + s + '\'';
}

// 'a"b' becomes '"a""b"'.
QString quoteSqlIdentifier(const QString& name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// The same ASCII rules the parameter scanner uses; an empty name is rejected.
bool isSqlIdentifier(const QString& name)
{
    if (name.isEmpty() || !isIdentStart(name[0]))
        return false;
    for (QChar c : name)
        if (!isIdentChar(c))
            return false;
    return true;
}

// ---------------------------------------------------------------------------

Query::Query(SqlSession& session, const QString& sql) : m_session(&session) { setSql(sql); }

Query::~Query() = default;

namespace {

// The last texts parsed on this thread, known by their shared data: a dataset
// reopened for every document hands over the same string each time, and parsing a
// long select again costs more than running it. A kept copy holds the data, so the
// same data and length are the same text.
ParsedSql parsedOnce(const QString& sql)
{
    struct Entry {
        QString sql;
        ParsedSql parsed;
    };
    constexpr size_t kEntries = 16;
    thread_local std::array<Entry, kEntries> recent;
    thread_local size_t next = 0;
    // The isNull check keeps unused slots, which hold null strings, from matching a null input.
    for (const Entry& e : recent)
        if (e.sql.constData() == sql.constData() && e.sql.size() == sql.size() && !e.sql.isNull())
            return e.parsed;
    // Slots are replaced round-robin: the 17th new text overwrites the first slot.
    Entry& e = recent[next++ % kEntries];
    e.parsed = parseNamedParams(sql);
    // The kept copy holds the shared data alive, so its address cannot be reused by another string
    // while the entry stays.
    e.sql = sql;
    return e.parsed;
}

} // namespace

void Query::setSql(const QString& sql)
{
    // The old prepared statement and row are dropped, so the next run prepares the new text.
    m_stmt.reset();
    m_row.clear();
    m_sql = sql;
    m_parsed = parsedOnce(sql);
}

// Values of p overwrite bound values of the same name; other bound names stay.
Query& Query::bind(const Params& p)
{
    for (const QString& n : p.names())
        m_params.set(n, p.value(n));
    return *this;
}

// Duplicates collapse: "A = :X OR B = :X" gives ["X"].
QStringList Query::paramNames() const
{
    QStringList out;
    for (const QString& n : m_parsed.names)
        if (!out.contains(n))
            out.append(n);
    return out;
}

void Query::prepareIfNeeded()
{
    // ensureActive runs before every run, even when the statement is already prepared.
    m_session->ensureActive();
    if (!m_stmt)
        m_stmt = m_session->prepare(m_parsed.sql);
}

namespace {

// Names are written in ASCII capitals almost always: then the name itself, no upper-case
// copy made for every value bound and read.
QString wielkie(const QString& name)
{
    // Example: "KOD_1" is returned as it is, while "kod" or a name with a non-ASCII letter goes
    // through toUpper.
    for (QChar c : name)
        if (c.unicode() > 0x7f || (c.unicode() >= u'a' && c.unicode() <= u'z'))
            return name.toUpper();
    return name;
}

} // namespace

Params& Params::set(const QString& name, const Value& v)
{
    m_values.insert(wielkie(name), v);
    return *this;
}

bool Params::contains(const QString& name) const { return m_values.contains(wielkie(name)); }

Value Params::value(const QString& name) const { return m_values.value(wielkie(name)); }

const Value* Params::find(const QString& name) const
{
    const auto it = m_values.constFind(wielkie(name));
    return it == m_values.cend() ? nullptr : &*it;
}

QVector<Value> Query::positional() const
{
    // One look-up per name: a name never bound is an error, a bound NULL a value.
    QVector<Value> out;
    // One entry per occurrence, so ":X" written twice appears twice, matching the two '?' markers.
    out.reserve(m_parsed.names.size());
    for (const QString& n : m_parsed.names) {
        const Value* v = m_params.find(n);
        if (!v)
            throw DbError(
                QStringLiteral("Parametr :%1 nie ma wartości w poleceniu: %2").arg(n, m_sql.simplified().left(200)));
        out.append(*v);
    }
    return out;
}

qint64 Query::exec()
{
    // Values are gathered before preparing, so a missing parameter throws before any statement is
    // prepared.
    const QVector<Value> values = positional();
    prepareIfNeeded();
    m_row.clear();
    {
        // The names are published only while execute runs; the destructor at the block's end
        // restores the previous ones.
        detail::RunningParameterNames names(m_parsed.names);
        m_stmt->execute(values);
    }
    // Read before closeCursor, which ends the statement's result.
    const qint64 n = m_stmt->rowsAffected();
    m_stmt->closeCursor();
    return n;
}

qint64 Query::exec(const QVector<Value>& values)
{
    // The count is checked against occurrences, not distinct names: "A = :X OR B = :X" needs two
    // values.
    if (values.size() != m_parsed.names.size())
        throw DbError(QStringLiteral("Polecenie oczekuje %1 wartości, podano %2: %3")
                          .arg(m_parsed.names.size())
                          .arg(values.size())
                          .arg(m_sql.simplified().left(200)));
    prepareIfNeeded();
    m_row.clear();
    {
        detail::RunningParameterNames names(m_parsed.names);
        m_stmt->execute(values);
    }
    const qint64 n = m_stmt->rowsAffected();
    m_stmt->closeCursor();
    return n;
}

void Query::open()
{
    const QVector<Value> values = positional();
    prepareIfNeeded();
    m_row.clear();
    // Closes a result still open from an earlier run before executing again.
    m_stmt->closeCursor();
    // Lives until open returns, so it also covers execute alone.
    detail::RunningParameterNames names(m_parsed.names);
    m_stmt->execute(values);
}

bool Query::next()
{
    // Before any run there is no statement, so next reports no row.
    if (!m_stmt)
        return false;
    if (m_stmt->fetch(m_row))
        return true;
    m_row.clear();
    return false;
}

Value Query::value(const QString& field) const
{
    // Before any run, an empty Value; with no current row, QVector::value gives a default Value
    // for the found index.
    if (!m_stmt)
        return {};
    const auto& f = m_stmt->outputFields();
    for (int i = 0; i < f.size(); ++i)
        if (f[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return m_row.value(i);
    throw DbError(QStringLiteral("Nie ma pola %1.").arg(field));
}

int Query::indexOf(const QString& field)
{
    // fields() prepares the statement, so this works before any run.
    const auto& f = fields();
    for (int i = 0; i < f.size(); ++i)
        if (f[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    throw DbError(QStringLiteral("Nie ma pola %1.").arg(field));
}

const QVector<FieldDef>& Query::fields()
{
    prepareIfNeeded();
    return m_stmt->outputFields();
}

ResultSet Query::fetchAll()
{
    open();
    ResultSet rs;
    // Fields are copied before fetching so the result stays complete after closeCursor.
    rs.fields = m_stmt->outputFields();
    Row r;
    while (m_stmt->fetch(r))
        rs.rows.append(std::move(r));
    m_stmt->closeCursor();
    return rs;
}

Row Query::fetchOne()
{
    open();
    Row r;
    // On no row r stays empty, which fetchOne's callers treat as "none".
    if (!m_stmt->fetch(r))
        r.clear();
    m_stmt->closeCursor();
    // Kept as the current row so value(field) reads the returned row's columns.
    m_row = r;
    return r;
}

void Query::close()
{
    if (m_stmt)
        m_stmt->closeCursor();
    m_row.clear();
}

// ---------------------------------------------------------------------------

namespace {

QString procSql(const QString& procName, const QStringList& inputNames)
{
    // Names are composed into the text, so both the procedure name and each input must pass
    // isSqlIdentifier.
    if (!isSqlIdentifier(procName))
        throw DbError(QStringLiteral("Niedozwolona nazwa procedury: %1").arg(procName));
    QStringList args;
    for (const QString& n : inputNames) {
        if (!isSqlIdentifier(n))
            throw DbError(QStringLiteral("Niedozwolona nazwa parametru: %1").arg(n));
        args.append(':' + n);
    }
    // Example: "P" with inputs {"A", "B"} gives "EXECUTE PROCEDURE P(:A, :B)"; without inputs, no
    // parentheses.
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + procName;
    if (!args.isEmpty())
        sql += '(' + args.join(QStringLiteral(", ")) + ')';
    return sql;
}

} // namespace

StoredProc::StoredProc(SqlSession& session, const QString& procName, const QStringList& inputNames)
    : m_query(session, procSql(procName, inputNames))
{
}

void StoredProc::execute()
{
    m_out = {};
    // Fields are read before running, so output() can name a column even when no row came back.
    m_out.fields = m_query.fields();
    const Row r = m_query.fetchOne();
    if (!r.isEmpty())
        m_out.rows.append(r);
}

Value StoredProc::output(const QString& name) const
{
    const int i = m_out.fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Procedura nie ma wyniku %1.").arg(name));
    // With no row, a NULL typed as the output column.
    return m_out.rows.isEmpty() ? Value::null(m_out.fields[i].type) : m_out.rows.first().value(i);
}

} // namespace orven
