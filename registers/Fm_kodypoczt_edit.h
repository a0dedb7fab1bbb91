#pragma once
// Edit window of one postal code with its locality (REJ_MIEJSCOWOSCI).
#include "window/DbControls.h"
#include "window/EditWindow.h"

class Tform_kody_edit : public orven::okna::EditWindow {
    Q_OBJECT
public:
    explicit Tform_kody_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_kody_edit() override;

    orven::Dataset* t_kody = nullptr;
    orven::Dataset* q_gmina = nullptr;
    orven::okna::DbEdit* DBEdit1 = nullptr; // KOD_POCZTOWY
    orven::okna::DbEdit* DBEdit2 = nullptr; // POCZTA
    orven::okna::DbEdit* DBEdit3 = nullptr; // ULICA
    orven::okna::DbEdit* DBEdit4 = nullptr; // MIEJSCOWOSC
    orven::okna::DbCheckBox* DBCheckBox1 = nullptr; // UZYTY
    orven::okna::DbLookupCombo* DBLookupComboBox1 = nullptr; // ID_GMINA
    orven::okna::DbLookupCombo* DBLookupComboBox2 = nullptr; // district of the commune (display)
    orven::okna::DbLookupCombo* DBLookupComboBox3 = nullptr; // voivodeship of the commune (display)

    // The stored district and voivodeship follow the chosen commune.
    void t_kodyID_GMINAChange();

protected:
    void otworzSlowniki() override;
    void zamknijSlowniki() override;
};
