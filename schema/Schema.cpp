/*
 * Creates the ORVEN and UDX databases from SQL scripts read out of the library's Qt resources.
 * Each create call passes its script to createFromScript, which makes the file and runs the script
 * buffered in one transaction. It then restores forced writes when asked, and drops the file again
 * if any step throws.
 */
#include "schema/Schema.h"
#include "platform/data/ForcedWrites.h"

#include <QFile>

// Resources of a static library must be registered by hand.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace orven::schemat {

QString resourceText(const QString& name)
{
    // The static's initializer registers the resources once, on the first call, before any file is
    // opened.
    static const bool registered = (initSchemaResources(), true);
    Q_UNUSED(registered);
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Brak skryptu schematu: ") + name);
    return QString::fromUtf8(f.readAll());
}

namespace {

// params is a copy, so setting WIN1250 here leaves the caller's parameters untouched.
void createFromScript(ConnectionParams params, const QString& script, WriteMode mode)
{
    params.characterSet = QStringLiteral("WIN1250");
    Connection::createDatabase(params);
    try {
        // Each DDL statement of a script is committed: with forced writes that
        // costs seconds, so the script always runs buffered.
        setWriteMode(params, WriteMode::Buffered);
        Connection conn;
        conn.open(params);
        {
            Transaction tr(conn);
            runScript(tr, script);
            if (tr.active())
                tr.commit();
        }
        conn.close();
        // Forced writes are switched back only after conn is closed, since setWriteMode needs no
        // other attachment open.
        if (mode == WriteMode::Forced)
            setWriteMode(params, WriteMode::Forced);
    } catch (...) {
        try {
            Connection::dropDatabase(params);
        } catch (const DbError&) {
            // the original error is the one worth reporting
        }
        throw;
    }
}

} // namespace

QString orvenScript()
{
    // The newline keeps the procedures' first statement off the base script's last line.
    return resourceText(QStringLiteral("orven_base.sql")) + QStringLiteral("\n")
        + resourceText(QStringLiteral("orven_procs.sql"));
}

QString udxSysScript() { return resourceText(QStringLiteral("udx_sys.sql")); }

QString udxWynScript() { return resourceText(QStringLiteral("udx_wyn.sql")); }

void createOrvenDatabase(const ConnectionParams& params, WriteMode mode)
{
    createFromScript(params, orvenScript(), mode);
}

void createUdxSysDatabase(const ConnectionParams& params, WriteMode mode)
{
    createFromScript(params, udxSysScript(), mode);
}

void createUdxWynDatabase(const ConnectionParams& params, WriteMode mode)
{
    createFromScript(params, udxWynScript(), mode);
}

void setWriteMode(const ConnectionParams& params, WriteMode mode)
{
    setForcedWrites(params, mode == WriteMode::Forced);
}

} // namespace orven::schemat
