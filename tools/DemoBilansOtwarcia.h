#pragma once
// The demo's opening balance: a few receivables and a repayment carried in for the
// first active company in the current period, written by the opening-balance rules.
#include "platform/data/Firebird.h"
#include <QDate>

namespace orven::schemat {

// Returns the documents written (0 when there is no company, period or member).
int demoBilansOtwarcia(const ConnectionParams& orven, const QDate& today = QDate::currentDate());

} // namespace orven::schemat
