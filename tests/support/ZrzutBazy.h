#pragma once
// Every user table of a database as committed text, to compare a database before and
// after a window was worked: rows as "COLUMN=value" lines, sorted, so a change in any
// column of any row shows up as the rows that differ.
#include "platform/data/Firebird.h"
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace orven::test {

// Table name -> its rows, each "COL=value|COL=value|...", sorted. Columns named in
// `pominiete` as "TABLE.COLUMN" are left out.
using ZrzutBazy = QMap<QString, QStringList>;

ZrzutBazy zrzutBazy(Connection& c, const QSet<QString>& pominiete = {});

// The differences of two dumps, one line each ("TABLE - row" / "TABLE + row"); empty when equal.
QStringList roznice(const ZrzutBazy& przed, const ZrzutBazy& po);

} // namespace orven::test
