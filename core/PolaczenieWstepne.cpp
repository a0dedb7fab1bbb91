#include "PolaczenieWstepne.h"
#include "common/ConnectionList.h"
#include "common/SystemSettings.h"
#include "window/KontekstOkien.h"

namespace orven::powloka {

ConnectionParams parametryPolaczenia(const UstawieniaBazy& u, int limitCzasuPolaczenia)
{
    ConnectionParams p = toConnectionParams(wspolne::DbSettings {u.Serwer, u.Protokol, u.Uzytkownik, u.Haslo, u.Baza},
                                            wspolne::ListOrder::MainProgram);
    p.connectTimeoutSeconds = limitCzasuPolaczenia;
    return p;
}

PolaczenieWstepne::PolaczenieWstepne(const QString& plikUstawien) : m_polaczenie(std::make_unique<Connection>())
{
    // Read here, not on the thread: the settings file is read before anything else runs.
    std::optional<ConnectionParams> p;
    try {
        const auto s
            = wspolne::SystemSettings::load(okna::sciezkaLokalna(plikUstawien), wspolne::SettingsReader::MainProgram);
        const wspolne::DbSettings& d = s.orvenDb();
        p = parametryPolaczenia(UstawieniaBazy {d.serwer, d.protokol, d.uzytkownik, d.haslo, d.baza},
                                s.limitCzasuPolaczenia);
    } catch (const std::exception&) {
        return; // the data module reads the file again and says what is wrong with it
    }
    m_parametry = *p;
    m_polaczenie->setParams(*p);
    Connection* c = m_polaczenie.get();
    m_otwarcie = std::async(std::launch::async, [this, c] {
        try {
            c->open();
        } catch (const DbError& e) {
            m_blad = e;
        }
    });
}

PolaczenieWstepne::~PolaczenieWstepne()
{
    if (m_otwarcie.valid())
        m_otwarcie.wait();
}

std::unique_ptr<Connection> PolaczenieWstepne::przejmij()
{
    if (!m_otwarcie.valid())
        return nullptr;
    m_otwarcie.get();
    return std::move(m_polaczenie);
}

std::optional<DbError> PolaczenieWstepne::blad(const ConnectionParams& p) const
{
    if (m_blad && m_parametry == p)
        return m_blad;
    return std::nullopt;
}

} // namespace orven::powloka
