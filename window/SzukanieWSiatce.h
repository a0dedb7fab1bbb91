#pragma once
// Incremental search in a grid: what a key does to the search text, and finding the
// typed text in the grid's current column. The list window and the registers with
// several grids share it, so every grid searches the same way.
#include <QString>

class QKeyEvent;

namespace orven {
class Dataset;
namespace ui {
class DbGrid;
}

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

} // namespace orven
