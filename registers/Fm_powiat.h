#pragma once
// List of districts (REJ_POWIATOW) with their voivodeships.
#include "SlownikLista.h"
#include "Fm_powiat_edit.h"

class Tform_pow : public orven::rejestry::SlownikListaZ<Tform_pow_edit> {
    Q_OBJECT
public:
    explicit Tform_pow(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
};
