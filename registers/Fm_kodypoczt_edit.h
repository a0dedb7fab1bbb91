#pragma once
// Edit window of one postal code with its locality (REJ_MIEJSCOWOSCI).
#include "window/DbControls.h"
#include "window/EditWindow.h"

class Tform_kody_edit : public orven::EditWindow {
    Q_OBJECT
public:
    explicit Tform_kody_edit(orven::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_kody_edit() override;

    orven::Dataset* t_kody = nullptr;
    orven::Dataset* q_gmina = nullptr;
    orven::DbEdit* DBEdit1 = nullptr; // KOD_POCZTOWY
    orven::DbEdit* DBEdit2 = nullptr; // POCZTA
    orven::DbEdit* DBEdit3 = nullptr; // ULICA
    orven::DbEdit* DBEdit4 = nullptr; // MIEJSCOWOSC
    orven::DbCheckBox* DBCheckBox1 = nullptr; // UZYTY
    orven::DbLookupCombo* DBLookupComboBox1 = nullptr; // ID_GMINA
    orven::DbLookupCombo* DBLookupComboBox2 = nullptr; // district of the commune (display)
    orven::DbLookupCombo* DBLookupComboBox3 = nullptr; // voivodeship of the commune (display)

    // The stored district and voivodeship follow the chosen commune.
    void t_kodyID_GMINAChange();

protected:
    void otworzSlowniki() override;
    void zamknijSlowniki() override;
};
