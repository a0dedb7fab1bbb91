/*
 * Reads typed dates and decimals and builds the display text of values. NumberMask::parse reads a
 * mask of '#' and '0' digit places into a prefix, a suffix, grouping, the minimum whole digits and
 * the decimal-place bounds. formatMasked rounds a Decimal within those bounds and pads it.
 * parseMasked strips the mask's text before parsing. displayText chooses by value type: the
 * field's display mask for numbers when one is set, else decimal places derived from the field's
 * scale, and fixed formats for dates, times and booleans.
 */
#include "DisplayText.h"
#include "DecimalText.h"
#include "Sql.h"
#include <cmath>
#include <QRegularExpression>
#include <algorithm>

namespace orven {

QString formatDate(const QDate& d) { return d.isValid() ? d.toString(kDateFormat) : QString(); }

std::optional<QDate> parseTypedDate(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('_'));
    t = t.trimmed();
    // Text holding only separators is a cleared date, returned as an invalid QDate, which
    // formatDate shows as empty. nullopt is kept for text that is no date at all.
    static const QRegularExpression onlySeparators(QStringLiteral("^[\\s/.-]*$"));
    if (onlySeparators.match(t).hasMatch())
        return QDate();
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})\\s*[-/.]\\s*(\\d{1,2})\\s*[-/.]\\s*(\\d{1,2})$"));
    const auto m = ymd.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Numbers that match the pattern but name no real day, such as month 13, give nullopt.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

namespace {

bool isDigitPlace(QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); }

} // namespace

NumberMask NumberMask::parse(const QString& mask)
{
    NumberMask m;
    // first and last mark the outermost digit places. A mask with none stays empty, and
    // formatMasked then uses the value's own scale.
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i)
        if (isDigitPlace(mask[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return m;
    m.m_empty = false;
    // A '.' right after the last digit place of the whole part is the point ("#.00" aside,
    // "zł." ends in a full stop that belongs to the text).
    int point = -1;
    for (int i = first; i <= last; ++i)
        if (mask[i] == QLatin1Char('.')) {
            point = i;
            break;
        }
    m.prefix = mask.left(first);
    m.suffix = mask.mid(last + 1);
    // For "# ##0.00 zł": first=0, last=7 and point=5, so the whole part has a space (group on) and
    // one '0' (minWholeDigits 1). Two '0' decimals give min=max=2, and the suffix is " zł".
    const int wholeEnd = point < 0 ? last + 1 : point;
    int zeros = 0;
    for (int i = first; i < wholeEnd; ++i) {
        if (mask[i] == QLatin1Char(',') || mask[i] == QLatin1Char(' '))
            m.group = true;
        else if (mask[i] == QLatin1Char('0'))
            ++zeros;
    }
    m.minWholeDigits = std::max(zeros, 1);
    if (point >= 0)
        for (int i = point + 1; i <= last; ++i) {
            if (mask[i] == QLatin1Char('0')) {
                ++m.minDecimals;
                ++m.maxDecimals;
            } else if (mask[i] == QLatin1Char('#')) {
                ++m.maxDecimals;
            }
        }
    return m;
}

NumberMask NumberMask::fixed(int decimals, bool group)
{
    NumberMask m;
    m.m_empty = false;
    m.minDecimals = m.maxDecimals = decimals;
    m.group = group;
    return m;
}

QString formatMasked(Decimal d, const NumberMask& mask)
{
    if (mask.isEmpty())
        return formatDisplay(d, d.scale);
    // Rounded at most to the value's own scale: the mask's further '0's are written as text,
    // so a large value with many decimal places does not overflow.
    Decimal r = rescaleDecimal(d, std::min(mask.maxDecimals, d.scale), Rounding::HalfAwayFromZero);
    // Optional places ('#') drop their trailing zeros.
    while (r.scale > mask.minDecimals && r.unscaled % 10 == 0) {
        r.unscaled /= 10;
        --r.scale;
    }
    QString text = detail::formatDecimal(r.unscaled, r.scale, QLatin1Char(','), mask.group, mask.minWholeDigits);
    // The mask's remaining zeros are added as text. For 7 at scale 0 with mask "0.00", r stays at
    // scale 0, giving "7", then ",00" is appended: the comma first because scale is 0.
    if (r.scale < mask.minDecimals)
        text
            += (r.scale == 0 ? QStringLiteral(",") : QString()) + QString(mask.minDecimals - r.scale, QLatin1Char('0'));
    return mask.prefix + text + mask.suffix;
}

QString formatMasked(Decimal d, const QString& mask) { return formatMasked(d, NumberMask::parse(mask)); }

std::optional<Decimal> parseMasked(const QString& text, const NumberMask& mask)
{
    QString t = text.trimmed();
    const QString pre = mask.prefix.trimmed(), suf = mask.suffix.trimmed();
    // Prefix and suffix are compared trimmed, so the mask's spaces need not be typed. No-break
    // spaces are removed as well before parseDecimal.
    if (!pre.isEmpty() && t.startsWith(pre))
        t = t.mid(pre.size()).trimmed();
    if (!suf.isEmpty() && t.endsWith(suf))
        t.chop(suf.size());
    t = t.trimmed();
    t.remove(QChar(0x00A0));
    if (t.isEmpty())
        return std::nullopt;
    return detail::parseDecimal(t);
}

namespace {

// Scale 4 keeps all four places; any other scale shows at most two. Scale 3 shows 2 places and
// scale 0 shows none.
int displayDecimals(int scale) { return scale == 4 ? 4 : std::min(scale, 2); }

} // namespace

QString displayText(const Value& v, const FieldDef& f)
{
    if (v.isNull())
        return {};
    const bool number
        = v.type() == FieldType::Numeric || v.type() == FieldType::Integer || v.type() == FieldType::Double;
    // A display mask applies to any number value, whatever the field's declared type.
    if (number && !f.displayFormat.isEmpty())
        return formatMasked(v.toDecimal(), f.displayFormat);
    switch (v.type()) {
    case FieldType::Numeric: {
        const Decimal d = v.toDecimal();
        const int scale = f.type == FieldType::Numeric ? f.scale : d.scale;
        return formatDisplay(d, displayDecimals(scale));
    }
    case FieldType::Integer:
        if (f.type == FieldType::Numeric)
            return formatDisplay(Decimal {v.toInt64(), 0}, displayDecimals(f.scale));
        return QString::number(v.toInt64());
    case FieldType::Double: {
        if (f.type == FieldType::Numeric) {
            // The double is scaled to the field's scale and rounded to an integer. 0.125 at scale
            // 2 becomes 12.5, llround gives 13, and it is shown as "0,13".
            const double x = v.toDouble() * std::pow(10.0, f.scale);
            return formatDisplay(Decimal {std::llround(x), f.scale}, displayDecimals(f.scale));
        }
        // Up to 15 significant digits, with a decimal comma in place of the point.
        return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case FieldType::Date: return formatDate(v.toDate());
    case FieldType::Timestamp: return v.toDateTime().toString(kDateFormat + QStringLiteral(" hh:mm:ss"));
    case FieldType::Time: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

} // namespace orven
