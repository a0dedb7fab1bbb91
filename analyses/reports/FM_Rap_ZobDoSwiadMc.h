#pragma once
// Localities of residence of the persons obliged, with their settlements.
#include "Fm_RaportStaly.h"

class Tform_rap_zob_do_swiad_mc : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_zob_do_swiad_mc(QWidget* owner) : TFormRaportStaly(owner, orven::raporty::Raport::Miejscowosci) {}
    Tform_rap_zob_do_swiad_mc(QWidget* owner, orven::Connection& conn, const QString& plikIni, const QString& wersja)
        : TFormRaportStaly(owner, orven::raporty::Raport::Miejscowosci, conn, plikIni, wersja) {}
};
