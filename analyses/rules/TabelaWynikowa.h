#pragma once
// The table of UDX_WYN to which an analysis appends its main result: its name,
// the column type of each result field and the CREATE TABLE text.
#include "platform/data/Sql.h"
#include <QHash>

namespace orven::analizy {

QString nazwaTabeliWynikowej(int idAnalizy); // "ANALIZA_" + id
// " VARCHAR(n)", " INTEGER", ...; empty for a field that gets no column (boolean,
// memo, blob and the rest).
// A NUMERIC takes `precyzja` digits when known (above 0), else the widest its storage holds.
QString typKolumny(const FieldDef& pole, int precyzja = 0);
// "CREATE TABLE name (RUN_DATE_X TIMESTAMP, F1 T1, ... );". The table's and every
// column's name are checked as plain identifiers first: DbError names the one refused.
// `precyzje`: known NUMERIC precisions by field name (upper case).
QString ddlTabeliWynikowej(const QString& nazwa, const QVector<FieldDef>& pola,
                           const QHash<QString, int>& precyzje = {});

// The precision of each NUMERIC field that comes straight from a column of a Firebird
// table under its own name, read from the source database's metadata through `zrodlo`;
// by field name (upper case).
QHash<QString, int> precyzjeZrodla(SqlSession& zrodlo, const QVector<FieldDef>& pola);

// Fields typed only by their values (expressions of local SQL) take the type of
// their first value that is not NULL; texts take the longest value's length.
void uzupelnijTypy(QVector<FieldDef>& pola, const QVector<Row>& wiersze);

} // namespace orven::analizy
