#pragma once
// "Użytkownicy": the users list with the user card and the permission editor.
#include "window/ListWindow.h"

class Tform_users : public orven::ListWindow {
    Q_OBJECT
public:
    explicit Tform_users(QWidget* owner);
    ~Tform_users() override;

    orven::Dataset* q_users = nullptr;        // the list (ID_USER, IDENTYFIKATOR, ...)
    QAction* AC_Sort = nullptr;               // "Sortuj" under this window's own name
    QAction* AC_NadajUprawnienia = nullptr;   // "&Uprawnienia", Alt+U

    void AC_NadajUprawnieniaExecute();

protected:
    void otworzEdycje(int mode, const orven::Value& key) override;
};

extern Tform_users* form_users;

namespace orven::core {
// Registers the users window for the "Użytkownicy" menu entry, the no-permission
// window for the main window's gate, and the sort dialog of every list window.
// The main program calls it once before it builds its main window.
void zarejestrujOknaUzytkownikow();

// The permission gate: the main window's when it exists, otherwise the same test
// and no-permission window here.
bool sprawdzUprawnienie(QWidget* owner, int idUprawnienia);
} // namespace orven::core
