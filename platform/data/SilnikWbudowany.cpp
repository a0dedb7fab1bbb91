#include "SilnikWbudowany.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unordered_set>
#include <dirent.h>
#include <mutex>
#include <unordered_map>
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
    return QStringLiteral("# Written by the ORVEN programs: several programs of this machine open the same\n"
                          "# database files. SuperClassic gives each process its engine and shares the\n"
                          "# page locks through the lock files (FIREBIRD_LOCK), so a row locked in one\n"
                          "# program is seen locked in the other. Super would keep a file for one process.\n"
                          "ServerMode = SuperClassic\n"
                          "# Each process caches its own pages. SuperClassic's 256 pages (2 MB) make a\n"
                          "# register of tens of thousands of rows read pages again from the file system\n"
                          "# while it is read; 2048 (16 MB, the server's default) hold them.\n"
                          "DefaultDbCachePages = 2048\n");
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
        ok = ok
            && kopiujGdyInny(zrodlo + QLatin1Char('/') + QLatin1String(plik),
                             dir + QLatin1Char('/') + QLatin1String(plik));
    if (!ok)
        return {}; // the packaged configuration still serves one program
    qputenv("FIREBIRD", QFile::encodeName(dir));
    return dir;
}

namespace detail {

namespace {

// Every name the loader's cache knows: the NUL-separated strings of the cache file
// (sonames and paths alike; a soname has no slash, so it never matches a path). Kept
// for the life of the process: libraries are still loaded while it ends.
const std::unordered_set<std::string>* nazwyZnaneLadowaczowi()
{
    static const std::unordered_set<std::string>* nazwy = []() -> std::unordered_set<std::string>* {
        QFile f(QStringLiteral("/etc/ld.so.cache"));
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray b = f.readAll();
        auto* zbior = new std::unordered_set<std::string>;
        const char* p = b.constData();
        const char* koniec = p + b.size();
        while (p < koniec) {
            const char* z = static_cast<const char*>(std::memchr(p, '\0', size_t(koniec - p)));
            if (!z)
                z = koniec;
            if (z > p)
                zbior->emplace(p, size_t(z - p));
            p = z + 1;
        }
        return zbior;
    }();
    return nazwy;
}

// The names in a library folder, listed once: the engine asks about hundreds of names.
bool wKatalogu(const std::string& katalog, const std::string& nazwa)
{
    static std::mutex m;
    static std::unordered_map<std::string, std::unordered_set<std::string>> listy;
    std::lock_guard l(m);
    auto it = listy.find(katalog);
    if (it == listy.end()) {
        std::unordered_set<std::string> nazwy;
        if (DIR* d = ::opendir(katalog.c_str())) {
            while (const dirent* e = ::readdir(d))
                nazwy.emplace(e->d_name);
            ::closedir(d);
        }
        it = listy.emplace(katalog, std::move(nazwy)).first;
    }
    return it->second.count(nazwa) != 0;
}

} // namespace

bool bibliotekaDoOdnalezienia(const char* nazwa)
{
    if (!nazwa || std::strchr(nazwa, '/'))
        return true; // a path is opened as it stands
    const std::string n(nazwa);
    const auto* znane = nazwyZnaneLadowaczowi();
    if (!znane || znane->count(n))
        return true;
    std::string katalogi = qEnvironmentVariable("LD_LIBRARY_PATH").toStdString();
    katalogi += ":/lib/x86_64-linux-gnu:/usr/lib/x86_64-linux-gnu:/lib64:/usr/lib64:/lib:/usr/lib";
    size_t start = 0;
    while (start <= katalogi.size()) {
        const size_t koniec = std::min(katalogi.find(':', start), katalogi.size());
        const std::string katalog = katalogi.substr(start, koniec - start);
        if (!katalog.empty() && wKatalogu(katalog, n))
            return true;
        start = koniec + 1;
    }
    return false;
}

bool nazwaBibliotekiIcu(const char* nazwa)
{
    return nazwa
        && (std::strncmp(nazwa, "libicuuc.so.", 12) == 0 || std::strncmp(nazwa, "libicui18n.so.", 14) == 0
            || std::strncmp(nazwa, "libicudata.so.", 14) == 0);
}

} // namespace detail

} // namespace orven

// The engine finds the ICU libraries by trying some five hundred versioned names
// (libicuuc.so.4_19, libicuuc.so.419, ...) before the installed one. Each miss costs the
// loader a search of its folders and a map and unmap of its cache, and every unmap
// stalls all threads of the process: a quarter of a second before the first database
// opens. An ICU name that no folder of the loader holds fails here at once, still
// through the loader (as a path in a library folder), so the caller reads the
// loader's own error. Every other name goes to the loader untouched.
extern "C" void* dlopen(const char* nazwa, int tryb)
{
    using Dlopen = void* (*)(const char*, int);
    static const Dlopen prawdziwy = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    if (orven::detail::nazwaBibliotekiIcu(nazwa) && !orven::detail::bibliotekaDoOdnalezienia(nazwa))
        return prawdziwy((std::string("/usr/lib/") + nazwa).c_str(), tryb);
    return prawdziwy(nazwa, tryb);
}
