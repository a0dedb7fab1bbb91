#pragma once
// The table of UDX_WYN to which an analysis appends its main result: its name,
// the column type of each result field and the CREATE TABLE text.
#include "platform/data/Sql.h"

namespace orven::analizy {

QString nazwaTabeliWynikowej(int idAnalizy);   // "ANALIZA_" + id
// " VARCHAR(n)", " INTEGER", ...; empty for a field that gets no column (boolean,
// memo, blob and the rest).
QString typKolumny(const FieldDef& pole);
// "CREATE TABLE name (RUN_DATE_X TIMESTAMP, F1 T1, ... );". The table's and every
// column's name are checked as plain identifiers first: DbError names the one refused.
QString ddlTabeliWynikowej(const QString& nazwa, const QVector<FieldDef>& pola);

// Fields typed only by their values (expressions of local SQL) take the type of
// their first value that is not NULL; texts take the longest value's length.
void uzupelnijTypy(QVector<FieldDef>& pola, const QVector<Row>& wiersze);

} // namespace orven::analizy
