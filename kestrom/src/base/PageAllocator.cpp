#include "base/PageAllocator.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "base/FreeBlocks.h"

#include <condition_variable>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#endif

#include <cstdint>

namespace kestrom {

#ifndef _WIN32
namespace {

// Freed blocks are kept for this long at most: a world's load frees its reading buffers just
// before the first frame asks for its own, and a block nobody took by then is not waited for.
constexpr auto kKeptFor = std::chrono::milliseconds(500);
// And at most this much: a load of a million triangles frees about 100 MB of reading buffers
// (chunks read from the file, the polygon list, the points' brightness) which its first frame
// needs three times over; a bound set as a share of what is mapped would refuse them just then,
// as the load's scratch is big against what it keeps.
constexpr size_t kKeptBound = size_t{128} << 20;

size_t PageBytes() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t WholePages(size_t bytes) {
    return (bytes + PageBytes() - 1) & ~(PageBytes() - 1);
}

void Unmap(const std::vector<FreeBlocks::Range>& ranges) {
    for (const FreeBlocks::Range& r : ranges)
        munmap(reinterpret_cast<void*>(r.begin), r.bytes);
}

// The process's kept blocks. Never destroyed: the world's pools are freed by static destructors
// too, in no known order, some after the reaper below has closed it.
class KeptBlocks {
public:
    static KeptBlocks& Get() {
        alignas(KeptBlocks) static unsigned char storage[sizeof(KeptBlocks)];
        static KeptBlocks* const kept = ::new (static_cast<void*>(storage)) KeptBlocks;
        return *kept;
    }

    void* Take(size_t bytes) {
        std::vector<FreeBlocks::Range> release;
        uintptr_t p = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            p = bytes >= kHugePage ? blocks_.Take(bytes, kHugePage, FreeBlocks::Cut::Front, release)
                                   : blocks_.Take(bytes, PageBytes(), FreeBlocks::Cut::Back, release);
        }
        Unmap(release);
        return reinterpret_cast<void*>(p);
    }

    void Keep(void* p, size_t bytes) noexcept { Note(p, bytes, false); }
    void KeepWarm(void* p, size_t bytes) noexcept { Note(p, bytes, true); }

    size_t Bytes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return blocks_.Bytes();
    }

    // Gives back, until closed, the blocks nobody took in time; nothing while held.
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        std::vector<FreeBlocks::Range> release;
        while (!closed_) {
            if (holds_ > 0) {
                due_.wait(lock);
                continue;
            }
            const FreeBlocks::Clock::time_point due = blocks_.Expire(FreeBlocks::Clock::now(), release);
            if (!release.empty()) {
                lock.unlock();
                Unmap(release);
                release.clear();
                lock.lock();
            } else if (due == FreeBlocks::Clock::time_point::max()) {
                due_.wait(lock);
            } else {
                due_.wait_until(lock, due);
            }
        }
    }

    void Hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++holds_;
    }
    // The last hold let go: what is due by then goes at once.
    void LetGo() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--holds_ == 0)
            due_.notify_all();
    }

    // Gives back every kept block, and from now on every freed one at once.
    void Close() {
        std::vector<FreeBlocks::Range> release;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
            blocks_.Expire(FreeBlocks::Clock::time_point::max(), release);
            due_.notify_all();
        }
        Unmap(release);
    }

private:
    // Notes a block given back for the reaper; warm blocks are kept beyond the bound.
    void Note(void* p, size_t bytes, bool warm) noexcept {
        std::vector<FreeBlocks::Range> release;
        try {
            std::lock_guard<std::mutex> lock(mutex_);
            if (closed_) {
                munmap(p, bytes);
                return;
            }
            StartReaper();
            const bool wasEmpty = blocks_.Bytes() == 0;
            const uintptr_t at = reinterpret_cast<uintptr_t>(p);
            if (warm)
                blocks_.KeepBeyondBound(at, bytes, FreeBlocks::Clock::now(), release);
            else
                blocks_.Keep(at, bytes, FreeBlocks::Clock::now(), release);
            if (wasEmpty)
                due_.notify_one();
        } catch (...) {
            munmap(p, bytes); // not noted (or no reaper to give it back later): given back at once
        }
        Unmap(release);
    }

    KeptBlocks() = default;

    // The reaper's thread runs until the library is unloaded or the process ends: then the
    // reaper's end closes the kept blocks and waits for the thread, whose code goes with the
    // library.
    void StartReaper() {
        struct Reaper {
            explicit Reaper(KeptBlocks& kept) : kept(kept), thread([this] { this->kept.Run(); }) {}
            ~Reaper() {
                kept.Close();
                thread.join();
            }
            KeptBlocks& kept;
            std::thread thread;
        };
        if (!started_) {
            static Reaper reaper(*this);
            started_ = true;
        }
    }

    std::mutex mutex_;
    std::condition_variable due_;
    FreeBlocks blocks_{kKeptBound, kKeptFor, size_t{1} << 20};
    bool started_ = false, closed_ = false;
    int holds_ = 0;
};

} // namespace
#endif

void* MapPages(size_t bytes) {
#ifdef _WIN32
    void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p)
        throw std::bad_alloc();
    return p;
#else
    bytes = WholePages(bytes);
    // A block freed a moment ago has its pages in place already.
    if (void* kept = KeptBlocks::Get().Take(bytes))
        return kept;
    return MapFreshPages(bytes);
#endif
}

void* MapFreshPages(size_t bytes) {
#ifdef _WIN32
    return MapPages(bytes);
#else
    bytes = WholePages(bytes);
    // Blocks of a huge page or more start on a huge-page boundary and ask for huge pages: filling
    // a big pool then takes one fault per 2 MB instead of one per 4 kB, which in a loaded world of
    // a million polygons is most of the cost of first touching its memory (in a virtual machine a
    // small page's first touch can cost tens of microseconds).
    if (bytes < kHugePage) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    void* raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const size_t tail = start + bytes + kHugePage - (aligned + bytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
#endif
}

void UnmapPages(void* p, size_t bytes) {
#ifdef _WIN32
    (void)bytes;
    VirtualFree(p, 0, MEM_RELEASE);
#else
    // Kept a while for the next block asked for; given back when nobody takes it.
    KeptBlocks::Get().Keep(p, WholePages(bytes));
#endif
}

void KeepWarmPages(void* p, size_t bytes) {
#ifdef _WIN32
    UnmapPages(p, bytes);
#else
    KeptBlocks::Get().KeepWarm(p, WholePages(bytes));
#endif
}

void GiveBackPagesPast(void* p, size_t used, size_t bytes) {
#ifdef _WIN32
    (void)p;
    (void)used;
    (void)bytes;
#else
    const auto begin = reinterpret_cast<uintptr_t>(p);
    const size_t unit = bytes >= kHugePage && begin % kHugePage == 0 ? kHugePage : PageBytes();
    const uintptr_t from = (begin + used + unit - 1) & ~uintptr_t{unit - 1};
    const uintptr_t end = (begin + bytes) & ~uintptr_t{PageBytes() - 1};
    if (from < end)
        madvise(reinterpret_cast<void*>(from), end - from, MADV_DONTNEED);
#endif
}

KeptPagesHold::KeptPagesHold() {
#ifndef _WIN32
    KeptBlocks::Get().Hold();
#endif
}

KeptPagesHold::~KeptPagesHold() {
#ifndef _WIN32
    KeptBlocks::Get().LetGo();
#endif
}

size_t KeptPageBytes() {
#ifdef _WIN32
    return 0;
#else
    return KeptBlocks::Get().Bytes();
#endif
}

} // namespace kestrom
