#pragma once
// A QApplication for widget tests (gtest_main creates none).
#include "tests/support/TestApp.h"
#include <QApplication>

namespace orven::coretest {
inline void ensureApp() { orven::test::ensureApp(); }
} // namespace orven::coretest
