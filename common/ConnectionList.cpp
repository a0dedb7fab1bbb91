/*
 * Builds the data-access layer's connection parameter list from one database's settings. Each
 * setting becomes a "Key=value" item, the character set and driver items are fixed, and the order
 * value picks their sequence. withAdminFallback fills an empty user or password first, where the
 * caller wants that.
 */
#include "ConnectionList.h"

namespace orven::wspolne {

DbSettings DbSettings::withAdminFallback(const QString& adminPassword) const
{
    DbSettings r = *this;
    if (r.uzytkownik.isEmpty())
        r.uzytkownik = QString::fromLatin1(kAdminUser);
    if (r.haslo.isEmpty())
        r.haslo = adminPassword;
    return r;
}

QStringList connectionList(const DbSettings& s, ListOrder order)
{
    // Values go in as given, so an empty setting yields a bare item such as "Password=".
    const QString database = QStringLiteral("Database=") + s.baza;
    const QString user = QStringLiteral("User_Name=") + s.uzytkownik;
    const QString password = QStringLiteral("Password=") + s.haslo;
    const QString protocol = QStringLiteral("Protocol=") + s.protokol;
    const QString server = QStringLiteral("Server=") + s.serwer;
    const QString charset = QStringLiteral("CharacterSet=WIN1250");
    const QString driver = QStringLiteral("DriverID=IB");
    switch (order) {
    case ListOrder::MainProgram: return {database, user, password, protocol, server, charset, driver};
    case ListOrder::ConfigProgram: return {database, user, password, charset, driver, protocol, server};
    case ListOrder::Analysis: return {database, user, password, charset, protocol, server, driver};
    case ListOrder::AnalysisRegistered:
        return {database, user, password, charset, protocol, server, driver, QStringLiteral("SQLDialect=3")};
    }
    // Reached only for an order value outside the four enumerators, which returns an empty list.
    return {};
}

} // namespace orven::wspolne
