#pragma once
// The ring of message batches between a long fetch's two threads (FbStatement::fetchOverlapped),
// apart from the engine so that its threading is tested with a source of its own.
#include <QtGlobal>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orven::detail {

// The message batches a long fetch shares between the thread fetching them from the engine
// and the one decoding them: the fetcher fills a free batch while the decoder empties the
// filled ones, in order. Decoding is much quicker than the engine, so the decoder mostly
// waits; it is woken once a few batches are ready rather than for each one, since every
// wake is a system call on the fetching thread, which is the one the clerk waits for.
class BatchRing {
public:
    explicit BatchRing(size_t message)
        : // each row's message aligned as the engine's
          m_stride((message + 7) & ~size_t(7)),
          // A row's message holds every text column at its full declared length (a
          // VARCHAR(8191) in UTF8 takes 32 kB), so a batch is bounded in bytes as well as in rows.
          m_batchRows(qsizetype(std::clamp<size_t>(kBatchBytes / m_stride, 1, 512))),
          m_ring(size_t(kBatches * m_batchRows) * m_stride)
    {
    }

    qsizetype batchRows() const { return m_batchRows; }
    size_t stride() const { return m_stride; }

    // The fetcher's side: the next free batch, waiting for one; null once the decoder failed.
    unsigned char* nextFree()
    {
        std::unique_lock lock(m_m);
        m_wolna.wait(lock, [&] { return m_filled - m_decoded < kBatches || m_failure; });
        return m_failure ? nullptr : batch(m_filled % kBatches);
    }
    // The batch `nextFree` gave holds `rows` messages.
    void filled(qsizetype rows)
    {
        bool obudz;
        {
            std::lock_guard lock(m_m);
            m_counts[m_filled % kBatches] = rows;
            ++m_filled;
            obudz = m_filled - m_decoded >= kWakeAt;
        }
        if (obudz)
            m_gotowe.notify_one();
    }
    // Nothing more will be filled: the decoder ends once it has emptied what was.
    void finish()
    {
        {
            std::lock_guard lock(m_m);
            m_last = true;
        }
        m_gotowe.notify_one();
    }

    // The decoder's side: every filled message to `decode`, in order, until `finish`. A
    // failure is kept for the fetcher and stops the fetching.
    template <typename Decode> void decodeAll(Decode decode)
    {
        try {
            for (;;) {
                qsizetype b, rows;
                {
                    std::unique_lock lock(m_m);
                    if (m_decoded == m_filled)
                        m_gotowe.wait(lock, [&] { return m_filled - m_decoded >= kWakeAt || m_last; });
                    if (m_decoded == m_filled)
                        return;
                    b = m_decoded % kBatches;
                    rows = m_counts[b];
                }
                for (qsizetype r = 0; r < rows; ++r)
                    decode(batch(b) + size_t(r) * m_stride);
                {
                    std::lock_guard lock(m_m);
                    ++m_decoded;
                }
                m_wolna.notify_one();
            }
        } catch (...) {
            {
                std::lock_guard lock(m_m);
                m_failure = std::current_exception();
            }
            m_wolna.notify_one();
        }
    }
    // Read once the decoder is joined.
    std::exception_ptr failure() const { return m_failure; }

private:
    static constexpr int kBatches = 8;
    // The decoder sleeps until this many batches are filled (or the end): the two still
    // free keep the engine going while it catches up.
    static constexpr int kWakeAt = 6;
    static constexpr size_t kBatchBytes = 256 * 1024;

    unsigned char* batch(qsizetype b) { return m_ring.data() + size_t(b * m_batchRows) * m_stride; }

    const size_t m_stride;
    const qsizetype m_batchRows;
    std::vector<unsigned char> m_ring;
    qsizetype m_counts[kBatches] = {};
    std::mutex m_m;
    std::condition_variable m_wolna, m_gotowe; // a batch freed; batches ready or the end
    qsizetype m_filled = 0, m_decoded = 0; // batches
    bool m_last = false;
    std::exception_ptr m_failure;
};

// The decoder is joined however the fetch ends, before the store or the ring is touched again;
// made before the thread starts (one that never started is not joined).
struct JoinDecoder {
    BatchRing& ring;
    std::thread& decoder;
    ~JoinDecoder()
    {
        ring.finish();
        if (decoder.joinable())
            decoder.join();
    }
};

} // namespace orven::detail
