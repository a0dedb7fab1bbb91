#pragma once
// The connection parameter list ("Database=", "User_Name=", ...) that the programs
// build for the data-access layer, in the orders each of them uses.
#include "platform/data/Firebird.h"
#include <QString>
#include <QStringList>

namespace orven::wspolne {

// The database administrator's account, used where the settings leave the user empty.
inline constexpr char kAdminUser[] = "SYSDBA";
// Default of the setting [GLOBALNE] HasloSYSDBA: the administrator's password used
// where the settings leave the password empty. The one place this value lives.
inline constexpr char kDefaultAdminPassword[] = "masterkey";

// Connection settings of one database (server, protocol, user, password, file).
struct DbSettings {
    QString serwer;
    QString protokol;
    QString uzytkownik;
    QString haslo;
    QString baza;

    // Empty user -> SYSDBA, empty password -> the administrator's password.
    DbSettings withAdminFallback(const QString& adminPassword) const;
    bool operator==(const DbSettings&) const = default;
};

enum class ListOrder {
    MainProgram, // Database, User_Name, Password, Protocol, Server, CharacterSet, DriverID
    ConfigProgram, // Database, User_Name, Password, CharacterSet, DriverID, Protocol, Server
    Analysis, // Database, User_Name, Password, CharacterSet, Protocol, Server, DriverID
    AnalysisRegistered, // as Analysis, then SQLDialect=3 (other databases of the UDX registry)
};

// The items with the values as given (no fallback: call withAdminFallback first where
// the rule wants it). The list carries the password: never log it.
QStringList connectionList(const DbSettings& s, ListOrder order);

inline ConnectionParams toConnectionParams(const DbSettings& s, ListOrder order = ListOrder::MainProgram)
{
    return ConnectionParams::fromList(connectionList(s, order));
}

} // namespace orven::wspolne
