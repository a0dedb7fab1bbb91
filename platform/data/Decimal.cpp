/*
 * Rounds and rescales exact decimals in 128-bit arithmetic. rescaleDecimal clamps the target
 * scale. rescale multiplies or divides by a power of ten. divRound rounds the quotient by the
 * named mode. narrow brings the result back to 64 bits or throws std::overflow_error.
 */
#include "Decimal.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orven {

namespace detail {

using i128 = __int128;

i128 divRound(i128 num, i128 den, Rounding mode)
{
    i128 q = num / den;
    i128 r = num % den;
    if (r == 0 || mode == Rounding::TowardZero)
        return q;
    const bool neg = num < 0;
    const i128 twice = (r < 0 ? -r : r) * 2;
    bool away;
    // Only an exact half is decided by the mode. For HalfEven, 25/10 gives q=2, which is even and
    // stays 2, while -35/10 gives q=-3, which is odd and moves away to -4. HalfAwayFromZero moves
    // every half away from zero.
    if (twice > den)
        away = true;
    else if (twice < den)
        away = false;
    else
        away = mode == Rounding::HalfAwayFromZero || (q % 2 != 0);
    if (away)
        q += neg ? -1 : 1;
    return q;
}

std::int64_t narrow(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("Kwota poza zakresem.");
    return std::int64_t(v);
}

i128 rescale(i128 unscaled, int fromScale, int toScale, Rounding mode)
{
    if (toScale >= fromScale) {
        if (toScale - fromScale > 38)
            throw std::overflow_error("Liczba poza zakresem.");
        return unscaled * pow10(toScale - fromScale);
    }
    // Narrowing by more digits than any 64-bit value has leaves nothing to round up.
    if (fromScale - toScale > 38)
        return 0;
    return divRound(unscaled, pow10(fromScale - toScale), mode);
}

} // namespace detail

Decimal rescaleDecimal(Decimal d, int toScale, Rounding mode)
{
    // A requested scale outside 0..18 is pulled into that range rather than rejected.
    toScale = std::clamp(toScale, 0, 18);
    return Decimal {detail::narrow(detail::rescale(d.unscaled, d.scale, toScale, mode)), toScale};
}

} // namespace orven
