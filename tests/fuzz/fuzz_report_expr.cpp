// Report expressions and number formats on their own: parsed against one data set
// and one variable, evaluated, the result formatted with a fuzzed format.
#include "FuzzInput.h"
#include "platform/report/ReportExpr.h"

namespace {

using namespace orven;
using namespace orven::wydruk;

class Scope : public NameScope {
public:
    int datasetIndex(const QString& name) const override { return name == QLatin1String("ds") ? 0 : -1; }
    int fieldRef(int, const QString& field) override
    {
        return field.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0 ? 0 : 1;
    }
    int variableIndex(const QString& name) const override { return name == QLatin1String("V") ? 0 : -1; }
    int aggregate(const QString&, std::shared_ptr<const Expr>, const QString&) override { return 0; }
};

class Context : public EvalContext {
public:
    Value field(int f) const override
    {
        return f == 0 ? Value(Money::fromUnits(9223372036854775807LL))
                      : Value(std::int64_t(-9223372036854775807LL - 1));
    }
    Value variable(int) const override { return Value(QStringLiteral("tekst")); }
    Value builtin(Builtin) const override { return Value(std::int64_t(1)); }
    Value aggregate(int) const override { return Value(Money::fromInt(5)); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // "expression\nformat": the first line is the expression, the rest the format.
    const QString in = test::text(data, size);
    const int nl = in.indexOf(QLatin1Char('\n'));
    const QString expr = nl < 0 ? in : in.left(nl);
    const QString format = nl < 0 ? QString() : in.mid(nl + 1);
    Scope scope;
    Context ctx;
    try {
        const ExprPtr e = parseExpression(expr, scope);
        const Value v = evaluate(*e, ctx);
        (void)formatValue(v, format, format);
    } catch (const ReportError&) {
    }
    try {
        (void)formatNumber(Value(Money::fromUnits(123456789)), format);
    } catch (const ReportError&) {
    }
    return 0;
}
