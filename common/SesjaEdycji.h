#pragma once
// The protocol every record-edit window shares, written once: which transaction the
// window works in (its own, one given to it for its own, or one its owner lends), the
// unit of work its changes run in, and the record lock taken, committed at once so
// other workstations see it, and released on every way out.
//
// A lent transaction is never committed, restarted or rolled back here (unless its
// owner leaves that to the window, zatwierdzajPozyczona()): the window works in a
// savepoint of it, kept by zatwierdz() for the owner to commit and undone otherwise;
// its record lock is held by the owner's transaction.
#include "platform/data/UnitOfWork.h"
#include "common/RecordLock.h"
#include "common/Kontekst.h"
#include <functional>
#include <memory>
#include <optional>

namespace orven::wspolne {

class SesjaEdycji {
public:
    // `wlasciciel` is the window the held lock is remembered for; `tabela` and `klucz`
    // name the locked table and its integer key (our own identifiers, never user text).
    SesjaEdycji(Kontekst& k, const void* wlasciciel, QString tabela, QString klucz);
    // Undoes what was not committed; a held lock not released is left remembered
    // (the context's RejestrBlokad) for its release.
    ~SesjaEdycji();
    SesjaEdycji(const SesjaEdycji&) = delete;
    SesjaEdycji& operator=(const SesjaEdycji&) = delete;

    // The table whose rows are locked, when the window names it after construction.
    void ustawTabele(QString tabela, QString klucz)
    {
        m_tabela = std::move(tabela);
        m_kolumna = std::move(klucz);
    }

    // The window works on a transaction of its own unless given one; a given one that
    // is not lent is the window's to restart and commit.
    void ustawTransakcje(Transaction* tr, bool pozyczona);
    Transaction& transakcja();
    bool pozyczona() const { return m_pozyczona; }
    Kontekst& kontekst() const { return *m_k; }
    // A lent transaction whose owner leaves its ending to the window (a register that
    // lends its reading transaction): the lock taken and zatwierdz() commit the owner's
    // transaction, with whatever it had pending; the window's work still runs in a
    // savepoint, so porzuc() and cofnij() undo only that.
    void zatwierdzajPozyczona() { m_zatwierdzajPozyczona = true; }
    // The user the lock is held for; the context's user unless set.
    void ustawUzytkownika(int id) { m_uzytkownik = id; }
    int uzytkownik() const { return m_uzytkownik ? *m_uzytkownik : m_k->uzytkownik.id; }

    // Starts the window's unit: a savepoint of a lent transaction, otherwise the
    // transaction afresh (whatever an earlier opening left is undone).
    void rozpocznij();
    // The unit the window's changes run in (started by rozpocznij(); a unit undone on the
    // way is started again with the lock kept as it was).
    UnitOfWork& jednostka();
    bool otwarta() const { return m_jednostka && m_jednostka->open(); }

    // Takes the row's lock; nothing is shown here. Zatwierdzona: a lock taken is
    // committed at once, so other workstations see the row held (in a lent transaction
    // the owner's uncommitted write holds it instead), and remembered for an end on a
    // signal. WJednostce: it stays in the unit, for work that ends with the unit (a delete).
    enum class Blokada { Zatwierdzona, WJednostce };
    RecordLock::Wynik zalozBlokade(const Value& klucz, Blokada jak = Blokada::Zatwierdzona);
    bool blokadaWlasna() const { return m_blokadaWlasna; }
    // What the user is told of a lock not taken: the row gone or changed meanwhile, or
    // held by another user.
    static const QString& tekstZmienione();
    static const QString& tekstZablokowany();
    // A save the lost connection took with more work than the window can make again.
    static const QString& tekstPracaUtracona();
    // A commit that failed, `opis` telling why: not written when the engine refused it;
    // when the connection went with it nobody knows, and `opis` alone says so.
    static QString tekstNieudanegoZatwierdzenia(const DbError& e, const QString& opis);
    const Value& kluczBlokady() const { return m_klucz; }
    // The window wrote the lock's release itself (with its row): nothing to release.
    void blokadaZwolnionaZapisem() { m_blokadaWlasna = false; }

    // The window's own transaction was lost with its connection: its work and the commit
    // it waited for are gone; the lock committed at the opening is still in the database.
    bool utracona() const;
    // After a lost connection: a fresh unit on the connection opened again, the row's
    // lock taken again (free or still this user's) and committed, and the row compared
    // with what the window read under its first lock. Zablokowana: another user holds
    // the row; Zmieniona: it was changed or deleted meanwhile. Either way the window holds
    // no lock after it and nothing is written. PracaUtracona: the lost transaction held
    // more than the window's one write (work of sub-windows in it), which cannot be made
    // again here: the lock is released and nothing written.
    enum class Wznowienie { Wznowiona, Zablokowana, Zmieniona, PracaUtracona };
    Wznowienie wznow();
    // The writes the lost transaction held (after the lock's commit), as wznow() found them.
    int utraconeZapisy() const { return m_utraconeZapisy; }
    // The lock committed at the opening is still held (not released by a write).
    bool blokadaZatwierdzona() const { return m_blokadaZatwierdzona; }
    // A committed lock the window gives up without a write: released in a unit of its
    // own; when that fails it stays remembered for its release.
    void oddajBlokade();

    // Undoes everything the window did since the lock was committed (or since
    // rozpocznij()), also the work a failed commit left, and goes on in a fresh unit.
    void cofnij();
    // Writes the release of a held lock in the window's unit.
    void zwolnijBlokade();

    // Ends the window's work: its unit is committed (into the owner's transaction when
    // lent). A failed commit returns the text for the user: "Zmiany nie zostały
    // zapisane." over the error as `opis` words it. The work stays pending in the
    // transaction with the lock committed at the opening, so the window stays open:
    // zatwierdz() tries the commit again, cofnij() goes back to the locked row and
    // porzuc() gives everything up. A transaction the failure ended is undone and the
    // lock released in a unit of its own.
    std::optional<QString> zatwierdz(const std::function<QString(const DbError&)>& opis = {});
    // A failed commit left the window's work pending.
    bool zapisNieudany() const { return m_zapisNieudany; }
    // Ends without keeping anything: the unit is undone (a committed lock stays held).
    // After a failed commit the pending work is rolled back and the lock released.
    void porzuc();
    // The window no longer holds its lock (released and committed): an end on a signal
    // leaves it.
    void zapomnijBlokade();

private:
    // The held lock in the context's registry of locks: remembered, released, left waiting.
    void trzymana(Connection& c, const Value& klucz);
    void oddana();
    void nieoddana();
    // The unit alone: a savepoint of a lent transaction or the own one afresh.
    void nowaJednostka();
    void zwolnijWJednostceWlasnej();
    // The lock committed at the opening given up: released in a unit of its own.
    void oddajZatwierdzona();
    // Commits the window's savepoint and the lent transaction under it; the next unit
    // starts the transaction afresh.
    void zatwierdzWlasciciela();

    Kontekst* m_k;
    const void* m_wlasciciel;
    QString m_tabela;
    QString m_kolumna;
    Transaction* m_trs = nullptr;
    bool m_pozyczona = false;
    bool m_zatwierdzajPozyczona = false;
    std::optional<int> m_uzytkownik;
    std::unique_ptr<Transaction> m_wlasna;
    std::unique_ptr<UnitOfWork> m_jednostka;
    bool m_blokadaWlasna = false;
    // Committed at the opening and not yet given up: what a failed commit releases.
    bool m_blokadaZatwierdzona = false;
    Value m_klucz;
    // The row as the window read it under its lock (its lock left out).
    Row m_stan;
    bool m_zapisNieudany = false;
    int m_utraconeZapisy = 0;
};

} // namespace orven::wspolne
