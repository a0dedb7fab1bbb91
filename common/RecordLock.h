#pragma once
// The record lock kept in a row's BLOKADA column: 0 or NULL when free, otherwise
// the id of the user whose edit window holds the row. Taking it is one UPDATE that
// succeeds only on a free row, so two workstations can never both hold it.
#include "platform/data/Sql.h"

namespace orven {
class Connection;
}
namespace orven::wspolne {
class RecordLock {
public:
    enum class Wynik { Zalozona, Zablokowana, BrakRekordu };

    // `tabela` and `klucz` are the table and its integer key column (identifiers
    // of our own code, checked, never user text).
    RecordLock(SqlSession& s, const QString& tabela, const QString& klucz);

    // Sets BLOKADA to the user on a free row. Nothing is committed here.
    Wynik zaloz(const Value& id, int idUzytkownika);
    // Clears the lock this user holds on the row; returns whether it held one.
    bool zwolnij(const Value& id, int idUzytkownika);

    // True for a BLOKADA value that holds the row (anything but NULL and 0).
    static bool zajety(const Value& blokada) { return !blokada.isNull() && blokada.toInt64() != 0; }
    // True for the engine's errors of a row another transaction is writing.
    static bool konfliktBlokady(const DbError& e);

    // USUN_BLOKADY: every lock of every table cleared, whoever holds it. Nothing is
    // committed here.
    static void usunWszystkie(SqlSession& s);

    // Locks committed for an open window (`wlasciciel`), remembered so that an end on a
    // signal gives them back; the window forgets its lock when it releases it.
    static void trzymana(const void* wlasciciel, Connection& c, const QString& tabela, const QString& klucz,
                         const Value& id, int idUzytkownika);
    static void oddana(const void* wlasciciel);
    // Clears every remembered lock, each in a transaction of its own; returns how many.
    static int zwolnijTrzymane();

private:
    bool wlasnyZapis(const Value& id);

    SqlSession* m_s;
    QString m_tabela;
    QString m_klucz;
};

} // namespace orven::wspolne
