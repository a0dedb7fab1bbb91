#include "window/OpuszczeniePola.h"
#include <QApplication>

namespace orven {

// The focus has already moved when the field hears it left.
bool odchodziDoRezygnacji(const QWidget* rezygnuj) { return rezygnuj && QApplication::focusWidget() == rezygnuj; }

} // namespace orven
