// The track functions that only plug-ins call: the handle test, the name, one coordinate, all
// points, the closest point and deleting every track.
#include "api/ApiHandles.h"
#include "api/NameBuffer.h"
#include "kestrom/kestrom.h"
#include "world/BufferStore.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace kestrom;

namespace {

using handles::Trk;

// The point of segment a-b nearest to p.
Vec3 NearestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const double len2 = Dot(ab, ab);
    // Both ends coincide, and the division below would be 0 / 0.
    if (len2 == 0)
        return a;
    // How far along the segment p projects, held between its ends. For a = (0,0,0), b = (10,0,0)
    // and p = (13,4,0) the quotient is 1.3, which becomes 1 and gives b.
    const double t = std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0);
    return a + ab * t;
}

} // namespace

extern "C" {

int32_t QOR_track_is_track(int32_t track, const char* /*asking*/) {
    return Trk(track) ? 1 : 0;
}

int32_t QOR_track_get_name(int32_t track, char* buffer, int32_t size) {
    const Track* t = Trk(track);
    return CopyNameOrClear(t ? &t->name : nullptr, buffer, size);
}

double QOR_track_get_point_element(int32_t track, int32_t index, int32_t element) {
    const Track* t = Trk(track);
    // A refused call returns 0, which a real coordinate can be as well.
    if (!t || index < 0 || static_cast<size_t>(index) >= t->points.size() || element < 0 || element > 2)
        return 0;
    const Vec3& p = t->points[static_cast<size_t>(index)];
    return element == 0 ? p.x : element == 1 ? p.y : p.z;
}

int32_t QOR_track_get_points(int32_t track) {
    const Track* t = Trk(track);
    if (!t)
        return 0;
    // Three doubles a point, so point i starts at byte 24 * i. The caller gets a buffer handle, to
    // be read and released through the QOR_utilities buffer functions.
    std::vector<uint8_t> bytes(t->points.size() * 3 * sizeof(double));
    for (size_t i = 0; i < t->points.size(); ++i) {
        double xyz[3];
        Store3(t->points[i], xyz);
        std::memcpy(bytes.data() + i * sizeof xyz, xyz, sizeof xyz);
    }
    return BufferStore::Get().Keep(std::move(bytes));
}

// point is both input and output: it is overwritten with the nearest position on the track. The
// result is the index of the point where that segment starts, or -1 with point left alone.
int32_t QOR_track_find_closest_point_on_track(int32_t track, double* point) {
    const Track* t = Trk(track);
    if (!t || !point || !Finite3(point) || t->points.empty())
        return -1;
    const Vec3 p = Load3(point);
    const size_t n = t->points.size();
    // A lone point has no segment to search unless the track is cyclic, so it is answered
    // directly.
    if (n == 1) {
        Store3(t->points[0], point);
        return 0;
    }
    // Segments from each point to the next; a cyclic track also closes from the last to the first.
    const size_t segments = t->cyclic ? n : n - 1;
    double best = std::numeric_limits<double>::infinity();
    size_t bestSegment = 0;
    Vec3 bestPoint = t->points[0];
    for (size_t i = 0; i < segments; ++i) {
        // The remainder closes a cyclic track: with 4 points, segment 3 joins point 3 to point 0.
        const Vec3 q = NearestOnSegment(t->points[i], t->points[(i + 1) % n], p);
        const double d = Dot(q - p, q - p);
        // Squared distances order the same as distances. The strict test keeps the earliest
        // segment when several are equally near.
        if (d < best) {
            best = d;
            bestSegment = i;
            bestPoint = q;
        }
    }
    Store3(bestPoint, point);
    return static_cast<int32_t>(bestSegment);
}

int32_t QOR_track_delete_all(void) {
    World& w = World::Get();
    int32_t deleted = 0;
    for (Track& t : w.tracks)
        if (t.alive) {
            // The handle has to go first, since the reset on the next line overwrites it. The slot
            // itself stays in the vector, so the loop's iteration remains valid.
            w.Handles().Remove(t.handle);
            t = Track{};
            ++deleted;
        }
    return deleted;
}

} // extern "C"
