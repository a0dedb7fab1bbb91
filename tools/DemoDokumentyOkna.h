#pragma once
// Demo documents of the document window's kinds beside the contributions: a
// reminder, a demand letter and a write-off with their positions and settlements,
// made through the positions and save rules.
#include "platform/data/Firebird.h"
#include <QDate>

namespace orven::schemat {

// For the first companies with open contributions in their current period; returns the documents saved.
int addDemoDocumentsOfEachKind(Connection& c, const QDate& today = QDate::currentDate());

} // namespace orven::schemat
