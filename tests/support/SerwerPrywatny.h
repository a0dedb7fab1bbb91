#pragma once
// A Firebird server of one test's own (scripts/fbserver: its own folder, port and
// password, 127.0.0.1 only), which the test stops or kills and starts again. The shared
// server of the other server suites is never touched.
#include "platform/data/Firebird.h"
#include <QString>

namespace orven::test {

class SerwerPrywatny {
public:
    // Starts it; dziala() is false (powod() says why) where no server can be started here.
    SerwerPrywatny();
    // Stops it and removes its folder with its databases.
    ~SerwerPrywatny();
    SerwerPrywatny(const SerwerPrywatny&) = delete;
    SerwerPrywatny& operator=(const SerwerPrywatny&) = delete;

    bool dziala() const { return !m_folder.isEmpty(); }
    const QString& powod() const { return m_powod; }

    // Gone as a shutdown takes it (SIGTERM), or as a crash does (SIGKILL).
    void zatrzymaj();
    void zabij();
    // Back on the same port with the same databases.
    void uruchomPonownie();

    // A database path in the server's folder and the connection parameters to it.
    QString plik(const QString& nazwa) const;
    ConnectionParams parametry(const QString& plik) const;
    // A fresh upgraded ORVEN database in the server's folder, writable by the server, and
    // the connection parameters to it (throws when it cannot be made).
    ConnectionParams bazaOrven() const;
    // A new database "lista.fdb" whose table W (ID, T) holds `wiersze` rows of 200
    // characters with Polish letters: a list long enough to arrive in many slices.
    ConnectionParams dlugaLista(int wiersze) const;

private:
    QString uruchom(const QStringList& argumenty, bool* ok) const;

    QString m_serwer, m_uzytkownik, m_haslo, m_folder, m_powod;
};

// What another workstation reads on `c`, its connection opened again once when the
// server had taken it.
Value odczytPoUtracie(Connection& c, const QString& sql);

} // namespace orven::test
