#include "Value.h"
#include "DecimalText.h"

#include <cmath>
#include <limits>

namespace orven {

namespace {

using i128 = __int128;

const QString kPolishLower = QStringLiteral("aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż");

bool isNumberType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Double || t == FieldType::Boolean;
}

// Weight of one character regardless of case: Polish letters in alphabet order after
// digits and punctuation, other Latin letters just after their base letter, other
// scripts after the alphabet.
std::uint32_t polishWeight(QChar c)
{
    const QChar lower = c.toLower();
    int idx = kPolishLower.indexOf(lower);
    if (idx >= 0)
        return 0x100000u + std::uint32_t(idx) * 4;
    if (lower.isLetter()) {
        const QString dec = lower.decomposition();
        if (!dec.isEmpty()) {
            idx = kPolishLower.indexOf(dec.at(0));
            if (idx >= 0)
                return 0x100000u + std::uint32_t(idx) * 4 + 2;
        }
        return 0x200000u + std::uint32_t(lower.unicode());
    }
    return std::uint32_t(c.unicode());
}

template <typename T> int cmp3(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

std::optional<Decimal> textNumber(const QString& s) { return detail::parseDecimal(s.trimmed()); }

int compareDecimal(const Decimal& a, const Decimal& b)
{
    const int scale = std::max(a.scale, b.scale);
    const i128 x = i128(a.unscaled) * detail::pow10(scale - a.scale);
    const i128 y = i128(b.unscaled) * detail::pow10(scale - b.scale);
    return cmp3(x, y);
}

QString timeText(const QTime& t)
{
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QDateTime parseDateTime(const QString& text)
{
    const QString s = text.trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "yyyy/MM/dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

} // namespace

std::int64_t Value::toInt64() const
{
    switch (m_data.index()) {
    case 1: return std::get<std::int64_t>(m_data);
    case 2: {
        const Decimal& d = std::get<Decimal>(m_data);
        return std::int64_t(detail::rescale(d.unscaled, d.scale, 0));
    }
    case 3: {
        const double v = std::nearbyint(std::get<double>(m_data));
        return std::isfinite(v) && std::fabs(v) < 9.2e18 ? std::int64_t(v) : 0;
    }
    case 4: return std::get<bool>(m_data) ? 1 : 0;
    case 8: {
        const auto d = textNumber(std::get<QString>(m_data));
        return d ? std::int64_t(detail::rescale(d->unscaled, d->scale, 0)) : 0;
    }
    default: return 0;
    }
}

Money Value::toMoney() const
{
    const Decimal d = toDecimal();
    return Money::fromScaled(d.unscaled, d.scale);
}

Decimal Value::toDecimal() const
{
    switch (m_data.index()) {
    case 1: return {std::get<std::int64_t>(m_data), 0};
    case 2: return std::get<Decimal>(m_data);
    case 3: {
        const double v = std::get<double>(m_data);
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
            return {};
        // Beyond Money's range a double carries no fraction worth keeping anyway.
        if (std::fabs(v) >= 9.2e14)
            return {std::int64_t(std::nearbyint(v)), 0};
        return {Money::fromDouble(v).units(), Money::kScale};
    }
    case 4: return {std::get<bool>(m_data) ? 1 : 0, 0};
    case 8: return textNumber(std::get<QString>(m_data)).value_or(Decimal {});
    default: return {};
    }
}

double Value::toDouble() const
{
    switch (m_data.index()) {
    case 1: return double(std::get<std::int64_t>(m_data));
    case 2: {
        const Decimal& d = std::get<Decimal>(m_data);
        return double(d.unscaled) / std::pow(10.0, d.scale);
    }
    case 3: return std::get<double>(m_data);
    case 4: return std::get<bool>(m_data) ? 1.0 : 0.0;
    case 8: {
        QString s = std::get<QString>(m_data).trimmed();
        s.remove(' ');
        s.replace(',', '.');
        bool ok = false;
        const double v = s.toDouble(&ok);
        return ok ? v : 0.0;
    }
    default: return 0.0;
    }
}

bool Value::toBool() const
{
    switch (m_data.index()) {
    case 1: return std::get<std::int64_t>(m_data) != 0;
    case 2: return std::get<Decimal>(m_data).unscaled != 0;
    case 3: return std::get<double>(m_data) != 0.0;
    case 4: return std::get<bool>(m_data);
    case 8: {
        const QString s = std::get<QString>(m_data).trimmed().toLower();
        return s == "1" || s == "t" || s == "true" || s == "y" || s == "yes" || s == "tak" || s == "-1";
    }
    default: return false;
    }
}

QDate Value::toDate() const
{
    switch (m_data.index()) {
    case 5: return std::get<QDate>(m_data);
    case 7: return std::get<QDateTime>(m_data).date();
    case 8: return parseDateTime(std::get<QString>(m_data)).date();
    default: return {};
    }
}

QTime Value::toTime() const
{
    switch (m_data.index()) {
    case 6: return std::get<QTime>(m_data);
    case 7: return std::get<QDateTime>(m_data).time();
    case 8: {
        const QString s = std::get<QString>(m_data).trimmed();
        for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
            const QTime t = QTime::fromString(s, QString::fromLatin1(f));
            if (t.isValid())
                return t;
        }
        return parseDateTime(s).time();
    }
    default: return {};
    }
}

QDateTime Value::toDateTime() const
{
    switch (m_data.index()) {
    case 5: return QDateTime(std::get<QDate>(m_data), QTime(0, 0));
    case 7: return std::get<QDateTime>(m_data);
    case 8: return parseDateTime(std::get<QString>(m_data));
    default: return {};
    }
}

QString Value::toString() const
{
    switch (m_data.index()) {
    case 1: return QString::number(std::get<std::int64_t>(m_data));
    case 2: {
        const Decimal& d = std::get<Decimal>(m_data);
        return detail::formatDecimal(d.unscaled, d.scale, '.', false);
    }
    case 3: return QString::number(std::get<double>(m_data), 'g', 15);
    case 4: return std::get<bool>(m_data) ? QStringLiteral("1") : QStringLiteral("0");
    case 5: return std::get<QDate>(m_data).toString(QStringLiteral("yyyy-MM-dd"));
    case 6: return timeText(std::get<QTime>(m_data));
    case 7: {
        const QDateTime& t = std::get<QDateTime>(m_data);
        return t.date().toString(QStringLiteral("yyyy-MM-dd")) + ' ' + timeText(t.time());
    }
    case 8: return std::get<QString>(m_data);
    case 9: return QString::fromUtf8(std::get<QByteArray>(m_data));
    default: return {};
    }
}

QByteArray Value::toBytes() const
{
    if (m_data.index() == 9)
        return std::get<QByteArray>(m_data);
    if (isNull())
        return {};
    return toString().toUtf8();
}

QVariant Value::toVariant() const
{
    switch (m_data.index()) {
    case 1: return QVariant(qlonglong(std::get<std::int64_t>(m_data)));
    case 2: return QVariant(toDouble());
    case 3: return QVariant(std::get<double>(m_data));
    case 4: return QVariant(std::get<bool>(m_data));
    case 5: return QVariant(std::get<QDate>(m_data));
    case 6: return QVariant(std::get<QTime>(m_data));
    case 7: return QVariant(std::get<QDateTime>(m_data));
    case 8: return QVariant(std::get<QString>(m_data));
    case 9: return QVariant(std::get<QByteArray>(m_data));
    default: return {};
    }
}

Value Value::fromVariant(const QVariant& v)
{
    if (!v.isValid())
        return {};
    FieldType t = FieldType::String;
    switch (v.typeId()) {
    case QMetaType::Bool: t = FieldType::Boolean; break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: t = FieldType::Integer; break;
    case QMetaType::Double:
    case QMetaType::Float: t = FieldType::Double; break;
    case QMetaType::QDate: t = FieldType::Date; break;
    case QMetaType::QTime: t = FieldType::Time; break;
    case QMetaType::QDateTime: t = FieldType::Timestamp; break;
    case QMetaType::QByteArray: t = FieldType::Blob; break;
    default: break;
    }
    if (v.isNull())
        return null(t);
    switch (t) {
    case FieldType::Boolean: return Value(v.toBool());
    case FieldType::Integer: return Value(std::int64_t(v.toLongLong()));
    case FieldType::Double: return Value(v.toDouble());
    case FieldType::Date: return Value(v.toDate());
    case FieldType::Time: return Value(v.toTime());
    case FieldType::Timestamp: return Value(v.toDateTime());
    case FieldType::Blob: return Value(v.toByteArray());
    default: return Value(v.toString());
    }
}

int Value::compare(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return cmp3(!a.isNull(), !b.isNull());
    const FieldType ta = a.m_data.index() == 8 ? FieldType::String : a.m_type;
    const FieldType tb = b.m_data.index() == 8 ? FieldType::String : b.m_type;
    const bool na = isNumberType(ta), nb = isNumberType(tb);
    if (na && nb) {
        if (ta == FieldType::Double || tb == FieldType::Double)
            return cmp3(a.toDouble(), b.toDouble());
        return compareDecimal(a.toDecimal(), b.toDecimal());
    }
    // A number against text that reads as a number compares by value.
    if ((na && tb == FieldType::String) || (nb && ta == FieldType::String)) {
        const auto other = textNumber(na ? b.toString() : a.toString());
        if (other) {
            const Decimal num = na ? a.toDecimal() : b.toDecimal();
            return na ? compareDecimal(num, *other) : compareDecimal(*other, num);
        }
    }
    const auto isTemporal = [](FieldType t) { return t == FieldType::Date || t == FieldType::Timestamp; };
    if (isTemporal(ta) && isTemporal(tb))
        return cmp3(a.toDateTime(), b.toDateTime());
    if (ta == FieldType::Time && tb == FieldType::Time)
        return cmp3(a.toTime(), b.toTime());
    if (a.m_data.index() == 9 && b.m_data.index() == 9)
        return cmp3(std::get<QByteArray>(a.m_data), std::get<QByteArray>(b.m_data));
    return comparePolish(a.toString(), b.toString(), false);
}

int comparePolish(QStringView a, QStringView b, bool caseInsensitive)
{
    // The database's PXW_PLK order: letters first regardless of case ("aa" < "Ab"), then,
    // for texts equal so far, the first difference of case with lower case first
    // ("ab" < "Ab" < "AB"); what still ties is ordered by code so only equal texts tie.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint32_t wa = polishWeight(a[i]);
        const std::uint32_t wb = polishWeight(b[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.size() != b.size())
        return cmp3(a.size(), b.size());
    if (caseInsensitive)
        return 0;
    for (qsizetype i = 0; i < n; ++i) {
        const bool la = a[i].isLower(), lb = b[i].isLower();
        if (la != lb)
            return la ? -1 : 1;
    }
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

} // namespace orven
