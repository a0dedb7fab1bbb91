/*
 * Keeps fetched rows in a flat buffer of 64-bit slots plus one block of UTF-16 text, and builds
 * Values from them only when they are read. reset() fixes the columns and their kinds from the
 * field types. appendRow() adds a row of NULLs that the setters then fill, and value() decodes a
 * slot by its column's kind. A value that does not fit its column's kind moves that whole column,
 * rows already stored included, to the Whole kind, whose slots index m_whole. Query::fetchAll and
 * fetchFirst reset the store to the statement's output fields, and fetchMore appends further rows
 * to it.
 */
#include "RowStore.h"
#include "platform/ini/CodePage1250.h"
#include <QStringDecoder>
#include <cstring>

namespace orven {

namespace {

RowStore::Kind kindOf(FieldType t)
{
    switch (t) {
    case FieldType::Integer: return RowStore::Kind::Integer;
    case FieldType::Numeric: return RowStore::Kind::Numeric;
    case FieldType::Double: return RowStore::Kind::Double;
    case FieldType::Boolean: return RowStore::Kind::Boolean;
    case FieldType::Date: return RowStore::Kind::Date;
    case FieldType::Time: return RowStore::Kind::Time;
    case FieldType::Timestamp: return RowStore::Kind::Timestamp;
    case FieldType::String: return RowStore::Kind::Text;
    // Field types not listed here have no kind of their own, so their values are kept whole from
    // the first row.
    default: return RowStore::Kind::Whole;
    }
}

// Floor division keeps times before the epoch day on the right day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

void RowStore::reset(const QVector<FieldDef>& fields)
{
    m_kinds.clear();
    m_types.clear();
    for (const FieldDef& f : fields) {
        m_kinds.push_back(kindOf(f.type));
        m_types.push_back(f.type);
    }
    // There is one word per column, then enough words to hold one flag byte per column: five
    // columns take 5 + (5 + 7) / 8 = 6 words, and nine take 9 + 2 = 11.
    m_stride = m_kinds.size() + (m_kinds.size() + 7) / 8;
    // reset() gives the buffers back, whereas clear() keeps them for the next fill with the same
    // columns.
    m_slots.release();
    m_text.release();
    m_whole = {};
    m_rows = 0;
}

// The buffers keep their size: the next fill (a refresh) writes into pages already there.
void RowStore::clear()
{
    m_slots.clear();
    m_text.clear();
    m_whole = {};
    m_rows = 0;
    // Columns that makeWhole() turned Whole go back to their field type's kind, because m_whole
    // has just been emptied.
    for (size_t c = 0; c < m_kinds.size(); ++c)
        m_kinds[c] = kindOf(m_types[c]);
}

void RowStore::reserve(qsizetype rows) { m_slots.reserve(size_t(rows) * m_stride); }

qsizetype RowStore::appendRow()
{
    // A result without columns has rows but nothing to store for them.
    if (m_stride == 0)
        return m_rows++;
    // Growth at least doubles and starts with room for 1024 rows, so appending n rows reallocates
    // only about log2(n / 1024) times.
    const size_t need = size_t(m_rows + 1) * m_stride;
    if (need > m_slots.capacity())
        m_slots.reserve(std::max(need, std::max<size_t>(m_slots.capacity() * 2, 1024 * m_stride)));
    m_slots.resizeUninitialized(need);
    // The new row's words are zeroed first, then its flag bytes are set to kNull, so each value
    // starts as NULL with a zero slot.
    std::memset(&m_slots[need - m_stride], 0, m_stride * sizeof(std::uint64_t));
    std::uint8_t* f = flags(m_rows);
    std::memset(f, kNull, m_kinds.size());
    // The index of the new row is returned before the count goes up.
    return m_rows++;
}

bool RowStore::fits(int col, const Value& v) const
{
    switch (m_kinds[size_t(col)]) {
    case Kind::Integer: return v.type() == FieldType::Integer;
    case Kind::Numeric: return v.type() == FieldType::Numeric;
    case Kind::Double: return v.type() == FieldType::Double;
    case Kind::Boolean: return v.type() == FieldType::Boolean;
    case Kind::Date: return v.type() == FieldType::Date;
    case Kind::Time: return v.type() == FieldType::Time;
    // A timestamp fits only in local time: the slot keeps date and time of day without a zone, and
    // value() rebuilds it in local time. A UTC or offset timestamp is therefore kept whole.
    case Kind::Timestamp: return v.type() == FieldType::Timestamp && v.toDateTime().timeSpec() == Qt::LocalTime;
    case Kind::Text: return v.type() == FieldType::String;
    case Kind::Whole: return true;
    }
    return false;
}

// The column keeps its values whole from now on (each one its own Value).
void RowStore::makeWhole(int col)
{
    // The old values are read with the current kind before it changes, because value() decodes
    // slots by kind. They are then written back as entries of m_whole.
    std::vector<Value> old(static_cast<size_t>(m_rows));
    for (qsizetype r = 0; r < m_rows; ++r)
        old[size_t(r)] = value(r, col);
    m_kinds[size_t(col)] = Kind::Whole;
    for (qsizetype r = 0; r < m_rows; ++r)
        setValue(r, col, old[size_t(r)]);
}

void RowStore::setValue(qsizetype row, int col, const Value& v)
{
    // NULL fits every kind, so it never turns a column Whole.
    if (v.isNull()) {
        setNull(row, col);
        return;
    }
    if (!fits(col, v))
        makeWhole(col);
    switch (m_kinds[size_t(col)]) {
    case Kind::Integer: setInteger(row, col, v.toInt64()); break;
    case Kind::Numeric: {
        const Decimal d = v.toDecimal();
        setDecimal(row, col, d.unscaled, d.scale);
        break;
    }
    case Kind::Double: setReal(row, col, v.toDouble()); break;
    case Kind::Boolean: setBoolean(row, col, v.toBool()); break;
    case Kind::Date: setDate(row, col, v.toDate().toJulianDay()); break;
    case Kind::Time: setTime(row, col, v.toTime().msecsSinceStartOfDay()); break;
    case Kind::Timestamp: {
        const QDateTime t = v.toDateTime();
        setTimestamp(row, col, t.date().toJulianDay(), t.time().msecsSinceStartOfDay());
        break;
    }
    case Kind::Text: setText(row, col, v.toString()); break;
    case Kind::Whole:
        // The slot holds the index into m_whole. Setting a whole value again appends a new entry,
        // and the old one stays until clear() or reset().
        m_whole.push_back(v);
        put(row, col, m_whole.size() - 1, 0);
        break;
    }
}

void RowStore::setReal(qsizetype row, int col, double v)
{
    std::uint64_t bits;
    // memcpy moves the double's bits into the slot and back without breaking aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    put(row, col, bits, 0);
}

double RowStore::real(qsizetype row, int col) const
{
    const std::uint64_t bits = slot(row, col);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::int64_t RowStore::julianDay(qsizetype row, int col) const
{
    const std::int64_t v = std::int64_t(slot(row, col));
    // A Timestamp slot holds julianDay * kMsPerDay + msecs, and floor division splits it back into
    // the day.
    return m_kinds[size_t(col)] == Kind::Timestamp ? floorDiv(v, kMsPerDay) : v;
}

std::int64_t RowStore::msecs(qsizetype row, int col) const
{
    const std::int64_t v = std::int64_t(slot(row, col));
    // The remainder stays in 0..kMsPerDay-1 even for a negative sum: v = -1 gives day -1 and -1 +
    // 86400000 = 86399999 ms.
    return m_kinds[size_t(col)] == Kind::Timestamp ? v - floorDiv(v, kMsPerDay) * kMsPerDay : v;
}

QStringView RowStore::text(qsizetype row, int col) const
{
    const std::uint64_t s = slot(row, col);
    // The offset is in the high 32 bits and the length in the low 32. An empty text gets a view of
    // a literal and never touches the block.
    const size_t len = size_t(s & 0xffffffffu);
    return len ? QStringView(m_text.data() + (s >> 32), qsizetype(len)) : QStringView(u"", 0);
}

char16_t* RowStore::textSpace(qsizetype len)
{
    const size_t need = m_text.size() + size_t(len);
    // Offsets must fit in the 32 bits a text slot keeps for them, so the block cannot grow past
    // 0xffffffff units.
    if (need > 0xffffffffu)
        throw DbError(QStringLiteral("Za dużo tekstu w pobranych wierszach."));
    if (need > m_text.capacity())
        m_text.reserve(std::max(need, std::max<size_t>(m_text.capacity() * 2, 65536)));
    // This returns where the next text goes without counting it in yet. The caller writes there,
    // records the current size as the offset, and only then grows the size. A later textSpace()
    // call may reallocate, so the pointer must be used before then.
    return m_text.data() + m_text.size();
}

void RowStore::setText(qsizetype row, int col, QStringView s)
{
    const qsizetype len = s.size();
    char16_t* out = textSpace(len);
    // An empty text may have no storage (a null pointer), which memcpy must never get.
    if (len)
        std::memcpy(out, s.utf16(), size_t(len) * sizeof(char16_t));
    // The offset is the block's size before this text is counted in, which is exactly where out
    // points.
    put(row, col, (std::uint64_t(m_text.size()) << 32) | std::uint64_t(len), 0);
    m_text.resizeUninitialized(m_text.size() + size_t(len));
}

void RowStore::setTextCp1250(qsizetype row, int col, const char* s, qsizetype len)
{
    // Code page 1250 maps each byte to one UTF-16 unit, so len bytes take len units.
    ini::cp1250::decodeInto(textSpace(len), s, len);
    put(row, col, (std::uint64_t(m_text.size()) << 32) | std::uint64_t(len), 0);
    m_text.resizeUninitialized(m_text.size() + size_t(len));
}

void RowStore::setTextUtf8(qsizetype row, int col, const char* s, qsizetype len)
{
    char16_t* out = textSpace(len); // UTF-8 never yields more UTF-16 units than bytes
    qsizetype n = 0;
    while (n < len && static_cast<unsigned char>(s[n]) < 0x80) { // the common ASCII run
        out[n] = char16_t(s[n]);
        ++n;
    }
    if (n < len) {
        // Well-formed two- and three-byte sequences (Polish letters) are decoded here; on
        // anything else (four bytes, malformed input, a byte order mark) the rest after the
        // ASCII run goes to Qt's decoder, so such texts come out exactly as they always did.
        const qsizetype start = n;
        const auto* u = reinterpret_cast<const unsigned char*>(s);
        qsizetype i = n;
        bool plain = true;
        while (i < len) {
            const unsigned b = u[i];
            if (b < 0x80) {
                out[n++] = char16_t(b);
                ++i;
            } else if (b >= 0xC2 && b <= 0xDF && i + 1 < len && (u[i + 1] & 0xC0) == 0x80) {
                out[n++] = char16_t(((b & 0x1F) << 6) | (u[i + 1] & 0x3F));
                i += 2;
            } else if ((b & 0xF0) == 0xE0 && i + 2 < len && (u[i + 1] & 0xC0) == 0x80 && (u[i + 2] & 0xC0) == 0x80) {
                const unsigned c = ((b & 0x0F) << 12) | ((u[i + 1] & 0x3F) << 6) | (u[i + 2] & 0x3F);
                // Three-byte overlong forms below 0x800 and surrogate halves are also left to Qt.
                if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF) {
                    plain = false;
                    break;
                }
                out[n++] = char16_t(c);
                i += 3;
            } else {
                plain = false;
                break;
            }
        }
        if (!plain) {
            QStringDecoder dec(QStringDecoder::Utf8);
            // Qt decodes again from the end of the ASCII run and overwrites what this loop wrote
            // after it. n becomes the number of units up to the end Qt returns.
            QChar* end
                = dec.appendToBuffer(reinterpret_cast<QChar*>(out + start), QByteArrayView(s + start, len - start));
            n = qsizetype(reinterpret_cast<char16_t*>(end) - out);
        }
    }
    put(row, col, (std::uint64_t(m_text.size()) << 32) | std::uint64_t(n), 0);
    m_text.resizeUninitialized(m_text.size() + size_t(n));
}

Value RowStore::value(qsizetype row, int col) const
{
    const FieldType t = m_types[size_t(col)];
    // A NULL keeps its column's field type.
    if (isNull(row, col))
        return Value::null(t);
    switch (m_kinds[size_t(col)]) {
    case Kind::Integer: return Value(integer(row, col));
    case Kind::Numeric: return Value(Decimal {integer(row, col), scale(row, col)});
    case Kind::Double: return Value(real(row, col));
    case Kind::Boolean: return Value(slot(row, col) != 0);
    case Kind::Date: return Value(QDate::fromJulianDay(julianDay(row, col)));
    case Kind::Time: return Value(QTime::fromMSecsSinceStartOfDay(int(msecs(row, col))));
    case Kind::Timestamp:
        return Value(QDateTime(QDate::fromJulianDay(julianDay(row, col)),
                               QTime::fromMSecsSinceStartOfDay(int(msecs(row, col)))));
    case Kind::Text: return Value(text(row, col).toString());
    case Kind::Whole: return whole(row, col);
    }
    return Value::null(t);
}

Row RowStore::row(qsizetype r) const
{
    Row out;
    out.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        out.push_back(value(r, c));
    return out;
}

void RowStore::append(const Row& values)
{
    const qsizetype r = appendRow();
    setRow(r, values);
}

void RowStore::setRow(qsizetype row, const Row& values)
{
    for (int c = 0; c < columnCount(); ++c) {
        // Values beyond the column count are ignored, and missing ones become NULL.
        if (c < values.size())
            setValue(row, c, values[c]);
        else
            setNull(row, c);
    }
}

void RowStore::removeRow(qsizetype row)
{
    // Later rows move down by one. The removed row's text and whole values stay in their blocks
    // until the store is cleared.
    m_slots.erase(size_t(row) * m_stride, m_stride);
    --m_rows;
}

QVector<Row> RowStore::toRows() const
{
    QVector<Row> out;
    out.reserve(m_rows);
    for (qsizetype r = 0; r < m_rows; ++r)
        out.push_back(row(r));
    return out;
}

// A statement fills a store here, so the statements need not know the store.
QVector<FieldDef> Query::fetchAll(RowStore& store)
{
    open();
    const QVector<FieldDef> fields = m_stmt->outputFields();
    // reset() runs before any fetch, so the store's columns match this statement's output.
    store.reset(fields);
    m_stmt->fetchInto(store);
    m_stmt->closeCursor();
    return fields;
}

QVector<FieldDef> Query::fetchFirst(RowStore& store, qsizetype rows, bool* more)
{
    open();
    const QVector<FieldDef> fields = m_stmt->outputFields();
    store.reset(fields);
    *more = m_stmt->fetchInto(store, rows);
    return fields;
}

// This returns false when no statement is open, leaving the store as it is.
bool Query::fetchMore(RowStore& store, qsizetype rows) { return m_stmt && m_stmt->fetchInto(store, rows); }

void Query::readAhead()
{
    if (m_stmt)
        m_stmt->readAhead();
}

void PreparedStatement::fetchInto(RowStore& store)
{
    Row r;
    while (fetch(r))
        store.append(r);
}

bool PreparedStatement::fetchInto(RowStore& store, qsizetype rows)
{
    Row r;
    // A true result does not prove more rows exist: when the rows end exactly at the count, the
    // next call adds nothing and returns false.
    for (qsizetype n = 0; n < rows; ++n) {
        if (!fetch(r))
            return false;
        store.append(r);
    }
    return true;
}

} // namespace orven
