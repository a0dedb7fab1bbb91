#include "registers/rules/PolaFormularza.h"
#include "platform/data/DisplayText.h"

namespace orven {

std::optional<Value> kwotaZTekstu(const QString& tekst, int miejsca, const QString& etykieta, QString* blad)
{
    const QString t = tekst.trimmed();
    if (t.isEmpty())
        return Value::null(FieldType::Numeric);
    const std::optional<Money> m = Money::parse(t);
    if (!m) {
        if (blad)
            *blad = QStringLiteral("Pole \"%1\": \"%2\" nie jest poprawną kwotą.").arg(etykieta, t);
        return std::nullopt;
    }
    if (m->truncate(miejsca) != *m) {
        if (blad)
            *blad = QStringLiteral("Pole \"%1\": kwota może mieć najwyżej %2 miejsca po przecinku.")
                        .arg(etykieta)
                        .arg(miejsca);
        return std::nullopt;
    }
    return Value(*m);
}

std::optional<Value> dataZTekstu(const QString& tekst, const QString& etykieta, QString* blad)
{
    const std::optional<QDate> d = parseTypedDate(tekst);
    if (d && !d->isValid())
        return Value::null(FieldType::Date);
    if (!d) {
        if (blad)
            *blad = QStringLiteral("Pole \"%1\": \"%2\" nie jest poprawną datą (rrrr-mm-dd).")
                        .arg(etykieta, tekst.trimmed());
        return std::nullopt;
    }
    return Value(*d);
}

QString zaDlugiTekst(const Dataset& ds)
{
    if (!ds.isActive() || (ds.isEmpty() && ds.state() != Dataset::State::Insert))
        return {};
    for (const FieldDef& f : ds.fields()) {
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

} // namespace orven
