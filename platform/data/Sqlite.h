#pragma once
// SQLite 3 behind the same statement interface (local SQL over copied rows).
#include "RowStore.h"
#include "Sql.h"

struct sqlite3;

namespace orven {

class SqliteDatabase : public SqlSession {
public:
    explicit SqliteDatabase(const QString& path = ":memory:");
    ~SqliteDatabase() override;
    std::unique_ptr<PreparedStatement> prepare(const QString& positionalSql) override;
    // Creates a table with the given fields and copies the rows in (one transaction).
    void importTable(const QString& table, const QVector<FieldDef>& fields, const QVector<Row>& rows);
    // The same from fetched rows as they are stored, without making a Value of each.
    void importTable(const QString& table, const QVector<FieldDef>& fields, const RowStore& rows);

private:
    sqlite3* m_db = nullptr;
};

} // namespace orven
