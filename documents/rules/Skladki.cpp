/*
 * Computes contribution amounts as 128-bit integers scaled by 10^8, where the product of two
 * four-decimal Money values is exact. Products are summed at that scale and rounded once, half to
 * even, to the requested power of ten, then brought to Money's decimals. The document amount
 * applies the minimum rules after rounding.
 */
#include "Skladki.h"
#include "platform/data/DecimalText.h"
#include <stdexcept>

namespace orven::dokumenty {

namespace {

constexpr int kSkala = 8;

// From scale 8 to the four decimals of Money, half to even.
Money doMoney(__int128 x8)
{
    return Money::fromUnits(static_cast<std::int64_t>(detail::rescale(x8, kSkala, Money::kScale, Rounding::HalfEven)));
}

} // namespace

Money ZaokraglijDoCyfry(__int128 x8, int cyfra)
{
    if (cyfra < -20 || cyfra > 20)
        throw std::invalid_argument("Cyfra zaokrąglenia poza zakresem -20..20");
    // wykladnik counts the scale-8 digits below the rounding unit: it is 8 for cyfra 0 and 6 for
    // cyfra -2. For cyfra -8 or less it is 0 or below, and x8 needs no rounding at this step.
    const int wykladnik = kSkala + cyfra;
    if (wykladnik <= 0)
        return doMoney(x8); // already a multiple of the unit
    // Whole units of 10^cyfra, half to even, back at scale 8.
    const __int128 q = detail::rescale(x8, wykladnik, 0, Rounding::HalfEven);
    // For example, x8 = 123450000000 (1234.5) with cyfra 0 gives q = 1234, because the half goes
    // to the even neighbour, and the result is 1234.0000.
    return doMoney(q * detail::pow10(wykladnik));
}

Money ZaokraglijDoCyfry(Money x, int cyfra)
{
    return ZaokraglijDoCyfry(__int128(x.units()) * detail::pow10(kSkala - Money::kScale), cyfra);
}

__int128 IloczynDokladny(Money pow, Money stawka) { return __int128(pow.units()) * __int128(stawka.units()); }

Money KwotaPozycjiSkladki(Money powM, Money powD, Money stawkaM, Money stawkaD, int zaokr)
{
    return ZaokraglijDoCyfry(IloczynDokladny(powD, stawkaD) + IloczynDokladny(powM, stawkaM), zaokr);
}

Money KwotaDokumentuSkladki(Money sumaM, Money sumaD, Money stawkaM, Money stawkaD, int zaokr,
                            const MinimumSkladki& minimum)
{
    const __int128 t = IloczynDokladny(sumaM, stawkaM) + IloczynDokladny(sumaD, stawkaD);
    const __int128 jeden = detail::pow10(kSkala);
    // A positive total below 1.00 bypasses rounding, which could take it to 0 and so to no
    // document. For example, 0.40 returns 1.00, or the minimum when it is set and above 1.
    if (t > 0 && t < jeden)
        return (minimum.czyMinKwota && minimum.minKwota > Money::fromInt(1)) ? minimum.minKwota : Money::fromInt(1);
    const Money r = ZaokraglijDoCyfry(t, zaokr);
    // The minimum only lifts positive results; a result of 0 or less passes through unchanged.
    if (minimum.czyMinKwota && r > Money() && r < minimum.minKwota)
        return minimum.minKwota;
    return r;
}

} // namespace orven::dokumenty
