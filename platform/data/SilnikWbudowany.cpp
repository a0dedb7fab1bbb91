#include "SilnikWbudowany.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <unistd.h>

namespace orven {

namespace {

// Writes `dane` to `cel` unless it holds them already; atomic, as two programs may
// start at the same moment.
bool zapiszGdyInny(const QString& cel, const QByteArray& dane)
{
    QFile f(cel);
    if (f.open(QIODevice::ReadOnly) && f.readAll() == dane)
        return true;
    f.close();
    QSaveFile s(cel);
    return s.open(QIODevice::WriteOnly) && s.write(dane) == dane.size() && s.commit();
}

bool kopiujGdyInny(const QString& zrodlo, const QString& cel)
{
    const QFileInfo a(zrodlo), b(cel);
    if (!a.exists())
        return false;
    if (b.exists() && b.size() == a.size() && b.lastModified() >= a.lastModified())
        return true;
    QFile f(zrodlo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return zapiszGdyInny(cel, f.readAll());
}

QString folderKonfiguracji()
{
    QString baza = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (baza.isEmpty())
        baza = QDir::tempPath() + QStringLiteral("/orven-%1").arg(getuid());
    return baza + QStringLiteral("/orven/firebird");
}

} // namespace

QString konfiguracjaSilnika()
{
    return QStringLiteral(
        "# Written by the ORVEN programs: several programs of this machine open the same\n"
        "# database files. SuperClassic gives each process its engine and shares the\n"
        "# page locks through the lock files (FIREBIRD_LOCK), so a row locked in one\n"
        "# program is seen locked in the other. Super would keep a file for one process.\n"
        "ServerMode = SuperClassic\n");
}

QString przygotujSilnikWbudowany()
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return qEnvironmentVariable("FIREBIRD");
    // The engine reads its configuration, messages and character sets under the
    // FIREBIRD folder; the character-set module is loaded by its path there, so it
    // is copied, not linked.
    const QString zrodlo = QStringLiteral(ORVEN_FIREBIRD_ROOT);
    const QString dir = folderKonfiguracji();
    if (!QDir().mkpath(dir + QStringLiteral("/intl")))
        return {};
    bool ok = zapiszGdyInny(dir + QStringLiteral("/firebird.conf"), konfiguracjaSilnika().toUtf8());
    for (const char* plik : {"firebird.msg", "plugins.conf", "databases.conf", "intl/fbintl.conf", "intl/libfbintl.so"})
        ok = ok && kopiujGdyInny(zrodlo + QLatin1Char('/') + QLatin1String(plik), dir + QLatin1Char('/') + QLatin1String(plik));
    if (!ok)
        return {};   // the packaged configuration still serves one program
    qputenv("FIREBIRD", QFile::encodeName(dir));
    return dir;
}

} // namespace orven
