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

    // Locks this program committed and has not released yet (table and key), remembered
    // for the window that holds one (`wlasciciel`). The window forgets its lock once its
    // release is committed (oddana()); a window that goes without that (a release that
    // failed, a lost connection) leaves it remembered (nieoddana()), and it is released
    // when its connection is opened again, at the program's end, or when this user takes
    // the row again.
    static void trzymana(const void* wlasciciel, Connection& c, const QString& tabela, const QString& klucz,
                         const Value& id, int idUzytkownika);
    static void oddana(const void* wlasciciel);
    static void nieoddana(const void* wlasciciel);
    // Releases the locks of `c` no window holds any more, each in a transaction of its
    // own; one whose release fails stays remembered. Returns how many were released.
    static int zwolnijPozostawione(Connection& c);
    // The locks no window holds that wait for their release.
    static int pozostawione();
    // The program's end: every remembered lock released, each in a transaction of its own
    // (a lost connection opened again once); returns how many. One that still fails is
    // reported and left to USUN_BLOKADY.
    static int zwolnijTrzymane();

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
