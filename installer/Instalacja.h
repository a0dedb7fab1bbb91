#pragma once
// The installation proper: unpack the payload into the target folder, write the
// settings file, create the shortcuts. No window here; the wizard shows progress
// and errors.
#include <QString>
#include <functional>
#include <stdexcept>

namespace orven::instalator {

struct OpcjeInstalacji {
    QString Katalog; // target folder as typed
    bool PlikIni = true; // write Orven_Sys.ini
    bool SkrotPulpit = true; // desktop shortcut
    bool SkrotMenu = false; // applications-menu shortcut
    QString PlikPakietu; // OrvenInstall.DAT, see znajdzPakiet
};

class BladInstalacji : public std::runtime_error {
public:
    explicit BladInstalacji(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) { }
    QString text() const { return m_text; }

private:
    QString m_text;
};

inline constexpr auto OpisSkrotu = "ORVEN Spółki Wodne";

QString plikUstawien(const QString& katalog); // katalog + "/Orven_Sys.ini"
QString programGlowny(const QString& katalog); // katalog + "/Orven"
QString plikSkrotu(int folderSpecjalny); // that folder + "/Orven.desktop"; empty without the folder

// The payload as `cmake --install` places it, seen from the installer's folder
// (bin/ -> libexec/orven/).
QString pakietZainstalowany(const QString& katalogInstalatora);
// The payload the installer uses: the one beside it, else the installed one; when
// neither exists, the one beside it, so the error names the file it expected.
QString znajdzPakiet(const QString& katalogInstalatora);

// The installer's keys of the settings file; other keys of an existing file stay.
void zapiszUstawieniaInstalatora(const QString& plik, const QString& katalog);

class Instalacja {
public:
    std::function<void(qint64)> ustawMaksimum; // the sum of the entries' sizes
    std::function<void(qint64)> ustawPostep; // bytes done so far, kept entries counted

    // Throws BladInstalacji with the error's text. The payload is checked as a
    // whole first: when it is missing or refused nothing is written.
    void wykonaj(const OpcjeInstalacji& o);
};

} // namespace orven::instalator
