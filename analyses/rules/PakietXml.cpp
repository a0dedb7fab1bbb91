/*
 * Converts between result rows and the XML data packet, and converts parameter text into values.
 * zapiszPakietXml writes the field metadata first and then one ROW per record, reading values by
 * field position. wczytajPakietXml rebuilds the fields and rows, every value as text.
 * wartoscParametru converts one parameter's text according to its type.
 */
#include "analyses/rules/PakietXml.h"
#include "common/Odmowa.h"
#include "analyses/rules/MakraSql.h"
#include "analyses/rules/ParametrWejsciowy.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace orven::wspolne;

namespace orven::analizy {

namespace {

QString typPakietu(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Integer:
        // Integer width follows the byte size: 2 gives i2, 4 gives i4, and any other size gives
        // i8.
        return f.bytes == 2 ? QStringLiteral("i2") : f.bytes == 4 ? QStringLiteral("i4") : QStringLiteral("i8");
    case FieldType::Numeric: return QStringLiteral("fixed");
    case FieldType::Double: return QStringLiteral("r8");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Time: return QStringLiteral("time");
    case FieldType::Timestamp: return QStringLiteral("dateTime");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Blob: return QStringLiteral("bin.hex");
    default: return QStringLiteral("string");
    }
}

} // namespace

QString zapiszPakietXml(const QVector<FieldDef>& pola, const QVector<Row>& wiersze)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef& f : pola) {
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), f.name);
        w.writeAttribute(QStringLiteral("fieldtype"), typPakietu(f));
        // WIDTH only for strings of positive size, DECIMALS only for numerics.
        if (f.type == FieldType::String && f.size > 0)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.size));
        if (f.type == FieldType::Numeric)
            w.writeAttribute(QStringLiteral("DECIMALS"), QString::number(f.scale));
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (const Row& r : wiersze) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        for (int i = 0; i < pola.size(); ++i) {
            const Value& v = r.value(i);
            // A NULL value writes no attribute, so reading the packet back gives NULL for that
            // field.
            if (v.isNull())
                continue;
            // Blobs go out as hex and everything else through tekstPola, so booleans are written
            // as 1 or 0.
            w.writeAttribute(pola[i].name,
                             v.type() == FieldType::Blob ? QString::fromLatin1(v.toBytes().toHex()) : tekstPola(v));
        }
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

ResultSet wczytajPakietXml(const QString& xml)
{
    ResultSet rs;
    QXmlStreamReader r(xml);
    bool pakiet = false;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto nazwa = r.name();
        if (nazwa == QLatin1String("DATAPACKET")) {
            pakiet = true;
        } else if (nazwa == QLatin1String("FIELD")) {
            FieldDef f;
            f.name = r.attributes().value(QLatin1String("attrname")).toString();
            f.displayLabel = f.name;
            f.type = FieldType::String;
            rs.fields << f;
        } else if (nazwa == QLatin1String("ROW")) {
            // The row is sized to the fields read so far, so FIELD elements must come before ROW.
            // Attributes that name no known field are dropped.
            Row row(rs.fields.size());
            for (const auto& a : r.attributes()) {
                const int i = rs.fieldIndex(a.name().toString());
                if (i >= 0)
                    row[i] = Value(a.value().toString());
            }
            rs.rows << row;
        }
    }
    // A parse error or a missing DATAPACKET element throws, while a packet without rows gives an
    // empty result.
    if (r.hasError() || !pakiet)
        throw DbError(QStringLiteral("Niepoprawny pakiet XML z wartościami parametrów: ")
                      + (r.hasError() ? r.errorString() : QStringLiteral("brak elementu DATAPACKET")));
    return rs;
}

Value wartoscParametru(const ParametrWejsciowy& p, const QString& tekst)
{
    // Numbers and dates are read from the trimmed text, but text parameters keep what was given,
    // untrimmed.
    const QString t = tekst.trimmed();
    bool ok = true;
    Value v;
    switch (p.Typ) {
    case 2:
    case 4:
    case 7: v = t.isEmpty() ? Value(0) : Value(std::int64_t(t.toLongLong(&ok))); break;
    case 3:
        // A comma is accepted as the decimal separator: "1,5" gives 1.5.
        v = t.isEmpty() ? Value(0.0) : Value(QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok));
        break;
    case 5: {
        // Only the first ten characters are read, so a time part is ignored. An empty text gives
        // an invalid date and is refused.
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        ok = d.isValid();
        v = Value(d);
        break;
    }
    default: v = Value(tekst);
    }
    // The refusal names the parameter's display name and quotes the untrimmed text.
    if (!ok)
        throw Odmowa(QStringLiteral("Parametr \"%1\"\nBłąd:\nNiepoprawna wartość: %2").arg(p.NazwaWyswietlana, tekst));
    return v;
}

} // namespace orven::analizy
