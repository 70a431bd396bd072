/*
 * Forwards world-to-pixel projections to two replaceable functions, one for edges and one for
 * points, which start out as calls into the engine library. The public calls look their function
 * up in a shared slot each time, so a replacement takes effect from the next projection on,
 * whoever asks for it.
 */
#include "viewport/EngineProjection.h"

#include "engine/KestromLibrary.h"

#include <utility>

namespace {

// Resolved by name on each call until the engine's function table lists the projections: a
// cached address would outlive a reload of the library.
using EdgeEntry = int32_t (*)(const double*, const double*, int32_t*, int32_t*);
using PointEntry = int32_t (*)(const double*, int32_t*);

int32_t EngineEdge(const Vector3D& a, const Vector3D& b, ScreenPoint& s1, ScreenPoint& s2) {
    const auto entry = reinterpret_cast<EdgeEntry>(KestromLibrary::Resolve("QOR_engine_3D_edge_to_2D"));
    return entry(a.data(), b.data(), s1.data(), s2.data());
}

int32_t EnginePoint(const Vector3D& p, ScreenPoint& s) {
    const auto entry = reinterpret_cast<PointEntry>(KestromLibrary::Resolve("QOR_engine_3D_point_to_2D"));
    return entry(p.data(), s.data());
}

// The slot is a function-local static, filled on first use, so it is ready whenever the first
// projection comes.
EngineProjection::EdgeFunction& EdgeSlot() {
    static EngineProjection::EdgeFunction slot = EngineEdge;
    return slot;
}

EngineProjection::PointFunction& PointSlot() {
    static EngineProjection::PointFunction slot = EnginePoint;
    return slot;
}

} // namespace

int32_t EngineProjection::EdgeTo2D(const Vector3D& a, const Vector3D& b, ScreenPoint& s1, ScreenPoint& s2) {
    return EdgeSlot()(a, b, s1, s2);
}

int32_t EngineProjection::PointTo2D(const Vector3D& p, ScreenPoint& s) {
    return PointSlot()(p, s);
}

// Sets both slots at once: an empty function puts the engine's own call back, so neither slot is
// left empty.
void EngineProjection::Replace(EdgeFunction edge, PointFunction point) {
    EdgeSlot() = edge ? std::move(edge) : EdgeFunction(EngineEdge);
    PointSlot() = point ? std::move(point) : PointFunction(EnginePoint);
}
