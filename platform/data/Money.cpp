/*
 * Handles exact amounts held as int64 units of 10^-4. Text is parsed into an unscaled integer plus
 * a scale, and fromScaled rescales that to four decimals. Rounding, products and quotients are
 * worked out in 128-bit intermediates and brought back to 64 bits by narrow. Text for display is
 * rounded half away from zero. Stored or computed values round half to even.
 */
#include "Money.h"
#include "DecimalText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orven {

namespace {

using i128 = __int128;
using detail::divRound;
using detail::narrow;

Money roundTo(const Money& m, int decimals, Rounding mode)
{
    // Asking for kScale decimals or more keeps the value as it is, and a negative count means
    // whole units. Example with decimals 2: units 12345 (1.2345) gives step 100, 12345/100 =
    // 123.45 rounds to 123, times 100 gives 12300 (1.23).
    if (decimals >= Money::kScale)
        return m;
    if (decimals < 0)
        decimals = 0;
    const i128 step = detail::pow10(Money::kScale - decimals);
    return Money::fromUnits(narrow(divRound(m.units(), step, mode) * step));
}

} // namespace

namespace detail {

// Drops ordinary spaces, no-break spaces and narrow no-break spaces, then reads an optional sign,
// digits and at most one ',' or '.'. Example: "-1 234,5" becomes "-1234,5", which gives {-12345,
// 1}. A lone "," has no digit and yields nothing.
std::optional<Decimal> parseDecimal(const QString& text, int maxScale)
{
    bool neg = false, anyDigit = false, point = false;
    i128 value = 0;
    int scale = 0;
    int i = 0;
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F))
            s.append(c);
    if (s.isEmpty())
        return std::nullopt;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        ++i;
    }
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            value = value * 10 + (c.unicode() - '0');
            // The check runs after every digit, so the 128-bit accumulator never overflows.
            if (value > i128(std::numeric_limits<std::int64_t>::max()))
                return std::nullopt;
            // Only digits after the separator count toward the scale.
            if (point && ++scale > maxScale)
                return std::nullopt;
        } else if ((c == ',' || c == '.') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    return Decimal {std::int64_t(neg ? -value : value), scale};
}

// Splits off an exponent after 'e' or 'E' and moves the decimal point by it. Example: "1.5e3"
// parses to {15, 1}, from becomes 1-3 = -2, so v = 1500 at scale 0, which is then rescaled to the
// requested scale.
std::optional<Decimal> parseScientific(const QString& text, int scale)
{
    QString mantissa = text.trimmed();
    int exp = 0;
    const int e = int(mantissa.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive));
    if (e >= 0) {
        bool ok = false;
        exp = mantissa.mid(e + 1).toInt(&ok);
        if (!ok || exp > 38)
            return std::nullopt;
        mantissa.truncate(e);
    }
    // Rejected here because parseDecimal would otherwise accept ',' as the separator and skip the
    // spaces.
    if (mantissa.contains(QLatin1Char(',')) || mantissa.contains(QLatin1Char(' ')))
        return std::nullopt;
    const auto m = parseDecimal(mantissa, 38);
    if (!m)
        return std::nullopt;
    if (exp < -76) // far below any scale
        return Decimal {0, scale};
    i128 v = m->unscaled;
    int from = m->scale - exp;
    if (from < 0) { // 1.5e3: whole digits added
        // More than 18 added whole digits cannot fit in int64.
        if (-from > 18)
            return std::nullopt;
        v *= pow10(-from);
        from = 0;
    }
    // Narrowing by more digits than any value has rounds to zero.
    if (from - scale > 38)
        return Decimal {0, scale};
    const i128 r = rescale(v, from, scale, Rounding::HalfEven);
    if (r > std::numeric_limits<std::int64_t>::max() || r < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Decimal {std::int64_t(r), scale};
}

// Pads the digits so there is always at least one whole digit, then inserts plain spaces every
// three digits from the right of the whole part. Example: 1234567 at scale 2, grouped, gives "12
// 345" plus point plus "67". -5 at scale 2 gives "-0" point "05".
QString formatDecimal(std::int64_t unscaled, int scale, QChar point, bool group, int minWholeDigits)
{
    const bool neg = unscaled < 0;
    // Through unsigned so the most negative value prints too.
    unsigned long long mag
        = neg ? 0ULL - static_cast<unsigned long long>(unscaled) : static_cast<unsigned long long>(unscaled);
    QString digits = QString::number(mag);
    if (scale > 0 && digits.size() <= scale)
        digits = QString(scale - digits.size() + 1, '0') + digits;
    QString whole = scale > 0 ? digits.left(digits.size() - scale) : digits;
    const QString frac = scale > 0 ? digits.right(scale) : QString();
    if (whole.size() < minWholeDigits)
        whole.prepend(QString(minWholeDigits - whole.size(), QLatin1Char('0')));
    if (group) {
        for (int p = whole.size() - 3; p > 0; p -= 3)
            whole.insert(p, QChar(' '));
    }
    QString out = neg ? QStringLiteral("-") : QString();
    out += whole;
    if (scale > 0) {
        out += point;
        out += frac;
    }
    return out;
}

} // namespace detail

QString formatDisplay(Decimal d, int decimals)
{
    // The rounding here is half away from zero, as in formatMoney.
    decimals = std::clamp(decimals, 0, 18);
    const i128 v = detail::rescale(d.unscaled, d.scale, decimals, Rounding::HalfAwayFromZero);
    if (v <= i128(std::numeric_limits<std::int64_t>::max()) && v >= i128(std::numeric_limits<std::int64_t>::min()))
        return detail::formatDecimal(std::int64_t(v), decimals, QLatin1Char(','), true);
    throw std::overflow_error("Liczba poza zakresem.");
}

Money Money::fromScaled(std::int64_t unscaled, int scale)
{
    return fromUnits(narrow(detail::rescale(unscaled, scale, kScale)));
}

std::optional<Money> Money::parse(const QString& text)
{
    const auto d = detail::parseDecimal(text, kScale);
    if (!d)
        return std::nullopt;
    try {
        return fromScaled(d->unscaled, d->scale);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

Money Money::fromDouble(double v)
{
    // 9.2e18 lies below the int64 maximum (about 9.22e18), so the conversion that follows is
    // defined.
    const double scaled = std::nearbyint(v * double(kOne)); // default mode: half to even
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw std::overflow_error("Kwota poza zakresem.");
    return fromUnits(std::int64_t(scaled));
}

std::int64_t Money::toScaled(int scale) const { return narrow(detail::rescale(m_units, kScale, scale)); }

Money Money::roundHalfEven(int decimals) const { return roundTo(*this, decimals, Rounding::HalfEven); }
Money Money::roundHalfUp(int decimals) const { return roundTo(*this, decimals, Rounding::HalfAwayFromZero); }
Money Money::truncate(int decimals) const { return roundTo(*this, decimals, Rounding::TowardZero); }

namespace {

// Text for people: rounded half away from zero like every display and print format.
QString formatMoney(const Money& m, int decimals, char point, bool grouped)
{
    decimals = std::max(decimals, 0);
    const int keep = std::min(decimals, Money::kScale);
    QString s
        = detail::formatDecimal(narrow(detail::rescale(m.units(), Money::kScale, keep, Rounding::HalfAwayFromZero)),
                                keep, QLatin1Char(point), grouped);
    // Decimals beyond four are padded with zeros. Example: toDisplay(6) of 1.5 gives "1,500000".
    if (decimals > keep)
        s += QString(decimals - keep, QLatin1Char('0'));
    return s;
}

} // namespace

QString Money::toString(int decimals) const { return formatMoney(*this, decimals, '.', false); }
QString Money::toDisplay(int decimals) const { return formatMoney(*this, decimals, ',', true); }

Money Money::operator*(Money o) const
{
    // The raw product carries eight decimals, and dividing by kOne brings it back to four.
    // Example: 2.5 × 1.5 is 25000 × 15000 = 375000000, divided by 10000 gives 37500, which is
    // 3.75.
    return fromUnits(narrow(divRound(i128(m_units) * o.m_units, kOne, Rounding::HalfEven)));
}

Money Money::operator/(Money o) const
{
    if (o.m_units == 0)
        throw std::domain_error("division by zero");
    // The numerator is prescaled by kOne so the quotient keeps four decimals. The sign is moved
    // onto the numerator so the divisor passed to divRound is positive.
    i128 num = i128(m_units) * kOne;
    i128 den = o.m_units;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return fromUnits(narrow(divRound(num, den, Rounding::HalfEven)));
}

bool fitsNumeric(Money m, int precision, int scale)
{
    if (scale < 0 || scale > Money::kScale || precision <= scale || m.truncate(scale) != m)
        return false;
    // |value| < 10^(precision - scale), compared in units of 10^-kScale.
    const int digits = precision - scale + Money::kScale;
    // int64 units never reach 10^19, so a limit this large always fits.
    if (digits >= 19)
        return true;
    const i128 limit = detail::pow10(digits);
    // Example for NUMERIC(5,2): digits = 3+4 = 7, so the limit is 10^7 units (1000.0000). 999.99
    // fits and 1000.00 does not.
    return m.units() < limit && m.units() > -limit;
}

std::optional<Money> parseTypedAmount(const QString& text, int decimals)
{
    QString t = text.trimmed();
    // The space left before a chopped "zł" is ignored by parse.
    if (t.endsWith(QStringLiteral("zł")))
        t.chop(2);
    const auto m = Money::parse(t);
    // A value that changes when truncated has more decimals than allowed.
    if (!m || m->truncate(decimals) != *m)
        return std::nullopt;
    return m;
}

} // namespace orven
