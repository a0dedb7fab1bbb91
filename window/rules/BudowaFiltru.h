#pragma once
// The texts of the grid filter builder: the filter handed to the list's dataset,
// the stored form with "[PYTANIE_n]" placeholders, the readable preview, and the
// substitution of asked values into a stored filter. The dataset evaluates the
// filter client-side; none of these texts ever goes into SQL.
#include "platform/data/Sql.h"
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orven::okna {

// Conditions in the order of the builder's condition list (its index is stored).
enum class WarunekFiltru { Rowne = 0, Rozne = 1, Wieksze = 2, Mniejsze = 3, Maska = 4 };
const QStringList& warunkiFiltru(); // "=", "<>", ">", "<", "Maska"

// One condition row as the builder holds it.
struct WierszFiltru {
    QString etykieta; // chosen caption; empty when nothing is chosen
    QString nazwaPola; // dataset field name resolved for the row
    int warunek = 0; // index into warunkiFiltru()
    QString wartosc; // as typed
    bool zapytaj = false; // ask the value when the stored filter is used
    bool wSrodku = false; // "Maska" matches anywhere
    int lacznik = 0; // to the next row: 0 none, 1 or, 2 and
    int nawiasyOtw = 0;
    int nawiasyZam = 0;
};

struct TekstyFiltru {
    QString zapisany; // with placeholders, stored in VRK_FILTR.FILTR
    QString zwracany; // what the caller applies
};

// The one quoting of a typed value: a text constant whose quotes are doubled, so
// the value can never end the constant and change the filter's structure.
QString cytujWartosc(const QString& value);
// The inside of cytujWartosc (quotes doubled, no surrounding quotes); for values
// put into a stored filter where its placeholder already stands between quotes.
QString wartoscWCytacie(const QString& value);

// The field name as the filter language reads it: plain when it is an identifier
// and no keyword, otherwise in double quotes.
QString nazwaPolaWFiltrze(const QString& field);

// The name of the field whose display label equals `caption`; the last equal
// field wins; empty when none.
QString poleOEtykiecie(const QVector<FieldDef>& fields, const QString& caption);

// Both texts for the rows in use (row number n = the index in `wiersze`).
TekstyFiltru zbudujFiltr(const QVector<WierszFiltru>& wiersze);
// "Pokaż filtr": captions and values in double quotes.
QString podgladFiltru(const QVector<WierszFiltru>& wiersze);

// The bracket label of row `numer` (1-based): "((" + " [warunek3] " + ")" after a
// bracket action, without the spaces when loaded from a stored filter.
QString etykietaNawiasow(int numer, int otw, int zam, bool zSpacjami);

// "[PYTANIE_" + n + "]".
QString znacznikPytania(int n);
// Puts each value in place of the first occurrence of its placeholder in `tekst`.
// All places are found in the stored text before anything is replaced, so a typed
// value is never searched for placeholders again. Values get their quotes doubled.
QString podstawPytania(const QString& tekst, const QMap<int, QString>& wartosci);

} // namespace orven::okna
