// Outline edges are matched through a hash of 1e-9 cells: two points within 1e-9 on every axis
// lie in the same or in neighbouring cells, so each new edge is compared only with the listed
// edges whose first point lies in the 27 cells around one of its ends, and the first listed match
// (by list order) is the one the pairwise rule would find.
#include "modelling/mdlExtrude.h"

#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/PolygonDelete.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

constexpr double kSamePoint = 1e-9;
constexpr double kSeedScale = 0.000001;

Vector3D gExtrudeNormal{};
Vector3D gSeedOffset{};
Vector3D gAppliedOffset{};
std::vector<int32_t> gSidePols{0};
int32_t gNumSidePols = 0;
double gBevelFactor = 1.0;

Vector3D Xyz(int32_t point) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

bool IsSamePoint(const Vector3D& a, const Vector3D& b) {
    return std::abs(a[0] - b[0]) < kSamePoint && std::abs(a[1] - b[1]) < kSamePoint &&
           std::abs(a[2] - b[2]) < kSamePoint;
}

using Cell = std::array<int64_t, 3>;

Cell CellOf(const Vector3D& p) {
    Cell c{};
    constexpr double kLimit = 9e18;
    for (int k = 0; k < 3; ++k) {
        const double v = std::floor(p[static_cast<size_t>(k)] / kSamePoint);
        // Far or undefined positions share the edge cells; the exact rule still decides.
        c[static_cast<size_t>(k)] = std::isnan(v) ? 0 : static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
    }
    return c;
}

struct CellHash {
    size_t operator()(const Cell& c) const {
        uint64_t h = 1469598103934665603ull;
        for (int64_t v : c)
            h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

struct ListedEdge {
    OutlineEdge edge;
    Vector3D a, b;
    bool alive = true;
};

// The listed edges by the cell of their first point.
class EdgeIndex {
public:
    // The earliest live edge matching (a, b) either way round; -1 when none.
    int64_t FirstMatch(const std::vector<ListedEdge>& edges, const Vector3D& a, const Vector3D& b) const {
        int64_t best = -1;
        Scan(CellOf(a), [&](int32_t i) {
            const ListedEdge& e = edges[static_cast<size_t>(i)];
            if (e.alive && IsSamePoint(e.a, a) && IsSamePoint(e.b, b) && (best < 0 || i < best))
                best = i;
        });
        Scan(CellOf(b), [&](int32_t i) {
            const ListedEdge& e = edges[static_cast<size_t>(i)];
            if (e.alive && IsSamePoint(e.a, b) && IsSamePoint(e.b, a) && (best < 0 || i < best))
                best = i;
        });
        return best;
    }
    void Add(const Vector3D& a, int32_t index) { cells_[CellOf(a)].push_back(index); }

private:
    template <class Fn> void Scan(const Cell& c, Fn&& fn) const {
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found = cells_.find(Cell{c[0] + dx, c[1] + dy, c[2] + dz});
                    if (found != cells_.end())
                        for (const int32_t i : found->second)
                            fn(i);
                }
    }
    std::unordered_map<Cell, std::vector<int32_t>, CellHash> cells_;
};

int32_t SelPol(int32_t i) {
    return Sel().SelPolsArray()[static_cast<size_t>(i)];
}

// The side polygons go straight into the edited group, unlisted in the group tree (a document
// operation would list them): the counts are told here, once for all of them.
void ShowPolygonCounts() {
    GetSceneHub().PolygonCountsChanged.Emit();
}

// Moves every point of the selected polygons by offset, point by point.
void MoveSelPolPoints(const Vector3D& offset) {
    for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i)
        for (int32_t pt = QOR_polygon_get_first_point(SelPol(i)); pt != 0;
             pt = QOR_point_get_next_point(pt)) {
            Vector3D p = Xyz(pt);
            for (size_t k = 0; k < 3; ++k)
                p[k] += offset[k];
            QOR_point_set_xyz(pt, p.data());
        }
}

// Builds the side quad of one outline edge in the edited group, listing it in built as soon as
// it exists.
void BuildSidePolygon(const OutlineEdge& edge, int32_t bitmap, const std::array<int32_t, 3>& colour,
                      std::vector<int32_t>& built) {
    const int32_t polygon = QOR_polygon_create();
    built.push_back(polygon);
    QOR_polygon_set_group(polygon, Sel().SelectedEntity());
    const Vector3D a = Xyz(edge.Pt1);
    const Vector3D b = Xyz(edge.Pt2);
    Vector3D c = b, d = a;
    for (size_t k = 0; k < 3; ++k) {
        c[k] += gSeedOffset[k];
        d[k] += gSeedOffset[k];
    }
    PlaneEquation plane{};
    PlaneFromPoints(a, b, c, plane);
    Vector3D normal{plane[0], plane[1], plane[2]};
    const Vector3D outward{a[0] - Sel().SelPolsAvgCenter()[0], a[1] - Sel().SelPolsAvgCenter()[1],
                           a[2] - Sel().SelPolsAvgCenter()[2]};
    if (angleBetVectors(normal, outward) > 90)
        for (double& v : normal)
            v = -v;
    const std::array<std::pair<const Vector3D*, std::array<double, 2>>, 4> corners{
        {{&a, {0, 1}}, {&b, {1, 1}}, {&c, {1, 0}}, {&d, {0, 0}}}};
    for (const auto& [pos, uv] : corners) {
        const std::array<double, 6> record{(*pos)[0], (*pos)[1], (*pos)[2], uv[0], uv[1], 100};
        const int32_t pt = QOR_polygon_add_point(polygon, record.data());
        QOR_point_set_normal(pt, normal.data());
    }
    QOR_engine_add_polygon(polygon);
    QOR_polygon_set_name(polygon, "Extruded Pol");
    if (bitmap != 0)
        QOR_polygon_set_bitmap_fill(polygon, bitmap);
    else
        QOR_polygon_set_color_fill(polygon, colour[0], colour[1], colour[2]);
}

} // namespace

std::vector<OutlineEdge> CollectOutlineEdges(std::span<const int32_t> polygons, int32_t count) {
    std::vector<ListedEdge> edges;
    EdgeIndex index;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t polygon = polygons[static_cast<size_t>(i)];
        const int32_t first = QOR_polygon_get_first_point(polygon);
        for (int32_t pt = first; pt != 0;) {
            const int32_t next = QOR_point_get_next_point(pt);
            const OutlineEdge edge{pt, next != 0 ? next : first};
            const Vector3D a = Xyz(edge.Pt1);
            const Vector3D b = Xyz(edge.Pt2);
            const int64_t match = index.FirstMatch(edges, a, b);
            if (match >= 0) {
                edges[static_cast<size_t>(match)].alive = false;
            } else {
                index.Add(a, static_cast<int32_t>(edges.size()));
                edges.push_back({edge, a, b, true});
            }
            pt = next;
        }
    }
    std::vector<OutlineEdge> outline;
    for (const ListedEdge& e : edges)
        if (e.alive)
            outline.push_back(e.edge);
    return outline;
}

bool ExtrudeSelPols() {
    if (Sel().NumOfSelPols() == 0)
        return false;
    gAppliedOffset = {0, 0, 0};
    const std::vector<OutlineEdge> outline = CollectOutlineEdges(Sel().SelPolsArray(), Sel().NumOfSelPols());
    const int32_t bitmap = QOR_polygon_get_bitmap_handle(SelPol(1));
    std::array<int32_t, 3> colour{};
    QOR_polygon_get_color(SelPol(1), &colour[0], &colour[1], &colour[2]);
    PlaneEquation average{};
    GetSelPolsAvgNormal(average);
    gExtrudeNormal = {average[0], average[1], average[2]};
    if (std::abs(gExtrudeNormal[0]) + std::abs(gExtrudeNormal[1]) + std::abs(gExtrudeNormal[2]) == 0) {
        MsgBox(gStr[154], vbInformation | vbOKOnly);
        return false;
    }
    // The seed lifts the polygons off their unselected neighbours by a fixed length, so the
    // neighbours' points are no longer welded to theirs and stay put while the gesture moves them.
    // Scaled by the average normal itself, a selection whose normals nearly cancel out (the faces
    // of a closed box) stayed within the weld tolerance and dragged its neighbours along, which
    // the extrusion's Undo then left moved.
    Vector3D direction{};
    Normalize(gExtrudeNormal, direction);
    for (size_t k = 0; k < 3; ++k)
        gSeedOffset[k] = direction[k] * kSeedScale;

    // What this extrusion built, taken out again if any step fails: no geometry may stay in the
    // world without an undo entry that owns it.
    std::vector<int32_t> built{0};
    bool lifted = false;
    const WeldedPtsSnapshot found = SnapshotWeldedPts();
    try {
        built.reserve(outline.size() + 1);
        for (const OutlineEdge& edge : outline)
            BuildSidePolygon(edge, bitmap, colour, built);
        lifted = true;
        MoveSelPolPoints(gSeedOffset);
        ShowPolygonCounts();
        std::vector<int32_t> selected(Sel().SelPolsArray().size());
        for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i)
            selected[static_cast<size_t>(i)] = SelPol(i);
        RemovePolsFromWeldedPoints(
            std::span<const int32_t>(selected).subspan(1, static_cast<size_t>(Sel().NumOfSelPols())));
        AddPolsToWeldedPoints(
            std::span<const int32_t>(selected).subspan(1, static_cast<size_t>(Sel().NumOfSelPols())));
        AddPolsToWeldedPoints(std::span<const int32_t>(built).subspan(1));
    } catch (...) {
        if (lifted) {
            const Vector3D back{-gSeedOffset[0], -gSeedOffset[1], -gSeedOffset[2]};
            MoveSelPolPoints(back);
        }
        if (built.size() > 1) {
            FakeDeletePols(Doc(), built, static_cast<int32_t>(built.size() - 1));
            DeletePolsPermanently(built, static_cast<int32_t>(built.size() - 1));
        }
        // The welded-points table as the extrusion found it.
        if (RestoreWeldedPts(found))
            Sel().WorldMoved(Selection::Moved::GroupParts);
        gExtrudeNormal = {0, 0, 0};
        throw;
    }
    gSidePols = std::move(built);
    gNumSidePols = static_cast<int32_t>(gSidePols.size() - 1);
    return true;
}

void MoveExtrudedPts(double distance) {
    if (Sel().NumOfSelPols() == 0 ||
        std::abs(gExtrudeNormal[0]) + std::abs(gExtrudeNormal[1]) + std::abs(gExtrudeNormal[2]) == 0)
        return;
    Vector3D step{};
    for (size_t k = 0; k < 3; ++k)
        step[k] = gExtrudeNormal[k] * distance - gAppliedOffset[k];
    for (int32_t i = 1; i <= Sel().NumOfSelPolsRelatedPts(); ++i) {
        const WeldedPoints& entry = WeldedPts(Sel().SelPolsRelatedPtsArray()[static_cast<size_t>(i)]);
        Vector3D p = Xyz(entry.Point(1));
        for (size_t k = 0; k < 3; ++k)
            p[k] += step[k];
        for (int32_t j = 1; j <= entry.NumOfPts(); ++j)
            QOR_point_set_xyz(entry.Point(j), p.data());
    }
    for (size_t k = 0; k < 3; ++k)
        gAppliedOffset[k] += step[k];
    ValidateGroupPolygons(Sel().SelectedEntity());
}

void BevelSelPols(double factor) {
    if (Sel().NumOfSelPols() == 0)
        return;
    if (!(gBevelFactor >= kMinBevelFactor))
        gBevelFactor = 1.0;
    factor = std::max(factor, kMinBevelFactor);
    const double ratio = factor / gBevelFactor;
    Sel().WorldMoved(Selection::Moved::Polygons);
    const Vector3D c = Sel().SelPolsAvgCenter();
    for (int32_t i = 1; i <= Sel().NumOfSelPolsRelatedPts(); ++i) {
        const WeldedPoints& entry = WeldedPts(Sel().SelPolsRelatedPtsArray()[static_cast<size_t>(i)]);
        Vector3D p = Xyz(entry.Point(1));
        for (size_t k = 0; k < 3; ++k)
            p[k] = c[k] + (p[k] - c[k]) * ratio;
        for (int32_t j = 1; j <= entry.NumOfPts(); ++j)
            QOR_point_set_xyz(entry.Point(j), p.data());
    }
    for (int32_t i = 1; i <= gNumSidePols; ++i) {
        const int32_t polygon = gSidePols[static_cast<size_t>(i)];
        // Side polygons taken out by an undo, or deleted since, are left alone.
        if (QOR_polygon_get_group(polygon) != Sel().SelectedEntity())
            continue;
        PlaneEquation plane{};
        QOR_polygon_get_plane(polygon, plane.data());
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt))
            QOR_point_set_normal(pt, plane.data());
    }
    gBevelFactor *= ratio;
}

void ResetBevelFactor() {
    gBevelFactor = 1.0;
}

std::vector<int32_t> BevelledPoints() {
    std::vector<int32_t> points;
    for (int32_t i = 1; i <= Sel().NumOfSelPolsRelatedPts(); ++i) {
        const WeldedPoints& entry = WeldedPts(Sel().SelPolsRelatedPtsArray()[static_cast<size_t>(i)]);
        for (int32_t j = 1; j <= entry.NumOfPts(); ++j)
            points.push_back(entry.Point(j));
    }
    for (int32_t i = 1; i <= gNumSidePols; ++i) {
        const int32_t polygon = gSidePols[static_cast<size_t>(i)];
        if (QOR_polygon_get_group(polygon) != Sel().SelectedEntity())
            continue;
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt))
            points.push_back(pt);
    }
    return points;
}

std::span<const int32_t> ExtrudedSidePols() {
    return gSidePols;
}

int32_t NumExtrudedSidePols() {
    return gNumSidePols;
}

const Vector3D& ExtrudeNormal() {
    return gExtrudeNormal;
}
