#include "PolaczenieWstepne.h"
#include "common/ConnectionList.h"
#include "common/SystemSettings.h"
#include "schema/SchemaUpgrade.h"
#include "window/KontekstOkien.h"
#include <QScopeGuard>
#include <utility>

namespace orven::powloka {

ConnectionParams parametryPolaczenia(const UstawieniaBazy& u, int limitCzasuPolaczenia)
{
    ConnectionParams p = toConnectionParams(wspolne::DbSettings {u.Serwer, u.Protokol, u.Uzytkownik, u.Haslo, u.Baza},
                                            wspolne::ListOrder::MainProgram);
    p.connectTimeoutSeconds = limitCzasuPolaczenia;
    return p;
}

PolaczenieWstepne::PolaczenieWstepne(const QString& plikUstawien)
{
    // Read here, not on the thread: the settings file is read before anything else runs.
    try {
        const auto s
            = wspolne::SystemSettings::load(okna::sciezkaLokalna(plikUstawien), wspolne::SettingsReader::MainProgram);
        auto parametry = [&s](const wspolne::DbSettings& d) {
            return parametryPolaczenia(UstawieniaBazy {d.serwer, d.protokol, d.uzytkownik, d.haslo, d.baza},
                                       s.limitCzasuPolaczenia);
        };
        otwarcie(BazaWstepna::Orven).parametry = parametry(s.orvenDb());
        otwarcie(BazaWstepna::UdxSys).parametry = parametry(s.udxSysDb());
        m_idBazyUdx = s.idBazaOrvenUdx;
        m_sciezkaOrven = s.orvenDb().baza;
    } catch (const std::exception&) {
        return; // the data module reads the file again and says what is wrong with it
    }
    std::array<std::promise<void>, 2> gotowe;
    for (size_t i = 0; i < m_bazy.size(); ++i) {
        m_bazy[i].polaczenie = std::make_unique<Connection>();
        m_bazy[i].polaczenie->setParams(m_bazy[i].parametry);
        m_bazy[i].gotowe = gotowe[i].get_future().share();
    }
    m_czekajPrzedKoncem.emplace([this] {
        if (m_watek.valid())
            m_watek.wait();
    });
    m_watek = std::async(std::launch::async, [this, gotowe = std::move(gotowe)]() mutable {
        for (size_t i = 0; i < m_bazy.size(); ++i) {
            // The start waits for this database: it is told on every way out of the work.
            const auto gotowa = qScopeGuard([&] { gotowe[i].set_value(); });
            try {
                m_bazy[i].polaczenie->open();
            } catch (const DbError& e) {
                m_bazy[i].blad = e;
            } catch (...) {
                // Anything else is met again where the data module opens it itself.
            }
            if (!m_bazy[i].blad && m_bazy[i].polaczenie->isOpen()) {
                Connection& c = *m_bazy[i].polaczenie;
                if (i == size_t(BazaWstepna::Orven))
                    wOrven(c);
                else
                    m_rejestr.wykonaj([&] { schemat::updateUdxRegistry(c, m_idBazyUdx, m_sciezkaOrven); });
            }
        }
    });
}

void PolaczenieWstepne::wOrven(Connection& c)
{
    Transaction tr(c);
    try {
        m_wersja = schemat::readSchemaVersion(tr);
    } catch (const std::exception&) {
        return; // read again, and its error met, where the data module reads it
    }
    if (*m_wersja != schemat::kWersjaBazy)
        return; // an older database is converted first, after a question
    // What the rollback throws is kept with the repairs, as theirs: the thread goes on to
    // tell the start that the database is ready, and the start meets the error there.
    m_naprawy.wykonaj([&] {
        schemat::ensurePasswordColumn(tr);
        schemat::naprawRozepnijSplaty(tr);
        schemat::naprawIndeksyNumeracji(c);
        if (tr.active())
            tr.rollback(); // a read only
    });
}

void PolaczenieWstepne::Praca::wykonaj(const std::function<void()>& praca)
{
    try {
        praca();
        zrobiona = true;
    } catch (...) {
        blad = std::current_exception();
    }
}

bool PolaczenieWstepne::Praca::odbierz(bool dotyczy)
{
    const bool z = std::exchange(zrobiona, false);
    const std::exception_ptr b = std::exchange(blad, nullptr);
    if (!dotyczy)
        return false;
    if (b)
        std::rethrow_exception(b);
    return z;
}

const PolaczenieWstepne::Otwarcie& PolaczenieWstepne::poOtwarciu(BazaWstepna b) const
{
    const Otwarcie& o = otwarcie(b);
    if (o.gotowe.valid())
        o.gotowe.wait();
    return o;
}

PolaczenieWstepne::~PolaczenieWstepne()
{
    if (m_watek.valid())
        m_watek.wait();
}

std::unique_ptr<Connection> PolaczenieWstepne::przejmij(BazaWstepna baza)
{
    Otwarcie& o = otwarcie(baza);
    if (!o.gotowe.valid())
        return nullptr;
    o.gotowe.wait();
    o.gotowe = {};
    return std::move(o.polaczenie);
}

std::optional<DbError> PolaczenieWstepne::blad(BazaWstepna baza, const ConnectionParams& p) const
{
    const Otwarcie& o = poOtwarciu(baza);
    if (o.blad && o.parametry == p)
        return o.blad;
    return std::nullopt;
}

std::optional<int> PolaczenieWstepne::wersjaBazy(const ConnectionParams& p)
{
    const bool dotyczy = poOtwarciu(BazaWstepna::Orven).parametry == p;
    const std::optional<int> w = std::exchange(m_wersja, std::nullopt);
    return dotyczy ? w : std::nullopt;
}

bool PolaczenieWstepne::naprawyWykonane(const ConnectionParams& p)
{
    return m_naprawy.odbierz(poOtwarciu(BazaWstepna::Orven).parametry == p);
}

bool PolaczenieWstepne::rejestrUdxZapisany(int idBazy, const QString& sciezka)
{
    poOtwarciu(BazaWstepna::UdxSys);
    return m_rejestr.odbierz(idBazy == m_idBazyUdx && sciezka == m_sciezkaOrven);
}

} // namespace orven::powloka
