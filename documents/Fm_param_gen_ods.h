#pragma once
// Parameters of an interest run: all members or one chosen, the date up to which
// interest is computed (the documents' date) and the payment date.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/data/ReadTransaction.h"
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class Tform_param_gen_ods : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window
    orven::ReadTransaction m_odczyt; // the chosen member's name and address

public:
    // `idKontrah`: the member shown at start (0: none).
    Tform_param_gen_ods(orven::wspolne::Kontekst& k, QWidget* owner, int idKontrah);
    ~Tform_param_gen_ods() override;

    int IdKontrah = 0; // 0: every member

    QGroupBox* RadioGroup1 = nullptr; // "Kontrahenci"
    QRadioButton* rb_wszyscy = nullptr;
    QRadioButton* rb_wybrany = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Wybierz"
    QLabel* DBText1 = nullptr; // ID_KONTRAH
    QLabel* DBText2 = nullptr; // NAZWISKO_IMIE
    QLabel* DBText3 = nullptr; // ADRES
    QDateEdit* d_data_wp = nullptr;
    QDateEdit* d_data_plat = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Generuj odsetki"
    QPushButton* BitBtn2 = nullptr; // "Rezygnuj"
    orven::Dataset* q_kth = nullptr;

    void SpeedButton1Click();

private:
    void czytajKontrahenta();
};
