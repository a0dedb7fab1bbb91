#pragma once
// List of postal codes with their localities (REJ_MIEJSCOWOSCI).
#include "SlownikLista.h"
#include "Fm_kodypoczt_edit.h"

class Tform_kody;
extern Tform_kody* form_kody;

class Tform_kody : public orven::SlownikListaZ<Tform_kody, Tform_kody_edit, form_kody> {
    Q_OBJECT
public:
    explicit Tform_kody(QWidget* owner = nullptr);
};
