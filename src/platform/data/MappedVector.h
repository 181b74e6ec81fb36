#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace platform::data {

namespace memblock {
constexpr size_t MapThreshold = size_t(64) << 10;
inline bool mapped(size_t bytes)
{
    return bytes >= MapThreshold;
}
// Resizes a block of `oldBytes` (nullptr when 0) to `newBytes`, keeping what both sizes hold;
// returns nullptr for 0 bytes and throws std::bad_alloc when memory runs out. A block of 64 KiB
// or more is a mapping of its own that grows and shrinks by moving pages (mremap), so a
// growing column is never copied and its pages are faulted in once.
void* resize(void* block, size_t oldBytes, size_t newBytes);
// Bytes of a block of `capacityBytes` that are ready to be written without a page fault each,
// after making the next stretch from `readyBytes` on ready. Faulting a fresh page at a time is
// what filling a large column costs most; one call readies many pages at once.
size_t prepare(void* block, size_t capacityBytes, size_t readyBytes);
} // namespace memblock

// A growable array of plain values, like std::vector for trivially copyable types; a large one
// is a memory mapping of its own, so its growth and shrinking do not copy it.
template <class T> class MappedVector {
    static_assert(std::is_trivially_copyable_v<T>, "MappedVector holds plain values only");

public:
    MappedVector() = default;
    ~MappedVector() { memblock::resize(m_data, m_capacity * sizeof(T), 0); }
    MappedVector(MappedVector&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
        , m_ready(std::exchange(other.m_ready, 0))
    {
    }
    MappedVector& operator=(MappedVector&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_ready, other.m_ready);
        return *this;
    }
    MappedVector(const MappedVector&) = delete;
    MappedVector& operator=(const MappedVector&) = delete;

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }

    void push_back(T v)
    {
        if (m_size == m_ready)
            makeRoom(m_size + 1);
        m_data[m_size++] = v;
    }
    void append(const T* v, size_t n)
    {
        if (m_size + n > m_ready)
            makeRoom(m_size + n);
        if (n)
            std::memcpy(m_data + m_size, v, n * sizeof(T));
        m_size += n;
    }
    void insert(size_t at, T v)
    {
        if (m_size == m_ready)
            makeRoom(m_size + 1);
        std::memmove(m_data + at + 1, m_data + at, (m_size - at) * sizeof(T));
        m_data[at] = v;
        ++m_size;
    }
    void erase(size_t at)
    {
        std::memmove(m_data + at, m_data + at + 1, (m_size - at - 1) * sizeof(T));
        --m_size;
    }
    void reserve(size_t n)
    {
        if (n > m_capacity)
            setCapacity(n);
    }
    void shrink_to_fit()
    {
        if (m_capacity > m_size)
            setCapacity(m_size);
    }
    void clear()
    {
        setCapacity(0);
        m_size = 0;
    }

private:
    size_t grown(size_t atLeast) const
    {
        const size_t twice = m_capacity ? m_capacity * 2 : 16;
        return twice > atLeast ? twice : atLeast;
    }
    void setCapacity(size_t n)
    {
        m_data = static_cast<T*>(memblock::resize(m_data, m_capacity * sizeof(T), n * sizeof(T)));
        m_capacity = n;
        // What was written before stays ready: the pages moved with the block.
        m_ready = memblock::mapped(n * sizeof(T)) ? std::max(std::min(m_ready, n), m_size) : n;
    }
    void makeRoom(size_t n)
    {
        if (n > m_capacity)
            setCapacity(grown(n));
        while (n > m_ready)
            m_ready = memblock::prepare(m_data, m_capacity * sizeof(T), m_ready * sizeof(T))
                / sizeof(T);
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_ready = 0; // elements that can be written before the next stretch is readied
};

} // namespace platform::data
