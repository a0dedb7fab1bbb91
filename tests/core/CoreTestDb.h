#pragma once
// Fresh embedded ORVEN / UDX_SYS databases for the core tests.
#include "platform/data/Firebird.h"
#include "tests/support/TestDb.h"
#include <QString>

namespace orven::coretest {

inline ConnectionParams params(const QString& path) { return orven::test::embeddedParams(path); }

// Runs `sql` on its own transaction and commits.
inline void exec(Connection& c, const QString& sql, const Params& p = {})
{
    Transaction tr(c);
    tr.start();
    Query q(tr, sql);
    q.bind(p);
    q.exec();
    tr.commit();
}

inline Value scalar(Connection& c, const QString& sql, const Params& p = {})
{
    Transaction tr(c);
    tr.start();
    Query q(tr, sql);
    q.bind(p);
    const Row r = q.fetchOne();
    tr.commit();
    return r.isEmpty() ? Value() : r.value(0);
}

inline ResultSet rows(Connection& c, const QString& sql)
{
    Transaction tr(c);
    tr.start();
    Query q(tr, sql);
    ResultSet rs = q.fetchAll();
    tr.commit();
    return rs;
}

} // namespace orven::coretest
