// Rewriting the run of one polygon's points: deleting, inserting and reordering points all go
// through here, so handles, extras, boxes and the caches' edit lists stay right.
#include "world/World.h"

#include <unordered_set>

namespace kestrom {

std::vector<World::PointEdit> World::PointsOf(uint32_t polygon) const {
    const Polygon& p = polygons[polygon];
    std::vector<PointEdit> run(p.count);
    for (uint32_t i = 0; i < p.count; ++i) {
        run[i].pt = points[p.firstPoint + i];
        run[i].handle = PointHandle(p, i);
        run[i].normal = NormalOf(p.firstPoint + i);
    }
    return run;
}

bool World::SetPolygonPoints(uint32_t polygon, std::vector<PointEdit> run) {
    if (run.size() > UINT16_MAX)
        return false;
    std::unordered_set<uint32_t> kept;
    for (const PointEdit& e : run)
        if (e.handle != 0) {
            if (handles_.Find(e.handle, Kind::Point) != polygon)
                return false;
            kept.insert(e.handle);
        }
    // New points first, so that they may take the extras of points about to go.
    for (PointEdit& e : run)
        if (e.handle == 0) {
            e.handle = handles_.Add(Kind::Point, polygon);
            if (e.extrasFrom != 0)
                CopyPointExtras(e.extrasFrom, e.handle);
        }
    Polygon& p = polygons[polygon];
    for (uint32_t k = 0; k < p.count; ++k)
        if (const uint32_t h = PointHandle(p, k); !kept.count(h)) {
            handles_.Remove(h);
            ErasePointExtras(h);
        }
    // The new run goes to the end of the pool; the old one becomes garbage.
    deadPoints_ += p.count;
    p.firstPoint = static_cast<uint32_t>(points.size());
    for (const PointEdit& e : run)
        PushPoint(e.pt, e.normal);
    p.count = static_cast<uint16_t>(run.size());
    std::vector<uint32_t> handles(run.size());
    for (size_t k = 0; k < run.size(); ++k)
        handles[k] = run[k].handle;
    SetPointHandles(p, handles.data());
    ++showVersion_;
    ++editVersion;
    ++brightnessVersion;
    PointsChanged(polygon);
    if (deadPoints_ > 4096 && deadPoints_ > points.size() / 2)
        CompactPoints();
    return true;
}

} // namespace kestrom
