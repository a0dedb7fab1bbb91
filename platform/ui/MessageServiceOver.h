#pragma once
// A box shown over a given window rather than over whatever window the system calls
// active at that moment: one shown while another window is being deactivated may
// otherwise stay behind until the next input event.
#include "platform/ui/Messages.h"

namespace orven::ui {

// A message service that can place a box over a window (the real one does; a test
// double may, to see which window was asked for).
class MessageServiceOver {
public:
    virtual ~MessageServiceOver() = default;
    virtual int messageBoxOver(QWidget* parent, const QString& text, const QString& caption, int flags) = 0;
};

// MessageBox over `parent`'s window; a service that cannot place boxes shows it as MessageBox does.
int MessageBox(QWidget* parent, const QString& text, const QString& caption, int flags);

} // namespace orven::ui
