#include "common/RecordLock.h"
#include "platform/data/Firebird.h"
#include "platform/data/KodyBledow.h"
#include <QList>
#include <QSet>
#include <cstdio>
#include <utility>

namespace orven::wspolne {

namespace {

struct Trzymana {
    const void* wlasciciel; // nullptr: no window holds it any more
    Connection* polaczenie;
    QString tabela, klucz;
    Value id;
    int uzytkownik;

    bool tenSam(const Trzymana& o) const
    {
        return polaczenie == o.polaczenie && tabela == o.tabela && klucz == o.klucz && id == o.id
            && uzytkownik == o.uzytkownik;
    }
};

QList<Trzymana>& trzymane()
{
    static QList<Trzymana> all;
    return all;
}

// Remembered locks of a connection are released when it is opened again, and forgotten
// with it when it goes (the program's end has released them by then).
void obserwuj(Connection& c)
{
    static QSet<Connection*> obserwowane;
    if (obserwowane.contains(&c))
        return;
    obserwowane.insert(&c);
    QObject::connect(&c, &Connection::reconnected, &c, [&c] { RecordLock::zwolnijPozostawione(c); });
    QObject::connect(&c, &QObject::destroyed, [&c] {
        obserwowane.remove(&c);
        trzymane().removeIf([&c](const Trzymana& t) {
            if (t.polaczenie != &c)
                return false;
            std::fprintf(stderr, "Blokada %s %s nie została zwolniona.\n", t.tabela.toLocal8Bit().constData(),
                         t.id.toString().toLocal8Bit().constData());
            return true;
        });
    });
}

// Releases one remembered lock in a transaction of its own; false when it failed.
bool zwolnijJedna(const Trzymana& t, QString* blad = nullptr)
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

void RecordLock::trzymana(const void* wlasciciel, Connection& c, const QString& tabela, const QString& klucz,
                          const Value& id, int idUzytkownika)
{
    const Trzymana nowa {wlasciciel, &c, tabela, klucz, id, idUzytkownika};
    // The window's earlier lock is given up by then, and one left behind on the same row
    // is this lock now.
    trzymane().removeIf([&](const Trzymana& t) { return t.wlasciciel == wlasciciel || t.tenSam(nowa); });
    trzymane().append(nowa);
    obserwuj(c);
}

void RecordLock::oddana(const void* wlasciciel)
{
    trzymane().removeIf([&](const Trzymana& t) { return t.wlasciciel == wlasciciel; });
}

void RecordLock::nieoddana(const void* wlasciciel)
{
    for (Trzymana& t : trzymane())
        if (t.wlasciciel == wlasciciel)
            t.wlasciciel = nullptr;
}

int RecordLock::pozostawione()
{
    int n = 0;
    for (const Trzymana& t : std::as_const(trzymane()))
        n += t.wlasciciel == nullptr;
    return n;
}

void RecordLock::usunWszystkie(SqlSession& s) { Query(s, QStringLiteral("EXECUTE PROCEDURE USUN_BLOKADY")).exec(); }

int RecordLock::zwolnijPozostawione(Connection& c)
{
    int n = 0;
    const auto all = trzymane();
    for (const Trzymana& t : all) {
        if (t.wlasciciel || t.polaczenie != &c)
            continue;
        // Not released: it stays for the next try.
        if (!zwolnijJedna(t))
            continue;
        trzymane().removeIf([&](const Trzymana& o) { return !o.wlasciciel && o.tenSam(t); });
        ++n;
    }
    return n;
}

int RecordLock::zwolnijTrzymane()
{
    int n = 0;
    const auto all = trzymane();
    for (const Trzymana& t : all) {
        if (!t.polaczenie->isOpen() && !t.polaczenie->isLost())
            continue;
        QString blad;
        // An ending program asks nothing: a connection lost unnoticed fails the first try
        // and is opened again by the second when the server is there.
        const auto pytanie = std::exchange(t.polaczenie->retryReconnect, nullptr);
        const bool zwolniona = zwolnijJedna(t, &blad) || zwolnijJedna(t, &blad);
        t.polaczenie->retryReconnect = pytanie;
        if (zwolniona) {
            ++n;
            continue;
        }
        // The others are still given back; the reason goes where an ending program can say it.
        std::fprintf(stderr, "%s\n", blad.toLocal8Bit().constData());
    }
    trzymane().clear();
    return n;
}

RecordLock::RecordLock(SqlSession& s, const QString& tabela, const QString& klucz)
    : m_s(&s), m_tabela(tabela), m_klucz(klucz)
{
    if (!isSqlIdentifier(tabela) || !isSqlIdentifier(klucz))
        throw DbError(QStringLiteral("Niepoprawna nazwa tabeli lub klucza: %1.%2").arg(tabela, klucz));
}

bool RecordLock::konfliktBlokady(const DbError& e) { return KodBledu::wierszZajety(e.gdsCode()); }

RecordLock::Wynik RecordLock::zaloz(const Value& id, int idUzytkownika)
{
    // A row that another workstation is writing right now would hold the window's
    // transaction for its whole lock timeout: a NO WAIT attempt answers at once.
    if (auto* tr = dynamic_cast<Transaction*>(m_s); tr && !wlasnyZapis(id)) {
        Transaction proba(tr->connection());
        proba.start(0);
        Query p(
            proba,
            QStringLiteral("UPDATE %1 SET BLOKADA = :UZYTKOWNIK WHERE %2 = :ID AND (BLOKADA = 0 OR BLOKADA IS NULL)")
                .arg(m_tabela, m_klucz));
        p.bind("UZYTKOWNIK", Value(idUzytkownika)).bind("ID", Value(id.toInt64()));
        qint64 wolny = 0;
        try {
            wolny = p.exec();
        } catch (const DbError& e) {
            proba.rollback();
            if (konfliktBlokady(e))
                return Wynik::Zablokowana;
            throw;
        }
        proba.rollback();
        if (wolny == 0)
            return brakLubZajeta(id);
        // Free a moment ago: taken for real below, in the window's own transaction.
    }
    return ustaw(id, idUzytkownika, false);
}

RecordLock::Wynik RecordLock::zalozPonownie(const Value& id, int idUzytkownika)
{
    return ustaw(id, idUzytkownika, true);
}

RecordLock::Wynik RecordLock::ustaw(const Value& id, int idUzytkownika, bool takzeWlasna)
{
    const QString warunek = takzeWlasna ? QStringLiteral("(BLOKADA = 0 OR BLOKADA IS NULL OR BLOKADA = :UZYTKOWNIK)")
                                        : QStringLiteral("(BLOKADA = 0 OR BLOKADA IS NULL)");
    Query u(
        *m_s,
        QStringLiteral("UPDATE %1 SET BLOKADA = :UZYTKOWNIK WHERE %2 = :ID AND %3").arg(m_tabela, m_klucz, warunek));
    u.bind("UZYTKOWNIK", Value(idUzytkownika)).bind("ID", Value(id.toInt64()));
    try {
        if (u.exec() == 1)
            return Wynik::Zalozona;
    } catch (const DbError& e) {
        // Another workstation is taking or holding the row right now.
        if (konfliktBlokady(e))
            return Wynik::Zablokowana;
        throw;
    }
    return brakLubZajeta(id);
}

RecordLock::Wynik RecordLock::brakLubZajeta(const Value& id)
{
    Query q(*m_s, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ID").arg(m_tabela, m_klucz));
    q.bind("ID", Value(id.toInt64()));
    return q.fetchOne().isEmpty() ? Wynik::BrakRekordu : Wynik::Zablokowana;
}

Row RecordLock::stan(const Value& id)
{
    Query q(*m_s, QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID").arg(m_tabela, m_klucz));
    q.bind("ID", Value(id.toInt64()));
    Row r = q.fetchOne();
    const auto& pola = q.fields();
    for (int i = 0; i < pola.size() && i < r.size(); ++i)
        if (pola[i].name.compare(QLatin1String("BLOKADA"), Qt::CaseInsensitive) == 0)
            r[i] = Value();
    return r;
}

bool RecordLock::wlasnyZapis(const Value& id)
{
    // The row's newest version written by this very transaction: the attempt cannot wait
    // on it, and a second transaction would wrongly see it as another workstation's.
    Query q(*m_s,
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ID AND RDB$RECORD_VERSION = CURRENT_TRANSACTION")
                .arg(m_tabela, m_klucz));
    q.bind("ID", Value(id.toInt64()));
    return !q.fetchOne().isEmpty();
}

bool RecordLock::zwolnij(const Value& id, int idUzytkownika)
{
    Query u(
        *m_s,
        QStringLiteral("UPDATE %1 SET BLOKADA = 0 WHERE %2 = :ID AND BLOKADA = :UZYTKOWNIK").arg(m_tabela, m_klucz));
    u.bind("UZYTKOWNIK", Value(idUzytkownika)).bind("ID", Value(id.toInt64()));
    return u.exec() > 0;
}

} // namespace orven::wspolne
