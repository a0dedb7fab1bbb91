#pragma once
// The document side of the demo: posting templates for every document kind and
// the current period's contributions of every company, made by the program's own
// rules. Needs the ORVEN database at the program's schema version.
#include "platform/data/Firebird.h"
#include <QDate>

namespace orven::schemat {

struct DemoDocumentsSummary {
    int templates = 0;
    int contributions = 0;
};

// One default posting template for each document kind, committed; returns how many.
int addDemoPostingTemplates(Connection& c);
// Contributions of each company's current period (the period of `today`), with the
// kind's default template, through the contribution run; returns the documents made.
int generateDemoContributions(Connection& c, const QDate& today = QDate::currentDate());

DemoDocumentsSummary fillDemoDocuments(const ConnectionParams& orven, const QDate& today = QDate::currentDate());

} // namespace orven::schemat
