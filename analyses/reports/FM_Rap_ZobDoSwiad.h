#pragma once
// Persons obliged by their locality of residence, with their settlements.
#include "Fm_RaportStaly.h"

class Tform_rap_zob_do_swiad : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_zob_do_swiad(orven::wspolne::Kontekst& k, QWidget* owner = nullptr)
        : TFormRaportStaly(k, owner, orven::raporty::Raport::Zobowiazani)
    {
    }
};
