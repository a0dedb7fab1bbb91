#pragma once
// Open-period picker of a parcel sale: the caller sets ID_SPOLKI of q_dost_okr,
// opens it, and takes the OK result of "Wybierz" as the choice.
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include "common/Kontekst.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QPushButton>

class Tform_dost_okr : public QDialog {
    Q_OBJECT
public:
    explicit Tform_dost_okr(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_dost_okr() override;

    orven::Dataset* q_dost_okr = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Wybierz"
private:
    orven::wspolne::Kontekst& m_k;
    orven::ReadTransaction m_odczyt; // what the picker lists
};
