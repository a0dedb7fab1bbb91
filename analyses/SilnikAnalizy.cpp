/*
 * Derives the analysis engine's two database connections from the program context and creates the
 * engine with report-library printing.
 */
#include "analyses/SilnikAnalizy.h"
#include "analyses/WydrukRaportem.h"
#include "common/ConnectionList.h"

using namespace orven::wspolne;

namespace orven::analizy {

PolaczeniaAnalizy PolaczeniaZKontekstu(const Kontekst& k)
{
    if (!k.udxSys)
        throw DbError(QStringLiteral("Brak połączenia z bazą UDX_SYS."));
    const UstawieniaBazy& sys = k.ustawienia.udxSys;
    const UstawieniaBazy& w = k.ustawienia.udxWyn;
    // Only the database path of the UDX_WYN settings is used; its server, user and password are
    // dropped.
    const QString bazaWyn
        = toConnectionParams(DbSettings {w.Serwer, w.Protokol, w.Uzytkownik, w.Haslo, w.Baza}, ListOrder::MainProgram)
              .database;
    // Both databases are reached with the UDX_SYS settings' server, protocol and user.
    const auto polaczenie = [&](const QString& baza) {
        // Character set WIN1250 and the IB driver are fixed for both connections.
        return ConnectionParams::fromList(
            {QStringLiteral("Database=") + baza, QStringLiteral("User_Name=") + sys.Uzytkownik,
             QStringLiteral("Password=") + sys.Haslo, QStringLiteral("CharacterSet=WIN1250"),
             QStringLiteral("Protocol=") + sys.Protokol, QStringLiteral("Server=") + sys.Serwer,
             QStringLiteral("DriverID=IB")});
    };
    return PolaczeniaAnalizy {polaczenie(k.udxSys->params().database), polaczenie(bazaWyn)};
}

std::unique_ptr<TDM_An> UtworzSilnik(const Kontekst& k, QObject* owner)
{
    auto an = std::make_unique<TDM_An>(k, PolaczeniaZKontekstu(k), owner);
    // The engine takes ownership of the report-library printer it uses for graphic analyses.
    an->ustawWydruk(std::make_unique<WydrukRaportem>());
    return an;
}

} // namespace orven::analizy
