#pragma once
// Incremental search in a grid: what a key does to the search text, and finding the
// typed text in the grid's current column. The list window and the registers with
// several grids share it, so every grid searches the same way.
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QLabel;

namespace orven {
class Dataset;
}
namespace orven::ui {
class DbGrid;
}
namespace orven::okna {
enum class KlawiszSzukania {
    Konczy, // Backspace, Return, Enter, Esc: the search text is cleared and the key is taken
    Ruch, // paging and arrows: the search text is cleared, the grid moves
    Znak, // a printable character without Ctrl or Alt: added to the search text
    Inny,
};
KlawiszSzukania rodzajKlawisza(const QKeyEvent& ke);

// Locates `tekst` from the start of the values of the grid's current column, ignoring
// case. A text that is no value of that column just finds nothing.
void szukajWKolumnie(ui::DbGrid& siatka, const QString& tekst);

// The search of a window's grids that share one search text, shown in a status
// bar's label (the first search variant): a typed character searches the grid's
// current column, Backspace, Enter and Esc clear the text (Enter and Esc then go
// on to the window), and so do the paging and arrow keys, a click in a grid and
// entering a grid.
class SzukanieWSiatkach : public QObject {
public:
    SzukanieWSiatkach(QString& tekst, QLabel* pasek, QObject* parent);
    void dodaj(ui::DbGrid* siatka);
    void wyczysc();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A grid and its viewport are told apart from their events as plain objects: events
    // reach the filter while the grid is being destroyed, when it is a grid no more.
    struct Siatka {
        QPointer<QObject> obiekt;
        QPointer<QObject> widok;
        ui::DbGrid* siatka;
    };
    QString& m_tekst;
    QPointer<QLabel> m_pasek;
    QList<Siatka> m_siatki;
};

} // namespace orven::okna
