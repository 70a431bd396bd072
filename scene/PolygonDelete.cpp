#include "scene/PolygonDelete.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "math/MathChecks.h"
#include "scene/SceneHub.h"

namespace {

const QString kForm = QStringLiteral("Form1");

int32_t Entry(std::span<const int32_t> polygons, int32_t i) {
    if (static_cast<std::size_t>(i) >= polygons.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return polygons[static_cast<std::size_t>(i)];
}

} // namespace

void FakeDeletePols(std::span<const int32_t> polygons, int32_t count) {
    for (int32_t i = 1; i <= count; ++i) {
        // A polygon whose tree node or engine call fails is passed over; the others still go.
        try {
            const int32_t p = Entry(polygons, i);
            QOR_polygon_set_group(p, 0);
            QOR_polygon_is_valid(p);
            QOR_polygon_disable(p);
            GetSceneHub().PolygonFakeDeleted.Emit(p);
        } catch (...) {
        }
    }
}

void UnDeletePols(std::span<const int32_t> polygons, int32_t count, int32_t group) {
    TraceFailuresOf(kForm, "UnDeletePols", [&] {
        for (int32_t i = 1; i <= count; ++i) {
            const int32_t p = Entry(polygons, i);
            QOR_polygon_set_group(p, group);
            QOR_polygon_is_valid(p);
            QOR_polygon_enable(p);
        }
    });
}

void DeletePolsPermanently(std::span<const int32_t> polygons, int32_t count) {
    TraceFailuresOf(kForm, "DeletePolsPermanently", [&] {
        for (int32_t i = 1; i <= count; ++i)
            QOR_polygon_delete(Entry(polygons, i));
    });
}
