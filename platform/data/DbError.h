#pragma once
#include "Error.h"
#include <QString>

namespace orven {

// A database error with the engine's codes. gdsCode is the first GDS code of the
// status vector (335544347 not null, 335544349 / 335544665 unique key, ...).
class DbError : public Error {
public:
    DbError(const QString& text, long gdsCode = 0, int sqlCode = 0) : Error(text), m_gds(gdsCode), m_sql(sqlCode) { }
    long gdsCode() const { return m_gds; }
    int sqlCode() const { return m_sql; }

private:
    long m_gds;
    int m_sql;
};

} // namespace orven
