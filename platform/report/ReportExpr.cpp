/*
 * Parses the text of a template expression into a tree of Expr nodes, evaluates that tree against
 * an EvalContext, and formats numbers and dates for printing. A hand-written tokenizer feeds a
 * recursive-descent Parser, and the Parser resolves every name through the NameScope while it
 * parses, so the tree holds only indices. Depth is limited in two ways: a nesting counter on the
 * way down and each node's depth on the way up. Together they keep parsing and the later recursive
 * evaluation within kMaxExprDepth levels. Evaluation treats null as the other side's zero and
 * turns integer or money overflow into a ReportError.
 */
#include "ReportExpr.h"
#include "platform/data/DecimalText.h"
#include "platform/data/DisplayText.h"
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace orven::wydruk {

// Walks the whole tree and returns true when any node in it is the TotalPages builtin.
bool Expr::usesTotalPages() const
{
    if (kind == Builtin_ && index == int(Builtin::TotalPages))
        return true;
    for (auto& a : args)
        if (a && a->usesTotalPages())
            return true;
    return false;
}

// Like usesTotalPages, but Page also counts, and a TotalPages node counts here as well.
bool Expr::usesPage() const
{
    if (kind == Builtin_ && (index == int(Builtin::TotalPages) || index == int(Builtin::Page)))
        return true;
    for (auto& a : args)
        if (a && a->usesPage())
            return true;
    return false;
}

namespace {

// End is the default type, so a freshly reset token and the end of the text look the same.
struct Token {
    enum Type { End, Number, String, Ident, Quoted, Op } type = End;
    QString text;
};

class Parser {
public:
    // Reads the first token at once, so every parse level can inspect m_tok without priming it.
    Parser(const QString& text, NameScope& scope) : m_text(text), m_scope(scope) { advance(); }

    // The text must hold exactly one expression. Anything left over fails here, such as the second
    // "=" in "a = b = c", because comparisons do not chain.
    ExprPtr parseAll()
    {
        auto e = parseOr();
        if (m_tok.type != Token::End)
            fail(QStringLiteral("nieoczekiwany element \"%1\"").arg(m_tok.text));
        return e;
    }

private:
    [[noreturn]] void fail(const QString& why) const
    {
        throw ReportError(QStringLiteral("Błąd wyrażenia [%1]: %2").arg(m_text, why));
    }

    // Skips white space and reads the next token into m_tok, moving m_pos past it. At the end of
    // the text m_tok stays End.
    void advance()
    {
        const QString& s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace())
            ++m_pos;
        m_tok = Token {};
        if (m_pos >= s.size())
            return;
        QChar c = s[m_pos];
        // A number starts with a digit and takes any run of digits and dots. So ".5" is not a
        // number, and "1.2.3" reaches parsePrimary as one token for the money parser to judge.
        if (c.isDigit()) {
            int b = m_pos;
            while (m_pos < s.size() && (s[m_pos].isDigit() || s[m_pos] == u'.'))
                ++m_pos;
            m_tok = {Token::Number, s.mid(b, m_pos - b)};
        } else if (c == u'\'') {
            QString out;
            ++m_pos;
            for (;;) {
                if (m_pos >= s.size())
                    fail(QStringLiteral("niezamknięty tekst"));
                if (s[m_pos] == u'\'') {
                    if (m_pos + 1 < s.size() && s[m_pos + 1] == u'\'') {
                        out += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                out += s[m_pos++];
            }
            m_tok = {Token::String, out};
        } else if (c == u'"') {
            int e = s.indexOf(u'"', m_pos + 1);
            if (e < 0)
                fail(QStringLiteral("niezamknięta nazwa pola"));
            m_tok = {Token::Quoted, s.mid(m_pos + 1, e - m_pos - 1)};
            m_pos = e + 1;
        } else if (c.isLetter() || c == u'_') {
            int b = m_pos;
            while (m_pos < s.size() && (s[m_pos].isLetterOrNumber() || s[m_pos] == u'_'))
                ++m_pos;
            if (m_pos < s.size() && s[m_pos] == u'#')
                ++m_pos;
            m_tok = {Token::Ident, s.mid(b, m_pos - b)};
        } else {
            // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
            static const QStringList two = {"<>", "<=", ">="};
            QString t2 = s.mid(m_pos, 2);
            if (two.contains(t2)) {
                m_tok = {Token::Op, t2};
                m_pos += 2;
                return;
            }
            if (QStringLiteral("()+-*/=<>,.").contains(c)) {
                m_tok = {Token::Op, QString(c)};
                ++m_pos;
                return;
            }
            fail(QStringLiteral("niedozwolony znak \"%1\"").arg(c));
        }
    }

    bool isOp(const char* op) const { return m_tok.type == Token::Op && m_tok.text == QLatin1String(op); }
    // The keywords and, or and not are ordinary identifier tokens, matched without regard to case.
    bool isWord(const char* w) const
    {
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expect(const char* op)
    {
        if (!isOp(op))
            fail(QStringLiteral("oczekiwano \"%1\"").arg(QLatin1String(op)));
        advance();
    }

    // Operator chains are built in loops, not by recursion, so only the depth computed by deeper
    // limits them. In 1+1+...+1 each further operator adds one level. The 256th operator makes
    // depth 257 and fails.
    ExprPtr bin(const QString& op, ExprPtr a, ExprPtr b) const
    {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Bin;
        e->op = op;
        e->args = {std::move(a), std::move(b)};
        return deeper(e);
    }

    // Tree depth of a new node: chains of operators count as well as brackets.
    ExprPtr deeper(const std::shared_ptr<Expr>& e) const
    {
        int d = 0;
        for (const auto& a : e->args)
            if (a)
                d = std::max(d, a->depth);
        e->depth = d + 1;
        if (e->depth > kMaxExprDepth)
            tooDeep();
        return e;
    }
    [[noreturn]] void tooDeep() const
    {
        fail(QStringLiteral("wyrażenie jest zagnieżdżone głębiej niż %1 poziomów").arg(kMaxExprDepth));
    }
    // One more bracket, sign, NOT or call on the way down.
    struct Nesting {
        // Counts recursion on the way down, which deeper cannot see because brackets add no node.
        // "((((1))))" has tree depth 1 but recurses four times, and this guard stops such input
        // after kMaxExprDepth levels.
        explicit Nesting(Parser& p) : m_p(p)
        {
            if (++m_p.m_nesting > kMaxExprDepth)
                m_p.tooDeep();
        }
        ~Nesting() { --m_p.m_nesting; }
        Parser& m_p;
    };

    // Precedence from loosest to tightest: or, and, not, comparison, + and -, * and /, unary
    // minus, primary. Each binary level folds to the left, so 8-3-2 is (8-3)-2 = 3.
    ExprPtr parseOr()
    {
        auto l = parseAnd();
        while (isWord("or")) {
            advance();
            l = bin("or", l, parseAnd());
        }
        return l;
    }
    ExprPtr parseAnd()
    {
        auto l = parseNot();
        while (isWord("and")) {
            advance();
            l = bin("and", l, parseNot());
        }
        return l;
    }
    ExprPtr parseNot()
    {
        if (isWord("not")) {
            const Nesting level(*this);
            advance();
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Not;
            e->args = {parseNot()};
            return deeper(e);
        }
        return parseCmp();
    }
    // Only one comparison is allowed per level. The result is returned after one operator and its
    // right side, so a second comparison is left over for parseAll to refuse.
    ExprPtr parseCmp()
    {
        auto l = parseAdd();
        for (const char* op : {"=", "<>", "<=", ">=", "<", ">"}) {
            if (isOp(op)) {
                advance();
                return bin(QLatin1String(op), l, parseAdd());
            }
        }
        return l;
    }
    ExprPtr parseAdd()
    {
        auto l = parseMul();
        while (isOp("+") || isOp("-")) {
            QString op = m_tok.text;
            advance();
            l = bin(op, l, parseMul());
        }
        return l;
    }
    ExprPtr parseMul()
    {
        auto l = parseUnary();
        while (isOp("*") || isOp("/")) {
            QString op = m_tok.text;
            advance();
            l = bin(op, l, parseUnary());
        }
        return l;
    }
    // Unary minus binds tighter than *, so -2*3 is (-2)*3. A run of minus signs recurses, and
    // Nesting bounds it.
    ExprPtr parseUnary()
    {
        if (isOp("-")) {
            const Nesting level(*this);
            advance();
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Neg;
            e->args = {parseUnary()};
            return deeper(e);
        }
        return parsePrimary();
    }

    ExprPtr parsePrimary()
    {
        auto e = std::make_shared<Expr>();
        // A number without a dot becomes a 64-bit integer, and too many digits fail here. A number
        // with a dot becomes Money, so 1.50 is an exact decimal, not a double.
        if (m_tok.type == Token::Number) {
            QString t = m_tok.text;
            advance();
            if (!t.contains(u'.')) {
                bool ok;
                qint64 v = t.toLongLong(&ok);
                if (!ok)
                    fail("zła liczba " + t);
                e->constant = Value(std::int64_t(v));
            } else {
                auto m = Money::parse(t);
                if (!m)
                    fail("zła liczba " + t);
                e->constant = Value(*m);
            }
            return e;
        }
        if (m_tok.type == Token::String) {
            e->constant = Value(m_tok.text);
            advance();
            return e;
        }
        // A bracket returns its inner tree directly and adds no node of its own.
        if (isOp("(")) {
            const Nesting level(*this);
            advance();
            auto in = parseOr();
            expect(")");
            return in;
        }
        if (m_tok.type != Token::Ident)
            fail(QStringLiteral("oczekiwano wartości"));

        QString name = m_tok.text;
        advance();
        // dataset.field: the data set must be known to the scope. fieldRef records the reference
        // and returns the index that EvalContext::field later reads.
        if (isOp(".")) {
            advance();
            int ds = m_scope.datasetIndex(name);
            if (ds < 0)
                fail(QStringLiteral("nieznany zbiór danych \"%1\"").arg(name));
            if (m_tok.type != Token::Ident && m_tok.type != Token::Quoted)
                fail(QStringLiteral("oczekiwano nazwy pola"));
            QString field = m_tok.text;
            advance();
            e->kind = Expr::Field;
            e->index = m_scope.fieldRef(ds, field);
            return e;
        }
        if (isOp("("))
            return parseCall(name);
        // A template variable is tried before the builtins and so hides a builtin of the same
        // name. A name ending in '#' never resolves to a variable, so Page# always means the page
        // number.
        int var = m_scope.variableIndex(name);
        if (var >= 0 && !name.endsWith(u'#')) {
            e->kind = Expr::Var;
            e->index = var;
            return e;
        }
        static const QList<QPair<QString, Builtin>> builtins = {{"Page#", Builtin::Page},
                                                                {"Page", Builtin::Page},
                                                                {"TotalPages#", Builtin::TotalPages},
                                                                {"TotalPages", Builtin::TotalPages},
                                                                {"Date", Builtin::Date},
                                                                {"Time", Builtin::Time},
                                                                {"Line#", Builtin::Line},
                                                                {"Line", Builtin::Line}};
        for (auto& [n, b] : builtins) {
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                e->kind = Expr::Builtin_;
                e->index = int(b);
                return e;
            }
        }
        fail(QStringLiteral("nieznana zmienna \"%1\"").arg(name));
    }

    // The function name is upper-cased, so sum( and SUM( mean the same call.
    ExprPtr parseCall(const QString& name)
    {
        const Nesting level(*this);
        expect("(");
        QString fn = name.toUpper();
        std::vector<ExprPtr> args;
        QString band;
        if (fn == "SUM" || fn == "COUNT") {
            // SUM(expression[, band]) / COUNT([band]): the band is a name, not a value.
            ExprPtr arg;
            if (fn == "SUM")
                arg = parseOr();
            // For SUM a comma introduces the band name. For COUNT an identifier straight after the
            // bracket is the band, so COUNT() names no band.
            if (fn == "SUM" ? isOp(",") : m_tok.type == Token::Ident) {
                if (fn == "SUM")
                    advance();
                if (m_tok.type != Token::Ident)
                    fail(QStringLiteral("oczekiwano nazwy pasma"));
                band = m_tok.text;
                advance();
            }
            expect(")");
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Agg;
            e->op = fn;
            // An aggregate keeps its argument in the scope, not in args, so its depth is taken
            // from the argument here.
            if (arg)
                e->depth = arg->depth + 1;
            e->index = m_scope.aggregate(fn, arg, band);
            return e;
        }
        // Fewest and most arguments of each function.
        static const QHash<QString, QPair<int, int>> arity = {{"IIF", {3, 3}}, {"ABS", {1, 1}},   {"MAX", {2, 2}},
                                                              {"MIN", {2, 2}}, {"ROUND", {1, 2}}, {"FORMAT", {2, 2}}};
        auto it = arity.constFind(fn);
        if (it == arity.constEnd())
            fail(QStringLiteral("nieznana funkcja \"%1\"").arg(name));
        // Arguments are parsed first and counted afterwards. ABS() fails the count with n = 0,
        // while ROUND(x) passes with 1 of its allowed 1 or 2.
        if (!isOp(")")) {
            args.push_back(parseOr());
            while (isOp(",")) {
                advance();
                args.push_back(parseOr());
            }
        }
        expect(")");
        const int n = int(args.size());
        if (n < it->first || n > it->second) {
            const QString want = it->first == it->second ? QString::number(it->first)
                                                         : QStringLiteral("%1 lub %2").arg(it->first).arg(it->second);
            fail(QStringLiteral("funkcja %1 wymaga %2 argumentów").arg(fn, want));
        }
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Func;
        e->op = fn;
        e->args = std::move(args);
        return deeper(e);
    }

    QString m_text;
    NameScope& m_scope;
    int m_pos = 0;
    int m_nesting = 0;
    Token m_tok;
};

// Boolean counts as numeric, so a boolean is compared by value through the money branch of
// compareValues, not as text.
bool isNumeric(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Double || t == FieldType::Boolean;
}

// Null takes part in arithmetic and comparisons as the other side's zero.
Value zeroLike(const Value& other)
{
    if (other.type() == FieldType::String)
        return Value(QString());
    return Value(std::int64_t(0));
}

[[noreturn]] void outOfRange() { throw ReportError(QStringLiteral("Błąd wyrażenia: wynik poza zakresem liczb.")); }

// Nulls are replaced first: null + 5 gives 5 and null + 'x' gives 'x'. Then + with any text side
// joins the texts, and any double makes the whole operation double. Two integers use checked
// 64-bit arithmetic, except for division. Everything else, integer division included, goes through
// Money.
Value arith(const QString& op, Value a, Value b)
{
    if (a.isNull())
        a = zeroLike(b);
    if (b.isNull())
        b = zeroLike(a);
    if (op == "+" && (a.type() == FieldType::String || b.type() == FieldType::String))
        return Value(a.toString() + b.toString());
    if (a.type() == FieldType::Double || b.type() == FieldType::Double) {
        double x = a.toDouble(), y = b.toDouble();
        if (op == "+")
            return Value(x + y);
        if (op == "-")
            return Value(x - y);
        if (op == "*")
            return Value(x * y);
        // Division of doubles by zero yields a null of type Double rather than infinity.
        if (y == 0)
            return Value::null(FieldType::Double);
        return Value(x / y);
    }
    // Division is left out here, so 7/2 is computed in Money rather than truncated to 3.
    if (a.type() == FieldType::Integer && b.type() == FieldType::Integer && op != "/") {
        std::int64_t x = a.toInt64(), y = b.toInt64(), r = 0;
        const bool over = op == "+" ? __builtin_add_overflow(x, y, &r)
            : op == "-"             ? __builtin_sub_overflow(x, y, &r)
                                    : __builtin_mul_overflow(x, y, &r);
        if (over)
            outOfRange();
        return Value(r);
    }
    // Money's own product and quotient check their range (std::overflow_error, turned
    // into a ReportError by evaluate); sums are checked here.
    Money x = a.toMoney(), y = b.toMoney();
    if (op == "+" || op == "-") {
        std::int64_t r = 0;
        if (op == "+" ? __builtin_add_overflow(x.units(), y.units(), &r)
                      : __builtin_sub_overflow(x.units(), y.units(), &r))
            outOfRange();
        return Value(Money::fromUnits(r));
    }
    if (op == "*")
        return Value(x * y);
    // Money division by zero also yields a null, of type Numeric.
    if (y.isZero())
        return Value::null(FieldType::Numeric);
    return Value(x / y);
}

// Returns -1, 0 or 1. Two nulls are equal, and one null becomes the other side's zero, so null = 0
// and null < 1 are both true. Numbers compare as doubles when either side is a double, otherwise
// exactly as Money. Any text side compares both sides as text through comparePolish. All other
// types go to Value::compare.
int compareValues(Value a, Value b)
{
    if (a.isNull() && b.isNull())
        return 0;
    if (a.isNull())
        a = zeroLike(b);
    if (b.isNull())
        b = zeroLike(a);
    if (isNumeric(a.type()) && isNumeric(b.type())) {
        if (a.type() == FieldType::Double || b.type() == FieldType::Double) {
            double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        Money x = a.toMoney(), y = b.toMoney();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.type() == FieldType::String || b.type() == FieldType::String)
        return comparePolish(a.toString(), b.toString(), false);
    return Value::compare(a, b);
}

// The exact value for a number format. A double column is a genuine binary float:
// its digits are those the double itself rounds to, then formatted like any decimal.
Decimal decimalOf(const Value& v, int decimals)
{
    if (v.type() != FieldType::Double)
        return v.toDecimal();
    // For example, 0.1 + 0.2 is 0.30000000000000004 as a double. With two decimals QString::number
    // gives "0.30", which is parsed back as an exact decimal. The requested decimals are clamped
    // to 0 through kMaxFormatDecimals.
    const auto d
        = detail::parseDecimal(QString::number(v.toDouble(), 'f', std::clamp(decimals, 0, kMaxFormatDecimals)));
    if (!d)
        outOfRange();
    return *d;
}

QString numberText(const Value& v, const NumberMask& mask)
{
    return formatMasked(decimalOf(v, mask.maxDecimals), mask);
}

// Half to even on the exact value (money and areas), like the rest of the system.
Value roundValue(const Value& v, int decimals)
{
    // Null and text values pass through unrounded.
    if (v.isNull() || v.type() == FieldType::String)
        return v;
    if (v.type() == FieldType::Double) {
        // Doubles round with std::nearbyint, which follows the current rounding mode; in the
        // default mode 2.5 becomes 2. The scale exponent is clamped to ±15.
        const double scale = std::pow(10.0, std::clamp(decimals, -15, 15));
        return Value(std::nearbyint(v.toDouble() * scale) / scale);
    }
    if (v.type() == FieldType::Integer && decimals >= 0)
        return v;
    // Money already has kScale decimals, so asking for as many or more only converts the value.
    if (decimals >= Money::kScale)
        return Value(v.toMoney());
    if (decimals >= 0)
        return Value(v.toMoney().roundHalfEven(decimals));
    // Tens, hundreds...: through the whole number of those units.
    Money unit = Money::fromInt(1);
    // Example ROUND(1250, -2): the unit is 100, 12.5 rounds half to even to 12, and 12 times 100
    // gives 1200 as Money. The exponent stops at 15.
    for (int i = 0; i < -decimals && i < 15; ++i)
        unit = unit * Money::fromInt(10);
    return Value((v.toMoney() / unit).roundHalfEven(0) * unit);
}

} // namespace

ExprPtr parseExpression(const QString& text, NameScope& scope)
{
    // Blank or all-space text is refused before any Parser is made.
    if (text.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Błąd wyrażenia []: puste wyrażenie"));
    Parser p(text, scope);
    return p.parseAll();
}

namespace {

// Recursion here is as deep as the tree, which parsing has bounded by kMaxExprDepth.
Value evalNode(const Expr& e, const EvalContext& ctx)
{
    switch (e.kind) {
    case Expr::Const: return e.constant;
    case Expr::Field: return ctx.field(e.index);
    case Expr::Var: return ctx.variable(e.index);
    case Expr::Builtin_: return ctx.builtin(Builtin(e.index));
    case Expr::Agg: return ctx.aggregate(e.index);
    // Negation is computed as 0 - x, so it shares arith's null handling and overflow check. -null
    // is 0, and negating the smallest int64 raises the out-of-range error.
    case Expr::Neg: return arith("-", Value(std::int64_t(0)), evalNode(*e.args[0], ctx));
    case Expr::Not: return Value(!evalNode(*e.args[0], ctx).toBool());
    case Expr::Bin: {
        // and and or short-circuit: the right side is not evaluated when the left side already
        // decides.
        if (e.op == "and")
            return Value(evalNode(*e.args[0], ctx).toBool() && evalNode(*e.args[1], ctx).toBool());
        if (e.op == "or")
            return Value(evalNode(*e.args[0], ctx).toBool() || evalNode(*e.args[1], ctx).toBool());
        Value a = evalNode(*e.args[0], ctx), b = evalNode(*e.args[1], ctx);
        if (e.op.size() == 1 && QStringLiteral("+-*/").contains(e.op))
            return arith(e.op, a, b);
        // Everything past the four arithmetic operators is a comparison, and the last one left is
        // >=.
        int c = compareValues(a, b);
        if (e.op == "=")
            return Value(c == 0);
        if (e.op == "<>")
            return Value(c != 0);
        if (e.op == "<")
            return Value(c < 0);
        if (e.op == "<=")
            return Value(c <= 0);
        if (e.op == ">")
            return Value(c > 0);
        return Value(c >= 0);
    }
    case Expr::Func: {
        if (e.op == "IIF")
            return evalNode(*e.args[0], ctx).toBool() ? evalNode(*e.args[1], ctx) : evalNode(*e.args[2], ctx);
        Value a = evalNode(*e.args[0], ctx);
        if (e.op == "ROUND")
            return roundValue(a, e.args.size() > 1 ? evalNode(*e.args[1], ctx).toInt() : 0);
        if (e.op == "FORMAT") {
            // The pattern serves as both the number and the date format, so FORMAT works on dates
            // as well as numbers.
            const QString pattern = evalNode(*e.args[1], ctx).toString();
            return Value(formatValue(a, pattern, pattern));
        }
        if (e.op == "ABS")
            return compareValues(a, Value(std::int64_t(0))) < 0 ? arith("-", Value(std::int64_t(0)), a) : a;
        Value b = evalNode(*e.args[1], ctx);
        // MAX and MIN return the first argument on a tie. A null counts as zero, so MAX(null, -1)
        // returns the null.
        int c = compareValues(a, b);
        if (e.op == "MAX")
            return c >= 0 ? a : b;
        return c <= 0 ? a : b;
    }
    }
    return {};
}

} // namespace

Value evaluate(const Expr& e, const EvalContext& ctx)
{
    // Arithmetic can raise std::overflow_error and std::domain_error, and both become a
    // ReportError. Both handlers throw, so control never reaches the end of the function without a
    // value.
    try {
        return evalNode(e, ctx);
    } catch (const std::overflow_error&) {
        outOfRange();
    } catch (const std::domain_error&) {
        throw ReportError(QStringLiteral("Błąd wyrażenia: dzielenie przez zero."));
    }
}

namespace {

[[noreturn]] void badFormat(const QString& format, const QString& why)
{
    // Only the first 64 characters of the format go into the message.
    throw ReportError(QStringLiteral("Błąd formatu \"%1\": %2.").arg(format.left(64), why));
}

QString formatNumberUnchecked(const Value& v, const QString& format);

} // namespace

QString formatNumber(const Value& v, const QString& format)
{
    // An overflow while formatting becomes the same out-of-range ReportError that evaluation uses.
    try {
        return formatNumberUnchecked(v, format);
    } catch (const std::overflow_error&) {
        outOfRange();
    }
}

namespace {

QString formatNumberUnchecked(const Value& v, const QString& format)
{
    // The %-form is searched for from the first '%'. For "Net %2.2n zł" the match "%2.2n" is
    // replaced by the number, grouped, with two decimals, padded to width 2. The texts "Net " and
    // " zł" around it are kept. A '%' without a valid form falls through to the mask.
    if (format.isEmpty())
        return v.toString();
    int pct = format.indexOf(u'%');
    if (pct >= 0) {
        static const QRegularExpression re(QStringLiteral("%(-?)(\\d*)(?:\\.(\\d+))?([dnfmgeDNFMGE])"));
        auto m = re.match(format, pct);
        if (m.hasMatch()) {
            QChar kind = m.captured(4).at(0).toLower();
            // Digits beyond the bounds (or beyond int) are refused, not taken as 0 or allocated.
            bool ok = true;
            const int width = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt(&ok);
            if (!ok || width > kMaxFormatWidth)
                badFormat(format, QStringLiteral("szerokość większa niż %1").arg(kMaxFormatWidth));
            // A missing precision means two decimals. The 'd' form ignores the precision and
            // prints whole numbers.
            const int prec = m.captured(3).isEmpty() ? 2 : m.captured(3).toInt(&ok);
            if (!ok || prec > kMaxFormatDecimals)
                badFormat(format, QStringLiteral("więcej miejsc po przecinku niż %1").arg(kMaxFormatDecimals));
            QString body;
            if (kind == u'd')
                body = numberText(v, NumberMask::fixed(0, false));
            else if (kind == u'f')
                body = numberText(v, NumberMask::fixed(prec, false));
            else if (kind == u'n' || kind == u'm')
                body = numberText(v, NumberMask::fixed(prec, true));
            // Scientific and shortest forms are those of a binary float by definition.
            else
                body = QString::number(v.toDouble(), kind.toLatin1(), prec);
            // The width only pads and never cuts a longer number. A '-' flag pads on the right
            // instead of the left.
            body = m.captured(1).isEmpty() ? body.rightJustified(width) : body.leftJustified(width);
            return format.left(m.capturedStart()) + body + format.mid(m.capturedEnd());
        }
    }
    const NumberMask mask = NumberMask::parse(format);
    // A format with no mask digits is printed as it stands, in place of the value.
    if (mask.isEmpty())
        return format; // a fixed text as the format
    if (mask.maxDecimals > kMaxFormatDecimals)
        badFormat(format, QStringLiteral("więcej miejsc po przecinku niż %1").arg(kMaxFormatDecimals));
    if (mask.minWholeDigits > kMaxFormatWidth)
        badFormat(format, QStringLiteral("szerokość większa niż %1").arg(kMaxFormatWidth));
    return numberText(v, mask);
}

} // namespace

QString formatValue(const Value& v, const QString& numberFormat, const QString& dateFormat)
{
    // A null prints as empty text whatever the format. Time values ignore dateFormat, and types
    // other than dates, times and numbers print their plain text.
    if (v.isNull())
        return {};
    switch (v.type()) {
    case FieldType::Date: return v.toDate().toString(dateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : dateFormat);
    case FieldType::Timestamp:
        return v.toDateTime().toString(dateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : dateFormat);
    case FieldType::Time: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Integer:
    case FieldType::Numeric:
    case FieldType::Double: return numberFormat.isEmpty() ? v.toString() : formatNumber(v, numberFormat);
    default: return v.toString();
    }
}

} // namespace orven::wydruk
