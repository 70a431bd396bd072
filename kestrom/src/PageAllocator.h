#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace kestrom {

// Whole pages straight from the system, and back to it on release. Used only by PageAllocator.
void* MapPages(size_t bytes);
void UnmapPages(void* p, size_t bytes);

// An allocator for the world's big pools. Blocks of a megabyte or more are mapped from the
// system and unmapped when freed, so the buffers a growing pool leaves behind go back to the
// system at once; through the C heap they would stay resident as holes (about an eighth of the
// store for a million triangles). Smaller blocks come from the heap as usual.
template <class T> class PageAllocator {
public:
    using value_type = T;

    PageAllocator() = default;
    template <class U> PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMapped)
            return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(MapPages(bytes));
    }

    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMapped)
            ::operator delete(p);
        else
            UnmapPages(p, bytes);
    }

    template <class U> bool operator==(const PageAllocator<U>&) const noexcept { return true; }

    // Under the address sanitizer every block stays on its checked heap.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr size_t kMapped = ~size_t{0};
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr size_t kMapped = ~size_t{0};
#else
    static constexpr size_t kMapped = size_t{1} << 20;
#endif
#else
    static constexpr size_t kMapped = size_t{1} << 20;
#endif
};

template <class T> using PoolVector = std::vector<T, PageAllocator<T>>;

} // namespace kestrom
