// Welding groups points by exact position. The octant split about a reference point fixes the
// order of the entries; within an octant a hash on the exact coordinates finds a record's entry,
// so a build is linear in the number of points where a pairwise comparison would be quadratic,
// and yields the same entries in the same order. The hash table is open addressing over one
// array and entries keep their first points inline, so the time per point stays the same from
// small groups to a million points (no allocation per position, few cache misses per look-up).
#include "scene/WeldedPoints.h"

#include "engine/Qor.h"
#include "math/MathChecks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr int32_t kGrowStep = 4;
constexpr double kJoinTolerance = 1E-09;

std::vector<WeldedPoints> g_table; // entry k at k - 1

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

// Room for n items in a buffer kept from build to build, backed by huge pages where the system
// has them: a million points make tens of megabytes, and on some virtual machines faulting in
// fresh 4 KB pages costs more than the weld itself.
template <class T> void ReserveKept(std::vector<T>& v, std::size_t n) {
    if (v.capacity() >= n)
        return;
    v.reserve(std::max(n, v.capacity() * 2));
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t{1} << 21;
    const auto begin = (reinterpret_cast<uintptr_t>(v.data()) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(v.data()) + v.capacity() * sizeof(T)) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// The records of a build in walk order with their octants. Each octant is welded by a pass over
// them all that skips the other octants' records: reading them eight times costs less than
// laying a second copy out octant by octant in memory that has to be faulted in. Kept from
// build to build like the table.
struct OctantRecords {
    std::vector<WeldPtRecord> read;
    std::vector<uint8_t> octant;
    std::array<std::size_t, 8> count{};

    void Clear() {
        read.clear();
        octant.clear();
        count.fill(0);
    }
    void Reserve(std::size_t n) {
        ReserveKept(read, n);
        ReserveKept(octant, read.capacity());
    }
    void Add(const Vector3D& reference, int32_t point) {
        if (read.size() == read.capacity())
            Reserve(read.size() + 1);
        const Vector3D p = PointXyz(point);
        const int o = OctantOf(p, reference);
        read.push_back({point, p[0], p[1], p[2], 0, 0});
        octant.push_back(static_cast<uint8_t>(o));
        ++count[static_cast<std::size_t>(o)];
    }
    void Release() { *this = OctantRecords{}; }
};

OctantRecords& BuildRecords() {
    static OctantRecords records;
    return records;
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

// Entries by exact position: linear probing over a power-of-two array of entry numbers, at most
// half full, with the positions kept once per entry beside it. Its memory is kept from one set
// of records to the next.
class OpenEntries {
public:
    // Empties the table for about `expected` keys.
    void Reset(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected)
            capacity *= 2;
        if (slots_.size() == capacity) {
            std::fill(slots_.begin(), slots_.end(), 0u);
        } else {
            ReserveKept(slots_, capacity);
            slots_.assign(capacity, 0);
        }
        mask_ = capacity - 1;
        keys_.clear();
        ReserveKept(keys_, expected);
    }
    // The entry index of the key, or none; InsertAfterMiss then makes it `entry`.
    const std::size_t* Find(const ExactKey& key) {
        for (std::size_t i = Mix(ExactKeyHash()(key)) & mask_;; i = (i + 1) & mask_) {
            const uint32_t s = slots_[i];
            if (s == 0) {
                empty_ = i;
                return nullptr;
            }
            if (keys_[s - 1].key == key)
                return &keys_[s - 1].entry;
        }
    }
    // Puts the key that the last Find missed into the slot it stopped at.
    void InsertAfterMiss(const ExactKey& key, std::size_t entry) {
        keys_.push_back({key, entry});
        slots_[empty_] = static_cast<uint32_t>(keys_.size());
    }

private:
    // The hash's bits stirred so that the low ones, which pick the slot, depend on all of them:
    // whole-number coordinates leave the low bits of their doubles zero.
    static std::size_t Mix(uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ULL;
        return static_cast<std::size_t>(h ^ (h >> 33));
    }
    struct Keyed {
        ExactKey key;
        std::size_t entry;
    };
    std::vector<uint32_t> slots_; // key number + 1, 0 for empty
    std::vector<Keyed> keys_;
    std::size_t mask_ = 0;
    std::size_t empty_ = 0;
};

// The positions of the records being welded, kept from build to build with the table.
thread_local OpenEntries t_open;

// Welds one bucket's free records into new entries at the end of list, which may hold at most
// limit entries. Entries are remembered by index: the list moves as it grows.
// As WeldBucket, over the records that `take` accepts (by index), about `expected` of them.
template <class Take>
void WeldTaken(std::span<WeldPtRecord> records, std::size_t expected, Take take,
               std::vector<WeldedPoints>& list, std::size_t limit) {
    OpenEntries& open = t_open;
    open.Reset(expected);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The filter first: an octant's pass then reads only its own records, not every one.
        if (!take(i))
            continue;
        WeldPtRecord& rec = records[i];
        if (rec.Welded != 0)
            continue;
        // A NaN equals nothing, itself included: such a record always opens its own entry.
        const bool comparable = !std::isnan(rec.X) && !std::isnan(rec.Y) && !std::isnan(rec.Z);
        const ExactKey key{Bits(rec.X), Bits(rec.Y), Bits(rec.Z)};
        if (comparable) {
            if (const std::size_t* entry = open.Find(key)) {
                list[*entry].AddPt(rec.PtHandle, 0);
                rec.Welded = -1;
                continue;
            }
        }
        if (list.size() >= limit)
            RaiseRunTimeError(errSubscriptOutOfRange);
        list.emplace_back().AddPt(rec.PtHandle, 0);
        if (comparable)
            open.InsertAfterMiss(key, list.size() - 1);
    }
}

void WeldBucket(std::span<WeldPtRecord> bucket, std::vector<WeldedPoints>& list, std::size_t limit) {
    WeldTaken(
        bucket, bucket.size(), [](std::size_t) { return true; }, list, limit);
}

// Welds the records octant after octant.
void WeldOctants(OctantRecords& records, std::vector<WeldedPoints>& list, std::size_t limit) {
    for (std::size_t o = 0; o < 8; ++o)
        WeldTaken(
            records.read, records.count[o], [&](std::size_t i) { return records.octant[i] == o; }, list,
            limit);
}

WeldedPoints& AppendTableEntry() {
    if (g_table.size() >= static_cast<std::size_t>(MaxWeldedPtsEntries))
        RaiseRunTimeError(errSubscriptOutOfRange);
    return g_table.emplace_back();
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
    return static_cast<int32_t>(g_table.size());
}

WeldedPoints& WeldedPts(int32_t k) {
    if (k < 1 || k > NumOfWeldedPts())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return g_table[static_cast<std::size_t>(k - 1)];
}

void ReleaseWeldedPts() {
    g_table.clear();
    g_table.shrink_to_fit();
    BuildRecords().Release();
    t_open = OpenEntries{};
}

void WeldBucketPoints(std::span<WeldPtRecord> bucket) {
    WeldBucket(bucket, g_table, static_cast<std::size_t>(MaxWeldedPtsEntries));
}

void WeldBucketPointsInto(std::span<WeldPtRecord> bucket, std::vector<WeldedPoints>& destination) {
    WeldBucket(bucket, destination, destination.max_size());
}

void BuildGroupWeldedPoints(int32_t group) {
    const WeldBusy busy;
    g_table.clear();
    Vector3D reference{};
    QOR_group_get_location(group, &reference[0], &reference[1], &reference[2]);
    OctantRecords& records = BuildRecords();
    records.Clear();
    // Most polygons have three or four points; more only grows the buffers.
    records.Reserve(4 * static_cast<std::size_t>(std::max(0, QOR_group_get_number_of_polygons(group))));
    for (int32_t pol = QOR_group_get_first_polygon(group); pol != 0;
         pol = QOR_group_get_next_polygon(group, pol))
        for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0; pt = QOR_point_get_next_point(pt))
            records.Add(reference, pt);
    // Entries are at most the points.
    ReserveKept(g_table, std::min(records.read.size(), static_cast<std::size_t>(MaxWeldedPtsEntries)));
    WeldOctants(records, g_table, static_cast<std::size_t>(MaxWeldedPtsEntries));
}

void BuildPtsWeldedPoints(std::span<const int32_t> points, std::vector<WeldedPoints>& destination,
                          const Vector3D& centre) {
    const WeldBusy busy;
    ReleaseWeldedPts();
    OctantRecords records;
    for (const int32_t pt : points)
        records.Add(centre, pt);
    WeldOctants(records, destination, destination.max_size());
}

int32_t FindWeldedPointsEntry(int32_t point) {
    for (int32_t k = 1; k <= NumOfWeldedPts(); ++k) {
        const WeldedPoints& entry = g_table[static_cast<std::size_t>(k - 1)];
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
        WeldedPoints& entry = WeldedPts(k);
        entry.RemovePt(pt);
        if (entry.NumOfPts() == 0)
            RemoveWeldedPointsEntry(k);
    }
}

void AddPolToWeldedPoints(int32_t polygon) {
    for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
        const Vector3D p = PointXyz(pt);
        bool joined = false;
        for (WeldedPoints& entry : g_table) {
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

void RemoveWeldedPointsEntry(int32_t k) {
    if (k < 1 || k > NumOfWeldedPts())
        RaiseRunTimeError(errSubscriptOutOfRange);
    g_table.erase(g_table.begin() + (k - 1));
}

void SetWeldBusyCursor(std::function<void(bool restore)> setMousePtrToHourGlass) {
    BusyCursorHook() = std::move(setMousePtrToHourGlass);
}
