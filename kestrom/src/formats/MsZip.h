#pragma once

#include "base/LoadFault.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // The most one block inflates to, and the history the next block may refer to.
    static constexpr size_t kBlock = 32768;

    // Reads `bytes` at `offset` of what follows the file header; false when they cannot all be read.
    using Read = std::function<bool(uint64_t offset, size_t bytes, uint8_t* out)>;

    // Inflates what follows a compressed file's 16-byte header into `out`. False (with `error`)
    // for a broken or cut-short stream, one that inflates past the whole size it states (the
    // inflater stops at the first block that would pass it), or one whose blocks hold less than it
    // states, the header aside, at any stated size. `fault`, when given, tells a stream that ends
    // before its last block is whole (cut short) or whose blocks inflate to more than the engine
    // reads and state so (too large) from a broken one (damaged), which includes a stated size
    // more than its blocks hold.
    static bool Inflate(const uint8_t* data, size_t size, InflatedBytes& out, std::string& error,
                        LoadFault* fault = nullptr);

    // The same stream inflated one block at a time, for a reader that looks at the bytes as they
    // come and keeps none of them: it holds one block, the history the next block may refer to and
    // one block's compressed bytes, whatever the file's size. The bounds and refusals are Inflate's.
    class Blocks {
    public:
        // `size`: the bytes after the file header, read through `read`.
        Blocks(Read read, uint64_t size);
        ~Blocks();
        Blocks(const Blocks&) = delete;
        Blocks& operator=(const Blocks&) = delete;

        // The next block's inflated bytes (valid until the next call). False at the end of the
        // stream, and on a failure (`Failed`, with `Error` saying why).
        bool Next(const uint8_t*& block, size_t& bytes);
        bool Failed() const { return !error_.empty(); }
        const std::string& Error() const { return error_; }

    private:
        struct State;
        std::unique_ptr<State> state_;
        std::string error_;
    };
};

} // namespace kestrom
