// The fast form against the literal one: on random meshes, under each option, both make the same
// contractions in the same order to the same targets and leave the same meshes, record for
// record, after every step.
#include "SimpFixtures.h"
#include "math/AppError.h"

#include <functional>
#include <map>
#include <optional>
#include <random>

namespace {

using Soup = std::vector<std::array<Vector3D, 3>>;

struct RandomMesh {
    Soup tris;
    std::vector<FaceSpec> faces;
};

// A sphere of radius 1 from an octahedron split `levels` times, each point pushed in or out by
// up to `noise`.
RandomMesh NoisySphere(int levels, double noise, std::mt19937& rng) {
    std::vector<Vector3D> pts = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::array<int, 3>> faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                             {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (int l = 0; l < levels; ++l) {
        std::map<std::pair<int, int>, int> mid;
        const auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end())
                return it->second;
            Vector3D m{(pts[a][0] + pts[b][0]) / 2, (pts[a][1] + pts[b][1]) / 2, (pts[a][2] + pts[b][2]) / 2};
            const double len = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
            pts.push_back({m[0] / len, m[1] / len, m[2] / len});
            return mid[key] = static_cast<int>(pts.size()) - 1;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            const int a = middle(f[0], f[1]), b = middle(f[1], f[2]), c = middle(f[2], f[0]);
            next.push_back({f[0], a, c});
            next.push_back({a, f[1], b});
            next.push_back({c, b, f[2]});
            next.push_back({a, b, c});
        }
        faces = std::move(next);
    }
    std::uniform_real_distribution<double> jitter(1 - noise, 1 + noise);
    for (Vector3D& p : pts) {
        const double k = jitter(rng);
        p = {p[0] * k, p[1] * k, p[2] * k};
    }
    RandomMesh m;
    for (const auto& f : faces) {
        // The front of the octahedron's faces is outside; the plane rule wants them reversed.
        m.tris.push_back({pts[f[0]], pts[f[2]], pts[f[1]]});
        m.faces.push_back({});
    }
    return m;
}

// An open n by n grid with random heights up to `noise` (seam, bitmaps and colours from spec).
GridSpec NoisyGrid(int n, double noise, std::mt19937& rng, GridSpec spec) {
    std::uniform_real_distribution<double> h(-noise, noise);
    std::vector<double> heights(static_cast<size_t>((n + 1) * (n + 1)));
    for (double& v : heights)
        v = noise > 0 ? h(rng) : 0;
    spec.n = n;
    spec.height = [heights, n](double x, double y) {
        return heights[static_cast<size_t>(static_cast<int>(y) * (n + 1) + static_cast<int>(x))];
    };
    return spec;
}

// Random triangles between the points of a small lattice: coinciding corners, sides shared by
// three triangles, the same triangle twice.
RandomMesh Soupy(int count, std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(0, 3);
    RandomMesh m;
    for (int k = 0; k < count; ++k) {
        std::array<Vector3D, 3> t;
        for (Vector3D& p : t)
            p = {static_cast<double>(coord(rng)), static_cast<double>(coord(rng)), 0.5 * coord(rng)};
        m.tris.push_back(t);
        FaceSpec f;
        f.uv = {Point2D{t[0][0], t[0][1]}, Point2D{t[1][0], t[1][2]}, Point2D{t[2][1], t[2][2]}};
        f.color = {coord(rng), 0, 0};
        m.faces.push_back(f);
    }
    return m;
}

// Builds the same mesh into each simplifier it is given.
using Builder = std::function<void(SurfSimpli&)>;

Builder FromSoup(RandomMesh m) {
    return [m](SurfSimpli& s) {
        for (size_t k = 0; k < m.tris.size(); ++k)
            AddFace(s, m.tris[k][0], m.tris[k][1], m.tris[k][2], m.faces[k]);
    };
}

Builder FromGrid(GridSpec g) {
    return [g](SurfSimpli& s) { AddGrid(s, g); };
}

void Fill(SurfSimpli& s, const Builder& build) {
    build(s);
    s.TakeMeshAsRead();
    s.FreshSimplification = true;
}

// One step: the error number it raised, if any.
std::optional<int32_t> Step(SurfSimpli& s, int32_t target, const SimpOptions& options) {
    try {
        s.ReduceMesh(target, options);
    } catch (const AppError& e) {
        return e.Number();
    }
    return std::nullopt;
}

// Runs both forms side by side down to `floor` triangles, comparing after every contraction.
void ExpectSameReductions(const Builder& mesh, const SimpOptions& options, int32_t floor,
                          const std::string& name) {
    SurfSimpli literal(SimpSearch::Literal), fast(SimpSearch::Fast);
    Fill(literal, mesh);
    Fill(fast, mesh);
    int32_t target = literal.Mesh().NumTris();
    int steps = 0;
    for (;;) {
        const auto a = Step(literal, target, options);
        const auto b = Step(fast, target, options);
        const std::string where = name + ", step " + std::to_string(steps);
        ASSERT_EQ(a, b) << where;
        ASSERT_EQ(literal.CandEdge(), fast.CandEdge()) << where;
        ASSERT_TRUE(SameBits(literal.CandCost(), fast.CandCost())) << where;
        ASSERT_EQ(literal.CurTriCount(), fast.CurTriCount()) << where;
        ExpectSameMesh(literal.Mesh(), fast.Mesh(), where, true);
        if (a || literal.CandEdge() < 1 || literal.CurTriCount() <= floor)
            break;
        target = literal.CurTriCount() - 1;
        ++steps;
    }
    EXPECT_GT(steps, 0) << name;
}

} // namespace

TEST(SimpOracle, TheFastFormMakesTheLiteralFormsContractionsOnRandomMeshes) {
    const auto split = [](int i, int j) { return (i + j) % 3 == 0 ? 4 : 9; };
    const auto patches = [](int i, int j) { return TriColor{i < 3 ? 200 : 10, j < 2 ? 50 : 60, 0}; };
    struct Case {
        const char* name;
        std::function<Builder(std::mt19937&)> mesh;
        SimpOptions options;
    } const cases[] = {
        {"closed sphere", [](auto& r) { return FromSoup(NoisySphere(3, 0.05, r)); }, {}},
        {"closed sphere, geometry only",
         [](auto& r) { return FromSoup(NoisySphere(3, 0.05, r)); },
         {.ProcessGeomOnly = true}},
        {"open noisy sheet", [](auto& r) { return FromGrid(NoisyGrid(12, 0.3, r, {})); }, {}},
        {"flat sheet of ties", [](auto& r) { return FromGrid(NoisyGrid(7, 0, r, {})); }, {}},
        {"flat sheet of ties, geometry only",
         [](auto& r) { return FromGrid(NoisyGrid(7, 0, r, {})); },
         {.ProcessGeomOnly = true}},
        {"seamed sheet",
         [](auto& r) { return FromGrid(NoisyGrid(7, 0.2, r, {.seamColumn = 3, .seamShift = 0.5})); },
         {.ProtectTexSeams = true}},
        {"bitmap patches", [&](auto& r) { return FromGrid(NoisyGrid(6, 0.2, r, {.bitmap = split})); }, {}},
        {"coloured patches",
         [&](auto& r) { return FromGrid(NoisyGrid(6, 0.1, r, {.color = patches})); },
         {.ProtectColorBndr = true}},
        {"triangle soup",
         [](auto& r) { return FromSoup(Soupy(60, r)); },
         {.ProtectTexSeams = true, .ProtectColorBndr = true}},
        {"triangle soup, geometry only",
         [](auto& r) { return FromSoup(Soupy(60, r)); },
         {.ProcessGeomOnly = true}},
    };
    for (const Case& c : cases) {
        for (const unsigned seed : {1u, 2u, 3u}) {
            std::mt19937 rng(seed);
            const Builder mesh = c.mesh(rng);
            ExpectSameReductions(mesh, c.options, 4, std::string(c.name) + ", seed " + std::to_string(seed));
            if (HasFatalFailure())
                return;
        }
    }
}
