#pragma once
// Shared by the window benchmarks over a demo made by the demo tool (`orven-db demo`,
// with its upgrade): the demo built once per program, and a count of a grid's paints
// so that a window counts as open once it has been drawn.
#include <QDir>
#include <QEvent>
#include <QObject>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>

namespace orven::pomiary {

// ORVEN_BENCH_MEMBERS overrides `defaultMembers`; ORVEN_BENCH_DEMO names a demo made
// earlier by `orven-db demo DIR --members N`, used instead of making one.
struct ToolDemo {
    QTemporaryDir dir;
    QString ini, database, error;
    int members = 0;
    QString reused; // ORVEN_BENCH_DEMO: a folder the demo tool filled before (same member count)
    QString path() const { return reused.isEmpty() ? dir.path() : reused; }

    ToolDemo(const QString& tool, int defaultMembers)
    {
        members = qEnvironmentVariableIntValue("ORVEN_BENCH_MEMBERS");
        if (members <= 0)
            members = defaultMembers;
        reused = qEnvironmentVariable("ORVEN_BENCH_DEMO");
        if (!reused.isEmpty()) {
            ini = QDir(reused).filePath("Orven_Sys.ini");
            database = QDir(reused).filePath("Orven.fdb");
            return;
        }
        QProcess p;
        p.start(tool, {"demo", dir.path(), "--members", QString::number(members)});
        if (!p.waitForFinished(3600000) || p.exitCode() != 0) {
            error = "orven-db demo failed: " + QString::fromLocal8Bit(p.readAllStandardError());
            return;
        }
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ini = QDir(dir.path()).filePath("Orven_Sys.ini");
        for (const QString& l : lines)
            if (l.endsWith(".fdb", Qt::CaseInsensitive) && database.isEmpty())
                database = l.trimmed();
    }
};

// A demo of `members` members kept between runs (a large one takes minutes to make):
// ORVEN_BENCH_CACHE/demo-N, by default under the user's cache folder; made by the demo
// tool when missing. Returns its folder, or fills `error`.
inline QString demoWPamieci(const QString& tool, int members, QString* error)
{
    QString root = qEnvironmentVariable("ORVEN_BENCH_CACHE");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orven/bench");
    const QString folder = QDir(root).filePath(QStringLiteral("demo-%1").arg(members));
    const QString gotowe = QDir(folder).filePath(QStringLiteral("gotowe"));
    if (QFile::exists(gotowe))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess p;
    p.start(tool, {"demo", folder, "--members", QString::number(members)});
    if (!p.waitForFinished(7200000) || p.exitCode() != 0) {
        *error = "orven-db demo failed: " + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QFile f(gotowe);
    if (!f.open(QIODevice::WriteOnly))
        *error = "cannot write " + gotowe;
    return folder;
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

} // namespace orven::pomiary
