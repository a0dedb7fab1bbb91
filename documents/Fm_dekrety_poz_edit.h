#pragma once
// "Pozycja dekretu": one position of a posting template, on the template window's
// transaction (the template's lock covers its positions).
#include "common/Kontekst.h"
#include "common/EdycjaRekordu.h"
#include "window/EditWindow.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

class Tform_dekrety_poz_edit : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    Tform_dekrety_poz_edit(orven::wspolne::Kontekst& k, QWidget* owner, int idDokGrupy);
    ~Tform_dekrety_poz_edit() override;

    // The caller lends its transaction (set before Otworz): "Zapisz" keeps the
    // position in it for the caller to commit, anything else leaves nothing.
    void ustawTransakcje(orven::Transaction* tr);
    // Pokaz, Popraw or Dodaj.
    void Otworz(orven::wspolne::TrybEdycji tryb, int idDekretPoz, int idDekret);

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
    void Zapisz();
    void done(int r) override;

private:
    class Strona;
    void budujPola();
    void budujUklad();
    void pokaz();
    void pokazModalnie();
    void zFormularza();
    int m_grupa;
    int m_idDekret = 0;
    orven::wspolne::TrybEdycji m_tryb = orven::wspolne::TrybEdycji::Pokaz;
    // The edit driver over the lent transaction and the window's savepoint of it; the
    // position takes no lock of its own.
    orven::wspolne::EdycjaRekordu m_sterownik;
    std::unique_ptr<Strona> m_strona;
    bool m_dana = false; // a transaction was lent
    bool m_zamknieta = true;
};
