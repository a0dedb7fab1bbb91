#pragma once
// Peak resident memory of one measured step: the kernel's high-water mark is put back
// to the current size before the step (freed heap given back first), then read after.
#include <QByteArray>
#include <QFile>
#include <malloc.h>

namespace orven::pomiary {

inline double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(key))
            return l.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts a measured step; returns the resident size at its start (MiB).
inline double startPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return statusMb("VmRSS:");
}

// The highest resident size since startPeak (MiB).
inline double peakMb() { return statusMb("VmHWM:"); }

} // namespace orven::pomiary
