// Surface simplification: generated meshes (noisy spheres, a seamed sheet, a colour-patched cube,
// an open sheet, a scanned-like blob of irregular noisy triangles) reduced to 50, 25 and 10
// percent of their triangles by the fast form, by the literal form where it is bearable, and,
// when the library is installed, by meshoptimizer's meshopt_simplify to the same triangle counts
// for a side-by-side figure (benchmark only). The mesh build is also timed alone.
// Each run reports the triangles removed per second and the geometric error: the distance
// between the original and the reduced surface, sampled both ways, over the bounding-box
// diagonal (err_max the largest sampled distance, err_mean the mean).
//
// Meshes from files join the generated ones: ORVANE_SIMPLIFY_MESHES holds paths of Wavefront
// .obj files separated by ':' (positions and faces are read; faces of more than three corners
// are cut into fans). Each file `name.obj` is then run as `Scan/name/50%` and `Scan/name/10%`
// side by side with meshoptimizer, and as `Fast/name/…` and `Meshopt/…` alone, geometry only;
// `Count/name/…` builds and reduces it once without sampling the error, `CountMeshopt/name/…`
// runs meshoptimizer once (for valgrind).
#include "simplify/SurfSimpli.h"

#include <benchmark/benchmark.h>

#ifdef ORVANE_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <time.h>
#include <unordered_map>
#include <vector>

namespace {

struct BenchTri {
    std::array<Vector3D, 3> p;
    std::array<Point2D, 3> uv{};
    TriColor color{};
};
using BenchMesh = std::vector<BenchTri>;

// A deterministic bump of a direction: the same position always gets the same value, so
// points shared by several triangles stay shared.
double Bump(const Vector3D& d) {
    return 1 + 0.02 * std::sin(13 * d[0] + 1) * std::cos(11 * d[1]) * std::sin(7 * d[2] + 2) +
           0.004 * std::sin(97 * d[0] + 53 * d[1] + 71 * d[2]);
}

// An octahedron whose faces are each cut into n² triangles, pushed onto a bumpy sphere: 8·n²
// triangles.
BenchMesh Sphere(int n) {
    const Vector3D axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const int faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                             {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    const auto at = [&](const int f[3], int i, int j) {
        const int k = n - i - j;
        const Vector3D &a = axes[f[0]], &b = axes[f[1]], &c = axes[f[2]];
        Vector3D v{};
        for (int d = 0; d < 3; ++d)
            v[d] = (a[d] * i + b[d] * j) + c[d] * k;
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& x : v)
            x /= len;
        const double r = Bump(v);
        return Vector3D{v[0] * r, v[1] * r, v[2] * r};
    };
    BenchMesh mesh;
    mesh.reserve(static_cast<size_t>(8 * n * n));
    for (const auto& f : faces) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; i + j < n; ++j) {
                mesh.push_back({{at(f, i, j), at(f, i, j + 1), at(f, i + 1, j)}});
                if (i + j + 2 <= n)
                    mesh.push_back({{at(f, i + 1, j), at(f, i, j + 1), at(f, i + 1, j + 1)}});
            }
        }
    }
    return mesh;
}

// An n by n sheet of squares on a wavy surface; a texture seam every `seamEvery` columns
// (0: none).
BenchMesh Sheet(int n, int seamEvery) {
    const auto at = [&](int i, int j) {
        const double x = i * 0.05, y = j * 0.05;
        return Vector3D{x, y, 0.3 * std::sin(x * 1.3) * std::cos(y * 0.9) + 0.01 * std::sin(x * 23 + y * 17)};
    };
    BenchMesh mesh;
    mesh.reserve(static_cast<size_t>(2 * n * n));
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double shift = seamEvery > 0 ? (i / seamEvery) * 0.5 : 0;
            const auto uv = [&](int a, int b) { return Point2D{a * 0.01 + shift, b * 0.01}; };
            mesh.push_back(
                {{at(i, j), at(i + 1, j + 1), at(i + 1, j)}, {uv(i, j), uv(i + 1, j + 1), uv(i + 1, j)}});
            mesh.push_back(
                {{at(i, j), at(i, j + 1), at(i + 1, j + 1)}, {uv(i, j), uv(i, j + 1), uv(i + 1, j + 1)}});
        }
    }
    return mesh;
}

// A closed cube, each face an n by n grid, coloured in square patches of `patch` cells.
BenchMesh PatchedCube(int n, int patch) {
    BenchMesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double side : {-1.0, 1.0}) {
            const auto at = [&](int i, int j) {
                Vector3D v{};
                v[static_cast<size_t>(axis)] = side;
                v[static_cast<size_t>((axis + 1) % 3)] = -1 + 2.0 * i / n;
                v[static_cast<size_t>((axis + 2) % 3)] = -1 + 2.0 * j / n;
                return v;
            };
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const TriColor c{((i / patch) * 37 + axis * 80) % 256, ((j / patch) * 59) % 256,
                                     side > 0 ? 200 : 20};
                    if (side > 0) {
                        mesh.push_back({{at(i, j), at(i + 1, j + 1), at(i + 1, j)}, {}, c});
                        mesh.push_back({{at(i, j), at(i, j + 1), at(i + 1, j + 1)}, {}, c});
                    } else {
                        mesh.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}, {}, c});
                        mesh.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}, {}, c});
                    }
                }
            }
        }
    }
    return mesh;
}

// A closed blob as a scanner gives it: the points of a cube's n by n faces, each moved along
// its face by up to 0.4 of a cell, pushed onto a lumpy sphere with noise in the radius, and each
// cell cut along a random diagonal: irregular triangles of uneven size and valence, no two
// alike. The jitter is a hash of the lattice point, so a point shared by faces stays shared.
// 12·n² triangles.
BenchMesh ScannedBlob(int n) {
    const auto hash = [](uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ull;
        return x ^ (x >> 33);
    };
    // A value in [-1, 1) from a lattice point and a salt.
    const auto noise = [&](int i, int j, int k, int salt) {
        const uint64_t key = (static_cast<uint64_t>(i) * 73856093u) ^ (static_cast<uint64_t>(j) * 19349663u) ^
                             (static_cast<uint64_t>(k) * 83492791u) ^ (static_cast<uint64_t>(salt) << 40);
        return static_cast<double>(hash(key) >> 11) / static_cast<double>(uint64_t(1) << 52) - 1;
    };
    const auto at = [&](int i, int j, int k) {
        // Moved within the face: a coordinate on the cube's surface (0 or n) stays there.
        double c[3] = {static_cast<double>(i), static_cast<double>(j), static_cast<double>(k)};
        const int ijk[3] = {i, j, k};
        for (int d = 0; d < 3; ++d)
            if (ijk[d] != 0 && ijk[d] != n)
                c[d] += 0.4 * noise(i, j, k, d);
        Vector3D v{2 * c[0] / n - 1, 2 * c[1] / n - 1, 2 * c[2] / n - 1};
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& x : v)
            x /= len;
        const double r =
            Bump(v) + 0.08 * std::sin(3 * v[0] + 2 * v[2]) * std::cos(4 * v[1]) + 0.002 * noise(i, j, k, 3);
        return Vector3D{v[0] * r, v[1] * r, v[2] * r};
    };
    BenchMesh mesh;
    mesh.reserve(static_cast<size_t>(12 * n * n));
    for (int axis = 0; axis < 3; ++axis) {
        for (const int side : {0, n}) {
            const auto lattice = [&](int a, int b) {
                int p[3];
                p[axis] = side;
                p[(axis + 1) % 3] = a;
                p[(axis + 2) % 3] = b;
                return at(p[0], p[1], p[2]);
            };
            for (int b = 0; b < n; ++b) {
                for (int a = 0; a < n; ++a) {
                    const Vector3D p00 = lattice(a, b), p10 = lattice(a + 1, b), p11 = lattice(a + 1, b + 1),
                                   p01 = lattice(a, b + 1);
                    const bool flip = noise(axis, side + a, b, 4) < 0;
                    std::array<std::array<Vector3D, 3>, 2> two =
                        flip ? std::array<std::array<Vector3D, 3>, 2>{{{p00, p11, p10}, {p00, p01, p11}}}
                             : std::array<std::array<Vector3D, 3>, 2>{{{p00, p01, p10}, {p10, p01, p11}}};
                    // The outside of the blob is on the other side on the low faces.
                    for (auto& t : two) {
                        if (side == 0)
                            std::swap(t[1], t[2]);
                        mesh.push_back({t});
                    }
                }
            }
        }
    }
    return mesh;
}

// The same triangles in the order of their centres along a Morton curve (a Z-order of a 2^10
// grid over the bounding box): neighbours on the surface come out near each other, as in a mesh
// renumbered for locality. With `shuffle` they come out in a random order instead.
BenchMesh Reordered(BenchMesh mesh, bool shuffle) {
    if (shuffle) {
        std::mt19937 rng(11);
        std::shuffle(mesh.begin(), mesh.end(), rng);
        return mesh;
    }
    Vector3D lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const BenchTri& t : mesh)
        for (const Vector3D& p : t.p)
            for (int d = 0; d < 3; ++d) {
                lo[d] = std::min(lo[d], p[d]);
                hi[d] = std::max(hi[d], p[d]);
            }
    const auto spread = [](uint64_t x) {
        x &= 0x3ff;
        x = (x | (x << 16)) & 0x30000ff;
        x = (x | (x << 8)) & 0x300f00f;
        x = (x | (x << 4)) & 0x30c30c3;
        return (x | (x << 2)) & 0x9249249;
    };
    std::vector<std::pair<uint64_t, size_t>> keys(mesh.size());
    for (size_t k = 0; k < mesh.size(); ++k) {
        uint64_t key = 0;
        for (int d = 0; d < 3; ++d) {
            const double c = (mesh[k].p[0][d] + mesh[k].p[1][d] + mesh[k].p[2][d]) / 3;
            const double f = hi[d] > lo[d] ? (c - lo[d]) / (hi[d] - lo[d]) : 0;
            key |= spread(static_cast<uint64_t>(std::clamp(f, 0.0, 1.0) * 1023)) << d;
        }
        keys[k] = {key, k};
    }
    std::sort(keys.begin(), keys.end());
    BenchMesh out;
    out.reserve(mesh.size());
    for (const auto& [key, k] : keys)
        out.push_back(mesh[k]);
    return out;
}

PlaneEquation UnitPlane(const std::array<Vector3D, 3>& p) {
    const Vector3D a{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const Vector3D b{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    Vector3D n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0)
        n = {n[0] / len, n[1] / len, n[2] / len};
    return {n[0], n[1], n[2], -(n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2])};
}

// ---- Distance between surfaces --------------------------------------------------------------

double SqDistPointTriangle(const Vector3D& p, const std::array<Vector3D, 3>& t) {
    // Ericson, Real-Time Collision Detection, 5.1.5.
    const auto sub = [](const Vector3D& u, const Vector3D& v) {
        return Vector3D{u[0] - v[0], u[1] - v[1], u[2] - v[2]};
    };
    const auto dot = [](const Vector3D& u, const Vector3D& v) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    };
    const Vector3D &a = t[0], &b = t[1], &c = t[2];
    const Vector3D ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    const auto at = [&](double v, double w) {
        const Vector3D q{a[0] + ab[0] * v + ac[0] * w, a[1] + ab[1] * v + ac[1] * w,
                         a[2] + ab[2] * v + ac[2] * w};
        const Vector3D d = sub(p, q);
        return dot(d, d);
    };
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return at(0, 0);
    const Vector3D bp = sub(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return at(1, 0);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return at(d1 / (d1 - d3), 0);
    const Vector3D cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return at(0, 1);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return at(0, d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return at(1 - w, w);
    }
    const double denom = 1 / (va + vb + vc);
    return at(vb * denom, vc * denom);
}

// Triangles filed in a uniform grid of cells by their bounding boxes, for nearest-triangle
// queries by growing shells of cells.
class TriangleGrid {
public:
    TriangleGrid(const std::vector<std::array<Vector3D, 3>>& tris, const Vector3D& lo, const Vector3D& hi)
        : tris_(tris), lo_(lo) {
        const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
        const int perSide =
            std::clamp(static_cast<int>(std::cbrt(static_cast<double>(tris.size()) / 2)), 1, 200);
        cell_ = extent / perSide * 1.0001;
        for (int d = 0; d < 3; ++d)
            dims_[d] = std::max(1, static_cast<int>((hi[d] - lo[d]) / cell_) + 1);
        cells_.resize(static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2]);
        for (size_t k = 0; k < tris.size(); ++k) {
            int a[3], b[3];
            for (int d = 0; d < 3; ++d) {
                const auto [mn, mx] = std::minmax({tris[k][0][d], tris[k][1][d], tris[k][2][d]});
                a[d] = Cell(mn, d);
                b[d] = Cell(mx, d);
            }
            for (int x = a[0]; x <= b[0]; ++x)
                for (int y = a[1]; y <= b[1]; ++y)
                    for (int z = a[2]; z <= b[2]; ++z)
                        cells_[Index(x, y, z)].push_back(static_cast<int32_t>(k));
        }
    }
    double Distance(const Vector3D& p) const {
        int c[3];
        for (int d = 0; d < 3; ++d)
            c[d] = Cell(p[d], d);
        double best = INFINITY;
        for (int r = 0;; ++r) {
            // Every triangle within r cells has been seen; one further away is at least
            // (r) cells from p.
            if (r > 0 && std::sqrt(best) <= (r - 1) * cell_)
                break;
            if (r > std::max({dims_[0], dims_[1], dims_[2]}))
                break;
            for (int x = c[0] - r; x <= c[0] + r; ++x)
                for (int y = c[1] - r; y <= c[1] + r; ++y)
                    for (int z = c[2] - r; z <= c[2] + r; ++z) {
                        if (std::max({std::abs(x - c[0]), std::abs(y - c[1]), std::abs(z - c[2])}) != r)
                            continue;
                        if (x < 0 || y < 0 || z < 0 || x >= dims_[0] || y >= dims_[1] || z >= dims_[2])
                            continue;
                        for (const int32_t t : cells_[Index(x, y, z)])
                            best = std::min(best, SqDistPointTriangle(p, tris_[static_cast<size_t>(t)]));
                    }
        }
        return std::sqrt(best);
    }

private:
    int Cell(double v, int d) const {
        return std::clamp(static_cast<int>((v - lo_[static_cast<size_t>(d)]) / cell_), 0, dims_[d] - 1);
    }
    size_t Index(int x, int y, int z) const { return (static_cast<size_t>(z) * dims_[1] + y) * dims_[0] + x; }

    const std::vector<std::array<Vector3D, 3>>& tris_;
    Vector3D lo_;
    double cell_ = 1;
    int dims_[3] = {1, 1, 1};
    std::vector<std::vector<int32_t>> cells_;
};

struct SurfaceError {
    double max = 0, mean = 0;
};

// Samples `count` points over `from`, area-weighted, and measures each one's distance to `to`.
void SampleOneWay(const std::vector<std::array<Vector3D, 3>>& from, const TriangleGrid& to, int count,
                  std::mt19937& rng, double& max, double& sum) {
    std::vector<double> areas(from.size());
    for (size_t k = 0; k < from.size(); ++k) {
        const auto& t = from[k];
        const Vector3D a{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
        const Vector3D b{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
        const Vector3D n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        areas[k] = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    std::discrete_distribution<size_t> pick(areas.begin(), areas.end());
    std::uniform_real_distribution<double> unit(0, 1);
    for (int s = 0; s < count; ++s) {
        const auto& t = from[pick(rng)];
        double u = unit(rng), v = unit(rng);
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        Vector3D p{};
        for (int d = 0; d < 3; ++d)
            p[d] = t[0][d] + u * (t[1][d] - t[0][d]) + v * (t[2][d] - t[0][d]);
        const double dist = to.Distance(p);
        max = std::max(max, dist);
        sum += dist;
    }
}

SurfaceError MeasureError(const std::vector<std::array<Vector3D, 3>>& original,
                          const std::vector<std::array<Vector3D, 3>>& reduced) {
    Vector3D lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const auto& t : original)
        for (const auto& p : t)
            for (int d = 0; d < 3; ++d) {
                lo[d] = std::min(lo[d], p[d]);
                hi[d] = std::max(hi[d], p[d]);
            }
    const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                      (hi[2] - lo[2]) * (hi[2] - lo[2]));
    if (reduced.empty())
        return {INFINITY, INFINITY};
    const TriangleGrid toReduced(reduced, lo, hi);
    const TriangleGrid toOriginal(original, lo, hi);
    std::mt19937 rng(7);
    constexpr int kSamples = 20000;
    double max = 0, sum = 0;
    SampleOneWay(original, toReduced, kSamples, rng, max, sum);
    SampleOneWay(reduced, toOriginal, kSamples, rng, max, sum);
    return {max / diagonal, sum / (2 * kSamples) / diagonal};
}

// ---- The runs -------------------------------------------------------------------------------

// A mesh made on first use, so that a filtered run builds only what it reduces.
// A Wavefront .obj file's triangles: `v` lines give the positions, `f` lines the faces (a corner
// is `i`, `i/t`, `i//n` or `i/t/n`, negative counting back from the last position); a face of
// more corners becomes a fan. Triangles with two corners at one position are left out, as a
// scanner's tool would: no simplifier keeps them.
BenchMesh ReadObj(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<Vector3D> positions;
    BenchMesh mesh;
    std::string line;
    std::vector<Vector3D> corners;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            Vector3D p{};
            words >> p[0] >> p[1] >> p[2];
            positions.push_back(p);
        } else if (kind == "f") {
            corners.clear();
            std::string corner;
            while (words >> corner) {
                long index = 0;
                const auto [end, error] =
                    std::from_chars(corner.data(), corner.data() + corner.size(), index);
                if (error != std::errc{})
                    throw std::runtime_error("bad face corner in " + path + ": " + corner);
                const long count = static_cast<long>(positions.size());
                const long at = index < 0 ? count + index : index - 1;
                if (at < 0 || at >= count)
                    throw std::runtime_error("face corner out of range in " + path + ": " + corner);
                corners.push_back(positions[static_cast<size_t>(at)]);
            }
            for (size_t k = 2; k < corners.size(); ++k) {
                const std::array<Vector3D, 3> t{corners[0], corners[k - 1], corners[k]};
                if (t[0] != t[1] && t[1] != t[2] && t[2] != t[0])
                    mesh.push_back({t});
            }
        }
    }
    return mesh;
}

class LazyMesh {
public:
    explicit LazyMesh(std::function<BenchMesh()> make) : make_(std::move(make)) {}
    const BenchMesh& operator*() const {
        if (!built_)
            built_ = std::make_unique<BenchMesh>(make_());
        return *built_;
    }

private:
    std::function<BenchMesh()> make_;
    mutable std::unique_ptr<BenchMesh> built_;
};

struct Subject {
    std::string name;
    std::shared_ptr<const LazyMesh> mesh;
    SimpOptions options;
};

std::vector<std::array<Vector3D, 3>> Positions(const BenchMesh& mesh) {
    std::vector<std::array<Vector3D, 3>> out;
    out.reserve(mesh.size());
    for (const BenchTri& t : mesh)
        out.push_back(t.p);
    return out;
}

void ReportError(benchmark::State& state, const BenchMesh& original,
                 const std::vector<std::array<Vector3D, 3>>& reduced, int32_t removed) {
    const SurfaceError e = MeasureError(Positions(original), reduced);
    state.counters["tris_out"] = static_cast<double>(reduced.size());
    state.counters["removed_per_s"] =
        benchmark::Counter(removed, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["err_max"] = e.max;
    state.counters["err_mean"] = e.mean;
}

// What the simplifier is handed for each triangle: three corners and the polygon's plane, made
// before the clock starts (the editor reads them from the engine).
struct InputTri {
    TriCorner c1, c2, c3;
    PlaneEquation plane;
    TriColor color;
};

std::vector<InputTri> Inputs(const BenchMesh& mesh) {
    std::vector<InputTri> in;
    in.reserve(mesh.size());
    const auto corner = [](const BenchTri& t, int k) {
        const auto i = static_cast<size_t>(k);
        return TriCorner{t.p[i][0], t.p[i][1], t.p[i][2], t.uv[i][0], t.uv[i][1], 0, 0, 0, 0};
    };
    for (const BenchTri& t : mesh)
        in.push_back({corner(t, 0), corner(t, 1), corner(t, 2), UnitPlane(t.p), t.color});
    return in;
}

// This thread's processor time in seconds: on a busy machine it varies far less than the clock.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The triangles a reduction left, corners only.
std::vector<std::array<Vector3D, 3>> ReducedTriangles(SurfSimpli& s) {
    std::vector<std::array<Vector3D, 3>> reduced;
    TriCorner c1{}, c2{}, c3{};
    int32_t bitmap = 0;
    double brightness = 0;
    TriColor color{};
    for (int32_t r = s.GetFirstTriangle(c1, c2, c3, bitmap, brightness, color); r != -1;
         r = s.GetNextTriangle(c1, c2, c3, bitmap, brightness, color))
        reduced.push_back(
            {Vector3D{c1[0], c1[1], c1[2]}, Vector3D{c2[0], c2[1], c2[2]}, Vector3D{c3[0], c3[1], c3[2]}});
    return reduced;
}

void RunSurfSimpli(benchmark::State& state, const Subject& subject, int percent, SimpSearch form) {
    const BenchMesh& mesh = **subject.mesh;
    const std::vector<InputTri> inputs = Inputs(mesh);
    const int32_t target = static_cast<int32_t>(mesh.size() * static_cast<size_t>(percent) / 100);
    std::vector<std::array<Vector3D, 3>> reduced;
    int32_t removed = 0;
    double buildSeconds = 0, buildCpuSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadSeconds();
        auto s = std::make_unique<SurfSimpli>(form);
        s->Mesh().Reserve(static_cast<int32_t>(inputs.size()));
        for (const InputTri& t : inputs)
            s->AddTriangle(t.c1, t.c2, t.c3, t.plane, 0, 0, t.color);
        s->TakeMeshAsRead();
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        buildCpuSeconds = ThreadSeconds() - startCpu;
        s->FreshSimplification = true;
        s->ReduceMesh(target, subject.options);
        removed = static_cast<int32_t>(mesh.size()) - s->CurTriCount();
        state.PauseTiming();
        reduced = ReducedTriangles(*s);
        s.reset(); // the release is not part of what the user waits for
        state.ResumeTiming();
    }
    ReportError(state, mesh, reduced, removed);
    // Of the time: building the mesh and its copy, as reading a group does (meshoptimizer's
    // figure has no such part: it is handed its indexed mesh).
    state.counters["build_ms"] = buildSeconds * 1000;
    state.counters["build_cpu_ms"] = buildCpuSeconds * 1000;
}

// One build and reduction, no error sampled: for counting a run's instructions and cache misses
// under a simulator, where sampling the error would take many times the run itself.
void RunCountOnce(benchmark::State& state, const Subject& subject, int percent) {
    const BenchMesh& mesh = **subject.mesh;
    const std::vector<InputTri> inputs = Inputs(mesh);
    const int32_t target = static_cast<int32_t>(mesh.size() * static_cast<size_t>(percent) / 100);
    for (auto _ : state) {
        auto s = std::make_unique<SurfSimpli>(SimpSearch::Fast);
        s->Mesh().Reserve(static_cast<int32_t>(inputs.size()));
        for (const InputTri& t : inputs)
            s->AddTriangle(t.c1, t.c2, t.c3, t.plane, 0, 0, t.color);
        s->TakeMeshAsRead();
        s->FreshSimplification = true;
        s->ReduceMesh(target, subject.options);
        state.counters["tris_out"] = s->CurTriCount();
    }
}

// Building the mesh and its copy alone, repeated: the part that meshoptimizer's figure has no
// share of, timed finely enough to compare with meshoptimizer's whole run.
void RunBuild(benchmark::State& state, const Subject& subject) {
    const std::vector<InputTri> inputs = Inputs(**subject.mesh);
    for (auto _ : state) {
        auto s = std::make_unique<SurfSimpli>(SimpSearch::Fast);
        s->Mesh().Reserve(static_cast<int32_t>(inputs.size()));
        for (const InputTri& t : inputs)
            s->AddTriangle(t.c1, t.c2, t.c3, t.plane, 0, 0, t.color);
        s->TakeMeshAsRead();
        benchmark::DoNotOptimize(s->Mesh().NumPts());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

#ifdef ORVANE_HAVE_MESHOPTIMIZER
// meshoptimizer takes an indexed mesh: shared positions become one vertex, as ours do.
struct IndexedMesh {
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
    std::vector<Vector3D> exact;

    explicit IndexedMesh(const BenchMesh& mesh) {
        std::map<std::array<double, 3>, unsigned int> index;
        for (const BenchTri& t : mesh)
            for (const Vector3D& p : t.p) {
                auto [it, fresh] =
                    index.try_emplace({p[0], p[1], p[2]}, static_cast<unsigned int>(exact.size()));
                if (fresh) {
                    exact.push_back(p);
                    vertices.insert(vertices.end(), {float(p[0]), float(p[1]), float(p[2])});
                }
                indices.push_back(it->second);
            }
    }

    // meshopt_simplify to target triangles into out; returns how many indices it kept.
    size_t Simplify(std::vector<unsigned int>& out, size_t target) const {
        out.resize(indices.size());
        return meshopt_simplify(out.data(), indices.data(), indices.size(), vertices.data(), exact.size(),
                                3 * sizeof(float), target * 3, 1e30f, 0, nullptr);
    }

    std::vector<std::array<Vector3D, 3>> Triangles(const std::vector<unsigned int>& out, size_t count) const {
        std::vector<std::array<Vector3D, 3>> triangles;
        for (size_t k = 0; k + 2 < count; k += 3)
            triangles.push_back({exact[out[k]], exact[out[k + 1]], exact[out[k + 2]]});
        return triangles;
    }
};

void RunMeshopt(benchmark::State& state, const Subject& subject, int percent) {
    const BenchMesh& mesh = **subject.mesh;
    const IndexedMesh indexed(mesh);
    const size_t target = mesh.size() * static_cast<size_t>(percent) / 100;
    std::vector<unsigned int> out;
    size_t count = 0;
    for (auto _ : state) {
        count = indexed.Simplify(out, target);
        benchmark::DoNotOptimize(out.data());
    }
    ReportError(state, mesh, indexed.Triangles(out, count), static_cast<int32_t>(mesh.size() - count / 3));
}

// meshoptimizer's run on the same mesh, once, for the same counting.
void RunMeshoptCountOnce(benchmark::State& state, const Subject& subject, int percent) {
    const BenchMesh& mesh = **subject.mesh;
    const IndexedMesh indexed(mesh);
    const size_t target = mesh.size() * static_cast<size_t>(percent) / 100;
    std::vector<unsigned int> out;
    for (auto _ : state) {
        const size_t count = indexed.Simplify(out, target);
        state.counters["tris_out"] = static_cast<double>(count / 3);
    }
}
#endif

#ifdef ORVANE_HAVE_MESHOPTIMIZER
// Scan-sized meshes side by side with meshoptimizer, as a user meets them: ours (build and
// reduction, geometry only) and meshopt_simplify on the same mesh taken in turns in one process,
// so both see the same load. The first turn of a process is the cold one (its memory touched for
// the first time); `ratio` is the median of the turns' ratios, `cold_ratio` the first turn's.
void RunScanPair(benchmark::State& state, const Subject& subject, int percent) {
    const BenchMesh& mesh = **subject.mesh;
    const std::vector<InputTri> inputs = Inputs(mesh);
    const IndexedMesh indexed(mesh);
    const size_t target = mesh.size() * static_cast<size_t>(percent) / 100;
    std::vector<double> ours, theirs, ratios;
    std::vector<std::array<Vector3D, 3>> reduced, reducedMeshopt;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto s = std::make_unique<SurfSimpli>(SimpSearch::Fast);
        s->Mesh().Reserve(static_cast<int32_t>(inputs.size()));
        for (const InputTri& t : inputs)
            s->AddTriangle(t.c1, t.c2, t.c3, t.plane, 0, 0, t.color);
        s->TakeMeshAsRead();
        s->FreshSimplification = true;
        s->ReduceMesh(static_cast<int32_t>(target), subject.options);
        ours.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        reduced = ReducedTriangles(*s);
        s.reset();
        // Sized outside the timed run, so meshoptimizer's time holds no allocation of ours.
        std::vector<unsigned int> out(indexed.indices.size());
        t0 = std::chrono::steady_clock::now();
        const size_t count = indexed.Simplify(out, target);
        theirs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ratios.push_back(ours.back() / theirs.back());
        reducedMeshopt = indexed.Triangles(out, count);
        state.SetIterationTime((ours.back() + theirs.back()) / 1e3);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const SurfaceError e = MeasureError(Positions(mesh), reduced);
    const SurfaceError m = MeasureError(Positions(mesh), reducedMeshopt);
    state.counters["tris_in"] = static_cast<double>(mesh.size());
    state.counters["ms"] = median(ours);
    state.counters["meshopt_ms"] = median(theirs);
    state.counters["ratio"] = median(ratios);
    state.counters["cold_ratio"] = ratios.empty() ? 0 : ratios.front();
    state.counters["err_max"] = e.max;
    state.counters["err_mean"] = e.mean;
    state.counters["meshopt_err_max"] = m.max;
    state.counters["meshopt_err_mean"] = m.mean;
}
#endif

// Each run is repeated and the quickest one reported beside the mean: on a busy machine a single
// run of the same work varies by a factor of two, mostly in taking in fresh memory.
void Repeat(benchmark::internal::Benchmark* b) {
    b->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Registers prefix/<subject>/<percent>% for each subject, reduced to 50 % and to 10 %, in
// milliseconds; the caller sets the iterations.
std::vector<benchmark::internal::Benchmark*>
RegisterPerPercent(const std::string& prefix, const std::vector<Subject>& subjects,
                   void (*run)(benchmark::State&, const Subject&, int)) {
    std::vector<benchmark::internal::Benchmark*> made;
    for (const int percent : {50, 10})
        for (const Subject& subject : subjects)
            made.push_back(benchmark::RegisterBenchmark(
                               (prefix + "/" + subject.name + "/" + std::to_string(percent) + "%").c_str(),
                               [run, subject, percent](benchmark::State& st) { run(st, subject, percent); })
                               ->Unit(benchmark::kMillisecond));
    return made;
}

void RegisterAll() {
    const auto lazy = [](std::function<BenchMesh()> make) {
        return std::make_shared<const LazyMesh>(std::move(make));
    };
    const auto sphere = [&](int n) { return lazy([n] { return Sphere(n); }); };
    const SimpOptions geomOnly{.ProcessGeomOnly = true};
    // 8·n² triangles: 2,450, 9,800, 39,200, 100,352, 1,002,528.
    const auto s2k = sphere(17), s10k = sphere(35), s40k = sphere(70), s100k = sphere(112), s1m = sphere(354);
    std::vector<Subject> fastSubjects = {
        {"sphere_2k", s2k, {}},
        {"sphere_10k", s10k, {}},
        {"sphere_40k", s40k, {}},
        {"sphere_100k", s100k, {}},
        {"sphere_1m", s1m, {}},
        {"sphere_10k_geom", s10k, geomOnly},
        {"sphere_100k_geom", s100k, geomOnly},
        {"sphere_1m_geom", s1m, geomOnly},
        {"seamed_sheet_180k", lazy([] { return Sheet(300, 50); }), {.ProtectTexSeams = true}},
        {"patched_cube_300k", lazy([] { return PatchedCube(158, 20); }), {.ProtectColorBndr = true}},
        {"open_sheet_125k", lazy([] { return Sheet(250, 0); }), geomOnly},
        // 12·n²: 69,312 and 99,372 irregular triangles.
        {"scanned_70k_geom", lazy([] { return ScannedBlob(76); }), geomOnly},
        {"scanned_100k_geom", lazy([] { return ScannedBlob(91); }), geomOnly},
        {"scanned_100k", lazy([] { return ScannedBlob(91); }), {}},
        // The same blob with its triangles in a spatial order and in a random one.
        {"scanned_100k_geom_morton", lazy([] { return Reordered(ScannedBlob(91), false); }), geomOnly},
        {"scanned_100k_geom_shuffled", lazy([] { return Reordered(ScannedBlob(91), true); }), geomOnly},
    };
    // Meshes from files (see the top of this file), read when first run.
    std::vector<Subject> fileSubjects;
    if (const char* paths = std::getenv("ORVANE_SIMPLIFY_MESHES")) {
        std::istringstream list(paths);
        for (std::string path; std::getline(list, path, ':');)
            if (!path.empty())
                fileSubjects.push_back({std::filesystem::path(path).stem().string(),
                                        lazy([path] { return ReadObj(path); }), geomOnly});
    }
    fastSubjects.insert(fastSubjects.end(), fileSubjects.begin(), fileSubjects.end());
    const std::vector<Subject> literalSubjects = {{"sphere_2k", s2k, {}},
                                                  {"sphere_10k", s10k, {}},
                                                  {"sphere_40k", s40k, {}},
                                                  {"sphere_10k_geom", s10k, geomOnly}};
#ifdef ORVANE_HAVE_MESHOPTIMIZER
    // The sizes of three widely used real scans (a bunny of 69,451 triangles, a bust of 99,938,
    // an ogre of 124,008), as scanned-like blobs of 12·n² triangles: the scans themselves are not
    // fetched here.
    const std::vector<Subject> scans = {
        {"bunny_size_69k", lazy([] { return ScannedBlob(76); }), geomOnly},
        {"nefertiti_size_99k", lazy([] { return ScannedBlob(91); }), geomOnly},
        {"ogre_size_125k", lazy([] { return ScannedBlob(102); }), geomOnly},
    };
    std::vector<Subject> pairs = scans;
    pairs.insert(pairs.end(), fileSubjects.begin(), fileSubjects.end());
    for (benchmark::internal::Benchmark* b : RegisterPerPercent("Scan", pairs, RunScanPair))
        b->Iterations(7)->UseManualTime();
#endif
    for (benchmark::internal::Benchmark* b : RegisterPerPercent("Count", fileSubjects, RunCountOnce))
        b->Iterations(1);
#ifdef ORVANE_HAVE_MESHOPTIMIZER
    for (benchmark::internal::Benchmark* b :
         RegisterPerPercent("CountMeshopt", fileSubjects, RunMeshoptCountOnce))
        b->Iterations(1);
#endif
    for (const Subject& subject : fastSubjects)
        if (subject.name.ends_with("100k_geom"))
            benchmark::RegisterBenchmark(("Build/" + subject.name).c_str(),
                                         [subject](benchmark::State& st) { RunBuild(st, subject); })
                ->Repetitions(5)
                ->ReportAggregatesOnly(true)
                ->ComputeStatistics(
                    "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
                ->Unit(benchmark::kMillisecond);
    for (const int percent : {50, 25, 10}) {
        const std::string ratio = "/" + std::to_string(percent) + "%";
        for (const Subject& subject : fastSubjects) {
            benchmark::RegisterBenchmark(("Fast/" + subject.name + ratio).c_str(), [subject, percent](
                                                                                       benchmark::State& st) {
                RunSurfSimpli(st, subject, percent, SimpSearch::Fast);
            })->Apply(Repeat);
#ifdef ORVANE_HAVE_MESHOPTIMIZER
            if (subject.options.ProcessGeomOnly || subject.name.find("sphere") == std::string::npos)
                benchmark::RegisterBenchmark(
                    ("Meshopt/" + subject.name + ratio).c_str(),
                    [subject, percent](benchmark::State& st) { RunMeshopt(st, subject, percent); })
                    ->Apply(Repeat);
#endif
        }
        for (const Subject& subject : literalSubjects) {
            if (subject.name == "sphere_40k" && percent != 10)
                continue;
            benchmark::RegisterBenchmark(("Literal/" + subject.name + ratio).c_str(),
                                         [subject, percent](benchmark::State& st) {
                                             RunSurfSimpli(st, subject, percent, SimpSearch::Literal);
                                         })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

const bool registered = (RegisterAll(), true);

} // namespace
