#pragma once
// ORVEN_SMOKE_LOGIN=1: once the login window is on screen the program says
// "ORVEN_LOGIN_SHOWN" on stdout and ends with code 0 (nobody logs in).
// ORVEN_SMOKE_LOGIN=main: the login window, once on screen, is confirmed with what it
// holds ("/USER:", "/PASS:", the settings' defaults) as a click on "OK" would; once the
// main window is on screen the program says "ORVEN_MAIN_SHOWN" and ends with code 0.
// In both, a message box is said on stdout ("ORVEN_MESSAGE: " and its text on one line)
// and closed unanswered, as its close button would.
#include "platform/ui/Messages.h"

class QWidget;

class SmokeLoginSeam : public orven::ui::ModalSeam {
public:
    SmokeLoginSeam();
    ~SmokeLoginSeam() override;
    static bool requested();
    // Whether the run goes on to the main window.
    bool doGlownego() const { return m_doGlownego; }
    int exec(QDialog* dialog) override;
    // Waits until `okno` is mapped and painted, then says so.
    static void pokazane(QWidget* okno, const char* napis);

private:
    orven::ui::ModalSeam* m_prev;
    bool m_doGlownego;
};
