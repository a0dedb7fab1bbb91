#pragma once
// Sales and divisions of parcels in a date range.
#include "Fm_RaportStaly.h"

class Tform_rap_sprz_dz : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_sprz_dz(orven::wspolne::Kontekst& k, QWidget* owner = nullptr)
        : TFormRaportStaly(k, owner, orven::raporty::Raport::Sprzedaz)
    {
    }
};
