#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace kestrom {

// The bookkeeping of freed big blocks kept mapped for the next ones asked for: the first touch
// of fresh pages is what a first frame after loading a big world mostly waits for (in a virtual
// machine one fault per small page, at tens of microseconds each), while the load has just freed
// blocks whose pages are already in place.
//
// Blocks are address ranges; adjacent ones are merged. A request takes the kept block that
// leaves the least over, and only the part it needs: what is left either side stays kept if it
// could serve a later request (`smallest` bytes or more), or goes back. At most `bound` bytes
// are kept, the oldest going back first, and none longer than `keepFor`: a block nobody takes is
// resident memory nobody uses. What is to go back to the system is handed to the caller, which
// unmaps it; so this class touches no memory and is not thread-safe by itself.
class FreeBlocks {
public:
    using Clock = std::chrono::steady_clock;
    struct Range {
        uintptr_t begin = 0;
        size_t bytes = 0;
        bool operator==(const Range&) const = default;
    };

    FreeBlocks(size_t bound, Clock::duration keepFor, size_t smallest);

    // Where in a kept block a request is cut: big requests from the front, which is where a block
    // mapped for one starts on a huge page; small ones from the back, leaving that front to them.
    enum class Cut { Front, Back };

    // `bytes` starting on a multiple of `align` (a power of two) from a kept block, or 0 when
    // none holds them.
    uintptr_t Take(size_t bytes, size_t align, Cut cut, std::vector<Range>& release);

    // Keeps a freed block, freed at `now`; whatever goes over the bound is added to `release`
    // (the block itself when it alone is bigger than the bound).
    void Keep(uintptr_t begin, size_t bytes, Clock::time_point now, std::vector<Range>& release);

    // Keeps a block whose pages were faulted in ahead of the work about to ask for them, beyond
    // the bound: the bound grows by its bytes until as many have been taken or have expired.
    void KeepBeyondBound(uintptr_t begin, size_t bytes, Clock::time_point now, std::vector<Range>& release);

    // Adds the blocks kept since before `now - keepFor` to `release`; returns when the next one
    // is due, or Clock::time_point::max() when none is kept.
    Clock::time_point Expire(Clock::time_point now, std::vector<Range>& release);

    size_t Bytes() const { return bytes_; }
    std::vector<Range> Blocks() const;

private:
    struct Block {
        size_t bytes;
        Clock::time_point freed;
    };
    void Put(uintptr_t begin, size_t bytes, Clock::time_point freed, std::vector<Range>& release);
    void Drop(std::map<uintptr_t, Block>::iterator it, std::vector<Range>& release);

    std::map<uintptr_t, Block> blocks_; // by start address
    size_t bytes_ = 0;
    size_t bound_;
    size_t beyond_ = 0; // the bytes kept beyond the bound, not yet taken or expired
    Clock::duration keepFor_;
    size_t smallest_;
};

} // namespace kestrom
