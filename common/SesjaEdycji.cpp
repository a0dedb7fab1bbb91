#include "common/SesjaEdycji.h"
#include "common/RejestrBlokad.h"

namespace orven::wspolne {

const QString& SesjaEdycji::tekstZmienione()
{
    static const QString t = QStringLiteral("Dane na formatce zostały zmienione.");
    return t;
}

const QString& SesjaEdycji::tekstZablokowany()
{
    static const QString t = QStringLiteral("Rekord zablokowany przez innego użytkownika.");
    return t;
}

const QString& SesjaEdycji::tekstPracaUtracona()
{
    static const QString t = QStringLiteral("Zmiany nie zostały zapisane: połączenie z bazą danych zostało przerwane, "
                                            "a okno zawierało zmiany, których nie można odtworzyć. "
                                            "Otwórz okno ponownie i wprowadź je jeszcze raz.");
    return t;
}

QString SesjaEdycji::tekstNieudanegoZatwierdzenia(const DbError& e, const QString& opis)
{
    if (e.outcomeUnknown() || e.connectionLost())
        return opis;
    return QStringLiteral("Zmiany nie zostały zapisane.\n") + opis;
}

SesjaEdycji::SesjaEdycji(Kontekst& k, const void* wlasciciel, QString tabela, QString klucz)
    : m_k(&k), m_wlasciciel(wlasciciel), m_tabela(std::move(tabela)), m_kolumna(std::move(klucz))
{
}

SesjaEdycji::~SesjaEdycji()
{
    if (m_zapisNieudany) {
        try {
            porzuc();
        } catch (const DbError&) {
            // The lock stays remembered below and is released later.
        }
    }
    // A lock still remembered for the window was not released: it waits for its release.
    nieoddana();
    // A savepoint of a lent transaction is undone, the owner's work stays; a
    // transaction of the window's own is rolled back.
    m_jednostka.reset();
}

void SesjaEdycji::trzymana(Connection& c, const Value& klucz)
{
    if (m_k->blokady)
        m_k->blokady->trzymana(m_wlasciciel, c, m_tabela, m_kolumna, klucz, uzytkownik());
}

void SesjaEdycji::oddana()
{
    if (m_k->blokady)
        m_k->blokady->oddana(m_wlasciciel);
}

void SesjaEdycji::nieoddana()
{
    if (m_k->blokady)
        m_k->blokady->nieoddana(m_wlasciciel);
}

void SesjaEdycji::ustawTransakcje(Transaction* tr, bool pozyczona)
{
    m_trs = tr;
    m_pozyczona = pozyczona;
}

Transaction& SesjaEdycji::transakcja()
{
    if (!m_trs) {
        m_wlasna = std::make_unique<Transaction>(m_k->polaczenie());
        m_trs = m_wlasna.get();
        m_pozyczona = false;
    }
    return *m_trs;
}

void SesjaEdycji::rozpocznij()
{
    m_jednostka.reset();
    m_blokadaWlasna = false;
    m_blokadaZatwierdzona = false;
    m_zapisNieudany = false;
    m_klucz = Value();
    m_stan.clear();
    nowaJednostka();
}

void SesjaEdycji::nowaJednostka()
{
    Transaction& tr = transakcja();
    m_jednostka.reset();
    if (m_pozyczona)
        m_jednostka = std::make_unique<UnitOfWork>(tr);
    else
        m_jednostka = std::make_unique<UnitOfWork>(tr, UnitOfWork::TakeOver {});
}

UnitOfWork& SesjaEdycji::jednostka()
{
    if (!m_jednostka)
        nowaJednostka();
    return *m_jednostka;
}

RecordLock::Wynik SesjaEdycji::zalozBlokade(const Value& klucz, Blokada jak)
{
    UnitOfWork& u = jednostka();
    const auto wynik = RecordLock(u.transaction(), m_tabela, m_kolumna).zaloz(klucz, uzytkownik());
    if (wynik != RecordLock::Wynik::Zalozona || jak == Blokada::WJednostce)
        return wynik;
    m_blokadaWlasna = true;
    m_klucz = klucz;
    if (!m_pozyczona) {
        u.commitAndContinue();
        m_blokadaZatwierdzona = true;
        // What a save after a lost connection compares the row with.
        m_stan = RecordLock(u.transaction(), m_tabela, m_kolumna).stan(klucz);
    } else if (m_zatwierdzajPozyczona) {
        zatwierdzWlasciciela();
        m_blokadaZatwierdzona = true;
    }
    trzymana(transakcja().connection(), klucz);
    return wynik;
}

void SesjaEdycji::cofnij()
{
    if (m_zapisNieudany) {
        // The failed commit's work goes; the release it carried with it too, so the
        // lock committed at the opening is held again.
        m_zapisNieudany = false;
        m_jednostka.reset();
        Transaction& tr = transakcja();
        if (tr.active())
            tr.rollback();
        m_blokadaWlasna = m_blokadaZatwierdzona;
    }
    if (m_pozyczona) {
        // The lock taken in the savepoint goes with it; the owner's write holds the row.
        // One committed with the owner's transaction stays.
        m_jednostka.reset();
        m_jednostka = std::make_unique<UnitOfWork>(transakcja());
        if (!m_zatwierdzajPozyczona)
            m_blokadaWlasna = false;
        return;
    }
    // The lock was committed at the opening and stays.
    m_jednostka.reset();
    m_jednostka = std::make_unique<UnitOfWork>(transakcja(), UnitOfWork::TakeOver {});
}

void SesjaEdycji::zwolnijBlokade()
{
    if (!m_blokadaWlasna)
        return;
    RecordLock(jednostka().transaction(), m_tabela, m_kolumna).zwolnij(m_klucz, uzytkownik());
    m_blokadaWlasna = false;
}

void SesjaEdycji::zatwierdzWlasciciela()
{
    Transaction& tr = transakcja();
    if (m_jednostka && m_jednostka->open())
        m_jednostka->commit();
    m_jednostka.reset();
    if (tr.active())
        tr.commit();
    m_jednostka = std::make_unique<UnitOfWork>(tr);
}

void SesjaEdycji::zwolnijWJednostceWlasnej()
{
    try {
        UnitOfWork zwolnienie(m_k->polaczenie());
        RecordLock(zwolnienie, m_tabela, m_kolumna).zwolnij(m_klucz, uzytkownik());
        zwolnienie.commit();
        oddana();
    } catch (const DbError&) {
        // The user is told of the first failure; the lock stays remembered and is
        // released when the connection is back, or at the program's end.
        nieoddana();
    }
}

bool SesjaEdycji::utracona() const { return !m_pozyczona && m_trs && m_trs->lost(); }

SesjaEdycji::Wznowienie SesjaEdycji::wznow()
{
    Transaction& tr = transakcja();
    // After the lock's commit the window writes its row once; anything more went with
    // the connection and is not made again from the row alone.
    m_utraconeZapisy = tr.writes();
    const bool wiecejNizWiersz = m_utraconeZapisy > 1;
    m_jednostka.reset();
    if (tr.active())
        tr.rollback();
    m_zapisNieudany = false;
    // Starting it opens the connection again (or tells that it cannot).
    nowaJednostka();
    UnitOfWork& u = *m_jednostka;
    RecordLock blokada(u.transaction(), m_tabela, m_kolumna);
    if (wiecejNizWiersz) {
        blokada.zwolnij(m_klucz, uzytkownik());
        u.commitAndContinue();
        m_blokadaWlasna = false;
        m_blokadaZatwierdzona = false;
        oddana();
        return Wznowienie::PracaUtracona;
    }
    const auto wynik = blokada.zalozPonownie(m_klucz, uzytkownik());
    const bool taSama = wynik == RecordLock::Wynik::Zalozona && blokada.stan(m_klucz) == m_stan;
    if (!taSama) {
        if (wynik == RecordLock::Wynik::Zalozona) {
            // The row changed under a lock that was still ours: it is released, not kept.
            blokada.zwolnij(m_klucz, uzytkownik());
            u.commitAndContinue();
        } else {
            u.rollback();
            nowaJednostka();
        }
        m_blokadaWlasna = false;
        m_blokadaZatwierdzona = false;
        oddana();
        return wynik == RecordLock::Wynik::Zablokowana ? Wznowienie::Zablokowana : Wznowienie::Zmieniona;
    }
    u.commitAndContinue();
    m_blokadaWlasna = true;
    m_blokadaZatwierdzona = true;
    trzymana(tr.connection(), m_klucz);
    return Wznowienie::Wznowiona;
}

void SesjaEdycji::oddajBlokade()
{
    if (m_blokadaZatwierdzona && !m_klucz.isNull())
        oddajZatwierdzona();
}

std::optional<QString> SesjaEdycji::zatwierdz(const std::function<QString(const DbError&)>& opis)
{
    if (m_pozyczona && !m_zatwierdzajPozyczona) {
        // The owner commits or rolls back; what the window did stays in its transaction.
        if (m_jednostka && m_jednostka->open())
            m_jednostka->commit();
        m_jednostka.reset();
        return std::nullopt;
    }
    Transaction& tr = transakcja();
    m_zapisNieudany = false;
    try {
        const bool jednostka = m_jednostka && m_jednostka->open();
        if (jednostka)
            m_jednostka->commit();
        // A lent transaction left to the window is committed under its savepoint.
        if ((!jednostka || m_pozyczona) && tr.active())
            tr.commit();
        return std::nullopt;
    } catch (const DbError& e) {
        // The engine keeps a transaction whose commit failed: the work waits there for
        // another try, and the lock committed at the opening keeps the row.
        m_zapisNieudany = tr.active();
        if (!m_zapisNieudany) {
            m_jednostka.reset();
            oddajZatwierdzona();
        }
        return tekstNieudanegoZatwierdzenia(e, opis ? opis(e) : e.text());
    }
}

void SesjaEdycji::oddajZatwierdzona()
{
    // The failed commit carried the lock's release (written by the window or by
    // zwolnijBlokade()), so it is released again in a unit of its own.
    if (m_blokadaZatwierdzona && !m_klucz.isNull())
        zwolnijWJednostceWlasnej();
    else
        oddana();
    m_blokadaWlasna = false;
    m_blokadaZatwierdzona = false;
}

void SesjaEdycji::porzuc()
{
    m_jednostka.reset();
    if (!m_zapisNieudany)
        return;
    m_zapisNieudany = false;
    Transaction& tr = transakcja();
    try {
        if (tr.active())
            tr.rollback();
    } catch (const DbError&) {
        // A lost connection has ended it already.
    }
    oddajZatwierdzona();
}

void SesjaEdycji::zapomnijBlokade()
{
    m_blokadaWlasna = false;
    m_blokadaZatwierdzona = false;
    oddana();
}

} // namespace orven::wspolne
