// orven-db: creates the ORVEN and UDX databases from the schema scripts and
// builds the demo databases with sample data.
#include "platform/data/SilnikWbudowany.h"
#include "platform/ini/IniFile.h"
#include "tools/Demo.h"
#include "tools/DemoDokumenty.h"
#include "tools/DemoRaporty.h"
#include "tools/DemoBilansOtwarcia.h"
#include "tools/DemoKontrahenci.h"
#include "tools/DemoDzialki.h"
#include "schema/Schema.h"
#include "schema/SchemaUpgrade.h"
#include "tools/DemoSpolki.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Returns 2 so that callers can pass it straight back as the exit code.
int usage(QTextStream& err)
{
    err << "Użycie:\n"
           "  orven-db create-orven PATH [--upgrade]\n"
           "  orven-db upgrade PATH\n"
           "  orven-db create-udx-sys PATH\n"
           "  orven-db create-udx-wyn PATH\n"
           "  orven-db demo DIR [--members N]\n";
    err.flush();
    return 2;
}

orven::ConnectionParams embedded(const QString& path)
{
    // Relative paths are made absolute before the connection parameters are built.
    return orven::schemat::demoParams(QFileInfo(path).absoluteFilePath());
}

// Raises an ORVEN database to the program's schema version with the program's own steps.
void upgrade(const QString& path)
{
    orven::Connection c;
    c.open(embedded(path));
    orven::Transaction tr(c);
    // The version is read in its own transaction, committed before upgradeDatabase works on the
    // connection.
    const int from = orven::schemat::readSchemaVersion(tr);
    tr.commit();
    QString error;
    int failed = 0;
    // On failure the message reports the `failed` value set by upgradeDatabase, together with its
    // error text.
    if (!orven::schemat::upgradeDatabase(c, from, &error, {}, &failed))
        throw orven::DbError(
            QStringLiteral("Aktualizacja bazy do wersji %1 nie powiodła się:\n%2").arg(failed).arg(error));
}

// The demo's options after "demo DIR"; false when one is wrong (the message is written).
bool demoOptions(const QStringList& args, orven::schemat::DemoOptions& options, QTextStream& err)
{
    // Options start after "demo" and DIR. For example, "demo out --members 10" sets 10. A
    // "--members" without a value, or any other word, prints the usage.
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--members") && i + 1 < args.size()) {
            bool ok = false;
            options.members = args[++i].toInt(&ok);
            // Text that is not a number, or a number below 1, is rejected.
            if (!ok || options.members < 1) {
                err << "Nieprawidłowa liczba członków: " << args[i] << "\n";
                return false;
            }
        } else {
            usage(err);
            return false;
        }
    }
    return true;
}

// Fills the three new demo databases and writes the settings file.
orven::schemat::DemoSummary fillDemoDatabases(const orven::schemat::DemoFiles& files,
                                              const orven::schemat::DemoOptions& options)
{
    // Each step opens its own connection on the files, in this order: base data, companies,
    // members, parcels, documents, reports, opening balances. Only the base data's counts are
    // returned.
    const orven::schemat::DemoSummary sum = orven::schemat::fillDemo(orven::schemat::demoParams(files.orven),
                                                                     orven::schemat::demoParams(files.udxSys), options);
    orven::schemat::fillDemoCompanies(orven::schemat::demoParams(files.orven),
                                      orven::schemat::demoParams(files.udxSys));
    orven::schemat::demoKontrahenci(orven::schemat::demoParams(files.orven));
    orven::schemat::demoDzialki(orven::schemat::demoParams(files.orven));
    orven::schemat::fillDemoDocuments(orven::schemat::demoParams(files.orven));
    orven::schemat::fillDemoRaporty(orven::schemat::demoParams(files.orven));
    orven::schemat::demoBilansOtwarcia(orven::schemat::demoParams(files.orven));
    // Buffered only while filled: the user's work in them survives a killed program.
    for (const QString& path : {files.orven, files.udxSys, files.udxWyn})
        orven::schemat::setWriteMode(orven::schemat::demoParams(path), orven::schemat::WriteMode::Forced);
    // The settings file is written only after all three databases have switched to forced writes.
    orven::schemat::writeDemoSettings(files);
    return sum;
}

int demo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    orven::schemat::DemoOptions options;
    if (!demoOptions(args, options, err))
        return 2;
    QElapsedTimer timer;
    timer.start();
    // Creating the databases lies outside the try below, so a failure there removes no files.
    const auto files = orven::schemat::createDemoDatabases(args[1]);
    orven::schemat::DemoSummary sum;
    try {
        sum = fillDemoDatabases(files, options);
    } catch (...) {
        // A half-filled demo is of no use and would block the next run.
        for (const QString& path : {files.orven, files.udxSys, files.udxWyn})
            QFile::remove(path);
        // Rethrown so that main prints the error and exits with 1.
        throw;
    }
    // Only the counts of the base data step are printed, followed by the elapsed time and the four
    // file paths.
    out << "Spółki: " << sum.companies << ", okresy: " << sum.periods << ", rachunki: " << sum.accounts
        << ", miejscowości: " << sum.localities << ", członkowie: " << sum.members << ", działki: " << sum.parcels
        << " (" << timer.elapsed() << " ms)\n"
        << files.orven << "\n"
        << files.udxSys << "\n"
        << files.udxWyn << "\n"
        << files.settings << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The embedded engine is prepared before any command opens a database.
    orven::przygotujSilnikWbudowany();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The program name is dropped, and each command needs at least its name and a target.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage(err);
    const QString cmd = args[0];
    const QString target = args[1];
    try {
        // The only accepted third argument is "--upgrade", which runs the upgrade right after
        // creation.
        if (cmd == QLatin1String("create-orven")
            && (args.size() == 2 || (args.size() == 3 && args[2] == QLatin1String("--upgrade")))) {
            orven::schemat::createOrvenDatabase(embedded(target));
            if (args.size() == 3)
                upgrade(target);
        } else if (cmd == QLatin1String("upgrade") && args.size() == 2) {
            upgrade(target);
        } else if (cmd == QLatin1String("create-udx-sys") && args.size() == 2) {
            orven::schemat::createUdxSysDatabase(embedded(target));
        } else if (cmd == QLatin1String("create-udx-wyn") && args.size() == 2) {
            orven::schemat::createUdxWynDatabase(embedded(target));
        } else if (cmd == QLatin1String("demo")) {
            // The demo checks its own extra arguments and returns its own exit code.
            return demo(args, out, err);
        } else {
            return usage(err);
        }
    } catch (const orven::DbError& e) {
        // Database and settings-file errors print their text and exit with 1.
        err << e.text() << "\n";
        return 1;
    } catch (const orven::ini::IniError& e) {
        err << e.text() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Anything else still ends with a message and a failure code, never an abort.
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    // Every command that finished without throwing ends with 0.
    return 0;
}
