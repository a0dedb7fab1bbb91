/*
 * Turns the register list into a picker. The edit actions are removed and disabled, and the
 * toolbar keeps only sort and refresh. Enter and a double click on the grid emit wybor, and Esc
 * emits rezygnacja.
 */
#include "ListaWyboru.h"
#include <QKeyEvent>

namespace orven {

ListaWyboru::ListaWyboru(QWidget* parent) : ListWindow(parent)
{
    // The picker is not deleted on close, so its holder can read the choice after the modal run
    // and then delete the window itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    for (QAction* a : {AC_Pokaz, AC_Dodaj, AC_Popraw, AC_Usun}) {
        m_toolBar->removeAction(a);
        removeAction(a);
        a->setEnabled(false);
    }
    m_toolBar->clear();
    m_toolBar->addAction(AC_Sortuj);
    m_toolBar->addAction(AC_Odswiez);
    // Installed after the list's own filter, so it sees Enter and Esc first.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { emit wybor(); });
}

bool ListaWyboru::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // The search text is cleared before the signal is emitted, so it is not carried into
            // the picker's next use.
            wyczyscSzukanie();
            emit wybor();
            // Returning true keeps the key from reaching the list's own filter.
            return true;
        }
        if (ke->key() == Qt::Key_Escape) {
            wyczyscSzukanie();
            emit rezygnacja();
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}

} // namespace orven
