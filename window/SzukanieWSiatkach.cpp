/*
 * One filter object watches several grids and their viewports, and edits a search text the caller
 * owns through a reference, so that string must outlive the filter. Keys and focus arrive on the
 * grid and mouse presses on its viewport, which is why dodaj filters both. Each typed character
 * extends the text, shows it in the label and searches the grid that received the key.
 */
#include "SzukanieWSiatkach.h"
#include "platform/data/Dataset.h"
#include "platform/ui/DbGrid.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

namespace orven::okna {

KlawiszSzukania rodzajKlawisza(const QKeyEvent& ke)
{
    switch (ke.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return KlawiszSzukania::Konczy;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: return KlawiszSzukania::Ruch;
    default: break;
    }
    const QString t = ke.text();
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
        ds->locate(pole, Value(tekst), Dataset::LocateCaseInsensitive | Dataset::LocatePartial);
    } catch (const std::exception&) {
    }
}

SzukanieWSiatkach::SzukanieWSiatkach(QString& tekst, QLabel* pasek, QObject* parent)
    : QObject(parent), m_tekst(tekst), m_pasek(pasek)
{
}

void SzukanieWSiatkach::dodaj(ui::DbGrid* siatka)
{
    // The grid is stored both as a guarded QObject and as a raw grid pointer. Only the raw pointer
    // is used for searching.
    m_siatki << Siatka {siatka, siatka->viewport(), siatka};
    siatka->installEventFilter(this);
    siatka->viewport()->installEventFilter(this);
}

void SzukanieWSiatkach::wyczysc()
{
    m_tekst.clear();
    if (m_pasek)
        m_pasek->clear();
}

bool SzukanieWSiatkach::eventFilter(QObject* watched, QEvent* event)
{
    for (const Siatka& s : std::as_const(m_siatki)) {
        // A destroyed grid leaves a null guard and is skipped.
        if (!s.obiekt)
            continue;
        const QObject* g = s.obiekt.data();
        if (watched == s.widok.data() && event->type() == QEvent::MouseButtonPress) {
            wyczysc();
        } else if (watched == g && event->type() == QEvent::FocusIn) {
            // Coming back from another window or a popup is not entering the grid.
            const auto powod = static_cast<QFocusEvent*>(event)->reason();
            if (powod != Qt::ActiveWindowFocusReason && powod != Qt::PopupFocusReason)
                wyczysc();
        } else if (watched == g && event->type() == QEvent::KeyPress) {
            const auto* ke = static_cast<QKeyEvent*>(event);
            switch (rodzajKlawisza(*ke)) {
            case KlawiszSzukania::Konczy:
                // Enter and Esc still reach the window (Esc cancels a dialog).
                wyczysc();
                // Returning true only for Backspace keeps that key from reaching the grid.
                return ke->key() == Qt::Key_Backspace;
            case KlawiszSzukania::Ruch: wyczysc(); return false;
            case KlawiszSzukania::Znak:
                // For example, typing k and then o gives "ko", which is shown in the label and
                // searched in this grid's current column.
                m_tekst += ke->text();
                if (m_pasek)
                    m_pasek->setText(m_tekst);
                szukajWKolumnie(*s.siatka, m_tekst);
                return true;
            case KlawiszSzukania::Inny: break;
            }
        }
    }
    // Events of other objects, and keys of kind Inny, go on to their target.
    return QObject::eventFilter(watched, event);
}

} // namespace orven::okna
