// Points are grouped by a hash of their exact coordinates (no tolerance), which yields the sets
// a pairwise comparison would, in linear time. Each polygon's plane is read once.
#include "modelling/mdlSmoothLight.h"

#include "engine/Qor.h"
#include "math/Maths.h"
#include "modelling/ModellingDialogHost.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace {

using Position = std::array<uint64_t, 3>;

// Bits of each coordinate; -0 and +0 are one position, as they compare equal.
Position Bits(const Vector3D& p) {
    Position b{};
    for (size_t k = 0; k < 3; ++k) {
        const double v = p[k] == 0 ? 0.0 : p[k];
        std::memcpy(&b[k], &v, sizeof v);
    }
    return b;
}

struct PositionHash {
    size_t operator()(const Position& p) const {
        uint64_t h = 1469598103934665603ull;
        for (const uint64_t v : p)
            h = (h ^ v) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

Vector3D PlaneNormal(int32_t polygon) {
    PlaneEquation plane{};
    QOR_polygon_get_plane(polygon, plane.data());
    return {plane[0], plane[1], plane[2]};
}

bool IsZero(const Vector3D& v) {
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

// The engine finds the vertex normals itself (the editor asks it to): polygons whose normals these
// commands set are lit at them instead, now and in the saved world.
void KeepOwnNormals(std::span<const int32_t> polygons, int32_t count) {
    for (int32_t i = 1; i <= count; ++i)
        QOR_polygon_set_own_normals(polygons[static_cast<size_t>(i)], 1);
}

} // namespace

void BuildSelPolsWeldedPoints(std::span<const int32_t> polygons, int32_t count,
                              std::vector<WeldedPoints>& sets) {
    const ModellingBusyCursor busy(true);
    std::unordered_map<Position, size_t, PositionHash> setAt;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t polygon = polygons[static_cast<size_t>(i)];
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
            Vector3D p{};
            QOR_point_get_xyz(pt, p.data());
            const auto [found, added] = setAt.try_emplace(Bits(p), sets.size());
            if (added)
                sets.emplace_back();
            sets[found->second].AddPt(pt, polygon);
        }
    }
}

void SmoothLightSelPols(std::span<const int32_t> polygons, int32_t count, double angle) {
    std::vector<WeldedPoints> sets;
    BuildSelPolsWeldedPoints(polygons, count, sets);
    std::unordered_map<int32_t, Vector3D> normals;
    const auto normalOf = [&](int32_t polygon) -> const Vector3D& {
        const auto found = normals.find(polygon);
        if (found != normals.end())
            return found->second;
        return normals.emplace(polygon, PlaneNormal(polygon)).first->second;
    };
    struct Accumulator {
        Vector3D sum{};
        int32_t count = 0;
    };
    std::vector<Accumulator> acc;
    for (const WeldedPoints& set : sets) {
        const int32_t n = set.NumOfPts();
        acc.assign(static_cast<size_t>(n) + 1, Accumulator{});
        for (int32_t j = 1; j <= n; ++j) {
            const Vector3D nj = normalOf(set.CorrsPol(j));
            if (IsZero(nj))
                continue;
            for (int32_t k = 1; k <= n; ++k) {
                if (k != j) {
                    const Vector3D& nk = normalOf(set.CorrsPol(k));
                    if (IsZero(nk) || angleBetVectors(nj, nk) > angle)
                        continue;
                }
                Accumulator& a = acc[static_cast<size_t>(k)];
                for (size_t c = 0; c < 3; ++c)
                    a.sum[c] += nj[c];
                ++a.count;
            }
        }
        for (int32_t k = 1; k <= n; ++k) {
            const Accumulator& a = acc[static_cast<size_t>(k)];
            // No polygon contributed (its own has no normal): the point keeps the normal it has.
            if (a.count == 0)
                continue;
            const double f = 1.0 / a.count;
            const Vector3D mean{a.sum[0] * f, a.sum[1] * f, a.sum[2] * f};
            QOR_point_set_normal(set.Point(k), mean.data());
        }
    }
    KeepOwnNormals(polygons, count);
}

void ClearSmoothLightSelPols(std::span<const int32_t> polygons, int32_t count) {
    const ModellingBusyCursor busy(true);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t polygon = polygons[static_cast<size_t>(i)];
        const Vector3D normal = PlaneNormal(polygon);
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt))
            QOR_point_set_normal(pt, normal.data());
    }
    KeepOwnNormals(polygons, count);
}
