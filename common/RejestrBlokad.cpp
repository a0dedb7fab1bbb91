#include "common/RejestrBlokad.h"
#include "common/RecordLock.h"
#include "platform/data/Firebird.h"
#include <cstdio>
#include <utility>

namespace orven::wspolne {

namespace {

// Releases one remembered lock in a transaction of its own; false when it failed.
bool zwolnijJedna(const RejestrBlokad::Blokada& t, QString* blad = nullptr)
{
    try {
        Transaction tr(*t.polaczenie);
        tr.start(0);
        RecordLock(tr, t.tabela, t.klucz).zwolnij(t.id, t.uzytkownik);
        tr.commit();
        return true;
    } catch (const DbError& e) {
        if (blad)
            *blad = e.text();
        return false;
    }
}

} // namespace

bool RejestrBlokad::Blokada::tenSam(const Blokada& o) const
{
    return polaczenie == o.polaczenie && tabela == o.tabela && klucz == o.klucz && id == o.id
        && uzytkownik == o.uzytkownik;
}

// Remembered locks of a connection are released when it is opened again, and forgotten
// with it when it goes (the program's end has released them by then).
void RejestrBlokad::obserwuj(Connection& c)
{
    if (m_obserwowane.contains(&c))
        return;
    m_obserwowane.insert(&c);
    QObject::connect(&c, &Connection::reconnected, this, [this, &c] { zwolnijPozostawione(c); });
    QObject::connect(&c, &QObject::destroyed, this, [this, &c] {
        m_obserwowane.remove(&c);
        m_trzymane.removeIf([&c](const Blokada& t) {
            if (t.polaczenie != &c)
                return false;
            std::fprintf(stderr, "Blokada %s %s nie została zwolniona.\n", t.tabela.toLocal8Bit().constData(),
                         t.id.toString().toLocal8Bit().constData());
            return true;
        });
    });
}

void RejestrBlokad::trzymana(const void* wlasciciel, Connection& c, const QString& tabela, const QString& klucz,
                             const Value& id, int idUzytkownika)
{
    const Blokada nowa {wlasciciel, &c, tabela, klucz, id, idUzytkownika};
    // The window's earlier lock is given up by then, and one left behind on the same row
    // is this lock now.
    m_trzymane.removeIf([&](const Blokada& t) { return t.wlasciciel == wlasciciel || t.tenSam(nowa); });
    m_trzymane.append(nowa);
    obserwuj(c);
}

void RejestrBlokad::oddana(const void* wlasciciel)
{
    m_trzymane.removeIf([&](const Blokada& t) { return t.wlasciciel == wlasciciel; });
}

void RejestrBlokad::nieoddana(const void* wlasciciel)
{
    for (Blokada& t : m_trzymane)
        if (t.wlasciciel == wlasciciel)
            t.wlasciciel = nullptr;
}

int RejestrBlokad::pozostawione() const
{
    int n = 0;
    for (const Blokada& t : m_trzymane)
        n += t.wlasciciel == nullptr;
    return n;
}

int RejestrBlokad::zwolnijPozostawione(Connection& c)
{
    int n = 0;
    const auto all = m_trzymane;
    for (const Blokada& t : all) {
        if (t.wlasciciel || t.polaczenie != &c)
            continue;
        // Not released: it stays for the next try.
        if (!zwolnijJedna(t))
            continue;
        m_trzymane.removeIf([&](const Blokada& o) { return !o.wlasciciel && o.tenSam(t); });
        ++n;
    }
    return n;
}

QList<RejestrBlokad::Niezwolniona> RejestrBlokad::zwolnijTrzymane()
{
    QList<Niezwolniona> zostaja;
    const auto all = std::exchange(m_trzymane, {});
    for (const Blokada& t : all) {
        QString blad = QStringLiteral("Połączenie z bazą danych zostało zamknięte.");
        if (!t.polaczenie->isOpen() && !t.polaczenie->isLost()) {
            zostaja.append({t.tabela, t.id, blad});
            continue;
        }
        // An ending program asks nothing: a connection lost unnoticed fails the first try
        // and is opened again by the second when the server is there.
        const auto pytanie = std::exchange(t.polaczenie->retryReconnect, nullptr);
        const bool zwolniona = zwolnijJedna(t, &blad) || zwolnijJedna(t, &blad);
        t.polaczenie->retryReconnect = pytanie;
        if (zwolniona)
            continue;
        // The others are still given back; the reason goes where an ending program can say it.
        std::fprintf(stderr, "%s\n", blad.toLocal8Bit().constData());
        zostaja.append({t.tabela, t.id, blad});
    }
    return zostaja;
}

} // namespace orven::wspolne
