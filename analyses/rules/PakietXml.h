#pragma once
// The XML data packet of the engine's host modes: parameter values in, the main
// result out. Fields with their types in METADATA, one ROW element per record with
// one attribute per non-NULL value (numbers with a point, dates yyyy-MM-dd).
#include "platform/data/Sql.h"

namespace orven::analizy {

QString zapiszPakietXml(const QVector<FieldDef>& pola, const QVector<Row>& wiersze);
// Values come back as texts (NULL when the attribute is missing); DbError when the
// text is not such a packet.
ResultSet wczytajPakietXml(const QString& xml);

} // namespace orven::analizy
