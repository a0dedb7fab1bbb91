#pragma once
// The cash side of the demo: for every active company a cash report and, when it
// has an account, a bank statement of its current period, with receipts of some
// members' contributions and one payout, made by the program's own rules.
#include "platform/data/Firebird.h"
#include <QDate>

namespace orven::schemat {

struct DemoRaportySummary {
    int reports = 0;
    int documents = 0;
};

DemoRaportySummary fillDemoRaporty(const ConnectionParams& orven, const QDate& today = QDate::currentDate());

} // namespace orven::schemat
