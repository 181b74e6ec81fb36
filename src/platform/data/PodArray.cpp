/*
 * Resizes raw blocks of plain values. A block under 1 MiB lives on the heap and is resized with
 * realloc; one at or above it is an anonymous private mapping moved with mremap. Bytes are copied
 * only when a resize crosses the threshold.
 */
#include "PodArray.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace platform::data::pod {

namespace {
constexpr size_t MapThreshold = size_t(1) << 20;
}

void* resize(void* block, size_t oldBytes, size_t newBytes)
{
    // A size of 0 means no block yet, so a null block goes to free or realloc.
    const bool wasMapped = oldBytes >= MapThreshold;
    const bool mapped = newBytes >= MapThreshold;
    if (newBytes == 0) {
        if (wasMapped)
            munmap(block, oldBytes);
        else
            std::free(block);
        return nullptr;
    }
    void* result = nullptr;
    if (wasMapped && mapped) {
        // MREMAP_MAYMOVE lets the kernel move pages instead of copying bytes, so the caller must
        // take the returned address.
        result = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
        if (result == MAP_FAILED)
            throw std::bad_alloc();
        return result;
    }
    if (mapped) {
        result = mmap(nullptr, newBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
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

} // namespace platform::data::pod
