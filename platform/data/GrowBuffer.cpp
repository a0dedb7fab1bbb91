#include "GrowBuffer.h"
#include <cstdlib>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orven::detail {

namespace {
#if defined(__linux__)
// From this size a block is its own mapping (growing it remaps, never copies).
constexpr std::size_t kMapped = std::size_t(1) << 20;
#endif
} // namespace

void* growBlock(void* p, std::size_t oldBytes, std::size_t bytes)
{
#if defined(__linux__)
    if (bytes >= kMapped) {
        void* q;
        if (p && oldBytes >= kMapped) {
            q = mremap(p, oldBytes, bytes, MREMAP_MAYMOVE);
        } else {
            q = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (q != MAP_FAILED && p) {
                std::memcpy(q, p, oldBytes);
                std::free(p);
            }
        }
        if (q == MAP_FAILED)
            throw std::bad_alloc();
        madvise(q, bytes, MADV_HUGEPAGE);   // advice only: no error if refused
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
        munmap(p, bytes);
        return;
    }
#endif
    (void)bytes;
    std::free(p);
}

} // namespace orven::detail
