#pragma once
// List of postal codes with their localities (REJ_MIEJSCOWOSCI).
#include "SlownikLista.h"
#include "Fm_kodypoczt_edit.h"

class Tform_kody : public orven::rejestry::SlownikListaZ<Tform_kody_edit> {
    Q_OBJECT
public:
    explicit Tform_kody(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
};
