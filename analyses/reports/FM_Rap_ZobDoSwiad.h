#pragma once
// Persons obliged by their locality of residence, with their settlements.
#include "Fm_RaportStaly.h"

class Tform_rap_zob_do_swiad : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_zob_do_swiad(QWidget* owner) : TFormRaportStaly(owner, orven::raporty::Raport::Zobowiazani) {}
    Tform_rap_zob_do_swiad(QWidget* owner, orven::Connection& conn, const QString& plikIni, const QString& wersja)
        : TFormRaportStaly(owner, orven::raporty::Raport::Zobowiazani, conn, plikIni, wersja) {}
};
