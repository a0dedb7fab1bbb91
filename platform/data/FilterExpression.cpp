/*
 * Parses a filter text (field comparisons, LIKE, IS NULL, AND, OR, NOT and brackets) against a
 * list of field definitions into an immutable tree of nodes, then tests rows against it with
 * three-valued logic where only True is a match. FilterParser splits the whole text into tokens in
 * its constructor, then descends parseOr, parseAnd, parseNot and parseCondition to build the
 * nodes. A literal compared with a field is converted to that field's type once, at parse time,
 * through the same convert helpers that back coerceToField. Evaluation reads operands through an
 * accessor, RowFields or StoredFields, so one template serves both a Row and a row held in a
 * RowStore. Every error is thrown as a DbError that quotes the filter text.
 */
#include "FilterExpression.h"
#include "DecimalText.h"
#include "RowStore.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace orven {

namespace {

// These three types count as one family: compareNumbers and sameValue compare them with each other
// by value.
bool isNumericType(FieldType t) { return t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Double; }

// A value at a field's scale, half to even when digits are dropped; nothing when it
// does not fit.
std::optional<Decimal> rescale(Decimal d, int scale)
{
    // An overflow from rescaleDecimal becomes an empty result, so callers treat a value too large
    // for the scale as a failed conversion instead of an exception.
    try {
        return rescaleDecimal(d, scale, Rounding::HalfEven);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

// A double through its shortest decimal text, so 2.675 stays 2.675 and not 2.67499...
std::optional<Decimal> decimalFromDouble(double d)
{
    // NaN and the infinities have no decimal text, so they fail conversion.
    if (!std::isfinite(d))
        return std::nullopt;
    char buf[64];
    // Fixed notation without a precision gives the shortest text that reads back as the same
    // double. A large double such as 1e300 needs more than the 64-byte buffer, so to_chars reports
    // an error and the conversion fails.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (res.ec != std::errc())
        return std::nullopt;
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    // Very small fractions give more than 18 digits; keep the first 18 after the point.
    const int dot = text.indexOf(QLatin1Char('.'));
    // Example: 1e-20 prints as 0.00000000000000000001, with 20 digits after the point; keeping 18
    // leaves only zeros, so the result is zero.
    if (dot >= 0 && text.size() - dot - 1 > 18)
        text.truncate(dot + 19);
    return detail::parseDecimal(text);
}

// Integer, Decimal or Double from a value of any type; nullopt when it is no number.
std::optional<Value> toNumber(const Value& v)
{
    // Numbers pass through unchanged and a Boolean becomes 1 or 0. A text is trimmed and parsed,
    // so " 42 " gives Integer 42 and "4.5" gives a Decimal. Dates, times and blobs are never
    // numbers.
    switch (v.type()) {
    case FieldType::Integer:
    case FieldType::Numeric:
    case FieldType::Double: return v;
    case FieldType::Boolean: return Value(std::int64_t(v.toBool() ? 1 : 0));
    case FieldType::String: {
        const auto d = detail::parseDecimal(v.toString().trimmed());
        if (!d)
            return std::nullopt;
        if (d->scale == 0)
            return Value(d->unscaled);
        return Value(*d);
    }
    default: return std::nullopt;
    }
}

std::optional<QDate> parseDateText(const QString& s)
{
    // The formats are tried in order and the first valid date wins; only year-first orders are
    // accepted.
    for (const char* f : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyy.MM.dd"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QDateTime> parseDateTimeText(const QString& s)
{
    // Full timestamps are tried first; a text holding only a date falls back to that day at 00:00.
    for (const char* f : {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
                          "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss"}) {
        const QDateTime t = QDateTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    if (auto d = parseDateText(s))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

std::optional<QTime> parseTimeText(const QString& s)
{
    for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// A Double must be whole and within ±9.0e18, below the int64 limit, so the cast stays in range. A
// Decimal must have no fraction: 12.50 is unscaled 1250 at scale 2, 1250 % 100 = 50, so it fails,
// while 12.00 gives 1200 / 100 = 12. With keepNumericScale a fractional Decimal is returned as it
// is, so a literal 12.5 against an integer field stays 12.5 and does not fail.
std::optional<Value> toInteger(const Value& v, bool keepNumericScale)
{
    auto n = toNumber(v);
    if (!n)
        return std::nullopt;
    if (n->type() == FieldType::Integer)
        return n;
    if (n->type() == FieldType::Double) {
        const double d = n->toDouble();
        if (d != std::floor(d) || std::fabs(d) > 9.0e18)
            return std::nullopt;
        return Value(std::int64_t(d));
    }
    const Decimal d = n->toDecimal();
    const auto unit = std::int64_t(detail::pow10(d.scale));
    if (d.unscaled % unit != 0)
        return keepNumericScale ? n : std::nullopt;
    return Value(d.unscaled / unit);
}

// With keepNumericScale the number keeps its own scale. A literal 1.005 against a scale-2 field is
// therefore not first rounded half to even to 1.00, which would make it equal to a stored 1.00.
std::optional<Value> toNumeric(const Value& v, int scale, bool keepNumericScale)
{
    auto n = toNumber(v);
    if (!n)
        return std::nullopt;
    std::optional<Decimal> d;
    if (n->type() == FieldType::Integer)
        d = Decimal {n->toInt64(), 0};
    else if (n->type() == FieldType::Double)
        d = decimalFromDouble(n->toDouble());
    else
        d = n->toDecimal();
    if (!d)
        return std::nullopt;
    if (keepNumericScale)
        return Value(*d);
    auto r = rescale(*d, scale);
    if (!r)
        return std::nullopt;
    return Value(*r);
}

std::optional<Value> toDouble(const Value& v, bool keepNumericScale)
{
    auto n = toNumber(v);
    if (!n)
        return std::nullopt;
    // With keepNumericScale an Integer or Decimal is returned unchanged. compareNumbers still
    // compares as double whenever the other side is a Double.
    return keepNumericScale ? *n : Value(n->toDouble());
}

// Going from a Timestamp drops its time of day; a text is trimmed and must be year-first. Every
// other type fails.
std::optional<Value> toDate(const Value& v)
{
    const FieldType from = v.type();
    if (from == FieldType::Date)
        return v;
    if (from == FieldType::Timestamp)
        return Value(v.toDateTime().date());
    if (from == FieldType::String) {
        if (auto d = parseDateText(v.toString().trimmed()))
            return Value(*d);
    }
    return std::nullopt;
}

// A Date becomes midnight of that day; a text may hold a timestamp or a bare date.
std::optional<Value> toTimestamp(const Value& v)
{
    const FieldType from = v.type();
    if (from == FieldType::Timestamp)
        return v;
    if (from == FieldType::Date)
        return Value(QDateTime(v.toDate(), QTime(0, 0)));
    if (from == FieldType::String) {
        if (auto t = parseDateTimeText(v.toString().trimmed()))
            return Value(*t);
    }
    return std::nullopt;
}

// From a Timestamp only its time of day is kept.
std::optional<Value> toTime(const Value& v)
{
    const FieldType from = v.type();
    if (from == FieldType::Time)
        return v;
    if (from == FieldType::Timestamp)
        return Value(v.toDateTime().time());
    if (from == FieldType::String) {
        if (auto t = parseTimeText(v.toString().trimmed()))
            return Value(*t);
    }
    return std::nullopt;
}

// Never fails: a blob's bytes are read as UTF-8, and every other type uses Value::toString.
Value toText(const Value& v)
{
    const FieldType from = v.type();
    if (from == FieldType::String)
        return v;
    if (from == FieldType::Blob)
        return Value(QString::fromUtf8(v.toBytes()));
    return Value(v.toString());
}

// Integers map nonzero to true. Texts are trimmed and compared case-insensitively against the six
// words shown, so "yes" or a Double fails.
std::optional<Value> toBoolean(const Value& v)
{
    const FieldType from = v.type();
    if (from == FieldType::Boolean)
        return v;
    if (from == FieldType::Integer)
        return Value(v.toInt64() != 0);
    if (from == FieldType::String) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1"))
            return Value(true);
        if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("0"))
            return Value(false);
    }
    return std::nullopt;
}

// The reverse of toText: a text is stored as its UTF-8 bytes.
std::optional<Value> toBlob(const Value& v)
{
    const FieldType from = v.type();
    if (from == FieldType::Blob)
        return v;
    if (from == FieldType::String)
        return Value(v.toString().toUtf8());
    return std::nullopt;
}

// A NULL of any type becomes a NULL typed as the field, so NULL always converts. The target type
// alone picks the helper, and keepNumericScale only matters for numeric targets. The return after
// the switch covers enum values outside the listed cases.
std::optional<Value> convert(const Value& v, const FieldDef& f, bool keepNumericScale)
{
    if (v.isNull())
        return Value::null(f.type);
    switch (f.type) {
    case FieldType::Integer: return toInteger(v, keepNumericScale);
    case FieldType::Numeric: return toNumeric(v, f.scale, keepNumericScale);
    case FieldType::Double: return toDouble(v, keepNumericScale);
    case FieldType::Date: return toDate(v);
    case FieldType::Timestamp: return toTimestamp(v);
    case FieldType::Time: return toTime(v);
    case FieldType::String: return toText(v);
    case FieldType::Boolean: return toBoolean(v);
    case FieldType::Blob: return toBlob(v);
    case FieldType::Unknown: return v;
    }
    return std::nullopt;
}

// Numbers compared exactly; a double on either side compares as double.
int compareNumbers(const Value& a, const Value& b)
{
    // A Double on either side turns both into doubles. Otherwise both sides go to the larger scale
    // before comparing: 1.5 (15, scale 1) against 1.50 (150, scale 2) gives s = 2, then 15 × 10 =
    // 150 against 150, so they are equal.
    if (a.type() == FieldType::Double || b.type() == FieldType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const Decimal x = a.type() == FieldType::Integer ? Decimal {a.toInt64(), 0} : a.toDecimal();
    const Decimal y = b.type() == FieldType::Integer ? Decimal {b.toInt64(), 0} : b.toDecimal();
    const int s = std::max(x.scale, y.scale);
    const __int128 xv = x.unscaled * detail::pow10(s - x.scale);
    const __int128 yv = y.unscaled * detail::pow10(s - y.scale);
    return xv < yv ? -1 : (xv > yv ? 1 : 0);
}

// Date and Timestamp compare with each other through temporalKey.
bool isDateLike(FieldType t) { return t == FieldType::Date || t == FieldType::Timestamp; }

// Day and time of day: cheaper than comparing QDateTime objects row by row.
std::pair<qint64, int> temporalKey(const Value& v)
{
    // A Date keys as its day at time 0, so it equals a Timestamp at exactly midnight of the same
    // day and sorts before any later time that day.
    if (v.type() == FieldType::Date)
        return {v.toDate().toJulianDay(), 0};
    const QDateTime t = v.toDateTime();
    return {t.date().toJulianDay(), t.time().msecsSinceStartOfDay()};
}

// SQL-style logic: Unknown comes from NULL operands and never counts as a match.
enum class Tri { False, True, Unknown };

// NOT keeps Unknown as Unknown, so NOT over a NULL comparison still fails to match.
Tri notTri(Tri t) { return t == Tri::Unknown ? t : (t == Tri::True ? Tri::False : Tri::True); }

enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge };

} // namespace

// Converts with rescaling (keepNumericScale false), so the result takes the field's scale. A value
// that does not convert throws a DbError naming the value and the field.
Value coerceToField(const Value& v, const FieldDef& f)
{
    if (auto r = convert(v, f, false))
        return *r;
    throw DbError(QStringLiteral("Wartość '%1' nie pasuje do typu pola %2.").arg(v.toString(), f.name));
}

// Unlike the filter's Compare, two NULLs are equal here. Integer 2 equals Numeric 2.00 by value.
// Other differing types are never equal, so the text "1" is not the integer 1, and text equality
// is exact.
bool sameValue(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumericType(a.type()) && isNumericType(b.type()))
        return compareNumbers(a, b) == 0;
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case FieldType::String: return a.toString() == b.toString();
    case FieldType::Blob: return a.toBytes() == b.toBytes();
    case FieldType::Date: return a.toDate() == b.toDate();
    case FieldType::Time: return a.toTime() == b.toTime();
    case FieldType::Timestamp: return a.toDateTime() == b.toDateTime();
    case FieldType::Boolean: return a.toBool() == b.toBool();
    default: return Value::compare(a, b) == 0;
    }
}

// '%' takes any run of characters, including none, and '_' takes exactly one. There is no escape
// character. Example: text "abcbd", pattern "%bd": "a" mismatches 'b', so '%' takes "a"; "bc"
// fails at 'c', so '%' takes "ab"; then "abc"; then "bd" matches to the end.
bool likeMatches(QStringView text, QStringView pattern)
{
    // Iterative wildcard match: on a mismatch go back to the last '%' and let it take
    // one more character. Characters compare case-folded.
    const QChar* t = text.constData();
    const QChar* p = pattern.constData();
    const qsizetype tn = text.size(), pn = pattern.size();
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    while (ti < tn) {
        if (pi < pn && p[pi] == QLatin1Char('%')) {
            starP = pi++;
            starT = ti;
        } else if (pi < pn && (p[pi] == QLatin1Char('_') || same(p[pi], t[ti]))) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // Trailing '%' can match nothing, so "ab" matches "ab%%".
    while (pi < pn && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == pn;
}

// ---------------------------------------------------------------------------
// Expression tree

struct FilterExpression::Node {
    // The kind decides which members count. And and Or use left and right, Not uses left, IsNull
    // uses lhs and negated, Like uses lhs, pattern and negated, and Compare uses both operands and
    // op.
    enum Kind { And, Or, Not, Compare, Like, IsNull } kind;
    // Children are const and shared, so a parsed tree is never changed and copies of a
    // FilterExpression share it.
    std::shared_ptr<const Node> left, right;
    // Operands: a field index (>= 0) or a constant.
    int lhsField = -1, rhsField = -1;
    Value lhsConst, rhsConst;
    CmpOp op = CmpOp::Eq;
    bool negated = false;
    QString pattern;
    // deeper() computes this and refuses trees deeper than kMaxFilterDepth, since eval recurses
    // once per level.
    int depth = 1; // levels below and including this node

    // A row is anything that gives a field's value by index (a Row, a stored row).
    template <typename R> Value lhs(const R& r) const { return lhsField >= 0 ? r(lhsField) : lhsConst; }
    template <typename R> Value rhs(const R& r) const { return rhsField >= 0 ? r(rhsField) : rhsConst; }

    // Example: True AND Unknown gives Unknown, and Unknown AND False gives False because the right
    // side is still evaluated when the left is not False. Or mirrors this with True.
    template <typename R> Tri eval(const R& row) const
    {
        switch (kind) {
        case And: {
            const Tri a = left->eval(row);
            if (a == Tri::False)
                return a;
            const Tri b = right->eval(row);
            if (b == Tri::False)
                return b;
            return (a == Tri::True && b == Tri::True) ? Tri::True : Tri::Unknown;
        }
        case Or: {
            const Tri a = left->eval(row);
            if (a == Tri::True)
                return a;
            const Tri b = right->eval(row);
            if (b == Tri::True)
                return b;
            return (a == Tri::False && b == Tri::False) ? Tri::False : Tri::Unknown;
        }
        case Not: return notTri(left->eval(row));
        // IS NULL never yields Unknown: a NULL operand is exactly what it tests.
        case IsNull: {
            const bool n = lhs(row).isNull();
            return (n != negated) ? Tri::True : Tri::False;
        }
        case Like: {
            // Only a stored Text column gives a view here; a Row, a constant operand (index -1) or
            // another column kind falls through to the copying path below. A NULL is Unknown, so
            // even NOT LIKE does not match it.
            if (const std::optional<QStringView> t = row.text(lhsField)) { // stored text: no copy
                if (t->isNull())
                    return Tri::Unknown;
                return (likeMatches(*t, pattern) != negated) ? Tri::True : Tri::False;
            }
            const Value v = lhs(row);
            if (v.isNull())
                return Tri::Unknown;
            // Values of other types are matched through their text form, so integer 123 matches
            // '1%'.
            const bool m = likeMatches(v.toString(), pattern);
            return (m != negated) ? Tri::True : Tri::False;
        }
        case Compare: {
            const Value a = lhs(row);
            const Value b = rhs(row);
            // A NULL on either side makes every operator Unknown, so "x <> 5" also leaves out rows
            // where x is NULL.
            if (a.isNull() || b.isNull())
                return Tri::Unknown;
            const int c = compareValues(a, b);
            bool r = false;
            switch (op) {
            case CmpOp::Eq: r = c == 0; break;
            case CmpOp::Ne: r = c != 0; break;
            case CmpOp::Lt: r = c < 0; break;
            case CmpOp::Gt: r = c > 0; break;
            case CmpOp::Le: r = c <= 0; break;
            case CmpOp::Ge: r = c >= 0; break;
            }
            return r ? Tri::True : Tri::False;
        }
        }
        return Tri::Unknown;
    }

    // '=' and '<>' on texts are exact (case-sensitive) as the server compares them; only
    // Like ignores case. Ordering of texts follows the Polish alphabet.
    static int compareValues(const Value& a, const Value& b)
    {
        // Numbers compare by value and temporal values through temporalKey. Two texts are 0 only
        // when identical. When comparePolish ranks different texts as 0, code-unit order breaks
        // the tie, so an unequal pair never compares as 0 and Eq stays exact.
        const FieldType ta = a.type(), tb = b.type();
        if (isNumericType(ta) && isNumericType(tb))
            return compareNumbers(a, b);
        if (ta == FieldType::String && tb == FieldType::String) {
            const QString x = a.toString(), y = b.toString();
            if (x == y)
                return 0;
            const int c = comparePolish(x, y, false);
            return c != 0 ? c : (x < y ? -1 : 1);
        }
        if (isDateLike(ta) && isDateLike(tb)) {
            const auto x = temporalKey(a), y = temporalKey(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return Value::compare(a, b);
    }
};

// ---------------------------------------------------------------------------
// Parser

namespace {

// A filter can come from a file or another workstation: its nesting (brackets, NOT,
// chains of AND/OR) is bounded so that parsing and evaluating stay within the stack.
constexpr int kMaxFilterDepth = 500;

// Keywords are plain Ident tokens, recognised later and case-insensitively. Minus is separate from
// Number, so it only negates a number that follows it.
struct Token {
    enum Kind { End, Ident, QuotedIdent, String, Number, LParen, RParen, Op, Minus } kind = End;
    QString text;
    int pos = 0; // 1-based character position for messages
};

// Keeps a reference to the field list, so that list must outlive the parser. The token list always
// ends with one End token.
class FilterParser {
public:
    FilterParser(const QString& text, const QVector<FieldDef>& fields) : m_text(text), m_fields(fields) { tokenize(); }

    std::shared_ptr<const FilterExpression::Node> parseAll()
    {
        // One token means only End, as for an empty or all-blank filter. After parseOr, anything
        // left over, as in "a = 1 b", is reported at that token.
        if (m_tokens.size() == 1)
            fail(QStringLiteral("filtr jest pusty"));
        auto e = parseOr();
        if (cur().kind != Token::End)
            fail(QStringLiteral("nieoczekiwany tekst '%1' w pozycji %2").arg(cur().text).arg(cur().pos));
        return e;
    }

private:
    using NodeP = std::shared_ptr<const FilterExpression::Node>;
    using Node = FilterExpression::Node;

    [[noreturn]] void fail(const QString& what) const
    {
        throw DbError(QStringLiteral("Nieprawidłowy filtr \"%1\": %2.").arg(m_text.trimmed(), what));
    }

    // The whole text is split into tokens before parsing starts. A character outside the cases
    // below, such as '!', fails here, so only "<>" spells not-equal.
    void tokenize()
    {
        const QString& s = m_text;
        int i = 0;
        const int n = int(s.size());
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i + 1;
            if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                t.kind = c == QLatin1Char('(') ? Token::LParen : Token::RParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('=')) {
                t.kind = Token::Op;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
                t.kind = Token::Op;
                t.text = c;
                ++i;
                // Only "<=", ">=" and "<>" join into one token. "=<" stays two Op tokens and fails
                // later in parseOperand.
                if (i < n && (s[i] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i] == QLatin1Char('>'))))
                    t.text += s[i++];
            } else if (c == QLatin1Char('-')) {
                t.kind = Token::Minus;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                // '' inside a text (and "" inside a quoted name) stands for one quote.
                t.kind = c == QLatin1Char('\'') ? Token::String : Token::QuotedIdent;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s[i] == c) {
                        if (i + 1 < n && s[i + 1] == c) {
                            t.text += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    t.text += s[i++];
                }
                if (!closed)
                    fail(QStringLiteral("niezamknięty cudzysłów od pozycji %1").arg(t.pos));
            } else if (c == QLatin1Char('[')) {
                t.kind = Token::QuotedIdent;
                const int close = int(s.indexOf(QLatin1Char(']'), i + 1));
                if (close < 0)
                    fail(QStringLiteral("niezamknięty nawias [ od pozycji %1").arg(t.pos));
                t.text = s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
                t.kind = Token::Number;
                bool point = false;
                while (i < n && (s[i].isDigit() || (s[i] == QLatin1Char('.') && !point))) {
                    point = point || s[i] == QLatin1Char('.');
                    t.text += s[i++];
                }
                if (i < n && (s[i].isLetter() || s[i] == QLatin1Char('_')))
                    fail(QStringLiteral("błędna liczba w pozycji %1").arg(t.pos));
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                t.kind = Token::Ident;
                // After the first character, names may also hold digits, '_' and '$'.
                while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('$')))
                    t.text += s[i++];
            } else {
                fail(QStringLiteral("nieoczekiwany znak '%1' w pozycji %2").arg(c).arg(t.pos));
            }
            m_tokens.push_back(t);
        }
        // End sits just past the last character; its text and position appear in the messages.
        Token end;
        end.pos = n + 1;
        end.text = QStringLiteral("(koniec)");
        m_tokens.push_back(end);
    }

    const Token& cur() const { return m_tokens[m_pos]; }
    // Lookahead past the last token returns the End token rather than indexing beyond the list.
    const Token& peek(int k = 1) const { return m_tokens[std::min<int>(m_pos + k, int(m_tokens.size()) - 1)]; }
    bool isKeyword(const Token& t, const char* kw) const
    {
        return t.kind == Token::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    // parseOperand refuses these words as bare names, so a field named NULL has to be written as
    // "null" or [null].
    bool isAnyKeyword(const Token& t) const
    {
        for (const char* kw : {"and", "or", "not", "like", "is", "null"})
            if (isKeyword(t, kw))
                return true;
        return false;
    }

    // OR binds loosest, then AND, then NOT. Chains build to the left, so a OR b OR c is (a OR b)
    // OR c. Each operator adds one level of depth, which lets deeper() cut off chains of about 500
    // terms.
    NodeP parseOr()
    {
        NodeP l = parseAnd();
        while (isKeyword(cur(), "or")) {
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::Or;
            n->left = l;
            n->right = parseAnd();
            l = deeper(n);
        }
        return l;
    }

    NodeP parseAnd()
    {
        NodeP l = parseNot();
        while (isKeyword(cur(), "and")) {
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::And;
            n->left = l;
            n->right = parseNot();
            l = deeper(n);
        }
        return l;
    }

    // NOT takes only the next NOT, bracket or condition: NOT a = 1 AND b = 2 reads as (NOT a = 1)
    // AND b = 2. A bracket returns its inner node with no node of its own, so only Nesting counts
    // it.
    NodeP parseNot()
    {
        if (isKeyword(cur(), "not")) {
            // The guard raises the nesting count while this call runs and lowers it in its
            // destructor, even when a failure throws out of the recursion.
            const Nesting level(*this);
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::Not;
            n->left = parseNot();
            return deeper(n);
        }
        if (cur().kind == Token::LParen) {
            const Nesting level(*this);
            const int open = cur().pos;
            ++m_pos;
            NodeP e = parseOr();
            if (cur().kind != Token::RParen)
                fail(QStringLiteral("brak nawiasu zamykającego do nawiasu z pozycji %1").arg(open));
            ++m_pos;
            return e;
        }
        return parseCondition();
    }

    // One more bracket or NOT on the way down.
    struct Nesting {
        explicit Nesting(FilterParser& p) : m_p(p)
        {
            // Counts brackets and NOTs currently on the parser's call stack; AND and OR chains
            // loop instead of recursing and are bounded by deeper().
            if (++m_p.m_nesting > kMaxFilterDepth)
                m_p.tooDeep();
        }
        ~Nesting() { --m_p.m_nesting; }
        FilterParser& m_p;
    };

    [[noreturn]] void tooDeep() const
    {
        fail(QStringLiteral("wyrażenie jest zagnieżdżone głębiej niż %1 poziomów").arg(kMaxFilterDepth));
    }

    NodeP deeper(const std::shared_ptr<Node>& n) const
    {
        // Leaves have depth 1, and each node adds one to its deeper child.
        n->depth = 1 + std::max(n->left ? n->left->depth : 0, n->right ? n->right->depth : 0);
        if (n->depth > kMaxFilterDepth)
            tooDeep();
        return n;
    }

    // field is a column index (>= 0) or -1 for a literal. literalText keeps the spelling as typed,
    // so literalFor can convert it again to a field's type; describe is the operand as shown in
    // messages.
    struct Operand {
        int field = -1;
        Value value;
        QString literalText;
        bool isNumberLiteral = false;
        QString describe;
    };

    Operand parseOperand()
    {
        const Token t = cur();
        Operand o;
        if ((t.kind == Token::Ident && !isAnyKeyword(t)) || t.kind == Token::QuotedIdent) {
            ++m_pos;
            o.field = fieldIndex(t.text);
            // An empty quoted name such as "" or [] gets its own message.
            if (o.field < 0)
                fail(t.text.isEmpty() ? QStringLiteral("pusta nazwa pola w pozycji %1").arg(t.pos)
                                      : QStringLiteral("nieznane pole \"%1\"").arg(t.text));
            o.describe = t.text;
            return o;
        }
        if (t.kind == Token::String) {
            ++m_pos;
            o.literalText = t.text;
            o.value = Value(t.text);
            o.describe = QLatin1Char('\'') + t.text + QLatin1Char('\'');
            return o;
        }
        // Whitespace is already gone, so "- 5" reads as -5. A minus before a field or a text is
        // not accepted.
        bool neg = false;
        if (t.kind == Token::Minus && peek().kind == Token::Number) {
            neg = true;
            ++m_pos;
        }
        if (cur().kind == Token::Number) {
            o.literalText = (neg ? QStringLiteral("-") : QString()) + cur().text;
            o.isNumberLiteral = true;
            ++m_pos;
            // When parseDecimal gives nothing, the literal is reported as out of range.
            const auto d = detail::parseDecimal(o.literalText);
            if (!d)
                fail(QStringLiteral("liczba %1 jest poza zakresem").arg(o.literalText));
            // Literals with no fraction digits become Integer, as in toNumber.
            o.value = d->scale == 0 ? Value(d->unscaled) : Value(*d);
            o.describe = o.literalText;
            return o;
        }
        if (t.kind == Token::End)
            fail(QStringLiteral("niepełne wyrażenie na końcu"));
        fail(QStringLiteral("oczekiwano nazwy pola lub wartości zamiast '%1' w pozycji %2").arg(t.text).arg(t.pos));
    }

    int fieldIndex(const QString& name) const
    {
        // Names match case-insensitively; when two fields differ only in case, the first one is
        // always taken.
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // A literal takes the type of the field it is compared with.
    Value literalFor(const Operand& lit, const FieldDef& f)
    {
        // A String field uses the literal's raw text, so name = 12 compares with the text "12". An
        // Unknown field keeps the parsed value. Other types convert the text with
        // keepNumericScale, so qty = 2.5 on an integer field stays 2.5 and matches no row instead
        // of failing or rounding; a text such as 'abc' against a number fails here.
        std::optional<Value> v;
        if (f.type == FieldType::String)
            v = Value(lit.literalText);
        else if (f.type == FieldType::Unknown)
            v = lit.value;
        else
            v = convert(Value(lit.literalText), f, true);
        if (!v)
            fail(QStringLiteral("wartości %1 nie można porównać z polem \"%2\"").arg(lit.describe, f.name));
        return *v;
    }

    NodeP parseCondition()
    {
        Operand lhs = parseOperand();
        auto n = std::make_shared<Node>();
        n->lhsField = lhs.field;
        n->lhsConst = lhs.value;
        // The left operand of IS NULL or LIKE may itself be a constant; its index then stays -1.
        if (isKeyword(cur(), "is")) {
            ++m_pos;
            n->kind = Node::IsNull;
            if (isKeyword(cur(), "not")) {
                n->negated = true;
                ++m_pos;
            }
            if (!isKeyword(cur(), "null"))
                fail(QStringLiteral("po IS oczekiwano NULL lub NOT NULL w pozycji %1").arg(cur().pos));
            ++m_pos;
            return n;
        }
        // NOT is taken here only before LIKE, so "a NOT = 1" fails at NOT.
        if (isKeyword(cur(), "not") && isKeyword(peek(), "like")) {
            n->negated = true;
            ++m_pos;
        }
        if (isKeyword(cur(), "like")) {
            ++m_pos;
            if (cur().kind != Token::String)
                fail(QStringLiteral("po Like oczekiwano wzorca w apostrofach w pozycji %1").arg(cur().pos));
            n->kind = Node::Like;
            n->pattern = cur().text;
            ++m_pos;
            return n;
        }
        if (cur().kind != Token::Op)
            fail(cur().kind == Token::End ? QStringLiteral("brak warunku po \"%1\"").arg(lhs.describe)
                                          : QStringLiteral("oczekiwano operatora porównania zamiast '%1' w pozycji %2")
                                                .arg(cur().text)
                                                .arg(cur().pos));
        const QString op = cur().text;
        ++m_pos;
        n->kind = Node::Compare;
        // The tokenizer makes only six operator spellings, so the last branch is ">=".
        n->op = op == QLatin1String("=") ? CmpOp::Eq
            : op == QLatin1String("<>")  ? CmpOp::Ne
            : op == QLatin1String("<")   ? CmpOp::Lt
            : op == QLatin1String(">")   ? CmpOp::Gt
            : op == QLatin1String("<=")  ? CmpOp::Le
                                         : CmpOp::Ge;
        Operand rhs = parseOperand();
        n->rhsField = rhs.field;
        n->rhsConst = rhs.value;
        // The constant takes the field's type only when exactly one side is a field. Two constants
        // keep their parsed values, and two fields are compared as stored.
        if (lhs.field >= 0 && rhs.field < 0)
            n->rhsConst = literalFor(rhs, m_fields[lhs.field]);
        else if (rhs.field >= 0 && lhs.field < 0)
            n->lhsConst = literalFor(lhs, m_fields[rhs.field]);
        return n;
    }

    QString m_text;
    const QVector<FieldDef>& m_fields;
    QVector<Token> m_tokens;
    int m_pos = 0;
    int m_nesting = 0;
};

} // namespace

// The result keeps the original text alongside the root.
FilterExpression FilterExpression::parse(const QString& text, const QVector<FieldDef>& fields)
{
    FilterParser p(text, fields);
    FilterExpression e;
    e.m_root = p.parseAll();
    e.m_text = text;
    return e;
}

namespace {

struct RowFields {
    const Row& row;
    Value operator()(int i) const { return row[i]; }
    // A Row has no stored text to view, so LIKE always goes through the copied value.
    std::optional<QStringView> text(int) const { return std::nullopt; }
};

struct StoredFields {
    const RowStore& store;
    qsizetype row;
    Value operator()(int i) const { return store.value(row, i); }
    // A text column's value without copying it; a null view for NULL.
    std::optional<QStringView> text(int i) const
    {
        // A negative index is a constant operand, and only Text columns can give a view.
        if (i < 0 || store.kind(i) != RowStore::Kind::Text)
            return std::nullopt;
        return store.isNull(row, i) ? QStringView() : store.text(row, i);
    }
};

} // namespace

// A default FilterExpression without a root matches no row, and Unknown counts as no match.
bool FilterExpression::matches(const Row& row) const { return m_root && m_root->eval(RowFields {row}) == Tri::True; }

bool FilterExpression::matches(const RowStore& store, qsizetype row) const
{
    return m_root && m_root->eval(StoredFields {store, row}) == Tri::True;
}

} // namespace orven
