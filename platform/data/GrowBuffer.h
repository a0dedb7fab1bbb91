#pragma once
// A growable block of plain values that is never zero-filled and, once large, grows
// in place: large blocks are their own mapping, so growing remaps pages instead of
// copying them, and they are backed by huge pages where the system allows, so a
// fetch of tens of megabytes does not fault in every 4 KB page on its own.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace orven {

namespace detail {
// Raw memory: the block at p (of old bytes, 0 for none) resized to at least bytes,
// contents kept; bytes is set to the block's real size.
void* growBlock(void* p, std::size_t oldBytes, std::size_t& bytes);
void freeBlock(void* p, std::size_t bytes);
} // namespace detail

template <typename T> class GrowBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowBuffer() = default;
    GrowBuffer(const GrowBuffer& o) { *this = o; }
    GrowBuffer(GrowBuffer&& o) noexcept { swap(o); }
    ~GrowBuffer() { detail::freeBlock(m_data, m_cap * sizeof(T)); }
    GrowBuffer& operator=(const GrowBuffer& o)
    {
        if (this != &o) {
            m_size = 0;
            reserve(o.m_size);
            if (o.m_size)
                std::memcpy(m_data, o.m_data, o.m_size * sizeof(T));
            m_size = o.m_size;
        }
        return *this;
    }
    GrowBuffer& operator=(GrowBuffer&& o) noexcept
    {
        GrowBuffer tmp(std::move(o));
        swap(tmp);
        return *this;
    }
    void swap(GrowBuffer& o) noexcept
    {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
        std::swap(m_cap, o.m_cap);
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_cap; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    void reserve(std::size_t n)
    {
        if (n > m_cap) {
            std::size_t bytes = n * sizeof(T);
            m_data = static_cast<T*>(detail::growBlock(m_data, m_cap * sizeof(T), bytes));
            m_cap = bytes / sizeof(T);
        }
    }
    // New elements are left as they are: the caller writes them.
    void resizeUninitialized(std::size_t n)
    {
        if (n > m_cap)
            reserve(std::max(n, m_cap * 2));
        m_size = n;
    }
    void clear() { m_size = 0; } // capacity kept for the next fill
    void release()
    {
        GrowBuffer none;
        swap(none);
    }
    void erase(std::size_t first, std::size_t count)
    {
        std::memmove(m_data + first, m_data + first + count, (m_size - first - count) * sizeof(T));
        m_size -= count;
    }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_cap = 0;
};

} // namespace orven
