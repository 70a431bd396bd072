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

// A closed cube, each face an n by n grid, coloured in square patches of `patch` cells: flat
// faces, where costs tie at 0, contractions gather many edges at few points and many
// candidates fail their tests.
RandomMesh PatchedCube(int n, int patch) {
    RandomMesh m;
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
                    FaceSpec f;
                    f.color = {(i / patch) * 37 + axis * 80, (j / patch) * 59, side > 0 ? 200 : 20};
                    const Vector3D a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                    if (side > 0) {
                        m.tris.push_back({a, c, b});
                        m.tris.push_back({a, d, c});
                    } else {
                        m.tris.push_back({a, b, c});
                        m.tris.push_back({a, c, d});
                    }
                    m.faces.push_back(f);
                    m.faces.push_back(f);
                }
            }
        }
    }
    return m;
}

// An open n by n sheet in the plane z = 0 with squares of side `spacing`.
RandomMesh SpacedSheet(int n, double spacing) {
    RandomMesh m;
    const auto at = [&](int i, int j) { return Vector3D{i * spacing, j * spacing, 0}; };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            m.tris.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            m.tris.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            m.faces.push_back({});
            m.faces.push_back({});
        }
    }
    return m;
}

// An open sheet of n by n squares of side 1e-10 (n from 5 to 7) with heights up to 3e-11, each
// square cut along a random diagonal, and one inner point moved 1e160 away along the sheet.
// The planes of its triangles stay finite, but a border edge's constraint plane through a
// triangle that reaches it cannot be made (a squared length overflows): the contraction that
// brings it there fails part way through, after the edges of the point it removes were renamed.
RandomMesh SheetWithFarPoint(std::mt19937& rng) {
    const int n = 5 + static_cast<int>(rng() % 3);
    const double h = 1e-10, far = 1e160;
    const int fi = 2 + static_cast<int>(rng() % static_cast<unsigned>(n - 3));
    const int fj = 2 + static_cast<int>(rng() % static_cast<unsigned>(n - 3));
    const int way = static_cast<int>(rng() % 4);
    std::vector<double> heights(static_cast<size_t>((n + 1) * (n + 1)));
    for (double& z : heights)
        z = h * 0.3 * (static_cast<double>(rng() % 2001) / 1000 - 1);
    const auto at = [&](int i, int j) {
        if (i == fi && j == fj)
            return Vector3D{way == 0   ? far
                            : way == 1 ? -far
                                       : i * h,
                            way == 2   ? far
                            : way == 3 ? -far
                                       : j * h,
                            0};
        return Vector3D{i * h, j * h, heights[static_cast<size_t>(j * (n + 1) + i)]};
    };
    RandomMesh m;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            if (rng() % 2) {
                m.tris.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                m.tris.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            } else {
                m.tris.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
                m.tris.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
            m.faces.push_back({});
            m.faces.push_back({});
        }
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

// Runs both forms side by side down to `floor` triangles, comparing after every contraction (or
// after every `stride` triangles removed, so that what the fast form leaves to be done when
// something looks is left over many contractions); from `switchAt` triangles down the reduction
// goes on with `later` options without starting afresh, and from `switchBackAt` down with the
// first ones again. Gives the number of steps taken and the
// error that ended them, if any.
struct Outcome {
    int steps = 0;
    std::optional<int32_t> error;
};

void ExpectSameReductions(const Builder& mesh, const SimpOptions& options, int32_t floor,
                          const std::string& name, Outcome& outcome, int32_t switchAt = 0,
                          const SimpOptions& later = {}, int32_t stride = 1, int32_t switchBackAt = 0) {
    SurfSimpli literal(SimpSearch::Literal), fast(SimpSearch::Fast);
    Fill(literal, mesh);
    Fill(fast, mesh);
    int32_t target = literal.Mesh().NumTris();
    for (;;) {
        const SimpOptions& now = target < switchAt && target >= switchBackAt ? later : options;
        const auto a = Step(literal, target, now);
        const auto b = Step(fast, target, now);
        const std::string where = name + ", step " + std::to_string(outcome.steps);
        ASSERT_EQ(a, b) << where;
        ASSERT_EQ(literal.CandEdge(), fast.CandEdge()) << where;
        ASSERT_TRUE(SameBits(literal.CandCost(), fast.CandCost())) << where;
        ASSERT_EQ(literal.CurTriCount(), fast.CurTriCount()) << where;
        ExpectSameMesh(literal.Mesh(), fast.Mesh(), where, true);
        outcome.error = a;
        if (::testing::Test::HasFatalFailure() || a || literal.CandEdge() < 1 ||
            literal.CurTriCount() <= floor)
            break;
        target = literal.CurTriCount() - stride;
        ++outcome.steps;
    }
}

} // namespace

TEST(SimpOracle, TheFastFormMakesTheLiteralFormsContractionsOnRandomMeshes) {
    const auto split = [](int i, int j) { return (i + j) % 3 == 0 ? 4 : 9; };
    const auto patches = [](int i, int j) { return TriColor{i < 3 ? 200 : 10, j < 2 ? 50 : 60, 0}; };
    const auto cube = [](auto&) { return FromSoup(PatchedCube(5, 2)); };
    struct Case {
        const char* name;
        std::function<Builder(std::mt19937&)> mesh;
        SimpOptions options;
        // The soups run to the end, where every edge left fails its tests.
        int32_t floor = 4;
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
        {"flat cube of colour patches", cube, {.ProtectColorBndr = true}},
        {"flat cube of colour patches, geometry only", cube, {.ProcessGeomOnly = true}},
        {"sheet spaced 1e60 apart", [](auto&) { return FromSoup(SpacedSheet(5, 1e60)); }, {}},
        {"triangle soup",
         [](auto& r) { return FromSoup(Soupy(60, r)); },
         {.ProtectTexSeams = true, .ProtectColorBndr = true},
         0},
        {"triangle soup, geometry only",
         [](auto& r) { return FromSoup(Soupy(60, r)); },
         {.ProcessGeomOnly = true},
         0},
    };
    for (const Case& c : cases) {
        for (const unsigned seed : {1u, 2u, 3u}) {
            std::mt19937 rng(seed);
            const Builder mesh = c.mesh(rng);
            const std::string name = std::string(c.name) + ", seed " + std::to_string(seed);
            Outcome outcome;
            ExpectSameReductions(mesh, c.options, c.floor, name, outcome);
            if (HasFatalFailure())
                return;
            EXPECT_GT(outcome.steps, 0) << name;
            EXPECT_FALSE(outcome.error) << name;
        }
    }
}

TEST(SimpOracle, BothFormsAgreeWhenTheRecordsAreLookedAtOnlyNowAndThen) {
    // Many contractions between looks: whatever the fast form leaves to be made when first read
    // must come out as the literal form made it on the way.
    struct Case {
        const char* name;
        Builder mesh;
        SimpOptions options;
        int32_t stride;
    };
    std::mt19937 rng(11);
    const Case cases[] = {
        {"closed sphere", FromSoup(NoisySphere(4, 0.05, rng)), {}, 9},
        {"closed sphere, geometry only", FromSoup(NoisySphere(4, 0.05, rng)), {.ProcessGeomOnly = true}, 25},
        {"open noisy sheet", FromGrid(NoisyGrid(12, 0.3, rng, {})), {}, 14},
        {"coloured cube", FromSoup(PatchedCube(5, 2)), {.ProtectColorBndr = true}, 8},
    };
    for (const Case& c : cases) {
        Outcome outcome;
        ExpectSameReductions(c.mesh, c.options, 8, c.name, outcome, 0, {}, c.stride);
        if (HasFatalFailure())
            return;
        EXPECT_GT(outcome.steps, 5) << c.name;
        EXPECT_FALSE(outcome.error) << c.name;
    }
}

TEST(SimpOracle, BothFormsFailAlikeWhereTheArithmeticOverflows) {
    // Squares 1e160 wide: every candidate's area test overflows.
    Outcome outcome;
    ExpectSameReductions(FromSoup(SpacedSheet(4, 1e160)), {}, 4, "sheet spaced 1e160", outcome);
    EXPECT_EQ(std::optional<int32_t>(errOverflow), outcome.error);
}

TEST(SimpOracle, BothFormsFollowOptionsChangedWhileAReductionContinues) {
    // A reduction that continues under other options (no fresh start) costs the edges it
    // touches from then on by the new options, as the literal form does.
    struct Case {
        const char* name;
        std::function<Builder(std::mt19937&)> mesh;
        SimpOptions first, then;
        int32_t switchAt = 60;
        // Back to the first options from this many triangles down (0: never).
        int32_t switchBackAt = 0;
    } const cases[] = {
        {"sphere, then geometry only",
         [](auto& r) { return FromSoup(NoisySphere(3, 0.05, r)); },
         {},
         {.ProcessGeomOnly = true}},
        {"cube, colour boundaries given up",
         [](auto&) { return FromSoup(PatchedCube(5, 2)); },
         {.ProtectColorBndr = true},
         {}},
        {"cube, then geometry only",
         [](auto&) { return FromSoup(PatchedCube(5, 2)); },
         {.ProtectColorBndr = true},
         {.ProcessGeomOnly = true}},
        {"plain cube, then geometry only",
         [](auto&) { return FromSoup(PatchedCube(5, 99)); },
         {},
         {.ProcessGeomOnly = true}},
        {"seamed sheet, seams given up then taken up",
         [](auto& r) { return FromGrid(NoisyGrid(8, 0.2, r, {.seamColumn = 3, .seamShift = 0.5})); },
         {},
         {.ProtectTexSeams = true}},
        // Edges costed under the other options keep those costs until a contraction reaches
        // them, after the switch back as well.
        {"plain cube, geometry only for a while",
         [](auto&) { return FromSoup(PatchedCube(5, 99)); },
         {},
         {.ProcessGeomOnly = true},
         250,
         200},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(7);
        const Builder mesh = c.mesh(rng);
        Outcome outcome;
        ExpectSameReductions(mesh, c.first, 4, c.name, outcome, c.switchAt, c.then, 1, c.switchBackAt);
        if (HasFatalFailure())
            return;
        EXPECT_GT(outcome.steps, 30) << c.name;
    }
}

TEST(SimpOracle, BothFormsFailAlikeWhereAConstraintPlaneFailsPartWay) {
    // Looked at only now and then, so that the failing contraction meets edges whose quadrics
    // the fast form left due, and renames some of them before it fails. On these sheets the
    // failure comes in a contraction's constraint planes (on most others, in a candidate's
    // tests first).
    for (const unsigned seed : {7u, 14u}) {
        std::mt19937 rng(seed);
        const std::string name = "sheet with a far point, seed " + std::to_string(seed);
        Outcome outcome;
        ExpectSameReductions(FromSoup(SheetWithFarPoint(rng)), {}, 4, name, outcome, 0, {}, 15);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(std::optional<int32_t>(errOverflow), outcome.error) << name;
    }
}
