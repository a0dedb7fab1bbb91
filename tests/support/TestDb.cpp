/*
 * Hands out fresh embedded database files copied from templates kept in one temporary folder for
 * the whole process. templatePath builds each named template once, under a lock, with the creator
 * it is given, and freshCopy copies it under a numbered name. The committed helpers each start,
 * run and commit a transaction of their own. writeTestSettings writes an Orven_Sys.ini naming the
 * files.
 */
#include "tests/support/TestDb.h"

#include "schema/Schema.h"
#include "schema/SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>

using namespace orven::schemat;

namespace orven::test {

namespace {

QTemporaryDir& folder()
{
    // A function-local static, so the folder is made once per process and, as QTemporaryDir does
    // by default, removed with its contents when it is destroyed at exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orven-testdb-XXXXXX"));
    if (!dir.isValid())
        throw DbError(QStringLiteral("Cannot create the test database folder: ") + dir.errorString());
    return dir;
}

using Creator = void (*)(const ConnectionParams&, schemat::WriteMode);

QString templatePath(const QString& name, Creator create)
{
    // The lock keeps two threads from building the same template at once; a file already present
    // is reused, so each name is built once per process unless its creator removed it.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const QString path = folder().filePath(QStringLiteral("template_") + name + QStringLiteral(".fdb"));
    if (!QFile::exists(path))
        create(embeddedParams(path), schemat::WriteMode::Buffered);
    return path;
}

QString freshCopy(const QString& name, Creator create)
{
    static std::atomic<int> counter {0};
    const QString from = templatePath(name, create);
    // One counter serves every name: a first orven copy and then a udx_sys copy become orven_1.fdb
    // and udx_sys_2.fdb.
    const QString to = folder().filePath(QStringLiteral("%1_%2.fdb").arg(name).arg(++counter));
    if (!QFile::copy(from, to))
        throw DbError(QStringLiteral("Cannot copy the test database to ") + to);
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
}

} // namespace

QString testDbDir() { return folder().path(); }

QString freshOrvenDb() { return freshCopy(QStringLiteral("orven"), &schemat::createOrvenDatabase); }

namespace {
void createUpgradedOrven(const ConnectionParams& p, schemat::WriteMode mode)
{
    schemat::createOrvenDatabase(p, mode);
    QString error;
    bool ok = false;
    // A half-upgraded template would be handed out to every later test.
    try {
        Connection c;
        c.open(p);
        ok = upgradeDatabase(c, 1, &error);
    } catch (...) {
        // The connection made in the try block is already destroyed here; with the file gone, the
        // next templatePath call builds the template again.
        QFile::remove(p.database);
        throw;
    }
    if (!ok) {
        QFile::remove(p.database);
        throw DbError(QStringLiteral("Upgrading the test database failed: ") + error);
    }
}
} // namespace

QString freshUpgradedOrvenDb() { return freshCopy(QStringLiteral("orven16"), &createUpgradedOrven); }

void execCommitted(Connection& c, const QString& sql, const Params& p)
{
    Transaction tr(c);
    tr.start();
    Query q(tr, sql);
    q.bind(p);
    q.exec();
    tr.commit();
}

Value scalarCommitted(Connection& c, const QString& sql, const Params& p)
{
    Transaction tr(c);
    tr.start();
    Query q(tr, sql);
    q.bind(p);
    const Row r = q.fetchOne();
    tr.commit();
    // A query that returns no row gives a null Value rather than an error.
    return r.isEmpty() ? Value() : r.value(0);
}

ResultSet rowsCommitted(Connection& c, const QString& sql, const Params& p)
{
    Transaction tr(c);
    tr.start();
    Query q(tr, sql);
    q.bind(p);
    ResultSet rs = q.fetchAll();
    tr.commit();
    return rs;
}

QString writeTestSettings(const QString& dir, const QString& orvenPath, const QString& udxSysPath,
                          const QString& udxWynPath)
{
    const QString ini = QDir(dir).filePath(QStringLiteral("Orven_Sys.ini"));
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("Cannot write the test settings file ") + ini);
    f.write("[GLOBALNE]\nWspolnySerwer=1\nID_BAZA_ORVEN_UDX=2\n[WspolnySerwer]\nSerwer=\nProtocol=Local\n"
            "[OrvenSerwer]\nDatabase_Orven="
            + orvenPath.toUtf8() + "\n[UDXSerwer]\nDatabase_SYS=" + udxSysPath.toUtf8()
            + "\nDatabase_WYN=" + udxWynPath.toUtf8() + "\n");
    return ini;
}

QString freshUdxSysDb() { return freshCopy(QStringLiteral("udx_sys"), &schemat::createUdxSysDatabase); }

QString freshUdxWynDb() { return freshCopy(QStringLiteral("udx_wyn"), &schemat::createUdxWynDatabase); }

ConnectionParams embeddedParams(const QString& path)
{
    ConnectionParams p;
    p.database = path;
    p.userName = QStringLiteral("SYSDBA");
    return p;
}

} // namespace orven::test
