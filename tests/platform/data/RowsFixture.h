#pragma once
// Field and value builders shared by the in-memory dataset tests.
#include "platform/data/Sql.h"

namespace orven::test {

inline FieldDef fd(const QString& name, FieldType t, int scale = 0)
{
    FieldDef f;
    f.name = name;
    f.type = t;
    f.scale = scale;
    return f;
}

inline Value dec(std::int64_t unscaled, int scale) { return Value(Decimal {unscaled, scale}); }
inline Value nul(FieldType t) { return Value::null(t); }

} // namespace orven::test
