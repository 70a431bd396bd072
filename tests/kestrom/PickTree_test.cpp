// Picks against a brute-force ray test over every polygon, on random worlds that are edited
// between the picks: the picking tree must follow every kind of edit exactly.
#include "kestrom/kestrom.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct V {
    double x = 0, y = 0, z = 0;
};
V operator-(const V& a, const V& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V operator+(const V& a, const V& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V operator*(const V& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const V& a, const V& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V Cross(const V& a, const V& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The distance along o + t d to the triangle, negative for a miss (Moller-Trumbore: a test of
// its own, not the engine's).
double HitTriangle(const V& o, const V& d, const V& a, const V& b, const V& c) {
    const V e1 = b - a, e2 = c - a, p = Cross(d, e2);
    const double det = Dot(e1, p);
    if (std::fabs(det) < 1e-300)
        return -1;
    const V s = o - a;
    const double u = Dot(s, p) / det;
    if (u < 0 || u > 1)
        return -1;
    const V q = Cross(s, e1);
    const double v = Dot(d, q) / det;
    if (v < 0 || u + v > 1)
        return -1;
    return Dot(e2, q) / det;
}

// The distance to a planar polygon of any shape: the plane's crossing, then the even-odd rule
// in the plane's most faithful coordinate plane.
double HitPolygon(const V& o, const V& d, const std::vector<V>& pts, const V& n) {
    const double den = Dot(n, d);
    if (den == 0)
        return -1;
    const double t = Dot(n, pts[0] - o) / den;
    const V h = o + d * t;
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    auto uv = [&](const V& p) {
        return ax >= ay && ax >= az ? std::pair{p.y, p.z}
                                    : (ay >= az ? std::pair{p.x, p.z} : std::pair{p.x, p.y});
    };
    const auto [hu, hv] = uv(h);
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [ui, vi] = uv(pts[i]);
        const auto [uj, vj] = uv(pts[j]);
        if ((vi > hv) != (vj > hv) && hu < (uj - ui) * (hv - vi) / (vj - vi) + ui)
            inside = !inside;
    }
    return inside ? t : -1;
}

std::vector<V> PointsOf(int32_t polygon) {
    std::vector<V> out;
    for (int32_t q = QOR_polygon_get_first_point(polygon); q; q = QOR_point_get_next_point(q)) {
        double v[3];
        QOR_point_get_xyz(q, v);
        out.push_back({v[0], v[1], v[2]});
    }
    return out;
}

class PickFollowsEdits : public ::testing::TestWithParam<uint32_t> {
protected:
    static constexpr int64_t kWindow = 0x7A11;
    static constexpr int32_t kWidth = 160, kHeight = 120;
    const V eye{-400, 0, 0};

    void SetUp() override {
        QOR_engine_close();
        QOR_engine_set_group_to_render(0);
        ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, kWidth, kHeight));
        camera_ = QOR_camera_create("view");
        QOR_camera_set_location(camera_, eye.x, eye.y, eye.z);
        QOR_camera_set_direction(camera_, 1, 0, 0);
        QOR_camera_set_zoom(camera_, 30);
        ASSERT_EQ(1, QOR_camera_set_current(camera_, kWindow));
        rng_.seed(GetParam());
    }
    void TearDown() override {
        QOR_engine_close();
        QOR_engine_release_window(kWindow);
    }

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    size_t Index(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    static void AddPoints(int32_t polygon, const std::vector<V>& pts) {
        for (const V& p : pts) {
            const double rec[6] = {p.x, p.y, p.z, 0, 0, 0};
            QOR_polygon_add_point(polygon, rec);
        }
    }

    // A triangle near `centre`, either winding.
    int32_t Triangle(int32_t group, const V& centre, double size) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        std::vector<V> pts;
        for (int k = 0; k < 3; ++k)
            pts.push_back(centre + V{Uniform(-size, size), Uniform(-size, size), Uniform(-size, size)});
        AddPoints(p, pts);
        return p;
    }
    // A flat outline in a random plane: a square, or a concave L of six corners.
    int32_t Flat(int32_t group, const V& centre, bool concave) {
        V a{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)},
            b{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        b = b - a * (Dot(a, b) / Dot(a, a));
        const double s = Uniform(2, 6);
        const std::vector<std::pair<double, double>> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const std::vector<std::pair<double, double>> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
        std::vector<V> pts;
        for (const auto& [u, v] : concave ? ell : square)
            pts.push_back(centre + a * (u * s) + b * (v * s));
        if (Uniform(0, 1) < 0.5)
            std::reverse(pts.begin(), pts.end());
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        AddPoints(p, pts);
        return p;
    }
    V Somewhere() { return {Uniform(-40, 40), Uniform(-40, 40), Uniform(-30, 30)}; }

    void Fill(int32_t group, int count) {
        for (int i = 0; i < count; ++i) {
            const double kind = Uniform(0, 1);
            if (kind < 0.8)
                Triangle(group, Somewhere(), 6);
            else
                Flat(group, Somewhere(), kind > 0.9);
        }
    }

    // The drawn polygons facing the eye, as the brute force sees them.
    struct Flat3 {
        int32_t polygon;
        std::vector<V> pts;
        V front;
    };
    static bool Shown(int32_t polygon) {
        if (QOR_polygon_is_disabled(polygon) != 0 || QOR_polygon_get_num_of_points(polygon) < 3)
            return false;
        int32_t g = QOR_polygon_get_group(polygon);
        if (g == 0)
            return false;
        for (; g != 0; g = QOR_group_get_father_group(g))
            if (QOR_group_is_disable(g) != 0)
                return false;
        return true;
    }
    std::vector<Flat3> Visible() const {
        std::vector<Flat3> out;
        for (int32_t p = QOR_polygon_get_first_polygon(); p; p = QOR_polygon_get_next(p)) {
            if (!Shown(p))
                continue;
            Flat3 f{p, PointsOf(p), {}};
            double plane[4];
            QOR_polygon_get_plane(p, plane);
            f.front = {plane[0], plane[1], plane[2]};
            if (Dot(f.front, eye - f.pts[0]) > 0) // not seen from behind
                out.push_back(std::move(f));
        }
        return out;
    }
    static double Distance(const Flat3& f, const V& o, const V& d) {
        return f.pts.size() == 3 ? HitTriangle(o, d, f.pts[0], f.pts[1], f.pts[2])
                                 : HitPolygon(o, d, f.pts, f.front);
    }

    // Every `step`-th pixel: the engine's pick must be the brute-force answer, or another polygon
    // the ray meets at the same distance.
    void ExpectExactPicks(const std::string& after, int step = 4) {
        const std::vector<Flat3> visible = Visible();
        int mismatches = 0;
        for (int32_t y = step / 2; y < kHeight; y += step)
            for (int32_t x = step / 2; x < kWidth; x += step) {
                const double nearPlane[4] = {1, 0, 0, 300}, farPlane[4] = {1, 0, 0, -100};
                double a[3], b[3];
                ASSERT_EQ(1, QOR_engine_2D_point_to_3D_point_on_plane(x, y, nearPlane, a));
                ASSERT_EQ(1, QOR_engine_2D_point_to_3D_point_on_plane(x, y, farPlane, b));
                const V o{a[0], a[1], a[2]}, d = V{b[0], b[1], b[2]} - o;
                const Flat3* want = nullptr;
                double wantT = INFINITY;
                for (const Flat3& f : visible)
                    if (const double t = Distance(f, o, d); t > 0 && t < wantT) {
                        wantT = t;
                        want = &f;
                    }
                double hit[3];
                int32_t entity = 0, polygon = 0;
                const int32_t r = QOR_engine_2D_point_to_3D(x, y, hit, &entity, &polygon);
                const int32_t wanted = want ? want->polygon : 0;
                bool same = wanted == polygon && (polygon != 0) == (r == 1);
                if (!same && polygon != 0 && want)
                    for (const Flat3& f : visible)
                        if (f.polygon == polygon) {
                            const double t = Distance(f, o, d);
                            same = t > 0 && std::fabs(t - wantT) <= 1e-9 * (1 + wantT);
                        }
                if (!same && ++mismatches <= 3)
                    ADD_FAILURE() << "after " << after << ", pixel (" << x << ", " << y << "): picked "
                                  << polygon << ", brute force " << wanted;
            }
    }

    int32_t camera_ = 0;
    std::mt19937 rng_;
};

TEST_P(PickFollowsEdits, RandomEditsAndReversals) {
    std::vector<int32_t> groups;
    for (const char* name : {"a", "b", "c"})
        groups.push_back(QOR_group_create(name));
    groups.push_back(QOR_group_create("a1"));
    QOR_group_set_father_group(groups.back(), groups[0]);
    groups.push_back(QOR_group_create("a2"));
    QOR_group_set_father_group(groups.back(), groups[3]);
    groups.push_back(QOR_group_create("b1"));
    QOR_group_set_father_group(groups.back(), groups[1]);
    for (int32_t g : groups)
        Fill(g, 40);
    ExpectExactPicks("building");

    auto randomPolygon = [&](bool trianglesOnly) {
        std::vector<int32_t> all;
        for (int32_t p = QOR_polygon_get_first_polygon(); p; p = QOR_polygon_get_next(p))
            if (!trianglesOnly || QOR_polygon_get_num_of_points(p) == 3)
                all.push_back(p);
        return all.empty() ? 0 : all[Index(all.size())];
    };
    // The last transform and its inverse, for undo-like reversals.
    std::function<void()> undo;
    for (int round = 0; round < 40; ++round) {
        std::string done;
        const int edits = 1 + static_cast<int>(Index(3));
        for (int e = 0; e < edits; ++e) {
            const int32_t g = groups[Index(groups.size())];
            const size_t kind = Index(14);
            if (undo && Uniform(0, 1) < 0.3) {
                undo();
                undo = nullptr;
                done += "undo ";
                continue;
            }
            switch (kind) {
            case 0:
            case 1: {
                const double s[3] = {Uniform(-4, 4), Uniform(-4, 4), Uniform(-4, 4)};
                QOR_group_move(g, s, 0);
                undo = [g, s] {
                    const double back[3] = {-s[0], -s[1], -s[2]};
                    QOR_group_move(g, back, 0);
                };
                done += "move ";
                break;
            }
            case 2:
            case 3: {
                const double deg = Uniform(-60, 60);
                const int32_t axis = static_cast<int32_t>(Index(3));
                QOR_group_rotate(g, deg, 0, axis);
                undo = [g, deg, axis] { QOR_group_rotate(g, -deg, 0, axis); };
                done += "rotate ";
                break;
            }
            case 4: {
                const double f[3] = {Uniform(0.7, 1.4), Uniform(0.7, 1.4), Uniform(0.7, 1.4)};
                QOR_group_scale(g, 0, f[0], f[1], f[2]);
                undo = [g, f] { QOR_group_scale(g, 0, 1 / f[0], 1 / f[1], 1 / f[2]); };
                done += "scale ";
                break;
            }
            case 5:
            case 6: {
                if (const int32_t p = randomPolygon(true)) {
                    int32_t q = QOR_polygon_get_first_point(p);
                    for (size_t k = Index(3); k > 0; --k)
                        q = QOR_point_get_next_point(q);
                    double v[3];
                    QOR_point_get_xyz(q, v);
                    const double was[3] = {v[0], v[1], v[2]};
                    for (double& c : v)
                        c += Uniform(-5, 5);
                    QOR_point_set_xyz(q, v);
                    undo = [q, was] { QOR_point_set_xyz(q, was); };
                }
                done += "point ";
                break;
            }
            case 7:
                if (const int32_t p = randomPolygon(false))
                    QOR_polygon_delete(p);
                done += "delete ";
                break;
            case 8:
                if (const int32_t p = randomPolygon(false)) {
                    // Taken out of its group and disabled, as a deletion that can be undone.
                    const int32_t from = QOR_polygon_get_group(p);
                    QOR_polygon_set_group(p, 0);
                    QOR_polygon_disable(p);
                    undo = [p, from] {
                        QOR_polygon_set_group(p, from);
                        QOR_polygon_enable(p);
                    };
                }
                done += "take-out ";
                break;
            case 9:
                Fill(g, 1 + static_cast<int>(Index(5)));
                done += "add ";
                break;
            case 10: {
                // A polygon is drawn once its third point arrives.
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, g);
                const V c = Somewhere();
                AddPoints(p, {c, c + V{0, 5, 0}});
                ExpectExactPicks(done + "two-point polygon");
                AddPoints(p, {c + V{0, 0, 5}});
                done += "third-point ";
                break;
            }
            case 11:
                QOR_group_disable(g, QOR_group_is_disable(g) == 0 ? 1 : 0);
                done += "hide ";
                break;
            case 12:
                if (const int32_t p = randomPolygon(false))
                    QOR_polygon_flip_visible_side(p);
                done += "flip ";
                break;
            case 13: {
                const int32_t copy = QOR_group_duplicate_tree(g);
                const double s[3] = {Uniform(-10, 10), Uniform(-10, 10), 0};
                QOR_group_move(copy, s, 0);
                groups.push_back(copy);
                done += "duplicate ";
                break;
            }
            }
        }
        ExpectExactPicks(done);
    }
}

TEST_P(PickFollowsEdits, BigGroupBuiltAndRefittedOnAllThreads) {
    // Over the size at which one group's tree is built by all threads together.
    const int32_t big = QOR_group_create("big");
    for (int i = 0; i < 40000; ++i)
        Triangle(big, Somewhere(), 1.5);
    const int32_t small = QOR_group_create("small");
    Fill(small, 30);
    ExpectExactPicks("building", 9);
    const double s[3] = {3, -2, 1};
    QOR_group_move(big, s, 0);
    QOR_group_rotate(big, 20, 0, 2);
    ExpectExactPicks("moving the big group", 9);
    for (int i = 0; i < 50; ++i) {
        int32_t p = QOR_group_get_first_polygon(big);
        for (size_t k = Index(1000); k > 0; --k)
            p = QOR_group_get_next_polygon(big, p);
        const int32_t q = QOR_polygon_get_first_point(p);
        double v[3];
        QOR_point_get_xyz(q, v);
        v[0] -= 20;
        QOR_point_set_xyz(q, v);
    }
    ExpectExactPicks("point edits in the big group", 9);
    Triangle(big, Somewhere(), 10);
    ExpectExactPicks("a polygon added to the big group", 9);
}

// The tree's boxes are kept coarser than the points (in steps of a part's box) and must still
// hold every triangle whole: a short segment across each polygon, just inside each of its
// corners (where a box's side lies), meets that polygon and no other. The polygons sit one to a
// cell of a grid, so the segments cross nothing else; in one group big enough to be cut into
// parts built side by side, and one small group, before and after a move and a turn (a refit).
TEST_P(PickFollowsEdits, SegmentsJustInsideEveryCornerMeetTheirPolygon) {
    const int32_t big = QOR_group_create("cells"), small = QOR_group_create("few");
    constexpr double kCell = 3;
    for (int i = 0; i < 40050; ++i) {
        const V centre{kCell * (i % 40), kCell * (i / 40 % 40), kCell * (i / 1600)};
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, i < 40000 ? big : small);
        if (Uniform(0, 1) < 0.9) {
            std::vector<V> pts;
            for (int k = 0; k < 3; ++k)
                pts.push_back(centre + V{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)});
            AddPoints(p, pts);
        } else {
            // A square: its two triangles are kept apart from the polygon.
            const double s = Uniform(0.3, 0.6), tilt = Uniform(-0.5, 0.5);
            AddPoints(p, {centre + V{-s, -s, -tilt}, centre + V{s, -s, -tilt}, centre + V{s, s, tilt},
                          centre + V{-s, s, tilt}});
        }
    }
    auto expectEveryCornerMet = [&](const std::string& after) {
        int misses = 0, checked = 0;
        for (int32_t p = QOR_polygon_get_first_polygon(); p; p = QOR_polygon_get_next(p)) {
            const std::vector<V> pts = PointsOf(p);
            V n = Cross(pts[1] - pts[0], pts[2] - pts[0]);
            n = n * (0.5 / std::sqrt(Dot(n, n)));
            for (size_t k = 0; k < pts.size(); ++k) {
                // Inside the corner's angle and off its diagonals, where two triangles meet.
                const V& corner = pts[k];
                const V at = corner + (pts[(k + 1) % pts.size()] - corner) * 1e-6 +
                             (pts[(k + pts.size() - 1) % pts.size()] - corner) * 2e-6;
                const V from = at + n, to = at - n;
                const double a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
                ++checked;
                if (const int32_t met = QOR_engine_get_number_of_collisions(a, b, nullptr);
                    met != 1 && ++misses <= 3)
                    ADD_FAILURE() << "after " << after << ": the segment inside a corner of polygon " << p
                                  << " met " << met << " polygons";
            }
        }
        EXPECT_GT(checked, 120000);
    };
    expectEveryCornerMet("building");
    const double step[3] = {-7.5, 2.25, 1e3};
    for (const int32_t g : {big, small}) {
        QOR_group_move(g, step, 0);
        QOR_group_rotate(g, 33, 0, 2);
    }
    expectEveryCornerMet("moving and turning");
}

// A group this big has its tree made on threads of its own after the pick that first needs it:
// that pick counts its triangles and takes room for them, a later one (once the room is faulted
// in) reads them, and the tree is shaped from what was read; until it is taken the picks test
// the group's triangles one by one. Each edit below comes right after the first of those picks
// or right after the second, so it finds the group counted or being shaped (or, on a fast
// machine, already taken); in every case the picks must stay exact.
TEST_P(PickFollowsEdits, BigGroupPickedWhileItsTreeIsShapedApart) {
    const int32_t big = QOR_group_create("big");
    for (int i = 0; i < 180000; ++i)
        Triangle(big, Somewhere(), 1.5);
    const int32_t small = QOR_group_create("small");
    Fill(small, 30);
    ExpectExactPicks("building", 12);

    // A polygon added makes the tree over again at the next pick; the edit follows that pick
    // at once, or the next one a little later.
    auto addThenPick = [&](bool read) {
        Triangle(big, Somewhere(), 10);
        double hit[3];
        QOR_engine_2D_point_to_3D(kWidth / 2, kHeight / 2, hit, nullptr, nullptr);
        if (read) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            QOR_engine_2D_point_to_3D(kWidth / 3, kHeight / 3, hit, nullptr, nullptr);
        }
    };
    const std::vector<std::pair<std::string, std::function<void()>>> edits = {
        {"a point moved",
         [&] {
             const int32_t q = QOR_polygon_get_first_point(QOR_group_get_first_polygon(big));
             double v[3];
             QOR_point_get_xyz(q, v);
             v[0] -= 30;
             QOR_point_set_xyz(q, v);
         }},
        {"the group moved",
         [&] {
             const double s[3] = {2, -3, 1};
             QOR_group_move(big, s, 0);
         }},
        {"a polygon deleted", [&] { QOR_polygon_delete(QOR_group_get_first_polygon(big)); }},
        {"the small group hidden", [&] { QOR_group_disable(small, 1); }},
        {"the big group hidden",
         [&] {
             QOR_group_disable(small, 0);
             QOR_group_disable(big, 1);
         }},
        {"the big group shown", [&] { QOR_group_disable(big, 0); }},
        {"nothing", [] {}},
    };
    for (const bool read : {false, true})
        for (const auto& [name, edit] : edits) {
            addThenPick(read);
            edit();
            ExpectExactPicks(name + (read ? " (read)" : " (counted)"), 12);
        }
    // The world replaced while a tree is being made for the old one.
    addThenPick(true);
    QOR_engine_close();
    ASSERT_EQ(1, QOR_camera_set_current(camera_ = QOR_camera_create("view"), kWindow));
    QOR_camera_set_location(camera_, eye.x, eye.y, eye.z);
    QOR_camera_set_direction(camera_, 1, 0, 0);
    QOR_camera_set_zoom(camera_, 30);
    Fill(QOR_group_create("after"), 60);
    ExpectExactPicks("a new world", 6);
}

TEST_P(PickFollowsEdits, ConcaveOutlinesAreCutAgainWhenTheirPointsMoveOrTurn) {
    // Large L shapes in random planes; moving the inner corner within the plane (or reversing the
    // points) leaves the old cut into triangles wrong, so the tree must cut them again.
    const int32_t g = QOR_group_create("ells");
    struct Ell {
        int32_t polygon;
        V origin, a, b;
    };
    std::vector<Ell> ells;
    for (int i = 0; i < 12; ++i) {
        V a{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)},
            b{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        b = b - a * (Dot(a, b) / Dot(a, a));
        a = a * (12 / std::sqrt(Dot(a, a)));
        b = b * (12 / std::sqrt(Dot(b, b)));
        const V origin = Somewhere();
        const std::vector<std::pair<double, double>> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
        std::vector<V> pts;
        for (const auto& [u, v] : ell)
            pts.push_back(origin + a * u + b * v);
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        AddPoints(p, pts);
        ells.push_back({p, origin, a, b});
    }
    ExpectExactPicks("building", 2);
    for (int round = 0; round < 6; ++round) {
        for (const Ell& e : ells) {
            if (Uniform(0, 1) < 0.3) {
                QOR_polygon_flip_visible_side(e.polygon);
                continue;
            }
            // The inner corner is the fourth point, or the third once the points were reversed.
            int32_t q = QOR_polygon_get_first_point(e.polygon);
            for (int k = 0; k < 3; ++k)
                q = QOR_point_get_next_point(q);
            const V p = e.origin + e.a * Uniform(0.5, 1.9) + e.b * Uniform(0.5, 1.9);
            const double xyz[3] = {p.x, p.y, p.z};
            double was[3];
            QOR_point_get_xyz(q, was);
            const V w{was[0], was[1], was[2]};
            // Only a corner that is not one of the outer four may move.
            const V rel = w - e.origin;
            const double u = Dot(rel, e.a) / Dot(e.a, e.a), v = Dot(rel, e.b) / Dot(e.b, e.b);
            if (u > 0.01 && u < 1.99 && v > 0.01 && v < 1.99)
                QOR_point_set_xyz(q, xyz);
        }
        ExpectExactPicks("round " + std::to_string(round), 2);
    }
}

// A movement exactly through the edge two triangles share (the two halves of a quad, or two
// polygons of three points) meets them: the triangle test leaves no gap between triangles,
// whatever the rounding. Each case is a parallelogram a, b, c, a + c - b in the plane z = 1.5,
// crossed from z = -3 at a point of its diagonal a-c, where a test of each triangle on its own
// missed both.
TEST(PickTree, AMovementThroughTheEdgeOfTwoTrianglesMeetsThem) {
    struct Case {
        double a[2], b[2], c[2], from[2], to[3];
    };
    const Case cases[] = {
        {{-4.5946187517722805, -6.4939783747622162},
         {-9.4232511884203269, -3.7967020297101053},
         {-0.87280823273925101, -5.4678674573882056},
         {1.7743825233089279, 0.4166297096351137},
         {-4.3126814983673913, -11.570908844471054, 6}},
        {{-1.3682663287867385, 0.51021736303267673},
         {1.6755913952552941, 8.7372654878641001},
         {6.2840948385970279, 6.0740511857592629},
         {3.3034078446960251, 6.9681868374551001},
         {-1.8202195653441793, -2.8797021908762108, 6}},
        {{4.6117620415446563, -7.5889052467340221},
         {-6.5688467167509224, -9.6063709696678217},
         {6.5872299438291435, -0.51598670608219699},
         {6.6537070887628893, 2.6553158984365783},
         {3.0314664863309737, -16.180247472684776, 6}},
        {{-9.8740554561242941, -9.5850603273565778},
         {9.839452282037616, 1.9064275607700125},
         {5.6167924759530159, -2.5255157712001752},
         {7.0652453813804215, 1.4106924965402605},
         {-6.8392813058361099, -11.478156346241187, 6}},
    };
    for (const bool halves : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (halves ? "two triangles, " : "one quad, ") << c.from[0]);
            QOR_engine_close();
            const int32_t group = QOR_group_create("wall");
            const V a{c.a[0], c.a[1], 1.5}, b{c.b[0], c.b[1], 1.5}, cc{c.c[0], c.c[1], 1.5},
                d{c.a[0] + c.c[0] - c.b[0], c.a[1] + c.c[1] - c.b[1], 1.5};
            auto polygon = [&](const std::vector<V>& pts) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, group);
                for (const V& q : pts) {
                    const double rec[6] = {q.x, q.y, q.z, 0, 0, 0};
                    QOR_polygon_add_point(p, rec);
                }
            };
            if (halves) {
                polygon({a, b, cc});
                polygon({a, cc, d});
            } else {
                polygon({a, b, cc, d});
            }
            const double from[3] = {c.from[0], c.from[1], -3};
            double hit[3] = {};
            int32_t met = 0;
            EXPECT_EQ(0, QOR_engine_is_movement_possible(from, c.to, 0, hit, &met));
            EXPECT_NE(0, met);
            EXPECT_NEAR(1.5, hit[2], 1e-9);
        }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PickFollowsEdits, ::testing::Values(1u, 2u, 3u));

} // namespace
