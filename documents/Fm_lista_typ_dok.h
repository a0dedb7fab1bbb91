#pragma once
// Document-kind picker: the active kinds of one document group, by code.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QPushButton>

namespace orven::okna {
class PracaZdarzen;
}

class Tform_lista_typ_dok : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window
    orven::ReadTransaction m_odczyt; // what the picker lists
    orven::okna::PracaZdarzen* m_zdarzenia = nullptr;

public:
    Tform_lista_typ_dok(orven::wspolne::Kontekst& k, QWidget* owner);
    ~Tform_lista_typ_dok() override;

    int IdDokGrupy = 1;
    bool Wybrano = false;
    int IdDokTyp = -1;

    orven::Dataset* q_typ_dok = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Wybierz"

    void Wybierz();

protected:
    void showEvent(QShowEvent* e) override;
};
