#pragma once
// The decimal texts over the decimal core (Decimal.h): parse and format. Shared by
// Money, Value, the dataset filter, SQLite, the grid model, the
// report expressions and the parser.
#include "Decimal.h"
#include <QChar>
#include <QString>
#include <optional>

namespace orven {

// Display and print text: exactly `decimals` digits after a decimal comma, groups of
// thousands separated by spaces ("1 234,50"), rounded half away from zero.
QString formatDisplay(Decimal d, int decimals);
// The amounts a clerk types (parseTypedAmount) and fitsNumeric are Money's, in Money.h.

} // namespace orven

namespace orven::detail {

// "1234,50", "-0.29", "1 234,5" ('.' or ',' as the point, spaces ignored).
std::optional<Decimal> parseDecimal(const QString& text, int maxScale = 18);
// Decimal text with an optional exponent ("2.675", "1.5e-7", the shortest form of a
// double), at `scale` rounded half to even; nothing when it is no number or too large.
std::optional<Decimal> parseScientific(const QString& text, int scale);
// Digits with the given point character, at least `minWholeDigits` before it (zeros in
// front), optionally grouped by spaces: the one digit grouping.
QString formatDecimal(std::int64_t unscaled, int scale, QChar point, bool group, int minWholeDigits = 1);

} // namespace orven::detail
