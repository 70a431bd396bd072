#include "scene/PolygonDelete.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "math/MathChecks.h"
#include "scene/Document.h"

#include <unordered_map>

namespace {

const QString kForm = QStringLiteral("Form1");

int32_t Entry(std::span<const int32_t> polygons, int32_t i) {
    if (static_cast<std::size_t>(i) >= polygons.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return polygons[static_cast<std::size_t>(i)];
}

// Entries 1 to count of a list, for the document's operations, which take a list from slot 0.
std::vector<int32_t> Entries(std::span<const int32_t> polygons, int32_t count) {
    std::vector<int32_t> entries;
    for (int32_t i = 1; i <= count; ++i)
        entries.push_back(Entry(polygons, i));
    return entries;
}

} // namespace

void FakeDeletePols(Document& doc, std::span<const int32_t> polygons, int32_t count) {
    // An entry beyond the list or naming no polygon is passed over; what follows the removal
    // (the trees, the panels) fails to the caller, whose error handling tells it.
    std::vector<int32_t> entries;
    for (int32_t i = 1; i <= count && static_cast<std::size_t>(i) < polygons.size(); ++i)
        if (const int32_t p = polygons[static_cast<std::size_t>(i)]; p != 0)
            entries.push_back(p);
    doc.RemovePolygons(entries);
}

void UnDeletePols(Document& doc, std::span<const int32_t> polygons, int32_t count, int32_t group) {
    TraceFailuresOf(kForm, "UnDeletePols", [&] { doc.AddPolygons(group, Entries(polygons, count)); });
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

// Puts each polygon at its place.
void PlaceInOrder(std::span<const int32_t> polygons, int32_t count, std::span<const PolygonPlace> places) {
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
        }
    }
}

} // namespace

void UnDeletePolsInPlace(Document& doc, std::span<const int32_t> polygons, int32_t count,
                         std::span<const PolygonPlace> places) {
    TraceFailuresOf(kForm, "UnDeletePols", [&] {
        if (count > 0 && places.size() <= static_cast<std::size_t>(count))
            RaiseRunTimeError(errSubscriptOutOfRange);
        const std::span<const PolygonPlace> own =
            count > 0 ? places.subspan(1, static_cast<std::size_t>(count)) : std::span<const PolygonPlace>();
        doc.AddPolygons(Entries(polygons, count), own);
    });
}

void MovePolsToPlaces(std::span<const int32_t> polygons, int32_t count,
                      std::span<const PolygonPlace> places) {
    TraceFailuresOf(kForm, "MovePolsToPlaces", [&] { PlaceInOrder(polygons, count, places); });
}

void DeletePolsPermanently(std::span<const int32_t> polygons, int32_t count) {
    TraceFailuresOf(kForm, "DeletePolsPermanently", [&] {
        for (int32_t i = 1; i <= count; ++i)
            QOR_polygon_delete(Entry(polygons, i));
    });
}
