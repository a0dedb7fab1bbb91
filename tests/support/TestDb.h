#pragma once
// Fresh embedded databases for tests: each kind is created from the schema once
// per test process, and every call hands out a new copy of that template.
#include "platform/data/Firebird.h"
#include <QString>

namespace orven::test {

QString freshOrvenDb(); // ORVEN at schema version 1
// ORVEN raised to the program's schema version by the program's own upgrade
// (the upgraded template is made once per process, then copied).
QString freshUpgradedOrvenDb();
QString freshUdxSysDb();
QString freshUdxWynDb();

// Embedded connection to a database file: user SYSDBA, no protocol, no server.
ConnectionParams embeddedParams(const QString& path);

// Statements as another workstation would run them: each on its own transaction,
// committed before returning.
void execCommitted(Connection& c, const QString& sql, const Params& p = {});
Value scalarCommitted(Connection& c, const QString& sql, const Params& p = {});
ResultSet rowsCommitted(Connection& c, const QString& sql, const Params& p = {});

// Writes Orven_Sys.ini in `dir` naming the databases (embedded, common server);
// returns its path.
QString writeTestSettings(const QString& dir, const QString& orvenPath, const QString& udxSysPath,
                          const QString& udxWynPath = QStringLiteral("wyn.fdb"));

// The folder (kept for the whole test process) in which the copies are made.
QString testDbDir();

} // namespace orven::test
