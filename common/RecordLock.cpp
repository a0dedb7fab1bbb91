#include "common/RecordLock.h"
#include "platform/data/Firebird.h"
#include "platform/data/KodyBledow.h"
#include "platform/data/UnitOfWork.h"

namespace orven::wspolne {

void RecordLock::usunWszystkie(SqlSession& s) { Query(s, QStringLiteral("EXECUTE PROCEDURE USUN_BLOKADY")).exec(); }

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
        Wynik proba = Wynik::Zablokowana;
        probeLocks(tr->connection(),
                   [&](Transaction& t) { proba = RecordLock(t, m_tabela, m_klucz).ustaw(id, idUzytkownika, false); });
        if (proba != Wynik::Zalozona)
            return proba;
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
