#pragma once
// The programs' look: Fusion with a turquoise-grey palette ("Turquoise Gray"), and the
// face every window is laid out for.
#include <QStringList>

class QApplication;
class QFont;
class QPalette;
class QWidget;

namespace orven::ui {

QPalette turquoiseGrayPalette();
// Sets the Fusion style and the palette on the application.
void applyTurquoiseGrayStyle(QApplication& app);

// The windows' pixel sizes were laid out for Tahoma 8: a Tahoma-metric face at 8 points.
// Wine's Tahoma (package fonts-wine) is loaded from its files when fontconfig does not
// know a Tahoma; the families after it are the fallbacks, in order.
QStringList rodzinyCzcionkiOkien();
// fontconfig reads its configuration and font list on a thread of its own, while the
// application is made; the first use of the window face waits for it. A program calls
// it first thing in main.
void wczytajCzcionkiWTle();
QFont czcionkaOkien();
// Sets that face as the application's font (every program calls it once, at start).
void ustawCzcionkeOkien(QApplication& app);

// The width a window needs for its caption in a title bar (its face, about 10 points
// bold, with the icon and the buttons beside it).
int szerokoscNaTytul(const QString& tytul);
// Widens a window (at least, never narrows) so its caption is shown whole.
void dopasujDoTytulu(QWidget* okno);

} // namespace orven::ui
