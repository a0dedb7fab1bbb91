#pragma once
// ORVEN_SMOKE_LOGIN=1: once the login window is on screen the program says
// "ORVEN_LOGIN_SHOWN" on stdout and ends with code 0 (nobody logs in).
#include "platform/ui/Messages.h"

class SmokeLoginSeam : public orven::ui::ModalSeam {
public:
    SmokeLoginSeam();
    ~SmokeLoginSeam() override;
    static bool requested();
    int exec(QDialog* dialog) override;

private:
    orven::ui::ModalSeam* m_prev;
};
