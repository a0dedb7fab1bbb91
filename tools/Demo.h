#pragma once
// Demo databases with realistic, deterministic sample data: Polish water
// companies with their periods, rates and accounts, members with addresses,
// parcels with meliorated and drained areas, and the territorial dictionaries.
#include "platform/data/Firebird.h"
#include <QDate>
#include <QString>
#include <cstdint>
#include <utility>

namespace orven::schemat {

// File names as the installer gives the installed databases.
inline constexpr char kDemoOrvenFile[] = "Orven.fdb";
inline constexpr char kDemoUdxSysFile[] = "UDX_SYS.fdb";
inline constexpr char kDemoUdxWynFile[] = "UDX_WYN.fdb";
inline constexpr char kDemoSettingsFile[] = "Orven_Sys.ini";

// The registry row of UDX_SYS that describes the ORVEN database (the settings'
// default id).
inline constexpr int kDemoOrvenRegistryId = 2;

struct DemoOptions {
    int members = 300;
    std::uint64_t seed = 20260917;
    int lastYear = 0; // year of the newest period; 0 = the year of `today`
    QDate today; // the day the demo is made for; invalid = the current date
};

// The companies' yearly interest day and month: the first of a few usual dates that
// still lies ahead of `today` (by two weeks) in its year, so that the contribution
// run's default payment date is not earlier than its default document date.
std::pair<int, int> demoInterestDayMonth(const QDate& today);

struct DemoFiles {
    QString dir;
    QString orven;
    QString udxSys;
    QString udxWyn;
    QString settings;
};

struct DemoSummary {
    int companies = 0;
    int periods = 0;
    int accounts = 0;
    int members = 0;
    int parcels = 0;
    int localities = 0;
};

// Absolute paths of the demo files in a folder.
DemoFiles demoFiles(const QString& dir);

// Embedded connection to a database file (SYSDBA, protocol "Local").
ConnectionParams demoParams(const QString& path);

// Creates the folder when missing and the three empty databases (ORVEN at schema
// version 1). Refuses, with nothing created, when one of the files exists.
// Throws DbError.
DemoFiles createDemoDatabases(const QString& dir);

// Fills the sample data into an ORVEN database and the ORVEN row of the UDX
// registry; the same options give the same rows. A database at an older schema
// version (a new one is at 1) is raised to the program's first: companies,
// members and parcels are written by the program's own rules, which work on it.
// One transaction per batch of the dictionaries and companies; each member is
// saved as its card saves it. Throws DbError.
DemoSummary fillDemo(const ConnectionParams& orven, const ConnectionParams& udxSys, const DemoOptions& options);

// Writes the settings file pointing at the three demo databases (embedded,
// protocol "Local"), mode 0600. Throws IniError.
void writeDemoSettings(const DemoFiles& files);

} // namespace orven::schemat
