#pragma once
// One QApplication for widget tests (gtest_main creates none). It is never
// destroyed: tearing it down from exit handlers crashes in Qt's input devices.
#include <QApplication>

namespace orven::test {
inline QApplication* ensureApp()
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "orven_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(qApp);
}
} // namespace orven::test
