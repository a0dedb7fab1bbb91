#pragma once
// "Użytkownicy": the users list with the user card and the permission editor.
#include "window/ListWindow.h"

class Tform_users : public orven::okna::ListWindow {
    Q_OBJECT
public:
    Tform_users(orven::wspolne::Kontekst& k, QWidget* owner);

    orven::Dataset* q_users = nullptr; // the list (ID_USER, IDENTYFIKATOR, ...)
    QAction* AC_Sort = nullptr; // "Sortuj" under this window's own name
    QAction* AC_NadajUprawnienia = nullptr; // "&Uprawnienia", Alt+U

    void AC_NadajUprawnieniaExecute();

protected:
    void otworzEdycje(orven::wspolne::TrybEdycji mode, const orven::Value& key) override;
};
