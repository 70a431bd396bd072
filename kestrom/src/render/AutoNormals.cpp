#include "render/AutoNormals.h"

#include "base/ThreadPool.h"
#include "base/ThreadSlots.h"
#include "render/PolygonFronts.h"
#include "world/World.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>

namespace kestrom {

namespace {

// A group with at least this many points is summed by all threads together.
constexpr size_t kBigGroup = 65536;
// Parts of a big group, cells of a grid over its box: small enough that a part's sums stay in a
// core's own cache, many enough that the threads share them out evenly.
constexpr int kPartBits = 12;
constexpr uint32_t kParts = 1u << kPartBits;
constexpr uint16_t kNoPart = 0xFFFF; // a position with a NaN
// About this many polygons of a big group set the box of its grid.
constexpr size_t kBoxSample = 4096;

// A position as exact bits, -0 made +0 so the two compare equal as doubles do.
struct PositionKey {
    uint64_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

uint64_t Bits(double v) {
    return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v);
}

// False for a position with a NaN, which equals no position, itself included.
bool KeyOf(const double* v, PositionKey& k) {
    if (std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2]))
        return false;
    k = {Bits(v[0]), Bits(v[1]), Bits(v[2])};
    return true;
}

// The slot of a position in a table of 2^(64 - shift) slots: the top bits of each coordinate's
// product with an odd constant depend on all its bits (whole-number coordinates leave the low
// bits of their doubles zero), and the three products are independent, so they overlap.
uint32_t SlotOf(const PositionKey& k, int shift) {
    const uint64_t h =
        (k.x * 0x9E3779B97F4A7C15ull) ^ (k.y * 0xC2B2AE3D27D4EB4Full) ^ (k.z * 0x165667B19E3779F9ull);
    return static_cast<uint32_t>(h >> shift);
}

// Running sums by position: open addressing over a power-of-two table, every array sized for the
// most positions there can be, so an insertion is a few stores. Its arrays are its own (grown as
// needed) or, for a big group's parts, a share of one block sized once for the largest part.
class SumTable {
public:
    // Arrays for `room` entries, and the bytes they take from a block (each array starting on a
    // cache line, so two shares never share one).
    struct Room {
        uint32_t* slots;
        PositionKey* keys;
        Vec3* sums;
        uint32_t* first;
    };
    static size_t SlotsFor(size_t expected) {
        int bits = 4;
        while ((size_t{1} << bits) < 2 * expected)
            ++bits;
        return size_t{1} << bits;
    }
    static size_t Line(size_t bytes) { return (bytes + 63) & ~size_t{63}; }
    static size_t BytesFor(size_t room) {
        return Line(SlotsFor(room) * sizeof(uint32_t)) + Line(room * sizeof(PositionKey)) +
               Line(room * sizeof(Vec3)) + Line(room * sizeof(uint32_t));
    }
    static Room RoomIn(unsigned char* at, size_t room) {
        Room r{};
        r.slots = reinterpret_cast<uint32_t*>(at);
        at += Line(SlotsFor(room) * sizeof(uint32_t));
        r.keys = reinterpret_cast<PositionKey*>(at);
        at += Line(room * sizeof(PositionKey));
        r.sums = reinterpret_cast<Vec3*>(at);
        at += Line(room * sizeof(Vec3));
        r.first = reinterpret_cast<uint32_t*>(at);
        return r;
    }

    // With arrays of its own.
    void Reset(size_t expected) {
        slotsOwn_.assign(SlotsFor(expected), 0);
        if (keysOwn_.size() < expected) {
            keysOwn_.resize(expected);
            sumsOwn_.resize(expected);
            firstOwn_.resize(expected);
        }
        Use({slotsOwn_.data(), keysOwn_.data(), sumsOwn_.data(), firstOwn_.data()}, expected);
    }
    // In `room`, which has room for `expected` entries: only its slots are cleared, an entry's
    // values being written when it is made.
    void Reset(const Room& room, size_t expected) {
        std::fill(room.slots, room.slots + SlotsFor(expected), 0u);
        Use(room, expected);
    }
    // The entry of the position, made on first sight by `source` (which the caller keeps in
    // `first` to find the position again).
    uint32_t Entry(const PositionKey& k, uint32_t source) {
        for (size_t i = SlotOf(k, shift_);; i = (i + 1) & mask_) {
            const uint32_t s = slots_[i];
            if (s == 0) {
                keys_[count] = k;
                sums[count] = {};
                first[count] = source;
                slots_[i] = ++count;
                return count - 1;
            }
            if (keys_[s - 1] == k)
                return s - 1;
        }
    }
    Vec3* sums = nullptr;
    uint32_t* first = nullptr;
    uint32_t count = 0;

private:
    void Use(const Room& room, size_t expected) {
        const size_t slots = SlotsFor(expected);
        slots_ = room.slots;
        keys_ = room.keys;
        sums = room.sums;
        first = room.first;
        shift_ = 64 - std::countr_zero(slots);
        mask_ = slots - 1;
        count = 0;
    }

    uint32_t* slots_ = nullptr; // entry + 1, 0 for empty
    PositionKey* keys_ = nullptr;
    int shift_ = 60;
    size_t mask_ = 0;
    std::vector<uint32_t> slotsOwn_;
    std::vector<PositionKey> keysOwn_;
    std::vector<Vec3> sumsOwn_;
    std::vector<uint32_t> firstOwn_;
};

// Each thread's working memory for a group or a part. Out of line: a thread's own variable is
// found through a library call, which the compiler repeated inside the loops that used such
// variables directly (twice for every new position).
struct ThreadScratch {
    SumTable table;
    std::vector<uint32_t> entryOf;
};
[[gnu::noinline]] ThreadScratch& ThisThreads() {
    thread_local ThreadScratch scratch;
    return scratch;
}

Normal3 ToFloats(const Vec3& n) {
    return {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
}

template <class T> using Scratch = ScratchVector<T>;

// A position as the scratch keeps it.
struct Front {
    double x, y, z;
};

// What a polygon adds to the sum of each of its points: half its Newell normal, turned about as
// its kept front is (the same bits as the Newell normal times -0.5).
Vec3 HalfFront(const Vec3& front) {
    return front * 0.5;
}

// A run of a big group's points, consecutive in the group's order, whose positions lie in one
// part: the points of a modelled surface come in runs as long as a cell is wide, so a part reads
// its points from the pool itself, a run at a time, rather than from a copy.
struct Run {
    uint32_t face;   // the polygon (in the group's order) the run starts in
    uint16_t offset; // its first point within that polygon
    uint16_t length;
};
constexpr uint32_t kLongestRun = 0xFFFF;
// How many runs ahead a part asks for its points.
constexpr uint32_t kRunsAhead = 8;
// A point of a big group as its part sees it, where the group's runs are short.
struct Record {
    uint32_t pool;    // where the point lies and its entry goes
    uint32_t polygon; // its polygon's index, for its front
};
// A group whose runs are shorter than this on average lists its parts point by point, each point's
// position copied beside it: a part then reads one stream, not a miss per run.
constexpr uint32_t kShortRuns = 16;

// A run as its slice finds it.
struct FoundRun {
    Run run;
    uint32_t part;
};

// Calls f(polygon's place in the group, first pool index, end) for each polygon's share of the
// run, in order.
template <class F>
void ForEachSpan(const Run& run, const uint32_t* poolFirst, const uint32_t* firstPoint, F&& f) {
    uint32_t face = run.face, k = run.offset, left = run.length;
    while (left > 0) {
        const uint32_t n = std::min(left, firstPoint[face + 1] - firstPoint[face] - k);
        f(face, poolFirst[face] + k, poolFirst[face] + k + n);
        left -= n;
        ++face;
        k = 0;
    }
}

// Calls f(pool index, polygon's place in the group) for each point of the run, in order.
template <class F>
void ForEachPoint(const Run& run, const uint32_t* poolFirst, const uint32_t* firstPoint, F&& f) {
    ForEachSpan(run, poolFirst, firstPoint, [&](uint32_t face, uint32_t begin, uint32_t end) {
        for (uint32_t i = begin; i < end; ++i)
            f(i, face);
    });
}

// The coarse grid of a big group's parts: 2^kPartBits cells over the box of the group, the bits
// shared out among the axes the group really spans.
struct PartGrid {
    double lo[3] = {0, 0, 0}, scale[3] = {0, 0, 0};
    int bits[3] = {0, 0, 0};

    PartGrid(const double boxLo[3], const double boxHi[3]) {
        double extent[3], widest = 0;
        for (int a = 0; a < 3; ++a) {
            lo[a] = boxLo[a];
            extent[a] = boxHi[a] > boxLo[a] ? boxHi[a] - boxLo[a] : 0;
            widest = std::max(widest, extent[a]);
        }
        int active = 0;
        for (double e : extent)
            active += e > widest * 1e-3 ? 1 : 0;
        for (int a = 0; a < 3; ++a) {
            bits[a] = extent[a] > widest * 1e-3 ? kPartBits / std::max(active, 1) : 0;
            scale[a] = bits[a] != 0 ? static_cast<double>(1u << bits[a]) / extent[a] : 0;
        }
    }
    uint16_t CellOf(const double* v) const {
        uint32_t cell = 0;
        for (int a = 0; a < 3; ++a) {
            if (bits[a] == 0)
                continue;
            const uint32_t cells = 1u << bits[a];
            const double t = (v[a] - lo[a]) * scale[a];
            // Points beyond the sampled box (infinite ones too) go to the edge cells.
            const uint32_t q = t > 0 ? (t < cells ? static_cast<uint32_t>(t) : cells - 1) : 0u;
            cell = (cell << bits[a]) | q;
        }
        return static_cast<uint16_t>(cell);
    }
};

} // namespace

// The working memory of a big group's sums: a million-polygon surface needs some 15 MB of it (12
// of them the polygon lists). Unmapped at once after each sum it cost the first frame after a move
// of the whole world a third more processor time, faulting it in again; it is freed into the
// blocks kept a moment for reuse instead (GiveBack).
struct AutoNormals::BigScratch {
    // Per polygon of the group, in its order: its index, where its points start in the pool, and
    // where among the group's points (one more entry, the group's point count, ends the last).
    Scratch<uint32_t> polygonOf, poolFirst, firstPoint;
    // Each slice's runs that did not fit in its room in `tables` (below).
    std::vector<Scratch<FoundRun>> found;
    Scratch<Run> byPart;     // the same, part after part
    Scratch<Record> records; // or, for short runs, the points part after part
    Scratch<Front> where;    // and each record's position, packed beside it
    // First the runs and points counted per slice and part, and each slice's runs (room for one
    // every four polygons, which a surface's slice seldom fills: a run per point, touched here and
    // there, would fault in whole huge pages); then, once those are sorted out, each working
    // thread's share for a part's sums: its table, and each point's entry, sized for the biggest
    // part (in the thread's own heap memory it was faulted in 4 kB at a time).
    Scratch<unsigned char> tables;

    // Frees the big blocks once the sums are done. They are kept a moment for the next big sum
    // (a drag of the whole world sums again every frame and takes them back with their pages in
    // place), and go back to the system when none follows: some 20 bytes a triangle are not held
    // for an edit that may never come.
    void GiveBack() {
        GiveBackMapped(polygonOf);
        GiveBackMapped(poolFirst);
        GiveBackMapped(firstPoint);
        for (Scratch<FoundRun>& f : found)
            GiveBackMapped(f);
        GiveBackMapped(byPart);
        GiveBackMapped(records);
        GiveBackMapped(where);
        GiveBackMapped(tables);
    }
};

namespace {

// Sizes `v` for `n` values, its block (when a new one is needed) rounded up to whole huge pages:
// a block of a few megabytes would otherwise end in small pages, each faulted in on its own.
template <class T> void SizeInHugePages(ScratchVector<T>& v, size_t n) {
    if (v.capacity() < n) {
        ScratchVector<T>().swap(v);
        v.reserve(HugePagesFor<T>(n));
    }
    v.resize(n);
}

} // namespace

AutoNormals::AutoNormals() : scratch_(std::make_unique<BigScratch>()) {}
AutoNormals::~AutoNormals() = default;

void AutoNormals::Group(const World& world, const Vec3* fronts, uint32_t group) {
    ThreadScratch& own = ThisThreads();
    SumTable& table = own.table;
    std::vector<uint32_t>& entryOf = own.entryOf;
    size_t count = 0;
    for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next)
        count += world.polygons[p].count;
    table.Reset(count);
    entryOf.clear();
    for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next) {
        const Polygon& pol = world.polygons[p];
        const Vec3 front = HalfFront(fronts[p]);
        for (uint32_t i = pol.firstPoint; i < pol.firstPoint + pol.count; ++i) {
            PositionKey k{};
            if (!KeyOf(world.points[i].xyz, k)) {
                entryOf.push_back(kNone);
                continue;
            }
            const uint32_t e = table.Entry(k, i);
            table.sums[e] = table.sums[e] + front;
            entryOf.push_back(e);
        }
    }
    ScratchVector<Vec3>& positions = positions_[group];
    ScratchVector<Normal3>& normals = normals_[group];
    positions.resize(table.count);
    normals.resize(table.count);
    for (size_t e = 0; e < positions.size(); ++e) {
        positions[e] = world.PointPos(table.first[e]);
        normals[e] = ToFloats(Normalized(table.sums[e]));
    }
    size_t j = 0;
    for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next) {
        const Polygon& pol = world.polygons[p];
        for (uint32_t i = pol.firstPoint; i < pol.firstPoint + pol.count; ++i, ++j)
            entry_[i] = entryOf[j];
    }
}

void AutoNormals::BigGroup(const World& world, const Vec3* fronts, uint32_t group, const PolygonRuns* runs,
                           Vec3* toFind) {
    // The group's polygons are read once, here: the passes below take each one's points from
    // these lists.
    Scratch<uint32_t>& polygonOf = scratch_->polygonOf;
    Scratch<uint32_t>& poolFirst = scratch_->poolFirst;
    Scratch<uint32_t>& firstPoint = scratch_->firstPoint;
    ThreadPool& pool = EnginePool();
    size_t count = 0;
    if (runs != nullptr) {
        // The list's runs, then each run's polygons and first points written on the threads.
        struct Run {
            uint32_t first, last, face, point;
        };
        std::vector<Run> list;
        uint32_t faces = 0;
        runs->ForEach(world, world.groups[group].firstPoly,
                      [&](uint32_t first, uint32_t last, uint32_t points) {
                          list.push_back({first, last, faces, static_cast<uint32_t>(count)});
                          faces += last - first + 1;
                          count += points;
                      });
        SizeInHugePages(polygonOf, faces);
        SizeInHugePages(poolFirst, faces);
        SizeInHugePages(firstPoint, faces + size_t{1});
        firstPoint[faces] = static_cast<uint32_t>(count);
        pool.ParallelFor(static_cast<int32_t>(list.size()), [&](int32_t k) {
            const Run& run = list[static_cast<size_t>(k)];
            uint32_t point = run.point;
            for (uint32_t p = run.first, f = run.face; p <= run.last; ++p, ++f) {
                polygonOf[f] = p;
                poolFirst[f] = world.polygons[p].firstPoint;
                firstPoint[f] = point;
                point += world.polygons[p].count;
            }
        });
    } else {
        polygonOf.clear();
        poolFirst.clear();
        firstPoint.clear();
        for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next) {
            polygonOf.push_back(p);
            poolFirst.push_back(world.polygons[p].firstPoint);
            firstPoint.push_back(static_cast<uint32_t>(count));
            count += world.polygons[p].count;
        }
        firstPoint.push_back(static_cast<uint32_t>(count));
    }
    const size_t faces = poolFirst.size();
    // Each point goes to the part its position's cell names, a coarse grid over the group's box:
    // a position lies in one cell, so within a part the points keep the group's order and every
    // position sums its polygons in the same order as a single pass. A part is listed as the runs
    // of its points in the group's order, which its pass reads from the pool.
    // The scratch is compact and from whole pages (see entry_).
    const auto slices = static_cast<int32_t>(std::clamp<size_t>(faces / 4096, 1, pool.Size() * 4));
    // The grid's box from a sample of the polygons: a point outside it goes to an edge cell, which
    // only makes that part bigger, and the sample spares a whole pass over the points.
    const size_t sampleStep = std::max<size_t>(1, faces / kBoxSample);
    std::vector<double> boxes(static_cast<size_t>(slices) * 6);
    pool.ParallelFor(slices, [&](int32_t s) {
        double* b = boxes.data() + static_cast<size_t>(s) * 6;
        for (int a = 0; a < 3; ++a) {
            b[a] = INFINITY;
            b[3 + a] = -INFINITY;
        }
        const size_t begin = faces * s / slices, end = faces * (s + 1) / slices;
        for (size_t f = (begin + sampleStep - 1) / sampleStep * sampleStep; f < end; f += sampleStep) {
            for (uint32_t i = poolFirst[f]; i < poolFirst[f] + (firstPoint[f + 1] - firstPoint[f]); ++i)
                for (int a = 0; a < 3; ++a) {
                    b[a] = std::min(b[a], world.points[i].xyz[a]); // NaN compares false: left out
                    b[3 + a] = std::max(b[3 + a], world.points[i].xyz[a]);
                }
        }
    });
    double lo[3] = {INFINITY, INFINITY, INFINITY};
    double hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int32_t s = 0; s < slices; ++s)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], boxes[static_cast<size_t>(s) * 6 + a]);
            hi[a] = std::max(hi[a], boxes[static_cast<size_t>(s) * 6 + 3 + a]);
        }
    const PartGrid grid(lo, hi);
    // Per slice and part: the runs, and their points.
    // Each slice clears its own row on its thread: the rows are a megabyte in a big group, kept
    // from one sum to the next in whole pages.
    Scratch<unsigned char>& tables = scratch_->tables;
    const size_t countBytes = static_cast<size_t>(slices) * kParts * 2 * sizeof(uint32_t);
    auto roomStart = [&](size_t face, int32_t s) { return face / 4 + static_cast<size_t>(s); };
    SizeInHugePages(tables, countBytes + roomStart(faces, slices) * sizeof(FoundRun));
    uint32_t* const counts = reinterpret_cast<uint32_t*>(tables.data());
    FoundRun* const rooms = reinterpret_cast<FoundRun*>(tables.data() + countBytes);
    // Each slice's runs, and those of them in its room.
    std::vector<uint32_t> slicedRuns(static_cast<size_t>(slices)), inRoom(static_cast<size_t>(slices));
    // The points of the polygon some way ahead are asked for early: the pass reads every point of
    // the group once, and left to itself it waited on memory for about half its time.
    constexpr size_t kFacesAhead = 32;
    std::vector<Scratch<FoundRun>>& found = scratch_->found;
    found.resize(static_cast<size_t>(slices));
    pool.ParallelFor(slices, [&](int32_t s) {
        uint32_t* c = counts + static_cast<size_t>(s) * kParts * 2;
        std::fill(c, c + kParts * 2, 0u);
        const size_t fb = faces * s / slices, fe = faces * (s + 1) / slices;
        Scratch<FoundRun>& out = found[static_cast<size_t>(s)];
        out.clear();
        FoundRun* const room = rooms + roomStart(fb, s);
        const size_t roomFor = roomStart(fe, s + 1) - roomStart(fb, s);
        size_t inHere = 0;
        Run run{};
        uint32_t part = kNoPart;
        auto close = [&] {
            if (part == kNoPart)
                return;
            if (inHere < roomFor)
                room[inHere++] = {run, part};
            else
                out.push_back({run, part});
            c[2 * part] += 1;
            c[2 * part + 1] += run.length;
        };
        for (size_t f = fb; f < fe; ++f) {
            const uint32_t first = poolFirst[f], n = firstPoint[f + 1] - firstPoint[f];
            if (f + kFacesAhead < fe)
                __builtin_prefetch(world.points.data() + poolFirst[f + kFacesAhead]);
            // The points are read from memory for the front, then from the cache for the cells.
            if (toFind != nullptr)
                toFind[polygonOf[f]] = PolygonFronts::FrontOf(world, first, n);
            for (uint32_t k = 0; k < n; ++k) {
                PositionKey key{};
                const uint32_t i = first + k;
                if (!KeyOf(world.points[i].xyz, key)) {
                    entry_[i] = kNone;
                    close();
                    part = kNoPart;
                    continue;
                }
                const uint16_t cell = grid.CellOf(world.points[i].xyz);
                if (cell == part && run.length < kLongestRun) {
                    ++run.length;
                    continue;
                }
                close();
                part = cell;
                run = {static_cast<uint32_t>(f), static_cast<uint16_t>(k), 1};
            }
        }
        close();
        inRoom[static_cast<size_t>(s)] = static_cast<uint32_t>(inHere);
        slicedRuns[static_cast<size_t>(s)] = static_cast<uint32_t>(inHere + out.size());
    });
    // Each slice's first run in each part, slice after slice within a part, and each part's first
    // point among the parts' points. Row by row: a walk down the columns of the counts (a row per
    // slice) missed the cache at every step.
    std::vector<uint32_t> partStart(kParts + 1, 0), pointStart(kParts + 1, 0);
    for (int32_t s = 0; s < slices; ++s) {
        const uint32_t* c = counts + static_cast<size_t>(s) * kParts * 2;
        for (uint32_t part = 0; part < kParts; ++part) {
            partStart[part + 1] += c[2 * part];
            pointStart[part + 1] += c[2 * part + 1];
        }
    }
    for (uint32_t part = 0; part < kParts; ++part) {
        partStart[part + 1] += partStart[part];
        pointStart[part + 1] += pointStart[part];
    }
    // Turns one column of the counts (0 runs, 1 points) into each slice's first place in each
    // part, from the parts' first places `starts`.
    auto sliceStarts = [&](uint32_t column, const std::vector<uint32_t>& starts) {
        std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
        for (int32_t s = 0; s < slices; ++s) {
            uint32_t* c = counts + static_cast<size_t>(s) * kParts * 2 + column;
            for (uint32_t part = 0; part < kParts; ++part) {
                const uint32_t k = c[2 * part];
                c[2 * part] = next[part];
                next[part] += k;
            }
        }
    };
    sliceStarts(0, partStart);
    Scratch<Run>& byPart = scratch_->byPart;
    Scratch<Record>& records = scratch_->records;
    Scratch<Front>& where = scratch_->where;
    const uint32_t* const faceFirst = poolFirst.data();
    const uint32_t* const facePoint = firstPoint.data();
    const bool longRuns = size_t{partStart[kParts]} * kShortRuns <= pointStart[kParts];
    // A slice's runs in order: those in its room, then those that did not fit.
    auto eachFound = [&](int32_t s, auto&& f) {
        const FoundRun* const room = rooms + roomStart(faces * s / slices, s);
        for (uint32_t r = 0, n = inRoom[static_cast<size_t>(s)]; r < n; ++r)
            f(room[r]);
        for (const FoundRun& r : found[static_cast<size_t>(s)])
            f(r);
    };
    if (longRuns) {
        SizeInHugePages(byPart, partStart[kParts]);
        pool.ParallelFor(slices, [&](int32_t s) {
            uint32_t* c = counts + static_cast<size_t>(s) * kParts * 2;
            eachFound(s, [&](const FoundRun& f) { byPart[c[2 * f.part]++] = f.run; });
        });
    } else {
        sliceStarts(1, pointStart);
        SizeInHugePages(records, pointStart[kParts]);
        SizeInHugePages(where, pointStart[kParts]);
        pool.ParallelFor(slices, [&](int32_t s) {
            uint32_t* c = counts + static_cast<size_t>(s) * kParts * 2;
            eachFound(s, [&](const FoundRun& f) {
                uint32_t& next = c[2 * f.part + 1];
                ForEachPoint(f.run, faceFirst, facePoint, [&](uint32_t i, uint32_t face) {
                    const double* xyz = world.points[i].xyz;
                    records[next] = {i, polygonOf[face]};
                    where[next++] = {xyz[0], xyz[1], xyz[2]};
                });
            });
        });
    }
    // Each part finds its positions and sums their polygons' fronts in one pass over its runs
    // (each position's polygons still added in the group's order), its table and sums staying in
    // the core's cache, and then takes the next numbers for its positions and writes them and its
    // entries straight into place. The parts are numbered in the order they finish, which may
    // differ from run to run; a part's positions stay together, in the order its points first
    // reach them, and nothing drawn depends on the numbers.
    // Every position of the group is written again, so the list need keep nothing: it is sized
    // for the most there can be (one per point, its pages faulted in only where written) and then
    // cut to those found. (A list sized only as it was parked the parts that did not fit, some
    // 120 bytes a triangle of fresh memory for a new group, which the first frame faulted in.)
    const uint32_t sum = pointStart[kParts];
    ScratchVector<Vec3>& positions = positions_[group];
    ScratchVector<Normal3>& normals = normals_[group];
    SizeInHugePages(positions, sum);
    SizeInHugePages(normals, sum);
    Vec3* const out = positions.data();
    Normal3* const outNormal = normals.data();
    std::atomic<uint32_t> taken{0};
    // Within a run the points lie one after the other: the one a few places on is asked for as a
    // point is read (asking for the run's start, below, covers only its first few).
    constexpr uint32_t kPointsAhead = 12;
    const size_t pointCount = world.points.size();
    // A part's points through its runs (from the pool) or its records (from their copies): f(pool
    // index, position, half front) for each, in order.
    auto eachPoint = [&](size_t part, auto&& f) {
        if (!longRuns) {
            for (uint32_t r = pointStart[part]; r < pointStart[part + 1]; ++r)
                f(records[r].pool, &where[r].x, HalfFront(fronts[records[r].polygon]));
            return;
        }
        const uint32_t rb = partStart[part], re = partStart[part + 1];
        for (uint32_t r = rb; r < re; ++r) {
            // A part's runs lie apart in the pool, each starting with a miss: the polygons' places
            // of the run twice ahead, and the points and front of the run ahead, are asked for
            // early.
            if (r + 2 * kRunsAhead < re) {
                const uint32_t f2 = byPart[r + 2 * kRunsAhead].face;
                __builtin_prefetch(faceFirst + f2);
                __builtin_prefetch(facePoint + f2);
                __builtin_prefetch(polygonOf.data() + f2);
            }
            if (r + kRunsAhead < re) {
                const Run& ahead = byPart[r + kRunsAhead];
                const char* at =
                    reinterpret_cast<const char*>(world.points.data() + faceFirst[ahead.face] + ahead.offset);
                const size_t bytes = std::min<size_t>(size_t{ahead.length} * sizeof(Point), 256);
                for (size_t o = 0; o < bytes; o += 64)
                    __builtin_prefetch(at + o);
                __builtin_prefetch(fronts + polygonOf[ahead.face]);
            }
            ForEachSpan(byPart[r], faceFirst, facePoint, [&](uint32_t face, uint32_t begin, uint32_t end) {
                const Vec3 front = HalfFront(fronts[polygonOf[face]]);
                for (uint32_t i = begin; i < end; ++i) {
                    if (i + kPointsAhead < pointCount)
                        __builtin_prefetch(world.points.data() + i + kPointsAhead);
                    f(i, world.points[i].xyz, front);
                }
            });
        }
    };
    // The same, f(pool index) only.
    auto eachPlace = [&](size_t part, auto&& f) {
        if (!longRuns) {
            for (uint32_t r = pointStart[part]; r < pointStart[part + 1]; ++r)
                f(records[r].pool);
            return;
        }
        const uint32_t rb = partStart[part], re = partStart[part + 1];
        for (uint32_t r = rb; r < re; ++r) {
            if (r + kRunsAhead < re)
                __builtin_prefetch(entry_.data() + faceFirst[byPart[r + kRunsAhead].face] +
                                       byPart[r + kRunsAhead].offset,
                                   1);
            ForEachPoint(byPart[r], faceFirst, facePoint, [&](uint32_t i, uint32_t) { f(i); });
        }
    };
    // Each working thread sums in its share of one block sized here for the biggest part.
    uint32_t biggest = 0;
    for (uint32_t part = 0; part < kParts; ++part)
        biggest = std::max(biggest, pointStart[part + 1] - pointStart[part]);
    ThreadSlots shares(static_cast<size_t>(pool.Size()));
    const size_t share = SumTable::BytesFor(biggest) + SumTable::Line(size_t{biggest} * sizeof(uint32_t));
    SizeInHugePages(tables, share * shares.Size()); // the counts are read no more
    pool.ParallelFor(static_cast<int32_t>(kParts), [&](int32_t p) {
        const auto part = static_cast<size_t>(p);
        const uint32_t b = pointStart[part], e = pointStart[part + 1];
        if (b == e)
            return;
        const ThreadSlots::Held held(shares);
        unsigned char* const mine = tables.data() + held.Slot() * share;
        SumTable table;
        table.Reset(SumTable::RoomIn(mine, biggest), e - b);
        uint32_t* const local = reinterpret_cast<uint32_t*>(mine + SumTable::BytesFor(biggest));
        uint32_t* to = local;
        // The table keeps each position's first point as where it was read: the pool index, or
        // the record's.
        uint32_t r = b;
        eachPoint(part, [&](uint32_t i, const double* xyz, const Vec3& front) {
            PositionKey key{};
            KeyOf(xyz, key);
            const uint32_t at = table.Entry(key, longRuns ? i : r++);
            table.sums[at] = table.sums[at] + front;
            *to++ = at;
        });
        auto position = [&](uint32_t source) -> const double* {
            return longRuns ? world.points[source].xyz : &where[source].x;
        };
        const uint32_t n = table.count;
        const uint32_t base = taken.fetch_add(n, std::memory_order_relaxed);
        for (uint32_t k = 0; k < n; ++k) {
            out[base + k] = Load3(position(table.first[k]));
            outNormal[base + k] = ToFloats(Normalized(table.sums[k]));
        }
        const uint32_t* from = local;
        eachPlace(part, [&](uint32_t i) { entry_[i] = base + *from++; });
    });
    positions.resize(taken.load(std::memory_order_relaxed));
    normals.resize(positions.size());
    // The room never written stays out of memory, also when the block was cut from pages
    // already in place.
    GiveBackRoomPastValues(positions);
    GiveBackRoomPastValues(normals);
}

void AutoNormals::Find(World& world, const Vec3* fronts, const PolygonRuns* fresh) {
    Find(world, fronts, fresh, nullptr);
}

void AutoNormals::FindWithFronts(World& world, Vec3* fronts, const PolygonRuns* fresh) {
    Find(world, fronts, fresh, fronts);
}

void AutoNormals::Find(World& world, const Vec3* fronts, const PolygonRuns* fresh, Vec3* toFind) {
    const GeometryEdits& edits = world.EditsFor(EditSlot::Normals);
    const bool all = edits.all || poolVersion_ != world.PoolVersion();
    if (!all && edits.groups.empty() && edits.polygons.empty() && entry_.size() == world.points.size()) {
        if (toFind != nullptr)
            PolygonFronts::FindEvery(world, toFind, {});
        return;
    }
    if (all) {
        // Not filled first: every point of a group's polygons is written below, and no other
        // point is drawn but those of polygons hung on the root, which take no normal.
        entry_.resize(world.points.size());
        for (uint32_t p = world.groups[0].firstPoly; p != kNone; p = world.polygons[p].next)
            for (uint32_t i = world.polygons[p].firstPoint;
                 i < world.polygons[p].firstPoint + world.polygons[p].count; ++i)
                entry_[i] = kNone;
        // The groups' positions are kept as they are: the world loaded next is often the same
        // size, and its groups then find their memory in place, not even cleared (each group
        // found again sizes its own, an empty one is emptied).
        groupVersion_.clear();
    } else {
        entry_.resize(world.points.size(), kNone);
    }
    positions_.resize(world.groups.size());
    normals_.resize(world.groups.size());
    groupVersion_.resize(world.groups.size(), 0);
    ++version_;
    // The groups to sum again: those edited, and those of polygons whose points changed.
    std::vector<uint8_t> marked(world.groups.size(), 0);
    std::vector<uint32_t> found;
    auto mark = [&](uint32_t g) {
        if (g == kNone || g == 0 || g >= marked.size() || marked[g])
            return;
        marked[g] = 1;
        found.push_back(g);
    };
    if (all) {
        for (uint32_t g = 1; g < world.groups.size(); ++g)
            mark(g);
    } else {
        for (uint32_t g : edits.groups)
            mark(g);
        for (uint32_t p : edits.polygons)
            if (p < world.polygons.size() && world.PolygonEdited(p, EditSlot::Normals))
                mark(world.polygons[p].group);
    }
    // A whole world, or a group that was big, is counted and listed through the pool's runs, which
    // all threads mark at once, rather than by chasing its list on one thread.
    groupPoints_.resize(world.groups.size(), 0);
    bool useRuns = all;
    for (const uint32_t g : found)
        useRuns = useRuns || groupPoints_[g] >= kBigGroup;
    const PolygonRuns& runs = fresh != nullptr ? *fresh : runs_;
    if (useRuns && fresh == nullptr)
        runs_.Build(world);
    std::vector<uint32_t> big;
    std::vector<std::pair<uint64_t, uint32_t>> small;
    for (const uint32_t g : found) {
        groupVersion_[g] = version_;
        uint64_t points = 0;
        if (world.groups[g].alive && useRuns)
            runs.ForEach(world, world.groups[g].firstPoly,
                         [&](uint32_t, uint32_t, uint32_t n) { points += n; });
        else if (world.groups[g].alive)
            for (uint32_t p = world.groups[g].firstPoly; p != kNone; p = world.polygons[p].next)
                points += world.polygons[p].count;
        groupPoints_[g] = points;
        if (points == 0) {
            positions_[g].clear();
            normals_[g].clear();
        } else if (points >= kBigGroup)
            big.push_back(g);
        else
            small.push_back({points, g});
    }
    size_t theirs = 0; // the big groups' polygons
    for (uint32_t g : big) {
        BigGroup(world, fronts, g, useRuns ? &runs : nullptr, toFind);
        theirs += scratch_->polygonOf.size();
    }
    if (!big.empty())
        scratch_->GiveBack();
    // The fronts the big groups did not find, before the small groups sum theirs; none when the
    // big groups hold every polygon of the pool, as after loading a world of one.
    if (toFind != nullptr && theirs < world.polygons.size()) {
        std::vector<uint8_t> skip(world.groups.size(), 0);
        for (const uint32_t g : big)
            skip[g] = 1;
        PolygonFronts::FindEvery(world, toFind, skip);
    }
    std::sort(small.begin(), small.end(), std::greater<>());
    EnginePool().ParallelFor(static_cast<int32_t>(small.size()),
                             [&](int32_t k) { Group(world, fronts, small[static_cast<size_t>(k)].second); });
    world.TakeEdits(EditSlot::Normals);
    poolVersion_ = world.PoolVersion();
}

} // namespace kestrom
