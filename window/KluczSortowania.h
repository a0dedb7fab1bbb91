#pragma once
// The grid sort key (a dataset's index field list, "F1:D;F2:A;F3") as the sort
// dialog reads and writes it, without any window.
#include <QString>
#include <QStringList>
#include <QVector>

namespace orven::okna {

// One entry of a key: the field name and its suffix ('A', 'D' or 0 when it has none).
struct WpisSortowania {
    QString pole;
    char przyrostek = 0;
    bool malejaco() const { return przyrostek == 'D'; }
};

// Entries in order: each closed by ";", the text after the last ";" is a final entry.
// The suffix is parsed off the name, so "ID_DOK" never matches "ID_DOK_TYP".
QVector<WpisSortowania> rozbijKluczSortowania(const QString& klucz);

// A grid column as the dialog sees it: its field and the field's display label.
struct KolumnaSortowania {
    QString pole;
    QString etykieta;
};

// A chosen column of "Kolumny wybrane": its label, ticked when descending.
struct WybranaKolumna {
    QString etykieta;
    bool malejaco = false;
    bool operator==(const WybranaKolumna&) const = default;
};

struct ListySortowania {
    QStringList dostepne; // alphabetical
    QVector<WybranaKolumna> wybrane; // in sort order
};

// Fills both lists from the dataset's key and the grid's columns; `pomijane` is the
// key field that is never offered.
ListySortowania wczytajListySortowania(const QString& kluczZbioru, const QVector<KolumnaSortowania>& kolumny,
                                       const QString& pomijane = {});

struct TytulKolumny {
    QString tytul;
    bool pogrubiony = false;
};

struct WynikSortowania {
    QString klucz; // empty: the dataset keeps its order
    QVector<TytulKolumny> tytuly; // one per grid column
};

// The new key and column titles for the chosen list ("Nazwisko(*1)", "Adres(2)").
WynikSortowania zastosujSortowanie(const QVector<WybranaKolumna>& wybrane, const QVector<KolumnaSortowania>& kolumny,
                                   const QString& pomijane = {});

// Inserts a label keeping the list in Polish alphabetical order.
void wstawAlfabetycznie(QStringList& lista, const QString& etykieta);

} // namespace orven::okna
