#pragma once
// Fresh embedded databases for tests: each kind is created from the schema once
// per test process, and every call hands out a new copy of that template.
#include "platform/data/Firebird.h"
#include <QString>

namespace orven::test {

QString freshOrvenDb();     // ORVEN at schema version 1
QString freshUdxSysDb();
QString freshUdxWynDb();

// Embedded connection to a database file: user SYSDBA, no protocol, no server.
ConnectionParams embeddedParams(const QString& path);

// The folder (kept for the whole test process) in which the copies are made.
QString testDbDir();

} // namespace orven::test
