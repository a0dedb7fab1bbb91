// Demo data: the same seed gives the same rows, the data hold together, and
// "orven-db demo" leaves three openable databases and their settings file.
#include "platform/data/Firebird.h"
#include "platform/ini/IniFile.h"
#include "tools/Demo.h"
#include "schema/Schema.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;
using namespace orven::ini;

namespace {

// dump walks these tables in this order, so two dumps line up row for row.
const char* const kTables[]
    = {"REJ_WOJEWODZTW", "REJ_POWIATOW", "REJ_GMIN", "REJ_MIEJSCOWOSCI", "DOK_OKRES", "SPOLKI",
       "SPOLKI_OSOBY",   "SPOLKI_OKR",   "RACHUNKI", "WYST_SP_RACH",     "KONTRAH",   "DZIALKI"};

// Opens its own connection to the file. It writes one line per row as "TABLE:cell|cell|...", with
// null shown as "<null>". Ordering by the first two columns fixes the row order, so equal data
// gives equal lists.
QStringList dump(const QString& path)
{
    Connection c;
    c.open(embeddedParams(path));
    QStringList out;
    {
        Transaction t(c);
        t.start();
        for (const char* table : kTables) {
            // Table names come from the fixed list above.
            Query q(t, QStringLiteral("select * from %1 order by 1, 2").arg(QLatin1String(table)));
            for (const Row& r : q.fetchAll().rows) {
                QStringList cells;
                for (const Value& v : r)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                out << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
    }
    c.close();
    return out;
}

// The paths of the two fresh database files and the summary fillDemo returned for them.
struct Filled {
    QString orven;
    QString sys;
    schemat::DemoSummary summary;
};

// Every call makes new files, so two calls with the same seed fill separate databases that can be
// compared by dump.
Filled filled(std::uint64_t seed, int members)
{
    Filled f {freshOrvenDb(), freshUdxSysDb(), {}};
    schemat::DemoOptions o;
    o.seed = seed;
    o.members = members;
    o.lastYear = 2025;
    // The options above are passed as they are: the given seed and member count, with 2025 as the
    // last year.
    f.summary = schemat::fillDemo(embeddedParams(f.orven), embeddedParams(f.sys), o);
    return f;
}

// Seed 77 filled twice must dump identically. Seed 78 must differ at least in the KONTRAH and
// DZIALKI lines, picked out by their table prefix. All six files are removed at the end.
TEST(Demo, SameSeedSameRowsOtherSeedOtherRows)
{
    const Filled a = filled(77, 120);
    const Filled b = filled(77, 120);
    const Filled c = filled(78, 120);
    const QStringList da = dump(a.orven);
    EXPECT_EQ(a.summary.members, 120);
    // With 120 members there must be more than 120 parcels.
    EXPECT_GT(a.summary.parcels, 120);
    EXPECT_EQ(da, dump(b.orven));
    const QStringList dc = dump(c.orven);
    EXPECT_NE(da.filter(QStringLiteral("KONTRAH:")), dc.filter(QStringLiteral("KONTRAH:")));
    EXPECT_NE(da.filter(QStringLiteral("DZIALKI:")), dc.filter(QStringLiteral("DZIALKI:")));
    for (const QString& p : {a.orven, a.sys, b.orven, b.sys, c.orven, c.sys})
        QFile::remove(p);
}

TEST(Demo, DataHoldTogether)
{
    const Filled f = filled(5, 200);
    Connection c;
    c.open(embeddedParams(f.orven));
    {
        Transaction t(c);
        t.start();
        auto count = [&](const char* sql) {
            Query q(t, QString::fromUtf8(sql));
            return q.fetchOne().value(0).toInt();
        };
        // The member count is exactly the one requested (200), and the demo holds sixteen
        // voivodeships.
        EXPECT_EQ(count("select count(*) from kontrah"), 200);
        EXPECT_EQ(count("select count(*) from rej_wojewodztw"), 16);
        EXPECT_EQ(count("select count(*) from kontrah where adr_nr_domu is null or id_kody is null"), 0);
        EXPECT_EQ(
            count(
                "select count(*) from kontrah k where not exists (select 1 from rej_miejscowosci m where m.id_kody = k.id_kody)"),
            0);
        // Each parcel's area must be positive and equal pow_m + pow_d.
        EXPECT_EQ(count("select count(*) from dzialki where pow <> pow_m + pow_d or pow <= 0"), 0);
        EXPECT_EQ(
            count(
                "select count(*) from dzialki d where not exists (select 1 from kontrah k where k.id_kontrah = d.id_kontrah_wl)"),
            0);
        // A leased parcel must name a tenant who is neither 0 nor the owner. An unleased one must
        // have neither a tenant nor a paying tenant.
        EXPECT_EQ(
            count(
                "select count(*) from dzialki where dzierzawa = 1 and (id_kontrah_dz = 0 or id_kontrah_dz = id_kontrah_wl)"),
            0);
        EXPECT_EQ(
            count(
                "select count(*) from dzialki where dzierzawa = 0 and (id_kontrah_dz <> 0 or platnik_dzierzawca <> 0)"),
            0);
        EXPECT_GT(count("select count(*) from dzialki where dzierzawa = 1"), 0);
        EXPECT_EQ(
            count(
                "select count(*) from spolki s where not exists (select 1 from spolki_okr o where o.id_spolki = s.id_spolki)"),
            0);
        EXPECT_EQ(
            count(
                "select count(*) from spolki s where not exists (select 1 from wyst_sp_rach w where w.id_spolki = s.id_spolki)"),
            0);
        EXPECT_EQ(count("select count(*) from kontrah where pesel is not null and char_length(pesel) <> 11"), 0);
        // A second name, when there is one, is another name ("Urszula Urszula" is no one's).
        EXPECT_GT(count("select count(*) from kontrah where imie2 is not null"), 0);
        EXPECT_EQ(count("select count(*) from kontrah where imie2 = imie"), 0);
        // Postal codes are shaped like "09-530": six characters with the dash third.
        EXPECT_EQ(
            count(
                "select count(*) from rej_miejscowosci where char_length(kod_pocztowy) <> 6 or substring(kod_pocztowy from 3 for 1) <> '-'"),
            0);
        // New rows take keys after the demo's.
        Query k(t, "select id from sp_gen_kontrah_id");
        EXPECT_EQ(k.fetchOne().value(0).toInt(), 201);
    }
    c.close();
    // The same Connection object is reused for the system database once the ORVEN one is closed.
    c.open(embeddedParams(f.sys));
    {
        Transaction t(c);
        t.start();
        // The registry row for the demo's ORVEN must point at f.orven, with driver "IB", protocol
        // "Local" and active 1.
        Query q(t, "select nazwa, db_driver_id, db_name, db_protocol, aktywna from def_db where id_def_db = :ID");
        q.bind("ID", schemat::kDemoOrvenRegistryId);
        const Row r = q.fetchOne();
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r.value(0).toString(), "ORVEN");
        EXPECT_EQ(r.value(1).toString(), "IB");
        EXPECT_EQ(r.value(2).toString(), f.orven);
        EXPECT_EQ(r.value(3).toString(), "Local");
        EXPECT_EQ(r.value(4).toInt(), 1);
    }
    c.close();
    QFile::remove(f.orven);
    QFile::remove(f.sys);
}

// Adds three columns to the fresh database before filling it. Every company and rate row must then
// hold 0 in them; "is distinct from 0" also counts nulls as failures.
TEST(Demo, CompaniesWrittenAfterTheUpgradeGetItsDefaults)
{
    const QString orven = freshOrvenDb();
    const QString sys = freshUdxSysDb();
    {
        Connection c;
        c.open(embeddedParams(orven));
        Transaction t(c);
        runScript(t,
                  "alter table spolki add typ_gruntu integer, add drukuj_przelew smallint;\n"
                  "alter table spolki_okr add min_kwota_skl numeric(15,2);");
        t.commit();
    }
    schemat::DemoOptions o;
    o.members = 10;
    schemat::fillDemo(embeddedParams(orven), embeddedParams(sys), o);
    Connection c;
    c.open(embeddedParams(orven));
    {
        Transaction t(c);
        t.start();
        Query q(t,
                "select count(*) from spolki where typ_gruntu is distinct from 0 or drukuj_przelew is distinct from 0");
        EXPECT_EQ(q.fetchOne().value(0).toInt(), 0);
        Query m(t, "select count(*) from spolki_okr where min_kwota_skl is distinct from 0");
        EXPECT_EQ(m.fetchOne().value(0).toInt(), 0);
    }
    c.close();
    QFile::remove(orven);
    QFile::remove(sys);
}

// The tool path is built from the environment variable; if it is unset the path becomes
// "/tools/orven-db".
QString orvenDbTool() { return qEnvironmentVariable("ORVEN_TEST_BINARY_DIR") + QStringLiteral("/tools/orven-db"); }

// Waits up to 300000 ms (five minutes), and returns -1 on timeout or abnormal exit. Otherwise it
// returns the tool's exit code. The output, when asked for, is standard output followed by
// standard error; on timeout it is left untouched.
int runTool(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(orvenDbTool(), args);
    if (!p.waitForFinished(300000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(OrvenDbTool, DemoLeavesThreeDatabasesAndTheSettingsFile)
{
    ASSERT_TRUE(QFileInfo::exists(orvenDbTool())) << orvenDbTool().toStdString();
    QTemporaryDir tmp;
    // The target folder name holds a space.
    const QString dir = tmp.filePath("demo folder");
    QString log;
    ASSERT_EQ(runTool({"demo", dir, "--members", "40"}, &log), 0) << log.toStdString();
    const schemat::DemoFiles files = schemat::demoFiles(dir);

    // Each of the three files must open and report forced writes as 1.
    for (const QString& path : {files.orven, files.udxSys, files.udxWyn}) {
        SCOPED_TRACE(path.toStdString());
        Connection c;
        ASSERT_NO_THROW(c.open(embeddedParams(path)));
        // Handed to the user with forced writes on, whatever filling them used.
        Transaction t(c);
        t.start();
        EXPECT_EQ(Query(t, "SELECT MON$FORCED_WRITES FROM MON$DATABASE").fetchOne().value(0).toInt(), 1);
        t.commit();
        c.close();
    }
    Connection c;
    c.open(embeddedParams(files.orven));
    {
        Transaction t(c);
        t.start();
        // The demo is raised to the program's schema version by the program's own upgrade.
        Query v(t, "select wersja from wersja_db");
        // The demo must end at schema version 16, holding the 40 members asked for.
        EXPECT_EQ(v.fetchOne().value(0).toInt(), 16);
        Query k(t, "select count(*) from kontrah");
        EXPECT_EQ(k.fetchOne().value(0).toInt(), 40);
    }
    c.close();

    const QFileInfo info(files.settings);
    ASSERT_TRUE(info.exists());
    // The settings file must grant no read or write bit to group or others.
    EXPECT_EQ(
        info.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
        QFileDevice::Permissions());
    IniFile ini(files.settings);
    EXPECT_EQ(ini.readInteger("GLOBALNE", "WspolnySerwer", -1), 1);
    EXPECT_EQ(ini.readInteger("GLOBALNE", "ID_BAZA_ORVEN_UDX", -1), schemat::kDemoOrvenRegistryId);
    EXPECT_EQ(ini.readString("WspolnySerwer", "Protocol"), "Local");
    EXPECT_EQ(ini.readString("OrvenSerwer", "Database_Orven"), files.orven);
    EXPECT_EQ(ini.readString("UDXSerwer", "Database_SYS"), files.udxSys);
    EXPECT_EQ(ini.readString("UDXSerwer", "Database_WYN"), files.udxWyn);
    EXPECT_EQ(ini.readString("RUN_APP", "Uzytkownik"), "ADMIN");

    // A second run refuses and leaves the demo as it was.
    const qint64 size = QFileInfo(files.orven).size();
    // A second run into the same folder must exit with 1. The ORVEN file must keep its size and
    // the WYN file must still exist.
    EXPECT_EQ(runTool({"demo", dir}), 1);
    EXPECT_EQ(QFileInfo(files.orven).size(), size);
    EXPECT_TRUE(QFileInfo::exists(files.udxWyn));
}

TEST(OrvenDbTool, CreatesEachDatabaseAndRejectsBadCommands)
{
    QTemporaryDir tmp;
    const QString orven = tmp.filePath("ORVEN.FDB");
    const QString sys = tmp.filePath("UDX_SYS.FDB");
    const QString wyn = tmp.filePath("UDX_WYN.FDB");
    // Each create command must exit with 0. The fresh ORVEN file reports version 1 and the fresh
    // system file has an empty def_db.
    EXPECT_EQ(runTool({"create-orven", orven}), 0);
    EXPECT_EQ(runTool({"create-udx-sys", sys}), 0);
    EXPECT_EQ(runTool({"create-udx-wyn", wyn}), 0);
    Connection c;
    c.open(embeddedParams(orven));
    {
        Transaction t(c);
        t.start();
        Query q(t, "select wersja from wersja_db");
        EXPECT_EQ(q.fetchOne().value(0).toInt(), 1);
    }
    c.close();
    c.open(embeddedParams(sys));
    {
        Transaction t(c);
        t.start();
        Query q(t, "select count(*) from def_db");
        EXPECT_EQ(q.fetchOne().value(0).toInt(), 0);
    }
    c.close();
    // Exit codes: 1 when the target already exists, 2 for an unknown command or a member count
    // that is not a number. In the last case the folder is not created.
    EXPECT_EQ(runTool({"create-orven", orven}), 1); // exists already
    EXPECT_EQ(runTool({"bogus", orven}), 2);
    EXPECT_EQ(runTool({"demo", tmp.filePath("x"), "--members", "zero"}), 2);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("x")));
}

} // namespace
