#include "window/OpuszczeniePola.h"
#include <QApplication>

namespace orven::okna {

// The focus has already moved when the field hears it left.
bool odchodziDoRezygnacji(const QWidget* rezygnuj) { return rezygnuj && QApplication::focusWidget() == rezygnuj; }

} // namespace orven::okna
