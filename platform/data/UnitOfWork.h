#pragma once
// A unit of work: its changes become permanent only by an explicit commit();
// leaving the scope any other way (return, exception) undoes them.
//
// Over a connection it owns a transaction of its own. Over a transaction it was
// lent it is a savepoint inside that transaction: commit() keeps the work for the
// owner to commit or roll back, anything else rolls back to the savepoint and the
// owner's earlier work stays as it was. Units nest to any depth.
#include "Firebird.h"
#include <functional>
#include <memory>

namespace orven {

class UnitOfWork {
public:
    // Starts a transaction of its own on the connection.
    explicit UnitOfWork(Connection& c);
    // Works inside a lent transaction (started here when it is not active) as a savepoint.
    explicit UnitOfWork(Transaction& lent);
    // Takes a transaction it is given as its own: what the transaction held is rolled
    // back, it starts afresh, and the unit ends it like a transaction of its own.
    struct TakeOver { };
    UnitOfWork(Transaction& tr, TakeOver);
    // A nested unit inside another one.
    explicit UnitOfWork(UnitOfWork& parent) : UnitOfWork(parent.transaction()) { }
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // Own transaction: commits it. Savepoint: releases it into the lent transaction.
    void commit();
    // Undoes the unit's work now (what the destructor does when not committed).
    void rollback();
    // Own transaction only: commits the work so far and goes on in a fresh transaction
    // (a record lock that other workstations must see at once). After commit() it
    // starts the fresh transaction only.
    void commitAndContinue();

    // Rolls back what the transaction holds (when active) and starts it afresh: a reading
    // transaction that is to see what others committed since.
    static void startAfresh(Transaction& tr);

    bool nested() const { return !m_owns; }
    bool open() const { return !m_done; }
    Transaction& transaction() const { return *m_tr; }
    operator Transaction&() const { return *m_tr; }

private:
    std::unique_ptr<Transaction> m_own;
    Transaction* m_tr;
    bool m_owns = false;
    QString m_savepoint;
    bool m_done = false;
};

// Takes rows in a throwaway NO WAIT transaction and lets them go at once: a row another
// transaction holds fails now with the engine's conflict (a DbError), not after the
// lock timeout a waiting transaction would sit out.
void probeLocks(Connection& c, const std::function<void(Transaction&)>& take);

} // namespace orven
