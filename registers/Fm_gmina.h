#pragma once
// List of communes (REJ_GMIN) with their districts and voivodeships.
#include "SlownikLista.h"
#include "Fm_gmina_edit.h"

class Tform_gmina;
extern Tform_gmina* form_gmina;

class Tform_gmina : public orven::SlownikListaZ<Tform_gmina, Tform_gmina_edit, form_gmina> {
    Q_OBJECT
public:
    explicit Tform_gmina(QWidget* owner = nullptr);
};
