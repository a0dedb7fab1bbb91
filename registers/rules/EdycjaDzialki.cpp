#include "registers/rules/EdycjaDzialki.h"
#include "registers/rules/KartaKontrahenta.h"

using namespace orven::wspolne;

namespace orven::rejestry {

namespace {
int liczba(const Value& v) { return v.isNull() ? 0 : v.toInt(); }
Money ha(const Value& v) { return v.isNull() ? Money {} : v.toMoney(); }
QDate data(const Value& v) { return v.isNull() ? QDate() : v.toDate(); }
Value dataLubNull(const QDate& d) { return d.isValid() ? Value(d) : Value::null(FieldType::Date); }
Value idLubNull(int id) { return id ? Value(id) : Value::null(FieldType::Integer); }
} // namespace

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
    m_w = Wiersz {};
    m_w.idDzialki = r[0].toInt();
    m_w.idWl = liczba(r[1]);
    m_w.idDz = liczba(r[2]);
    m_w.dzierzawa = liczba(r[3]);
    m_w.czyKoniecDzier = liczba(r[4]);
    m_w.platnik = liczba(r[5]);
    m_w.dataDzierzawyDo = data(r[6]);
    m_w.nrDzialki = r[7].toString();
    m_w.idKody = liczba(r[8]);
    m_w.idSpolki = liczba(r[9]);
    m_w.aktywna = liczba(r[10]);
    m_w.uzyta = liczba(r[11]);
    m_w.sprzedana = liczba(r[12]);
    m_w.powM = ha(r[13]);
    m_w.powD = ha(r[14]);
    m_w.pow = ha(r[15]);
    m_w.dataZakupu = data(r[16]);
    m_w.dataSprzedazy = data(r[17]);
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
    m_nazwaSpolki = r.isEmpty() ? QString() : r[0].toString().trimmed();
    m_idGminyZarz = r.isEmpty() ? 0 : liczba(r[1]);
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
            m_komunikat = SesjaEdycji::tekstZmienione();
            return Otwarcie::Zmieniony;
        }
        // Sold or divided already: only shown, so it cannot be changed under its sale.
        if (rejestry::tylkoDoPokazu(*m_s, klucz)) {
            m_tryb = TrybEdycji::Pokaz;
            break;
        }
        if (m_w.dzierzawa != 1) {
            m_w.platnik = 0;
            m_w.idDz = 0;
        }
        break;
    case TrybEdycji::Dodaj: {
        if (!k)
            return Otwarcie::Nic;
        StoredProc gen(*m_s, QStringLiteral("SP_GEN_DZIALKI_ID"), {});
        gen.execute();
        m_w = Wiersz {};
        m_powDPrzed = m_powMPrzed = m_powPrzed = Value();
        m_w.idDzialki = gen.output("ID").toInt();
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
    case TrybEdycji::Usun: {
        QString nr;
        const rejestry::UsuwanieDzialki u = rejestry::sprawdzUsuniecieDzialki(*m_s, klucz, &nr);
        if (u == rejestry::UsuwanieDzialki::BrakDzialki)
            return Otwarcie::Nic;
        if (u != rejestry::UsuwanieDzialki::Mozliwe) {
            m_komunikat = rejestry::tekstOdmowyUsuniecia(u);
            if (informuj)
                informuj(m_komunikat);
            return Otwarcie::Odmowa;
        }
        if (!pytaj || !pytaj(rejestry::pytanieUsuniecia(nr)))
            return Otwarcie::Nic;
        return rejestry::usunDzialke(*m_s, klucz) == rejestry::UsuwanieDzialki::Mozliwe ? Otwarcie::Usunieto
                                                                                        : Otwarcie::Odmowa;
    }
    }
    wczytajSpolke();
    return Otwarcie::Pokaz;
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
    if (m_w.idWl == 0)
        return QStringLiteral("Należy wybrać właściciela działki.");
    m_w.platnik = w.platnik;
    m_w.idDz = w.idDzierzawcy;
    m_w.pow = w.pow;

    const bool nowa = m_tryb != TrybEdycji::Popraw;
    Query q(*m_s,
            nowa ? QStringLiteral(
                "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, CZY_JEST_KONIEC_DZIER, "
                "DATA_DZIERZAWY_DO, PLATNIK_DZIERZAWCA, NR_DZIALKI, ID_KODY, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, "
                "UZYTA, DATA_ZAKUPU, SPRZEDANA) VALUES (:ID, :WL, :DZ, :DZIERZAWA, :KONIEC, :DO, :PLATNIK, :NR, "
                ":KODY, :SPOLKA, :AKTYWNA, :POW_M, :POW_D, :POW, 0, :ZAKUP, 0)")
                 : QStringLiteral(
                     "UPDATE DZIALKI SET ID_KONTRAH_WL = :WL, ID_KONTRAH_DZ = :DZ, DZIERZAWA = :DZIERZAWA, "
                     "CZY_JEST_KONIEC_DZIER = :KONIEC, DATA_DZIERZAWY_DO = :DO, PLATNIK_DZIERZAWCA = :PLATNIK, "
                     "NR_DZIALKI = :NR, ID_KODY = :KODY, ID_SPOLKI = :SPOLKA, AKTYWNA = :AKTYWNA, POW_M = :POW_M, "
                     "POW_D = :POW_D, POW = :POW, DATA_ZAKUPU = :ZAKUP WHERE ID_DZIALKI = :ID"));
    q.bind("ID", Value(m_w.idDzialki))
        .bind("WL", Value(m_w.idWl))
        .bind("DZ", Value(m_w.idDz))
        .bind("DZIERZAWA", Value(m_w.dzierzawa))
        .bind("KONIEC", Value(m_w.czyKoniecDzier))
        .bind("DO", dataLubNull(m_w.czyKoniecDzier ? m_w.dataDzierzawyDo : QDate()))
        .bind("PLATNIK", Value(m_w.platnik))
        .bind("NR", Value(m_w.nrDzialki))
        .bind("KODY", idLubNull(m_w.idKody))
        .bind("SPOLKA", idLubNull(m_w.idSpolki))
        .bind("AKTYWNA", Value(m_w.aktywna))
        .bind("POW_M", Value(m_w.powM))
        .bind("POW_D", Value(m_w.powD))
        .bind("POW", Value(m_w.pow))
        .bind("ZAKUP", dataLubNull(m_w.dataZakupu));
    q.exec();
    // After a save the next comparison is against what was written.
    m_powMPrzed = Value(m_w.powM);
    m_powDPrzed = Value(m_w.powD);
    m_powPrzed = Value(m_w.pow);
    if (nowa)
        m_tryb = TrybEdycji::Popraw;
    return {};
}

} // namespace orven::rejestry
