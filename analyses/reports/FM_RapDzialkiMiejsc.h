/*
 * Adds nothing to TFormRaportStaly except choosing Raport::DzialkiMiejsc, which decides the
 * dialog's title, fields and printout.
 */
#pragma once
// Areas summed by locality.
#include "Fm_RaportStaly.h"

class Tform_rap_dzialki_miejsc : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_dzialki_miejsc(orven::wspolne::Kontekst& k, QWidget* owner = nullptr)
        : TFormRaportStaly(k, owner, orven::raporty::Raport::DzialkiMiejsc)
    {
    }
};
