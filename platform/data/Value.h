#pragma once
// One database value: exact types, NULL kept apart from every value.
#include "Decimal.h"
#include "Money.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <string_view>
#include <variant>

namespace orven {

enum class FieldType { Unknown, Integer, Numeric, Double, Date, Time, Timestamp, String, Blob, Boolean };

class Value {
public:
    Value() = default; // NULL of unknown type
    static Value null(FieldType t)
    {
        Value v;
        v.m_type = t;
        return v;
    }
    // A text, an empty one as NULL (a column that keeps no empty texts).
    static Value textOrNull(const QString& s) { return s.isEmpty() ? null(FieldType::String) : Value(s); }
    Value(std::int64_t i) : m_type(FieldType::Integer), m_data(i) { }
    Value(int i) : Value(std::int64_t(i)) { }
    Value(Money m) : m_type(FieldType::Numeric), m_data(Decimal {m.units(), Money::kScale}) { }
    Value(Decimal d) : m_type(FieldType::Numeric), m_data(d) { }
    Value(double d) : m_type(FieldType::Double), m_data(d) { }
    Value(bool b) : m_type(FieldType::Boolean), m_data(b) { }
    Value(const QDate& d) : m_type(FieldType::Date), m_data(d)
    {
        if (!d.isValid())
            m_data = std::monostate {};
    }
    Value(const QTime& t) : m_type(FieldType::Time), m_data(t)
    {
        if (!t.isValid())
            m_data = std::monostate {};
    }
    Value(const QDateTime& t) : m_type(FieldType::Timestamp), m_data(t)
    {
        if (!t.isValid())
            m_data = std::monostate {};
    }
    Value(const QString& s) : m_type(FieldType::String), m_data(s) { }
    Value(const char* s) : Value(QString::fromUtf8(s)) { }
    Value(const QByteArray& b) : m_type(FieldType::Blob), m_data(b) { }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    FieldType type() const { return m_type; }

    // Conversions; NULL gives the type's zero/empty value. Text that is not a number
    // gives 0 for the numeric conversions.
    std::int64_t toInt64() const;
    int toInt() const { return int(toInt64()); }
    Money toMoney() const;
    Decimal toDecimal() const;
    double toDouble() const;
    bool toBool() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QString toString() const; // canonical text: numbers with '.', dates yyyy-MM-dd
    QByteArray toBytes() const;
    QVariant toVariant() const; // NULL as an invalid QVariant; NUMERIC as double
    static Value fromVariant(const QVariant& v);

    // Total order for sorting: NULL first, numbers by value, texts in the Polish collation
    // (comparePolish: letters first, then lower case before upper), dates by time.
    static int compare(const Value& a, const Value& b);
    bool operator==(const Value& o) const { return isNull() == o.isNull() && compare(*this, o) == 0; }

private:
    FieldType m_type = FieldType::Unknown;
    std::variant<std::monostate, std::int64_t, Decimal, double, bool, QDate, QTime, QDateTime, QString, QByteArray>
        m_data;
};

// The one Polish collation (the database's PXW_PLK order) wherever texts are ordered:
// grid sorting, filters, reports and the parser. Case-insensitive compares the letters
// only, regardless of case and accent, as the database weighs them first.
int comparePolish(QStringView a, QStringView b, bool caseInsensitive = true);
// The same letters over UTF-8 texts, tied as the database ties them: texts that differ
// only by trailing spaces are equal, as the database pads them, and letters of one
// weight follow the database's own order (local SQL's collation).
int comparePolishUtf8(std::string_view a, std::string_view b);

} // namespace orven
