#pragma once
// The configuration window: edits every key of the settings file, tests the three
// database connections and rewrites the ORVEN row of the UDX registry.
#include "dbconfig/KonfiguracjaPolaczen.h"
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orven::konfiguracja {

class Tform_main : public QWidget {
    Q_OBJECT
public:
    explicit Tform_main(QWidget* parent = nullptr);
    ~Tform_main() override;

    orven::konfiguracja::KonfiguracjaPolaczen reguly;
    QString WersjaProgramu;

    QLabel* l_orven_sys;
    QPushButton* BitBtn1;
    QCheckBox* cbx_wspolny;
    QLineEdit *e_wsp_serwer, *e_wsp_prot, *e_wsp_user, *e_wsp_haslo;
    QGroupBox* gb_orven;
    QLineEdit *e_qeb_ser, *e_qeb_prot, *e_qeb_user, *e_qeb_pass, *e_qeb_baza;
    QGroupBox* gb_udx;
    QLineEdit *e_udx_ser, *e_udx_user, *e_udx_pass;
    QComboBox* e_udx_prot;
    QLineEdit *e_udx_baza_sys, *e_udx_baza_wyn;
    QLineEdit *e_id_bazy, *e_prg_user, *e_prg_pass;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3; // "..." of the three paths
    QPushButton *SpeedButton6, *SpeedButton4, *SpeedButton5; // tests of ORVEN, UDX_SYS, UDX_WYN
    QToolButton* SpeedButton8; // "..." beside the database id
    QPushButton* BitBtn2;

public slots:
    void BitBtn1Click();
    void cbx_wspolnyClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton6Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void BitBtn2Click();
    void SpeedButton8Click();
    void e_wsp_serwerChange();

private:
    void budujPolaWspolne(); // the settings file and the shared server
    void budujGrupeOrven();
    void budujGrupeUdx();
    void budujPolaProgramu(); // the database id and the program's default login
    void ulozOkno();
    void polaczAkcje();
    void zczytajPola(); // widgets -> rules
    void pokazPola(); // rules -> widgets
    QString wybierzPlik(const QString& name, const QString& caption, const QString& filter);
    void wybierzBaze(QLineEdit* sciezka); // "..." beside a database path
};

} // namespace orven::konfiguracja
