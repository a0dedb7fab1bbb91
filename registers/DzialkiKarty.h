#pragma once
#include "common/Kontekst.h"
#include "registers/rules/KartaKontrahenta.h"

class QWidget;

// What the parcel and sale cards reach of the member card that opens them: the window
// they open over, its context, and the card's rule (its mode, unit of work and parcel
// list). The member card hands itself as this, so the sub-cards never name its class.
class DzialkiKarty {
public:
    virtual QWidget* oknoKarty() = 0;
    virtual orven::wspolne::Kontekst& kontekstKarty() = 0;
    virtual orven::rejestry::KartaKontrahenta& kartaCzlonka() = 0;

protected:
    ~DzialkiKarty() = default;
};
