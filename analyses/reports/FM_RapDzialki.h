#pragma once
// Parcel areas by locality with every parcel.
#include "Fm_RaportStaly.h"

class Tform_rap_dzialki : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_dzialki(orven::wspolne::Kontekst& k, QWidget* owner = nullptr)
        : TFormRaportStaly(k, owner, orven::raporty::Raport::Dzialki)
    {
    }
};
