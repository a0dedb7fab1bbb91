#pragma once
// Contribution amounts: a parcel's position and a member's document, computed on
// the exact decimal value (areas and rates have four decimals in memory, so
// their products are exact at eight) and rounded half to even.
#include "platform/data/Money.h"

namespace orven::dokumenty {

// rnd(x, d): x rounded to a multiple of 10^d, exact halves to the even multiple.
// `x8` is x times 10^8. d outside -20..20 throws std::invalid_argument.
Money ZaokraglijDoCyfry(__int128 x8, int cyfra);
// The same for a value that is already a Money.
Money ZaokraglijDoCyfry(Money x, int cyfra);

// Area times rate, exact, times 10^8.
__int128 IloczynDokladny(Money pow, Money stawka);

// A parcel's position: rnd(POW_D x KWOTA_D + POW_M x KWOTA_M, ZAOKR_SKL).
Money KwotaPozycjiSkladki(Money powM, Money powD, Money stawkaM, Money stawkaD, int zaokr);

struct MinimumSkladki {
    bool czyMinKwota = false; // SPOLKI.CZY_MIN_KWOTA = 1
    Money minKwota; // SPOLKI_OKR.MIN_KWOTA_SKL (null as 0)
};

// The document amount from the member's summed areas (not from the rounded
// positions): below one złoty the minimum (when above 1) or 1.00; otherwise the
// rounded total, raised to the minimum when it lies between 0 and the minimum.
// Zero or less means no document.
Money KwotaDokumentuSkladki(Money sumaM, Money sumaD, Money stawkaM, Money stawkaD, int zaokr,
                            const MinimumSkladki& minimum);

} // namespace orven::dokumenty
