/*
 * Declares the voivodeship list window, a dictionary list whose edit window is Tform_woj_edit.
 */
#pragma once
// List of voivodeships (REJ_WOJEWODZTW).
#include "SlownikLista.h"
#include "Fm_wojewodztwa_edit.h"

class Tform_woj : public orven::rejestry::SlownikListaZ<Tform_woj_edit> {
    Q_OBJECT
public:
    explicit Tform_woj(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
};
