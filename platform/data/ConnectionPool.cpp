/*
 * Lends connections as unique_ptr leases whose deleter holds only a weak reference to the pool's
 * shared list. While the pool lives, ending a lease frees the entry or drops it. Once the pool is
 * gone, or for a lease without a pool, the deleter deletes the connection itself.
 */
#include "ConnectionPool.h"

#include <algorithm>

namespace orven {

void ConnectionPool::GiveBack::operator()(Connection* c) const
{
    const std::shared_ptr<Kepts> kept = pool.lock();
    if (!kept) {
        delete c;
        return;
    }
    auto& all = kept->all;
    const auto k = std::find_if(all.begin(), all.end(), [c](const Kept& x) { return x.connection.get() == c; });
    if (k == all.end()) {
        delete c;
        return;
    }
    // One never opened, or whose opening failed, is no use kept.
    if (!c->isOpen() && !c->isLost()) {
        all.erase(k);
        return;
    }
    k->lent = false;
}

ConnectionPool::~ConnectionPool()
{
    // release() gives up ownership without deleting; by the time the lease ends, the weak_ptr no
    // longer locks, so the lease's deleter deletes the connection.
    for (Kept& k : m_kept->all)
        if (k.lent)
            (void)k.connection.release();
}

ConnectionPool::Lease ConnectionPool::take(const ConnectionParams& p)
{
    for (Kept& k : m_kept->all)
        if (!k.lent && k.connection->params() == p) {
            k.lent = true;
            return Lease(k.connection.get(), GiveBack {m_kept});
        }
    auto c = std::make_unique<Connection>();
    c->setParams(p);
    m_kept->all.push_back({std::move(c), true});
    // The lease holds the Connection pointer, not the vector element, so a later push_back that
    // reallocates the vector does not invalidate it.
    return Lease(m_kept->all.back().connection.get(), GiveBack {m_kept});
}

ConnectionPool::Lease ConnectionPool::take(ConnectionPool* pool, const ConnectionParams& p)
{
    if (pool)
        return pool->take(p);
    auto c = std::make_unique<Connection>();
    c->setParams(p);
    // A default GiveBack's weak_ptr never locks, so ending this lease deletes the connection.
    return Lease(c.release(), GiveBack {});
}

} // namespace orven
