#pragma once
// List of districts (REJ_POWIATOW) with their voivodeships.
#include "SlownikLista.h"
#include "Fm_powiat_edit.h"

class Tform_pow;
extern Tform_pow* form_pow;

class Tform_pow : public orven::SlownikListaZ<Tform_pow, Tform_pow_edit, form_pow> {
    Q_OBJECT
public:
    explicit Tform_pow(QWidget* owner = nullptr);
};
