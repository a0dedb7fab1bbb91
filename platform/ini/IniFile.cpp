/*
 * Reads a profile file into Line records that keep each line's raw bytes and ending, answers reads
 * by searching them, edits them in place on writes and writes them back whole. parse splits the
 * bytes into lines, and parseLine classifies each as a section header, a key or something else. A
 * lazily rebuilt hash from case-folded section name to header line indexes serves sectionHeaders;
 * methods that insert or remove lines clear m_indexValid so the next look-up rebuilds it. A
 * section may occur as several blocks; look-ups scan them in file order and take the first
 * matching key. save writes toBytes() to a temporary file beside the target, syncs it and renames
 * it over the target.
 */
#include "IniFile.h"
#include "CodePage1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orven::ini {

namespace {

// Lets decode1250 skip the table for pure ASCII, where Latin-1 gives the same characters.
bool isAscii(const QByteArray& b)
{
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString trimmedName(const QString& s) { return s.trimmed(); }

// Strips only spaces and tabs, not CR, so " \t[a] " gives "[a]".
QByteArray trimmedBytes(const QByteArray& b)
{
    int start = 0, end = b.size();
    while (start < end && (b[start] == ' ' || b[start] == '\t'))
        ++start;
    while (end > start && (b[end - 1] == ' ' || b[end - 1] == '\t'))
        --end;
    return b.mid(start, end - start);
}

mode_t toMode(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner)
        m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner)
        m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner)
        m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        m |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        m |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        m |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        m |= S_IXOTH;
    return m;
}

// The user reads these: Polish for what a settings file meets, the C library's text otherwise.
QString errnoText(int err)
{
    // Every Polish text ends with '.', which save() drops with chopped(1) to fit the text inside
    // parentheses.
    switch (err) {
    case EACCES:
    case EPERM: return QStringLiteral("brak uprawnień do zapisu.");
    case EROFS: return QStringLiteral("nośnik jest tylko do odczytu.");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("brak miejsca na dysku.");
    case ENOENT: return QStringLiteral("katalog nie istnieje.");
    case EIO: return QStringLiteral("błąd wejścia/wyjścia.");
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}

// A CR or LF in a name would split the written line into two.
void checkName(const QString& name, const char* what)
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        throw IniError(
            QStringLiteral("Nieprawidłowa nazwa %1 w pliku ustawień: \"%2\".").arg(QString::fromLatin1(what), name));
}

} // namespace

QString IniFile::decode1250(const QByteArray& bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return ini::cp1250::decode(bytes);
}

QByteArray IniFile::encode1250(const QString& text)
{
    QByteArray out;
    qsizetype bad = 0;
    // bad receives the index of the first unit the code page cannot hold; characterAt widens it to
    // the whole surrogate pair for the message.
    if (!ini::cp1250::encode(text, out, &bad))
        throw IniError(QStringLiteral("Znak \"%1\" nie ma odpowiednika w stronie kodowej 1250 (tekst: \"%2\").")
                           .arg(ini::cp1250::characterAt(text, bad), text));
    return out;
}

// A missing file is not an error: the object starts with no lines, and save() can create the file.
IniFile::IniFile(const QString& path) : m_path(path)
{
    QFileInfo fi(path);
    if (!fi.exists())
        return;
    if (fi.isDir())
        throw IniError(QStringLiteral("Nie można odczytać pliku \"%1\": to jest katalog.").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw IniError(QStringLiteral("Nie można odczytać pliku \"%1\": %2").arg(path, f.errorString()));
    const QByteArray data = f.readAll();
    // Checked after readAll so that bytes cut short by a read error are never parsed as the whole
    // file.
    if (f.error() != QFileDevice::NoError)
        throw IniError(QStringLiteral("Nie można odczytać pliku \"%1\": %2").arg(path, f.errorString()));
    parse(data);
}

void IniFile::parse(const QByteArray& data)
{
    // These checks only fill codePageProblem(); the bytes are parsed as code page 1250 whatever
    // they find.
    if (data.startsWith("\xEF\xBB\xBF")) {
        m_codePageProblem
            = QStringLiteral("Plik jest zapisany w kodowaniu UTF-8, a nie w stronie kodowej Windows-1250.");
    } else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        m_codePageProblem
            = QStringLiteral("Plik jest zapisany w kodowaniu UTF-16, a nie w stronie kodowej Windows-1250.");
    } else if (!isAscii(data)) {
        // Non-ASCII bytes that also form valid UTF-8 are reported as UTF-8. The decoded text is
        // discarded, since only hasError() is used.
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)QString(utf8.decode(data));
        if (!utf8.hasError())
            m_codePageProblem
                = QStringLiteral("Plik jest zapisany w kodowaniu UTF-8, a nie w stronie kodowej Windows-1250.");
    }

    bool eolFound = false;
    qsizetype pos = 0;
    // Splits on LF and moves a CR before it into the ending. For example, "a\r\nb" gives "a" with
    // "\r\n" and "b" with "".
    while (pos < data.size()) {
        qsizetype nl = data.indexOf('\n', pos);
        Line line;
        QByteArray raw;
        if (nl < 0) {
            raw = data.mid(pos);
            pos = data.size();
            // A last line ending in a lone CR keeps it as its ending, so toBytes() gives the same
            // bytes back.
            if (raw.endsWith('\r')) {
                raw.chop(1);
                line.eol = "\r";
            }
        } else {
            raw = data.mid(pos, nl - pos);
            pos = nl + 1;
            line.eol = "\n";
            if (raw.endsWith('\r')) {
                raw.chop(1);
                line.eol = "\r\n";
            }
            // The first ending found becomes m_eol for lines written later; a file with no LF
            // keeps the default "\n".
            if (!eolFound) {
                m_eol = line.eol;
                eolFound = true;
            }
        }
        Line parsed = parseLine(raw);
        parsed.eol = line.eol;
        m_lines.append(std::move(parsed));
    }
    m_indexValid = false;
}

IniFile::Line IniFile::parseLine(const QByteArray& raw)
{
    Line l;
    l.raw = raw;
    const QByteArray t = trimmedBytes(raw);
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
        return l;
    // A '[' line with no ']' after the first byte stays Other and is kept as is. For "[a] x", the
    // section is "a" and the text after ']' is ignored.
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        if (close > 0) {
            l.kind = Line::Section;
            l.name = trimmedName(decode1250(t.mid(1, close - 1)));
        }
        return l;
    }
    // Searched in raw, not t, so keyBytes also counts leading blanks and a rewrite keeps them. A
    // line whose first byte is '=' is not a key.
    const qsizetype eq = raw.indexOf('=');
    if (eq <= 0)
        return l;
    const QString key = trimmedName(decode1250(raw.left(eq)));
    if (key.isEmpty())
        return l;
    l.kind = Line::Key;
    l.name = key;
    // The value is not trimmed: "a = 1 " gives " 1 ". readInteger and readBool trim it; readString
    // does not.
    l.value = decode1250(raw.mid(eq + 1));
    // For "Key=1", keyBytes is 4.
    l.keyBytes = int(eq + 1);
    return l;
}

void IniFile::rebuildIndex() const
{
    m_index.clear();
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section)
            m_index[m_lines[i].name.toCaseFolded()].append(i);
    m_indexValid = true;
}

QVector<int> IniFile::sectionHeaders(const QString& section) const
{
    if (!m_indexValid)
        rebuildIndex();
    return m_index.value(section.trimmed().toCaseFolded());
}

// A block runs to the next header or the end of the file, so comments and blank lines before the
// next header belong to it.
int IniFile::blockEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    const QString k = key.trimmed();
    for (int h : sectionHeaders(section)) {
        const int end = blockEnd(h);
        for (int i = h + 1; i < end; ++i)
            if (m_lines[i].kind == Line::Key && QString::compare(m_lines[i].name, k, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : m_lines[i].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    bool ok = false;
    // Decimal only: "0x10" or "1.5" give def, while " 7 " gives 7.
    const int v = m_lines[i].value.trimmed().toInt(&ok, 10);
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    const QString v = m_lines[i].value.trimmed();
    bool ok = false;
    // Any integer counts, so "2" gives true and "0" false; "yes" gives def.
    const int n = v.toInt(&ok, 10);
    if (ok)
        return n != 0;
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    checkName(section, "sekcji");
    checkName(key, "klucza");
    // A ']' in the name would end the written header early.
    if (section.contains(QLatin1Char(']')))
        throw IniError(QStringLiteral("Nieprawidłowa nazwa sekcji w pliku ustawień: \"%1\".").arg(section));
    // A key line that re-parsed as a header, a comment or a shorter key would not read back as
    // this key.
    if (key.contains(QLatin1Char('=')) || key.trimmed().startsWith(QLatin1Char('['))
        || key.trimmed().startsWith(QLatin1Char(';')) || key.trimmed().startsWith(QLatin1Char('#')))
        throw IniError(QStringLiteral("Nieprawidłowa nazwa klucza w pliku ustawień: \"%1\".").arg(key));
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw IniError(QStringLiteral("Wartość klucza %1 nie może zawierać końca wiersza.").arg(key));
    // Encoded before any line changes, so a throw leaves the lines untouched.
    const QByteArray encValue = encode1250(value);

    const int existing = findKey(section, key);
    if (existing >= 0) {
        Line& l = m_lines[existing];
        // Keeps the bytes up to and including '=', so the original spelling and spacing of the key
        // stay. For example, "  Klucz = stara" with value "nowa" becomes "  Klucz =nowa".
        l.raw = l.raw.left(l.keyBytes) + encValue;
        l.value = value;
        return;
    }

    Line nl;
    nl.kind = Line::Key;
    nl.name = key.trimmed();
    nl.value = value;
    nl.raw = encode1250(nl.name) + '=' + encValue;
    nl.keyBytes = int(nl.raw.size() - encValue.size());
    nl.eol = m_eol;

    const QVector<int> headers = sectionHeaders(section);
    int insertAt;
    // The new key goes after the last key line of the first block, so comments or blank lines that
    // end the block stay below it; a block with no keys gets it right after the header.
    if (!headers.isEmpty()) {
        const int h = headers.first();
        insertAt = h + 1;
        const int end = blockEnd(h);
        for (int i = h + 1; i < end; ++i)
            if (m_lines[i].kind == Line::Key)
                insertAt = i + 1;
        // A line with no ending or a lone CR gets m_eol, so the inserted line does not run on
        // after it.
        if (m_lines[insertAt - 1].eol.isEmpty() || m_lines[insertAt - 1].eol == "\r")
            m_lines[insertAt - 1].eol = m_eol;
        m_lines.insert(insertAt, nl);
    } else {
        if (!m_lines.isEmpty() && (m_lines.last().eol.isEmpty() || m_lines.last().eol == "\r"))
            m_lines.last().eol = m_eol;
        Line hl;
        hl.kind = Line::Section;
        hl.name = section.trimmed();
        hl.raw = '[' + encode1250(hl.name) + ']';
        hl.eol = m_eol;
        m_lines.append(hl);
        m_lines.append(nl);
    }
    // Inserting shifts the line numbers of later headers, so the index must be rebuilt.
    m_indexValid = false;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const { return !sectionHeaders(section).isEmpty(); }

bool IniFile::valueExists(const QString& section, const QString& key) const { return findKey(section, key) >= 0; }

// Sections are listed in file order, each once, under the spelling of its first header.
QStringList IniFile::sections() const
{
    QStringList out;
    QSet<QString> seen;
    for (const Line& l : m_lines)
        if (l.kind == Line::Section && !seen.contains(l.name.toCaseFolded())) {
            seen.insert(l.name.toCaseFolded());
            out << l.name;
        }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    QSet<QString> seen;
    for (int h : sectionHeaders(section)) {
        const int end = blockEnd(h);
        for (int i = h + 1; i < end; ++i) {
            const Line& l = m_lines[i];
            if (l.kind == Line::Key && !seen.contains(l.name.toCaseFolded())) {
                seen.insert(l.name.toCaseFolded());
                out << l.name;
            }
        }
    }
    return out;
}

void IniFile::eraseSection(const QString& section)
{
    QVector<int> headers = sectionHeaders(section);
    // Removes the last block first, so the header indexes still to be used keep pointing at their
    // headers.
    for (int k = int(headers.size()) - 1; k >= 0; --k) {
        const int h = headers[k];
        m_lines.remove(h, blockEnd(h) - h);
    }
    m_indexValid = false;
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    int i;
    while ((i = findKey(section, key)) >= 0)
        m_lines.remove(i);
    m_indexValid = false;
}

// Writes every line, including unparsed ones, byte for byte with its own ending, so an unedited
// file comes back unchanged.
QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const Line& l : m_lines) {
        out += l.raw;
        out += l.eol;
    }
    return out;
}

void IniFile::save(QFileDevice::Permissions perms)
{
    // Saving through a symlink replaces the file it points to and leaves the link in place.
    QString target = m_path;
    QFileInfo fi(target);
    if (fi.isSymLink())
        target = fi.symLinkTarget();
    fi = QFileInfo(target);
    const bool existed = fi.exists();
    // fail only builds the error. The note that the file stayed unchanged is added only when a
    // file existed before.
    const auto fail = [&](const QString& why) {
        QString text = QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(m_path, why);
        if (existed)
            text += QStringLiteral(" Plik pozostał bez zmian.");
        return IniError(text);
    };
    if (target.isEmpty())
        throw fail(QStringLiteral("nie podano nazwy pliku."));
    if (fi.isDir())
        throw fail(QStringLiteral("to jest katalog."));
    if (fi.exists() && !fi.isWritable())
        throw fail(QStringLiteral("plik jest tylko do odczytu."));
    const QString dir = fi.absolutePath();
    if (!QFileInfo(dir).isDir())
        throw fail(QStringLiteral("katalog \"%1\" nie istnieje.").arg(QDir::toNativeSeparators(dir)));

    const QByteArray bytes = toBytes();
    // The temporary file sits in the same folder, so the rename stays on one file system. mkstemp
    // replaces the XXXXXX and creates the file exclusively.
    QByteArray tmpl = QFile::encodeName(dir + QLatin1String("/.") + fi.fileName() + QLatin1String(".XXXXXX"));
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        // The file is replaced through a new file beside it, so the folder must be writable
        // even when the file itself is.
        const int err = errno;
        // chopped(1) drops the final '.' of errnoText so it fits inside the parentheses.
        if (err == EACCES || err == EPERM || err == EROFS)
            throw fail(QStringLiteral("nie można zapisywać w katalogu \"%1\" (%2).")
                           .arg(QDir::toNativeSeparators(dir), errnoText(err).chopped(1)));
        throw fail(errnoText(err));
    }
    // Closes and removes the temporary file, so a failed save leaves no leftover beside the
    // target.
    const auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return fail(errnoText(err));
    };
    const char* p = bytes.constData();
    size_t left = size_t(bytes.size());
    // A short write advances p and writes the rest; EINTR is retried.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw abandon(errno);
        }
        p += n;
        left -= size_t(n);
    }
    // The mode is set on the new file, because after the rename the target has the temporary
    // file's mode.
    if (::fchmod(fd, toMode(perms)) != 0)
        throw abandon(errno);
    // Synced before the rename, so the name never points at data not yet on disk.
    if (::fsync(fd) != 0)
        throw abandon(errno);
    // After a failed close, the descriptor is not closed again; only the temporary file is
    // removed.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        throw fail(errnoText(err));
    }
    // rename replaces the target in one step; when it fails, the old file is left as it was.
    if (::rename(tmpl.constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        throw fail(errnoText(err));
    }
}

} // namespace orven::ini
