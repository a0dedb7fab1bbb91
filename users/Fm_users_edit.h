#pragma once
// "Dane Użytkownika": the user card, opened in a mode by the users list.
#include "window/EditWindow.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class Tform_users_edit : public orven::okna::EditWindow {
    Q_OBJECT
public:
    Tform_users_edit(orven::wspolne::Kontekst& k, QWidget* owner);

    orven::Dataset* t_users = nullptr;

    QLineEdit* dbe_identyfikator = nullptr;
    QLineEdit* dbe_imie = nullptr;
    QLineEdit* dbe_nazwisko = nullptr;
    QLineEdit* dbe_email = nullptr;
    QCheckBox* cbx_aktywny = nullptr;
    QCheckBox* cbx_uzyty = nullptr;
    // A new password only: the stored hash is never shown; left empty, a modified
    // user keeps the password he has.
    QLineEdit* dbe_haslo = nullptr;
    QPushButton* bt_rezygnuj = nullptr; // the base's BitBtn1
    QPushButton* bt_zapisz = nullptr; // the base's BitBtn2

protected:
    void nowyRekord() override;
    void pokazModalnie() override;
    bool przedZapisem() override;
    bool potwierdzUsuniecie() override;
    // Shown, "Zapisz" keeps its caption and only closes; "Rezygnuj" stays.
    bool zamknijWPokazie() const override { return false; }

private:
    void pokazRekord();
    void ustawEdycje(bool mozna);
    bool identyfikatorZajety(const QString& ident);
};
