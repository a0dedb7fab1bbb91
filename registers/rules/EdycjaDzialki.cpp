/*
 * Drives one DZIALKI row through the parcel window's modes. otworz reads the row for show or
 * modify, or builds a new one from the card's context for add. For a delete it runs doUsuniecia,
 * potwierdzUsuniecie and usun, then returns at once. A save runs sprawdz, which applies
 * sprawdzZapis and completes payer, lessee and POW, and then zapiszWiersz. The areas as last read
 * or written are kept apart from the row, and the area-change notice compares against them.
 */
#include "registers/rules/EdycjaDzialki.h"
#include "registers/rules/KartaKontrahenta.h"

using namespace orven::wspolne;

namespace orven::rejestry {

EdycjaDzialki::EdycjaDzialki(SqlSession& s) : m_s(&s) { }

bool EdycjaDzialki::wczytaj(int klucz)
{
    Query q(
        *m_s,
        QStringLiteral(
            "SELECT ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, CZY_JEST_KONIEC_DZIER, PLATNIK_DZIERZAWCA, "
            "DATA_DZIERZAWY_DO, NR_DZIALKI, ID_KODY, ID_SPOLKI, AKTYWNA, UZYTA, SPRZEDANA, POW_M, POW_D, POW, "
            "DATA_ZAKUPU, DATA_SPRZEDARZY FROM DZIALKI WHERE ID_DZIALKI = :ID"));
    q.bind("ID", Value(klucz));
    const Row r = q.fetchOne();
    if (r.isEmpty())
        return false;
    // The row is reset only after the read finds it, so a failed read leaves the previous row
    // unchanged.
    m_w = Wiersz {};
    m_w.idDzialki = r[0].toInt();
    m_w.idWl = r[1].toInt();
    m_w.idDz = r[2].toInt();
    m_w.dzierzawa = r[3].toInt();
    m_w.czyKoniecDzier = r[4].toInt();
    m_w.platnik = r[5].toInt();
    m_w.dataDzierzawyDo = r[6].toDate();
    m_w.nrDzialki = r[7].toString();
    m_w.idKody = r[8].toInt();
    m_w.idSpolki = r[9].toInt();
    m_w.aktywna = r[10].toInt();
    m_w.uzyta = r[11].toInt();
    m_w.sprzedana = r[12].toInt();
    m_w.powM = r[13].toMoney();
    m_w.powD = r[14].toMoney();
    m_w.pow = r[15].toMoney();
    m_w.dataZakupu = r[16].toDate();
    m_w.dataSprzedazy = r[17].toDate();
    // The raw Values are kept so that a NULL area stays NULL for the change test in sprawdzZapis.
    m_powMPrzed = r[13];
    m_powDPrzed = r[14];
    m_powPrzed = r[15];
    return true;
}

void EdycjaDzialki::wczytajSpolke()
{
    Query q(*m_s,
            QStringLiteral("SELECT CASE WHEN AKTYWNA = 1 THEN NAZWA1 ELSE 'Nieaktywna' END, ID_GMINA_ZARZ, TYP_GRUNTU "
                           "FROM SPOLKI WHERE ID_SPOLKI = :ID_SPOLKI"));
    q.bind("ID_SPOLKI", Value(m_w.idSpolki));
    const Row r = q.fetchOne();
    // A missing company gives an empty name, 0 and a NULL land type, and a NULL land type shows
    // both areas.
    m_nazwaSpolki = r.isEmpty() ? QString() : r[0].toString().trimmed();
    m_idGminyZarz = r.isEmpty() ? 0 : r[1].toInt();
    m_typGruntu = r.isEmpty() ? Value() : r[2];
}

EdycjaDzialki::Otwarcie EdycjaDzialki::otworz(Otwieranie jak, int klucz, const KontekstKarty* k,
                                              const std::function<bool(const QString&)>& pytaj,
                                              const std::function<void(const QString&)>& informuj)
{
    m_tryb = jak.tryb;
    m_komunikat.clear();
    switch (jak.tryb) {
    case TrybEdycji::Pokaz:
        if (!wczytaj(klucz))
            return Otwarcie::Nic;
        break;
    case TrybEdycji::Popraw:
        if (!wczytaj(klucz)) {
            m_komunikat = EdycjaRekordu::tekstZmienione();
            // In modify, a row that is no longer found is reported as Zmieniony, with the shared
            // changed-record text.
            return Otwarcie::Zmieniony;
        }
        // Sold or divided already: only shown, so it cannot be changed under its sale.
        if (rejestry::tylkoDoPokazu(*m_s, klucz)) {
            m_tryb = TrybEdycji::Pokaz;
            break;
        }
        // Outside a lease, payer and lessee are dropped in memory only; the next save writes them.
        if (m_w.dzierzawa != 1) {
            m_w.platnik = 0;
            m_w.idDz = 0;
        }
        break;
    case TrybEdycji::Dodaj: {
        if (!k)
            return Otwarcie::Nic;
        m_w = Wiersz {};
        m_powDPrzed = m_powMPrzed = m_powPrzed = Value();
        // The key is taken when the window opens, before any save. When adding as a lessee, idWl
        // stays 0, so sprawdz refuses the save until an owner is chosen.
        m_w.idDzialki = nowyIdDzialki(*m_s);
        m_w.idSpolki = k->idSpolki();
        m_w.dataZakupu = k->dataOd();
        if (!jak.jakoDzierzawca) {
            m_w.idWl = k->idKontrah();
        } else {
            m_w.idDz = k->idKontrah();
            m_w.dzierzawa = 1;
            m_w.platnik = 1;
        }
        break;
    }
    case TrybEdycji::Usun:
        if (!doUsuniecia(klucz))
            return Otwarcie::Nic;
        if (!potwierdzUsuniecie(pytaj, informuj))
            return m_usuwanie == rejestry::UsuwanieDzialki::Mozliwe ? Otwarcie::Nic : Otwarcie::Odmowa;
        return usun() ? Otwarcie::Usunieto : Otwarcie::Odmowa;
    }
    wczytajSpolke();
    return Otwarcie::Pokaz;
}

bool EdycjaDzialki::doUsuniecia(int klucz)
{
    m_kluczUsuwanej = klucz;
    m_nrUsuwanej.clear();
    m_usuwanie = rejestry::sprawdzUsuniecieDzialki(*m_s, klucz, &m_nrUsuwanej);
    return m_usuwanie != rejestry::UsuwanieDzialki::BrakDzialki;
}

bool EdycjaDzialki::potwierdzUsuniecie(const std::function<bool(const QString&)>& pytaj,
                                       const std::function<void(const QString&)>& informuj)
{
    if (m_usuwanie != rejestry::UsuwanieDzialki::Mozliwe) {
        m_komunikat = rejestry::tekstOdmowyUsuniecia(m_usuwanie);
        if (informuj)
            informuj(m_komunikat);
        return false;
    }
    // Without a pytaj callback nothing is deleted.
    return pytaj && pytaj(rejestry::pytanieUsuniecia(m_nrUsuwanej));
}

bool EdycjaDzialki::usun()
{
    // usunDzialke checks again, so a parcel named by a document or sale since the question was
    // asked is not deleted.
    return rejestry::usunDzialke(*m_s, m_kluczUsuwanej) == rejestry::UsuwanieDzialki::Mozliwe;
}

void EdycjaDzialki::ustawDzierzawe(int v)
{
    m_w.dzierzawa = v;
    if (v != 1) {
        m_w.platnik = 0;
        m_w.idDz = 0;
    }
}

QString EdycjaDzialki::wyczyscDzierzawce()
{
    // The mode is checked before the parcel's state, so show mode always gets the mode text.
    if (!edycja())
        return rejestry::tekstTylkoModyfikacja();
    if (m_w.sprzedana != 0 || m_w.aktywna != 1)
        return rejestry::tekstNieaktywnaLubSprzedana();
    m_w.idDz = 0;
    ustawDzierzawe(0);
    return {};
}

QString EdycjaDzialki::zapisz(bool* zmianaPowierzchni)
{
    const QString odmowa = sprawdz(zmianaPowierzchni);
    // In show mode sprawdz returns empty and nothing is written, so the result is empty.
    if (odmowa.isEmpty() && edycja())
        zapiszWiersz();
    return odmowa;
}

QString EdycjaDzialki::sprawdz(bool* zmianaPowierzchni)
{
    if (zmianaPowierzchni)
        *zmianaPowierzchni = false;
    if (!edycja())
        return {};
    rejestry::StanZapisu st;
    st.powDPrzed = m_powDPrzed;
    st.powMPrzed = m_powMPrzed;
    st.powPrzed = m_powPrzed;
    st.powD = m_w.powD;
    st.powM = m_w.powM;
    st.dzierzawa = m_w.dzierzawa;
    st.idDzierzawcy = m_w.idDz;
    st.platnik = m_w.platnik;
    const rejestry::WynikZapisu w = rejestry::sprawdzZapis(st);
    if (zmianaPowierzchni)
        *zmianaPowierzchni = w.zmianaPowierzchni;
    if (!w.zapisz)
        return w.odmowa;
    // The owner is checked after sprawdzZapis, so that function's refusals come first. Payer,
    // lessee and POW go into the row only when every check passes.
    if (m_w.idWl == 0)
        return QStringLiteral("Należy wybrać właściciela działki.");
    m_w.platnik = w.platnik;
    m_w.idDz = w.idDzierzawcy;
    m_w.pow = w.pow;
    return {};
}

void EdycjaDzialki::zapiszWiersz()
{
    // Every mode except Popraw inserts; zapisz calls this only in Popraw or Dodaj.
    const bool nowa = m_tryb != TrybEdycji::Popraw;
    ZapisDzialki zapis(*m_s);
    if (nowa)
        zapis.wstaw(m_w);
    else
        zapis.popraw(m_w);
    // After a save the next comparison is against what was written.
    m_powMPrzed = Value(m_w.powM);
    m_powDPrzed = Value(m_w.powD);
    m_powPrzed = Value(m_w.pow);
    // After an insert the mode becomes Popraw, so a second save updates the same key instead of
    // inserting it again.
    if (nowa)
        m_tryb = TrybEdycji::Popraw;
}

} // namespace orven::rejestry
