/*
 * Runs a Firebird server of the test's own through the scripts/fbserver bash script and turns its
 * output into paths and connection parameters in its folder. Every action goes through uruchom,
 * which runs the script with one command under a deadline and returns what it printed. The
 * constructor reads the address, user, password and folder from the "start" output, and the later
 * methods reuse them. Stopping, killing and resuming throw that output when the script fails.
 */
#include "tests/support/SerwerPrywatny.h"
#include "tests/support/TestDb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace orven::test {

namespace {

QString skrypt()
{
    return QDir(qEnvironmentVariable("ORVEN_TEST_SCHEMA_DIR")).absoluteFilePath(QStringLiteral("../scripts/fbserver"));
}

// Well above the script's longest command (its waits' deadlines add up to 60 s, plus a
// round of checks that a busy machine slows): the script, not this limit, says what hung.
constexpr int kLimitSkryptuMs = 180000;

} // namespace

QString SerwerPrywatny::uruchom(const QStringList& argumenty, bool* ok) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only this server's folder, never the shared one a suite's shell started.
    for (const char* k : {"ORVEN_FB_SERVER", "ORVEN_FB_USER", "ORVEN_FB_PASSWORD", "ORVEN_FB_DIR"})
        env.remove(QString::fromLatin1(k));
    // While the constructor runs "start", m_folder is still empty, so no ORVEN_FB_DIR reaches the
    // script and its own output names the folder; every later command gets this server's folder.
    if (!m_folder.isEmpty())
        env.insert(QStringLiteral("ORVEN_FB_DIR"), m_folder);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), QStringList {skrypt()} + argumenty);
    // Success needs the script to finish within the limit, exit normally and return 0, so a
    // timeout always counts as a failure.
    const bool koniec = p.waitForFinished(kLimitSkryptuMs);
    *ok = koniec && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!koniec) {
        // Ended here rather than left running behind the test.
        p.kill();
        p.waitForFinished();
    }
    QString wyjscie = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    if (!koniec)
        wyjscie += QStringLiteral("\nscripts/fbserver %1 did not finish within %2 s")
                       .arg(argumenty.join(QLatin1Char(' ')))
                       .arg(kLimitSkryptuMs / 1000);
    return wyjscie;
}

SerwerPrywatny::SerwerPrywatny()
{
    // Nothing is started without the server binary; dziala() stays false because m_folder is never
    // set.
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/firebird"))) {
        m_powod = QStringLiteral("/usr/sbin/firebird missing (package firebird3.0-server)");
        return;
    }
    bool ok = false;
    const QString wyjscie = uruchom({QStringLiteral("start")}, &ok);
    if (!ok) {
        m_powod = wyjscie;
        return;
    }
    // Matches lines such as "export ORVEN_FB_DIR=/tmp/x" anywhere in the output, taking the rest
    // of the line, trimmed, as the value; other ORVEN_FB_ names are ignored.
    static const QRegularExpression eksport(QStringLiteral("^export (ORVEN_FB_[A-Z]+)=(.*)$"),
                                            QRegularExpression::MultilineOption);
    QString folder;
    for (auto it = eksport.globalMatch(wyjscie); it.hasNext();) {
        const auto m = it.next();
        const QString k = m.captured(1), v = m.captured(2).trimmed();
        if (k == QLatin1String("ORVEN_FB_SERVER"))
            m_serwer = v;
        else if (k == QLatin1String("ORVEN_FB_USER"))
            m_uzytkownik = v;
        else if (k == QLatin1String("ORVEN_FB_PASSWORD"))
            m_haslo = v;
        else if (k == QLatin1String("ORVEN_FB_DIR"))
            folder = v;
    }
    // dziala() rests on the folder alone, so a start that exited with 0 but printed no
    // ORVEN_FB_DIR line still leaves the server unusable, with the whole output as the reason.
    m_folder = folder;
    if (m_folder.isEmpty())
        m_powod = wyjscie;
}

SerwerPrywatny::~SerwerPrywatny()
{
    if (!dziala())
        return;
    bool ok = false;
    uruchom({QStringLiteral("stop")}, &ok);
}

void SerwerPrywatny::zatrzymaj()
{
    bool ok = false;
    const QString w = uruchom({QStringLiteral("halt")}, &ok);
    if (!ok)
        throw std::runtime_error(w.toStdString());
}

void SerwerPrywatny::zabij()
{
    bool ok = false;
    const QString w = uruchom({QStringLiteral("halt"), QStringLiteral("--kill")}, &ok);
    if (!ok)
        throw std::runtime_error(w.toStdString());
}

void SerwerPrywatny::uruchomPonownie()
{
    bool ok = false;
    const QString w = uruchom({QStringLiteral("resume")}, &ok);
    if (!ok)
        throw std::runtime_error(w.toStdString());
}

QString SerwerPrywatny::plik(const QString& nazwa) const { return m_folder + QLatin1Char('/') + nazwa; }

ConnectionParams SerwerPrywatny::parametry(const QString& plik) const
{
    ConnectionParams p
        = ConnectionParams::fromList({"DriverID=FB", "Protocol=TCPIP", "Server=" + m_serwer, "Database=" + plik,
                                      "User_Name=" + m_uzytkownik, "Password=" + m_haslo});
    p.lockTimeoutSeconds = 3;
    return p;
}

ConnectionParams SerwerPrywatny::bazaOrven() const
{
    const QString cel = plik(QStringLiteral("orven.fdb"));
    // QFile::copy does not overwrite, so a second call on the same server fails here; the
    // permissions leave the copy readable and writable by its owner.
    if (!QFile::copy(freshUpgradedOrvenDb(), cel)
        || !QFile::setPermissions(cel, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("the ORVEN database cannot be copied to " + cel.toStdString());
    return parametry(cel);
}

ConnectionParams SerwerPrywatny::dlugaLista(int wiersze) const
{
    const ConnectionParams params = parametry(plik(QStringLiteral("lista.fdb")));
    Connection::createDatabase(params);
    Connection c;
    c.open(params);
    Transaction t(c);
    // With wiersze = 3 the block inserts IDs 1, 2, 3, whose T is "Żółw 1", "Żółw 2", "Żółw 3"
    // padded with dots to 200 characters; SET TERM keeps the block's inner semicolons inside one
    // statement.
    runScript(t,
              QStringLiteral("CREATE TABLE W (ID INTEGER NOT NULL, T VARCHAR(200));\n"
                             "SET TERM ^ ;\n"
                             "EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN\n"
                             "  WHILE (N < %1) DO BEGIN N = N + 1;\n"
                             "    INSERT INTO W VALUES (:N, RPAD('Żółw ' || :N, 200, '.')); END END^\n"
                             "SET TERM ; ^\n")
                  .arg(wiersze));
    // Committed so other connections to lista.fdb see the rows.
    t.commit();
    return params;
}

Value odczytPoUtracie(Connection& c, const QString& sql)
{
    for (int proba = 0;; ++proba) {
        try {
            return scalarCommitted(c, sql);
        } catch (const DbError& e) {
            // Only the first lost connection is retried; any other error, or a second loss, goes
            // to the caller.
            if (!e.connectionLost() || proba > 0)
                throw;
        }
    }
}

} // namespace orven::test
