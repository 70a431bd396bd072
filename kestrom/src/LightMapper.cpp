#include "LightMapper.h"

#include "BitmapStore.h"
#include "ColourQuantiser.h"
#include "Lighting.h"
#include "PickTree.h"
#include "World.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrom {

namespace {

// The plane of the map: the texel at (u, v) in 0..1 lies at origin + across u + down v.
struct Frame {
    Vec3 origin, across, down;
    Vec3 At(double u, double v) const { return origin + across * u + down * v; }
};

// Maps made here, by bitmap handle, with the polygon handle each was made for: recomputing a
// polygon's map reuses its bitmap instead of leaving the old one loaded. Handles are never
// reused, so entries of a closed world find nothing.
std::unordered_map<uint32_t, uint32_t>& MadeMaps() {
    static std::unordered_map<uint32_t, uint32_t> made;
    return made;
}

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
    if (!(size[0] > 0) || !(size[1] > 0))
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

// The affine map from the polygon's own texture coordinates to its plane; false when they leave
// 0..1 (the map would repeat over the polygon) or do not map it affinely.
bool FittedFrame(const World& world, const Polygon& p, Frame& f) {
    auto uvOf = [&](uint32_t k) {
        const Point& pt = world.points[p.firstPoint + k];
        return std::pair<double, double>{pt.uv[0], pt.uv[1]};
    };
    constexpr double kSlack = 1e-4;
    for (uint32_t k = 0; k < p.count; ++k) {
        const auto [u, v] = uvOf(k);
        if (u < -kSlack || u > 1 + kSlack || v < -kSlack || v > 1 + kSlack)
            return false;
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
        return false;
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
            return false;
    }
    return Length(Cross(f.across, f.down)) > 0;
}

int32_t Side(double extent, const LightMapper::Settings& s) {
    const int32_t most = std::min(s.maxSize, LightMapper::kLargestSide);
    const int32_t least = std::clamp(s.minSize, 1, most);
    if (s.samplingRate <= 0)
        return most;
    const double texels = std::ceil(extent / s.samplingRate);
    return texels >= most ? most : std::max(least, static_cast<int32_t>(texels));
}

// Shadow rays through the picking tree, leaving the polygon they start on.
class TreeOccluder : public Lighting::Occluder {
public:
    TreeOccluder(World& world, uint32_t polygon, const Vec3& normal, double lift)
        : world_(world), polygon_(polygon), normal_(normal), lift_(lift) {}
    bool Blocked(const Vec3& from, const Vec3& direction, double distance) const override {
        // Lifted off the surface so that its own neighbours in the plane do not shade it.
        const Vec3 start = from + normal_ * lift_;
        return PickTree::Get().Blocked(world_, start, direction, lift_, distance - lift_, polygon_);
    }

private:
    World& world_;
    uint32_t polygon_;
    Vec3 normal_;
    double lift_;
};

uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

bool LightMapper::Create(World& world, uint32_t polygon, const Settings& settings) {
    const Polygon& p = world.polygons[polygon];
    if (p.count < 3 || settings.maxSize < 1)
        return false;
    const Vec3 normal = Normalized(world.NewellNormal(p) * -1.0); // towards the front
    if (Length(normal) == 0)
        return false;
    Material material = world.MaterialOf(p);
    const bool textured = (material.fillType == 1 && BitmapStore::Get().Find(material.fill)) ||
                          (material.fillType == 0 && material.fill != 0);
    Frame frame;
    std::vector<float> planarUv;
    if (textured ? !FittedFrame(world, p, frame) : !PlanarFrame(world, p, normal, frame, planarUv))
        return false;

    const int32_t width = Side(Length(frame.across), settings), height = Side(Length(frame.down), settings);
    Lighting lighting;
    lighting.Prepare(world, Vec3{}, false);
    const double keep = 1.0 - std::clamp(material.lightDiminution, 0.0, 100.0) / 100.0;
    const TreeOccluder occluder(world, polygon, normal,
                                1e-6 * (Length(frame.across) + Length(frame.down)) + 1e-9);
    std::vector<Vec3> light(static_cast<size_t>(width) * static_cast<size_t>(height), Vec3{1, 1, 1});
    // Without an enabled light the world is shown unlit; a neutral map keeps it so.
    if (lighting.Active())
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const Vec3 at = frame.At((x + 0.5) / width, (y + 0.5) / height);
                light[static_cast<size_t>(y) * width + x] =
                    lighting.At(world, p.group, at, normal, settings.rayTracing ? &occluder : nullptr) * keep;
            }
    if (settings.smooth && width * height > 1) {
        std::vector<Vec3> out(light.size());
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                Vec3 sum;
                double weight = 0;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t sx = std::clamp(x + dx, 0, width - 1),
                                      sy = std::clamp(y + dy, 0, height - 1);
                        const double w = (dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1);
                        sum = sum + light[static_cast<size_t>(sy) * width + sx] * w;
                        weight += w;
                    }
                out[static_cast<size_t>(y) * width + x] = sum * (1.0 / weight);
            }
        light.swap(out);
    }

    std::vector<uint32_t> rgb(light.size());
    for (size_t i = 0; i < light.size(); ++i)
        rgb[i] =
            (uint32_t{ToByte(light[i].x)} << 16) | (uint32_t{ToByte(light[i].y)} << 8) | ToByte(light[i].z);
    auto pixels = std::make_shared<BitmapPixels>();
    pixels->width = width;
    pixels->height = height;
    std::vector<uint32_t> palette;
    ColourQuantiser::Quantise(rgb.data(), rgb.size(), palette, pixels->indices);
    pixels->paletteSize = static_cast<uint16_t>(palette.size());
    std::copy(palette.begin(), palette.end(), pixels->palette.begin());

    BitmapStore& store = BitmapStore::Get();
    const auto made = MadeMaps().find(material.secondBitmap);
    uint32_t map = 0;
    if (made != MadeMaps().end() && made->second == p.handle &&
        store.Replace(material.secondBitmap, pixels)) {
        map = material.secondBitmap;
    } else {
        map = store.Add("lightmap_" + std::to_string(p.handle), -1, std::move(pixels));
        if (map == 0)
            return false;
        MadeMaps()[map] = p.handle;
    }
    // Texture coordinates are no geometry: the picking tree and the boxes stay valid.
    for (uint32_t k = 0; k < p.count && !planarUv.empty(); ++k) {
        world.points[p.firstPoint + k].uv[0] = planarUv[2 * k];
        world.points[p.firstPoint + k].uv[1] = planarUv[2 * k + 1];
    }
    material.secondBitmap = map;
    world.SetMaterial(world.polygons[polygon], material);
    return true;
}

} // namespace kestrom
