#pragma once
// The list part of a picker: the register list's search, title sort, sort dialog
// and refresh inside a modal window, without the edit actions. A double click
// chooses; Enter and Esc go on to the picker's default and cancel buttons.
#include "window/ListWindow.h"
#include <QDialog>
#include <functional>

namespace orven::okna {

class ListaWyboru : public ListWindow {
    Q_OBJECT
public:
    // Set up as the member and locality pickers work: the second search variant,
    // cleared by a cell click, first title click descending, nothing on activation,
    // the list in the picker's own reading transaction.
    ListaWyboru(wspolne::Kontekst& k, QWidget* parent, const QString& keyField);

    // "Odśwież" closes the list and reopens it (in a fresh reading transaction either way).
    bool restartPrzyOdswiezeniu = true;

    // The picker's "Wybierz" action (F10), also run by a double click in the grid.
    QAction* dodajWybierz(QDialog* okno, std::function<void()> wybierz);

signals:
    void wybor();

protected:
    void przedOdswiezeniem() override;
};

} // namespace orven::okna
