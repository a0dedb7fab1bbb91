#pragma once
// Attachments kept for the life of their owner and lent out one user at a time. An
// embedded attachment caches the pages it read (the engine runs a cache per attachment),
// so work that attaches again and again, as each analysis run does, finds its pages
// warm on an attachment kept here instead of reading them again from the file. Used by
// the GUI thread only (the analysis runs take their connections there): nothing here is
// locked. A kept connection whose server went away meanwhile is opened again by its next
// transaction.
#include "Firebird.h"
#include <memory>
#include <vector>

namespace orven {

class ConnectionPool {
    struct Kept {
        std::unique_ptr<Connection> connection;
        bool lent = false;
    };
    struct Kepts {
        std::vector<Kept> all;
    };

public:
    // Gives a lent connection back; deletes it when its pool is gone or it had none.
    struct GiveBack {
        std::weak_ptr<Kepts> pool;
        void operator()(Connection* c) const;
    };
    // A connection lent until the lease ends; with no pool, a connection of its own.
    using Lease = std::unique_ptr<Connection, GiveBack>;

    ConnectionPool() : m_kept(std::make_shared<Kepts>()) { }
    // A connection still lent passes to its lease, which deletes it as it ends.
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // A connection with these parameters that nobody else holds now: a kept one (open,
    // or lost and opened again by its next transaction) or a new one, not yet opened.
    // Its transactions end before the lease does.
    Lease take(const ConnectionParams& p);
    // `pool` may be null: then a connection of the lease's own, closed as it ends.
    static Lease take(ConnectionPool* pool, const ConnectionParams& p);

    int kept() const { return int(m_kept->all.size()); }

private:
    std::shared_ptr<Kepts> m_kept;
};

} // namespace orven
