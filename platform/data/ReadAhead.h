#pragma once
// The rest of a long result taken from its source on a thread of its own while the
// caller's thread goes on (FbStatement::readAhead), apart from the engine so that its
// threading is tested with a source of its own.
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orven::detail {

// A list opened on its first screen paints while the rest of its rows is still to come: a
// thread takes the messages from the source meanwhile, so the last row is in about when
// the source has given it, not after the paint and the source one after the other. The
// caller takes the messages in order and decodes them itself; the thread touches only the
// source and its own batches. Bounded in bytes: a caller that stops taking stops the thread.
class ReadAhead {
public:
    // `fetch` writes the next message at its pointer: 1 a message, 0 the end, -1 a failure
    // (the source keeps what failed; the caller reads it after stop()). It runs on the thread.
    ReadAhead(size_t message, std::function<int(unsigned char*)> fetch)
        : m_fetch(std::move(fetch)),
          // each message aligned as the engine's
          m_stride((message + 7) & ~size_t(7)),
          m_batchRows(qsizetype(std::clamp<size_t>(kBatchBytes / m_stride, 1, 256)))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~ReadAhead() { stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The caller's side: up to `rows` messages to `decode`, in order, waiting for each;
    // fewer only once the source has ended or failed (ended() then). Returns how many.
    template <typename Decode> qsizetype take(qsizetype rows, Decode decode)
    {
        qsizetype n = 0;
        while (n < rows) {
            if (m_pos == m_current.rows && !nextBatch())
                break;
            while (n < rows && m_pos < m_current.rows) {
                decode(m_current.data.data() + size_t(m_pos) * m_stride);
                ++m_pos;
                ++n;
            }
        }
        return n;
    }
    // Every message the source gave has been taken: it ended, or failed (failed()).
    bool ended()
    {
        std::lock_guard lock(m_m);
        return m_end && m_ready.empty() && m_pos == m_current.rows;
    }
    bool failed()
    {
        std::lock_guard lock(m_m);
        return m_failed;
    }
    // What the source's `fetch` threw, if it threw; read after stop().
    std::exception_ptr failure() const { return m_failure; }
    // Stops the thread at its next message and joins it; the source is the caller's again.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop.store(true, std::memory_order_relaxed);
        {
            std::lock_guard lock(m_m);
        }
        m_forFetcher.notify_one();
        m_thread.join();
    }

private:
    struct Batch {
        std::vector<unsigned char> data;
        qsizetype rows = 0;
    };
    // A bound on the messages waiting (about 20 000 rows of a list): enough to go on through
    // a first paint, and not the whole result of a window left alone.
    static constexpr size_t kLimitBytes = size_t(16) * 1024 * 1024;
    // Small batches: the caller waits for at most one batch's worth of the source's time
    // (no more rows than a slice of a list asks for).
    static constexpr size_t kBatchBytes = 32 * 1024;
    // A caller with nothing to take sleeps until a few batches are ready: every wake is a
    // system call on the thread taking the rows from the engine, which is the one waited for.
    static constexpr qsizetype kWakeAt = 4;

    void run()
    {
        int r = 1;
        try {
            while (r == 1) {
                Batch b;
                {
                    std::unique_lock lock(m_m);
                    m_forFetcher.wait(
                        lock, [&] { return m_stop.load(std::memory_order_relaxed) || m_readyBytes < kLimitBytes; });
                    if (m_stop.load(std::memory_order_relaxed)) {
                        m_end = true;
                        return;
                    }
                    if (!m_free.empty()) {
                        b = std::move(m_free.back());
                        m_free.pop_back();
                    }
                }
                b.data.resize(size_t(m_batchRows) * m_stride);
                b.rows = 0;
                // What the source throws ends it as a failure does, after the messages before it.
                std::exception_ptr thrown;
                while (b.rows < m_batchRows && !m_stop.load(std::memory_order_relaxed)) {
                    try {
                        r = m_fetch(b.data.data() + size_t(b.rows) * m_stride);
                    } catch (...) {
                        thrown = std::current_exception();
                        r = -1;
                    }
                    if (r != 1)
                        break;
                    ++b.rows;
                }
                bool obudz;
                {
                    std::lock_guard lock(m_m);
                    if (thrown)
                        m_failure = thrown;
                    if (b.rows > 0) {
                        m_readyBytes += b.data.size();
                        m_ready.push_back(std::move(b));
                    }
                    obudz = m_waiting && (qsizetype(m_ready.size()) >= kWakeAt || r != 1);
                    if (r != 1) {
                        m_end = true;
                        m_failed = r < 0;
                    }
                }
                if (obudz)
                    m_forCaller.notify_one();
            }
        } catch (...) {
            {
                std::lock_guard lock(m_m);
                m_failure = std::current_exception();
                m_end = m_failed = true;
            }
            m_forCaller.notify_one();
        }
    }

    // The caller's next batch, the one it emptied going back to the thread; false at the end.
    bool nextBatch()
    {
        std::unique_lock lock(m_m);
        if (!m_current.data.empty())
            m_free.push_back(std::move(m_current));
        m_current = {};
        m_pos = 0;
        // Woken once a few batches are ready; a source slower than that is looked at again
        // every few milliseconds, so that a batch ready is never held back waiting for more.
        m_waiting = true;
        while (m_ready.empty() && !m_end)
            m_forCaller.wait_for(lock, std::chrono::milliseconds(2),
                                 [&] { return qsizetype(m_ready.size()) >= kWakeAt || m_end; });
        m_waiting = false;
        if (m_ready.empty())
            return false;
        m_current = std::move(m_ready.front());
        m_ready.pop_front();
        m_readyBytes -= m_current.data.size();
        lock.unlock();
        m_forFetcher.notify_one();
        return true;
    }

    std::function<int(unsigned char*)> m_fetch;
    const size_t m_stride;
    const qsizetype m_batchRows;
    std::mutex m_m;
    std::condition_variable m_forCaller, m_forFetcher; // a batch or the end; room or stop
    std::deque<Batch> m_ready;
    std::vector<Batch> m_free;
    size_t m_readyBytes = 0;
    bool m_waiting = false; // the caller sleeps until kWakeAt batches are ready or the end
    bool m_end = false, m_failed = false;
    std::exception_ptr m_failure;
    std::atomic<bool> m_stop {false};
    Batch m_current; // the caller's, taken from m_ready
    qsizetype m_pos = 0;
    std::thread m_thread; // last: started once everything above is made
};

} // namespace orven::detail
