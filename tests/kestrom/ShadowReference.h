#pragma once

#include "LightMapScene.h"
#include "kestrom/kestrom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// An independent check of ray-traced light maps: the scene's polygons kept here as well, cut
// into triangles as the renderer draws a convex polygon (a fan from its first point), and each
// texel of a baked map put on that surface through the map's own coordinates and traced to the
// light with a ray test of its own. Texels whose answer is not clear are left out: those whose
// centre lies within one and a half texels of the polygon's outline (smoothing mixes their light
// with that of texels outside it), those next to a texel of the other answer (shadow beside
// light, mixed the same way), and those the light meets at a grazing angle.
namespace lightmaps {

class ShadowReference {
public:
    struct Light {
        Corner at{};        // an omni light's place
        Corner direction{}; // a directional light's way, when `directional`
        bool directional = false;
        double ambient = 0.2, diffuse = 0.8;
    };
    struct Count {
        size_t checked = 0;     // texels whose answer is clear
        size_t shadowed = 0;    // of them, where something hides the light
        size_t litInShadow = 0; // the map is lit where the light is hidden
        size_t darkInLight = 0; // the map is dark where the light is seen
    };

    // A light `elevation` degrees over the ground seen from `centre`, from the side of the origin
    // (an azimuth of 225 degrees), `distance` away or from that way.
    static Light LightFrom(double elevation, const Corner& centre, double distance, bool directional) {
        const double up = elevation * M_PI / 180, around = 225 * M_PI / 180;
        const Corner toLight = {std::cos(up) * std::cos(around), std::cos(up) * std::sin(around),
                                std::sin(up)};
        Light light;
        light.directional = directional;
        light.direction = Scale(toLight, -1);
        for (int a = 0; a < 3; ++a)
            light.at[a] = centre[a] + distance * toLight[a];
        return light;
    }

    // A colour-filled polygon in `group`, here and in the engine.
    int32_t Add(int32_t group, const std::vector<Corner>& corners) {
        const int32_t handle = Polygon(group, corners);
        polygons_.push_back({handle, corners});
        return handle;
    }
    // A box from `lo` to `hi`, its faces looking out.
    void AddBox(int32_t group, const Corner& lo, const Corner& hi) {
        const double x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
        Add(group, {{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}});
        Add(group, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}});
        Add(group, {{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}});
        Add(group, {{x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}});
        Add(group, {{x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}});
        Add(group, {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}});
    }
    // The one light, here and in the engine.
    int32_t SetLight(const Light& light) {
        light_ = light;
        const int32_t l = QOR_light_create("sun", light.at.data());
        QOR_light_set_type_of_light(l, (light.directional ? 1 : 0) | 8 | 16);
        QOR_light_set_direction(l, light.direction.data());
        QOR_light_set_ambient(l, light.ambient);
        QOR_light_set_diffuse(l, light.diffuse);
        QOR_light_set_distance_reach(l, 0);
        return l;
    }

    // The polygon's baked map against the reference, texel by texel.
    Count Compare(int32_t handle) const {
        Count count;
        const Entry* entry = nullptr;
        for (const Entry& e : polygons_)
            if (e.handle == handle)
                entry = &e;
        const int32_t map = QOR_polygon_get_second_bitmap(handle);
        const std::vector<uint32_t> texels = Colours(map);
        if (!entry || texels.empty())
            return count;
        const int32_t w = QOR_bitmap_get_width(map), h = QOR_bitmap_get_height(map);
        const std::vector<Corner>& p = entry->corners;
        const std::vector<double> uv = BitmapCoordinates(handle);
        const size_t n = p.size();
        // The points in texels.
        std::vector<std::array<double, 2>> st(n);
        for (size_t k = 0; k < n; ++k)
            st[k] = {uv[2 * k] * w, uv[2 * k + 1] * h};
        const Corner front = Scale(Newell(p), -1 / Length(Newell(p)));
        // What the reference says of each texel: 0 unclear, 1 lit, 2 hidden; and the light it
        // expects there when lit.
        std::vector<int> says(static_cast<size_t>(w) * h, 0);
        std::vector<double> lambert(says.size(), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const double s = x + 0.5, t = y + 0.5;
                bool nearOutline = false;
                for (size_t k = 0; k < n && !nearOutline; ++k)
                    nearOutline = SegmentDistance(s, t, st[k], st[(k + 1) % n]) < 1.5;
                Corner at{};
                if (nearOutline || !OnSurface(p, st, s, t, at))
                    continue;
                Corner toLight = light_.directional ? Scale(light_.direction, -1) : Minus(light_.at, at);
                const double distance = light_.directional ? INFINITY : Length(toLight);
                toLight = Scale(toLight, 1 / Length(toLight));
                const double cosine = Dot(front, toLight);
                if (cosine < 0.15)
                    continue;
                const size_t i = static_cast<size_t>(y) * w + x;
                lambert[i] = cosine;
                says[i] = Hidden(handle, at, toLight, distance) ? 2 : 1;
            }
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (says[i] == 0)
                    continue;
                bool edge = false;
                for (int32_t dy = -1; dy <= 1 && !edge; ++dy)
                    for (int32_t dx = -1; dx <= 1 && !edge; ++dx) {
                        const int32_t xx = x + dx, yy = y + dy;
                        if (xx >= 0 && yy >= 0 && xx < w && yy < h) {
                            const int other = says[static_cast<size_t>(yy) * w + xx];
                            edge = other != 0 && other != says[i];
                        }
                    }
                if (edge)
                    continue;
                const double dark = 255 * light_.ambient, lit = dark + 255 * light_.diffuse * lambert[i];
                const bool mapLit = static_cast<double>(texels[i] >> 16) > (dark + lit) / 2;
                ++count.checked;
                if (says[i] == 2) {
                    ++count.shadowed;
                    count.litInShadow += mapLit ? 1 : 0;
                } else {
                    count.darkInLight += mapLit ? 0 : 1;
                }
            }
        return count;
    }

private:
    struct Entry {
        int32_t handle;
        std::vector<Corner> corners;
    };

    static Corner Minus(const Corner& a, const Corner& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
    static Corner Scale(const Corner& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
    static double Dot(const Corner& a, const Corner& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static double Length(const Corner& a) { return std::sqrt(Dot(a, a)); }
    static Corner Cross(const Corner& a, const Corner& b) {
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }
    // The counter-clockwise side's normal, as the sum of the fan's triangles.
    static Corner Newell(const std::vector<Corner>& p) {
        Corner sum{};
        for (size_t k = 1; k + 1 < p.size(); ++k) {
            const Corner c = Cross(Minus(p[k], p[0]), Minus(p[k + 1], p[0]));
            for (int a = 0; a < 3; ++a)
                sum[a] += c[a];
        }
        return sum;
    }
    static double SegmentDistance(double s, double t, const std::array<double, 2>& a,
                                  const std::array<double, 2>& b) {
        const double dx = b[0] - a[0], dy = b[1] - a[1], length = dx * dx + dy * dy;
        const double k = length > 0 ? std::clamp(((s - a[0]) * dx + (t - a[1]) * dy) / length, 0.0, 1.0) : 0;
        return std::hypot(s - a[0] - k * dx, t - a[1] - k * dy);
    }
    // The surface's point at the texel centre (s, t): in the fan triangle whose texels hold it,
    // at the same weights of its corners.
    static bool OnSurface(const std::vector<Corner>& p, const std::vector<std::array<double, 2>>& st,
                          double s, double t, Corner& at) {
        for (size_t k = 1; k + 1 < p.size(); ++k) {
            const auto &a = st[0], &b = st[k], &c = st[k + 1];
            const double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
            if (det == 0)
                continue;
            const double wb = ((s - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (t - a[1])) / det;
            const double wc = ((b[0] - a[0]) * (t - a[1]) - (s - a[0]) * (b[1] - a[1])) / det;
            if (wb < 0 || wc < 0 || wb + wc > 1)
                continue;
            for (int i = 0; i < 3; ++i)
                at[i] = p[0][i] + wb * (p[k][i] - p[0][i]) + wc * (p[k + 1][i] - p[0][i]);
            return true;
        }
        return false;
    }
    // Whether a polygon other than `self` meets the ray from `at` along the unit `d` before
    // `distance`: each polygon's box first, then its fan's triangles by their plane and the
    // sides of their edges.
    bool Hidden(int32_t self, const Corner& at, const Corner& d, double distance) const {
        for (const Entry& e : polygons_) {
            if (e.handle == self || !BoxMet(e.corners, at, d, distance))
                continue;
            const std::vector<Corner>& p = e.corners;
            for (size_t k = 1; k + 1 < p.size(); ++k) {
                const Corner& a = p[0];
                const Corner n = Cross(Minus(p[k], a), Minus(p[k + 1], a));
                const double across = Dot(n, d);
                if (across == 0)
                    continue;
                const double t = Dot(n, Minus(a, at)) / across;
                if (!(t > 1e-6 && t < distance))
                    continue;
                const Corner hit = {at[0] + d[0] * t, at[1] + d[1] * t, at[2] + d[2] * t};
                bool inside = true;
                const Corner* corner[3] = {&a, &p[k], &p[k + 1]};
                for (int j = 0; j < 3 && inside; ++j)
                    inside =
                        Dot(Cross(Minus(*corner[(j + 1) % 3], *corner[j]), Minus(hit, *corner[j])), n) >= 0;
                if (inside)
                    return true;
            }
        }
        return false;
    }
    static bool BoxMet(const std::vector<Corner>& p, const Corner& at, const Corner& d, double distance) {
        double t0 = 0, t1 = distance;
        for (int a = 0; a < 3; ++a) {
            double lo = INFINITY, hi = -INFINITY;
            for (const Corner& c : p) {
                lo = std::min(lo, c[a]);
                hi = std::max(hi, c[a]);
            }
            if (d[a] == 0) {
                if (at[a] < lo || at[a] > hi)
                    return false;
                continue;
            }
            double ta = (lo - at[a]) / d[a], tb = (hi - at[a]) / d[a];
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        return t0 <= t1;
    }

    std::vector<Entry> polygons_;
    Light light_;
};

} // namespace lightmaps
