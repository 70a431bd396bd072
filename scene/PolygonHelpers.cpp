#include "scene/PolygonHelpers.h"

#include "app/Globals.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "math/MathChecks.h"
#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "scene/WeldedPoints.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

// Calls act on each polygon of the group. The next polygon is asked for after the action, so
// the action must leave the polygon in the group.
template <typename Act> void ForEachGroupPolygon(int32_t group, Act act) {
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        act(p);
}

// What travels with a position when a polygon is flipped.
struct PointValues {
    Vector3D xyz{};
    std::array<double, 2> bitmapXy{};
    double brightness = 0;
    Vector3D normal{};
};

PointValues ReadPointValues(int32_t point) {
    PointValues v;
    QOR_point_get_xyz(point, v.xyz.data());
    QOR_point_get_bitmap_xy(point, v.bitmapXy.data());
    v.brightness = QOR_point_get_brightness(point);
    QOR_point_get_normal(point, v.normal.data());
    return v;
}

void WritePointValues(int32_t point, int32_t polygon, const PointValues& v) {
    QOR_point_set_xyz(point, v.xyz.data());
    QOR_point_set_bitmap_xy(point, polygon, v.bitmapXy.data());
    QOR_point_set_brightness(point, v.brightness);
    Vector3D normal = v.normal;
    NegateVector(normal);
    QOR_point_set_normal(point, normal.data());
}

void NegatePointNormal(int32_t point) {
    Vector3D n{};
    QOR_point_get_normal(point, n.data());
    NegateVector(n);
    QOR_point_set_normal(point, n.data());
}

} // namespace

void FlipPolygon(int32_t polygon) {
    const int32_t n = QOR_polygon_get_num_of_points(polygon);
    std::vector<int32_t> handles;
    handles.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt))
        handles.push_back(pt);
    // A point's normal belongs to its position (smoothing averages the faces that meet there),
    // so it moves with the position and is negated for the new front. Negation and exchange are
    // exact, so a second flip restores every value.
    const std::size_t count = handles.size();
    for (std::size_t i = 0; i < count / 2; ++i) {
        const std::size_t j = count - 1 - i;
        const PointValues a = ReadPointValues(handles[i]);
        const PointValues b = ReadPointValues(handles[j]);
        WritePointValues(handles[j], polygon, a);
        WritePointValues(handles[i], polygon, b);
    }
    if (count % 2 == 1)
        NegatePointNormal(handles[count / 2]);
    QOR_polygon_is_valid(polygon);
}

namespace {

// The entry of each point of the welded-points table, from one pass over it.
std::unordered_map<int32_t, int32_t> WeldedEntryOfPoints() {
    std::unordered_map<int32_t, int32_t> entryOf;
    for (int32_t k = 1; k <= NumOfWeldedPts(); ++k)
        for (int32_t i = 1; i <= WeldedPts(k).NumOfPts(); ++i)
            entryOf.emplace(WeldedPts(k).Point(i), k);
    return entryOf;
}

// The polygon's points in order, and the entry of each (0 for none).
void PointsAndEntries(int32_t polygon, const std::unordered_map<int32_t, int32_t>& entryOf,
                      std::vector<int32_t>& handles, std::vector<int32_t>& entries) {
    handles.clear();
    entries.clear();
    for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
        handles.push_back(pt);
        const auto found = entryOf.find(pt);
        entries.push_back(found == entryOf.end() ? 0 : found->second);
    }
}

// A flip hands each point the values of the point opposite it, so the positions stay and only
// the handles move: after the polygon was flipped, each of its handles goes over to the welded
// entry of its opposite. Entries are never emptied nor renumbered, since the selection keeps
// their numbers.
void MoveFlippedHandles(const std::vector<int32_t>& handles, const std::vector<int32_t>& entries,
                        std::unordered_map<int32_t, int32_t>& entryOf) {
    for (size_t k = 0; k < handles.size(); ++k)
        EditWeldedPts(entries[k]).RemovePt(handles[k]);
    for (size_t k = 0; k < handles.size(); ++k) {
        const int32_t entry = entries[handles.size() - 1 - k];
        EditWeldedPts(entry).AddPt(handles[k], 0);
        entryOf[handles[k]] = entry;
    }
}

} // namespace

void FlipPolygons(std::span<const int32_t> polygons, int32_t count) {
    // A polygon whose points are not all in the table is welded afresh.
    std::unordered_map<int32_t, int32_t> entryOf = WeldedEntryOfPoints();
    std::vector<int32_t> afresh;
    std::vector<int32_t> handles, entries;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t polygon = polygons[static_cast<size_t>(i)];
        PointsAndEntries(polygon, entryOf, handles, entries);
        if (std::find(entries.begin(), entries.end(), 0) != entries.end()) {
            RemovePolFromWeldedPoints(polygon);
            FlipPolygon(polygon);
            afresh.push_back(polygon);
            // Entries left empty went, and the later ones moved down.
            entryOf = WeldedEntryOfPoints();
            continue;
        }
        FlipPolygon(polygon);
        MoveFlippedHandles(handles, entries, entryOf);
    }
    for (const int32_t polygon : afresh)
        AddPolToWeldedPoints(polygon);
}

void FlipGroupPolygons(int32_t group) {
    // While the table is the group's, its handles follow the flip as those of flipped polygons
    // do, so a mirror leaves welded what lay together.
    const bool welded = WeldedPtsGroup() == group;
    std::unordered_map<int32_t, int32_t> entryOf =
        welded ? WeldedEntryOfPoints() : std::unordered_map<int32_t, int32_t>{};
    std::vector<int32_t> handles, entries;
    ForEachGroupPolygon(group, [&](int32_t polygon) {
        if (welded)
            PointsAndEntries(polygon, entryOf, handles, entries);
        const int32_t first = QOR_polygon_get_first_point(polygon);
        FlipPolygon(polygon);
        for (int32_t pt = first; pt != 0; pt = QOR_point_get_next_point(pt))
            NegatePointNormal(pt);
        if (welded && std::find(entries.begin(), entries.end(), 0) == entries.end())
            MoveFlippedHandles(handles, entries, entryOf);
    });
}

void ValidateGroupPolygons(int32_t group) {
    ForEachGroupPolygon(group, [](int32_t polygon) { QOR_polygon_is_valid(polygon); });
}

void SetGroupPolOrientation(int32_t group) {
    ForEachGroupPolygon(group, [](int32_t polygon) { QOR_polygon_set_orientation(polygon, 0); });
}

void SetGroupPolLightDiminution(int32_t group, double value) {
    ForEachGroupPolygon(group,
                        [value](int32_t polygon) { QOR_polygon_set_light_diminution(polygon, value); });
}

void SetGroupPolTranslucency(int32_t group, int32_t value) {
    ForEachGroupPolygon(group,
                        [value](int32_t polygon) { QOR_polygon_set_translucent(polygon, CByte(value)); });
}

void GetSelPolsAvgNormal(PlaneEquation& result) {
    for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i) {
        PlaneEquation plane{};
        if (static_cast<std::size_t>(i) >= Sel().SelPolsArray().size())
            RaiseRunTimeError(errSubscriptOutOfRange);
        QOR_polygon_get_plane(Sel().SelPolsArray()[static_cast<std::size_t>(i)], plane.data());
        AddToVector(result, plane);
    }
    ScaleVector(result, CheckedDivide(1.0, Sel().NumOfSelPols()));
    result[3] = 0;
}
