#include "simplify/SimpArray.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace {

constexpr size_t kPage = size_t(4) << 10;
constexpr size_t kHugePage = size_t(2) << 20;
// Below this a block comes from the ordinary heap.
constexpr size_t kMappedFrom = size_t(64) << 10;

// Blocks from this size on take whole large pages.
constexpr size_t kLargeFrom = size_t(1) << 20;

size_t RoundUp(size_t bytes, size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

size_t MappedLength(size_t bytes) {
    return RoundUp(bytes, bytes < kLargeFrom ? kPage : kHugePage);
}

} // namespace

#ifdef __linux__

// A block of its own pages, taken in at once rather than one fault at a time. From 1 MB on it
// starts on a 2 MB boundary, is rounded up to whole 2 MB pages and advised onto them: a small
// page costs a fault the first time the program writes it even when the kernel took it in
// beforehand (measured on a virtual machine: 84 to 125 ms for 38 MB, what a 100,000-triangle
// build writes), where a large one costs one fault for 2 MB. Rounding up leaves at most half
// of such a block unused.
void* SimpBlock::Allocate(size_t bytes) {
    if (bytes < kMappedFrom)
        return ::operator new (bytes == 0 ? 1 : bytes, std::align_val_t{64});
    const size_t length = MappedLength(bytes);
    if (length < kHugePage) {
        void* block =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        return block;
    }
    void* mapped =
        mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<size_t>(start), kHugePage));
    if (aligned > start)
        munmap(start, static_cast<size_t>(aligned - start));
    const size_t tail = static_cast<size_t>(start + length + kHugePage - (aligned + length));
    if (tail > 0)
        munmap(aligned + length, tail);
    // Advice only: without large pages, or a kernel that cannot populate, the block works all
    // the same.
    madvise(aligned, length, MADV_HUGEPAGE);
    madvise(aligned, length, MADV_POPULATE_WRITE);
    return aligned;
}

void SimpBlock::Release(void* block, size_t bytes) noexcept {
    if (bytes < kMappedFrom)
        ::operator delete (block, std::align_val_t{64});
    else
        munmap(block, MappedLength(bytes));
}

bool SimpBlock::ComesZeroed(size_t bytes) {
    return bytes >= kMappedFrom;
}

#else

void* SimpBlock::Allocate(size_t bytes) {
    return ::operator new (bytes == 0 ? 1 : bytes, std::align_val_t{64});
}

void SimpBlock::Release(void* block, size_t) noexcept {
    ::operator delete (block, std::align_val_t{64});
}

bool SimpBlock::ComesZeroed(size_t) {
    return false;
}

#endif
