#include "common/RecordLock.h"
#include "platform/data/Firebird.h"
#include "platform/data/KodyBledow.h"
#include <QHash>
#include <cstdio>

namespace orven::wspolne {

namespace {

struct Trzymana {
    Connection* polaczenie;
    QString tabela, klucz;
    Value id;
    int uzytkownik;
};

QHash<const void*, Trzymana>& trzymane()
{
    static QHash<const void*, Trzymana> all;
    return all;
}

} // namespace

void RecordLock::trzymana(const void* wlasciciel, Connection& c, const QString& tabela, const QString& klucz,
                          const Value& id, int idUzytkownika)
{
    trzymane().insert(wlasciciel, Trzymana {&c, tabela, klucz, id, idUzytkownika});
}

void RecordLock::oddana(const void* wlasciciel) { trzymane().remove(wlasciciel); }

void RecordLock::usunWszystkie(SqlSession& s) { Query(s, QStringLiteral("EXECUTE PROCEDURE USUN_BLOKADY")).exec(); }

int RecordLock::zwolnijTrzymane()
{
    int n = 0;
    const auto all = trzymane();
    for (const Trzymana& t : all) {
        try {
            if (!t.polaczenie->isOpen())
                continue;
            Transaction tr(*t.polaczenie);
            tr.start(0);
            if (RecordLock(tr, t.tabela, t.klucz).zwolnij(t.id, t.uzytkownik))
                ++n;
            tr.commit();
        } catch (const DbError& e) {
            // The others are still given back; the reason goes where an ending program can say it.
            std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        }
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
        if (wolny == 0) {
            Query q(*m_s, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ID").arg(m_tabela, m_klucz));
            q.bind("ID", Value(id.toInt64()));
            return q.fetchOne().isEmpty() ? Wynik::BrakRekordu : Wynik::Zablokowana;
        }
        // Free a moment ago: taken for real below, in the window's own transaction.
    }
    Query u(*m_s,
            QStringLiteral("UPDATE %1 SET BLOKADA = :UZYTKOWNIK WHERE %2 = :ID AND (BLOKADA = 0 OR BLOKADA IS NULL)")
                .arg(m_tabela, m_klucz));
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
    Query q(*m_s, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ID").arg(m_tabela, m_klucz));
    q.bind("ID", Value(id.toInt64()));
    return q.fetchOne().isEmpty() ? Wynik::BrakRekordu : Wynik::Zablokowana;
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
