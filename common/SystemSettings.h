#pragma once
// The settings file that the three programs share: servers, database files, the
// UDX registry id of the ORVEN database and the login offered first.
#include "common/ConnectionList.h"
#include "platform/ini/IniFile.h"
#include <QString>

namespace orven::wspolne {

// The file's one name.
inline constexpr char kSettingsFileName[] = "Orven_Sys.ini";

// Section and key names as the configuration program and the main program spell them.
namespace settings_keys {
inline constexpr char GLOBALNE[] = "GLOBALNE";
inline constexpr char WspolnySerwer[] = "WspolnySerwer";
inline constexpr char OrvenSerwer[] = "OrvenSerwer";
inline constexpr char UDXSerwer[] = "UDXSerwer";
inline constexpr char RUN_APP[] = "RUN_APP";
inline constexpr char ID_BAZA_ORVEN_UDX[] = "ID_BAZA_ORVEN_UDX";
inline constexpr char Serwer[] = "Serwer";
inline constexpr char Protocol[] = "Protocol";
inline constexpr char UserName[] = "UserName";
inline constexpr char Password[] = "Password";
inline constexpr char Database_Orven[] = "Database_Orven";
inline constexpr char Database_SYS[] = "Database_SYS";
inline constexpr char Database_WYN[] = "Database_WYN";
inline constexpr char Uzytkownik[] = "Uzytkownik";
inline constexpr char Haslo[] = "Haslo";
// The administrator's password used where the settings leave it empty; no program
// writes it, a site that changed SYSDBA's password adds it by hand.
inline constexpr char HasloSYSDBA[] = "HasloSYSDBA";
// Seconds a database server may take to answer a new connection; added by hand.
inline constexpr char LimitCzasuPolaczenia[] = "LimitCzasuPolaczenia";
} // namespace settings_keys

// One server section ([WspolnySerwer], [OrvenSerwer], [UDXSerwer]).
struct ServerSection {
    QString serwer = QStringLiteral("127.0.0.1");
    QString protocol = QStringLiteral("TCPIP");
    QString userName;
    QString password;
    bool operator==(const ServerSection&) const = default;
};

// Whose defaults fill missing keys.
enum class SettingsReader { ConfigProgram, MainProgram };

struct SystemSettings {
    int wspolnySerwer = 1; // [GLOBALNE] WspolnySerwer as read
    int idBazaOrvenUdx = 2; // [GLOBALNE] ID_BAZA_ORVEN_UDX
    ServerSection wspolny; // [WspolnySerwer]
    ServerSection orven; // [OrvenSerwer]
    ServerSection udx; // [UDXSerwer]
    QString databaseOrven; // [OrvenSerwer] Database_Orven
    QString databaseSys; // [UDXSerwer] Database_SYS
    QString databaseWyn; // [UDXSerwer] Database_WYN
    QString uzytkownik; // [RUN_APP] Uzytkownik
    QString haslo; // [RUN_APP] Haslo
    QString adminPassword = QString::fromLatin1(kDefaultAdminPassword); // [GLOBALNE] HasloSYSDBA
    int limitCzasuPolaczenia = 5; // [GLOBALNE] LimitCzasuPolaczenia, 1..600 s (else the default)

    // Missing file or key: the reader's default; a value that is not an integer
    // counts as missing. Throws IniError for a file that exists but cannot be read
    // or is written in another code page.
    static SystemSettings load(const QString& path, SettingsReader reader = SettingsReader::ConfigProgram);

    // The configuration program's writer: its 19 keys in its order, every other line
    // of an existing file kept, the whole file replaced at once with mode 0600.
    // Throws IniError (then the file on disk is unchanged).
    void save(const QString& path) const;

    // The main program's connection settings: common server when WspolnySerwer is
    // not 0, else each database's own section; empty user and password replaced.
    DbSettings orvenDb() const;
    DbSettings udxSysDb() const;
    DbSettings udxWynDb() const;
    bool operator==(const SystemSettings&) const = default;
};

// The main program's defaults of the database files when the keys are missing.
inline constexpr char kMainDefaultDatabaseOrven[] = "d:\\ORVEN\\ORVEN.FDB";
inline constexpr char kMainDefaultDatabaseSys[] = "d:\\ORVEN_UDX\\UDX_SYS.FDB";
inline constexpr char kMainDefaultDatabaseWyn[] = "d:\\ORVEN_UDX\\UDX_WYN.FDB";

// The installer's writer: its nine keys in its order and with its spellings
// ("Database_ORVEN", "haslo"), database files under installFolder/DAT, the common
// server's protocol as given; other keys of an existing file stay. Written once,
// whole, with mode 0600; throws IniError.
void writeInstallerSettings(const QString& iniPath, const QString& installFolder, const QString& protocol);

// Opens the file for a writer: throws IniError when it is written in another code page.
ini::IniFile openSettingsFile(const QString& path);

} // namespace orven::wspolne
