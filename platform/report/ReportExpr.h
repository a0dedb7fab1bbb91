#pragma once
// The small expression language of report templates: field references, variables,
// page numbers, aggregates, arithmetic and comparisons. Nothing here runs a script:
// an expression is parsed once when the template loads and only reads values.
#include "platform/data/Value.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace orven::wydruk {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) { }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

enum class Builtin { Page, TotalPages, Date, Time, Line };

// What an expression may read while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value field(int fieldRef) const = 0; // index into the template's field refs
    virtual Value variable(int var) const = 0;
    virtual Value builtin(Builtin b) const = 0;
    virtual Value aggregate(int agg) const = 0;
};

// Names the parser resolves identifiers against; it records the references it meets.
class NameScope {
public:
    virtual ~NameScope() = default;
    virtual int datasetIndex(const QString& name) const = 0; // -1 unknown
    virtual int fieldRef(int dataset, const QString& field) = 0;
    virtual int variableIndex(const QString& name) const = 0; // -1 unknown
    // SUM/COUNT: expression (may be null for COUNT), optional data band name.
    virtual int aggregate(const QString& func, std::shared_ptr<const struct Expr> arg, const QString& bandName) = 0;
};

struct Expr {
    enum Kind { Const, Field, Var, Builtin_, Agg, Neg, Not, Bin, Func } kind = Const;
    Value constant;
    int index = 0; // field ref, variable, builtin or aggregate
    QString op; // Bin: + - * / = <> < <= > >= and or; Func: IIF ABS MAX MIN ROUND FORMAT
    std::vector<std::shared_ptr<const Expr>> args;
    int depth = 1; // levels below and including this node
    bool usesTotalPages() const;
    bool usesPage() const;
};
using ExprPtr = std::shared_ptr<const Expr>;

// Templates may come from a shared database: an expression nests at most this deep,
// and a number format is at most this wide and has at most this many decimals.
inline constexpr int kMaxExprDepth = 256;
inline constexpr int kMaxFormatWidth = 255;
inline constexpr int kMaxFormatDecimals = 18;

// Throws ReportError with the expression and the reason.
ExprPtr parseExpression(const QString& text, NameScope& scope);
// Integer and money arithmetic is checked: an overflow is a ReportError, never a wrong number.
Value evaluate(const Expr& e, const EvalContext& ctx);

// Number formats "# ### ##0.00 zł", "## ##0.00", "%2.2n zł"; dates as Qt patterns
// (default yyyy-MM-dd). Empty format: plain text of the value. ReportError for a
// format beyond the bounds above or a value out of range.
QString formatValue(const Value& v, const QString& numberFormat, const QString& dateFormat = {});
QString formatNumber(const Value& v, const QString& format);

} // namespace orven::wydruk
