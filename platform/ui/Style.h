#pragma once
// The programs' look: Fusion with a turquoise-grey palette ("Turquoise Gray").
class QApplication;
class QPalette;

namespace orven::ui {

QPalette turquoiseGrayPalette();
// Sets the Fusion style and the palette on the application.
void applyTurquoiseGrayStyle(QApplication& app);

} // namespace orven::ui
