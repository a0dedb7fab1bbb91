#pragma once
// Members and their areas per locality, from the contribution documents.
#include "Fm_RaportStaly.h"

class Tform_rap_uzytk_obsz : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_uzytk_obsz(orven::wspolne::Kontekst& k, QWidget* owner = nullptr)
        : TFormRaportStaly(k, owner, orven::raporty::Raport::Uzytkownicy)
    {
    }
};
