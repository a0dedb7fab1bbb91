/*
 * Produces the texts of the grid filter builder from its condition rows. zbudujFiltr and
 * podgladFiltru walk the rows in order, adding brackets, field or caption, operator or Like
 * pattern, and the joining word; the quoting helpers keep typed values inside text constants. An
 * asked row is stored as the placeholder numbered by its row index, which podstawPytania later
 * replaces with the value keyed by that same number.
 */
#include "window/rules/BudowaFiltru.h"
#include "platform/data/SqlIdentifier.h"
#include <algorithm>

namespace orven::okna {

// Indexes match WarunekFiltru; "Maska" is never written as an operator but turned into a Like
// pattern.
const QStringList& warunkiFiltru()
{
    static const QStringList w {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral("<"),
                                QStringLiteral("Maska")};
    return w;
}

QString cytujWartosc(const QString& value) { return quoteSqlLiteral(value); }

// Drops the first and last characters of the quoted constant, e.g. the constant 'O''Brien' gives
// O''Brien.
QString wartoscWCytacie(const QString& value)
{
    const QString q = quoteSqlLiteral(value);
    return q.mid(1, q.size() - 2);
}

// Keywords compare case-insensitively, so a field named "or" is quoted while NAZWA stays plain; an
// empty name is returned as it is.
QString nazwaPolaWFiltrze(const QString& field)
{
    static const QStringList keywords {"AND", "OR", "NOT", "LIKE", "IS", "NULL"};
    if (field.isEmpty() || (isSqlIdentifier(field) && !keywords.contains(field.toUpper())))
        return field;
    return quoteSqlIdentifier(field);
}

QString poleOEtykiecie(const QVector<FieldDef>& fields, const QString& caption)
{
    QString name;
    for (const FieldDef& f : fields)
        if (f.displayLabel == caption)
            name = f.name;
    return name;
}

QString znacznikPytania(int n) { return QStringLiteral("[PYTANIE_%1]").arg(n); }

namespace {

bool jestMaska(const WierszFiltru& w) { return w.warunek == int(WarunekFiltru::Maska); }

QString nazwaWarunku(int i)
{
    const QStringList& w = warunkiFiltru();
    // An index outside the list falls back to "=", e.g. 7 gives "=".
    return i >= 0 && i < w.size() ? w[i] : w[0];
}

QString lacznikTekst(int lacznik)
{
    // Any value other than 1 or 2, including 0, adds no joining word.
    if (lacznik == 1)
        return QStringLiteral(" or ");
    if (lacznik == 2)
        return QStringLiteral(" and ");
    return {};
}

} // namespace

TekstyFiltru zbudujFiltr(const QVector<WierszFiltru>& wiersze)
{
    TekstyFiltru t;
    for (int n = 0; n < wiersze.size(); ++n) {
        const WierszFiltru& w = wiersze[n];
        const QString otw(w.nawiasyOtw, QLatin1Char('(')), zam(w.nawiasyZam, QLatin1Char(')'));
        const QString pole = nazwaPolaWFiltrze(w.nazwaPola);
        QString s = otw + pole, v = otw + pole;
        const QString znacznik = znacznikPytania(n);
        // zwracany always carries the value typed now; only zapisany puts the placeholder in place
        // of an asked value.
        if (!jestMaska(w)) {
            const QString op = QLatin1Char(' ') + nazwaWarunku(w.warunek) + QLatin1Char(' ');
            v += op + cytujWartosc(w.wartosc);
            // The quotes around the placeholder are written here, e.g. row 0 on NAZWA with "="
            // stores NAZWA = '[PYTANIE_0]'.
            if (w.zapytaj)
                s += op + QStringLiteral(" '") + znacznik + QStringLiteral("' ");
            else
                s += op + cytujWartosc(w.wartosc);
        } else {
            // The trailing % is always added, so without wSrodku a mask matches values that begin
            // with the text, e.g. "Kow" becomes the pattern Kow%.
            const QString przed = w.wSrodku ? QStringLiteral("%") : QString();
            const QString wzorzec = cytujWartosc(przed + w.wartosc + QLatin1Char('%'));
            if (w.zapytaj) {
                s += QStringLiteral(" Like ") + QStringLiteral(" '") + przed + znacznik + QStringLiteral("%' ");
                v += QStringLiteral(" Like ") + QLatin1Char(' ') + wzorzec + QLatin1Char(' ');
            } else {
                s += QStringLiteral(" Like ") + wzorzec;
                v += QStringLiteral(" Like ") + wzorzec;
            }
        }
        const QString koniec = zam + lacznikTekst(w.lacznik);
        t.zapisany += s + koniec;
        t.zwracany += v + koniec;
    }
    return t;
}

// Shows captions rather than field names and puts values in double quotes without doubling
// anything, so the result is for display only.
QString podgladFiltru(const QVector<WierszFiltru>& wiersze)
{
    QString out;
    const QString dq = QStringLiteral("\"");
    for (int n = 0; n < wiersze.size(); ++n) {
        const WierszFiltru& w = wiersze[n];
        out += QString(w.nawiasyOtw, QLatin1Char('('));
        out += dq + w.etykieta + dq;
        const QString znacznik = znacznikPytania(n);
        if (jestMaska(w)) {
            out += QStringLiteral(" Like ");
            const QString przed = w.wSrodku ? QStringLiteral("%") : QString();
            if (w.zapytaj)
                out += QStringLiteral(" '") + przed + znacznik + QStringLiteral("%' ");
            else
                out += dq + przed + w.wartosc + QStringLiteral("%") + dq;
        } else {
            out += QLatin1Char(' ') + nazwaWarunku(w.warunek) + QLatin1Char(' ');
            if (w.zapytaj)
                out += QStringLiteral(" '") + znacznik + QStringLiteral("' ");
            else
                out += dq + w.wartosc + dq;
        }
        out += QString(w.nawiasyZam, QLatin1Char(')'));
        out += lacznikTekst(w.lacznik);
    }
    return out;
}

QString etykietaNawiasow(int numer, int otw, int zam, bool zSpacjami)
{
    const QString srodek
        = zSpacjami ? QStringLiteral(" [warunek%1] ").arg(numer) : QStringLiteral("[warunek%1]").arg(numer);
    // Negative counts give no brackets; e.g. numer 3, otw 2, zam 1 with spaces gives "((
    // [warunek3] )".
    return QString(std::max(otw, 0), QLatin1Char('(')) + srodek + QString(std::max(zam, 0), QLatin1Char(')'));
}

QString podstawPytania(const QString& tekst, const QMap<int, QString>& wartosci)
{
    struct Miejsce {
        qsizetype pos;
        qsizetype len;
        QString wartosc;
    };
    QVector<Miejsce> miejsca;
    for (auto it = wartosci.cbegin(); it != wartosci.cend(); ++it) {
        const QString z = znacznikPytania(it.key());
        // Only the first occurrence is found; a value whose placeholder is absent is dropped.
        const qsizetype pos = tekst.indexOf(z);
        if (pos >= 0)
            miejsca.push_back({pos, z.size(), wartoscWCytacie(it.value())});
    }
    // Placeholders start with '[' and end with the first ']', so two never overlap.
    std::sort(miejsca.begin(), miejsca.end(), [](const Miejsce& a, const Miejsce& b) { return a.pos > b.pos; });
    QString out = tekst;
    // Places run from last to first, so replacing a later placeholder never shifts an earlier one,
    // e.g. places at 5 and 40 are done at 40 first.
    for (const Miejsce& m : miejsca)
        out.replace(m.pos, m.len, m.wartosc);
    return out;
}

} // namespace orven::okna
