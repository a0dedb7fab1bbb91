#pragma once
// List of communes (REJ_GMIN) with their districts and voivodeships.
#include "SlownikLista.h"
#include "Fm_gmina_edit.h"

class Tform_gmina : public orven::rejestry::SlownikListaZ<Tform_gmina_edit> {
    Q_OBJECT
public:
    explicit Tform_gmina(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
};
