#pragma once
// "Dane Użytkownika": the user card, opened in a mode by the users list.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

class Tform_users_edit : public QDialog {
    Q_OBJECT
public:
    explicit Tform_users_edit(QWidget* owner);
    ~Tform_users_edit() override;

    // Modes: 1 show, 2 modify, 3 add, 4 delete (the card is not shown). Returns when
    // the card has closed.
    void Otworz(int tryb, const orven::Value& klucz);

    std::unique_ptr<orven::Transaction> trs;   // committed by every save and delete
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
    QPushButton* bt_rezygnuj = nullptr;
    QPushButton* bt_zapisz = nullptr;

    void bt_zapiszClick();
    void bt_rezygnujClick();
    // "Rezygnuj", Esc and the title bar: a pending edit or insert is cancelled.
    void reject() override;

private:
    void otworzTabele();
    void pokazRekord();
    void ustawEdycje(bool mozna);
    bool identyfikatorZajety(const QString& ident);
    void wycofaj();
};

extern Tform_users_edit* form_users_edit;
