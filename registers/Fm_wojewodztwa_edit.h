#pragma once
// Edit window of one voivodeship (REJ_WOJEWODZTW).
#include "window/DbControls.h"
#include "window/EditWindow.h"

class Tform_woj_edit : public orven::okna::EditWindow {
    Q_OBJECT
public:
    explicit Tform_woj_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_woj_edit() override;

    orven::Dataset* t_woj = nullptr;
    orven::okna::DbEdit* DBEdit1 = nullptr; // WOJEWODZTWO
    orven::okna::DbCheckBox* DBCheckBox1 = nullptr; // "Użyte", bound to no column
};
