#pragma once
// How the program writes and reads numbers and dates for people: one date format,
// and the display masks of grids, edits and printouts ("# ### ##0.00 zł",
// "#,###,##0.0### ha", "# ### ##0.00 %"). Rounding is that of every display: half
// away from zero.
#include "Value.h"
#include <QDate>
#include <optional>

namespace orven {
struct FieldDef;
// A value as grids and result views show it under its field's display format.
QString displayText(const Value& v, const FieldDef& f);

// The program's one date format, shown and typed alike.
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// "2026-01-01"; empty for no date.
QString formatDate(const QDate& d);
// A typed date: year, month, day with '-', '/' or '.' between them (the masks
// "!0000/00/00" and "!0000-00-00" both mean that order); a mask's blanks and "_"
// are ignored. Empty text gives an invalid QDate (no date); nothing when it is no day.
std::optional<QDate> parseTypedDate(const QString& text);

// A number mask: digits before the point grouped by thousands when the mask has a
// ',' or a blank among its digits; at least as many whole digits as the '0's before
// the point (one at least); at least the '0's and at most the '0's and '#'s after the
// '.'; the mask's other text before and after the digits kept as written.
struct NumberMask {
    int minDecimals = 0;
    int maxDecimals = 0;
    int minWholeDigits = 1;
    bool group = false;
    QString prefix;
    QString suffix;
    bool isEmpty() const { return m_empty; }
    static NumberMask parse(const QString& mask);
    // Exactly `decimals` decimals, no text around.
    static NumberMask fixed(int decimals, bool group);

private:
    bool m_empty = true;
};

// The masks most windows use.
inline const QString kMoneyMask = QStringLiteral("# ### ##0.00 zł");
inline const QString kAreaMask = QStringLiteral("# ### ##0.00 ha");

// "# ### ##0.00 zł" and 1234.5 give "1 234,50 zł"; "#,###,##0.0### ha" and 0.8863
// give "0,8863 ha". An empty mask gives the plain display text with the value's scale.
QString formatMasked(Decimal d, const NumberMask& mask);
QString formatMasked(Decimal d, const QString& mask);
// The number of a text shown or typed under a mask: its text ("zł", "ha", "%"),
// group blanks and either decimal point are accepted; nothing when it is no number
// (an empty text included: the caller decides what empty means).
std::optional<Decimal> parseMasked(const QString& text, const NumberMask& mask);

} // namespace orven
