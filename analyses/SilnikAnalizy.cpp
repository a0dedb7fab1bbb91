#include "analyses/SilnikAnalizy.h"
#include "analyses/WydrukRaportem.h"
#include "common/ConnectionList.h"
#include "schema/SchemaUpgrade.h"

namespace orven::analizy {

std::unique_ptr<TDM_An> UtworzSilnik(const Kontekst& k, QObject* owner)
{
    if (!k.udxSys)
        throw DbError(QStringLiteral("Brak połączenia z bazą UDX_SYS."));
    const QString wersja
        = k.ustawienia.wersjaProgramu + QStringLiteral("(") + QString::number(kWersjaUdx) + QStringLiteral(")");
    const UstawieniaBazy& sys = k.ustawienia.udxSys;
    const UstawieniaBazy& w = k.ustawienia.udxWyn;
    const QString bazaWyn
        = toConnectionParams(DbSettings {w.Serwer, w.Protokol, w.Uzytkownik, w.Haslo, w.Baza}, ListOrder::MainProgram)
              .database;
    auto an
        = std::make_unique<TDM_An>(owner, wersja, 4, true, QStringLiteral("Database=") + k.udxSys->params().database,
                                   QStringLiteral("Database=") + bazaWyn, QStringLiteral("User_Name=") + sys.Uzytkownik,
                                   QStringLiteral("Password=") + sys.Haslo, QStringLiteral("CharacterSet=WIN1250"),
                                   QStringLiteral("Protocol=") + sys.Protokol, QStringLiteral("Server=") + sys.Serwer,
                                   QStringLiteral("DriverID=IB"));
    an->ustawWydruk(std::make_unique<WydrukRaportem>());
    return an;
}

} // namespace orven::analizy
