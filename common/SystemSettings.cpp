/*
 * Reads and writes the shared settings file through IniFile, and turns its server sections into
 * connection settings. Every reader and writer first goes through openSettingsFile, so a file in
 * the wrong code page stops the work with IniError before anything is read or written. load()
 * fills a SystemSettings; the connection getters then choose, for each database, the common server
 * section or that database's own one.
 */
#include "SystemSettings.h"

#include <QDir>

using namespace orven::ini;

namespace orven::wspolne {

namespace k = settings_keys;

IniFile openSettingsFile(const QString& path)
{
    IniFile ini(path);
    // A non-empty codePageProblem() is both the reason to refuse the file and the text shown
    // inside the error message.
    if (!ini.codePageProblem().isEmpty())
        throw IniError(QStringLiteral("Plik ustawień \"%1\" nie został wczytany. %2 Zapisz go ponownie "
                                      "w stronie kodowej Windows-1250 (Europa Środkowa) i uruchom program jeszcze raz.")
                           .arg(path, ini.codePageProblem()));
    return ini;
}

namespace {

ServerSection readServer(const IniFile& ini, const char* section)
{
    ServerSection s;
    // Serwer and Protocol fall back to the ServerSection defaults, so a section missing from the
    // file still yields a loopback TCPIP server.
    s.serwer = ini.readString(section, k::Serwer, s.serwer);
    s.protocol = ini.readString(section, k::Protocol, s.protocol);
    s.userName = ini.readString(section, k::UserName);
    s.password = ini.readString(section, k::Password);
    return s;
}

void writeServer(IniFile& ini, const char* section, const ServerSection& s)
{
    ini.writeString(section, k::Serwer, s.serwer);
    ini.writeString(section, k::Protocol, s.protocol);
    ini.writeString(section, k::UserName, s.userName);
    ini.writeString(section, k::Password, s.password);
}

DbSettings fromSection(const ServerSection& s, const QString& database, const QString& adminPassword)
{
    // The same admin password is passed for all three databases.
    return DbSettings {s.serwer, s.protocol, s.userName, s.password, database}.withAdminFallback(adminPassword);
}

} // namespace

SystemSettings SystemSettings::load(const QString& path, SettingsReader reader)
{
    const IniFile ini = openSettingsFile(path);
    const bool main = reader == SettingsReader::MainProgram;
    SystemSettings s;
    s.wspolnySerwer = ini.readInteger(k::GLOBALNE, k::WspolnySerwer, 1);
    s.wspolny = readServer(ini, k::WspolnySerwer);
    s.orven = readServer(ini, k::OrvenSerwer);
    // Only the main program gets default database paths; the configuration program reads a missing
    // key as an empty string.
    s.databaseOrven = ini.readString(k::OrvenSerwer, k::Database_Orven,
                                     main ? QString::fromLatin1(kMainDefaultDatabaseOrven) : QString());
    s.udx = readServer(ini, k::UDXSerwer);
    s.databaseSys = ini.readString(k::UDXSerwer, k::Database_SYS,
                                   main ? QString::fromLatin1(kMainDefaultDatabaseSys) : QString());
    s.databaseWyn = ini.readString(k::UDXSerwer, k::Database_WYN,
                                   main ? QString::fromLatin1(kMainDefaultDatabaseWyn) : QString());
    s.idBazaOrvenUdx = ini.readInteger(k::GLOBALNE, k::ID_BAZA_ORVEN_UDX, 2);
    s.uzytkownik = ini.readString(k::RUN_APP, k::Uzytkownik);
    s.haslo = ini.readString(k::RUN_APP, k::Haslo);
    const QString admin = ini.readString(k::GLOBALNE, k::HasloSYSDBA);
    // An empty or missing HasloSYSDBA keeps the built-in default rather than clearing it.
    if (!admin.isEmpty())
        s.adminPassword = admin;
    const int limit = ini.readInteger(k::GLOBALNE, k::LimitCzasuPolaczenia, s.limitCzasuPolaczenia);
    // Out-of-range values fall back: 0 or 900 leaves the default of 5 seconds, while 600 is kept.
    if (limit >= 1 && limit <= 600)
        s.limitCzasuPolaczenia = limit;
    return s;
}

void SystemSettings::save(const QString& path) const
{
    // The existing file is opened, not created afresh, because HasloSYSDBA and
    // LimitCzasuPolaczenia are never written here and must survive a save.
    IniFile ini = openSettingsFile(path);
    ini.writeInteger(k::GLOBALNE, k::WspolnySerwer, wspolnySerwer);
    writeServer(ini, k::WspolnySerwer, wspolny);
    writeServer(ini, k::OrvenSerwer, orven);
    ini.writeString(k::OrvenSerwer, k::Database_Orven, databaseOrven);
    writeServer(ini, k::UDXSerwer, udx);
    ini.writeString(k::UDXSerwer, k::Database_SYS, databaseSys);
    ini.writeString(k::UDXSerwer, k::Database_WYN, databaseWyn);
    ini.writeInteger(k::GLOBALNE, k::ID_BAZA_ORVEN_UDX, idBazaOrvenUdx);
    ini.writeString(k::RUN_APP, k::Uzytkownik, uzytkownik);
    ini.writeString(k::RUN_APP, k::Haslo, haslo);
    ini.save();
}

DbSettings SystemSettings::orvenDb() const
{
    // Any non-zero value selects the common server, so WspolnySerwer=2 behaves the same as 1.
    return fromSection(wspolnySerwer != 0 ? wspolny : orven, databaseOrven, adminPassword);
}

DbSettings SystemSettings::udxSysDb() const
{
    return fromSection(wspolnySerwer != 0 ? wspolny : udx, databaseSys, adminPassword);
}

DbSettings SystemSettings::udxWynDb() const
{
    return fromSection(wspolnySerwer != 0 ? wspolny : udx, databaseWyn, adminPassword);
}

void writeInstallerSettings(const QString& iniPath, const QString& installFolder, const QString& protocol)
{
    IniFile ini = openSettingsFile(iniPath);
    // cleanPath drops a trailing separator first, so "C:/Orven/" gives "C:/Orven/DAT/" rather than
    // a doubled slash.
    const QString dat = QDir::cleanPath(installFolder) + QStringLiteral("/DAT/");
    ini.writeInteger(k::GLOBALNE, k::WspolnySerwer, 1);
    ini.writeInteger(k::GLOBALNE, k::ID_BAZA_ORVEN_UDX, 2);
    ini.writeString(k::RUN_APP, k::Uzytkownik, QStringLiteral("admin"));
    ini.writeString(k::RUN_APP, QStringLiteral("haslo"), QString());
    ini.writeString(k::WspolnySerwer, k::Serwer, QStringLiteral("127.0.0.1"));
    ini.writeString(k::WspolnySerwer, k::Protocol, protocol);
    ini.writeString(k::OrvenSerwer, QStringLiteral("Database_ORVEN"), dat + QStringLiteral("Orven.fdb"));
    ini.writeString(k::UDXSerwer, k::Database_SYS, dat + QStringLiteral("UDX_SYS.fdb"));
    ini.writeString(k::UDXSerwer, k::Database_WYN, dat + QStringLiteral("UDX_WYN.fdb"));
    ini.save();
}

} // namespace orven::wspolne
