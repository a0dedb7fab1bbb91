#pragma once
// "Kaskada" of the main window: the children one under another, each offset by a
// title bar, at a size a clerk can work in (the platform's cascade shrinks them).
class QMdiArea;

namespace orven::ui {

void kaskada(QMdiArea* obszar);

} // namespace orven::ui
