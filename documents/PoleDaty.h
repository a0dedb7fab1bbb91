#pragma once
// Dates of the document windows: the system's short date format (typed dates are read by
// parseTypedDate, an empty edit or the mask's bare separators meaning no date).
#include "platform/data/DisplayText.h"

namespace orven::dokumenty {

inline const QString kFormatDaty = kDateFormat;

inline QString tekstDaty(const QDate& d) { return formatDate(d); }

} // namespace orven::dokumenty
