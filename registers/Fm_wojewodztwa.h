#pragma once
// List of voivodeships (REJ_WOJEWODZTW).
#include "SlownikLista.h"
#include "Fm_wojewodztwa_edit.h"

class Tform_woj;
extern Tform_woj* form_woj;

class Tform_woj : public orven::SlownikListaZ<Tform_woj, Tform_woj_edit, form_woj> {
    Q_OBJECT
public:
    explicit Tform_woj(QWidget* owner = nullptr);
};
