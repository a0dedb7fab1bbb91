#pragma once
// "Pozycja dekretu": one position of a posting template, in a savepoint of the template
// window's transaction (the template's lock covers its positions): "Zapisz" keeps it
// for the template to commit, anything else leaves nothing.
#include "window/DialogEdycji.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class Tform_dekrety_poz_edit : public orven::okna::DialogEdycji {
    Q_OBJECT

public:
    Tform_dekrety_poz_edit(orven::wspolne::Kontekst& k, QWidget* owner, int idDokGrupy);
    ~Tform_dekrety_poz_edit() override;

    // The caller lends its transaction (set before Otworz).
    void ustawTransakcje(orven::Transaction* tr);
    // The template whose position Otworz shows, changes or adds (Pokaz, Popraw, Dodaj).
    void ustawDekret(int idDekret) { m_idDekret = idDekret; }

    orven::Dataset* t_poz = nullptr;
    QLineEdit* e_opis = nullptr;
    QLineEdit* e_konto_wn = nullptr;
    QLineEdit* e_konto_ma = nullptr;
    QCheckBox* cbx_konto_wn = nullptr;
    QCheckBox* cbx_konto_ma = nullptr;
    QComboBox* cbx_kwota = nullptr;
    QToolButton* b_zm_opis = nullptr;
    QToolButton* b_zm_wn = nullptr;
    QToolButton* b_zm_ma = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Zapisz"

    // "...": a variable chosen in the picker goes in at the caret.
    void wstawZmienna(QLineEdit* pole);

private:
    class Strona;
    void budujPola();
    void budujUklad();
    void pokaz();
    void pokazModalnie();
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& idDekretPoz) override;
    void zFormularza();
    int m_grupa;
    int m_idDekret = 0;
};
