#pragma once
// Dates typed in the document windows: the system's short date format, an empty edit
// (or the mask's bare separators) meaning no date.
#include "platform/data/DisplayText.h"

namespace orven::dokumenty {

inline const QString kFormatDaty = kDateFormat;

inline QString tekstDaty(const QDate& d) { return formatDate(d); }

// An empty edit is no date (an invalid QDate); anything else must be a real day.
inline std::optional<QDate> dataZTekstu(const QString& t) { return parseTypedDate(t); }

} // namespace orven::dokumenty
