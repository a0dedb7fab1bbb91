#pragma once
// Localities of residence of the persons obliged, with their settlements.
#include "Fm_RaportStaly.h"

class Tform_rap_zob_do_swiad_mc : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_zob_do_swiad_mc(orven::wspolne::Kontekst& k, QWidget* owner = nullptr)
        : TFormRaportStaly(k, owner, orven::raporty::Raport::Miejscowosci)
    {
    }
};
