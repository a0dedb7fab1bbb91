#pragma once
// The one decimal core: parse, rescale by a named rounding, format. Shared by Money,
// Value, the dataset filter, SQLite, the grid model, the report expressions and the parser.
#include "Value.h"
#include <array>
#include <optional>

namespace orven {

// Named rounding of exact decimals. Computation rounds as its rule says (most often half
// to even); display and print round half away from zero, as a clerk expects.
enum class Rounding { HalfEven, HalfAwayFromZero, TowardZero };

// The value at another scale, rounded by `mode` when narrowing; std::overflow_error when
// it does not fit 64 bits.
Decimal rescaleDecimal(Decimal d, int toScale, Rounding mode);
// Display and print text: exactly `decimals` digits after a decimal comma, groups of
// thousands separated by spaces ("1 234,50"), rounded half away from zero.
QString formatDisplay(Decimal d, int decimals);
// An amount as a clerk types it: "1 234,50", "12.5", "7 zł" (a trailing "zł" is ignored);
// nothing when it is no number or has more than `decimals` decimals.
std::optional<Money> parseTypedAmount(const QString& text, int decimals = 2);
// Exact at `scale` decimals and within NUMERIC(precision, scale): a column of that type
// stores it without rounding or overflow.
bool fitsNumeric(Money m, int precision, int scale);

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

// unscaled x 10^(toScale - fromScale), rounded half to even (or by `mode`) when narrowing;
// std::overflow_error when widening by more than 38 digits.
__int128 rescale(__int128 unscaled, int fromScale, int toScale, Rounding mode = Rounding::HalfEven);
// "1234,50", "-0.29", "1 234,5" ('.' or ',' as the point, spaces ignored).
std::optional<Decimal> parseDecimal(const QString& text, int maxScale = 18);
// Decimal text with an optional exponent ("2.675", "1.5e-7", the shortest form of a
// double), at `scale` rounded half to even; nothing when it is no number or too large.
std::optional<Decimal> parseScientific(const QString& text, int scale);
// Digits with the given point character, at least `minWholeDigits` before it (zeros in
// front), optionally grouped by spaces: the one digit grouping.
QString formatDecimal(std::int64_t unscaled, int scale, QChar point, bool group, int minWholeDigits = 1);

} // namespace orven::detail
