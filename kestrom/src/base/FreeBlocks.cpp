/*
 * Tracks freed address ranges in a map ordered by start, so that neighbours can be found and
 * joined. Keep adds a range, joins it with those touching it and evicts until the bound holds;
 * Take picks one, cuts it and puts back what is worth keeping; Expire drops by age. bytes_ is the
 * sum of the map's ranges and has to change with it. Ranges added to release are no longer kept,
 * and the caller has to unmap them.
 */
#include "base/FreeBlocks.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace kestrom {

FreeBlocks::FreeBlocks(size_t bound, Clock::duration keepFor, size_t smallest)
    : bound_(bound), keepFor_(keepFor), smallest_(smallest) {}

uintptr_t FreeBlocks::Take(size_t bytes, size_t align, Cut cut, std::vector<Range>& release) {
    if (bytes == 0)
        return 0;
    auto best = blocks_.end();
    uintptr_t bestAt = 0;
    size_t bestLeft = std::numeric_limits<size_t>::max();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
        const uintptr_t begin = it->first, end = begin + it->second.bytes;
        if (it->second.bytes < bytes)
            continue;
        uintptr_t at = 0;
        if (cut == Cut::Front) {
            // Rounds up to the alignment: with align 0x200000, a block at 0x300000 is cut at
            // 0x400000. A result below begin means the sum wrapped past the top of the address
            // space.
            at = (begin + align - 1) & ~uintptr_t{align - 1};
            if (at < begin || at > end || end - at < bytes)
                continue;
        } else {
            // Rounds down, which may pass the block's start: 0x3000 bytes from a block ending at
            // 0x9800, with align 0x1000, would start at 0x6000.
            at = (end - bytes) & ~uintptr_t{align - 1};
            if (at < begin)
                continue;
        }
        // Every byte of the block not taken is left over, whether kept or given back.
        if (const size_t left = it->second.bytes - bytes; left < bestLeft) {
            best = it;
            bestAt = at;
            bestLeft = left;
        }
    }
    if (best == blocks_.end())
        return 0;
    const uintptr_t begin = best->first, end = begin + best->second.bytes;
    // The pieces left over keep this time, so cutting a block does not lengthen its stay.
    const Clock::time_point freed = best->second.freed;
    // Given back before the block is split, so that a failure to note it leaves the block whole.
    if (const size_t front = bestAt - begin; front > 0 && front < smallest_)
        release.push_back({begin, front});
    if (const size_t back = end - (bestAt + bytes); back > 0 && back < smallest_)
        release.push_back({bestAt + bytes, back});
    bytes_ -= best->second.bytes;
    blocks_.erase(best);
    // The allowance is not tied to particular blocks: bytes taken from any of them use it up, and
    // min stops the unsigned value from wrapping.
    beyond_ -= std::min(beyond_, bytes);
    // The pieces either side are no neighbours of any other kept block: it was merged with them.
    if (const size_t front = bestAt - begin; front >= smallest_)
        Put(begin, front, freed, release);
    if (const size_t back = end - (bestAt + bytes); back >= smallest_)
        Put(bestAt + bytes, back, freed, release);
    return bestAt;
}

void FreeBlocks::Keep(uintptr_t begin, size_t bytes, Clock::time_point now, std::vector<Range>& release) {
    if (bytes == 0)
        return;
    if (bytes > bound_ + beyond_) {
        release.push_back({begin, bytes});
        return;
    }
    auto next = blocks_.lower_bound(begin);
    const bool joinsNext = next != blocks_.end() && next->first == begin + bytes;
    const bool joinsPrevious =
        next != blocks_.begin() && std::prev(next)->first + std::prev(next)->second.bytes == begin;
    if (joinsPrevious) {
        Block& previous = std::prev(next)->second;
        previous.bytes += bytes;
        // The joined block counts as freed now, its older part included, so its time starts again.
        previous.freed = now;
    } else {
        blocks_.emplace_hint(next, begin, Block{bytes, now});
    }
    bytes_ += bytes;
    // Either the enlarged previous block or the one just inserted before next.
    auto merged = std::prev(next);
    if (joinsNext) {
        merged->second.bytes += next->second.bytes;
        blocks_.erase(next);
    }
    if (merged->second.bytes > bound_ + beyond_)
        Drop(merged, release);
    // Over the bound: the blocks freed longest ago go first.
    while (bytes_ > bound_ + beyond_) {
        // With a bound of 100, separate blocks of 60 and then 30 kept, and 20 coming in, the 60
        // goes and 50 stay.
        auto oldest = blocks_.begin();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->second.freed < oldest->second.freed)
                oldest = it;
        Drop(oldest, release);
    }
}

void FreeBlocks::KeepBeyondBound(uintptr_t begin, size_t bytes, Clock::time_point now,
                                 std::vector<Range>& release) {
    // Raised first, since Keep measures against the sum of both and could otherwise refuse the
    // block or evict others.
    beyond_ += bytes;
    Keep(begin, bytes, now, release);
}

FreeBlocks::Clock::time_point FreeBlocks::Expire(Clock::time_point now, std::vector<Range>& release) {
    Clock::time_point next = Clock::time_point::max();
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        const Clock::time_point due = it->second.freed + keepFor_;
        if (due <= now) {
            beyond_ -= std::min(beyond_, it->second.bytes);
            // The iterator moves on before Drop erases the block it pointed to.
            Drop(it++, release);
        } else {
            next = std::min(next, due);
            ++it;
        }
    }
    if (blocks_.empty())
        beyond_ = 0;
    return next;
}

std::vector<FreeBlocks::Range> FreeBlocks::Blocks() const {
    std::vector<Range> out;
    out.reserve(blocks_.size());
    for (const auto& [begin, block] : blocks_)
        out.push_back({begin, block.bytes});
    return out;
}

void FreeBlocks::Put(uintptr_t begin, size_t bytes, Clock::time_point freed, std::vector<Range>& release) {
    try {
        blocks_.emplace(begin, Block{bytes, freed});
        bytes_ += bytes;
    } catch (...) {
        release.push_back({begin, bytes});
    }
}

void FreeBlocks::Drop(std::map<uintptr_t, Block>::iterator it, std::vector<Range>& release) {
    // Noted first: should push_back throw, the block is still in the map and still counted.
    release.push_back({it->first, it->second.bytes});
    bytes_ -= it->second.bytes;
    blocks_.erase(it);
}

} // namespace kestrom
