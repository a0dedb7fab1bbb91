#pragma once
// The receipt book of the persons obliged (shares report 2's remembered choices).
#include "Fm_RaportStaly.h"

class Tform_rap_zob_do_swiad_kw : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_zob_do_swiad_kw(orven::wspolne::Kontekst& k, QWidget* owner = nullptr)
        : TFormRaportStaly(k, owner, orven::raporty::Raport::Kwitariusz)
    {
    }
};
