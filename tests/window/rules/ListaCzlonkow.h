#pragma once
// A small members list for the list tools' tests (display labels as the registers set
// them), without widgets.
#include "platform/data/Sql.h"
#include <QDate>

namespace orven::test {

inline FieldDef pole(const char* name, FieldType t, const QString& label, int scale = 0, int size = 0)
{
    FieldDef f;
    f.name = QLatin1String(name);
    f.type = t;
    f.displayLabel = label;
    f.scale = scale;
    f.size = size;
    return f;
}

// ID_KONTRAH "Nr kontrahenta", NAZWISKO_IMIE "Nazwisko Imię", GMINA "Gmina",
// KWOTA "Kwota" (2 decimals), DATA_DOK "Data", ID_GMINA "ID_GMINA".
inline ResultSet czlonkowie()
{
    ResultSet rs;
    rs.fields = {pole("ID_KONTRAH", FieldType::Integer, QStringLiteral("Nr kontrahenta")),
                 pole("NAZWISKO_IMIE", FieldType::String, QStringLiteral("Nazwisko Imię"), 0, 80),
                 pole("GMINA", FieldType::String, QStringLiteral("Gmina"), 0, 40),
                 pole("KWOTA", FieldType::Numeric, QStringLiteral("Kwota"), 2),
                 pole("DATA_DOK", FieldType::Date, QStringLiteral("Data")),
                 pole("ID_GMINA", FieldType::Integer, QStringLiteral("ID_GMINA"))};
    auto row = [](int id, const char* naz, const char* gm, const char* kw, QDate d, int idg) {
        return Row {Value(id),
                    Value(QString::fromUtf8(naz)),
                    Value(QString::fromUtf8(gm)),
                    Value(Decimal {QString(kw).remove('.').toLongLong(), 2}),
                    Value(d),
                    Value(idg)};
    };
    rs.rows = {row(1, "Kowalski Jan", "Orle", "100.50", QDate(2024, 1, 10), 1),
               row(2, "Nowak Anna", "Orle", "20.25", QDate(2024, 2, 1), 1),
               row(3, "O'Brien Patrick", "Kęty", "5.00", QDate(2024, 3, 5), 2),
               row(4, "Makowska Ewa", "Kęty", "74.25", QDate(2024, 4, 1), 2),
               row(5, "Żak Kowal", "Wola", "0.10", QDate(2024, 5, 1), 3)};
    return rs;
}

} // namespace orven::test
