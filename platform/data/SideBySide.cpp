/*
 * Runs a set of tasks on a fixed pool of threads, with the calling thread taking part.
 * sideBySide() wraps the tasks in a shared Batch and queues one reference to it for each wanted
 * helper, up to the pool's size. Every thread taking part claims task indexes from the batch's
 * atomic counter, so each task runs exactly once. The caller waits until the ended count reaches
 * the task count, then rethrows a stored exception.
 */
#include "SideBySide.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace orven {

namespace {

// One call's tasks. Shared with the workers, which may still hold it after the call
// has returned; they then find nothing left to take and never touch the tasks.
struct Batch {
    explicit Batch(const std::vector<std::function<void()>>& t) : tasks(&t), count(t.size()), errors(t.size()) { }

    void work()
    {
        // fetch_add gives each index to one thread only. An index at or past count means the batch
        // is used up, which is all a late worker ever sees.
        for (size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                (*tasks)[i]();
            } catch (...) {
                errors[i] = std::current_exception();
            }
            // The thread ending the last task notifies under the mutex, so the waiter cannot check
            // the count and fall asleep between this increment and the notify.
            if (ended.fetch_add(1) + 1 == count) {
                const std::lock_guard lock(mutex);
                allEnded.notify_all();
            }
        }
    }

    void waitForAll()
    {
        std::unique_lock lock(mutex);
        allEnded.wait(lock, [&] { return ended.load() == count; });
    }

    // The tasks live only while sideBySide() runs. Workers dereference them only for an index
    // below count, and every such index has ended before waitForAll() returns.
    const std::vector<std::function<void()>>* tasks;
    const size_t count;
    std::vector<std::exception_ptr> errors;
    std::atomic<size_t> next {0};
    std::atomic<size_t> ended {0};
    std::mutex mutex;
    std::condition_variable allEnded;
};

class Workers {
public:
    static Workers& instance()
    {
        static Workers w;
        return w;
    }

    void offer(const std::shared_ptr<Batch>& batch, size_t helpers)
    {
        // With no worker threads nothing is queued, and the caller runs every task itself.
        helpers = std::min(helpers, m_threads.size());
        if (helpers == 0)
            return;
        {
            const std::lock_guard lock(m_mutex);
            // Each queue entry lets one worker join, so at most helpers workers take part in this
            // batch.
            for (size_t i = 0; i < helpers; ++i)
                m_queue.push_back(batch);
        }
        if (helpers == 1)
            m_wake.notify_one();
        else
            m_wake.notify_all();
    }

    ~Workers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    Workers()
    {
        const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
        try {
            // The pool holds min(hardware threads, 8) - 1 workers: 4 hardware threads give 3, and
            // 16 give 7, with the caller making the eighth.
            for (unsigned i = 1; i < std::min(hw, 8u); ++i)
                m_threads.emplace_back([this] { loop(); });
        } catch (const std::system_error&) {
            // Fewer workers, or none: the callers then do the work themselves.
        }
    }

    void loop()
    {
        for (;;) {
            std::shared_ptr<Batch> batch;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
                // Stopping is checked before the queue, so batches still queued at shutdown are
                // dropped.
                if (m_stop)
                    return;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // The work runs outside the lock, so other workers can take queue entries meanwhile.
            batch->work();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Batch>> m_queue;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace

void sideBySide(const std::vector<std::function<void()>>& tasks)
{
    if (tasks.empty())
        return;
    if (tasks.size() == 1) {
        tasks.front()(); // nothing to share: the workers are not even started
        return;
    }
    auto batch = std::make_shared<Batch>(tasks);
    Workers::instance().offer(batch, tasks.size() - 1);
    // The caller works too, so the batch finishes even when no worker wakes.
    batch->work();
    batch->waitForAll();
    // Errors are checked in task order, so the exception of the lowest-numbered failing task is
    // rethrown and the others are dropped.
    for (const std::exception_ptr& e : batch->errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace orven
