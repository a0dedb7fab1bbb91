#include "Aplikacja.h"

#include "platform/ui/Messages.h"

#include <exception>

namespace orven::ui {

bool Aplikacja::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ui::ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        // Not an exception object: shown as one with an empty text.
        ui::ShowException(QString());
    }
    exit(1);
    return false;
}

} // namespace orven::ui
