#pragma once
// The record lock kept in a row's BLOKADA column: 0 or NULL when free, otherwise
// the id of the user whose edit window holds the row. Taking it is one UPDATE that
// succeeds only on a free row, so two workstations can never both hold it.
#include "platform/data/Sql.h"

namespace orven::wspolne {
class RecordLock {
public:
    enum class Wynik { Zalozona, Zablokowana, BrakRekordu };

    // `tabela` and `klucz` are the table and its integer key column (identifiers
    // of our own code, checked, never user text).
    RecordLock(SqlSession& s, const QString& tabela, const QString& klucz);

    // Sets BLOKADA to the user on a free row. Nothing is committed here.
    Wynik zaloz(const Value& id, int idUzytkownika);
    // The same on a row that is free or still held by this user (a lock taken again after
    // a reconnection). Nothing is committed here.
    Wynik zalozPonownie(const Value& id, int idUzytkownika);
    // The row as it stands, its lock left out: what an edit compares after a reconnection.
    Row stan(const Value& id);
    // Clears the lock this user holds on the row; returns whether it held one.
    bool zwolnij(const Value& id, int idUzytkownika);

    // True for a BLOKADA value that holds the row (anything but NULL and 0).
    static bool zajety(const Value& blokada) { return !blokada.isNull() && blokada.toInt64() != 0; }
    // True for the engine's errors of a row another transaction is writing.
    static bool konfliktBlokady(const DbError& e);

    // USUN_BLOKADY: every lock of every table cleared, whoever holds it. Nothing is
    // committed here.
    static void usunWszystkie(SqlSession& s);

private:
    bool wlasnyZapis(const Value& id);
    // The lock's update: free rows only, or this user's own too; then whether the row is gone or held.
    Wynik ustaw(const Value& id, int idUzytkownika, bool takzeWlasna);
    Wynik brakLubZajeta(const Value& id);

    SqlSession* m_s;
    QString m_tabela;
    QString m_klucz;
};

} // namespace orven::wspolne
