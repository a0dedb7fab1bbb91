#pragma once
// The bottom of the decimal core: an exact decimal as the engine holds it, the named
// roundings and the one table of powers of ten. Money, Value and the decimal texts
// (DecimalText.h) build on it; it needs neither of them.
#include <array>
#include <cstddef>
#include <cstdint>

namespace orven {
class Money;

// NUMERIC/DECIMAL as the engine holds it: an unscaled integer and its scale.
struct Decimal {
    std::int64_t unscaled = 0;
    int scale = 0; // digits after the point, 0..18
    Money toMoney() const; // in Money.h
    bool operator==(const Decimal&) const = default;
};

// Named rounding of exact decimals. Computation rounds as its rule says (most often half
// to even); display and print round half away from zero, as a clerk expects.
enum class Rounding { HalfEven, HalfAwayFromZero, TowardZero };

// The value at another scale (0..18), rounded by `mode` when narrowing; std::overflow_error
// when it does not fit 64 bits.
Decimal rescaleDecimal(Decimal d, int toScale, Rounding mode);

} // namespace orven

namespace orven::detail {

inline constexpr std::array<__int128, 39> kPowersOf10 = [] {
    std::array<__int128, 39> t {};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

// 10^n for 0 <= n <= 38: the one table of powers of ten.
constexpr __int128 pow10(int n) { return kPowersOf10[std::size_t(n)]; }

// num / den (den > 0) rounded by `mode`.
__int128 divRound(__int128 num, __int128 den, Rounding mode);
// unscaled x 10^(toScale - fromScale), rounded half to even (or by `mode`) when narrowing;
// std::overflow_error when widening by more than 38 digits.
__int128 rescale(__int128 unscaled, int fromScale, int toScale, Rounding mode = Rounding::HalfEven);
// The value as 64 bits; std::overflow_error ("Kwota poza zakresem.") when it does not fit.
std::int64_t narrow(__int128 v);

} // namespace orven::detail
