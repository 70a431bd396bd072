#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kestrom {

// Asks the system to back a large buffer with huge pages where it can (Linux, transparent huge
// pages in "madvise" mode). Filling a fresh buffer of a hundred megabytes otherwise costs a page
// fault per 4 KB, which on some virtual machines takes longer than producing the data.
void AdviseHugePages(const void* data, size_t bytes);

// Reserves room for `n` more items (at least doubling, as push_back would, but not past `limit`
// items where the caller knows how many can come) and advises it.
template <class T, class A>
void ReserveLarge(std::vector<T, A>& v, size_t n, size_t limit = static_cast<size_t>(-1)) {
    if (v.capacity() - v.size() >= n)
        return;
    v.reserve(std::max(v.size() + n, std::min(v.capacity() * 2, limit)));
    AdviseHugePages(v.data(), v.capacity() * sizeof(T));
}

} // namespace kestrom
