#pragma once
// Profile (INI) files in code page 1250: our own class, so that the files the
// other programs share keep every foreign line and key spelling they hold.
#include <QFileDevice>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

namespace orven::ini {

class IniError : public std::runtime_error {
public:
    explicit IniError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) { }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Section and key names are matched without regard to case (Polish letters too).
// Values are taken raw: everything after the first '=' up to the line end (a CR
// before the LF is not part of the value). A rewritten key keeps its line and
// its first spelling; lines that are not sections or keys are kept byte for byte.
class IniFile {
public:
    // Loads when the file exists; throws IniError if it exists but can't be read.
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const; // not an integer -> def
    bool readBool(const QString& section, const QString& key, bool def) const; // integer != 0, true/false
    // Throws IniError for a value that code page 1250 cannot hold or that holds a line break.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1"/"0"

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Whole file to a temp file in the same folder, then rename; throws IniError
    // and leaves the old file as it was when that fails.
    void save(QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Non-empty when the loaded bytes look like another encoding (UTF-8, UTF-16):
    // a description for the user. The file is still parsed as code page 1250.
    QString codePageProblem() const { return m_codePageProblem; }

    // The file's bytes as save() would write them.
    QByteArray toBytes() const;

    // Code page 1250 conversions (iconv). Undefined bytes decode to U+FFFD;
    // encoding a character 1250 cannot hold throws IniError.
    static QString decode1250(const QByteArray& bytes);
    static QByteArray encode1250(const QString& text);

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QByteArray raw; // without the line ending
        QByteArray eol; // "\n", "\r\n" or "" (last line without one)
        QString name; // section or key name, trimmed
        QString value; // key lines
        int keyBytes = 0; // bytes of raw up to and including '='
    };

    void parse(const QByteArray& data);
    static Line parseLine(const QByteArray& raw);
    // Index of the first line of each block of the section (its header), in file order.
    QVector<int> sectionHeaders(const QString& section) const;
    int findKey(const QString& section, const QString& key) const; // line index or -1
    int blockEnd(int header) const; // first line after the block
    void rebuildIndex() const;

    QString m_path;
    QVector<Line> m_lines;
    QByteArray m_eol = "\n";
    QString m_codePageProblem;
    mutable QHash<QString, QVector<int>> m_index; // folded section name -> header lines
    mutable bool m_indexValid = false;
};

} // namespace orven::ini
