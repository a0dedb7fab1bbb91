#pragma once
// The variables a posting pattern may use: those of one document group and of group 0.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QPushButton>

class Tform_zmienne_dok : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window
    orven::ReadTransaction m_odczyt; // what the picker lists

public:
    Tform_zmienne_dok(orven::wspolne::Kontekst& k, QWidget* owner, int idDokGrupy);
    ~Tform_zmienne_dok() override;

    bool Wybrano = false;
    QString KodZmiennej;
    int IdZmiennej = 0;

    orven::Dataset* q_zmienne = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "OK"

    void Wybierz();
};
