#pragma once
// Sales and divisions of parcels in a date range.
#include "Fm_RaportStaly.h"

class Tform_rap_sprz_dz : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_sprz_dz(QWidget* owner) : TFormRaportStaly(owner, orven::raporty::Raport::Sprzedaz) {}
    Tform_rap_sprz_dz(QWidget* owner, orven::Connection& conn, const QString& plikIni, const QString& wersja)
        : TFormRaportStaly(owner, orven::raporty::Raport::Sprzedaz, conn, plikIni, wersja) {}
};
