#pragma once
#include <QString>
#include <stdexcept>

namespace orven {

// A database error with the engine's codes. gdsCode is the first GDS code of the
// status vector (335544347 not null, 335544349 / 335544665 unique key, ...).
class DbError : public std::runtime_error {
public:
    DbError(const QString& text, long gdsCode = 0, int sqlCode = 0)
        : std::runtime_error(text.toStdString()), m_text(text), m_gds(gdsCode), m_sql(sqlCode)
    {
    }
    const QString& text() const { return m_text; }
    long gdsCode() const { return m_gds; }
    int sqlCode() const { return m_sql; }

private:
    QString m_text;
    long m_gds;
    int m_sql;
};

} // namespace orven
