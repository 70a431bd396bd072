#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrom {

// The size of a huge page, which big blocks are aligned to and ask for.
inline constexpr size_t kHugePage = size_t{2} << 20;

// Whole pages from the system, and back to it on release. A released block is kept mapped for
// half a second (128 MB at most) and handed out again to a block asked for meanwhile that fits
// in it: its pages are in place already. Used only by PageAllocator.
void* MapPages(size_t bytes);
void UnmapPages(void* p, size_t bytes);
// The bytes of released blocks kept for reuse just now.
size_t KeptPageBytes();
// A block of fresh pages, never a kept one, laid out as MapPages lays out its own.
void* MapFreshPages(size_t bytes);
// Hands over a block of whole pages faulted in ahead of the blocks about to be asked for: kept
// like a released one, beyond the bound, and given back when nobody takes it in time.
void KeepWarmPages(void* p, size_t bytes);

// While one lives, no kept block is given back for its age (the bound still holds, and the
// process's end gives back all): a check of what is cut from a block freed a moment ago sees it
// still kept, however long a busy machine takes between the two.
class KeptPagesHold {
public:
    KeptPagesHold();
    ~KeptPagesHold();
    KeptPagesHold(const KeptPagesHold&) = delete;
    KeptPagesHold& operator=(const KeptPagesHold&) = delete;
};

// An allocator for the world's big pools. Blocks of a megabyte or more are mapped from the
// system and go back to it when freed (after a short wait for a taker, see UnmapPages), so the
// buffers a growing pool leaves behind do not stay resident; through the C heap they would stay
// as holes (about an eighth of the store for a million triangles). Smaller blocks come from the
// heap as usual.
template <class T> class PageAllocator {
public:
    using value_type = T;

    PageAllocator() = default;
    template <class U> PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kMapped)
            return static_cast<T*>(MapPages(bytes));
        if constexpr (kOverAligned)
            return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
        else
            return static_cast<T*>(::operator new(bytes));
    }

    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kMapped)
            UnmapPages(p, bytes);
        else if constexpr (kOverAligned)
            ::operator delete (p, std::align_val_t{alignof(T)});
        else
            ::operator delete(p);
    }

    template <class U> bool operator==(const PageAllocator<U>&) const noexcept { return true; }

    // Pages are aligned enough for anything; the heap only to its default.
    static constexpr bool kOverAligned = alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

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

// An allocator whose sizing leaves plain values unset, even those of plain records with default
// member values: scratch that is written before it is read needs no clearing first, which would
// also fault its pages in on the one thread that sizes it.
template <class Base> struct LeavesPlainValuesUnset : Base {
    template <class U> void construct(U* p) noexcept {
        if constexpr (!(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>))
            ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A> void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};

// Whole pages like PoolVector, with plain values left unset on sizing.
template <class T> struct ScratchAllocator : LeavesPlainValuesUnset<PageAllocator<T>> {
    template <class U> struct rebind { using other = ScratchAllocator<U>; };
    ScratchAllocator() = default;
    template <class U> ScratchAllocator(const ScratchAllocator<U>&) noexcept {}
};
template <class T> using ScratchVector = std::vector<T, ScratchAllocator<T>>;

// The C heap's blocks, sized like ScratchVector's: a list made afresh for every load stays in
// memory the heap already holds from the last one, and its pages, when new, are faulted in by
// the threads that fill it instead of by the one that sizes it.
template <class T> struct HeapScratchAllocator : LeavesPlainValuesUnset<std::allocator<T>> {
    template <class U> struct rebind { using other = HeapScratchAllocator<U>; };
    HeapScratchAllocator() = default;
    template <class U> HeapScratchAllocator(const HeapScratchAllocator<U>&) noexcept {}
};

// Frees a vector's block when it was mapped from the system (it is then kept a moment for the
// next block of its size, see UnmapPages); a smaller one is kept as it is.
template <class V> void GiveBackMapped(V& v) {
    using T = typename V::value_type;
    if (v.capacity() * sizeof(T) >= PageAllocator<T>::kMapped)
        V().swap(v);
}

// Gives back to the system the pages of a mapped block wholly past its first `used` bytes, whole
// huge pages only when it is made of them; the block stays mapped, a later touch faulting in
// fresh pages. A block cut from kept or warmed pages has them all in place, written or not.
void GiveBackPagesPast(void* p, size_t used, size_t bytes);

// The same for a vector's room past its values, when its block is a mapped one.
template <class V> void GiveBackRoomPastValues(V& v) {
    using T = typename V::value_type;
    if (v.capacity() * sizeof(T) >= PageAllocator<T>::kMapped)
        GiveBackPagesPast(v.data(), v.size() * sizeof(T), v.capacity() * sizeof(T));
}

// Room for at least `n` values, rounded up to whole huge pages once it is a mapped block: the
// block's last page is then a huge one too, not a run of small ones faulted in one by one.
template <class T> size_t HugePagesFor(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < PageAllocator<T>::kMapped)
        return n;
    return ((bytes + kHugePage - 1) / kHugePage * kHugePage) / sizeof(T);
}

} // namespace kestrom
