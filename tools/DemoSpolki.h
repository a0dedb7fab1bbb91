#pragma once
// The demo step of the companies: the past period closed through the closing rule,
// minimum contributions, and print definitions chosen from sample UDX templates.
// Runs on the upgraded demo database, after the sample data is filled.
#include "platform/data/Firebird.h"

namespace orven::schemat {

struct DemoSpolkiSummary {
    int closedPeriods = 0;
    int printDefinitions = 0;
};

DemoSpolkiSummary fillDemoCompanies(const ConnectionParams& orven, const ConnectionParams& udxSys);

} // namespace orven::schemat
