#include "Kaskada.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace orven::ui {

void kaskada(QMdiArea* obszar)
{
    if (!obszar)
        return;
    const auto okna = obszar->subWindowList(QMdiArea::StackingOrder);
    if (okna.isEmpty())
        return;
    const QSize pole = obszar->viewport()->size();
    const int krok = obszar->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    // Three quarters of the area, never under a window's own minimum, never over the area.
    for (int i = 0; i < okna.size(); ++i) {
        QMdiSubWindow* s = okna[i];
        if (s->isMinimized() || s->isMaximized())
            s->showNormal();
        const QSize min = s->minimumSizeHint().expandedTo(s->minimumSize());
        const int w = std::min(pole.width(), std::max(pole.width() * 3 / 4, min.width()));
        const int h = std::min(pole.height(), std::max(pole.height() * 3 / 4, min.height()));
        // Offsets start again at the corner when the next step would push a window out.
        const int miejscX = std::max(1, (pole.width() - w) / krok + 1);
        const int miejscY = std::max(1, (pole.height() - h) / krok + 1);
        const int n = i % std::min(miejscX, miejscY);
        s->setGeometry(n * krok, n * krok, w, h);
        s->raise();
    }
    obszar->setActiveSubWindow(okna.last());
}

} // namespace orven::ui
