#include "Aplikacja.h"

#include "platform/data/DbError.h"
#include "platform/ui/Messages.h"

#include <exception>

namespace orven::ui {

bool Aplikacja::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        ui::ShowException(e.text(), e.detail());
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
