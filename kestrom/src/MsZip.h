#pragma once

#include "LoadFault.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace kestrom {

// Leaves new bytes of a growing buffer unset: each is written once, by the inflater.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using InflatedBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// The MSZIP compression of DirectX files ("tzip", "bzip").
class MsZip {
public:
    // Largest payload inflated. A file stating more is refused before anything is inflated.
    static constexpr size_t kMaxInflated = size_t{1} << 30;
    // The header that precedes the data given to Inflate, counted in the stated whole size.
    static constexpr size_t kFileHeader = 16;

    // Inflates what follows a compressed file's 16-byte header into `out`. False (with `error`)
    // for a broken or cut-short stream, or one that inflates past the whole size it states; the
    // inflater stops at the first block that would pass it. `fault`, when given, tells a stream
    // that ends before its last block is whole (cut short) or whose blocks could inflate to more
    // than the engine reads and state so (too large) from a broken one (damaged), which includes a
    // stated size more than its own bytes could inflate to.
    static bool Inflate(const uint8_t* data, size_t size, InflatedBytes& out, std::string& error,
                        LoadFault* fault = nullptr);
};

} // namespace kestrom
