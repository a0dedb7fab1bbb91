#pragma once
// Parcel areas by locality with every parcel.
#include "Fm_RaportStaly.h"

class Tform_rap_dzialki : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_dzialki(QWidget* owner) : TFormRaportStaly(owner, orven::raporty::Raport::Dzialki) {}
    Tform_rap_dzialki(QWidget* owner, orven::Connection& conn, const QString& plikIni, const QString& wersja)
        : TFormRaportStaly(owner, orven::raporty::Raport::Dzialki, conn, plikIni, wersja) {}
};
