#pragma once
// "Lista": picks one row of a list source (LST_ZRODLA) read from its registered
// database (ORVEN's through the program's own attachment); the chosen row's value and
// display value go back to the parameter.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
namespace orven::ui {
class DbGrid;
}

class Tform_lista : public QDialog {
    Q_OBJECT
public:
    Tform_lista(orven::wspolne::Kontekst& k, QWidget* owner);
    ~Tform_lista() override;

    // True when the user chose a row of list source `idZrodla` (read on `conSys`).
    bool WybierzWartosc(orven::Connection& conSys, int idZrodla);

    QString SzukanyTekst;
    orven::Value Wartosc;
    orven::Value WartoscWyswietlana;
    QString KolumnaWartosci;

    orven::ui::DbGrid* DBGrid1 = nullptr;
    orven::Dataset* q_lista = nullptr;
    QLabel* StatusBar1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    orven::wspolne::Kontekst& m_k;
    std::unique_ptr<orven::Connection> con_lista; // a registered database other than ORVEN
};
