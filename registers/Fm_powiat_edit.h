/*
 * t_pow's POWIAT, UZYTY and ID_WOJEWODZTWO are bound to the three controls, and the voivodeship
 * combo is filled from q_woj, which the two overrides open and close.
 */
#pragma once
// Edit window of one district (REJ_POWIATOW).
#include "window/DbControls.h"
#include "window/EditWindow.h"

class Tform_pow_edit : public orven::okna::EditWindow {
    Q_OBJECT
public:
    explicit Tform_pow_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_pow_edit() override;

    orven::Dataset* t_pow = nullptr;
    orven::Dataset* q_woj = nullptr;
    orven::okna::DbEdit* DBEdit1 = nullptr; // POWIAT
    orven::okna::DbCheckBox* DBCheckBox1 = nullptr; // UZYTY
    orven::okna::DbLookupCombo* DBLookupComboBox1 = nullptr; // ID_WOJEWODZTWO

protected:
    void otworzSlowniki() override;
    void zamknijSlowniki() override;
};
