/*
 * Resizes and pre-faults the raw storage behind MappedVector. A block under the map threshold
 * lives on the heap and is resized with realloc. A block at or above it is an anonymous private
 * mapping moved with mremap, and a resize that crosses the threshold copies into new storage and
 * frees the old. prepare then pre-faults a mapped block ahead of writes, one stretch at a time,
 * and reports how far the caller may write.
 */
#include "MappedVector.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace platform::data::memblock {

namespace {
// At this size or more a mapping is also advised to use huge pages.
constexpr size_t HugeThreshold = size_t(8) << 20;
// How far past the ready bytes each prepare call pre-faults.
constexpr size_t Stretch = size_t(128) << 10;
constexpr size_t Page = size_t(4) << 10;
}

void* resize(void* block, size_t oldBytes, size_t newBytes)
{
    // A size of 0 means no block yet, so a null block goes to free or realloc, which both accept
    // null.
    const bool wasMapped = mapped(oldBytes);
    const bool isMapped = mapped(newBytes);
    if (newBytes == 0) {
        if (wasMapped)
            munmap(block, oldBytes);
        else
            std::free(block);
        return nullptr;
    }
    void* result = nullptr;
    if (wasMapped && isMapped) {
        result = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
        if (result == MAP_FAILED)
            throw std::bad_alloc();
        if (newBytes >= HugeThreshold)
            madvise(result, newBytes, MADV_HUGEPAGE);
        return result;
    }
    if (isMapped) {
        result
            = mmap(nullptr, newBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (result == MAP_FAILED)
            throw std::bad_alloc();
    } else if (!wasMapped) {
        result = std::realloc(block, newBytes);
        if (!result)
            throw std::bad_alloc();
        return result;
    } else {
        result = std::malloc(newBytes);
        if (!result)
            throw std::bad_alloc();
    }
    // Between a mapping and the heap: copy what both hold (less than the threshold).
    if (oldBytes)
        std::memcpy(result, block, oldBytes < newBytes ? oldBytes : newBytes);
    if (wasMapped)
        munmap(block, oldBytes);
    else
        std::free(block);
    return result;
}

size_t prepare(void* block, size_t capacityBytes, size_t readyBytes)
{
    if (!mapped(capacityBytes))
        return capacityBytes;
    // from is the ready byte count rounded down to a 4 KiB page; to is rounded down too, and when
    // it does not pass the ready count only a partial page is left, so the whole capacity is
    // reported ready.
    const size_t from = readyBytes & ~(Page - 1);
    // Example: with 200 KiB of capacity and 0 ready, to is 128 KiB; the next call starts at 128
    // KiB and reaches 200 KiB.
    const size_t to = std::min(capacityBytes, from + Stretch) & ~(Page - 1);
    if (to <= readyBytes)
        return capacityBytes; // the last partial page: let it fault
#ifdef MADV_POPULATE_WRITE
    madvise(static_cast<char*>(block) + from, to - from, MADV_POPULATE_WRITE);
#endif
    return to;
}

} // namespace platform::data::memblock
