#pragma once
// Areas summed by locality.
#include "Fm_RaportStaly.h"

class Tform_rap_dzialki_miejsc : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_dzialki_miejsc(QWidget* owner) : TFormRaportStaly(owner, orven::raporty::Raport::DzialkiMiejsc) {}
    Tform_rap_dzialki_miejsc(QWidget* owner, orven::Connection& conn, const QString& plikIni, const QString& wersja)
        : TFormRaportStaly(owner, orven::raporty::Raport::DzialkiMiejsc, conn, plikIni, wersja) {}
};
