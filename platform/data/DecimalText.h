#pragma once
// Exact decimal text helpers shared by Money, Value and the Firebird binding.
#include "Value.h"
#include <optional>

namespace orven::detail {

// unscaled x 10^(toScale - fromScale), rounded half to even when narrowing.
__int128 rescale(__int128 unscaled, int fromScale, int toScale);
// "1234,50", "-0.29", "1 234,5" ('.' or ',' as the point, spaces ignored).
std::optional<Decimal> parseDecimal(const QString& text, int maxScale = 18);
// Digits with the given point character, optionally grouped by spaces.
QString formatDecimal(std::int64_t unscaled, int scale, QChar point, bool group);

} // namespace orven::detail
