#pragma once
// One bank account of a company, in a savepoint of the company card's transaction:
// "Zapisz" keeps it for the card to commit, anything else undoes it.
#include "window/DbControls.h"
#include "window/DialogEdycji.h"
#include "platform/data/Firebird.h"
#include <QPushButton>

class Tform_rach_edit : public orven::okna::DialogEdycji {
    Q_OBJECT
public:
    Tform_rach_edit(orven::wspolne::Kontekst& k, QWidget* owner, orven::Transaction* tr);
    ~Tform_rach_edit() override;

    // What the card opens the account with, besides its mode and key.
    struct Opcje {
        int idSpolki = 0; // Dodaj: the company the new account is linked to
        bool kodEdytowalny = false; // Popraw: the code is writable (no report uses it)
        orven::Dataset* lista = nullptr; // Pokaz: the card's list whose row is shown
    };
    // Set before Otworz: Pokaz, Popraw or Dodaj (key null), which returns when the dialog has closed.
    void ustawOpcje(const Opcje& o) { m_opcje = o; }
    // The account was saved into the card's transaction.
    bool zapisano() const { return m_zapisano; }

    orven::Dataset* t_rach;
    orven::Dataset* t_wyst_rach;
    orven::okna::DbEdit* e_konto;
    orven::okna::DbEdit* e_bank;
    orven::okna::DbEdit* e_kod;
    orven::okna::DbEdit* e_bo;
    orven::okna::DbEdit* e_databo;
    orven::okna::DbCheckBox* cbx_aktywny;
    QPushButton* BitBtn1; // "Rezygnuj"
    QPushButton* BitBtn2; // "Zapisz"

private:
    class Strona;
    friend class Strona;
    orven::okna::DbEdit* pole(orven::Dataset* ds, const char* f, const QString& etykieta);
    void zbuduj(orven::Dataset* ds);
    void otworzZbiory(const orven::Value& id);
    void pokazModalnie();
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& klucz) override;
    QString opisBledu(const orven::DbError& e) const override;

    Opcje m_opcje;
    bool m_zapisano = false;
};
