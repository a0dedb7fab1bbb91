/*
 * Converts between a dataset's sort key and the two lists of the sort dialog. A key is a sequence
 * of entries such as "NAZWA:D;DATA:A;", separated by ';', each with an optional A or D suffix.
 * rozbijKluczSortowania parses a key, wczytajListySortowania maps it onto the grid's columns, and
 * zastosujSortowanie builds the key and titles back from the lists.
 */
#include "window/KluczSortowania.h"
#include "platform/data/Value.h"

namespace orven::okna {

QVector<WpisSortowania> rozbijKluczSortowania(const QString& klucz)
{
    QVector<WpisSortowania> wpisy;
    QStringList kawalki;
    QString biezacy;
    // The key is split on every ';'. A trailing ';' adds no entry, but an empty piece before or
    // between separators becomes an entry with an empty field.
    for (const QChar c : klucz) {
        if (c == QLatin1Char(';')) {
            kawalki << biezacy;
            biezacy.clear();
        } else {
            biezacy += c;
        }
    }
    if (!biezacy.isEmpty())
        kawalki << biezacy;
    for (QString k : kawalki) {
        k = k.trimmed();
        WpisSortowania w;
        // Only A or D after the last colon counts as a suffix, in either case and with spaces
        // allowed. "NAZWA:d" gives field NAZWA descending, while "X:Y" stays field "X:Y" with no
        // suffix.
        const int dwukropek = k.lastIndexOf(QLatin1Char(':'));
        if (dwukropek >= 0) {
            const QString p = k.mid(dwukropek + 1).trimmed().toUpper();
            if (p == QLatin1String("D") || p == QLatin1String("A")) {
                w.przyrostek = p == QLatin1String("D") ? 'D' : 'A';
                k = k.left(dwukropek).trimmed();
            }
        }
        w.pole = k;
        wpisy << w;
    }
    return wpisy;
}

void wstawAlfabetycznie(QStringList& lista, const QString& etykieta)
{
    int i = 0;
    // In Polish order, an equal label goes after those already there.
    while (i < lista.size() && comparePolish(lista[i], etykieta) <= 0)
        ++i;
    lista.insert(i, etykieta);
}

ListySortowania wczytajListySortowania(const QString& kluczZbioru, const QVector<KolumnaSortowania>& kolumny,
                                       const QString& pomijane)
{
    ListySortowania l;
    auto wybrana = [&](const QString& etykieta) {
        for (const auto& w : l.wybrane)
            if (w.etykieta == etykieta)
                return true;
        return false;
    };
    for (const WpisSortowania& w : rozbijKluczSortowania(kluczZbioru)) {
        // The field pomijane stays out of both lists. Key fields with no column, and a field whose
        // label is already chosen, are skipped.
        if (!pomijane.isEmpty() && w.pole == pomijane)
            continue;
        QString etykieta;
        bool jest = false;
        for (const auto& k : kolumny)
            if (k.pole == w.pole) {
                etykieta = k.etykieta; // the last such column names it
                jest = true;
            }
        if (!jest || wybrana(etykieta))
            continue;
        l.wybrane << WybranaKolumna {etykieta, w.malejaco()};
    }
    for (const auto& k : kolumny)
        if (!wybrana(k.etykieta) && !l.dostepne.contains(k.etykieta))
            wstawAlfabetycznie(l.dostepne, k.etykieta);
    return l;
}

WynikSortowania zastosujSortowanie(const QVector<WybranaKolumna>& wybrane, const QVector<KolumnaSortowania>& kolumny,
                                   const QString& pomijane)
{
    WynikSortowania w;
    for (const auto& k : kolumny)
        w.tytuly << TytulKolumny {k.etykieta, false};
    int n = 1;
    for (const WybranaKolumna& pozycja : wybrane) {
        // Every column with the chosen label is sorted on and numbered, so two columns sharing a
        // label take n and n+1. With chosen [Nazwa descending, Data ascending], the key is
        // "NAZWA:D;DATA:A;" and the titles are "Nazwa(*1)" and "Data(2)".
        for (int c = 0; c < kolumny.size(); ++c) {
            if (kolumny[c].etykieta != pozycja.etykieta)
                continue;
            w.klucz += kolumny[c].pole;
            w.tytuly[c].pogrubiony = true;
            if (pozycja.malejaco) {
                w.klucz += QStringLiteral(":D");
                w.tytuly[c].tytul = kolumny[c].etykieta + QStringLiteral("(*") + QString::number(n) + QLatin1Char(')');
            } else {
                w.klucz += QStringLiteral(":A");
                w.tytuly[c].tytul = kolumny[c].etykieta + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
            }
            w.klucz += QLatin1Char(';');
            ++n;
        }
    }
    // pomijane is appended ascending only after at least one chosen column, so an empty choice
    // still gives an empty key.
    if (!w.klucz.isEmpty() && !pomijane.isEmpty())
        w.klucz += pomijane + QStringLiteral(":A");
    return w;
}

} // namespace orven::okna
