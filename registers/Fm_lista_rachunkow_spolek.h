#pragma once
// Bank-account picker: the active accounts of one company. The caller sets the
// query's ID_SPOLKI and opens it before showing the picker.
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include "common/Kontekst.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class Tform_lista_rach_sp : public QDialog {
    Q_OBJECT
public:
    explicit Tform_lista_rach_sp(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_lista_rach_sp() override;

    bool Wybrano = false;
    int IdRachunek = -1;

    orven::Dataset* q_rachunki = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QLabel* l_nazwa1 = nullptr;
    QLabel* l_nazwa2 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Wybierz"

    void DBGrid1DblClick();

private:
    void pokazNazwe();

private:
    orven::wspolne::Kontekst& m_k;
    orven::ReadTransaction m_odczyt; // what the picker lists
};
