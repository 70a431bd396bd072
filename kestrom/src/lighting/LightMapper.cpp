#include "lighting/LightMapper.h"

#include "base/LogWindow.h"
#include "base/ThreadPool.h"
#include "lighting/Lighting.h"
#include "picking/PickTree.h"
#include "pictures/ColourQuantiser.h"
#include "world/BitmapStore.h"
#include "world/PolygonCut.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>

namespace kestrom {

namespace {

// Maps of at least this many texels are lit row by row on all threads, one at a time; smaller
// ones are lit whole, several at once.
constexpr size_t kRowsApart = size_t{1} << 15;
// Polygons planned at once, and texels lit before they are applied, which bounds the memory
// held for results.
constexpr size_t kBatchTexels = size_t{1} << 24;
constexpr size_t kBatchPolygons = 16384;
// Runs of small maps a thread takes in a batch: enough that a thread slowed by the machine's
// other work leaves little for the rest to wait on.
constexpr size_t kRunsPerThread = 8;

// The plane of the map: the texel at (u, v) in 0..1 lies at origin + across u + down v.
struct Frame {
    Vec3 origin, across, down;
    Vec3 At(double u, double v) const { return origin + across * u + down * v; }
};

// How many polygons show each bitmap, as fill or as second bitmap. A light map that only one
// polygon shows is that polygon's own, and baking the polygon again fills it in place instead of
// leaving the old one loaded. Counted from the whole world when anything shown has changed
// since, and kept up to date by the bakes themselves.
class BitmapUses {
public:
    static BitmapUses& Get() {
        static BitmapUses uses;
        return uses;
    }
    void Refresh(const World& world) {
        if (counted_ && version_ == world.ShowVersion())
            return;
        count_.clear();
        for (const Polygon& p : world.polygons)
            if (p.flags & Polygon::kAlive)
                Add(world.MaterialOf(p), 1);
        counted_ = true;
        version_ = world.ShowVersion();
    }
    void Add(const Material& m, int delta) {
        if (m.fillType == 1 && m.fill != 0)
            count_[m.fill] += delta;
        if (m.secondBitmap != 0)
            count_[m.secondBitmap] += delta;
    }
    // The counts stay right after an edit made through Add.
    void Seen(const World& world) { version_ = world.ShowVersion(); }
    bool OwnMap(uint32_t bitmap) const {
        if (bitmap == 0)
            return false;
        const Bitmap* b = BitmapStore::Get().Find(bitmap);
        const auto it = count_.find(bitmap);
        return b && LightMapper::IsMapName(b->name) && it != count_.end() && it->second == 1;
    }

private:
    std::unordered_map<uint32_t, int64_t> count_;
    uint64_t version_ = 0;
    bool counted_ = false;
};

// One polygon's bake: planned on the calling thread, lit on any, applied on the calling thread.
struct Job {
    uint32_t polygon = 0, group = 0;
    Vec3 normal;
    Frame frame;
    int32_t width = 0, height = 0;
    std::vector<float> planarUv; // a colour fill's new coordinates, spanning the map
    Material after;              // the material once baked, its map slot still empty
    bool mapIsFill = false;
    uint32_t reuse = 0; // the polygon's own map, filled again
    Vec3 tint{1, 1, 1}; // a colour fill baked into a map that replaces it
    double keep = 1;
    Lighting::Take take;
    bool everyLightCasts = true;          // else only the lights with their own ray tracing on
    std::shared_ptr<BitmapPixels> pixels; // a new picture
    // The polygon's own map's picture, which nothing else holds, refilled where it is. Reached
    // without a second owner: counting one in and out on the threads that plan, bake and apply
    // moved the picture's first cache line between them three times a map.
    BitmapPixels* refill = nullptr;
    // Refilled in place with the material kept and no second coordinates to drop: applying it
    // changes only what is this polygon's own, so it may be applied in any order, on any thread.
    bool inPlace = false;
};

// Texture coordinates spanning the polygon along two axes of its plane, the first along its
// first edge.
bool PlanarFrame(const World& world, const Polygon& p, const Vec3& n, Frame& f, std::vector<float>& uv) {
    const Vec3 p0 = world.PointPos(p.firstPoint);
    Vec3 axis;
    for (uint32_t k = 1; k < p.count && Length(axis) == 0; ++k) {
        const Vec3 e = world.PointPos(p.firstPoint + k) - p0;
        axis = Normalized(e - n * Dot(e, n));
    }
    if (Length(axis) == 0)
        return false;
    const Vec3 other = Cross(n, axis);
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (uint32_t k = 0; k < p.count; ++k) {
        const Vec3 d = world.PointPos(p.firstPoint + k) - p0;
        const double c[2] = {Dot(d, axis), Dot(d, other)};
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    const double size[2] = {hi[0] - lo[0], hi[1] - lo[1]};
    if (!(size[0] > 0) || !(size[1] > 0) || !std::isfinite(size[0]) || !std::isfinite(size[1]))
        return false;
    f.origin = p0 + axis * lo[0] + other * lo[1];
    f.across = axis * size[0];
    f.down = other * size[1];
    uv.clear();
    for (uint32_t k = 0; k < p.count; ++k) {
        const Vec3 d = world.PointPos(p.firstPoint + k) - p0;
        uv.push_back(static_cast<float>((Dot(d, axis) - lo[0]) / size[0]));
        uv.push_back(static_cast<float>((Dot(d, other) - lo[1]) / size[1]));
    }
    return true;
}

using Obstacle = LightMapper::Obstacle;

// The affine map from the polygon's own texture coordinates to its plane; refused when they leave
// 0..1 (the map would repeat over the polygon) or do not map it affinely.
Obstacle FittedFrame(const World& world, const Polygon& p, Frame& f) {
    auto uvOf = [&](uint32_t k) {
        const Point& pt = world.points[p.firstPoint + k];
        return std::pair<double, double>{pt.uv[0], pt.uv[1]};
    };
    constexpr double kSlack = 1e-4;
    for (uint32_t k = 0; k < p.count; ++k) {
        const auto [u, v] = uvOf(k);
        if (u < -kSlack || u > 1 + kSlack || v < -kSlack || v > 1 + kSlack)
            return Obstacle::RepeatingTexture;
    }
    // Two corners that span the widest triangle in texture space with the first give a stable solve.
    const auto [u0, v0] = uvOf(0);
    uint32_t j = 0, k = 0;
    double far = 0, area = 0;
    for (uint32_t i = 1; i < p.count; ++i) {
        const auto [u, v] = uvOf(i);
        const double d = (u - u0) * (u - u0) + (v - v0) * (v - v0);
        if (d > far) {
            far = d;
            j = i;
        }
    }
    const auto [uj, vj] = uvOf(j);
    for (uint32_t i = 1; i < p.count; ++i) {
        const auto [u, v] = uvOf(i);
        const double a = std::fabs((uj - u0) * (v - v0) - (u - u0) * (vj - v0));
        if (a > area) {
            area = a;
            k = i;
        }
    }
    if (!(area > 1e-9))
        return Obstacle::UnevenTexture;
    const auto [uk, vk] = uvOf(k);
    const double du1 = uj - u0, dv1 = vj - v0, du2 = uk - u0, dv2 = vk - v0;
    const double det = du1 * dv2 - du2 * dv1;
    const Vec3 p0 = world.PointPos(p.firstPoint), e1 = world.PointPos(p.firstPoint + j) - p0,
               e2 = world.PointPos(p.firstPoint + k) - p0;
    f.across = (e1 * dv2 - e2 * dv1) * (1.0 / det);
    f.down = (e2 * du1 - e1 * du2) * (1.0 / det);
    f.origin = p0 - f.across * u0 - f.down * v0;
    const double tolerance = 1e-3 * (Length(f.across) + Length(f.down));
    for (uint32_t i = 0; i < p.count; ++i) {
        const auto [u, v] = uvOf(i);
        if (Length(f.At(u, v) - world.PointPos(p.firstPoint + i)) > tolerance)
            return Obstacle::UnevenTexture;
    }
    return Length(Cross(f.across, f.down)) > 0 ? Obstacle::None : Obstacle::UnevenTexture;
}

// Decides what the bake of one polygon makes, or why the polygon cannot take a map.
Obstacle Plan(const World& world, uint32_t polygon, const LightMapper::Settings& s, const BitmapUses& uses,
              Job& job) {
    const Polygon& p = world.polygons[polygon];
    if (!(p.flags & Polygon::kAlive) || p.count < 3)
        return Obstacle::NoArea;
    job.polygon = polygon;
    job.group = p.group;
    job.normal = Normalized(world.NewellNormal(p) * -1.0); // towards the front
    if (Length(job.normal) == 0)
        return Obstacle::NoArea;
    const BitmapStore& store = BitmapStore::Get();
    const Material& now = world.MaterialOf(p);
    // The polygon as it was before it had maps of its own: a map in the fill's place stands
    // for the bitmap behind it (or the colour); a map in the second place is simply dropped.
    Material base = now;
    const uint32_t fill = now.fillType == 1 ? now.fill : 0;
    const bool ownFill = uses.OwnMap(fill);
    const bool ownSecond = now.secondBitmap != fill && uses.OwnMap(now.secondBitmap);
    if (ownFill) {
        job.reuse = fill;
        if (now.secondBitmap != 0 && !ownSecond && store.Find(now.secondBitmap)) {
            base.fill = now.secondBitmap;
        } else {
            base.fillType = 2;
            base.fill = 0;
        }
        base.secondBitmap = 0;
    } else if (ownSecond) {
        job.reuse = now.secondBitmap;
        base.secondBitmap = 0;
    }
    const bool bitmapFill = base.fillType == 1 && store.Find(base.fill);
    const bool animated = base.fillType == 0 && base.fill != 0;
    // An animation cannot stand in the second place.
    if (animated && s.bitmapNumber == 1)
        return Obstacle::AnimationAsFill;
    if (bitmapFill || animated) {
        if (const Obstacle fitted = FittedFrame(world, p, job.frame); fitted != Obstacle::None)
            return fitted;
    } else if (!PlanarFrame(world, p, job.normal, job.frame, job.planarUv)) {
        return Obstacle::NoArea;
    }
    job.width = LightMapper::Side(Length(job.frame.across), s);
    job.height = LightMapper::Side(Length(job.frame.down), s);
    job.keep = 1.0 - std::clamp(now.lightDiminution, 0.0, 100.0) / 100.0;
    job.take = {std::max(0, now.ambient) / 100.0, std::max(0, now.diffuse) / 100.0, 0};
    job.everyLightCasts = s.rayTracing;
    job.after = base;
    job.mapIsFill = s.bitmapNumber == 1;
    if (job.mapIsFill) {
        if (bitmapFill) {
            job.after.secondBitmap = base.fill;
        } else {
            job.tint = {base.rgb[0] / 255.0, base.rgb[1] / 255.0, base.rgb[2] / 255.0};
            job.after.fillType = 1;
        }
    }
    // A map refilled in place keeps its pixels' memory when nothing else holds them: a bake of
    // many small maps would otherwise make as many pictures as it frees, each of a kilobyte, on
    // every thread at once.
    if (job.reuse != 0)
        if (const Bitmap* b = store.Find(job.reuse); b && b->pixels && b->pixels.use_count() == 1)
            job.refill = const_cast<BitmapPixels*>(b->pixels.get());
    if (job.refill) {
        Material kept = job.after;
        (job.mapIsFill ? kept.fill : kept.secondBitmap) = job.reuse;
        bool secondUv = false;
        for (uint32_t k = 0; k < p.count && !world.pointUv2.empty() && !secondUv; ++k)
            secondUv = world.pointUv2.count(world.PointHandle(p, k)) != 0;
        job.inPlace = kept == now && !secondUv;
    }
    return Obstacle::None;
}

// The polygon's surface as the renderer draws it, for the texels' points: its triangles as
// PolygonCut cuts it, each with its corners in the map's texels (the coordinates the map is drawn
// at) and in space, so that a texel's point lies on the triangle that shows it, however far the
// polygon's points stand off one plane; and its outline in the plane, for the texels beyond it.
// Kept per thread for small maps, so that baking thousands of them allocates nothing.
class Surface {
public:
    // `rays`: the texels cast shadow rays, which need to know which centres the polygon holds
    // and the outline.
    void Make(const World& world, const Job& job, bool rays);
    // Whether every point lies in the map's plane, to rounding: then every texel's point is the
    // plane's, as for a triangle, and Cover is needed only for the rays.
    bool Flat() const { return flat_; }
    // The triangle that holds each texel centre of rows [y0, y1), row by row (kNone: none). A
    // centre on the edge two triangles share goes to either, never to neither.
    void Cover(int32_t y0, int32_t y1, std::vector<uint32_t>& owner) const;
    // The point of triangle `k` at (s, t) in texels.
    Vec3 At(uint32_t k, double s, double t) const {
        const Triangle& c = triangles_[k];
        const double ds = s - c.s[0], dt = t - c.t[0];
        return c.p0 + c.e1 * (c.inverse[0] * ds + c.inverse[1] * dt) +
               c.e2 * (c.inverse[2] * ds + c.inverse[3] * dt);
    }
    // For a texel centre (s, t) that no triangle holds: the point of the outline nearest to it,
    // when that lies within two texels (across and down) of it. The light of texels farther out
    // reaches nothing drawn: the renderer's bilinear lookup reads texels within one texel of the
    // polygon and the smoothing carries light one texel further.
    bool NearOutline(double s, double t, Vec3& nearest) const;
    // How far a shadow ray's hits must lie to count: what the rounding of points at the
    // polygon's distance from the origin and of its size needs, far below any real gap.
    double Rounding() const { return rounding_; }

private:
    struct Triangle {
        Vec3 p0, e1, e2;    // a corner and the edges to the other two, in space
        double s[3], t[3];  // the corners in texels
        double inverse[4];  // texel offsets from the first corner to the weights of the others
        double top, bottom; // the rows it spans, in texels
        // Each edge across the rows, from its first corner (s0, t0): inside where s <= s0 +
        // slope (t - t0) (`bound` 1), s >= s0 + slope (t - t0) (-1), or, for an edge along a
        // row, where slope (t - t0) is not below 0 (0).
        double s0[3], t0[3], slope[3];
        int bound[3];
    };
    // From a point to the next in the plane; `inverse` is 1 over the squared length, 0 for a
    // point repeated.
    struct Edge {
        double x, y, dx, dy, inverse;
        uint32_t from;
    };
    // Outlines of more edges than this are looked up through a grid of cells at least the reach
    // wide: every edge within the reach of a point lies in the 3 x 3 cells around it.
    static constexpr size_t kDirectEdges = 8;

    template <class Visit> void NearbyEdges(double x, double y, Visit&& visit) const;

    PolygonCut cut_;
    std::vector<Triangle> triangles_;
    std::vector<Edge> edges_;
    std::vector<Vec3> points_;
    std::vector<double> st_;
    double across_[2] = {}, down_[2] = {}; // one texel across and down, in the plane
    double reach_ = 0;                     // squared, in the plane
    double rounding_ = 0;
    bool flat_ = true;
    int32_t width_ = 0;
    double gridX_ = 0, gridY_ = 0, cell_ = 1;
    int32_t columns_ = 0, rows_ = 0;
    std::vector<uint32_t> cellFirst_, cellEdges_;
};

void Surface::Make(const World& world, const Job& job, bool rays) {
    const Polygon& p = world.polygons[job.polygon];
    const uint32_t n = p.count;
    const double w = job.width, h = job.height;
    width_ = job.width;
    points_.resize(n);
    double far = 0;
    for (uint32_t k = 0; k < n; ++k) {
        points_[k] = world.PointPos(p.firstPoint + k);
        far = std::max({far, std::fabs(points_[k].x), std::fabs(points_[k].y), std::fabs(points_[k].z)});
    }
    const double size = Length(job.frame.across) + Length(job.frame.down);
    rounding_ = 1e-9 * (far + size) + 1e-300;
    // A triangle lies in its map's plane; so do most polygons.
    flat_ = n == 3;
    if (!flat_) {
        const Vec3 up = Normalized(Cross(job.frame.across, job.frame.down));
        double off = 0;
        for (uint32_t k = 0; k < n; ++k)
            off = std::max(off, std::fabs(Dot(points_[k] - job.frame.origin, up)));
        flat_ = off <= rounding_;
    }
    if (flat_ && !rays)
        return;
    st_.resize(2 * static_cast<size_t>(n));
    for (uint32_t k = 0; k < n; ++k) {
        const float* uv = job.planarUv.empty() ? world.points[p.firstPoint + k].uv : &job.planarUv[2 * k];
        st_[2 * k] = uv[0] * w;
        st_[2 * k + 1] = uv[1] * h;
    }

    triangles_.clear();
    const std::vector<uint32_t>& corners = cut_.Corners(world, p);
    for (size_t k = 0; k + 2 < corners.size(); k += 3) {
        Triangle c;
        for (int i = 0; i < 3; ++i) {
            c.s[i] = st_[2 * corners[k + i]];
            c.t[i] = st_[2 * corners[k + i] + 1];
        }
        const double s1 = c.s[1] - c.s[0], t1 = c.t[1] - c.t[0], s2 = c.s[2] - c.s[0], t2 = c.t[2] - c.t[0];
        const double area = s1 * t2 - s2 * t1;
        // A triangle of no area in the map holds no texel.
        if (!(std::fabs(area) > 0) || !std::isfinite(area))
            continue;
        c.inverse[0] = t2 / area;
        c.inverse[1] = -s2 / area;
        c.inverse[2] = -t1 / area;
        c.inverse[3] = s1 / area;
        c.top = std::min({c.t[0], c.t[1], c.t[2]});
        c.bottom = std::max({c.t[0], c.t[1], c.t[2]});
        const double sign = area > 0 ? 1 : -1;
        for (int i = 0; i < 3; ++i) {
            const int j = i == 2 ? 0 : i + 1;
            const double ds = c.s[j] - c.s[i], dt = c.t[j] - c.t[i];
            // Inside the edge where sign (ds (t - t_i) - dt (s - s_i)) >= 0.
            c.s0[i] = c.s[i];
            c.t0[i] = c.t[i];
            c.bound[i] = dt == 0 ? 0 : (sign * dt > 0 ? 1 : -1);
            c.slope[i] = dt == 0 ? sign * ds : ds / dt;
        }
        c.p0 = points_[corners[k]];
        c.e1 = points_[corners[k + 1]] - c.p0;
        c.e2 = points_[corners[k + 2]] - c.p0;
        triangles_.push_back(c);
    }

    if (!rays)
        return;
    // The plane's axes, the first along the map's first axis.
    const Vec3 axis = Normalized(job.frame.across - job.normal * Dot(job.frame.across, job.normal));
    const Vec3 other = Cross(job.normal, axis);
    across_[0] = Dot(job.frame.across, axis) / w;
    across_[1] = Dot(job.frame.across, other) / w;
    down_[0] = Dot(job.frame.down, axis) / h;
    down_[1] = Dot(job.frame.down, other) / h;
    const double reach = 2 * (std::sqrt(across_[0] * across_[0] + across_[1] * across_[1]) +
                              std::sqrt(down_[0] * down_[0] + down_[1] * down_[1]));
    reach_ = reach * reach;
    edges_.clear();
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t next = k + 1 == n ? 0 : k + 1;
        const double s = st_[2 * k], t = st_[2 * k + 1];
        const double x = s * across_[0] + t * down_[0], y = s * across_[1] + t * down_[1];
        const double s1 = st_[2 * next], t1 = st_[2 * next + 1];
        const double dx = s1 * across_[0] + t1 * down_[0] - x, dy = s1 * across_[1] + t1 * down_[1] - y;
        const double length = dx * dx + dy * dy;
        edges_.push_back({x, y, dx, dy, length > 0 ? 1 / length : 0, k});
    }

    columns_ = rows_ = 0;
    if (edges_.size() <= kDirectEdges || !(reach > 0))
        return;
    // The grid spans the map and the outline.
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    auto take = [&](double x, double y) {
        lo[0] = std::min(lo[0], x);
        lo[1] = std::min(lo[1], y);
        hi[0] = std::max(hi[0], x);
        hi[1] = std::max(hi[1], y);
    };
    for (const double s : {0.0, w})
        for (const double t : {0.0, h})
            take(s * across_[0] + t * down_[0], s * across_[1] + t * down_[1]);
    for (const Edge& e : edges_) {
        take(e.x, e.y);
        take(e.x + e.dx, e.y + e.dy);
    }
    if (!std::isfinite(hi[0] - lo[0]) || !std::isfinite(hi[1] - lo[1]))
        return;
    constexpr int32_t kMostCells = 256;
    cell_ = std::max(reach * 1.01, std::max(hi[0] - lo[0], hi[1] - lo[1]) / kMostCells);
    gridX_ = lo[0];
    gridY_ = lo[1];
    columns_ = std::clamp(static_cast<int32_t>((hi[0] - lo[0]) / cell_) + 1, 1, kMostCells + 1);
    rows_ = std::clamp(static_cast<int32_t>((hi[1] - lo[1]) / cell_) + 1, 1, kMostCells + 1);
    auto column = [&](double x) {
        return std::clamp(static_cast<int32_t>((x - gridX_) / cell_), 0, columns_ - 1);
    };
    auto row = [&](double y) { return std::clamp(static_cast<int32_t>((y - gridY_) / cell_), 0, rows_ - 1); };
    cellFirst_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    // Each edge in every cell it passes through (a long edge across the grid would fill every
    // cell of its box): row by row of cells, the part of the edge within the row's band, a hair
    // wider. Counted, then placed.
    const double hair = 1e-9 * cell_;
    for (int pass = 0; pass < 2; ++pass) {
        // Counted into each cell's own slot and summed up to its end; placing counts each slot
        // back down to its cell's start.
        if (pass == 1) {
            for (size_t c = 1; c < cellFirst_.size(); ++c)
                cellFirst_[c] += cellFirst_[c - 1];
            cellEdges_.resize(cellFirst_.back());
        }
        for (uint32_t k = 0; k < edges_.size(); ++k) {
            const Edge& e = edges_[k];
            const int32_t r0 = row(std::min(e.y, e.y + e.dy) - hair),
                          r1 = row(std::max(e.y, e.y + e.dy) + hair);
            for (int32_t r = r0; r <= r1; ++r) {
                double from = 0, to = 1;
                if (e.dy != 0) {
                    const double a = (gridY_ + r * cell_ - hair - e.y) / e.dy;
                    const double b = (gridY_ + (r + 1) * cell_ + hair - e.y) / e.dy;
                    from = std::max(0.0, std::min(a, b));
                    to = std::min(1.0, std::max(a, b));
                }
                const double x0 = e.x + e.dx * from, x1 = e.x + e.dx * to;
                const int32_t c0 = column(std::min(x0, x1) - hair), c1 = column(std::max(x0, x1) + hair);
                for (int32_t c = c0; c <= c1; ++c) {
                    const size_t cell = static_cast<size_t>(r) * columns_ + c;
                    if (pass == 0)
                        ++cellFirst_[cell];
                    else
                        cellEdges_[--cellFirst_[cell]] = k;
                }
            }
        }
    }
}

// The whole numbers next above and below v, for v well within the range of int32_t: the
// conversion cuts towards zero.
int32_t Above(double v) {
    const auto i = static_cast<int32_t>(v);
    return i + (i < v ? 1 : 0);
}
int32_t Below(double v) {
    const auto i = static_cast<int32_t>(v);
    return i - (i > v ? 1 : 0);
}

void Surface::Cover(int32_t y0, int32_t y1, std::vector<uint32_t>& owner) const {
    owner.assign(static_cast<size_t>(y1 - y0) * width_, kNone);
    // Centres within this share of a texel of a triangle count as inside, so that rounding
    // leaves no centre on a shared edge to neither triangle.
    constexpr double kSlack = 1e-7;
    for (uint32_t k = 0; k < triangles_.size(); ++k) {
        const Triangle& c = triangles_[k];
        // Rows whose centres y + 0.5 lie within the triangle's, the map's texels clamping them.
        const int32_t first = std::max(y0, Above(std::max(c.top, -1.0) - 0.5 - kSlack));
        const int32_t last = std::min(y1 - 1, Below(std::min(c.bottom, y1 + 1.0) - 0.5 + kSlack));
        for (int32_t y = first; y <= last; ++y) {
            const double t = y + 0.5;
            double lo = -1, hi = width_;
            for (int i = 0; i < 3; ++i) {
                if (c.bound[i] > 0)
                    hi = std::min(hi, c.s0[i] + c.slope[i] * (t - c.t0[i]));
                else if (c.bound[i] < 0)
                    lo = std::max(lo, c.s0[i] + c.slope[i] * (t - c.t0[i]));
                else if (c.slope[i] * (t - c.t0[i]) < -kSlack * std::fabs(c.slope[i]))
                    hi = -2;
            }
            const int32_t from = std::max(0, Above(lo - kSlack - 0.5));
            const int32_t to = std::min(width_ - 1, Below(hi + kSlack - 0.5));
            uint32_t* row = owner.data() + static_cast<size_t>(y - y0) * width_;
            for (int32_t x = from; x <= to; ++x)
                row[x] = k;
        }
    }
}

template <class Visit> void Surface::NearbyEdges(double x, double y, Visit&& visit) const {
    if (columns_ == 0) {
        for (const Edge& e : edges_)
            visit(e);
        return;
    }
    const int32_t cx = std::clamp(static_cast<int32_t>((x - gridX_) / cell_), 0, columns_ - 1);
    const int32_t cy = std::clamp(static_cast<int32_t>((y - gridY_) / cell_), 0, rows_ - 1);
    for (int32_t r = std::max(0, cy - 1); r <= std::min(rows_ - 1, cy + 1); ++r)
        for (int32_t c = std::max(0, cx - 1); c <= std::min(columns_ - 1, cx + 1); ++c) {
            const size_t cell = static_cast<size_t>(r) * columns_ + c;
            for (uint32_t i = cellFirst_[cell]; i < cellFirst_[cell + 1]; ++i)
                visit(edges_[cellEdges_[i]]);
        }
}

bool Surface::NearOutline(double s, double t, Vec3& nearest) const {
    const double x = s * across_[0] + t * down_[0], y = s * across_[1] + t * down_[1];
    double best = reach_, along = 0;
    const Edge* found = nullptr;
    NearbyEdges(x, y, [&](const Edge& e) {
        const double k = std::clamp(((x - e.x) * e.dx + (y - e.y) * e.dy) * e.inverse, 0.0, 1.0);
        const double gx = e.x + e.dx * k - x, gy = e.y + e.dy * k - y;
        const double gap = gx * gx + gy * gy;
        // The first of equals, so that the answer does not depend on the order of the visit.
        if (gap < best || (gap == best && found && e.from < found->from)) {
            best = gap;
            along = k;
            found = &e;
        }
    });
    if (!found)
        return false;
    const Vec3& a = points_[found->from];
    const Vec3& b = points_[found->from + 1 == points_.size() ? 0 : found->from + 1];
    nearest = a + (b - a) * along;
    return true;
}

// Shadow rays through the picking tree, leaving the polygon they start on.
//
// A texel's point lies on the polygon as it is drawn (Surface), and its rays leave from there:
// hits nearer than what rounding needs (Surface::Rounding) are not counted, but no occluder is
// passed over for how far the polygon's points stand off one plane. A map spans the polygon's
// bounding rectangle, so many texel centres lie outside the polygon, and the filter and the
// renderer's bilinear lookup carry their light onto it. Beyond an edge where the surface folds
// up (the dents of a scanned mesh) such a centre lies under the neighbour, whose underside would
// shadow it: its rays leave from the polygon's point nearest to it, towards the same light, so
// that a neighbour meeting the polygon at that edge shades it only where it rises above the
// light as seen from there. Texels farther out cast none: their light shows nowhere.
class TreeOccluder : public Lighting::Occluder {
public:
    TreeOccluder(const World& world, const Job& job, double rounding, PickTree::Scratch& scratch)
        : world_(world), polygon_(job.polygon), rounding_(rounding), scratch_(scratch) {
        allLights = job.everyLightCasts;
        for (PickTree::Tri& t : last_)
            t.polygon = kNone;
    }
    // Where the next texel's rays leave: from its lit point, from a point of the outline, or none.
    void FromPoint() { from_ = From::Point; }
    void FromOutline(const Vec3& start) {
        from_ = From::Outline;
        start_ = start;
    }
    void NoRays() { from_ = From::None; }

    bool Blocked(const Vec3& from, const Vec3& direction, double distance, size_t light) const override {
        PickTree::Tri* last = &last_[light % last_.size()];
        const PickTree& tree = PickTree::Get();
        if (from_ == From::Point)
            return tree.Blocked(world_, from, direction, rounding_, distance - rounding_, polygon_, scratch_,
                                last);
        if (from_ == From::None)
            return false;
        if (!std::isfinite(distance)) // a directional light
            return tree.Blocked(world_, start_, direction, rounding_, INFINITY, polygon_, scratch_, last);
        // Towards the same light from the new start.
        Vec3 toLight;
        const double length = LengthAndUnit(from + direction * distance - start_, toLight);
        if (!(length > rounding_))
            return false;
        return tree.Blocked(world_, start_, toLight, rounding_, length - rounding_, polygon_, scratch_, last);
    }

private:
    enum class From : uint8_t { Point, Outline, None };
    const World& world_;
    uint32_t polygon_;
    double rounding_;
    PickTree::Scratch& scratch_;
    From from_ = From::Point;
    Vec3 start_;
    // The triangle that last blocked a ray towards each light (the lights beyond share slots):
    // the texels of a map lie side by side, and most of a shadow's rays meet the same triangle.
    mutable std::array<PickTree::Tri, 8> last_;
};

// round(clamp(v) x 255), halves away from 0, as std::lround gives it (a NaN gives 0 there too),
// without a call into the maths library for each channel of each texel.
uint8_t ToByte(double v) {
    const double x = std::clamp(v, 0.0, 1.0) * 255;
    if (!(x >= 0))
        return 0;
    const auto whole = static_cast<int32_t>(x); // x - whole is exact
    return static_cast<uint8_t>(whole + (x - whole >= 0.5 ? 1 : 0));
}

// The light of rows [y0, y1) into `light` (three floats a texel). A texel's light is found at
// its point on the polygon, or for a centre no triangle holds, on the map's plane.
void LightRows(const World& world, const Lighting& lighting, bool rayTracing, const Job& job,
               const Surface& surface, int32_t y0, int32_t y1, float* light) {
    thread_local PickTree::Scratch scratch;
    thread_local std::vector<uint32_t> owners;
    const bool flat = surface.Flat();
    // Read through a pointer: each look at a thread's own vector asks the loader where it is.
    const uint32_t* owner = nullptr;
    if (rayTracing || !flat) {
        surface.Cover(y0, y1, owners);
        owner = owners.data();
    }
    TreeOccluder occluder(world, job, surface.Rounding(), scratch);
    const Lighting::Occluder* shadows = rayTracing ? &occluder : nullptr;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < job.width; ++x) {
            const double s = x + 0.5, t = y + 0.5;
            const uint32_t k = owner ? *owner++ : kNone;
            Vec3 at;
            if (k != kNone) {
                at = flat ? job.frame.At(s / job.width, t / job.height) : surface.At(k, s, t);
                occluder.FromPoint();
            } else {
                at = job.frame.At(s / job.width, t / job.height);
                Vec3 start;
                if (rayTracing && surface.NearOutline(s, t, start))
                    occluder.FromOutline(start);
                else
                    occluder.NoRays();
            }
            const Vec3 v = lighting.At(world, job.group, at, job.normal, shadows, job.take) * job.keep;
            float* out = light + 3 * (static_cast<size_t>(y) * job.width + x);
            out[0] = static_cast<float>(v.x);
            out[1] = static_cast<float>(v.y);
            out[2] = static_cast<float>(v.z);
        }
}

// One pass of the 1 2 1 filter over `count` texels `step` floats apart, the ends repeated.
void Smooth(float* first, int32_t count, size_t step, std::vector<float>& line) {
    line.resize(3 * static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        std::copy_n(first + i * step, 3, line.data() + 3 * i);
    for (int32_t i = 0; i < count; ++i) {
        const float* a = line.data() + 3 * std::max(i - 1, 0);
        const float* b = line.data() + 3 * i;
        const float* c = line.data() + 3 * std::min(i + 1, count - 1);
        for (int k = 0; k < 3; ++k)
            first[i * step + k] = (a[k] + 2 * b[k] + c[k]) * 0.25f;
    }
}

// Working memory of a bake: each thread keeps its own for the small maps, so baking thousands
// of them allocates little.
struct BakeBuffers {
    std::vector<float> light, line;
    std::vector<uint32_t> rgb;
    Surface surface;
};

// Lights, smooths and quantises a job's map. With `rowsApart` the rows are lit on all threads.
void Bake(const World& world, const Lighting& lighting, bool rayTracing, Job& job, bool rowsApart,
          BakeBuffers& buffers) {
    const auto w = static_cast<size_t>(job.width), h = static_cast<size_t>(job.height);
    std::vector<float>& light = buffers.light;
    // Without an enabled light the world is shown unlit; a neutral map keeps it so.
    light.assign(3 * w * h, 1.0f);
    if (lighting.Active()) {
        buffers.surface.Make(world, job, rayTracing);
        if (rowsApart) {
            constexpr int32_t kRows = 8;
            const int32_t tasks = (job.height + kRows - 1) / kRows;
            EnginePool().ParallelFor(tasks, [&](int32_t t) {
                LightRows(world, lighting, rayTracing, job, buffers.surface, t * kRows,
                          std::min(job.height, (t + 1) * kRows), light.data());
            });
        } else {
            LightRows(world, lighting, rayTracing, job, buffers.surface, 0, job.height, light.data());
        }
    }
    for (size_t y = 0; y < h; ++y)
        Smooth(light.data() + 3 * y * w, job.width, 3, buffers.line);
    for (size_t x = 0; x < w; ++x)
        Smooth(light.data() + 3 * x, job.height, 3 * w, buffers.line);

    // A map holds at most full light, as one in the second place does: a fill colour baked in is
    // times that, so both places show the same.
    auto level = [](float light, double tint) {
        return ToByte(std::min(1.0, static_cast<double>(light)) * tint);
    };
    std::vector<uint32_t>& rgb = buffers.rgb;
    rgb.resize(w * h);
    for (size_t i = 0; i < rgb.size(); ++i) {
        const float* c = light.data() + 3 * i;
        rgb[i] = (uint32_t{level(c[0], job.tint.x)} << 16) | (uint32_t{level(c[1], job.tint.y)} << 8) |
                 level(c[2], job.tint.z);
    }
    if (!job.refill && !job.pixels)
        job.pixels = std::make_shared<BitmapPixels>();
    BitmapPixels& out = job.refill ? *job.refill : *job.pixels;
    out.width = job.width;
    out.height = job.height;
    ColourQuantiser::Quantise(rgb.data(), rgb.size(), out);
}

// Cuts `jobs` into at most `runs` runs of about equal texels: the first job of each, then the end.
std::vector<size_t> RunStarts(const std::vector<Job*>& jobs, size_t runs) {
    size_t total = 0;
    for (const Job* j : jobs)
        total += static_cast<size_t>(j->width) * static_cast<size_t>(j->height);
    std::vector<size_t> starts(1, 0);
    size_t sum = 0;
    for (size_t k = 0; k < jobs.size(); ++k) {
        sum += static_cast<size_t>(jobs[k]->width) * static_cast<size_t>(jobs[k]->height);
        if (k + 1 < jobs.size() && sum * runs >= total * starts.size())
            starts.push_back(k + 1);
    }
    starts.push_back(jobs.size());
    return starts;
}

// A small map, on whichever thread bakes it.
void BakeSmall(const World& world, const Lighting& lighting, bool rayTracing, Job& job) {
    thread_local BakeBuffers buffers;
    Bake(world, lighting, rayTracing, job, false, buffers);
}

// Texture coordinates are no geometry: the picking tree and the boxes stay valid.
void SetPlanarUv(World& world, const Job& job) {
    const Polygon& p = world.polygons[job.polygon];
    for (uint32_t k = 0; k < p.count && !job.planarUv.empty(); ++k) {
        world.points[p.firstPoint + k].uv[0] = job.planarUv[2 * k];
        world.points[p.firstPoint + k].uv[1] = job.planarUv[2 * k + 1];
    }
}

// Applies an in-place job on the thread that baked it, while the store is neither added to nor
// dropped from; the store's change count is moved by the caller, once for all of them.
bool ApplyInPlace(World& world, const Job& job) {
    if (!BitmapStore::Get().RefilledUncounted(job.reuse))
        return false;
    SetPlanarUv(world, job);
    return true;
}

// Puts a lit map into the store and onto its polygon.
bool Apply(World& world, Job& job, BitmapUses& uses) {
    BitmapStore& store = BitmapStore::Get();
    Polygon& p = world.polygons[job.polygon];
    uint32_t map = 0;
    if (job.refill) {
        // Planned from the store a moment ago, and nothing since could drop it.
        if (!store.Refilled(job.reuse))
            return false;
        map = job.reuse;
    } else if (job.reuse != 0 && store.Replace(job.reuse, job.pixels)) {
        map = job.reuse;
    } else {
        map = store.Add(LightMapper::MapName(p.handle), -1, std::move(job.pixels));
        if (map == 0)
            return false;
    }
    SetPlanarUv(world, job);
    // The map is drawn at the bitmap coordinates: second ones of their own would now be stale.
    for (uint32_t k = 0; k < p.count && !world.pointUv2.empty(); ++k)
        world.pointUv2.erase(world.PointHandle(p, k));
    (job.mapIsFill ? job.after.fill : job.after.secondBitmap) = map;
    // A map refilled for a polygon that keeps its material changes no count and nothing the
    // show version stands for (the renderer reads the coordinates and the bitmaps afresh): only
    // the bitmap store's change count, which Replace moved.
    if (world.MaterialOf(p) == job.after)
        return true;
    uses.Add(world.MaterialOf(p), -1);
    uses.Add(job.after, 1);
    world.SetMaterial(p, job.after);
    uses.Seen(world);
    return true;
}

} // namespace

bool LightMapper::MakeSettings(int32_t maxSize, int32_t minSize, double samplingRate, int32_t rayTracing,
                               int32_t bitmapNumber, Settings& out) {
    if (maxSize < 1 || !(samplingRate >= 0) || !std::isfinite(samplingRate) ||
        (bitmapNumber != 1 && bitmapNumber != 2))
        return false;
    out.maxSize = maxSize;
    out.minSize = minSize;
    out.samplingRate = samplingRate;
    out.rayTracing = rayTracing != 0;
    out.bitmapNumber = bitmapNumber;
    return true;
}

LightMapper::Obstacle LightMapper::ObstacleOf(const World& world, uint32_t polygon,
                                              const Settings& settings) {
    BitmapUses& uses = BitmapUses::Get();
    uses.Refresh(world);
    Job job;
    return Plan(world, polygon, settings, uses, job);
}

int32_t LightMapper::Side(double extent, const Settings& s) {
    const int32_t most = std::clamp(s.maxSize, 1, kLargestSide);
    const int32_t least = std::clamp(s.minSize, 1, most);
    if (!(s.samplingRate > 0))
        return most;
    const double texels = std::ceil(extent / s.samplingRate);
    return !(texels < most) ? most : std::max(least, static_cast<int32_t>(texels));
}

bool LightMapper::IsMapName(const std::string& name) {
    const size_t cut = name.find_last_of("/\\");
    return name.find("_LIGHTMAP_", cut == std::string::npos ? 0 : cut + 1) != std::string::npos;
}

std::string LightMapper::MapName(uint32_t handle) {
    return "polygon" + std::to_string(handle) + "_LIGHTMAP_";
}

int32_t LightMapper::Create(World& world, const std::vector<uint32_t>& polygons, const Settings& settings) {
    Lighting lighting;
    lighting.Prepare(world, Vec3{}, false);
    // Shadow rays for every light when the call asks, else for the lights that ask themselves.
    const bool rayTracing = lighting.Active() && (settings.rayTracing || lighting.RayTraced());
    // Brought up to date once: every thread then reads the same trees.
    if (rayTracing)
        PickTree::Get().Update(world);
    BitmapUses& uses = BitmapUses::Get();
    uses.Refresh(world);
    // Runs the tasks on the engine's threads, or here when there are too few to share.
    auto share = [](size_t tasks, size_t least, const std::function<void(int32_t)>& task) {
        if (tasks < least) {
            for (size_t k = 0; k < tasks; ++k)
                task(static_cast<int32_t>(k));
        } else {
            EnginePool().ParallelFor(static_cast<int32_t>(tasks), task);
        }
    };

    int32_t made = 0;
    LogWindow::Get().Begin(static_cast<int32_t>(std::min<size_t>(polygons.size(), INT32_MAX)));
    const size_t threads = static_cast<size_t>(EnginePool().Size());
    // The jobs outlive the call: a bake of thousands of small maps would otherwise allocate and
    // free the texture coordinates of each on whichever thread planned it, and start on a table
    // of megabytes fresh from the system. They hold no pixels between calls (see the end).
    static std::vector<Job> kept;
    std::vector<Job>& jobs = kept;
    const size_t slots = std::min(kBatchPolygons, polygons.size());
    if (jobs.size() < slots)
        jobs.resize(slots);
    // What became of each slot's polygon: no map, a map still to be applied in order, or a map
    // already applied in place.
    enum : uint8_t { kNoMap, kPending, kApplied };
    std::vector<uint8_t> planned(slots);
    const auto baked = std::make_unique<std::atomic<uint8_t>[]>(slots);
    // The maps are applied in the order of the polygons, so the bitmaps are made in that order,
    // and by one thread at a time: whichever finds the next ones baked, while the others go on
    // baking. Applying changes only what baking does not read (materials, texture coordinates, the
    // bitmap store), so it overlaps the baking instead of leaving the calling thread to do it
    // alone while the others wait.
    std::atomic_flag applying;
    std::atomic<size_t> next{0};
    auto applyBaked = [&](size_t to) {
        for (;;) {
            if (applying.test_and_set())
                return; // the thread that applies looks again once done
            size_t k = next.load(std::memory_order_relaxed);
            for (; k < to && (planned[k] != kPending || baked[k].load()); ++k) {
                if (planned[k] == kPending)
                    made += Apply(world, jobs[k], uses) ? 1 : 0;
                if (planned[k] != kApplied)
                    LogWindow::Get().Advance(1);
            }
            next.store(k, std::memory_order_relaxed);
            applying.clear();
            if (!(k < to && baked[k].load()))
                return;
        }
    };
    // Whether any map went the ordered way, and so may have left a picture in its job.
    bool ordered = false;
    // Polygons are planned in runs of 64: a task a polygon would have every thread take from one
    // shared counter every few tenths of a microsecond.
    constexpr size_t kPlanRun = 64;
    for (size_t first = 0; first < polygons.size(); first += kBatchPolygons) {
        const size_t count = std::min(kBatchPolygons, polygons.size() - first);
        // A run whose maps all refill their polygons' own, small and keeping their materials (a
        // bake done again) is lit and applied by the thread that planned it, at once: applying
        // such a map changes only the polygon's own map and texture coordinates, which nothing
        // else planned or lit reads, so its place in the order does not matter, and nothing
        // waits for a later step. The other runs' maps are lit and applied below, in order,
        // once every run is planned (applying them changes what planning reads).
        std::atomic<int32_t> refilled{0};
        std::atomic<bool> pending{false};
        share((count + kPlanRun - 1) / kPlanRun, 2, [&](int32_t t) {
            const size_t begin = static_cast<size_t>(t) * kPlanRun, end = std::min(count, begin + kPlanRun);
            bool inPlace = true;
            for (size_t k = begin; k < end; ++k) {
                std::vector<float> uv = std::move(jobs[k].planarUv);
                jobs[k] = Job{};
                jobs[k].planarUv = std::move(uv);
                jobs[k].planarUv.clear();
                baked[k].store(0, std::memory_order_relaxed);
                const bool mapped =
                    Plan(world, polygons[first + k], settings, uses, jobs[k]) == Obstacle::None;
                planned[k] = mapped ? kPending : kNoMap;
                const size_t texels =
                    static_cast<size_t>(jobs[k].width) * static_cast<size_t>(jobs[k].height);
                inPlace = inPlace && (!mapped || (jobs[k].inPlace && texels < kRowsApart));
            }
            if (!inPlace) {
                pending.store(true, std::memory_order_relaxed);
                return;
            }
            int32_t done = 0;
            for (size_t k = begin; k < end; ++k) {
                if (planned[k] == kPending) {
                    BakeSmall(world, lighting, rayTracing, jobs[k]);
                    done += ApplyInPlace(world, jobs[k]) ? 1 : 0;
                }
                planned[k] = kApplied;
            }
            refilled.fetch_add(done, std::memory_order_relaxed);
            LogWindow::Get().Advance(static_cast<int32_t>(end - begin));
        });
        made += refilled.load();
        // One change to the store for each map refilled, as applying them one by one counts.
        BitmapStore::Get().CountChanges(static_cast<uint64_t>(refilled.load()));
        next.store(0, std::memory_order_relaxed);
        if (!pending.load())
            continue;
        ordered = true;
        // Lit and applied a run of texels at a time, which bounds the memory of the results.
        for (size_t from = 0; from < count;) {
            std::vector<Job*> small, large;
            size_t to = from, texels = 0;
            for (; to < count && texels < kBatchTexels; ++to) {
                if (planned[to] != kPending)
                    continue;
                const size_t size =
                    static_cast<size_t>(jobs[to].width) * static_cast<size_t>(jobs[to].height);
                texels += size;
                (size < kRowsApart ? small : large).push_back(&jobs[to]);
            }
            // Small maps go out in runs of about equal texels, several runs a thread, for the
            // same reason.
            const size_t runs = std::min(small.size(), threads * kRunsPerThread);
            const std::vector<size_t> starts = RunStarts(small, runs);
            share(starts.size() - 1, 2, [&](int32_t t) {
                for (size_t j = starts[static_cast<size_t>(t)]; j < starts[static_cast<size_t>(t) + 1]; ++j) {
                    BakeSmall(world, lighting, rayTracing, *small[j]);
                    baked[static_cast<size_t>(small[j] - jobs.data())].store(1);
                }
                applyBaked(to);
            });
            for (Job* j : large) {
                BakeBuffers buffers;
                Bake(world, lighting, rayTracing, *j, true, buffers);
                baked[static_cast<size_t>(j - jobs.data())].store(1);
            }
            applyBaked(to);
            from = to;
        }
    }
    // A map not applied must not stay held here: a held picture would look shared to the next
    // bake, which then could not refill it in place.
    // Maps refilled in place hold none (and their jobs are in other threads' caches).
    for (size_t k = 0; k < slots && ordered; ++k)
        jobs[k].pixels.reset();
    LogWindow::Get().Finish();
    return made;
}

} // namespace kestrom
