/*
 * Gives the points of each group smooth normals: polygons that meet at exactly the same position
 * add up their fronts there, and the normalised sum goes to every point at that position. Get
 * keeps the results between calls and sums again only the groups the world reports as edited, the
 * big ones one after another on all threads and the small ones side by side. Both ways add in the
 * group's polygon order and number the positions by first sight, so they agree. For each point,
 * normals_ holds three floats and entry_ its place in the group's positions_, or kNone.
 */
#include "AutoNormals.h"

#include "ThreadPool.h"
#include "World.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kestrom {

namespace {

// A group with at least this many points is summed by all threads together.
constexpr size_t kBigGroup = 65536;
// Tied to the shift by 58 in BigGroup, which leaves 6 bits and so parts 0 to 63. It must also stay
// below 0xFF, which marks a point without a part.
constexpr uint32_t kParts = 64;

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

// Every bit of the result depends on every bit of the position (whole-number coordinates leave
// the low bits of their doubles zero, and both ends of the hash pick slots and parts).
uint64_t HashOf(const PositionKey& k) {
    // Multiplication carries changes only towards the high bits; the shifts bring them back down
    // to the low ones.
    auto mix = [](uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    };
    // Each coordinate enters after the one before has been mixed, so swapping two coordinates
    // changes the hash.
    return mix(mix(mix(k.x) ^ k.y) ^ k.z);
}

// Running sums by position: open addressing over a power-of-two table.
class SumTable {
public:
    // Makes the table at least twice as large as expected, so it stays at most half full and a
    // search always meets an empty slot: 100 expected gives 256 slots. Entry never enlarges the
    // table, so expected must be no less than the number of different positions.
    void Reset(size_t expected) {
        size_t capacity = 16;
        while (capacity < 2 * expected)
            capacity *= 2;
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        keys_.clear();
        sums.clear();
    }
    // The entry of the position, made on first sight.
    uint32_t Entry(const PositionKey& k, uint64_t hash) {
        // A taken slot sends the search to the next one, wrapping round at the end. The full key
        // is compared, so two positions with the same hash still get separate entries.
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const uint32_t s = slots_[i];
            if (s == 0) {
                keys_.push_back(k);
                sums.push_back({});
                slots_[i] = static_cast<uint32_t>(keys_.size());
                return slots_[i] - 1;
            }
            if (keys_[s - 1] == k)
                return s - 1;
        }
    }
    // Indexed by what Entry returns; the caller adds to it. An Entry call may move the storage, so
    // references into it must not be kept across calls.
    std::vector<Vec3> sums;

private:
    std::vector<uint32_t> slots_; // entry + 1, 0 for empty
    std::vector<PositionKey> keys_;
    size_t mask_ = 0;
};

Normal3 ToFloats(const Vec3& n) {
    return {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
}

void Store(std::vector<float>& normals, uint32_t poolIndex, const Normal3& n) {
    std::copy(n.begin(), n.end(), normals.data() + 3 * static_cast<size_t>(poolIndex));
}

} // namespace

// Sums one group on the calling thread. Several run at once for different groups: each writes only
// its own group's points and positions, and the scratch tables belong to the thread and keep their
// memory for the next group.
void AutoNormals::Group(const World& world, uint32_t group) {
    thread_local SumTable table;
    thread_local std::vector<uint32_t> entryOf;
    size_t count = 0;
    // The number of points is an upper bound for the number of different positions, which is what
    // the table needs.
    for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next)
        count += world.polygons[p].count;
    table.Reset(count);
    entryOf.clear();
    std::vector<SharedPosition>& positions = positions_[group];
    positions.clear();
    for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next) {
        const Polygon& pol = world.polygons[p];
        // Newell's sum is as long as twice the polygon's area, so half of it weighs each polygon
        // by its area; the minus sign turns it round.
        const Vec3 front = world.NewellNormal(pol) * -0.5;
        for (uint32_t i = pol.firstPoint; i < pol.firstPoint + pol.count; ++i) {
            PositionKey k{};
            if (!KeyOf(world.points[i].xyz, k)) {
                // The placeholder keeps entryOf in step with the points, as the last pass walks
                // both together. Such a point ends with a zero normal and no entry.
                entryOf.push_back(kNone);
                continue;
            }
            const uint32_t e = table.Entry(k, HashOf(k));
            // The table numbers its entries from 0 in order of first sight, so an entry equal to
            // the present size is a new one and positions stays parallel to sums.
            if (e == positions.size())
                positions.push_back({world.PointPos(i), {}});
            table.sums[e] = table.sums[e] + front;
            entryOf.push_back(e);
        }
    }
    for (size_t e = 0; e < positions.size(); ++e)
        positions[e].normal = ToFloats(Normalized(table.sums[e]));
    size_t j = 0;
    for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next) {
        const Polygon& pol = world.polygons[p];
        for (uint32_t i = pol.firstPoint; i < pol.firstPoint + pol.count; ++i, ++j) {
            const uint32_t e = entryOf[j];
            Store(normals_, i, e == kNone ? Normal3{} : positions[e].normal);
            entry_[i] = e;
        }
    }
}

// Does the work of Group on all threads in stages: count the points of each part, move them into
// records by part, sum each part alone, then renumber the entries as one pass would have. A
// position belongs to exactly one part, so no sum is shared between threads.
void AutoNormals::BigGroup(const World& world, uint32_t group) {
    // firstPoint holds the ordinal of each polygon's first point within the group: polygons of 3,
    // 4 and 3 points give 0, 3 and 7.
    std::vector<uint32_t> polys, firstPoint;
    size_t count = 0;
    for (uint32_t p = world.groups[group].firstPoly; p != kNone; p = world.polygons[p].next) {
        polys.push_back(p);
        firstPoint.push_back(static_cast<uint32_t>(count));
        count += world.polygons[p].count;
    }
    // Each point goes to the part its position's hash names; within a part the points keep the
    // group's order, so every position sums its polygons in the same order as a single pass.
    // A point as its part sums it: position, its polygon's front and where its normal goes, so
    // the summing reads one stream instead of the world's scattered points.
    struct Record {
        Vec3 pos;
        Vec3 front;
        uint32_t pool;
        uint32_t ordinal; // among the group's points, in the group's order
    };
    ThreadPool& pool = EnginePool();
    // One slice for every 4096 polygons, at least one and at most four per thread: 10000 polygons
    // make 2 slices if the threads allow it.
    const auto slices = static_cast<int32_t>(std::clamp<size_t>(polys.size() / 4096, 1, pool.Size() * 4));
    std::vector<Vec3> fronts(polys.size());
    std::vector<uint8_t> partOf(count);
    std::vector<uint32_t> counts(static_cast<size_t>(slices) * kParts, 0);
    pool.ParallelFor(slices, [&](int32_t s) {
        uint32_t* c = counts.data() + static_cast<size_t>(s) * kParts;
        // Neighbouring slices meet without gap or overlap: 10 polygons in 3 slices give 0-3, 3-6
        // and 6-10, the end left out. The pass that fills the records must use the same bounds, or
        // its cursors would not match these counts.
        for (size_t f = polys.size() * s / slices, e = polys.size() * (s + 1) / slices; f < e; ++f) {
            const Polygon& pol = world.polygons[polys[f]];
            fronts[f] = world.NewellNormal(pol) * -0.5;
            for (uint32_t k = 0; k < pol.count; ++k) {
                PositionKey key{};
                const uint32_t i = pol.firstPoint + k;
                if (!KeyOf(world.points[i].xyz, key)) {
                    Store(normals_, i, Normal3{});
                    entry_[i] = kNone;
                    partOf[firstPoint[f] + k] = 0xFF;
                    continue;
                }
                // The part comes from the top 6 bits and the table's slot from the low ones, so
                // the points of one part still spread over its whole table.
                const auto part = static_cast<uint8_t>(HashOf(key) >> 58);
                partOf[firstPoint[f] + k] = part;
                ++c[part];
            }
        }
    });
    std::vector<uint32_t> partStart(kParts + 1, 0);
    uint32_t sum = 0;
    // Turns the counts into start places, by part and then by slice. With two slices, counts of 2
    // and 3 for part 0 and of 1 and 4 for part 1 become the starts 0, 2, 5 and 6, and part 1
    // begins at 5.
    for (uint32_t part = 0; part < kParts; ++part) {
        partStart[part] = sum;
        for (int32_t s = 0; s < slices; ++s) {
            uint32_t& c = counts[static_cast<size_t>(s) * kParts + part];
            const uint32_t k = c;
            c = sum;
            sum += k;
        }
    }
    partStart[kParts] = sum;
    std::vector<Record> records(sum);
    pool.ParallelFor(slices, [&](int32_t s) {
        uint32_t* c = counts.data() + static_cast<size_t>(s) * kParts;
        for (size_t f = polys.size() * s / slices, e = polys.size() * (s + 1) / slices; f < e; ++f) {
            const Polygon& pol = world.polygons[polys[f]];
            for (uint32_t k = 0; k < pol.count; ++k) {
                const uint8_t part = partOf[firstPoint[f] + k];
                if (part == 0xFF)
                    continue;
                // Each slice has its own stretch of every part, so the threads write without
                // locks, and earlier slices land first, which keeps the group's order.
                Record& r = records[c[part]++];
                r.pos = world.PointPos(pol.firstPoint + k);
                r.front = fronts[f];
                r.pool = pol.firstPoint + k;
                r.ordinal = firstPoint[f] + k;
            }
        }
    });
    // Each part sums its positions; an entry remembers its first point (the smallest ordinal,
    // as a part keeps the group's order).
    std::vector<uint32_t> entryOf(sum);
    struct PartEntries {
        std::vector<uint32_t> first;
        std::vector<SharedPosition> positions;
    };
    std::vector<PartEntries> parts(kParts);
    pool.ParallelFor(static_cast<int32_t>(kParts), [&](int32_t part) {
        thread_local SumTable table;
        const uint32_t b = partStart[static_cast<size_t>(part)], e = partStart[static_cast<size_t>(part) + 1];
        PartEntries& out = parts[static_cast<size_t>(part)];
        table.Reset(e - b);
        for (uint32_t r = b; r < e; ++r) {
            PositionKey key{};
            // The result needs no check, as points with a NaN were given no record.
            KeyOf(&records[r].pos.x, key);
            const uint32_t entry = table.Entry(key, HashOf(key));
            if (entry == out.first.size()) {
                out.first.push_back(records[r].ordinal);
                out.positions.push_back({records[r].pos, {}});
            }
            table.sums[entry] = table.sums[entry] + records[r].front;
            entryOf[r] = entry;
        }
        for (size_t k = 0; k < out.positions.size(); ++k)
            out.positions[k].normal = ToFloats(Normalized(table.sums[k]));
    });
    // Provisional numbers: entry k of a part is partBase[part] + k until the renumbering below.
    std::vector<uint32_t> partBase(kParts + 1, 0);
    for (uint32_t part = 0; part < kParts; ++part)
        partBase[part + 1] = partBase[part] + static_cast<uint32_t>(parts[part].first.size());
    // Entries numbered in order of first sight over the whole group, as a single pass numbers
    // them: points of neighbouring polygons then find their positions close together.
    const uint32_t entries = partBase[kParts];
    std::vector<uint32_t> firstAt(count, kNone), number(entries);
    pool.ParallelFor(static_cast<int32_t>(kParts), [&](int32_t part) {
        const std::vector<uint32_t>& first = parts[static_cast<size_t>(part)].first;
        // Different entries have different first points, so the parts never write the same
        // element.
        for (size_t k = 0; k < first.size(); ++k)
            firstAt[first[k]] = partBase[static_cast<size_t>(part)] + static_cast<uint32_t>(k);
    });
    std::vector<uint32_t> seen(static_cast<size_t>(slices) + 1, 0);
    pool.ParallelFor(slices, [&](int32_t s) {
        uint32_t n = 0;
        for (size_t o = count * s / slices, e = count * (s + 1) / slices; o < e; ++o)
            n += firstAt[o] != kNone ? 1u : 0u;
        seen[static_cast<size_t>(s) + 1] = n;
    });
    // After this, seen[s] is the number of entries first seen before slice s, which is the first
    // number that slice hands out. If slice 0 holds two first points, slice 1 starts at 2.
    for (int32_t s = 0; s < slices; ++s)
        seen[static_cast<size_t>(s) + 1] += seen[static_cast<size_t>(s)];
    pool.ParallelFor(slices, [&](int32_t s) {
        uint32_t next = seen[static_cast<size_t>(s)];
        for (size_t o = count * s / slices, e = count * (s + 1) / slices; o < e; ++o)
            if (firstAt[o] != kNone)
                number[firstAt[o]] = next++;
    });
    std::vector<SharedPosition>& positions = positions_[group];
    positions.assign(entries, {});
    pool.ParallelFor(static_cast<int32_t>(kParts), [&](int32_t part) {
        const PartEntries& in = parts[static_cast<size_t>(part)];
        const uint32_t base = partBase[static_cast<size_t>(part)];
        // Every entry has its own final number, so the parts fill different places. The points
        // below refer only to entries of their own part, which this loop has just written, so no
        // part waits for another.
        for (size_t k = 0; k < in.positions.size(); ++k)
            positions[number[base + k]] = in.positions[k];
        for (uint32_t r = partStart[static_cast<size_t>(part)], e = partStart[static_cast<size_t>(part) + 1];
             r < e; ++r) {
            const uint32_t entry = number[base + entryOf[r]];
            Store(normals_, records[r].pool, positions[entry].normal);
            entry_[records[r].pool] = entry;
        }
    });
}

const std::vector<float>& AutoNormals::Get(World& world) {
    const GeometryEdits& edits = world.EditsFor(EditSlot::Normals);
    // When the pool's version differs from the one kept at the last call, everything held by point
    // index is dropped and summed again.
    const bool all = edits.all || poolVersion_ != world.PoolVersion();
    // With nothing edited and the sizes still matching, the kept normals are returned and version_
    // does not move.
    if (!all && edits.groups.empty() && edits.polygons.empty() && normals_.size() == world.points.size() * 3)
        return normals_;
    if (all) {
        normals_.assign(world.points.size() * 3, 0.0f);
        entry_.assign(world.points.size(), kNone);
        positions_.clear();
        groupVersion_.clear();
    } else {
        // Resizing keeps the normals of groups that were not edited; only new places start at
        // zero.
        normals_.resize(world.points.size() * 3, 0.0f);
        entry_.resize(world.points.size(), kNone);
    }
    positions_.resize(world.groups.size());
    groupVersion_.resize(world.groups.size(), 0);
    ++version_;
    // The groups to sum again: those edited, and those of polygons whose points changed.
    std::vector<uint8_t> marked(world.groups.size(), 0);
    std::vector<uint32_t> big;
    std::vector<std::pair<uint64_t, uint32_t>> small;
    auto mark = [&](uint32_t g) {
        // Group 0 is never summed. The marked test lets many edited polygons name the same group
        // and still have it summed once; twice in the small list would let two threads write the
        // same data.
        if (g == kNone || g == 0 || g >= marked.size() || marked[g])
            return;
        marked[g] = 1;
        // Cleared and stamped before the test for a living group, so a dead or empty group keeps
        // no old positions and still shows the new version.
        positions_[g].clear();
        groupVersion_[g] = version_;
        if (!world.groups[g].alive)
            return;
        uint64_t points = 0;
        for (uint32_t p = world.groups[g].firstPoly; p != kNone; p = world.polygons[p].next)
            points += world.polygons[p].count;
        if (points >= kBigGroup)
            big.push_back(g);
        else if (points > 0)
            small.push_back({points, g});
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
    // Run from this thread one at a time, as each BigGroup spreads its own work over the pool.
    for (uint32_t g : big)
        BigGroup(world, g);
    // Largest first, so the long jobs start early and the short ones fill the threads towards the
    // end.
    std::sort(small.begin(), small.end(), std::greater<>());
    EnginePool().ParallelFor(static_cast<int32_t>(small.size()),
                             [&](int32_t k) { Group(world, small[static_cast<size_t>(k)].second); });
    // Taken only when all sums are done: edits refers to the world's own lists and is read until
    // then, and a failure on the way leaves them for the next call.
    world.TakeEdits(EditSlot::Normals);
    poolVersion_ = world.PoolVersion();
    return normals_;
}

} // namespace kestrom
