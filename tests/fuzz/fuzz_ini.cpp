// Settings and profile (INI) files: the profile-file class and the settings reader of
// both programs, then a rewrite of what was read.
#include "FuzzInput.h"
#include "common/SystemSettings.h"
#include "platform/ini/IniFile.h"
#include <QFile>
#include <QTemporaryDir>

// A fuzz run has only two outcomes: an IniError from the INI code is expected and caught, and any
// other exception or crash counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so one temporary folder serves every run; each run truncates and rewrites the same
    // file in it, and the block closes the file before it is parsed.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orven_Sys.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(orven::test::bytes(data, size));
    }
    try {
        // Every key of every section is read as an integer with default 0, and the file is
        // serialised before and after one write, so both the reader and the writer see fuzzed
        // content.
        orven::ini::IniFile ini(path);
        for (const QString& s : ini.sections())
            for (const QString& k : ini.keys(s))
                (void)ini.readInteger(s, k, 0);
        (void)ini.toBytes();
        ini.writeString(QStringLiteral("GLOBALNE"), QStringLiteral("Klucz"), QStringLiteral("wartość"));
        (void)ini.toBytes();
    } catch (const orven::ini::IniError&) {
    }
    // Each reader kind loads the same fuzzed file on its own; an IniError from the first does not
    // stop the second.
    for (auto reader : {orven::wspolne::SettingsReader::ConfigProgram, orven::wspolne::SettingsReader::MainProgram}) {
        try {
            const orven::wspolne::SystemSettings s = orven::wspolne::SystemSettings::load(path, reader);
            (void)s.orvenDb();
        } catch (const orven::ini::IniError&) {
        }
    }
    return 0;
}
