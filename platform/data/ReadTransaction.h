#pragma once
// The transaction a register, a picker or a dictionary reads in. It is read committed,
// so a list reopened in it shows what other workstations have committed, and read-only,
// so the engine refuses a write made through it: writes go in a unit of work of their own.
#include "Firebird.h"

namespace orven {

// A transaction that never writes: it is not committed, rolled back or restarted by the
// code that reads in it, only by its owner through the calls below.
class ReadTransaction : private Transaction {
public:
    explicit ReadTransaction(Connection& c) : Transaction(c) { }

    // Starts it (read-only) when it is not running.
    void start();
    // Ends it and starts a fresh one, so that it holds no old record versions; the
    // datasets that read in it keep their rows until they are reopened.
    void refresh();
    // Ends it (a window left in the background); the next read starts a fresh one.
    void end();
    bool active() const { return Transaction::active(); }

    // For the datasets and the reading rules that read in it: a statement prepared
    // through it starts it read-only too.
    Transaction& transaction() { return *this; }
    void ensureActive() override { start(); }
};

} // namespace orven
