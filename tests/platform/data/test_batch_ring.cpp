// The long fetch's ring between the thread taking messages from a source and the one
// decoding them, with a source of its own instead of the engine (so ThreadSanitizer can
// watch it too): every message decoded once, in order, and the two threads ending
// together however either side stops.
#include "platform/data/BatchRing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace orven::detail;

namespace {

// The fetch loop as the engine's fetch runs it: a fake source numbering its messages
// 0..total-1, `failAt` < 0 for none. Returns what was decoded; rethrows as the fetch does.
struct Przebieg {
    qsizetype total;
    qsizetype decoderFailsAt = -1;
    qsizetype sourceFailsAt = -1;
};

std::vector<qint64> pobierz(const Przebieg& p, size_t message)
{
    std::vector<qint64> decoded;
    BatchRing ring(message);
    std::thread decoder([&] {
        ring.decodeAll([&](const unsigned char* m) {
            qint64 v;
            std::memcpy(&v, m, sizeof v);
            if (v == p.decoderFailsAt)
                throw std::runtime_error("decoder");
            decoded.push_back(v);
        });
    });
    {
        JoinDecoder join {ring, decoder};
        qsizetype n = 0;
        while (n < p.total) {
            unsigned char* base = ring.nextFree();
            if (!base)
                break;
            qsizetype c = 0;
            for (; c < ring.batchRows() && n + c < p.total; ++c) {
                if (n + c == p.sourceFailsAt)
                    throw std::runtime_error("source");
                const qint64 v = n + c;
                std::memcpy(base + size_t(c) * ring.stride(), &v, sizeof v);
            }
            ring.filled(c);
            n += c;
        }
    }
    if (ring.failure())
        std::rethrow_exception(ring.failure());
    return decoded;
}

TEST(BatchRing, EveryMessageDecodedOnceInOrder)
{
    // Message sizes giving many rows a batch and one row a batch (a wide text column).
    for (size_t message : {size_t(8), size_t(20), size_t(300 * 1024)})
        for (qsizetype total : {qsizetype(0), qsizetype(1), qsizetype(511), qsizetype(4096), qsizetype(100003)}) {
            SCOPED_TRACE(testing::Message() << message << " " << total);
            const std::vector<qint64> d = pobierz({total}, message);
            ASSERT_EQ(qsizetype(d.size()), total);
            for (qsizetype i = 0; i < total; ++i)
                ASSERT_EQ(d[size_t(i)], i);
        }
}

TEST(BatchRing, EitherSideStoppingEndsBoth)
{
    // The decoder fails: the fetching stops at its next batch and the failure reaches the caller.
    for (qsizetype at : {qsizetype(0), qsizetype(700), qsizetype(49999)})
        EXPECT_THROW(pobierz({50000, at, -1}, 8), std::runtime_error) << at;
    // The source fails: the decoder is joined before the ring goes, whatever it was doing.
    for (qsizetype at : {qsizetype(0), qsizetype(3000), qsizetype(49999)})
        EXPECT_THROW(pobierz({50000, -1, at}, 8), std::runtime_error) << at;
}

} // namespace
