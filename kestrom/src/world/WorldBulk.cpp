// Polygons and points of a loaded world put into the store in bulk: a million polygons one by one
// cost more than reading their file, most of it in per-item bookkeeping on one thread.
#include "base/ThreadPool.h"
#include "world/World.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace kestrom {

uint32_t World::AppendPolygons(size_t n, const PolygonSource& polygon, size_t pointCount,
                               const PointSource& source) {
    const auto base = static_cast<uint32_t>(polygons.size());
    const auto pointBase = static_cast<uint32_t>(points.size());
    if (n == 0)
        return base;
    // Every item below is written before anything reads it, by the task that owns its polygon.
    polygons.resize(polygons.size() + n);
    points.resize(points.size() + pointCount);
    uint32_t* entries = nullptr;
    const uint32_t firstHandle = handles_.AddRun(n + pointCount, entries);

    // A task a range of polygons, small enough that a busy machine's slow threads share the work.
    constexpr size_t kPolygonsPerTask = 16384;
    const auto tasks = static_cast<int32_t>((n + kPolygonsPerTask - 1) / kPolygonsPerTask);
    // Each task's first point ordinal: its polygons' counts summed, then the sums added up.
    std::vector<size_t> firstPoints(static_cast<size_t>(tasks) + 1, 0);
    EnginePool().ParallelFor(tasks, [&](int32_t t) {
        const size_t begin = static_cast<size_t>(t) * kPolygonsPerTask,
                     end = std::min(n, begin + kPolygonsPerTask);
        size_t sum = 0;
        for (size_t k = begin; k < end; ++k)
            sum += polygon(k).count;
        firstPoints[static_cast<size_t>(t) + 1] = sum;
    });
    for (size_t t = 1; t < firstPoints.size(); ++t)
        firstPoints[t] += firstPoints[t - 1];

    std::vector<std::vector<uint32_t>> runStarts(static_cast<size_t>(tasks));
    std::atomic<bool> anyNormal{false};
    auto fill = [&](int32_t t) {
        const size_t begin = static_cast<size_t>(t) * kPolygonsPerTask,
                     end = std::min(n, begin + kPolygonsPerTask);
        const size_t firstPoint = firstPoints[static_cast<size_t>(t)];
        if (source(firstPoint, firstPoints[static_cast<size_t>(t) + 1] - firstPoint,
                   points.data() + pointBase + firstPoint, nullptr))
            anyNormal.store(true, std::memory_order_relaxed);
        std::vector<uint32_t>& starts = runStarts[static_cast<size_t>(t)];
        size_t ordinal = firstPoint;
        uint32_t previousGroup = begin > 0 ? polygon(begin - 1).group : kNone;
        NewPolygon a = polygon(begin);
        for (size_t k = begin; k < end; ++k) {
            const NewPolygon next = k + 1 < n ? polygon(k + 1) : NewPolygon{kNone, 0, 0, 0};
            const auto index = static_cast<uint32_t>(base + k);
            // Handles as one by one: the polygon's, then its points'.
            const size_t entry = k + ordinal;
            const uint32_t handle = firstHandle + static_cast<uint32_t>(entry);
            entries[entry] = HandleTable::Entry(Kind::Polygon, index);
            const uint32_t pointEntry = HandleTable::Entry(Kind::Point, index);
            // The points' handles follow the polygon's, so no point stores one.
            for (uint32_t j = 0; j < a.count; ++j)
                entries[entry + 1 + j] = pointEntry;
            // Neighbours in the same group follow each other in its list; the ends of a run are
            // joined to the group's list afterwards.
            const bool startsRun = previousGroup != a.group;
            const bool endsRun = next.group != a.group;
            if (startsRun)
                starts.push_back(static_cast<uint32_t>(k));
            Polygon& p = polygons[index];
            p.handle = handle;
            p.group = a.group;
            p.prev = startsRun ? kNone : index - 1;
            p.next = endsRun ? kNone : index + 1;
            p.firstPoint = static_cast<uint32_t>(pointBase + ordinal);
            p.count = a.count;
            p.flags = static_cast<uint8_t>(Polygon::kAlive | a.flags);
            p.edited = 0;
            p.material = a.material;
            ordinal += a.count;
            previousGroup = a.group;
            a = next;
        }
    };
    EnginePool().ParallelFor(tasks, fill);

    // Normals: kept for every point once any point has one.
    if (!normals_.empty() || anyNormal.load()) {
        if (normals_.empty()) {
            normals_.reserve(points.capacity());
            normals_.resize(pointBase);
        }
        normals_.resize(points.size());
        constexpr size_t kPointsPerTask = 65536;
        const auto normalTasks = static_cast<int32_t>((pointCount + kPointsPerTask - 1) / kPointsPerTask);
        EnginePool().ParallelFor(normalTasks, [&](int32_t t) {
            const size_t begin = static_cast<size_t>(t) * kPointsPerTask;
            const size_t count = std::min(pointCount, begin + kPointsPerTask) - begin;
            std::vector<Point> spare(count);
            source(begin, count, spare.data(), normals_.data() + pointBase + begin);
        });
    }

    // Each run of a group's polygons joins the end of the group's list.
    std::map<uint32_t, uint64_t> joined; // polygons added per group
    for (const std::vector<uint32_t>& starts : runStarts)
        for (size_t r = 0; r < starts.size(); ++r) {
            const uint32_t first = starts[r];
            // The run ends where the next starts: in this task's list, or the next task's.
            uint32_t end = static_cast<uint32_t>(n);
            if (r + 1 < starts.size())
                end = starts[r + 1];
            else
                for (size_t t = static_cast<size_t>(&starts - runStarts.data()) + 1; t < runStarts.size();
                     ++t)
                    if (!runStarts[t].empty()) {
                        end = runStarts[t].front();
                        break;
                    }
            const uint32_t g = polygons[base + first].group;
            Group& group = groups[g];
            if (group.lastPoly != kNone) {
                polygons[group.lastPoly].next = base + first;
                polygons[base + first].prev = group.lastPoly;
            } else {
                group.firstPoly = base + first;
            }
            group.lastPoly = base + end - 1;
            joined[g] += end - first;
        }
    for (const auto& [g, count] : joined) {
        NoteGroupEdit(g, Group::kMembersEdited);
        AddPolyCount(g, static_cast<int64_t>(count));
        InvalidateBox(g);
    }
    ++membershipVersion_;
    ++showVersion_;
    return base;
}

} // namespace kestrom
