/*
 * Builds the CREATE TABLE text of an analysis's result table. Callers run uzupelnijTypy and
 * precyzjeZrodla first, then ddlTabeliWynikowej. It calls typKolumny to decide each field's column
 * type, or that the field gets no column. NUMERIC precision comes from the source table's metadata
 * where a field is that column unchanged.
 */
#include "analyses/rules/TabelaWynikowa.h"

namespace orven::analizy {

QString nazwaTabeliWynikowej(int idAnalizy) { return QStringLiteral("ANALIZA_") + QString::number(idAnalizy); }

QString typKolumny(const FieldDef& f, int precyzjaZrodla)
{
    switch (f.type) {
    case FieldType::String:
        // A text blob (memo) has no length: no column.
        return f.size > 0 ? QStringLiteral(" VARCHAR(%1)").arg(f.size) : QString();
    case FieldType::Integer:
        // The storage width picks the integer type; any width other than 2 or 4 (8, or unknown)
        // falls through to BIGINT.
        if (f.bytes == 2)
            return QStringLiteral(" SMALLINT");
        if (f.bytes == 4)
            return QStringLiteral(" INTEGER");
        return QStringLiteral(" BIGINT");
    case FieldType::Double: return QStringLiteral(" FLOAT");
    case FieldType::Numeric: {
        // The source column's own precision when known, else the widest its storage holds.
        const int precyzja = precyzjaZrodla > 0 ? precyzjaZrodla : f.bytes == 2 ? 4 : f.bytes == 4 ? 9 : 18;
        return QStringLiteral(" NUMERIC(%1,%2)").arg(precyzja).arg(f.scale);
    }
    case FieldType::Date: return QStringLiteral(" DATE");
    case FieldType::Time: return QStringLiteral(" TIME");
    case FieldType::Timestamp: return QStringLiteral(" TIMESTAMP");
    default: return {};
    }
}

QString ddlTabeliWynikowej(const QString& nazwa, const QVector<FieldDef>& pola, const QHash<QString, int>& precyzje)
{
    if (!isSqlIdentifier(nazwa))
        throw DbError(QStringLiteral("Niedozwolona nazwa tabeli wynikowej: ") + nazwa);
    QString ddl = QStringLiteral("CREATE TABLE ") + nazwa + QStringLiteral(" (RUN_DATE_X TIMESTAMP");
    for (const FieldDef& f : pola) {
        const QString typ = typKolumny(f, precyzje.value(f.name.toUpper()));
        // Fields with no column type are skipped before their names are checked, so their names
        // are never refused.
        if (typ.isEmpty())
            continue;
        // RUN_DATE_X is already the first column, so a field of that name would duplicate it.
        if (!isSqlIdentifier(f.name) || f.name.compare(QLatin1String("RUN_DATE_X"), Qt::CaseInsensitive) == 0)
            throw DbError(QStringLiteral("Niedozwolona nazwa kolumny tabeli wynikowej %1: %2").arg(nazwa, f.name));
        ddl += QStringLiteral(", ") + f.name + typ;
    }
    return ddl + QStringLiteral(" );");
}

QHash<QString, int> precyzjeZrodla(SqlSession& zrodlo, const QVector<FieldDef>& pola)
{
    QHash<QString, int> wynik;
    for (const FieldDef& f : pola) {
        // Only NUMERIC fields that name an origin table are looked up, one metadata query each.
        if (f.type != FieldType::Numeric || f.origin.isEmpty())
            continue;
        // Only a column of that table with the same name, scale and storage: an alias
        // naming another column is left at the storage's width.
        Query q(zrodlo,
                QStringLiteral("select f.rdb$field_precision, f.rdb$field_scale, f.rdb$field_length "
                               "from rdb$relation_fields rf "
                               "join rdb$fields f on (f.rdb$field_name = rf.rdb$field_source) "
                               "where rf.rdb$relation_name = :R and rf.rdb$field_name = :F"));
        const ResultSet rs
            = q.bind(QStringLiteral("R"), f.origin).bind(QStringLiteral("F"), f.name.toUpper()).fetchAll();
        if (rs.rows.isEmpty())
            continue;
        const Row& r = rs.rows.first();
        const Value p = r.value(rs.column(QStringLiteral("RDB$FIELD_PRECISION")));
        const int precyzja = p.isNull() ? 0 : p.toInt();
        // The metadata holds the scale as a negative number, hence the negation. A precision that
        // is NULL or 0 leaves the field out, so typKolumny falls back to the storage width.
        if (precyzja > 0 && -r.value(rs.column(QStringLiteral("RDB$FIELD_SCALE"))).toInt() == f.scale
            && r.value(rs.column(QStringLiteral("RDB$FIELD_LENGTH"))).toInt() == f.bytes)
            wynik.insert(f.name.toUpper(), precyzja);
    }
    return wynik;
}

void uzupelnijTypy(QVector<FieldDef>& pola, const QVector<Row>& wiersze)
{
    for (int i = 0; i < pola.size(); ++i) {
        FieldDef& f = pola[i];
        if (f.type != FieldType::Unknown)
            continue;
        for (const Row& r : wiersze) {
            // Rows are read by position: column i of each row belongs to field i.
            const Value& v = r.value(i);
            if (v.isNull())
                continue;
            if (f.type == FieldType::Unknown)
                f.type = v.type();
            // A non-text type is settled by its first non-NULL value; texts go on through every
            // row to find the longest.
            if (f.type != FieldType::String)
                break;
            f.size = std::max(f.size, int(v.toString().size()));
        }
        // Texts that are all empty would give size 0, which typKolumny turns into no column; a
        // width of 1 keeps the column. A field whose values are all NULL stays Unknown.
        if (f.type == FieldType::String && f.size == 0)
            f.size = 1;
    }
}

} // namespace orven::analizy
