#pragma once
// The application object of every ORVEN program: an exception that escapes an event
// handler is shown by the application's exception display and the program ends,
// instead of unwinding through Qt's event loop.
#include <QApplication>

namespace orven::ui {

class Aplikacja : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace orven::ui
