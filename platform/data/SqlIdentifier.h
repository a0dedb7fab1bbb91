#pragma once
// Quoting of an SQL identifier for SQL text that must be composed (a table or
// column name checked against the fields first): one function for every such place.
#include <QString>

namespace orven {

// The name in double quotes, an inner double quote doubled.
QString quoteSqlIdentifier(const QString& name);

} // namespace orven
