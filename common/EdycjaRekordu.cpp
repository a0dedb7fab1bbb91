#include "common/EdycjaRekordu.h"

namespace orven::wspolne {

EdycjaRekordu::EdycjaRekordu(Kontekst& k, const void* wlasciciel, QString tabela, QString klucz)
    : m_sesja(k, wlasciciel, std::move(tabela), std::move(klucz))
{
}

void EdycjaRekordu::otworz(StronaEdycji& s, TrybEdycji tryb, const Value& klucz)
{
    m_tryb = tryb;
    m_doZatwierdzenia = false;
    m_sesja.rozpocznij();
    UnitOfWork& u = m_sesja.jednostka();
    s.przygotuj(u, tryb == TrybEdycji::Dodaj ? Value() : klucz);
    switch (tryb) {
    case TrybEdycji::Pokaz:
        if (s.czytaj(u, klucz))
            s.pokaz();
        return;
    case TrybEdycji::Popraw:
        if (!zablokuj(s, klucz))
            return;
        if (!s.zBlokada()) {
            // Read once, nothing to release at the close: only a save is committed.
            s.edytuj();
            s.pokaz();
            return;
        }
        m_doZatwierdzenia = true;
        // Read again: what another workstation committed before the lock is shown.
        if (!s.czytaj(m_sesja.jednostka(), klucz)) {
            s.komunikat(SesjaEdycji::tekstZmienione());
            return;
        }
        s.edytuj();
        s.pokaz();
        return;
    case TrybEdycji::Dodaj:
        if (!s.dozwolone(u))
            return;
        s.nowy(u);
        s.pokaz();
        return;
    case TrybEdycji::Usun:
        if (s.czytaj(u, klucz) && !s.potwierdzUsuniecie())
            return;
        // The lock keeps other workstations off the row until the delete commits.
        if (!zablokuj(s, klucz, SesjaEdycji::Blokada::WJednostce))
            return;
        try {
            s.usun(m_sesja.jednostka());
            m_sesja.jednostka().commit();
        } catch (const DbError&) {
            m_sesja.porzuc();
            throw;
        }
        return;
    }
}

bool EdycjaRekordu::zablokuj(StronaEdycji& s, const Value& klucz, SesjaEdycji::Blokada jak)
{
    if (klucz.isNull() || !s.czytaj(m_sesja.jednostka(), klucz)) {
        s.komunikat(SesjaEdycji::tekstZmienione());
        return false;
    }
    if (!s.dozwolone(m_sesja.jednostka()))
        return false;
    if (!s.zBlokada())
        return true;
    switch (m_sesja.zalozBlokade(klucz, jak)) {
    case RecordLock::Wynik::BrakRekordu: s.komunikat(SesjaEdycji::tekstZmienione()); return false;
    case RecordLock::Wynik::Zablokowana: s.komunikat(s.tekstBlokady()); return false;
    case RecordLock::Wynik::Zalozona: break;
    }
    return true;
}

bool EdycjaRekordu::wznow(StronaEdycji& s)
{
    if (!s.zBlokada() || !m_sesja.blokadaZatwierdzona()) {
        // No lock to take again: only the unit starts afresh on the connection opened again.
        const int utracone = m_sesja.transakcja().writes();
        m_sesja.cofnij();
        s.ponowZapis();
        if (utracone == 0 || s.edytowany())
            return true;
        // A new row written in the lost transaction is not on the form any more.
        s.komunikat(SesjaEdycji::tekstPracaUtracona());
        m_doZatwierdzenia = false;
        return false;
    }
    switch (m_sesja.wznow()) {
    case SesjaEdycji::Wznowienie::Wznowiona:
        s.ponowZapis();
        if (m_sesja.utraconeZapisy() == 0 || s.edytowany())
            return true;
        // The write went with the connection and the form cannot put it back: nothing is
        // written rather than a save that keeps nothing of the clerk's work.
        m_sesja.oddajBlokade();
        s.komunikat(SesjaEdycji::tekstPracaUtracona());
        break;
    case SesjaEdycji::Wznowienie::Zablokowana: s.komunikat(s.tekstBlokady()); break;
    case SesjaEdycji::Wznowienie::Zmieniona: s.komunikat(SesjaEdycji::tekstZmienione()); break;
    case SesjaEdycji::Wznowienie::PracaUtracona: s.komunikat(SesjaEdycji::tekstPracaUtracona()); break;
    }
    if (s.edytowany())
        s.odrzuc();
    m_doZatwierdzenia = false;
    return false;
}

bool EdycjaRekordu::zapisz(StronaEdycji& s)
{
    // The connection went with the work written or waiting for its commit: made again
    // on the new one, once.
    if (m_sesja.utracona() && !wznow(s))
        return true;
    if (!s.edytowany())
        return true;
    if (!s.zFormularza())
        return false;
    s.zapisz(m_sesja.jednostka());
    m_doZatwierdzenia = true;
    return true;
}

void EdycjaRekordu::zapiszZeZwolnieniem(Dataset& wiersz)
{
    if (wiersz.state() == Dataset::State::Browse)
        wiersz.edit();
    wiersz.setValue(QStringLiteral("BLOKADA"), Value(0));
    wiersz.post();
    m_sesja.blokadaZwolnionaZapisem();
}

void EdycjaRekordu::rezygnuj(StronaEdycji& s)
{
    if (!m_sesja.zapisNieudany() && !s.edytowany())
        return;
    if (s.edytowany())
        s.odrzuc();
    m_sesja.cofnij();
    m_sesja.zwolnijBlokade();
    m_doZatwierdzenia = true;
}

std::optional<QString> EdycjaRekordu::zamknij(StronaEdycji& s, const std::function<QString(const DbError&)>& opis)
{
    std::optional<QString> blad;
    // A save whose commit went with the connection is made again, as "Zapisz" does.
    if (m_doZatwierdzenia && m_sesja.zapisNieudany() && m_sesja.utracona() && wznow(s) && s.edytowany()) {
        s.zapisz(m_sesja.jednostka());
    }
    if (m_doZatwierdzenia) {
        if (s.edytowany()) {
            s.odrzuc();
            m_sesja.cofnij();
        }
        m_sesja.zwolnijBlokade();
        blad = m_sesja.zatwierdz(opis);
        // Not committed: the window stays with its work and its lock, to try again.
        if (m_sesja.zapisNieudany())
            return blad;
        m_doZatwierdzenia = false;
    } else if (m_sesja.pozyczona()) {
        // Shown only, or nothing to keep: the savepoint is undone, the owner's work stays.
        m_sesja.porzuc();
    }
    m_sesja.zapomnijBlokade();
    return blad;
}

void EdycjaRekordu::porzuc(StronaEdycji& s)
{
    if (s.edytowany())
        s.odrzuc();
    m_sesja.porzuc();
    // A lock still held is released; one that cannot be stays remembered for its release.
    m_sesja.oddajBlokade();
    m_sesja.zapomnijBlokade();
    m_doZatwierdzenia = false;
}

} // namespace orven::wspolne
