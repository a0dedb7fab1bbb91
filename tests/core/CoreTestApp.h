#pragma once
// A QApplication for widget tests (gtest_main creates none).
#include "tests/support/TestApp.h"
#include <QApplication>
