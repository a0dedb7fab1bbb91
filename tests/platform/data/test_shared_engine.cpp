// Two programs of one machine on one embedded database: the second process opens the
// file the first holds, and a row the first is writing is locked for the second.
#include "platform/data/Firebird.h"
#include "platform/data/SilnikWbudowany.h"
#include "tests/support/TestDb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace orven;

namespace {

const char* const kBaza = "ORVEN_TEST_WSPOLNA_BAZA";

// The second program: this test binary again, running only DrugiProces.
QString drugiProces(const QString& baza)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kBaza), baza);
    env.remove(QStringLiteral("FIREBIRD")); // it makes its own configuration, as a program does
    p.setProcessEnvironment(env);
    // No application object here: the running binary is found through /proc.
    p.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
            {QStringLiteral("--gtest_filter=WspolnySilnik.DrugiProces")});
    if (!p.waitForFinished(120000))
        return QStringLiteral("nie skończył");
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const int at = out.indexOf(QLatin1String("WYNIK:"));
    return at < 0 ? QStringLiteral("brak wyniku: ") + out + QString::fromUtf8(p.readAllStandardError())
                  : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Runs in the second process: opens the shared file, tries to write row 1.
TEST(WspolnySilnik, DrugiProces)
{
    const QString baza = qEnvironmentVariable(kBaza);
    if (baza.isEmpty())
        GTEST_SKIP() << "started by TwoProcessesShareOneDatabase";
    przygotujSilnikWbudowany();
    QString wynik;
    try {
        ConnectionParams p = test::embeddedParams(baza);
        p.lockTimeoutSeconds = 1;
        Connection c;
        c.open(p);
        Transaction t(c);
        t.start();
        Query q(t, QStringLiteral("UPDATE T SET NAZWA = 'drugi' WHERE ID = 1"));
        try {
            q.exec();
            t.commit();
            wynik = QStringLiteral("zapisany");
        } catch (const DbError& e) {
            wynik = QStringLiteral("zablokowany %1").arg(e.gdsCode());
            t.rollback();
        }
    } catch (const DbError& e) {
        wynik = QStringLiteral("nie otwarta: ") + e.text().simplified();
    }
    std::printf("WYNIK:%s\n", wynik.toUtf8().constData());
    std::fflush(stdout);
}

TEST(WspolnySilnik, TwoProcessesShareOneDatabase)
{
    if (qEnvironmentVariableIsSet(kBaza))
        GTEST_SKIP();
    ASSERT_FALSE(przygotujSilnikWbudowany().isEmpty());
    const QString baza = QDir(test::testDbDir()).filePath(QStringLiteral("wspolna.fdb"));
    QFile::remove(baza);
    const ConnectionParams p = test::embeddedParams(baza);
    Connection::createDatabase(p);
    Connection a;
    a.open(p);
    test::execCommitted(a, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(20))"));
    test::execCommitted(a, QStringLiteral("INSERT INTO T VALUES (1, 'pierwszy')"));

    // The first program writes the row and has not committed: the second opens the
    // file, waits its lock timeout for the row, and is refused.
    Transaction ta(a);
    ta.start();
    Query(ta, QStringLiteral("UPDATE T SET NAZWA = 'w edycji' WHERE ID = 1")).exec();
    const QString zablokowany = drugiProces(baza);
    EXPECT_TRUE(zablokowany.startsWith(QLatin1String("zablokowany"))) << zablokowany.toStdString();

    // Once the first commits, the second writes, and the first reads what it wrote.
    ta.commit();
    EXPECT_EQ(drugiProces(baza), QStringLiteral("zapisany"));
    EXPECT_EQ(test::scalarCommitted(a, QStringLiteral("SELECT NAZWA FROM T WHERE ID = 1")).toString(),
              QStringLiteral("drugi"));
}

// The installed ICU's common library name (libicuuc.so.72 on Debian 12).
QString zainstalowaneIcu()
{
    for (const char* katalog : {"/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
        const QStringList pliki
            = QDir(QString::fromLatin1(katalog)).entryList({QStringLiteral("libicuuc.so.*")}, QDir::Files);
        for (const QString& f : pliki)
            if (f.count(QLatin1Char('.')) == 2)
                return f;
    }
    return {};
}

// The engine's ICU search: names the loader cannot find fail at once with the loader's
// own error; names it can find, and every other name, still load.
TEST(WspolnySilnik, IcuNamesTheLoaderCannotFindFailAtOnce)
{
    const QString icu = zainstalowaneIcu();
    ASSERT_FALSE(icu.isEmpty());
    struct Przypadek {
        QByteArray nazwa;
        bool laduje;
    };
    const Przypadek przypadki[] = {
        {"libicuuc.so.4_19", false}, {"libicui18n.so.519", false}, {"libicudata.so.7", false},
        {icu.toLatin1(), true},      {"libm.so.6", true},
    };
    for (const Przypadek& p : przypadki) {
        dlerror();
        void* h = dlopen(p.nazwa.constData(), RTLD_LAZY);
        EXPECT_EQ(h != nullptr, p.laduje) << p.nazwa.constData();
        if (h) {
            dlclose(h);
        } else {
            const char* blad = dlerror();
            ASSERT_NE(blad, nullptr) << p.nazwa.constData();
            EXPECT_NE(std::strstr(blad, p.nazwa.constData()), nullptr) << blad;
        }
    }

    // A folder of LD_LIBRARY_PATH that holds the name: the loader is asked.
    QTemporaryDir dir;
    QFile plik(dir.filePath(QStringLiteral("libicuuc.so.4_19")));
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.close();
    EXPECT_FALSE(detail::bibliotekaDoOdnalezienia("libicuuc.so.4_19"));
    const QByteArray dawna = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", QFile::encodeName(dir.path()) + (dawna.isEmpty() ? QByteArray() : ':' + dawna));
    EXPECT_TRUE(detail::bibliotekaDoOdnalezienia("libicuuc.so.4_19"));
    qputenv("LD_LIBRARY_PATH", dawna);
    EXPECT_TRUE(detail::bibliotekaDoOdnalezienia("/a/path/is/opened/as/it/stands.so"));
}

} // namespace
