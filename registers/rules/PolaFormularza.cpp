/*
 * Turns typed text into field values and checks text lengths against their columns before a record
 * is written.
 */
#include "registers/rules/PolaFormularza.h"

using namespace orven::wspolne;

namespace orven::rejestry {

std::optional<Value> liczbaZTekstu(const QString& tekst, const PoleLiczbowe& pole, QString* blad)
{
    const OdczytLiczby w = odczytajLiczbe(tekst, pole);
    if (!w) {
        if (blad)
            *blad = w.blad;
        return std::nullopt;
    }
    if (w.pusty)
        return Value::null(pole.rodzaj == RodzajLiczby::Calkowita ? FieldType::Integer : FieldType::Numeric);
    if (pole.rodzaj == RodzajLiczby::Calkowita)
        return Value(w.wartosc.units() / Money::kOne);
    return Value(w.wartosc);
}

QString zaDlugiTekst(const Dataset& ds)
{
    // Without an active dataset, or with no row unless one is being inserted, there is no current
    // value to measure.
    if (!ds.isActive() || (ds.isEmpty() && ds.state() != Dataset::State::Insert))
        return {};
    for (const FieldDef& f : ds.fields()) {
        // Columns with no declared size are not checked.
        if (f.type != FieldType::String || f.size <= 0)
            continue;
        const Value v = ds.value(f.name);
        if (!v.isNull() && v.toString().size() > f.size)
            return QStringLiteral("Pole \"%1\" może mieć najwyżej %2 znaków (wpisano %3).")
                .arg(f.displayLabel.isEmpty() ? f.name : f.displayLabel)
                .arg(f.size)
                .arg(v.toString().size());
    }
    return {};
}

} // namespace orven::rejestry
