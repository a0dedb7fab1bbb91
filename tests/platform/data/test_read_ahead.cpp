// The read-ahead of a long result, with a source of its own instead of the engine (so
// ThreadSanitizer can watch it too): every message taken once and in order however the
// caller asks for them, a failure met only after every message before it, a bounded
// queue when the caller takes nothing, and a stop that ends the thread wherever it is.
#include "platform/data/ReadAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace orven::detail;

namespace {

// A source numbering its messages 0..total-1; at `failsAt` it fails (-1), or throws.
struct Zrodlo {
    qsizetype total;
    qsizetype failsAt = -1;
    bool throws = false;
    std::atomic<qsizetype> given {0};

    int operator()(unsigned char* m)
    {
        const qsizetype v = given.load();
        if (v == failsAt) {
            if (throws)
                throw std::runtime_error("source");
            return -1;
        }
        if (v == total)
            return 0;
        const qint64 w = v;
        std::memcpy(m, &w, sizeof w);
        given.store(v + 1);
        return 1;
    }
};

// Everything the caller takes, `step` messages a call, until a call gives fewer.
std::vector<qint64> wszystko(ReadAhead& ra, qsizetype step)
{
    std::vector<qint64> got;
    for (;;) {
        const qsizetype n = ra.take(step, [&](const unsigned char* m) {
            qint64 v;
            std::memcpy(&v, m, sizeof v);
            got.push_back(v);
        });
        if (n < step)
            return got;
    }
}

TEST(ReadAhead, EveryMessageTakenOnceInOrder)
{
    // Message sizes giving many rows a batch and one row a batch (a wide text column); the
    // caller asking for one message, for a slice, and for everything at once.
    for (size_t message : {size_t(8), size_t(20), size_t(300 * 1024)})
        for (qsizetype total : {qsizetype(0), qsizetype(1), qsizetype(255), qsizetype(100003)})
            for (qsizetype step : {qsizetype(1), qsizetype(256), qsizetype(1) << 40}) {
                if (message > 1024 && total > 1000)
                    continue; // 30 GB of messages tell nothing more
                SCOPED_TRACE(testing::Message() << message << " " << total << " " << step);
                Zrodlo z {total};
                ReadAhead ra(message, std::ref(z));
                const std::vector<qint64> got = wszystko(ra, step);
                ASSERT_EQ(qsizetype(got.size()), total);
                for (qsizetype i = 0; i < total; ++i)
                    ASSERT_EQ(got[size_t(i)], i);
                EXPECT_TRUE(ra.ended());
                EXPECT_FALSE(ra.failed());
            }
}

TEST(ReadAhead, AFailureComesAfterEveryMessageBeforeIt)
{
    for (bool throws : {false, true})
        for (qsizetype at : {qsizetype(0), qsizetype(700), qsizetype(49999)}) {
            SCOPED_TRACE(testing::Message() << throws << " " << at);
            Zrodlo z {50000, at, throws};
            ReadAhead ra(8, std::ref(z));
            const std::vector<qint64> got = wszystko(ra, 300);
            EXPECT_EQ(qsizetype(got.size()), at);
            EXPECT_TRUE(ra.ended());
            EXPECT_TRUE(ra.failed());
            ra.stop();
            EXPECT_EQ(bool(ra.failure()), throws);
        }
}

TEST(ReadAhead, RowsReadyAreNeverHeldBackForMore)
{
    // A slow source (a select computing each row): one batch of rows (256 of 8 bytes), then
    // a long wait for the next. The caller gets the batch at once, not once more are ready.
    constexpr qsizetype kPartia = 256;
    std::promise<void> dalej;
    std::shared_future<void> czekaj = dalej.get_future().share();
    qsizetype n = 0;
    ReadAhead ra(8, [&](unsigned char* m) {
        if (n == kPartia)
            czekaj.wait();
        if (n == kPartia + 1)
            return 0;
        const qint64 w = n++;
        std::memcpy(m, &w, sizeof w);
        return 1;
    });
    auto partia = std::async(std::launch::async, [&] { return ra.take(kPartia, [](const unsigned char*) {}); });
    const bool odRazu = partia.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    dalej.set_value();
    EXPECT_TRUE(odRazu) << "the rows ready waited for more";
    EXPECT_EQ(partia.get(), kPartia);
    EXPECT_EQ(ra.take(5, [](const unsigned char*) {}), 1);
    EXPECT_TRUE(ra.ended());
}

TEST(ReadAhead, ACallerTakingNothingStopsTheThreadAndAStopEndsIt)
{
    // 64-byte messages: the queue's bound is some 260 000 of them, far short of the source's.
    Zrodlo z {100'000'000};
    {
        ReadAhead ra(64, std::ref(z));
        qsizetype before = -1;
        // The thread fills the queue and waits: the count stops moving.
        while (before != z.given.load()) {
            before = z.given.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_LT(z.given.load(), 1'000'000);
        // A slice taken makes room, and the thread goes on.
        EXPECT_EQ(ra.take(100000, [](const unsigned char*) {}), 100000);
        while (z.given.load() == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The caller goes away mid-result, with the thread filling or waiting: joined here.
    }
    const qsizetype after = z.given.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(z.given.load(), after) << "the source was called after the stop";
}

} // namespace
