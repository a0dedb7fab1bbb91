#pragma once
// Hand-made payload bytes and a reader of .desktop files, written apart from the
// code under test so the tests check the format, not the code against itself.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>
#include <memory>

namespace orven::test {

// HOME pointed at a test folder, and the variables that move the desktop and the
// menu folders unset, until the object goes.
class TemporaryHome {
public:
    explicit TemporaryHome(const QString& home)
    {
        for (const char* v : {"HOME", "XDG_DESKTOP_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            m_saved.append({v, qEnvironmentVariableIsSet(v), qgetenv(v)});
            qunsetenv(v);
        }
        qputenv("HOME", home.toUtf8());
    }
    ~TemporaryHome()
    {
        for (const Saved& s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

inline void le32(QByteArray& b, int off, qint32 v)
{
    const quint32 u = static_cast<quint32>(v);
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((u >> (8 * i)) & 0xFF);
}

struct Raw {
    qint32 off = 0;
    qint32 size = 0;
    QByteArray name; // code page 1250 bytes, written as they are (no zero added when 128 long)
    QByteArray sub;
    qint32 mode = 0;
};

// One 656-byte entry; the reserved areas hold a pattern the reader must ignore.
inline QByteArray entry(const Raw& r)
{
    QByteArray e(656, char(0xA5));
    le32(e, 0, r.off);
    le32(e, 4, r.size);
    QByteArray name(128, '\0'), sub(128, '\0');
    std::memcpy(name.data(), r.name.constData(), size_t(qMin<qsizetype>(r.name.size(), 128)));
    std::memcpy(sub.data(), r.sub.constData(), size_t(qMin<qsizetype>(r.sub.size(), 128)));
    e.replace(264, 128, name);
    e.replace(392, 128, sub);
    le32(e, 520, r.mode);
    return e;
}

struct File {
    QByteArray name;
    QByteArray sub;
    qint32 mode = 0;
    QByteArray data;
};

// Count, table, then the data in table order.
inline QByteArray payload(const QList<File>& files)
{
    QByteArray head(4, '\0');
    le32(head, 0, qint32(files.size()));
    qint32 off = 4 + 656 * qint32(files.size());
    QByteArray data;
    for (const File& f : files) {
        head += entry({off, qint32(f.data.size()), f.name, f.sub, f.mode});
        data += f.data;
        off += qint32(f.data.size());
    }
    return head + data;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keys of the [Desktop Entry] group, raw (escapes kept).
inline QHash<QString, QString> desktopEntry(const QString& path)
{
    QHash<QString, QString> out;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            out.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return out;
}

// The general string escapes: \s \n \t \r \\.
inline QString unescapeString(const QString& v)
{
    QString r;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar c = v[++i];
            r += c == QLatin1Char('s')  ? QChar(' ')
                : c == QLatin1Char('n') ? QChar('\n')
                : c == QLatin1Char('t') ? QChar('\t')
                : c == QLatin1Char('r') ? QChar('\r')
                                        : c;
        } else {
            r += v[i];
        }
    }
    return r;
}

// An Exec value split into program and arguments (string escapes, then quoting,
// then %% as a literal percent). Field codes are not expected here.
inline QStringList execArgs(const QString& raw)
{
    const QString v = unescapeString(raw);
    QStringList out;
    QString cur;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < v.size() && QStringLiteral("\"`$\\").contains(v[i + 1]))
                cur += v[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cur += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(' ')) {
            if (any || !cur.isEmpty())
                out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (any || !cur.isEmpty())
        out << cur;
    for (QString& a : out)
        a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return out;
}

} // namespace orven::test
