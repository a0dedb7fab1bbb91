#include "Skladki.h"
#include <stdexcept>

namespace orven::dok {

namespace {

constexpr int kSkala = 8;

__int128 potega10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// From scale 8 to the four decimals of Money, half to even.
Money doMoney(__int128 x8)
{
    const __int128 dzielnik = potega10(kSkala - Money::kScale);
    __int128 q = x8 / dzielnik;
    const __int128 r = x8 % dzielnik;
    const __int128 r2 = (r < 0 ? -r : r) * 2;
    if (r2 > dzielnik || (r2 == dzielnik && (q % 2) != 0))
        q += (x8 < 0 ? -1 : 1);
    return Money::fromUnits(static_cast<std::int64_t>(q));
}

} // namespace

Money ZaokraglijDoCyfry(__int128 x8, int cyfra)
{
    if (cyfra < -20 || cyfra > 20)
        throw std::invalid_argument("Cyfra zaokrąglenia poza zakresem -20..20");
    const int wykladnik = kSkala + cyfra;
    if (wykladnik <= 0)
        return doMoney(x8);   // already a multiple of the unit
    const __int128 jednostka = potega10(wykladnik);
    __int128 q = x8 / jednostka;
    const __int128 r = x8 % jednostka;
    const __int128 r2 = (r < 0 ? -r : r) * 2;
    if (r2 > jednostka || (r2 == jednostka && (q % 2) != 0))
        q += (x8 < 0 ? -1 : 1);
    return doMoney(q * jednostka);
}

Money ZaokraglijDoCyfry(Money x, int cyfra)
{
    return ZaokraglijDoCyfry(__int128(x.units()) * potega10(kSkala - Money::kScale), cyfra);
}

__int128 IloczynDokladny(Money pow, Money stawka)
{
    return __int128(pow.units()) * __int128(stawka.units());
}

Money KwotaPozycjiSkladki(Money powM, Money powD, Money stawkaM, Money stawkaD, int zaokr)
{
    return ZaokraglijDoCyfry(IloczynDokladny(powD, stawkaD) + IloczynDokladny(powM, stawkaM), zaokr);
}

Money KwotaDokumentuSkladki(Money sumaM, Money sumaD, Money stawkaM, Money stawkaD, int zaokr,
                            const MinimumSkladki& minimum)
{
    const __int128 t = IloczynDokladny(sumaM, stawkaM) + IloczynDokladny(sumaD, stawkaD);
    const __int128 jeden = potega10(kSkala);
    if (t > 0 && t < jeden)
        return (minimum.czyMinKwota && minimum.minKwota > Money::fromInt(1)) ? minimum.minKwota : Money::fromInt(1);
    const Money r = ZaokraglijDoCyfry(t, zaokr);
    if (minimum.czyMinKwota && r > Money() && r < minimum.minKwota)
        return minimum.minKwota;
    return r;
}

} // namespace orven::dok
