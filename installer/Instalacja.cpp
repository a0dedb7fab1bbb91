/*
 * Carries out the installation without any window. wykonaj reads and checks the whole payload
 * table, creates the target folder, and unpacks each entry in table order while reporting byte
 * progress through the optional callbacks. It then writes the settings file and the launchers.
 * Failures of the payload reader and the settings writer are rethrown as BladInstalacji, so the
 * wizard catches one error type. The path helpers build the settings, program, shortcut and
 * payload paths that wykonaj and the wizard share.
 */
#include "Instalacja.h"
#include "Payload.h"
#include "Skrot.h"
#include "platform/ui/Program.h"
#include <QImage>
#include "common/SystemSettings.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace orven::ini;
using namespace orven::wspolne;

namespace orven::instalator {

namespace {

// Data is copied in reads of at most 1 MiB, so a 2.5 MiB entry takes reads of 1, 1 and 0.5 MiB and
// is never held in memory whole.
constexpr qint64 Porcja = 1 << 20;

QString wKatalogu(const QString& katalog, const QString& reszta)
{
    return QDir::cleanPath(katalog + QLatin1Char('/') + reszta);
}

// Programs and scripts of the payload must stay runnable after unpacking.
bool wygladaNaProgram(const QByteArray& poczatek)
{
    // Only an ELF signature or a "#!" line at the very start counts; the caller passes the first
    // chunk read.
    return poczatek.startsWith("\x7f"
                               "ELF")
        || poczatek.startsWith("#!");
}

QList<PozycjaPakietu> czytajPakiet(QFile& pakiet)
{
    // Turns a missing file, an open failure or a BladPakietu from the table check into
    // BladInstalacji; on success the file stays open for the unpacking that follows.
    if (!pakiet.exists())
        throw BladInstalacji(QStringLiteral("Brak pliku: OrvenInstall.DAT."));
    if (!pakiet.open(QIODevice::ReadOnly))
        throw BladInstalacji(QStringLiteral("Błąd odczytu pliku: OrvenInstall.DAT."));
    try {
        return czytajTabele(pakiet);
    } catch (const BladPakietu& e) {
        throw BladInstalacji(e.text());
    }
}

// The entry's path in the target folder; its subfolder is made on the way.
QString sciezkaPozycji(const QString& katalog, const PozycjaPakietu& p)
{
    QString sciezka = katalog;
    if (!p.Podkatalog.isEmpty()) {
        sciezka = wKatalogu(sciezka, p.Podkatalog);
        // Created one level deep only; the name checks keep Podkatalog a single folder name, and a
        // failed mkdir shows up as the file's creation error.
        if (!QFileInfo::exists(sciezka))
            QDir().mkdir(sciezka);
    }
    return wKatalogu(sciezka, p.Nazwa);
}

void ustawUruchamialny(QFile& plik)
{
    // Owner execute is always added; group and others get execute only where they can already
    // read, so 0644 becomes 0755 and 0600 becomes 0700.
    QFileDevice::Permissions pr = plik.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (pr & QFileDevice::ReadGroup)
        pr |= QFileDevice::ExeGroup;
    if (pr & QFileDevice::ReadOther)
        pr |= QFileDevice::ExeOther;
    plik.setPermissions(pr);
}

void rozpakujPozycje(QFile& pakiet, const PozycjaPakietu& p, const QString& sciezka)
{
    if (!pakiet.seek(p.Przesuniecie))
        throw BladInstalacji(QStringLiteral("Błąd odczytu pliku: OrvenInstall.DAT."));
    QFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BladInstalacji(QStringLiteral("Błąd tworzenia pliku: ") + sciezka);
    qint64 zostalo = p.Rozmiar;
    bool program = false;
    bool pierwsza = true;
    // The loop ends when exactly Rozmiar bytes are copied; a zero-size entry creates an empty file
    // and, having no first chunk, is never made runnable.
    while (zostalo > 0) {
        const QByteArray b = pakiet.read(qMin(zostalo, Porcja));
        if (b.isEmpty())
            throw BladInstalacji(QStringLiteral("Błąd odczytu pliku: OrvenInstall.DAT."));
        if (pierwsza)
            program = wygladaNaProgram(b);
        pierwsza = false;
        if (plik.write(b) != b.size())
            throw BladInstalacji(QStringLiteral("Błąd zapisu pliku: ") + sciezka);
        zostalo -= b.size();
    }
    if (!plik.flush())
        throw BladInstalacji(QStringLiteral("Błąd zapisu pliku: ") + sciezka);
    plik.close();
    if (program)
        ustawUruchamialny(plik);
}

} // namespace

QString plikUstawien(const QString& katalog) { return wKatalogu(katalog, QStringLiteral("Orven_Sys.ini")); }
QString programGlowny(const QString& katalog) { return wKatalogu(katalog, QStringLiteral("Orven")); }

QString plikSkrotu(int folderSpecjalny)
{
    const QString folder = PobierzFolderSpecjalny(folderSpecjalny);
    return folder.isEmpty() ? QString() : wKatalogu(folder, QStringLiteral("Orven.desktop"));
}

QString pakietZainstalowany(const QString& katalogInstalatora)
{
    return wKatalogu(katalogInstalatora,
                     QStringLiteral(ORVEN_PAYLOAD_FROM_BINDIR "/") + QString::fromLatin1(NazwaPakietu));
}

QString znajdzPakiet(const QString& katalogInstalatora)
{
    const QString obok = wKatalogu(katalogInstalatora, QString::fromLatin1(NazwaPakietu));
    if (QFileInfo::exists(obok))
        return obok;
    const QString zainstalowany = pakietZainstalowany(katalogInstalatora);
    return QFileInfo::exists(zainstalowany) ? zainstalowany : obok;
}

void zapiszUstawieniaInstalatora(const QString& plik, const QString& katalog)
{
    try {
        // The embedded engine opens the installed files; a workstation that uses a
        // server is set up later with the configuration program.
        writeInstallerSettings(plik, katalog, QStringLiteral("Local"));
    } catch (const IniError& e) {
        throw BladInstalacji(e.text());
    }
}

namespace {

void utworzSkroty(const OpcjeInstalacji& o, const QString& katalog)
{
    // The launchers show the program's own icon, kept beside the programs.
    if ((o.SkrotPulpit || o.SkrotMenu)
        && !ui::obrazIkony(256).save(QDir(katalog).filePath(QString::fromLatin1(PlikIkony))))
        throw BladInstalacji(QStringLiteral("Błąd zapisu ikony programu."));
    // The shortcut starts the main program with /INISYS: followed by the absolute settings path,
    // such as /opt/orven/Orven_Sys.ini.
    const QString argument = QStringLiteral("/INISYS:") + plikUstawien(katalog);
    const QString opis = QString::fromUtf8(OpisSkrotu);
    if (o.SkrotPulpit && !UtworzSkrot(opis, plikSkrotu(FolderPulpit), argument, programGlowny(katalog)))
        throw BladInstalacji(QStringLiteral("Błąd tworzenia skrótu na pulpicie."));
    if (o.SkrotMenu && !UtworzSkrot(opis, plikSkrotu(FolderMenu), argument, programGlowny(katalog)))
        throw BladInstalacji(QStringLiteral("Błąd tworzenia w menu"));
}

} // namespace

void Instalacja::wykonaj(const OpcjeInstalacji& o)
{
    if (o.Katalog.trimmed().isEmpty())
        throw BladInstalacji(QStringLiteral("Nie podano katalogu docelowego."));
    // Shortcuts and the settings file need the folder as an absolute path.
    const QString katalog = QFileInfo(o.Katalog).absoluteFilePath();

    // The payload is read and checked whole before the first folder or file is made.
    QFile pakiet(o.PlikPakietu);
    const QList<PozycjaPakietu> tabela = czytajPakiet(pakiet);

    if (!QFileInfo::exists(katalog))
        QDir().mkdir(katalog); // one level; a failure shows as the first file's error

    // The sum covers every entry, kept ones included, so progress ends exactly at the maximum;
    // entries of 100, 200 and 300 bytes give 600.
    qint64 suma = 0;
    for (const auto& p : tabela)
        suma += p.Rozmiar;
    qint64 postep = 0;
    if (ustawMaksimum)
        ustawMaksimum(suma);
    if (ustawPostep)
        ustawPostep(0);

    for (const PozycjaPakietu& p : tabela) {
        const QString sciezka = sciezkaPozycji(katalog, p);
        // A kept entry (Tryb 2) whose file exists is skipped but still counted in progress;
        // sciezkaPozycji creates its subfolder either way.
        if (!(p.Tryb == TrybZachowaj && QFileInfo::exists(sciezka)))
            rozpakujPozycje(pakiet, p, sciezka);
        postep += p.Rozmiar;
        if (ustawPostep)
            ustawPostep(postep);
    }
    pakiet.close();

    // Settings and shortcuts come only after every entry is unpacked; a throw from any earlier
    // step leaves the files already written in place.
    if (o.PlikIni)
        zapiszUstawieniaInstalatora(plikUstawien(katalog), katalog);
    utworzSkroty(o, katalog);
}

} // namespace orven::instalator
