#pragma once
// Creating the ORVEN database at schema version 1 and the two UDX databases
// from the SQL scripts carried as resources.
#include "platform/data/Firebird.h"
#include <QString>

namespace orven::schemat {

// The schema version that a freshly created ORVEN database carries.
inline constexpr int kBaseVersion = 1;

// Forced writes: every page reaches the disk before a commit returns (the
// engine's default, for databases that hold real work). Buffered leaves the
// flushing to the system: demo and test databases are made several times
// faster that way.
enum class WriteMode { Forced, Buffered };

// Script texts, statements separated as runScript expects.
// The text of one of the schema's .sql resources ("orven_procs.sql"); DbError when missing.
QString resourceText(const QString& name);

QString orvenScript();
QString udxSysScript();
QString udxWynScript();

// Each creates a new database file (character set WIN1250) and runs its script
// through the client API. A database whose script fails is dropped again, so
// nothing half-made stays behind. Throws DbError.
void createOrvenDatabase(const ConnectionParams& params, WriteMode mode = WriteMode::Forced);
void createUdxSysDatabase(const ConnectionParams& params, WriteMode mode = WriteMode::Forced);
void createUdxWynDatabase(const ConnectionParams& params, WriteMode mode = WriteMode::Forced);

// Switches a database's forced writes (no other attachment may be open).
void setWriteMode(const ConnectionParams& params, WriteMode mode);

} // namespace orven::schemat
