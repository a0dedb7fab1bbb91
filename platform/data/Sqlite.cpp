/*
 * Serves as the SQLite backend of SqlSession. SqliteDatabase opens the connection and registers
 * the PXW_PLK collation over comparePolishUtf8. Each prepare first rewrites the text so compared
 * text literals carry that collation. The statement is wrapped in SqliteStatement, which derives
 * FieldDefs from declared column types and converts Values both ways: decimals bound as REAL,
 * dates and times as ISO-like text, read back by declared type. execute steps once so the first
 * row is ready, and each fetch returns that row and steps ahead. importTable builds a table from
 * FieldDefs and inserts rows in one transaction, from Value rows or from a RowStore's typed
 * columns.
 */
#include "Sqlite.h"
#include "platform/data/SqlIdentifier.h"
#include "DecimalText.h"
#include <sqlite3.h>
#include <charconv>
#include <cmath>
#include <optional>
#include <QDate>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

namespace {

// With no connection there is no error text, so out-of-memory and SQLITE_NOMEM are reported;
// otherwise the extended code goes into the DbError.
[[noreturn]] void fail(sqlite3* db, const QString& context = {})
{
    const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    throw DbError(context.isEmpty() ? msg : context + QStringLiteral(": ") + msg, 0, code);
}

// ROW and DONE count as success, so step results can pass through here too.
void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(db);
}

// Declared column type -> our field type; "NUMERIC(15,2)" gives Numeric with scale 2.
FieldDef fieldFromDecl(const QString& name, const char* decl)
{
    // The order of the tests below matters: DATETIME is caught by its exact test before anything
    // else, and any base holding INT is Integer before CHAR is looked at.
    FieldDef f;
    f.name = name;
    f.displayLabel = name;
    // Example: "numeric(15, 2)" becomes "NUMERIC(15, 2)", base "NUMERIC", args ["15", " 2"], and
    // scale 2.
    const QString d = QString::fromUtf8(decl ? decl : "").trimmed().toUpper();
    if (d.isEmpty())
        return f; // an expression: typed per value
    const int open = int(d.indexOf(QLatin1Char('(')));
    const QString base = (open >= 0 ? d.left(open) : d).trimmed();
    QStringList args;
    if (open >= 0) {
        const int close = int(d.indexOf(QLatin1Char(')'), open));
        // Without a closing parenthesis, mid with length -1 takes the rest of the text.
        args = d.mid(open + 1, close > open ? close - open - 1 : -1).split(QLatin1Char(','));
    }
    if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")) {
        // NUMERIC without both precision and scale stays Unknown and is typed per value.
        if (args.size() == 2) {
            f.type = FieldType::Numeric;
            // The scale is clamped to 0..18.
            f.scale = std::clamp(args[1].trimmed().toInt(), 0, 18);
        }
    } else if (base == QLatin1String("DATE")) {
        f.type = FieldType::Date;
    } else if (base == QLatin1String("TIMESTAMP") || base == QLatin1String("DATETIME")) {
        f.type = FieldType::Timestamp;
    } else if (base == QLatin1String("TIME")) {
        f.type = FieldType::Time;
    } else if (base.startsWith(QLatin1String("BOOL"))) {
        f.type = FieldType::Boolean;
    } else if (base.contains(QLatin1String("INT"))) {
        f.type = FieldType::Integer;
    } else if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("TEXT"))
               || base.contains(QLatin1String("CLOB"))) {
        f.type = FieldType::String;
        if (!args.isEmpty())
            f.size = args[0].trimmed().toInt();
    } else if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA"))
               || base.contains(QLatin1String("DOUB"))) {
        f.type = FieldType::Double;
    } else if (base.contains(QLatin1String("BLOB"))) {
        f.type = FieldType::Blob;
    }
    return f;
}

// std::to_chars gives the shortest text that reads back as the same double, so 0.1 becomes "0.1",
// not its long binary expansion.
QString shortestText(double d)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

const QLatin1String kCollate(" COLLATE PXW_PLK");

// The statement's text as SQLite prepares it: where the Polish collation was put after
// a compared literal (offsets into `sql`).
struct CollatedSql {
    QString sql;
    QVector<qsizetype> inserted;
};

// An unaliased expression's column is named by its text in the statement: the names
// read back leave out the collation inserted into it, keeping one the author wrote.
QString nameAsWritten(const QString& name, const CollatedSql& c)
{
    // Example: the text "SELECT a < 'M' COLLATE PXW_PLK FROM t" names its column "a < 'M' COLLATE
    // PXW_PLK"; the inserted offset lies inside, so "a < 'M'" is returned.
    if (c.inserted.isEmpty() || !name.contains(kCollate))
        return name;
    for (qsizetype at = c.sql.indexOf(name); at >= 0; at = c.sql.indexOf(name, at + 1)) {
        QString out;
        qsizetype from = at;
        for (const qsizetype q : c.inserted)
            if (q >= from && q + kCollate.size() <= at + name.size()) {
                out.append(QStringView(c.sql).mid(from, q - from));
                from = q + kCollate.size();
            }
        // No inserted collation in this match means the author wrote it; the next match is tried,
        // then the name is kept as SQLite gave it.
        if (from != at)
            return out.append(QStringView(c.sql).mid(from, at + name.size() - from));
    }
    return name;
}

class SqliteStatement : public PreparedStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* st, const CollatedSql& sql) : m_db(db), m_st(st)
    {
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            FieldDef f = fieldFromDecl(nameAsWritten(QString::fromUtf8(sqlite3_column_name(st, i)), sql),
                                       sqlite3_column_decltype(st, i));
            // A null table name marks the column as not taken from a table.
            if (const char* t = sqlite3_column_table_name(st, i))
                f.origin = QString::fromUtf8(t);
            else
                f.readOnly = true; // an expression or aggregate: nothing to write back to
            m_fields.push_back(f);
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(m_st); }

    const QVector<FieldDef>& outputFields() const override { return m_fields; }

    void execute(const QVector<Value>& positional) override
    {
        // Reset and cleared bindings ensure no value or row of an earlier run remains.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        const int expected = sqlite3_bind_parameter_count(m_st);
        if (positional.size() != expected)
            throw DbError(QStringLiteral("SQLite: polecenie oczekuje %1 parametrów, podano %2.")
                              .arg(expected)
                              .arg(positional.size()));
        for (int i = 0; i < positional.size(); ++i)
            bind(i + 1, positional[i]);
        m_changes = 0;
        step();
        // A SELECT, or a statement that stopped at a row, reports 0 changes rather than a count
        // left by an earlier statement.
        if (m_rc == SQLITE_DONE && !sqlite3_stmt_readonly(m_st))
            m_changes = sqlite3_changes64(m_db);
    }

    bool fetch(Row& row) override
    {
        if (m_rc != SQLITE_ROW)
            return false;
        // The row is read before step, because stepping moves the statement to the next row.
        row.resize(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row[i] = read(i);
        step();
        return true;
    }

    qint64 rowsAffected() const override { return m_changes; }
    void closeCursor() override
    {
        sqlite3_reset(m_st);
        // Setting DONE makes later fetch calls report the end until the next execute.
        m_rc = SQLITE_DONE;
    }

private:
    void step()
    {
        m_rc = sqlite3_step(m_st);
        if (m_rc != SQLITE_ROW && m_rc != SQLITE_DONE) {
            // Set before throwing so a later fetch finds no row.
            m_rc = SQLITE_DONE;
            fail(m_db); // the message stays until the next call on the connection
        }
    }

    void bind(int i, const Value& v) { bindValue(m_db, m_st, i, v); }

public:
    static void bindValue(sqlite3* db, sqlite3_stmt* st, int i, const Value& v)
    {
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(st, i);
        } else {
            switch (v.type()) {
            case FieldType::Integer: rc = sqlite3_bind_int64(st, i, v.toInt64()); break;
            case FieldType::Boolean: rc = sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
            case FieldType::Numeric: {
                // REAL so that SUM and AVG work; NUMERIC(p,s) columns read back exact.
                const Decimal d = v.toDecimal();
                // Example: unscaled 12345 at scale 2 binds 123.45.
                rc = sqlite3_bind_double(st, i, double(d.unscaled) / double(detail::pow10(std::clamp(d.scale, 0, 18))));
                break;
            }
            case FieldType::Double: rc = sqlite3_bind_double(st, i, v.toDouble()); break;
            case FieldType::Date: rc = bindText(st, i, v.toDate().toString(QStringLiteral("yyyy-MM-dd"))); break;
            case FieldType::Time:
                rc = bindText(st, i,
                              v.toTime().toString(v.toTime().msec() ? QStringLiteral("hh:mm:ss.zzz")
                                                                    : QStringLiteral("hh:mm:ss")));
                break;
            case FieldType::Timestamp: {
                const QDateTime t = v.toDateTime();
                rc = bindText(st, i,
                              t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                         : QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                break;
            }
            case FieldType::Blob: {
                const QByteArray b = v.toBytes();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which a local QByteArray needs
                // since it is freed on return.
                rc = sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: rc = bindText(st, i, v.toString()); break;
            }
        }
        if (rc != SQLITE_OK)
            fail(db);
    }

    static int bindText(sqlite3_stmt* st, int i, const QString& s)
    {
        const QByteArray u = s.toUtf8();
        // The byte count is passed explicitly, so the text needs no terminating zero.
        return sqlite3_bind_text64(st, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

private:
    QString text(int i) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i));
        // The byte count is taken after sqlite3_column_text, so it counts the UTF-8 bytes just
        // produced.
        return QString::fromUtf8(p, sqlite3_column_bytes(m_st, i));
    }

    // By declared type where there is one, otherwise by the stored value's class.
    Value read(int i) const
    {
        const FieldDef& f = m_fields[i];
        const int cls = sqlite3_column_type(m_st, i);
        if (cls == SQLITE_NULL)
            return Value::null(f.type);
        switch (f.type) {
        case FieldType::Numeric: {
            std::optional<Decimal> d;
            if (cls == SQLITE_INTEGER) {
                // Example: stored 7 at scale 2 gives Decimal {700, 2}. A product outside int64
                // leaves d empty, and the value falls to the storage-class switch below.
                const __int128 v = __int128(sqlite3_column_int64(m_st, i)) * detail::pow10(f.scale);
                if (v <= std::numeric_limits<std::int64_t>::max() && v >= std::numeric_limits<std::int64_t>::min())
                    d = Decimal {std::int64_t(v), f.scale};
            } else if (cls == SQLITE_FLOAT) {
                d = detail::parseScientific(shortestText(sqlite3_column_double(m_st, i)), f.scale);
            } else if (cls == SQLITE_TEXT) {
                d = detail::parseScientific(text(i), f.scale);
            }
            if (d)
                return Value(*d);
            break;
        }
        case FieldType::Integer:
            if (cls == SQLITE_INTEGER)
                return Value(std::int64_t(sqlite3_column_int64(m_st, i)));
            break;
        case FieldType::Date:
            if (cls == SQLITE_TEXT) {
                // Only the first ten characters are read, so a timestamp text also reads as its
                // date.
                const QDate d = QDate::fromString(text(i).left(10), QStringLiteral("yyyy-MM-dd"));
                if (d.isValid())
                    return Value(d);
            }
            break;
        case FieldType::Timestamp:
            if (cls == SQLITE_TEXT) {
                const QString s = text(i);
                QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
                if (!t.isValid())
                    t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
                if (!t.isValid())
                    t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                // A bare date reads as that day at midnight.
                if (!t.isValid()) {
                    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
                    if (d.isValid())
                        t = QDateTime(d, QTime(0, 0));
                }
                if (t.isValid())
                    return Value(t);
            }
            break;
        case FieldType::Time:
            if (cls == SQLITE_TEXT) {
                const QString s = text(i);
                QTime t = QTime::fromString(s, QStringLiteral("hh:mm:ss.zzz"));
                if (!t.isValid())
                    t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
                if (t.isValid())
                    return Value(t);
            }
            break;
        case FieldType::Boolean:
            if (cls == SQLITE_INTEGER)
                return Value(sqlite3_column_int64(m_st, i) != 0);
            break;
        case FieldType::String:
            // Any non-blob class reads as text, so a number stored in a TEXT column returns as its
            // text.
            if (cls != SQLITE_BLOB)
                return Value(text(i));
            break;
        default: break;
        }
        // Reached with no declared type, or when the stored class did not fit the declared one.
        switch (cls) {
        case SQLITE_INTEGER: return Value(std::int64_t(sqlite3_column_int64(m_st, i)));
        case SQLITE_FLOAT: return Value(sqlite3_column_double(m_st, i));
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(m_st, i));
            return Value(QByteArray(p, sqlite3_column_bytes(m_st, i)));
        }
        default: return Value(text(i));
        }
    }

    sqlite3* m_db;
    sqlite3_stmt* m_st;
    QVector<FieldDef> m_fields;
    // DONE at the start, so fetch before any execute returns false.
    int m_rc = SQLITE_DONE;
    qint64 m_changes = 0;
};

QString quoteIdent(const QString& name)
{
    // A blank name is rejected before quoting.
    if (name.trimmed().isEmpty())
        throw DbError(QStringLiteral("SQLite: pusta nazwa tabeli lub kolumny."));
    return quoteSqlIdentifier(name);
}

QString declFor(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Integer: return QStringLiteral("INTEGER");
    // Always precision 18 with the field's scale, which fieldFromDecl reads back as Numeric at
    // that scale.
    case FieldType::Numeric: return QStringLiteral("NUMERIC(18,%1)").arg(f.scale);
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::Timestamp: return QStringLiteral("TIMESTAMP");
    case FieldType::String: return f.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(f.size) : QStringLiteral("TEXT");
    case FieldType::Blob: return QStringLiteral("BLOB");
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    case FieldType::Unknown: break;
    }
    // Unknown gives no type, and the column is declared by name only.
    return {};
}

// UTF-16 to UTF-8 into `out` (reused): plain ASCII copied byte by byte.
void utf8Into(QStringView s, std::string& out)
{
    // The string is sized for one byte per UTF-16 unit. At the first non-ASCII unit it is replaced
    // by the whole text re-encoded with toUtf8, so "abc" gives 3 bytes and "żab" falls back at
    // once.
    out.resize(size_t(s.size()));
    const char16_t* p = s.utf16();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (p[i] >= 0x80) {
            const QByteArray u = s.toUtf8();
            out.assign(u.constData(), size_t(u.size()));
            return;
        }
        out[size_t(i)] = char(p[i]);
    }
}

// yyyy-MM-dd, as dates are bound from Values.
int dateInto(std::int64_t julianDay, char* buf)
{
    // Years 1 to 9999 by the days' arithmetic (no calendar object a row), others by Qt.
    if (julianDay < 1721426 || julianDay > 5373484) {
        const QByteArray t = QDate::fromJulianDay(julianDay).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // The caller's buffer must hold at least 31 bytes, and the text is not zero-terminated;
        // the length is returned.
        std::memcpy(buf, t.constData(), size_t(std::min<qsizetype>(t.size(), 31)));
        return int(std::min<qsizetype>(t.size(), 31));
    }
    const std::int64_t z = julianDay - 2440588 + 719468; // days from 0000-03-01
    // The day count is split into eras, a year within the era, and a day of the year counted from
    // March, so the leap day falls at the year's end.
    const std::int64_t era = z / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    // The month counted from March is turned into 1..12; January and February belong to the next
    // year, hence the increment on the following line.
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    const int y = int(std::int64_t(yoe) + era * 400 + (m <= 2 ? 1 : 0));
    const int v[3] = {y, m, d};
    const int w[3] = {4, 2, 2};
    int n = 0;
    // Each part is written right to left, padded with zeros to widths 4, 2 and 2: 2024, 3, 5
    // becomes "2024-03-05".
    for (int k = 0; k < 3; ++k) {
        if (k)
            buf[n++] = '-';
        for (int j = w[k] - 1, x = v[k]; j >= 0; --j, x /= 10)
            buf[n + j] = char('0' + x % 10);
        n += w[k];
    }
    return n;
}

int polishCollation(void*, int na, const void* a, int nb, const void* b)
{
    // SQLite passes lengths in bytes with no terminator, so each view takes its explicit size.
    return comparePolishUtf8(std::string_view(static_cast<const char*>(a), size_t(na)),
                             std::string_view(static_cast<const char*>(b), size_t(nb)));
}

// Unicode letters count, unlike the ASCII parameter scanner, so Polish words stay whole tokens.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
bool isComparison(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!');
}

// Where the next token starts after `i`: spaces and comments skipped.
qsizetype skipBlank(const QString& s, qsizetype i)
{
    while (i < s.size()) {
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        // Comments only: a quote starts the next token.
        if (s[i] != QLatin1Char('\'') && s[i] != QLatin1Char('"')) {
            if (const int j = skipSqlLiteral(s, int(i)); j >= 0) {
                i = j;
                continue;
            }
        }
        break;
    }
    return i;
}

// A text literal compared in the SQL ('M' in "x < 'M'", "x BETWEEN 'A' AND 'M'",
// "upper(x) = 'Ł'") gets the Polish collation, so it compares as the database would
// even where no column lends one.
CollatedSql collateComparedLiterals(const QString& sql)
{
    // With no quote there is no text literal, and the text goes through unchanged.
    if (!sql.contains(QLatin1Char('\'')))
        return {sql, {}};
    CollatedSql result;
    QString& out = result.sql;
    out.reserve(sql.size() + 32);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Example: in "x BETWEEN 'A' AND 'M'", BETWEEN makes 'A' get the collation, and the AND that
    // follows sets the flag again for 'M'.
    bool afterComparison = false; // the last token was a comparison, BETWEEN or its AND
    bool inBetween = false;
    while (i < n) {
        const qsizetype start = skipBlank(sql, i);
        out += QStringView(sql).mid(i, start - i);
        i = start;
        if (i >= n)
            break;
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype j = skipSqlLiteral(sql, int(i));
            out += QStringView(sql).mid(i, j - i);
            const qsizetype next = skipBlank(sql, j);
            // A literal after a comparison, or one followed by one ("'Ł' = upper(x)"), gets the
            // collation. One after LIKE, IN or '(' does not.
            if (afterComparison || (next < n && isComparison(sql[next]))) {
                // The offset is recorded before appending, as nameAsWritten expects.
                result.inserted.push_back(out.size());
                out += kCollate;
            }
            afterComparison = false;
            i = j;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // SQLite's own identifier quotes besides the standard one.
            qsizetype j = 0;
            if (c == QLatin1Char('"')) {
                j = skipSqlLiteral(sql, int(i));
            } else {
                // Backquoted and bracketed identifiers are copied whole, so a quote inside them is
                // never read as a literal.
                j = sql.indexOf(c == QLatin1Char('[') ? QLatin1Char(']') : c, i + 1);
                j = j < 0 ? n : j + 1;
            }
            out += QStringView(sql).mid(i, j - i);
            afterComparison = false;
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // X'..' is a BLOB: the quote right after the X is no text.
            if (j < n && sql[j] == QLatin1Char('\'') && word.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0) {
                const qsizetype end = sql.indexOf(QLatin1Char('\''), j + 1);
                j = end < 0 ? n : end + 1;
                out += QStringView(sql).mid(i, j - i);
                afterComparison = false;
                i = j;
                continue;
            }
            out += word;
            if (word.compare(QLatin1String("BETWEEN"), Qt::CaseInsensitive) == 0) {
                afterComparison = inBetween = true;
            } else if (inBetween && word.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0) {
                afterComparison = true;
                inBetween = false;
            } else {
                afterComparison = false;
            }
            i = j;
        } else if (isComparison(c)) {
            // A run such as "<>" or "!=" is copied as one operator.
            while (i < n && isComparison(sql[i]))
                out += sql[i++];
            afterComparison = true;
        } else {
            // Any other character, such as '(' or ',', ends a comparison context.
            out += c;
            afterComparison = false;
            ++i;
        }
    }
    return result;
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString& path)
{
    // One thread uses a connection at a time: no lock around every call.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The handle may exist even when opening failed, so its message is used when there is one,
        // and it is closed before throwing.
        const QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(QStringLiteral("SQLite: %1: %2").arg(path, msg), 0, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Texts compare as on the databases: the Polish collation for the tables made here
    // and for compared literals, and LIKE telling case apart as PXW_PLK does.
    check(m_db, sqlite3_create_collation_v2(m_db, "PXW_PLK", SQLITE_UTF8, nullptr, polishCollation, nullptr));
    check(m_db, sqlite3_exec(m_db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr));
    // A large sort (a level's GROUP BY and ORDER BY, each comparison through the
    // collation) is shared with helper threads instead of running on the caller's alone.
    check(m_db, sqlite3_exec(m_db, "PRAGMA threads = 4", nullptr, nullptr, nullptr));
}

// sqlite3_close_v2 defers the close until statements still open are finalized.
SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(m_db); }

std::unique_ptr<PreparedStatement> SqliteDatabase::prepare(const QString& positionalSql)
{
    const CollatedSql collated = collateComparedLiterals(positionalSql);
    const QByteArray sql = collated.sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK)
        fail(m_db);
    // A text holding only spaces or comments prepares to no statement.
    if (!st)
        throw DbError(QStringLiteral("SQLite: puste polecenie."));
    // The unparsed tail may be blank or a lone ";": "SELECT 1; SELECT 2" is rejected, and the
    // statement is finalized first.
    if (tail && !QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(st);
        throw DbError(QStringLiteral("SQLite: tylko jedno polecenie naraz."));
    }
    return std::make_unique<SqliteStatement>(m_db, st, collated);
}

namespace {
// Creates the table; returns its INSERT statement's text.
QString utworzTabele(SqliteDatabase& db, const QString& table, const QVector<FieldDef>& fields)
{
    // Example: NAME as String size 40 and QTY as Numeric scale 3 give columns "NAME" VARCHAR(40)
    // COLLATE PXW_PLK and "QTY" NUMERIC(18,3), and the insert text "INSERT INTO "T" VALUES (?,
    // ?)".
    if (fields.isEmpty())
        throw DbError(QStringLiteral("SQLite: tabela %1 nie ma kolumn.").arg(table));
    QStringList cols, marks;
    for (const FieldDef& f : fields) {
        QString decl = declFor(f);
        if (f.type == FieldType::String)
            decl += kCollate; // sorts, groups and compares as the database did
        cols << (decl.isEmpty() ? quoteIdent(f.name) : quoteIdent(f.name) + QLatin1Char(' ') + decl);
        marks << QStringLiteral("?");
    }
    const QString tableName = quoteIdent(table);
    db.prepare(QStringLiteral("CREATE TABLE %1 (%2)").arg(tableName, cols.join(QStringLiteral(", "))))->execute({});
    return QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(tableName, marks.join(QStringLiteral(", ")));
}
} // namespace

void SqliteDatabase::importTable(const QString& table, const QVector<FieldDef>& fields, const QVector<Row>& rows)
{
    // The table is created before BEGIN, so ROLLBACK removes only the rows inserted.
    const QString insert = utworzTabele(*this, table, fields);

    check(m_db, sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr));
    try {
        auto ins = prepare(insert);
        for (const Row& r : rows) {
            // A row of the wrong width throws, and the catch rolls back every row inserted so far.
            if (r.size() != fields.size())
                throw DbError(QStringLiteral("SQLite: wiersz tabeli %1 ma %2 wartości dla %3 kolumn.")
                                  .arg(table)
                                  .arg(r.size())
                                  .arg(fields.size()));
            ins->execute(r);
        }
        // The statement is finalized before COMMIT runs.
        ins.reset();
        check(m_db, sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteDatabase::importTable(const QString& table, const QVector<FieldDef>& fields, const RowStore& rows)
{
    // Checked before the table is created, so a mismatch creates nothing.
    if (rows.columnCount() != fields.size())
        throw DbError(QStringLiteral("SQLite: wiersze tabeli %1 mają %2 kolumn zamiast %3.")
                          .arg(table)
                          .arg(rows.columnCount())
                          .arg(fields.size()));
    const QString insert = utworzTabele(*this, table, fields);
    check(m_db, sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* st = nullptr;
    try {
        const QByteArray sql = insert.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            fail(m_db);
        const int n = rows.columnCount();
        // SQLITE_STATIC makes SQLite read the bytes in place, so each column's string must stay
        // unchanged until the row is stepped. One string per column lets a row's texts coexist and
        // reuses their allocations across rows.
        std::vector<std::string> teksty(static_cast<size_t>(n)); // each bound text kept until the row is stepped
        char data[32];
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // No clear_bindings is needed: each column is bound again every row, as NULL or a
            // value.
            sqlite3_reset(st);
            for (int c = 0; c < n; ++c) {
                const int i = c + 1;
                if (rows.isNull(r, c)) {
                    check(m_db, sqlite3_bind_null(st, i));
                    continue;
                }
                int rc = SQLITE_OK;
                switch (rows.kind(c)) {
                case RowStore::Kind::Integer: rc = sqlite3_bind_int64(st, i, rows.integer(r, c)); break;
                case RowStore::Kind::Numeric:
                    // REAL so that SUM and AVG work, as bound from Values.
                    rc = sqlite3_bind_double(
                        st, i, double(rows.integer(r, c)) / double(detail::pow10(std::clamp(rows.scale(r, c), 0, 18))));
                    break;
                case RowStore::Kind::Double: rc = sqlite3_bind_double(st, i, rows.real(r, c)); break;
                case RowStore::Kind::Boolean: rc = sqlite3_bind_int(st, i, rows.integer(r, c) ? 1 : 0); break;
                case RowStore::Kind::Date: {
                    const int len = dateInto(rows.julianDay(r, c), data);
                    // TRANSIENT here, because data is shared by every date column of the row.
                    rc = sqlite3_bind_text(st, i, data, len, SQLITE_TRANSIENT);
                    break;
                }
                case RowStore::Kind::Text: {
                    std::string& t = teksty[size_t(c)];
                    utf8Into(rows.text(r, c), t);
                    rc = sqlite3_bind_text64(st, i, t.data(), sqlite3_uint64(t.size()), SQLITE_STATIC, SQLITE_UTF8);
                    break;
                }
                // Kinds with no fast path go through a Value and the statement's bindValue.
                default: SqliteStatement::bindValue(m_db, st, i, rows.value(r, c)); break;
                }
                if (rc != SQLITE_OK)
                    fail(m_db);
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                fail(m_db);
        }
        sqlite3_finalize(st);
        // Cleared so the catch does not finalize it again when COMMIT fails.
        st = nullptr;
        check(m_db, sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        sqlite3_finalize(st);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace orven
