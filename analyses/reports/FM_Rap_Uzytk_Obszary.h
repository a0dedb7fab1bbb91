#pragma once
// Members and their areas per locality, from the contribution documents.
#include "Fm_RaportStaly.h"

class Tform_rap_uzytk_obsz : public TFormRaportStaly {
    Q_OBJECT
public:
    explicit Tform_rap_uzytk_obsz(QWidget* owner) : TFormRaportStaly(owner, orven::raporty::Raport::Uzytkownicy) {}
    Tform_rap_uzytk_obsz(QWidget* owner, orven::Connection& conn, const QString& plikIni, const QString& wersja)
        : TFormRaportStaly(owner, orven::raporty::Raport::Uzytkownicy, conn, plikIni, wersja) {}
};
