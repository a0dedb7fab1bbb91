/*
 * Evaluates formula parameters and converts typed-in parameter text. ObliczParametry goes through
 * the parameters in order. For each parameter with a formula, PodstawParametry puts the current
 * value's text in place of every [Nazwa], and TVrkParser evaluates the result, which becomes the
 * parameter's value. Because the parameters before it are already updated, a formula sees their
 * computed values but the old values of the parameters after it.
 */
#include "analyses/rules/ParametryObliczane.h"
#include "analyses/rules/TVrkParser.h"
#include "common/OdczytPol.h"
#include "platform/data/DbError.h"
#include "platform/data/DecimalText.h"

#include <QDate>
#include <QRegularExpression>

namespace orven::analizy {

QString tekstDoWzoru(const Value& v)
{
    // An unassigned parameter cannot stand in a formula: its NULL value throws here.
    if (v.isNull())
        throw DbError(QStringLiteral("Nie można przekształcić wartości pustej (Null) na tekst."));
    switch (v.type()) {
    case FieldType::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // A timestamp contributes only its date.
    case FieldType::Timestamp: return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::Numeric:
    case FieldType::Double:
    case FieldType::Integer: return TVrkWartosc::zWartosci(v).tekst();
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return v.toString();
    }
}

QString PodstawParametry(const QString& wzor, const std::vector<ParametrWejsciowy>& parametry,
                         const QString& nazwaWyswietlana)
{
    QString wynik;
    qsizetype poz = 0;
    for (;;) {
        // Names match case-insensitively. For example, "[A]+1" with A = 5 becomes "5+1". A '['
        // with no ']' after it stays in the text as written.
        const qsizetype od = wzor.indexOf(u'[', poz);
        const qsizetype doo = od < 0 ? -1 : wzor.indexOf(u']', od + 1);
        if (od < 0 || doo < 0)
            break;
        const QString nazwa = wzor.mid(od + 1, doo - od - 1).toUpper();
        const ParametrWejsciowy* znaleziony = nullptr;
        for (const auto& p : parametry)
            if (p.Nazwa.toUpper() == nazwa) {
                znaleziony = &p;
                break;
            }
        // A bracketed name that matches no parameter fails the whole formula.
        if (!znaleziony)
            throw DbError(QStringLiteral("Błąd obliczania parametru ") + nazwaWyswietlana
                          + QStringLiteral("ze wzoru."));
        wynik += wzor.mid(poz, od - poz) + tekstDoWzoru(znaleziony->Wartosc);
        poz = doo + 1;
    }
    return wynik + wzor.mid(poz);
}

void ObliczParametry(std::vector<ParametrWejsciowy>& parametry)
{
    for (auto& p : parametry) {
        if (!p.CzyWzor)
            continue;
        const QString wyrazenie = PodstawParametry(p.Wzor, parametry, p.NazwaWyswietlana);
        TVrkParser parser;
        p.Wartosc = parser.Oblicz(wyrazenie, false).naWartosc();
    }
}

Value wartoscDomyslna(int typ)
{
    switch (typ) {
    case 2:
    case 4:
    case 7: return Value(std::int64_t(0));
    case 3: return Value(0.0);
    // A date parameter defaults to today.
    case 5: return Value(QDate::currentDate());
    case 6: return Value(QString());
    default: return Value();
    }
}

std::optional<Value> wartoscZEdycji(int typ, const QString& tekst)
{
    const QString t = tekst.trimmed();
    switch (typ) {
    case 2:
    case 4: {
        if (t.isEmpty())
            return Value(std::int64_t(0));
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // Values outside the 32-bit range are refused: "3000000000" gives nullopt.
        if (!ok || n < INT32_MIN || n > INT32_MAX)
            return std::nullopt;
        return Value(std::int64_t(n));
    }
    case 3: {
        if (t.isEmpty())
            return Value(0.0);
        // Only a comma decimal separator is accepted: "12,", ",5" and "-3,25" match, but "1.5" and
        // exponents do not.
        static const QRegularExpression liczba(QStringLiteral("^[+-]?\\d+(,\\d*)?$|^[+-]?,\\d+$"));
        if (!liczba.match(t).hasMatch())
            return std::nullopt;
        const auto d = detail::parseDecimal(t);
        if (!d)
            return std::nullopt;
        return Value(*d);
    }
    // Text is kept untrimmed. Dates, yes/no and every other type give nullopt.
    case 6: return Value(tekst);
    default: return std::nullopt;
    }
}

// The floating-point wording is chosen only for type 3; every other type gets the integer wording.
QString bladWartosci(const ParametrWejsciowy& p, const QString& tekst)
{
    // The conversion's text in the wording the expression parser uses.
    const QString konwersja = p.Typ == 3 ? QStringLiteral("' nie jest prawidłową wartością zmiennoprzecinkową")
                                         : QStringLiteral("' nie jest prawidłową wartością całkowitą");
    // What was typed is quoted short: a long paste does not make the message a page.
    return QStringLiteral("Parametr \"") + p.NazwaWyswietlana + QStringLiteral("\"\nBłąd:\n'")
        + wspolne::cytatWpisu(tekst.trimmed()) + konwersja;
}

} // namespace orven::analizy
