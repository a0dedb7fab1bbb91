#pragma once
// The record locks this program committed and has not released yet (table and key),
// remembered for the window that holds one (`wlasciciel`). The window forgets its lock once
// its release is committed (oddana()); a window that goes without that (a release that
// failed, a lost connection) leaves it remembered (nieoddana()), and it is released when
// its connection is opened again, at the program's end, or when this user takes the row
// again. The data module owns one and hands it to the windows in the context; a context
// without one remembers nothing.
#include "platform/data/Sql.h"
#include <QList>
#include <QObject>
#include <QSet>

namespace orven {
class Connection;
}
namespace orven::wspolne {

class RejestrBlokad : public QObject {
public:
    // A lock the program took and has not given back.
    struct Blokada {
        const void* wlasciciel; // nullptr: no window holds it any more
        Connection* polaczenie;
        QString tabela, klucz;
        Value id;
        int uzytkownik;

        bool tenSam(const Blokada& o) const;
    };
    // A lock the program's end could not give back, with the engine's reason.
    struct Niezwolniona {
        QString tabela;
        Value id;
        QString blad;
    };

    RejestrBlokad() = default;
    RejestrBlokad(const RejestrBlokad&) = delete;
    RejestrBlokad& operator=(const RejestrBlokad&) = delete;

    void trzymana(const void* wlasciciel, Connection& c, const QString& tabela, const QString& klucz, const Value& id,
                  int idUzytkownika);
    void oddana(const void* wlasciciel);
    void nieoddana(const void* wlasciciel);
    // Releases the locks of `c` no window holds any more, each in a transaction of its
    // own; one whose release fails stays remembered. Returns how many were released.
    int zwolnijPozostawione(Connection& c);
    // The locks no window holds that wait for their release.
    int pozostawione() const;
    // The program's end: every remembered lock released, each in a transaction of its own
    // (a lost connection opened again once), and the registry emptied. One that still
    // fails is written to stderr and returned: it stays in the database until USUN_BLOKADY.
    QList<Niezwolniona> zwolnijTrzymane();

private:
    void obserwuj(Connection& c);

    QList<Blokada> m_trzymane;
    QSet<Connection*> m_obserwowane;
};

} // namespace orven::wspolne
