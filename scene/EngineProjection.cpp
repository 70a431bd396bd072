/*
 * Forwards projection requests to two replaceable functions, one for segments and one for points,
 * each kept in its own static slot. The slots start with the engine's projections and are read on
 * each call, so Replace affects every later projection.
 */
#include "scene/EngineProjection.h"

#include "engine/Qor.h"

#include <utility>

namespace {

int32_t EngineEdge(const Vector3D& a, const Vector3D& b, ScreenPoint& s1, ScreenPoint& s2) {
    return QOR_engine_3D_edge_to_2D(a.data(), b.data(), s1.data(), s2.data());
}

int32_t EnginePoint(const Vector3D& p, ScreenPoint& s) {
    return QOR_engine_3D_point_to_2D(p.data(), s.data());
}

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

void EngineProjection::Replace(EdgeFunction edge, PointFunction point) {
    // The slots are set independently: an empty function resets its own slot to the engine's
    // projection, whatever the other one receives.
    EdgeSlot() = edge ? std::move(edge) : EdgeFunction(EngineEdge);
    PointSlot() = point ? std::move(point) : PointFunction(EnginePoint);
}
