#pragma once
// A QApplication for widget tests (gtest_main creates none).
#include <QApplication>

namespace orven::coretest {
inline void ensureApp()
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "orven_core_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}
} // namespace orven::coretest
