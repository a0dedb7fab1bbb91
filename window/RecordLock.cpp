/*
 * Marks a row as held by writing the user's id into its BLOKADA column. The table and key names
 * are checked as identifiers because they are spliced into the SQL text rather than bound. zaloz
 * takes the mark only from a free row, and zwolnij clears only the caller's own mark.
 */
#include "RecordLock.h"

namespace orven {

RecordLock::RecordLock(SqlSession& s, const QString& tabela, const QString& klucz)
    : m_s(&s), m_tabela(tabela), m_klucz(klucz)
{
    if (!isSqlIdentifier(tabela) || !isSqlIdentifier(klucz))
        throw DbError(QStringLiteral("Niepoprawna nazwa tabeli lub klucza: %1.%2").arg(tabela, klucz));
}

bool RecordLock::konfliktBlokady(const DbError& e)
{
    switch (e.gdsCode()) {
    case 335544336:   // deadlock / update conflicts with concurrent update
    case 335544345:   // lock conflict on no wait transaction
    case 335544510:   // lock time-out on wait transaction
    case 335544878:   // concurrent transaction number
        return true;
    default:
        return false;
    }
}

RecordLock::Wynik RecordLock::zaloz(const Value& id, int idUzytkownika)
{
    Query u(*m_s, QStringLiteral("UPDATE %1 SET BLOKADA = :UZYTKOWNIK WHERE %2 = :ID AND (BLOKADA = 0 OR BLOKADA IS NULL)")
                      .arg(m_tabela, m_klucz));
    u.bind("UZYTKOWNIK", Value(idUzytkownika)).bind("ID", Value(id.toInt64()));
    try {
        // One updated row means the mark was free. Zero rows leaves either a missing row or one
        // already held, which the select below tells apart.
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
    // For example, user 7 asking for row 42 that already holds BLOKADA 7 still gets Zablokowana,
    // since the update needs 0 or NULL.
    return q.fetchOne().isEmpty() ? Wynik::BrakRekordu : Wynik::Zablokowana;
}

bool RecordLock::zwolnij(const Value& id, int idUzytkownika)
{
    Query u(*m_s, QStringLiteral("UPDATE %1 SET BLOKADA = 0 WHERE %2 = :ID AND BLOKADA = :UZYTKOWNIK").arg(m_tabela, m_klucz));
    u.bind("UZYTKOWNIK", Value(idUzytkownika)).bind("ID", Value(id.toInt64()));
    return u.exec() > 0;
}

} // namespace orven
