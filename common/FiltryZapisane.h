#pragma once
// Stored filters of the list windows: VRK_FILTR (one row a filter, per window and
// grid) and VKQ_FILTR_POZ (one row a condition). Every value is bound; a store runs
// in one transaction and leaves nothing behind when any part of it fails.
#include "platform/data/Firebird.h"
#include <QString>
#include <QVector>

namespace orven::wspolne {

// One stored condition (one builder row with a chosen field).
struct PozycjaFiltru {
    int id = 0; // ID_FILTR_POZ (filled when read)
    QString pole; // POLE: the field name, "PUSTE" when none was resolved
    QString nazwaPola; // NAZWA_POLA: the chosen caption
    int idWarunku = 0; // ID_FILTR_WAR
    QString wartosc; // WART_DO
    int lacznik = 0; // OPERATOR: 1 or, 2 and, 0 none
    bool zapytaj = false; // ZAPYTAJ
    bool wSrodku = false; // W_SRODKU
    int nawiasyOtw = 0; // NAWIAS_OTW
    int nawiasyZam = 0; // NAWIAS_ZAM
};

// A filter as the builder's name list shows it.
struct NazwaFiltru {
    int id = 0;
    QString nazwa;
};

// A filter as the picker lists it (only filters with positions).
struct FiltrDoWyboru {
    int id = 0;
    QString nazwa;
    int zapytaj = 0; // greatest ZAPYTAJ of its positions
    QString filtr;
};

class FiltryZapisane {
public:
    // Column sizes of the two tables; longer input is refused before anything is written.
    static constexpr int kNazwa = 150, kFiltr = 1024, kNazwaPola = 120, kWartosc = 60, kPole = 60, kOkno = 60,
                         kWersja = 15;
    // The most conditions a filter has.
    static constexpr int kMaksPozycji = 20;

    explicit FiltryZapisane(Connection& c) : m_conn(&c) { }

    // Filters of a window and grid (names matched with `like`), by name; also those
    // without positions.
    QVector<NazwaFiltru> listaNazw(const QString& okno, const QString& siatka) const;
    // Filters of a window and grid that have at least one position, with the greatest
    // ZAPYTAJ and the stored text; no order.
    QVector<FiltrDoWyboru> listaDoWyboru(const QString& okno, const QString& siatka) const;
    // The positions of one filter in key order.
    QVector<PozycjaFiltru> pozycje(int idFiltru) const;

    // Stores a filter. idFiltru 0: a new filter (returns its key); otherwise overwrites
    // that filter's text, name, version and positions (returns idFiltru). Returns 0
    // and writes nothing when the name is empty or the filter to overwrite is gone.
    // Throws Odmowa on a text too long or too many conditions, DbError when the database
    // fails; either way with a Polish text, and rolls back.
    int zapisz(int idFiltru, const QString& nazwa, const QString& tekst, const QString& wersja, const QString& okno,
               const QString& siatka, const QVector<PozycjaFiltru>& pozycje) const;

private:
    Connection* m_conn;
};

} // namespace orven::wspolne
