// Welding groups points by exact position. The octant split about a reference point fixes the
// order of the entries; within an octant a hash on the exact coordinates finds a point's entry,
// so a build is linear in the number of points where a pairwise comparison would be quadratic,
// and yields the same entries in the same order. The group's points come from the engine in one
// call and are sorted by octant with a counting sort, and each octant is welded through a table
// of hashes that is sized by the positions found and reads a position only when the hashes agree
// (see ExactWelder), so a million points cost a few passes through memory and few random reads
// outside the cache.
#include "scene/WeldedPoints.h"

#include "engine/Qor.h"
#include "math/MathChecks.h"
#include "scene/Document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr int32_t kGrowStep = 4;
constexpr double kJoinTolerance = 1E-09;

} // namespace

// The welded positions of one group, entry k at k - 1.
struct WeldedPtsTable {
    int32_t group = 0;
    std::vector<WeldedPoints> entries;
};

namespace {

// The table of the open world's document. The undo entries keep the tables they give back; an
// edit of a table one of them keeps works on a copy, so what they keep never changes.
struct WeldTable {
    std::shared_ptr<WeldedPtsTable> table = std::make_shared<WeldedPtsTable>();
};

const WeldedPtsTable& Kept(Document& doc) {
    return *doc.Part<WeldTable>().table;
}

// The table to edit, a copy of its own once an undo entry keeps it.
WeldedPtsTable& Editable(Document& doc) {
    std::shared_ptr<WeldedPtsTable>& table = doc.Part<WeldTable>().table;
    if (table.use_count() > 1)
        table = std::make_shared<WeldedPtsTable>(*table);
    return *table;
}

// An empty table for group, to be filled: one an undo entry keeps is left to it, not copied.
WeldedPtsTable& Emptied(Document& doc, int32_t group) {
    std::shared_ptr<WeldedPtsTable>& table = doc.Part<WeldTable>().table;
    if (table.use_count() > 1)
        table = std::make_shared<WeldedPtsTable>();
    table->group = group;
    table->entries.clear();
    return *table;
}

std::vector<WeldedPoints>& Table(Document& doc) {
    return Editable(doc).entries;
}

std::vector<WeldedPoints>& Table() {
    return Table(Doc());
}

const std::vector<WeldedPoints>& KeptEntries() {
    return Kept(Doc()).entries;
}

std::function<void(bool)>& BusyCursorHook() {
    static std::function<void(bool)> hook;
    return hook;
}

// Shows the busy cursor for its lifetime, errors included.
class WeldBusy {
public:
    WeldBusy() {
        if (BusyCursorHook())
            BusyCursorHook()(false);
    }
    ~WeldBusy() {
        try {
            if (BusyCursorHook())
                BusyCursorHook()(true);
        } catch (...) {
            // A destructor must not throw; the next restoring call ends the busy state.
        }
    }
    WeldBusy(const WeldBusy&) = delete;
    WeldBusy& operator=(const WeldBusy&) = delete;
};

Vector3D PointXyz(int32_t point) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

// Octants in welding order: for z greater, the xy quadrants counter-clockwise from (+x, +y),
// then the same for z not greater. Equal coordinates always give the same octant.
int OctantOf(const Vector3D& p, const Vector3D& r) {
    const bool gx = p[0] > r[0];
    const bool gy = p[1] > r[1];
    const bool gz = p[2] > r[2];
    const int quadrant = gy ? (gx ? 0 : 1) : (gx ? 3 : 2);
    return quadrant + (gz ? 0 : 4);
}

// Advises a big buffer onto huge pages where the system has them: a million points make tens
// of megabytes, and on some virtual machines faulting in fresh 4 KB pages costs more than the
// weld itself.
void AdviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t{1} << 21;
    const auto begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Room for n items in a buffer kept from build to build.
template <class T> void ReserveKept(std::vector<T>& v, std::size_t n) {
    if (v.capacity() >= n)
        return;
    v.reserve(std::max(n, v.capacity() * 2));
    AdviseHugePages(v.data(), v.capacity() * sizeof(T));
}

// Exact coordinates as a hash key; -0 and +0 compare equal, so they share a key.
struct ExactKey {
    uint64_t x, y, z;
    bool operator==(const ExactKey&) const = default;
};

uint64_t Bits(double v) {
    return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v);
}

struct ExactKeyHash {
    std::size_t operator()(const ExactKey& k) const noexcept {
        uint64_t h = k.x * 0x9E3779B97F4A7C15ULL;
        h ^= k.y + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
        h ^= k.z + 0x94D049BB133111EBULL + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// The hash's bits stirred so that every bit depends on all of them: whole-number coordinates
// leave the low bits of their doubles zero.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 33);
}

// An array of plain values kept from build to build and never cleared on growth: every pass
// writes before it reads, so zeroing it first would be one more trip through memory.
template <class T> class KeptArray {
public:
    T* Room(std::size_t n) {
        if (n > capacity_) {
            capacity_ = std::max(n, 2 * capacity_);
            data_ = std::make_unique_for_overwrite<T[]>(capacity_);
            AdviseHugePages(data_.get(), capacity_ * sizeof(T));
        }
        return data_.get();
    }
    T* Data() const { return data_.get(); }

private:
    std::unique_ptr<T[]> data_;
    std::size_t capacity_ = 0;
};

// What ExactWelder takes for a position to leave out, and for one with a NaN coordinate.
constexpr uint32_t kSkipped = UINT32_MAX;
constexpr uint32_t kAlone = UINT32_MAX - 1;

// The hash of a key, below kAlone.
uint32_t KeyHash(const ExactKey& key) {
    return std::min(static_cast<uint32_t>(Mix(ExactKeyHash()(key)) >> 32), kAlone - 1);
}

// The hash of an exact position, below kAlone, or kAlone when a coordinate is NaN.
uint32_t PositionHash(const double* p) {
    if (std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]))
        return kAlone;
    return KeyHash({Bits(p[0]), Bits(p[1]), Bits(p[2])});
}

// A table slot: a position's number + 1 (0 when empty) beside its hash, or, in the narrow form,
// the number in the low 20 bits beside the hash's top 12 bits. The narrow table is half the size,
// so more of a big one stays in the core's cache; it serves while the positions' numbers fit.
struct WideSlot {
    static constexpr std::size_t kMaxKeys = UINT32_MAX;
    uint32_t hash;
    uint32_t key;
    static WideSlot Make(uint32_t h, std::size_t key) { return {h, static_cast<uint32_t>(key)}; }
    bool Empty() const { return key == 0; }
    bool Matches(uint32_t h) const { return hash == h; }
    std::size_t Key() const { return key; }
};
struct NarrowSlot {
    static constexpr int kKeyBits = 20;
    static constexpr std::size_t kMaxKeys = (std::size_t{1} << kKeyBits) - 1;
    uint32_t bits;
    static NarrowSlot Make(uint32_t h, std::size_t key) {
        return {(h >> kKeyBits << kKeyBits) | static_cast<uint32_t>(key)};
    }
    bool Empty() const { return bits == 0; }
    bool Matches(uint32_t h) const { return ((bits ^ h) >> kKeyBits) == 0; }
    std::size_t Key() const { return bits & kMaxKeys; }
};

// Finds, for positions taken in order, the first at each exact position: linear probing over a
// power-of-two table, at most half full, of slots that hold a position's hash beside its number,
// with the positions kept once each in the order they were first seen. A probe reads a kept
// position only when the hashes agree, so a miss costs one read of the table, which is sized by
// the positions found (starting at a quarter of the slots of one per point) rather than the
// points; a hit mostly reads a position seen shortly before, still in the cache. Its memory is
// kept from one weld to the next.
class ExactWelder {
public:
    // For the k-th position hashOf(k) gives its PositionHash, or kSkipped to leave it out (asked
    // once for each k, in order), and position(k, xyz) its coordinates. Then, for each position in order,
    // open(k) is called for the first at its exact position (or any with a NaN, which equals nothing) and
    // returns the entry it made; join(k, entry) for the others.
    template <class HashOf, class Position, class Open, class Join>
    void Weld(std::size_t n, HashOf&& hashOf, Position&& position, Open&& open, Join&& join) {
        // Positions are at most the points.
        if (n <= NarrowSlot::kMaxKeys)
            WeldWith(narrow_, n, hashOf, position, open, join);
        else
            WeldWith(wide_, n, hashOf, position, open, join);
    }

private:
    static constexpr std::size_t kAhead = 16;
    static constexpr std::size_t kRing = 32;
    static_assert(kRing > kAhead, "the ring holds the hashes from the probed position to the one ahead");
    static constexpr std::size_t kAheadFromBytes = std::size_t{1} << 18;
    struct Keyed {
        ExactKey key;
        std::size_t entry;
    };

    template <class Slot, class HashOf, class Position, class Open, class Join>
    void WeldWith(std::vector<Slot>& table, std::size_t n, HashOf& hashOf, Position& position, Open& open,
                  Join& join) {
        std::size_t capacity = 16;
        while (capacity < n / 2)
            capacity *= 2;
        Reset(table, capacity);
        keys_.clear();
        ReserveKept(keys_, n / 4);
        // Each hash is worked out a few positions ahead and waits in a ring, so that working it
        // out does not hold up the probes, which depend on it, and the slot of a big table can
        // be asked for ahead: in a big table most slots are outside the core's own cache, and
        // the probes do not depend on each other. A small table stays in the cache, where asking
        // costs more than it saves.
        const bool ahead = table.size() * sizeof(Slot) >= kAheadFromBytes;
        std::array<uint32_t, kRing> ring{};
        for (std::size_t k = 0; k < std::min(kAhead, n); ++k)
            ring[k] = hashOf(k);
        for (std::size_t k = 0; k < n; ++k) {
            if (k + kAhead < n) {
                const uint32_t later = hashOf(k + kAhead);
                ring[(k + kAhead) % kRing] = later;
                if (ahead && later < kAlone)
                    __builtin_prefetch(&table[later & mask_]);
            }
            const uint32_t h = ring[k % kRing];
            if (h == kSkipped)
                continue;
            if (h == kAlone) {
                open(k);
                continue;
            }
            double p[3];
            position(k, p);
            const ExactKey key{Bits(p[0]), Bits(p[1]), Bits(p[2])};
            for (std::size_t s = h & mask_;; s = (s + 1) & mask_) {
                Slot& slot = table[s];
                if (slot.Empty()) {
                    keys_.push_back({key, open(k)});
                    slot = Slot::Make(h, keys_.size());
                    if (2 * keys_.size() > table.size())
                        Grow(table);
                    break;
                }
                if (slot.Matches(h) && keys_[slot.Key() - 1].key == key) {
                    join(k, keys_[slot.Key() - 1].entry);
                    break;
                }
            }
        }
    }

    template <class Slot> void Reset(std::vector<Slot>& table, std::size_t capacity) {
        ReserveKept(table, capacity);
        table.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }
    // Twice the slots, the kept positions placed again in order.
    template <class Slot> void Grow(std::vector<Slot>& table) {
        Reset(table, 2 * table.size());
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const uint32_t h = KeyHash(keys_[i].key);
            for (std::size_t s = h & mask_;; s = (s + 1) & mask_)
                if (table[s].Empty()) {
                    table[s] = Slot::Make(h, i + 1);
                    break;
                }
        }
    }

    std::vector<NarrowSlot> narrow_;
    std::vector<WideSlot> wide_;
    std::vector<Keyed> keys_;
    std::size_t mask_ = 0;
};

// Welds one bucket's free records into new entries at the end of list, which may hold at most
// limit entries. Entries are remembered by index: the list moves as it grows.
void WeldBucket(std::span<WeldPtRecord> bucket, std::vector<WeldedPoints>& list, std::size_t limit) {
    ExactWelder welder;
    welder.Weld(
        bucket.size(),
        [&](std::size_t k) {
            const WeldPtRecord& rec = bucket[k];
            const double p[3] = {rec.X, rec.Y, rec.Z};
            return rec.Welded == 0 ? PositionHash(p) : kSkipped;
        },
        [&](std::size_t k, double* p) {
            const WeldPtRecord& rec = bucket[k];
            p[0] = rec.X;
            p[1] = rec.Y;
            p[2] = rec.Z;
        },
        [&](std::size_t k) {
            if (list.size() >= limit)
                RaiseRunTimeError(errSubscriptOutOfRange);
            list.emplace_back().AddPt(bucket[k].PtHandle, 0);
            return list.size() - 1;
        },
        [&](std::size_t k, std::size_t entry) {
            list[entry].AddPt(bucket[k].PtHandle, 0);
            bucket[k].Welded = -1;
        });
}

// Points from which a build works side by side on several threads: below it starting the threads
// costs more than they save.
constexpr std::size_t kSideBySideFrom = std::size_t{1} << 16;

// Runs work(lane) for lanes 0 to lanes - 1, lane 0 on the calling thread and the others on
// threads of their own, and passes on the first failure once all have ended.
template <class Work> void SideBySide(std::size_t lanes, const Work& work) {
    if (lanes == 1) {
        work(0);
        return;
    }
    std::vector<std::exception_ptr> failed(lanes);
    {
        std::vector<std::jthread> threads;
        threads.reserve(lanes);
        const auto run = [&](std::size_t lane) {
            try {
                work(lane);
            } catch (...) {
                failed[lane] = std::current_exception();
            }
        };
        for (std::size_t lane = 1; lane < lanes; ++lane)
            threads.emplace_back(run, lane);
        run(0);
    }
    for (const std::exception_ptr& e : failed)
        if (e)
            std::rethrow_exception(e);
}

// The points of a build: handles and positions in walk order, their octants, and their indices
// octant by octant (walk order within each). Kept from build to build like the table. The
// positions' hashes are worked out by the weld as it reaches them, not in a pass of their own:
// at a million points the hashing then fills the weld's waits on memory, and an array of hashes
// is neither written nor read back.
struct OctantPoints {
    static constexpr std::size_t kLanes = 8;
    KeptArray<int32_t> handle;
    KeptArray<double> xyz;
    KeptArray<uint8_t> octant;
    KeptArray<uint32_t> order;
    std::array<std::size_t, 9> start{};

    // Sorts the first n points by octant, keeping their order within each. A big build splits
    // its points in runs side by side: each run counts its octants, and then places its points
    // after those of the earlier runs.
    void Split(std::size_t n, const Vector3D& reference) {
        uint8_t* oct = octant.Room(n);
        uint32_t* ord = order.Room(n);
        const double* p = xyz.Data();
        const std::size_t lanes = n < kSideBySideFrom ? 1 : kLanes;
        const auto first = [n, lanes](std::size_t lane) { return n * lane / lanes; };
        // A run's counts, and then the places of its next points, octant by octant.
        struct alignas(64) Run {
            std::array<std::size_t, 8> at;
        };
        std::array<Run, kLanes> runs{};
        // The runs copy what they read into locals: their stores of single bytes could otherwise
        // alias it, and every point would read it again.
        SideBySide(lanes, [&runs, first, oct, p, reference](std::size_t lane) {
            std::array<std::size_t, 8> count{};
            for (std::size_t i = first(lane), end = first(lane + 1); i < end; ++i) {
                const Vector3D v{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
                oct[i] = static_cast<uint8_t>(OctantOf(v, reference));
                ++count[oct[i]];
            }
            runs[lane].at = count;
        });
        std::size_t placed = 0;
        for (std::size_t o = 0; o < 8; ++o) {
            start[o] = placed;
            for (std::size_t lane = 0; lane < lanes; ++lane)
                placed += std::exchange(runs[lane].at[o], placed);
        }
        start[8] = placed;
        SideBySide(lanes, [&runs, first, oct, ord](std::size_t lane) {
            std::array<std::size_t, 8> at = runs[lane].at;
            for (std::size_t i = first(lane), end = first(lane + 1); i < end; ++i)
                ord[at[oct[i]]++] = static_cast<uint32_t>(i);
        });
    }
};

OctantPoints& KeptPoints() {
    static OctantPoints points;
    return points;
}

// Reads the group's points, handles and positions, into points; returns how many. The points in
// one call: reading them one by one costs a look-up by handle each. Most polygons have three or
// four points, so the first call nearly always has room for all.
std::size_t ReadGroupPoints(int32_t group, OctantPoints& points) {
    std::size_t room = 4 * static_cast<std::size_t>(std::max(0, QOR_group_get_number_of_polygons(group)));
    std::size_t n = 0;
    for (;;) {
        n = static_cast<std::size_t>(
            std::max(0, QOR_group_get_points(group, points.handle.Room(room), points.xyz.Room(3 * room),
                                             static_cast<int32_t>(std::min<std::size_t>(room, INT32_MAX)))));
        if (n <= room)
            break;
        room = n;
    }
    return n;
}

// Welds octant o of the split points into new entries at the end of list, which may hold at most
// limit entries.
void WeldOctant(const OctantPoints& points, std::size_t o, ExactWelder& welder,
                std::vector<WeldedPoints>& list, std::size_t limit) {
    const double* xyz = points.xyz.Data();
    const int32_t* handle = points.handle.Data();
    const uint32_t* order = points.order.Data() + points.start[o];
    welder.Weld(
        points.start[o + 1] - points.start[o],
        [&](std::size_t k) { return PositionHash(xyz + 3 * std::size_t{order[k]}); },
        [&](std::size_t k, double* p) { std::copy_n(xyz + 3 * std::size_t{order[k]}, 3, p); },
        [&](std::size_t k) {
            if (list.size() >= limit)
                RaiseRunTimeError(errSubscriptOutOfRange);
            list.emplace_back().AddPt(handle[order[k]], 0);
            return list.size() - 1;
        },
        [&](std::size_t k, std::size_t entry) { list[entry].AddPt(handle[order[k]], 0); });
}

// A welder and a list of entries per octant, kept from build to build. Each octant's lie apart
// from the others' in memory: threads writing into one cache line would wait on each other.
struct alignas(128) OctantWelder {
    ExactWelder welder;
    std::vector<WeldedPoints> entries;
};
using OctantWelders = std::array<OctantWelder, 8>;

OctantWelders& KeptWelders() {
    static OctantWelders welders;
    return welders;
}

// Welds the split points octant after octant into new entries at the end of list. A big build
// welds its octants side by side, each into a list of its own, since no position lies in two
// octants; the lists then join the end of list in octant order.
void WeldOctants(const OctantPoints& points, std::vector<WeldedPoints>& list, std::size_t limit) {
    OctantWelders& kept = KeptWelders();
    if (points.start[8] < kSideBySideFrom) {
        for (std::size_t o = 0; o < 8; ++o)
            WeldOctant(points, o, kept[0].welder, list, limit);
        return;
    }
    for (OctantWelder& octant : kept)
        octant.entries.clear();
    SideBySide(8, [&](std::size_t o) {
        WeldOctant(points, o, kept[o].welder, kept[o].entries, kept[o].entries.max_size());
    });
    std::size_t opened = 0;
    for (const OctantWelder& octant : kept)
        opened += octant.entries.size();
    if (opened > limit - std::min(limit, list.size()))
        RaiseRunTimeError(errSubscriptOutOfRange);
    ReserveKept(list, list.size() + opened);
    for (OctantWelder& octant : kept) {
        std::move(octant.entries.begin(), octant.entries.end(), std::back_inserter(list));
        octant.entries.clear();
    }
}

WeldedPoints& AppendTableEntry() {
    if (Table().size() >= static_cast<std::size_t>(MaxWeldedPtsEntries))
        RaiseRunTimeError(errSubscriptOutOfRange);
    return Table().emplace_back();
}

} // namespace

// ---- WeldedPoints ---------------------------------------------------------------------------

static_assert(kGrowStep == 4, "the inline arrays hold the first grow step");

struct WeldedPoints::Spill {
    std::vector<int32_t> pts, pols;
};

WeldedPoints::WeldedPoints() = default;
WeldedPoints::~WeldedPoints() = default;
WeldedPoints::WeldedPoints(WeldedPoints&&) noexcept = default;
WeldedPoints& WeldedPoints::operator=(WeldedPoints&&) noexcept = default;

WeldedPoints::WeldedPoints(const WeldedPoints& other)
    : numOfPts_(other.numOfPts_), capacity_(other.capacity_), pts_(other.pts_), pols_(other.pols_),
      spill_(other.spill_ ? std::make_unique<Spill>(*other.spill_) : nullptr) {}

WeldedPoints& WeldedPoints::operator=(const WeldedPoints& other) {
    if (this != &other)
        *this = WeldedPoints(other);
    return *this;
}

int32_t* WeldedPoints::Pts() {
    return spill_ ? spill_->pts.data() : pts_.data();
}
int32_t* WeldedPoints::Pols() {
    return spill_ ? spill_->pols.data() : pols_.data();
}
const int32_t* WeldedPoints::Pts() const {
    return spill_ ? spill_->pts.data() : pts_.data();
}
const int32_t* WeldedPoints::Pols() const {
    return spill_ ? spill_->pols.data() : pols_.data();
}

void WeldedPoints::AddPt(int32_t point, int32_t polygon) {
    const int32_t at = numOfPts_ + 1;
    if (at > capacity_) {
        const auto size = static_cast<std::size_t>(capacity_ + kGrowStep + 1);
        if (!spill_)
            spill_ = std::make_unique<Spill>(Spill{std::vector<int32_t>(pts_.begin(), pts_.end()),
                                                   std::vector<int32_t>(pols_.begin(), pols_.end())});
        spill_->pts.resize(size, 0);
        spill_->pols.resize(size, 0);
        capacity_ += kGrowStep;
    }
    Pts()[at] = point;
    Pols()[at] = polygon;
    ++numOfPts_;
}

int32_t WeldedPoints::Point(int32_t i) const {
    if (i < 0 || i > capacity_)
        RaiseRunTimeError(errSubscriptOutOfRange);
    return Pts()[i];
}

int32_t WeldedPoints::CorrsPol(int32_t i) const {
    if (i < 0 || i > capacity_)
        RaiseRunTimeError(errSubscriptOutOfRange);
    return Pols()[i];
}

bool WeldedPoints::RemovePt(int32_t point) {
    int32_t* pts = Pts();
    int32_t* pols = Pols();
    int32_t kept = 0;
    for (int32_t i = 1; i <= numOfPts_; ++i) {
        if (pts[i] == point)
            continue;
        ++kept;
        pts[kept] = pts[i];
        pols[kept] = pols[i];
    }
    for (int32_t i = kept + 1; i <= numOfPts_; ++i) {
        pts[i] = 0;
        pols[i] = 0;
    }
    numOfPts_ = kept;
    return true;
}

// ---- The table ------------------------------------------------------------------------------

int32_t NumOfWeldedPts() {
    return NumOfWeldedPts(Doc());
}

const WeldedPoints& WeldedPts(int32_t k) {
    return WeldedPts(Doc(), k);
}

int32_t NumOfWeldedPts(Document& doc) {
    return static_cast<int32_t>(Kept(doc).entries.size());
}

const WeldedPoints& WeldedPts(Document& doc, int32_t k) {
    if (k < 1 || k > NumOfWeldedPts(doc))
        RaiseRunTimeError(errSubscriptOutOfRange);
    return Kept(doc).entries[static_cast<std::size_t>(k - 1)];
}

WeldedPoints& EditWeldedPts(int32_t k) {
    if (k < 1 || k > NumOfWeldedPts())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return Table()[static_cast<std::size_t>(k - 1)];
}

int32_t WeldedPtsGroup() {
    return Kept(Doc()).group;
}

void ReleaseWeldedPts() {
    Doc().Part<WeldTable>().table = std::make_shared<WeldedPtsTable>();
    KeptPoints() = OctantPoints{};
    KeptWelders() = OctantWelders{};
}

WeldedPtsSnapshot SnapshotWeldedPts() {
    Document* doc = CurrentDocument();
    if (!doc)
        return nullptr;
    return doc->Part<WeldTable>().table;
}

bool RestoreWeldedPts(const WeldedPtsSnapshot& snapshot) {
    Document* doc = CurrentDocument();
    if (!doc || !snapshot)
        return false;
    // Shared again, so the next edit copies it and the snapshot stays as it is.
    doc->Part<WeldTable>().table = std::const_pointer_cast<WeldedPtsTable>(snapshot);
    return true;
}

void WeldBucketPointsInto(std::span<WeldPtRecord> bucket, std::vector<WeldedPoints>& destination) {
    WeldBucket(bucket, destination, destination.max_size());
}

void BuildGroupWeldedPointsInto(int32_t group, std::vector<WeldedPoints>& destination) {
    const WeldBusy busy;
    Vector3D reference{};
    QOR_group_get_location(group, &reference[0], &reference[1], &reference[2]);
    OctantPoints& points = KeptPoints();
    const std::size_t n = ReadGroupPoints(group, points);
    points.Split(n, reference);
    // Entries are at most the points.
    const auto limit = static_cast<std::size_t>(MaxWeldedPtsEntries);
    ReserveKept(destination, destination.size() + std::min(n, limit));
    WeldOctants(points, destination, limit);
}

void BuildGroupWeldedPoints(int32_t group) {
    BuildGroupWeldedPointsInto(group, Emptied(Doc(), group).entries);
}

void BuildPtsWeldedPoints(std::span<const int32_t> points, std::vector<WeldedPoints>& destination,
                          const Vector3D& centre) {
    const WeldBusy busy;
    // The working memory of the group builds serves here too: fresh memory for every weld of a
    // big selection would cost more in page faults than the weld.
    OctantPoints& read = KeptPoints();
    int32_t* handle = read.handle.Room(points.size());
    double* xyz = read.xyz.Room(3 * points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        handle[i] = points[i];
        const Vector3D p = PointXyz(points[i]);
        std::copy_n(p.data(), 3, xyz + 3 * i);
    }
    read.Split(points.size(), centre);
    // Entries are at most the points: the list never moves its entries while it grows.
    destination.reserve(destination.size() + points.size());
    WeldOctants(read, destination, destination.max_size());
}

bool PartWeldedPoints(int32_t group) {
    const WeldedPtsTable& kept = Kept(Doc());
    if (group == 0 || kept.group != group || kept.entries.empty())
        return false;
    // Where each point of the group lies, from one read of them all.
    OctantPoints& points = KeptPoints();
    const std::size_t n = ReadGroupPoints(group, points);
    std::unordered_map<int32_t, const double*> at;
    at.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        at.emplace(points.handle.Data()[i], points.xyz.Data() + 3 * i);
    const auto near = [](const double* p, const double* q) {
        return std::abs(p[0] - q[0]) < kJoinTolerance && std::abs(p[1] - q[1]) < kJoinTolerance &&
               std::abs(p[2] - q[2]) < kJoinTolerance;
    };
    // Whether the entry holds a point gone from the group or lying apart from its first one.
    const auto holds = [&](const WeldedPoints& entry) {
        const double* first = nullptr;
        for (int32_t i = 1; i <= entry.NumOfPts(); ++i) {
            const auto found = at.find(entry.Point(i));
            if (found == at.end())
                return false;
            if (!first)
                first = found->second;
            else if (!near(found->second, first))
                return false;
        }
        return true;
    };
    if (std::all_of(kept.entries.begin(), kept.entries.end(), holds))
        return false;
    // Each entry keeps the points still in the group that lie with its first one; the others
    // open entries of their own at the end, those of one entry that lie together sharing one.
    // Points of two entries never come together: only a build welds.
    std::vector<WeldedPoints> entries;
    std::vector<WeldedPoints> parted;
    entries.reserve(kept.entries.size());
    for (const WeldedPoints& entry : kept.entries) {
        std::vector<std::pair<const double*, WeldedPoints>> places;
        for (int32_t i = 1; i <= entry.NumOfPts(); ++i) {
            const auto found = at.find(entry.Point(i));
            if (found == at.end())
                continue;
            const auto with = std::find_if(places.begin(), places.end(),
                                           [&](const auto& p) { return near(found->second, p.first); });
            if (with == places.end())
                places.emplace_back(found->second, WeldedPoints())
                    .second.AddPt(entry.Point(i), entry.CorrsPol(i));
            else
                with->second.AddPt(entry.Point(i), entry.CorrsPol(i));
        }
        for (std::size_t k = 0; k < places.size(); ++k)
            (k == 0 ? entries : parted).push_back(std::move(places[k].second));
    }
    std::move(parted.begin(), parted.end(), std::back_inserter(entries));
    if (entries.size() > static_cast<std::size_t>(MaxWeldedPtsEntries))
        RaiseRunTimeError(errSubscriptOutOfRange);
    Emptied(Doc(), group).entries = std::move(entries);
    return true;
}

int32_t FindWeldedPointsEntry(int32_t point) {
    const std::vector<WeldedPoints>& table = KeptEntries();
    for (int32_t k = 1; k <= static_cast<int32_t>(table.size()); ++k) {
        const WeldedPoints& entry = table[static_cast<std::size_t>(k - 1)];
        for (int32_t i = 1; i <= entry.NumOfPts(); ++i)
            if (entry.Point(i) == point)
                return k;
    }
    return 0;
}

void RemovePolFromWeldedPoints(int32_t polygon) {
    for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
        const int32_t k = FindWeldedPointsEntry(pt);
        if (k == 0)
            continue;
        WeldedPoints& entry = EditWeldedPts(k);
        entry.RemovePt(pt);
        if (entry.NumOfPts() == 0)
            RemoveWeldedPointsEntry(k);
    }
}

void AddPolToWeldedPoints(int32_t polygon) {
    for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
        const Vector3D p = PointXyz(pt);
        bool joined = false;
        for (WeldedPoints& entry : Table()) {
            const Vector3D q = PointXyz(entry.Point(1));
            if (std::abs(p[0] - q[0]) < kJoinTolerance && std::abs(p[1] - q[1]) < kJoinTolerance &&
                std::abs(p[2] - q[2]) < kJoinTolerance) {
                entry.AddPt(pt, 0);
                joined = true;
                break;
            }
        }
        if (!joined)
            AppendTableEntry().AddPt(pt, 0);
    }
}

void RemovePolsFromWeldedPoints(std::span<const int32_t> polygons) {
    if (polygons.empty() || KeptEntries().empty())
        return;
    std::unordered_map<int32_t, std::size_t> entryOf;
    for (std::size_t k = 0; k < Table().size(); ++k)
        for (int32_t i = 1; i <= Table()[k].NumOfPts(); ++i)
            entryOf.emplace(Table()[k].Point(i), k);
    bool emptied = false;
    for (const int32_t polygon : polygons)
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
            const auto found = entryOf.find(pt);
            if (found == entryOf.end())
                continue;
            WeldedPoints& entry = Table()[found->second];
            entry.RemovePt(pt);
            emptied = emptied || entry.NumOfPts() == 0;
            entryOf.erase(found);
        }
    if (emptied)
        std::erase_if(Table(), [](const WeldedPoints& entry) { return entry.NumOfPts() == 0; });
}

void AddPolsToWeldedPoints(std::span<const int32_t> polygons) {
    // Entries by the 1e-9 cell of their first point: a point within the tolerance of it lies in
    // the same or a neighbouring cell, and the lowest matching entry is the one a scan finds.
    using Cell = std::array<int64_t, 3>;
    struct CellHash {
        std::size_t operator()(const Cell& c) const {
            uint64_t h = 1469598103934665603ull;
            for (const int64_t v : c)
                h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    const auto cellOf = [](const Vector3D& p) {
        Cell c{};
        for (std::size_t k = 0; k < 3; ++k) {
            const double v = std::floor(p[k] / kJoinTolerance);
            c[k] = std::isnan(v) ? 0 : static_cast<int64_t>(std::clamp(v, -9e18, 9e18));
        }
        return c;
    };
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells;
    std::vector<Vector3D> firsts;
    firsts.reserve(Table().size());
    for (std::size_t k = 0; k < Table().size(); ++k) {
        firsts.push_back(PointXyz(Table()[k].Point(1)));
        cells[cellOf(firsts.back())].push_back(k);
    }
    for (const int32_t polygon : polygons)
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
            const Vector3D p = PointXyz(pt);
            const Cell c = cellOf(p);
            std::size_t best = Table().size();
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dz = -1; dz <= 1; ++dz) {
                        const auto found = cells.find(Cell{c[0] + dx, c[1] + dy, c[2] + dz});
                        if (found == cells.end())
                            continue;
                        for (const std::size_t k : found->second) {
                            const Vector3D& q = firsts[k];
                            if (k < best && std::abs(p[0] - q[0]) < kJoinTolerance &&
                                std::abs(p[1] - q[1]) < kJoinTolerance &&
                                std::abs(p[2] - q[2]) < kJoinTolerance)
                                best = k;
                        }
                    }
            if (best < Table().size()) {
                Table()[best].AddPt(pt, 0);
                continue;
            }
            AppendTableEntry().AddPt(pt, 0);
            firsts.push_back(p);
            cells[c].push_back(Table().size() - 1);
        }
}

void RemoveWeldedPointsEntry(int32_t k) {
    if (k < 1 || k > NumOfWeldedPts())
        RaiseRunTimeError(errSubscriptOutOfRange);
    Table().erase(Table().begin() + (k - 1));
}

void SetWeldBusyCursor(std::function<void(bool restore)> setMousePtrToHourGlass) {
    BusyCursorHook() = std::move(setMousePtrToHourGlass);
}
