#pragma once
// The list part of a picker: the register list's search, title sort, sort dialog
// and refresh inside a modal window, without the edit actions. Enter and a double
// click choose, Esc leaves.
#include "core/ListWindow.h"
#include <functional>

namespace orven {

class ListaWyboru : public ListWindow {
    Q_OBJECT
public:
    explicit ListaWyboru(QWidget* parent = nullptr);
    // What "Odśwież" does with the transaction before the list is re-read.
    std::function<void()> przedOdswiezeniemFn;
    void wyczysc() { wyczyscSzukanie(); }
signals:
    void wybor();
    void rezygnacja();
protected:
    void przedOdswiezeniem() override { if (przedOdswiezeniemFn) przedOdswiezeniemFn(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace orven
