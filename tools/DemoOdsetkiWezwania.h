#pragma once
// The demo's interest documents, reminders and demand letters, made by the
// program's own runs over the contributions already in the current periods.
#include "platform/data/Firebird.h"
#include <QDate>

namespace orven::schemat {

struct DemoDunningSummary {
    int interest = 0;
    int reminders = 0;
    int demandLetters = 0;
};

// For each active company's open current period (the period of `today`), dated
// the period's last day: the interest, and reminders (even positions in company
// order) or demand letters (odd ones) for receivables overdue at least 14 days,
// with the kind's default posting template.
DemoDunningSummary addDemoInterestAndReminders(Connection& c, const QDate& today = QDate::currentDate());

} // namespace orven::schemat
