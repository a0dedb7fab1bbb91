#pragma once
// The client-side filter language of datasets:
//   NAZWISKO Like 'Kow%' and (GMINA = 'Orle' or KWOTA >= 10.5) and not DATA_DOK < '2024-01-01'
//   [POLE Z SPACJA] IS NOT NULL, "POLE" <> 'O''Brien'
// Keywords and field names are case-insensitive. A literal compared with a field is
// converted to the field's type when the filter is parsed, so a value the field cannot
// hold is reported at once instead of silently matching nothing.
#include "Sql.h"
#include <memory>

namespace orven {
class RowStore;

class FilterExpression {
public:
    struct Node;

    // Throws DbError naming the problem (syntax, unknown field, unconvertible value).
    static FilterExpression parse(const QString& text, const QVector<FieldDef>& fields);

    // True when the row satisfies the expression. Comparisons with NULL are unknown,
    // as in SQL, so neither "X = 1" nor "not X = 1" keeps a row whose X is NULL.
    bool matches(const Row& row) const;
    bool matches(const RowStore& store, qsizetype row) const;

    const QString& text() const { return m_text; }

private:
    std::shared_ptr<const Node> m_root;
    QString m_text;
};

// Converts a value to a field's type (texts like '2024-01-31' or '12.50' included);
// throws DbError naming the field when the value cannot be held by it.
Value coerceToField(const Value& v, const FieldDef& f);

// Exact equality for change detection and locate: texts case-sensitive, numbers by
// value whatever their scale, NULL equal only to NULL.
bool sameValue(const Value& a, const Value& b);

// Like of the filter: '%' any run, '_' one character, case-insensitive (Polish letters too).
bool likeMatches(QStringView text, QStringView pattern);

} // namespace orven
