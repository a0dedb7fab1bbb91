/*
 * Classifies a key for the incremental search, and looks up the typed text in the grid's selected
 * column with the dataset's partial, case-insensitive locate.
 */
#include "SzukanieWSiatce.h"
#include "platform/data/Dataset.h"
#include "platform/ui/DbGrid.h"
#include <QKeyEvent>

namespace orven {

KlawiszSzukania rodzajKlawisza(const QKeyEvent& ke)
{
    switch (ke.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return KlawiszSzukania::Konczy;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return KlawiszSzukania::Ruch;
    default:
        break;
    }
    const QString t = ke.text();
    // Ctrl and Alt chords are left out so shortcuts never extend the search text.
    if (!t.isEmpty() && t.at(0).isPrint() && !(ke.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return KlawiszSzukania::Znak;
    return KlawiszSzukania::Inny;
}

void szukajWKolumnie(ui::DbGrid& siatka, const QString& tekst)
{
    Dataset* ds = siatka.dataset();
    const QString pole = siatka.columnField(siatka.selectedColumn());
    if (pole.isEmpty() || !ds || !ds->isActive())
        return;
    try {
        // The search is partial and ignores case, so "kow" matches a value such as "Kowalski".
        // Errors from locate are dropped.
        ds->locate(pole, Value(tekst), Dataset::LocateCaseInsensitive | Dataset::LocatePartial);
    } catch (const std::exception&) {
    }
}

} // namespace orven
