/*
 * Converts a Value's variant between types and orders values as the database does. Each to* method
 * switches on the index of the alternative held in m_data (1 int64, 2 Decimal, 3 double, 4 bool, 5
 * date, 6 time, 7 timestamp, 8 text, 9 blob), parses text leniently and gives a zero, false or
 * empty result when nothing fits, never an error. compare() chooses a level: nulls first, then
 * numbers, number against numeric text, dates, times and blobs, with Polish text order last. Both
 * Polish comparisons read one weight table built on first use: comparePolish for UTF-16 text and
 * comparePolishUtf8 for the local SQL, which follows the database exactly.
 */
#include "Value.h"
#include "DecimalText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace orven {

namespace {

using i128 = __int128;

// Boolean counts as a number, so a flag compares by value with 0, 1 or numeric text.
bool isNumberType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Double || t == FieldType::Boolean;
}

// The database's PXW_PLK order of every WIN1250 character, read from the engine: one
// string a letter regardless of case and accent (what ORDER BY weighs first), its
// characters in their order when the letters tie. Control characters come first in
// code order; characters WIN1250 lacks come after all of these, in code order.
constexpr const char16_t* kPxwPlk[] = {
    u"\u0020",   u"!",      u"\"", u"#",      u"$",          u"%",      u"&",  u"'",  u"(",      u")",      u"*",
    u"+",        u",",      u"-",  u".",      u"/",          u"0",      u"1",  u"2",  u"3",      u"4",      u"5",
    u"6",        u"7",      u"8",  u"9",      u":",          u";",      u"<",  u"=",  u">",      u"?",      u"@",
    u"aAáÁâÂăĂ", u"ąĄ",     u"äÄ", u"bB",     u"cC",         u"ćĆ",     u"çÇ", u"čČ", u"dDđĐďĎ", u"eEéÉěĚ", u"ęĘ",
    u"ëË",       u"fF",     u"gG", u"hH",     u"iIíÍîÎ",     u"jJ",     u"kK", u"lL", u"łŁ",     u"ĺĹľĽ",   u"mM",
    u"nN",       u"ńŃ",     u"ňŇ", u"oO",     u"óÓ",         u"ôÔöÖőŐ", u"pP", u"qQ", u"rRŕŔ",   u"řŘ",     u"sS",
    u"śŚ",       u"şŞšŠ",   u"ß",  u"tTťŤţŢ", u"uUúÚůŮüÜűŰ", u"vV",     u"wW", u"xX", u"yYýÝ",   u"zZ",     u"źŹ",
    u"żŻ",       u"žŽ",     u"[",  u"\\",     u"]",          u"^",      u"_",  u"`",  u"{",      u"|",      u"}",
    u"~",        u"\u007F", u"×",  u"\u00A0", u"«",          u"»",      u"´",  u"µ",  u"¶",      u"·",      u"‘",
    u"¦",        u"®",      u"©",  u"±",      u"’",          u"“",      u"”",  u"•",  u"–",      u"—",      u"€",
    u"¤",        u"„",      u"…",  u"†",      u"™",          u"‡",      u"‰",  u"¬",  u"‹",      u"‚",      u"\u00AD",
    u"˝",        u"˛",      u"ˇ",  u"˘",      u"§",          u"÷",      u"¸",  u"°",  u"¨",      u"˙",      u"›"};

// Weights of the characters below kTableEnd (every WIN1250 character is): the letter's
// and the character's own place.
constexpr char32_t kTableEnd = 0x2200;

// Two tables indexed by code point: letter is the rank of the kPxwPlk group a character is in
// (shared by its case and accent forms), own is its rank in the whole sequence. Code points not
// set below keep kTableEnd + c, which fits 16 bits (at most 0x43FF), so they follow every listed
// character and keep code order among themselves.
struct PolishWeights {
    std::uint16_t letter[kTableEnd];
    std::uint16_t own[kTableEnd];
    PolishWeights()
    {
        for (char32_t c = 0; c < kTableEnd; ++c) {
            letter[c] = std::uint16_t(kTableEnd + c); // not in WIN1250: after all of it
            own[c] = std::uint16_t(kTableEnd + c);
        }
        std::uint16_t l = 0, o = 0;
        // Controls 1..0x1F take ranks 1..31 on both levels; code point 0 keeps its default weight.
        for (char32_t c = 1; c < 0x20; ++c) {
            letter[c] = ++l;
            own[c] = ++o;
        }
        // A group raises the letter rank once, and each of its characters raises the own rank: the
        // space group gets letter 32 and own 32, and the characters of an eight-character group
        // share one letter rank but take eight consecutive own ranks.
        for (const char16_t* group : kPxwPlk) {
            ++l;
            for (const char16_t* p = group; *p; ++p) {
                letter[*p] = l;
                own[*p] = ++o;
            }
        }
    }
};

// Built once on first use; initialising a function-local static is thread-safe in C++11 and later.
const PolishWeights& polishWeights()
{
    static const PolishWeights w;
    return w;
}

// A character's weights: letter regardless of case and accent, then its own place.
inline std::uint32_t letterWeight(const PolishWeights& w, char32_t c)
{
    // Code points at or above kTableEnd get kTableEnd + c in 32 bits, above every weight in the
    // table and in code order.
    return c < kTableEnd ? w.letter[c] : std::uint32_t(kTableEnd + c);
}
inline std::uint32_t ownWeight(const PolishWeights& w, char32_t c)
{
    return c < kTableEnd ? w.own[c] : std::uint32_t(kTableEnd + c);
}

// The length without trailing spaces: the database compares texts as if padded.
template <typename Ch> std::size_t padded(const Ch* s, std::size_t n)
{
    // For example "ab  " with n = 4 gives 2.
    while (n > 0 && s[n - 1] == Ch(' '))
        --n;
    return n;
}

// The next code point of UTF-8 text at `i` (moved past it); a broken sequence gives
// its first byte as a character of its own.
inline char32_t nextUtf8(const unsigned char* s, std::size_t n, std::size_t& i)
{
    const unsigned char b = s[i];
    if (b < 0x80) [[likely]] {
        ++i;
        return b;
    }
    // The lead byte decides the length: 0xF0 and up is 4 bytes, 0xE0 is 3, 0xC0 is 2. A stray
    // continuation byte, or a sequence that would run past n, is returned as itself with one byte
    // consumed.
    const int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (len == 1 || i + std::size_t(len) > n) {
        ++i;
        return b;
    }
    // 0x7F >> len keeps the lead byte's payload bits (0x1F, 0x0F, 0x07). For C4 85 that gives
    // 0x04, then (0x04 << 6) | 0x05 = 0x105.
    char32_t c = b & (0x7F >> len);
    for (int k = 1; k < len; ++k)
        c = (c << 6) | (s[i + std::size_t(k)] & 0x3F);
    i += std::size_t(len);
    return c;
}

// Uses only operator<, so it serves i128, QDateTime, QTime and QByteArray alike.
template <typename T> int cmp3(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Surrounding whitespace is ignored; nullopt means parseDecimal did not read the text as a number.
std::optional<Decimal> textNumber(const QString& s) { return detail::parseDecimal(s.trimmed()); }

int compareDecimal(const Decimal& a, const Decimal& b)
{
    // Both sides are brought to the larger scale in 128 bits: (15, 1) against (150, 2) becomes 150
    // against 150, a tie.
    const int scale = std::max(a.scale, b.scale);
    const i128 x = i128(a.unscaled) * detail::pow10(scale - a.scale);
    const i128 y = i128(b.unscaled) * detail::pow10(scale - b.scale);
    return cmp3(x, y);
}

QString timeText(const QTime& t)
{
    // Milliseconds appear only when non-zero: "12:30:00" but "12:30:00.250".
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QDateTime parseDateTime(const QString& text)
{
    const QString s = text.trimmed();
    // The first format that gives a valid result wins. A bare date gives midnight, and when no
    // format fits the result is invalid, which toDate and toTime pass on as an invalid date or
    // time.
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
        // A Decimal is rescaled to scale 0 the way detail::rescale rounds.
        return std::int64_t(detail::rescale(d.unscaled, d.scale, 0));
    }
    case 3: {
        const double v = std::nearbyint(std::get<double>(m_data));
        // Rounded under the current rounding mode. Non-finite values, and magnitudes of 9.2e18 or
        // more (near the int64 limit), give 0.
        return std::isfinite(v) && std::fabs(v) < 9.2e18 ? std::int64_t(v) : 0;
    }
    case 4: return std::get<bool>(m_data) ? 1 : 0;
    case 8: {
        const auto d = textNumber(std::get<QString>(m_data));
        // Text that does not parse as a decimal gives 0, and so does every non-numeric
        // alternative.
        return d ? std::int64_t(detail::rescale(d->unscaled, d->scale, 0)) : 0;
    }
    default: return 0;
    }
}

Money Value::toMoney() const
{
    // Goes through toDecimal, so text and doubles reach Money by the same rules.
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
        // Non-finite or too large for int64 gives the default Decimal.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
            return {};
        // Beyond Money's range a double carries no fraction worth keeping anyway.
        if (std::fabs(v) >= 9.2e14)
            return {std::int64_t(std::nearbyint(v)), 0};
        // Below that bound the double is rounded through Money and kept at Money::kScale, so 0.1
        // does not carry its binary expansion.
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
        // unscaled / 10^scale, e.g. (12345, 2) gives 123.45.
        return double(d.unscaled) / std::pow(10.0, d.scale);
    }
    case 3: return std::get<double>(m_data);
    case 4: return std::get<bool>(m_data) ? 1.0 : 0.0;
    case 8: {
        QString s = std::get<QString>(m_data).trimmed();
        // Unlike toDecimal, spaces are removed and a comma becomes a dot, so "1 234,5" reads as
        // 1234.5. Text that still fails gives 0.0.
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
        // Only these spellings, matched after trimming and lower-casing, are true; "0", empty text
        // or anything else is false.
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
    // Text is read by parseDateTime, and a date-time keeps only its date.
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
        // A bare time is tried first; otherwise the time part of a full date-time text is taken.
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
    // A Date becomes a timestamp at midnight.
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
    // Fifteen significant digits, so 0.1 prints as "0.1".
    case 3: return QString::number(std::get<double>(m_data), 'g', 15);
    case 4: return std::get<bool>(m_data) ? QStringLiteral("1") : QStringLiteral("0");
    case 5: return std::get<QDate>(m_data).toString(QStringLiteral("yyyy-MM-dd"));
    case 6: return timeText(std::get<QTime>(m_data));
    case 7: {
        const QDateTime& t = std::get<QDateTime>(m_data);
        // The space separator matches the first parseDateTime formats, so the text reads back.
        return t.date().toString(QStringLiteral("yyyy-MM-dd")) + ' ' + timeText(t.time());
    }
    case 8: return std::get<QString>(m_data);
    // A blob is read as UTF-8 text.
    case 9: return QString::fromUtf8(std::get<QByteArray>(m_data));
    default: return {};
    }
}

QByteArray Value::toBytes() const
{
    // A blob is returned as stored; any other non-null value becomes the UTF-8 of toString().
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
    // The type is settled before the null check, so a null QVariant keeps its type through
    // null(t). Types not listed end up as text.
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
    // A null sorts before any non-null, and two nulls tie: null against a value gives cmp3(false,
    // true) = -1.
    if (a.isNull() || b.isNull())
        return cmp3(!a.isNull(), !b.isNull());
    // A text alternative counts as String whatever m_type says.
    const FieldType ta = a.m_data.index() == 8 ? FieldType::String : a.m_type;
    const FieldType tb = b.m_data.index() == 8 ? FieldType::String : b.m_type;
    const bool na = isNumberType(ta), nb = isNumberType(tb);
    if (na && nb) {
        // Doubles win if either side is one; otherwise the exact decimal decides, so Integer 2
        // ties Numeric 2.00.
        if (ta == FieldType::Double || tb == FieldType::Double)
            return cmp3(a.toDouble(), b.toDouble());
        return compareDecimal(a.toDecimal(), b.toDecimal());
    }
    // A number against text that reads as a number compares by value.
    if ((na && tb == FieldType::String) || (nb && ta == FieldType::String)) {
        // Integer 9 against text "12" compares 9 with 12, not in text order. Text that does not
        // parse falls to the later levels.
        const auto other = textNumber(na ? b.toString() : a.toString());
        if (other) {
            const Decimal num = na ? a.toDecimal() : b.toDecimal();
            return na ? compareDecimal(num, *other) : compareDecimal(*other, num);
        }
    }
    const auto isTemporal = [](FieldType t) { return t == FieldType::Date || t == FieldType::Timestamp; };
    // A Date against a Timestamp compares as midnight of that date.
    if (isTemporal(ta) && isTemporal(tb))
        return cmp3(a.toDateTime(), b.toDateTime());
    if (ta == FieldType::Time && tb == FieldType::Time)
        return cmp3(a.toTime(), b.toTime());
    // Blobs compare byte-wise only against blobs; every other mix compares its text forms
    // case-sensitively.
    if (a.m_data.index() == 9 && b.m_data.index() == 9)
        return cmp3(std::get<QByteArray>(a.m_data), std::get<QByteArray>(b.m_data));
    return comparePolish(a.toString(), b.toString(), false);
}

int comparePolish(QStringView a, QStringView b, bool caseInsensitive)
{
    // The database's PXW_PLK letters first, regardless of case and accent ("aa" < "Ab",
    // "áb" < "ac"), a shorter text before a longer one; then, for texts equal so far,
    // the first difference of case with lower case first ("ab" < "Ab" < "AB"); what
    // still ties is ordered by code so only equal texts tie. The grid's sort keeps to
    // these last two levels; local SQL ties as the database does (comparePolishUtf8).
    const PolishWeights& w = polishWeights();
    // The first pass covers only the common length, one UTF-16 unit at a time. "aa" against "Ab":
    // 'a' and 'A' share a letter, then 'a' is below 'b', giving -1.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const std::uint32_t wa = letterWeight(w, a[i].unicode()), wb = letterWeight(w, b[i].unicode());
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // With all letters equal the shorter text comes first; case-insensitive callers stop here, so
    // "ab" ties "AB".
    if (a.size() != b.size())
        return cmp3(a.size(), b.size());
    if (caseInsensitive)
        return 0;
    for (qsizetype i = 0; i < n; ++i) {
        // The first position where exactly one side is lower case decides, lower case first.
        const bool la = a[i].isLower(), lb = b[i].isLower();
        if (la != lb)
            return la ? -1 : 1;
    }
    // Still tied: code order, so only identical texts give 0.
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

int comparePolishUtf8(std::string_view a, std::string_view b)
{
    // The database's order exactly: its letters, then the shorter text, then the first
    // character that differs by its own place ("ab" < "aB" < "Ab" < "AB", "A" < "á"),
    // trailing spaces not counted.
    // The part both share weighs the same on every level: start where they differ.
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    // Trailing spaces are dropped, so "a " equals "a".
    const std::size_t na = padded(pa, a.size()), nb = padded(pb, b.size());
    std::size_t i = 0;
    const std::size_t n = std::min(na, nb);
    while (i < n && pa[i] == pb[i])
        ++i;
    if (i == na && i == nb)
        return 0;
    const unsigned char* at = i < na ? pa : pb;
    // Shared bytes can split a character: "ą" (C4 85) and "Ć" (C4 86) share C4, so i steps back to
    // the lead byte before decoding.
    while (i > 0 && (at[i] & 0xC0) == 0x80) // back to the start of the character
        --i;
    const PolishWeights& w = polishWeights();
    std::size_t ia = i, ib = i;
    // The first characters decoded from here are the first that differ; their own places settle a
    // tie at the end.
    char32_t firstA = 0, firstB = 0;
    bool first = true;
    while (ia < na && ib < nb) {
        const char32_t ca = nextUtf8(pa, na, ia), cb = nextUtf8(pb, nb, ib);
        if (first) {
            firstA = ca;
            firstB = cb;
            first = false;
        }
        if (ca == cb)
            continue;
        const std::uint32_t la = letterWeight(w, ca), lb = letterWeight(w, cb);
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    if (ia < na || ib < nb)
        return ia < na ? 1 : -1;
    // Letters and lengths tie: "A" against "á" puts 'A' first by its own place, giving -1.
    const std::uint32_t oa = ownWeight(w, firstA), ob = ownWeight(w, firstB);
    return oa < ob ? -1 : (ob < oa ? 1 : 0);
}

} // namespace orven
