#pragma once
// What every ORVEN program sets up first: the embedded engine's configuration,
// Qt's own Polish texts for standard dialogs and buttons, the windows' face, the program's icon.
#include <QIcon>

class QApplication;
class QImage;

namespace orven::ui {

// The process environment as every ORVEN program needs it, written here and nowhere else:
// the embedded engine's FIREBIRD (przygotujSilnikWbudowany) and the language Qt reads
// (ustawJezykPolski). Call it first in main, before the first thread starts (the font
// thread, the start's database thread, the application object's and the engine's own):
// glibc's setenv while another thread reads the environment is undefined behaviour, and
// fontconfig, the engine and Qt all read it from their threads.
void przygotujSrodowisko();

// Makes Polish the program's language whatever the machine's: the default locale and the
// one Qt takes for the machine's, so the standard dialogs' sizes and dates and every text
// formatted by a locale read as in Poland. It writes the environment for a moment: only
// through przygotujSrodowisko, or in a test before its first thread.
void ustawJezykPolski();

// When the program's icon is drawn and given to the windows.
enum class IkonaProgramu {
    Teraz,
    // Once the first window is painted: that window is shown sooner, and takes the icon then.
    PoPierwszymOknie,
};

// Call right after the application object, before any window or database call;
// przygotujSrodowisko has run before the application object.
void przygotujProgram(QApplication& app, IkonaProgramu ikona = IkonaProgramu::Teraz);

// Loads Qt's Polish translations (package qt6-translations-l10n); false when missing.
bool zaladujTlumaczeniaQt(QApplication& app);

// The ORVEN icon (a water drop over a drained field), drawn at the usual sizes.
QIcon ikonaProgramu();
QImage obrazIkony(int rozmiar);

} // namespace orven::ui
