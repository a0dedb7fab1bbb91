#include "GrowBuffer.h"
#include <cstdlib>
#include <mutex>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orven::detail {

namespace {
#if defined(__linux__)
// From this size a block is its own mapping (growing it remaps, never copies).
constexpr std::size_t kMapped = std::size_t(1) << 20;
constexpr std::size_t kPage = 4096;

// Freed mappings kept for the next large block: a list opened again, or refreshed, fills
// pages that are already there instead of having fresh ones zeroed and faulted in again.
// What is kept is bounded; beyond it, blocks go back to the system.
constexpr std::size_t kKeptBytes = std::size_t(64) << 20;
constexpr int kKeptBlocks = 8;

struct Kept {
    std::mutex lock;
    void* blocks[kKeptBlocks] = {};
    std::size_t sizes[kKeptBlocks] = {};
    std::size_t total = 0;

    // The smallest kept block of at least bytes, or nullptr.
    void* take(std::size_t& bytes)
    {
        std::lock_guard<std::mutex> g(lock);
        int best = -1;
        for (int i = 0; i < kKeptBlocks; ++i)
            if (blocks[i] && sizes[i] >= bytes && (best < 0 || sizes[i] < sizes[best]))
                best = i;
        if (best < 0)
            return nullptr;
        void* p = blocks[best];
        bytes = sizes[best];
        total -= bytes;
        blocks[best] = nullptr;
        sizes[best] = 0;
        return p;
    }
    bool keep(void* p, std::size_t bytes)
    {
        std::lock_guard<std::mutex> g(lock);
        if (total + bytes > kKeptBytes)
            return false;
        for (int i = 0; i < kKeptBlocks; ++i)
            if (!blocks[i]) {
                blocks[i] = p;
                sizes[i] = bytes;
                total += bytes;
                return true;
            }
        return false;
    }
};

Kept& kept()
{
    static Kept* k = new Kept; // never destroyed: blocks may be freed by static destructors
    return *k;
}
#endif
} // namespace

void* growBlock(void* p, std::size_t oldBytes, std::size_t& bytes)
{
#if defined(__linux__)
    if (bytes >= kMapped) {
        bytes = (bytes + kPage - 1) / kPage * kPage;
        void* q;
        if (p && oldBytes >= kMapped) {
            q = mremap(p, oldBytes, bytes, MREMAP_MAYMOVE);
        } else {
            q = kept().take(bytes);
            if (!q) {
                q = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (q != MAP_FAILED)
                    madvise(q, bytes, MADV_HUGEPAGE); // advice only: no error if refused
            }
            if (q != MAP_FAILED && p) {
                std::memcpy(q, p, oldBytes);
                std::free(p);
            }
            if (q != MAP_FAILED)
                return q;
        }
        if (q == MAP_FAILED)
            throw std::bad_alloc();
        madvise(q, bytes, MADV_HUGEPAGE);
        return q;
    }
#endif
    (void)oldBytes;
    void* q = std::realloc(p, bytes);
    if (!q && bytes)
        throw std::bad_alloc();
    return q;
}

void freeBlock(void* p, std::size_t bytes)
{
    if (!p)
        return;
#if defined(__linux__)
    if (bytes >= kMapped) {
        if (!kept().keep(p, bytes))
            munmap(p, bytes);
        return;
    }
#endif
    (void)bytes;
    std::free(p);
}

} // namespace orven::detail
