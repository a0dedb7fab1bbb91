#pragma once
// Fresh embedded ORVEN / UDX_SYS databases for the core tests.
#include "platform/data/Firebird.h"
#include "tests/support/TestDb.h"
#include <QString>

namespace orven::test {

inline ConnectionParams params(const QString& path) { return orven::test::embeddedParams(path); }

// Each on its own transaction, committed.
inline void exec(Connection& c, const QString& sql, const Params& p = {}) { orven::test::execCommitted(c, sql, p); }
inline Value scalar(Connection& c, const QString& sql, const Params& p = {})
{
    return orven::test::scalarCommitted(c, sql, p);
}
inline ResultSet rows(Connection& c, const QString& sql) { return orven::test::rowsCommitted(c, sql); }

} // namespace orven::test
