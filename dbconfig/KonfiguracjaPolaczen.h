#pragma once
// Rules of the connection configuration program, without a window: loading and
// saving the settings file, the three connection tests and the rewrite of the
// ORVEN row of the UDX database registry.
#include "common/ConnectionList.h"
#include "common/SystemSettings.h"
#include "platform/data/Firebird.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace orven::konfiguracja {

enum class Baza { Orven, UdxSys, UdxWyn };

// The texts of the window's edits and the common-server box, with their initial values.
struct Pola {
    bool wspolny = true;
    QString wspSerwer = QStringLiteral("127.0.0.1"), wspProt = QStringLiteral("TCPIP"), wspUser, wspHaslo;
    QString qebSer = QStringLiteral("127.0.0.1"), qebProt = QStringLiteral("TCPIP"), qebUser, qebPass;
    // The packaged Firebird server's data folder (the default server is this machine).
    QString qebBaza = QStringLiteral("/var/lib/firebird/3.0/data/Orven.fdb");
    QString udxSer = QStringLiteral("127.0.0.1"), udxProt = QStringLiteral("TCPIP"), udxUser, udxPass;
    QString udxBazaSys = QStringLiteral("/var/lib/firebird/3.0/data/UDX_SYS.fdb");
    QString udxBazaWyn = QStringLiteral("/var/lib/firebird/3.0/data/UDX_WYN.fdb");
    QString idBazy = QStringLiteral("2");
    QString prgUser = QStringLiteral("ADMIN"), prgPass;
    bool operator==(const Pola&) const = default;
};

// One active Firebird row of DEF_DB as the registry list shows it.
struct WierszRejestru {
    Value id;
    QString nazwa, serwer, protokol, plik;
};

class KonfiguracjaPolaczen {
public:
    KonfiguracjaPolaczen();
    ~KonfiguracjaPolaczen();

    QString PlikUstawien = QString::fromLatin1(wspolne::kSettingsFileName);
    bool PolaczenieSprawdzone = false;
    Pola pola;
    // The administrator's password used for empty passwords ([GLOBALNE] HasloSYSDBA of
    // the loaded file, else the default).
    QString hasloAdministratora = QString::fromLatin1(wspolne::kDefaultAdminPassword);
    int limitCzasuPolaczenia = 5; // [GLOBALNE] LimitCzasuPolaczenia of the loaded file

    // Reads the file into pola; on an error shows it and changes nothing.
    bool zaladuj(const QString& path);
    // Asks, then writes the 19 keys to PlikUstawien at once; reports the outcome.
    bool zapisz();
    // The settings the fields describe (throws IniError for a database id that is not an integer).
    wspolne::SystemSettings ustawienia() const;

    // The parameter list of a test (and of the registry connection for UdxSys).
    QStringList parametry(Baza b) const;
    // Opens the test connection; it stays open until the next test. Reports the outcome.
    bool testuj(Baza b);
    bool polaczenieTestoweOtwarte() const;

    // Any change of the ORVEN or common-server edits, or of the common-server box,
    // means the ORVEN test must be repeated.
    void zmianaPol() { PolaczenieSprawdzone = false; }

    // The connection columns written into the chosen registry row.
    wspolne::DbSettings wierszOrven() const;

    // Shows the rows and returns the index chosen with "Wybierz" (-1 when the list is
    // empty), or nothing when the list was closed without a choice.
    using WyborWiersza = std::function<std::optional<int>(const QList<WierszRejestru>&)>;
    // Rewrites DB_SERVER, DB_NAME, DB_PROTOCOL, DB_USER, DB_PASS of the chosen row.
    // Returns true when a row was rewritten and committed.
    bool aktualizujRejestr(const WyborWiersza& wybierz);

    static QString sqlListyRejestru();

private:
    wspolne::DbSettings polaczenie(Baza b) const;
    std::unique_ptr<Connection> con_db;
};

} // namespace orven::konfiguracja
