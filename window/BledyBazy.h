#pragma once
// The sentence a user reads for a database error: Polish, naming the field (its
// display label where the dataset has one), never our class or file names.
#include "platform/data/DbError.h"
#include <QList>
#include <QString>

namespace orven {
class Dataset;
}

namespace orven::okna {

// `ds` is the dataset whose write failed (may be null); its edit buffer tells which
// field was too long or holds a character the database cannot store.
QString opisBleduBazy(const DbError& e, const Dataset* ds);
// The label a card shows for a column its users must fill ("Nr domu" for
// KONTRAH.ADR_NR_DOMU); empty for a column no card asks for.
QString etykietaKolumny(const QString& tabela, const QString& kolumna);

// A text a window wrote without a dataset: its field's label, the text and the
// column's length (0: not checked).
struct PoleTekstu {
    QString etykieta;
    QString tekst;
    int rozmiar = 0;
};
// The same sentence for a window that writes through a rule: `pola` tell which
// field was too long or holds a character the database cannot store.
QString opisBleduBazy(const DbError& e, const QList<PoleTekstu>& pola);

// The engine's own words behind `tekst`, the sentence a box shows for `e`, for the box's
// details: what the data layer kept apart, or the error's text the sentence stands for.
QString szczegolyBleduBazy(const DbError& e, const QString& tekst);

} // namespace orven::okna
