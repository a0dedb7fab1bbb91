#pragma once
// "Sprzedaż / podział działki": one line of a sale (a new parcel with its owner,
// optional lessee and areas), written into the member card's transaction.
#include "registers/rules/KartaKontrahenta.h"
#include "registers/rules/SprzedazDzialek.h"
#include "common/Kontekst.h"
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class Tform_dzialki_sprz : public QDialog {
    Q_OBJECT
public:
    Tform_dzialki_sprz(orven::wspolne::Kontekst& k, QWidget* owner, const orven::rejestry::KontekstKarty& kontekst);
    ~Tform_dzialki_sprz() override;

    // The old parcel shown above; the line to edit (a new one is inserted by
    // "Wykonaj"); `tylkoPokaz`: nothing can be changed.
    void ustaw(const orven::rejestry::Dzialka& stara, const orven::rejestry::Linia& linia, bool nowa, bool tylkoPokaz);

    // The largest areas this line may take.
    orven::Money PozostalaPowD;
    orven::Money PozostalaPowM;
    orven::rejestry::Linia linia;
    bool zapisano = false;

    QLineEdit* e_nr_old = nullptr;
    QLineEdit* e_pow_m_old = nullptr;
    QLineEdit* e_pow_d_old = nullptr;
    QLineEdit* e_pow_old = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Wybierz właściciela"
    QLineEdit* e_wl = nullptr;
    QLineEdit* e_wl_adres = nullptr;
    QLineEdit* e_wl_poczta = nullptr;
    QPushButton* SpeedButton2 = nullptr; // "Wybierz dzierżawcę"
    QLineEdit* e_dz = nullptr;
    QLineEdit* e_dz_adres = nullptr;
    QLineEdit* e_dz_poczta = nullptr;
    QPushButton* SpeedButton3 = nullptr; // "Wyczyść"
    QCheckBox* DBCheckBox1 = nullptr; // DZIERZAWA_NEW
    QCheckBox* DBCheckBox2 = nullptr; // PLATNIK_DZIERZAWCA_NEW
    QLineEdit* e_nr = nullptr;
    QLineEdit* e_pow_m = nullptr;
    QLineEdit* e_pow_d = nullptr;
    QLineEdit* e_pow = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Wykonaj" / "Zamknij"

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The area rule of both new areas: cut back to what remains, total recomputed.
    void t_dz_sprPOW_M_NEWChange();
    void t_dz_sprPOW_D_NEWChange();
    void BitBtn2Click();

private:
    void budujStaraDzialke(QVBoxLayout* lay);
    void budujOsoby(QVBoxLayout* lay);
    void budujNowaDzialke(QVBoxLayout* lay);
    void budujPrzyciski(QVBoxLayout* lay);
    void polaczAkcje();
    void pokazOsoby();
    void zmianaPowierzchni(QLineEdit* e, orven::Money& pole, orven::Money pozostala);
    orven::rejestry::KontekstKarty m_kx;
    bool m_nowa = false;
    bool m_tylkoPokaz = false;

private:
    orven::wspolne::Kontekst& m_k;
};
