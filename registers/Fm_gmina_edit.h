#pragma once
// Edit window of one commune (REJ_GMIN).
#include "window/DbControls.h"
#include "window/EditWindow.h"

class Tform_gmina_edit : public orven::okna::EditWindow {
    Q_OBJECT
public:
    explicit Tform_gmina_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_gmina_edit() override;

    orven::Dataset* t_gmina = nullptr;
    orven::Dataset* q_pow = nullptr;
    orven::okna::DbEdit* DBEdit1 = nullptr; // GMINA
    orven::okna::DbCheckBox* DBCheckBox1 = nullptr; // UZYTA
    orven::okna::DbLookupCombo* DBLookupComboBox2 = nullptr; // ID_POWIAT
    orven::okna::DbEdit* DBEdit2 = nullptr; // voivodeship of the chosen district

protected:
    void otworzSlowniki() override;
    void zamknijSlowniki() override;
};
