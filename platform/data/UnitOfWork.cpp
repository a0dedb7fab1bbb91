#include "UnitOfWork.h"
#include <atomic>

namespace orven {

namespace {

QString nextSavepointName()
{
    static std::atomic<quint64> n {0};
    return QStringLiteral("UOW_%1").arg(++n);
}

void run(Transaction& tr, const QString& sql) { Query(tr, sql).exec(); }

} // namespace

UnitOfWork::UnitOfWork(Connection& c) : m_own(std::make_unique<Transaction>(c)), m_tr(m_own.get()), m_owns(true)
{
    m_tr->start();
}

UnitOfWork::UnitOfWork(Transaction& tr, TakeOver) : m_tr(&tr), m_owns(true) { startAfresh(tr); }

void UnitOfWork::startAfresh(Transaction& tr)
{
    if (tr.active())
        tr.rollback();
    tr.start();
}

UnitOfWork::UnitOfWork(Transaction& lent) : m_tr(&lent), m_savepoint(nextSavepointName())
{
    m_tr->ensureActive();
    run(*m_tr, QStringLiteral("SAVEPOINT ") + m_savepoint);
}

UnitOfWork::~UnitOfWork()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (...) {
        // A destructor must not throw; the owner's rollback undoes the rest.
    }
}

void UnitOfWork::commit()
{
    if (m_done)
        throw DbError(QStringLiteral("Jednostka pracy jest już zakończona."));
    if (m_owns) {
        m_done = true; // a failed commit has ended the transaction on our side too
        m_tr->commit();
    } else {
        // Released only while the lent transaction is still the one that took it.
        m_done = true;
        if (m_tr->active())
            run(*m_tr, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
}

void UnitOfWork::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_tr->active())
        return;
    // The connection took the work with it; the owner of a lent transaction ends it.
    if (m_tr->lost() && !m_owns)
        return;
    if (m_owns) {
        m_tr->rollback();
    } else {
        run(*m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        run(*m_tr, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
}

void UnitOfWork::commitAndContinue()
{
    if (!m_owns)
        throw DbError(QStringLiteral("Pożyczonej transakcji nie zatwierdza się w oknie, które jej używa."));
    // A unit whose transaction was already committed simply goes on in a fresh one.
    if (m_tr->active())
        m_tr->commit();
    m_tr->start();
    m_done = false;
}

void probeLocks(Connection& c, const std::function<void(Transaction&)>& take)
{
    Transaction probe(c);
    probe.start(0);
    take(probe);
    probe.rollback();
}

} // namespace orven
