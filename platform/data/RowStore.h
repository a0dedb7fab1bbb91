#pragma once
// Fetched rows in two flat buffers: one fixed-width slot per value and one block of
// UTF-16 text, so that a fetch of 100 000 rows makes a few dozen allocations instead
// of one per value, and its time does not depend on the state of the heap.
// Values are built on access; edits replace a row's slots (replaced text stays in the
// text block until the store is cleared).
#include "GrowBuffer.h"
#include "Sql.h"
#include <QStringView>
#include <vector>

namespace orven {

class RowStore {
public:
    // How a column keeps its values. A value that does not fit its column's kind (a text
    // handed into a number column by code) turns that column into Values kept whole.
    enum class Kind : std::uint8_t { Integer, Numeric, Double, Boolean, Date, Time, Timestamp, Text, Whole };

    RowStore() = default;
    explicit RowStore(const QVector<FieldDef>& fields) { reset(fields); }
    void reset(const QVector<FieldDef>& fields); // no rows, columns of these fields
    void clear(); // no rows, columns kept
    void reserve(qsizetype rows);

    qsizetype size() const { return m_rows; }
    int columnCount() const { return int(m_kinds.size()); }
    Kind kind(int col) const { return m_kinds[size_t(col)]; }

    // Reading.
    bool isNull(qsizetype row, int col) const { return flags(row)[col] & kNull; }
    Value value(qsizetype row, int col) const;
    Row row(qsizetype row) const;
    std::int64_t integer(qsizetype row, int col) const
    {
        return std::int64_t(slot(row, col));
    } // Integer, Numeric unscaled
    int scale(qsizetype row, int col) const { return flags(row)[col] & kScaleMask; } // Numeric
    double real(qsizetype row, int col) const; // Double
    std::int64_t julianDay(qsizetype row, int col) const; // Date, Timestamp
    std::int64_t msecs(qsizetype row, int col) const; // Time, Timestamp
    QStringView text(qsizetype row, int col) const; // Text
    const Value& whole(qsizetype row, int col) const { return m_whole[size_t(slot(row, col))]; } // Whole

    // Writing: appendRow() adds a row of NULLs; the setters fill one value of a row.
    qsizetype appendRow();
    void append(const Row& values); // missing trailing values stay NULL
    void setRow(qsizetype row, const Row& values);
    void removeRow(qsizetype row);
    void setValue(qsizetype row, int col, const Value& v);
    void setNull(qsizetype row, int col)
    {
        flags(row)[col] = kNull;
        slot(row, col) = 0;
    }
    void setInteger(qsizetype row, int col, std::int64_t v) { put(row, col, std::uint64_t(v), 0); }
    void setDecimal(qsizetype row, int col, std::int64_t unscaled, int scale)
    {
        put(row, col, std::uint64_t(unscaled), std::uint8_t(scale));
    }
    void setReal(qsizetype row, int col, double v);
    void setBoolean(qsizetype row, int col, bool v) { put(row, col, v ? 1 : 0, 0); }
    void setDate(qsizetype row, int col, std::int64_t julianDay) { put(row, col, std::uint64_t(julianDay), 0); }
    void setTime(qsizetype row, int col, std::int64_t msecs) { put(row, col, std::uint64_t(msecs), 0); }
    void setTimestamp(qsizetype row, int col, std::int64_t julianDay, std::int64_t msecs)
    {
        put(row, col, std::uint64_t(julianDay * kMsPerDay + msecs), 0);
    }
    void setText(qsizetype row, int col, QStringView s);
    // UTF-8 and code page 1250 decoded straight into the text block.
    void setTextUtf8(qsizetype row, int col, const char* s, qsizetype len);
    void setTextCp1250(qsizetype row, int col, const char* s, qsizetype len);

    // Rows as value vectors (callers that hand rows on, e.g. to SQLite).
    QVector<Row> toRows() const;

    static constexpr std::int64_t kMsPerDay = 86400000;

private:
    static constexpr std::uint8_t kNull = 0x80;
    static constexpr std::uint8_t kScaleMask = 0x1f;

    std::uint64_t& slot(qsizetype row, int col) { return m_slots[size_t(row) * m_stride + size_t(col)]; }
    std::uint64_t slot(qsizetype row, int col) const { return m_slots[size_t(row) * m_stride + size_t(col)]; }
    std::uint8_t* flags(qsizetype row)
    {
        return reinterpret_cast<std::uint8_t*>(&m_slots[size_t(row) * m_stride + m_kinds.size()]);
    }
    const std::uint8_t* flags(qsizetype row) const
    {
        return reinterpret_cast<const std::uint8_t*>(&m_slots[size_t(row) * m_stride + m_kinds.size()]);
    }
    void put(qsizetype row, int col, std::uint64_t bits, std::uint8_t flag)
    {
        slot(row, col) = bits;
        flags(row)[col] = flag;
    }
    bool fits(int col, const Value& v) const;
    void makeWhole(int col);
    char16_t* textSpace(qsizetype len);

    std::vector<Kind> m_kinds;
    std::vector<FieldType> m_types;
    size_t m_stride = 0; // 64-bit words per row: one per column, then flag bytes
    GrowBuffer<std::uint64_t> m_slots;
    qsizetype m_rows = 0;
    GrowBuffer<char16_t> m_text; // texts end to end; a text slot is offset << 32 | length
    std::vector<Value> m_whole;
};

} // namespace orven
