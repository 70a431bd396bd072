#include "scene/PolygonDelete.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "math/MathChecks.h"
#include "scene/SceneHub.h"

#include <unordered_map>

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
    GetSceneHub().PolygonCountsChanged.Emit();
}

void UnDeletePols(std::span<const int32_t> polygons, int32_t count, int32_t group) {
    TraceFailuresOf(kForm, "UnDeletePols", [&] {
        for (int32_t i = 1; i <= count; ++i) {
            const int32_t p = Entry(polygons, i);
            QOR_polygon_set_group(p, group);
            QOR_polygon_is_valid(p);
            QOR_polygon_enable(p);
            GetSceneHub().PolygonUnDeleted.Emit(p);
        }
        GetSceneHub().PolygonCountsChanged.Emit();
    });
}

std::vector<PolygonPlace> PolygonPlaces(std::span<const int32_t> polygons, int32_t count) {
    std::vector<PolygonPlace> places(static_cast<std::size_t>(count < 0 ? 0 : count) + 1);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t p = Entry(polygons, i);
        PolygonPlace& place = places[static_cast<std::size_t>(i)];
        place.group = QOR_polygon_get_group(p);
        if (place.group == 0)
            continue;
        // A group's walk gives its own polygons first, then its sub-groups'.
        const int32_t next = QOR_group_get_next_polygon(place.group, p);
        place.next = next != 0 && QOR_polygon_get_group(next) == place.group ? next : 0;
    }
    return places;
}

namespace {

// Puts each polygon at its place, then hands it to done.
template <class Done>
void PlaceInOrder(std::span<const int32_t> polygons, int32_t count, std::span<const PolygonPlace> places,
                  Done done) {
    if (count > 0 && places.size() <= static_cast<std::size_t>(count))
        RaiseRunTimeError(errSubscriptOutOfRange);
    std::unordered_map<int32_t, int32_t> slotOf;
    for (int32_t i = 1; i <= count; ++i)
        slotOf.emplace(Entry(polygons, i), i);
    std::vector<bool> placed(static_cast<std::size_t>(count < 0 ? 0 : count) + 1, false);
    std::vector<int32_t> chain;
    for (int32_t i = 1; i <= count; ++i) {
        // A polygon goes in ahead of its follower, so a follower that was deleted with it goes
        // back first: the chain runs from this polygon to the first follower in place.
        chain.clear();
        for (int32_t k = i; k != 0 && !placed[static_cast<std::size_t>(k)];) {
            placed[static_cast<std::size_t>(k)] = true;
            chain.push_back(k);
            const auto found = slotOf.find(places[static_cast<std::size_t>(k)].next);
            k = found == slotOf.end() ? 0 : found->second;
        }
        for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
            const int32_t p = Entry(polygons, *k);
            const PolygonPlace& place = places[static_cast<std::size_t>(*k)];
            if (place.next == 0 || QOR_polygon_get_group(place.next) != place.group ||
                QOR_polygon_set_group_before(p, place.next) == 0)
                QOR_polygon_set_group(p, place.group);
            done(p);
        }
    }
}

} // namespace

void UnDeletePolsInPlace(std::span<const int32_t> polygons, int32_t count,
                         std::span<const PolygonPlace> places) {
    TraceFailuresOf(kForm, "UnDeletePols", [&] {
        PlaceInOrder(polygons, count, places, [](int32_t p) {
            QOR_polygon_is_valid(p);
            QOR_polygon_enable(p);
            GetSceneHub().PolygonUnDeleted.Emit(p);
        });
        GetSceneHub().PolygonCountsChanged.Emit();
    });
}

void MovePolsToPlaces(std::span<const int32_t> polygons, int32_t count,
                      std::span<const PolygonPlace> places) {
    TraceFailuresOf(kForm, "MovePolsToPlaces",
                    [&] { PlaceInOrder(polygons, count, places, [](int32_t) {}); });
}

void DeletePolsPermanently(std::span<const int32_t> polygons, int32_t count) {
    TraceFailuresOf(kForm, "DeletePolsPermanently", [&] {
        for (int32_t i = 1; i <= count; ++i)
            QOR_polygon_delete(Entry(polygons, i));
    });
}
