#include "SimpEngineFixture.h"

namespace {

double Ripple(double i, double j) {
    return 0.2 * std::sin(2.1 * i) * std::cos(1.3 * j + 0.4);
}

} // namespace

// A 4 x 4 grid at depth 10 facing the camera: grid point (i, j) lands at pixel
// (32 - 3.2·i, 24 - 3.2·j), rounded down.
class SimpPointSelectionTest : public SimpEngineTest {
protected:
    void SetUp() override {
        SimpEngineTest::SetUp();
        group = GridGroup(4);
        s.SetHost(&host);
        s.ExtractTrisFromGrp(group);
    }
    // The selected points as grid positions (i, j).
    std::vector<std::pair<int, int>> Selected() const {
        std::vector<std::pair<int, int>> out;
        for (const int32_t p : s.Selection().SelectedPts()) {
            const Vector3D& pos = s.Mesh().PtCopy(p).Pos;
            out.emplace_back(static_cast<int>(pos[1]), static_cast<int>(pos[2]));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    int32_t PointAt(int i, int j) const {
        for (int32_t p = 1; p <= s.Mesh().NumPts(); ++p)
            if (s.Mesh().Pt(p).Pos == Vector3D{10, double(i), double(j)})
                return p;
        return 0;
    }

    int32_t group = 0;
    RecordingHost host;
    SurfSimpli s;
};

TEST_F(SimpPointSelectionTest, RectanglesClicksAndTheirEdgesSelectTheProjectedPoints) {
    using Points = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        Points selected;
    } const cases[] = {
        {"a click takes what lies within 2 pixels", 33, 25, 33, 25, {{0, 0}}},
        {"a click 3 pixels off takes nothing", 35, 24, 35, 24, {}},
        {"a rectangle of no width is widened in x only", 32, 15, 32, 30, {{0, 0}, {0, 1}, {0, 2}}},
        {"points on the rectangle's edge are inside", 28, 20, 32, 24, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"corners in any order", 32, 24, 28, 20, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        s.SelectMultiplePoints(c.x1, c.y1, c.x2, c.y2, false);
        EXPECT_EQ(c.selected, Selected()) << c.name;
    }
}

TEST_F(SimpPointSelectionTest, CtrlAddsShiftRemovesAndCtrlWinsWhenBothAreDown) {
    using Points = std::vector<std::pair<int, int>>;
    s.SelectMultiplePoints(28, 20, 32, 24, false);
    host.ctrl = true;
    s.SelectMultiplePoints(25, 24, 28, 24, false); // (1, 0) again and (2, 0)
    EXPECT_EQ((Points{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}), Selected());
    EXPECT_EQ(5, s.Selection().NumSelectedPts());
    host.ctrl = false;
    host.shift = true;
    s.SelectMultiplePoints(28, 20, 28, 20, false);
    EXPECT_EQ((Points{{0, 0}, {0, 1}, {1, 0}, {2, 0}}), Selected());
    s.SelectMultiplePoints(10, 10, 10, 10, false); // nothing there: nothing changes
    EXPECT_EQ(4u, Selected().size());
    host.ctrl = true;
    s.SelectMultiplePoints(28, 20, 28, 20, false);
    EXPECT_EQ(5u, Selected().size());
    host.ctrl = host.shift = false;
    s.SelectMultiplePoints(0, 0, 1, 1, false); // a replacing rectangle over nothing empties it
    EXPECT_TRUE(Selected().empty());
    s.SelectMultiplePoints(0, 0, 63, 47, false);
    EXPECT_EQ(25u, Selected().size());
    s.ResetPtSelection();
    EXPECT_EQ(0, s.Selection().NumSelectedPts());
}

TEST_F(SimpPointSelectionTest, PointsThatDoNotProjectOrFaceAwayAreLeftOut) {
    // A triangle behind the eye, one facing away, and one without a plane (corners on a line).
    const int32_t g = QOR_group_create("more");
    Polygon(g, {{-10, 0, 0}, {-10, 1, 0}, {-10, 0, 1}});
    Polygon(g, {{12, 0, -2}, {12, 1, -2}, {12, 1, -3}});
    Polygon(g, {{12, -1, 1}, {12, -2, 1}, {12, -3, 1}});
    SurfSimpli t;
    t.ExtractTrisFromGrp(g);
    t.SelectMultiplePoints(0, 0, 63, 47, false);
    EXPECT_EQ(6, t.Selection().NumSelectedPts()); // everything in front of the eye
    EXPECT_NO_THROW(t.SelectMultiplePoints(0, 0, 63, 47, true));
    EXPECT_EQ(0, t.Selection().NumSelectedPts());
    // Points of the facing grid count with the back-face rule on.
    s.SelectMultiplePoints(0, 0, 63, 47, true);
    EXPECT_EQ(25, s.Selection().NumSelectedPts());
}

TEST_F(SimpPointSelectionTest, ASelectedEndPointSurvivesItsEdgeWithOrWithoutTheLock) {
    s.Mesh().RestoreGeomFromCopy();
    const int32_t e = EdgeAt(s.Mesh(), {10, 1, 1}, {10, 2, 2});
    const int32_t A = s.Mesh().Edge(e).PtA, B = s.Mesh().Edge(e).PtB;
    // Select B only (its pixel) and contract.
    const Vector3D& b = s.Mesh().Pt(B).Pos;
    const int x = static_cast<int>(32 - 3.2 * b[1]), y = static_cast<int>(24 - 3.2 * b[2]);
    s.SelectMultiplePoints(x, y, x, y, false);
    ASSERT_EQ(1, s.Selection().NumSelectedPts());
    s.Cost().EvaluateQuadricsOfAllPts();
    s.Cost().EvaluateCostOfAllEdges();
    s.Contraction().ContractEdge(e);
    EXPECT_TRUE(s.Mesh().Pt(B).Valid);
    EXPECT_FALSE(s.Mesh().Pt(A).Valid);
}

TEST_F(SimpPointSelectionTest, TheLockQuadricMeasuresTheSquaredDistanceToThePoint) {
    QOR_camera_set_location(camera, -10, 0, 0);
    const int32_t g = QOR_group_create("origin");
    Polygon(g, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}});
    SurfSimpli t;
    t.ExtractTrisFromGrp(g);
    t.SelectMultiplePoints(32, 24, 32, 24, false);
    ASSERT_EQ(1, t.Selection().NumSelectedPts());
    t.Mesh().RestoreGeomFromCopy();
    t.Selection().LockSelectedPts(t.Mesh());
    const SimpQuadric& q = t.Mesh().Pt(t.Selection().SelectedPts()[0]).Quadric;
    for (int32_t r = 1; r <= 4; ++r)
        for (int32_t c = 1; c <= 4; ++c)
            EXPECT_EQ(r == c && r < 4 ? 1 : 0, q(r, c)) << r << "," << c;
    // Elsewhere it is (X - x)² + (Y - y)² + (Z - z)².
    t.Mesh().Pt(2).Pos = {1, 2, 3};
    t.Mesh().Pt(2).Quadric.Clear();
    t.Selection().ResetPtSelection();
    t.SelectMultiplePoints(0, 0, 63, 47, false);
    t.Mesh().Pt(1).Quadric.Clear();
    t.Mesh().Pt(3).Quadric.Clear();
    t.Selection().LockSelectedPts(t.Mesh());
    const SimpQuadric& l = t.Mesh().Pt(2).Quadric;
    EXPECT_EQ(-2, l(2, 4));
    EXPECT_EQ(-3, l(4, 3));
    EXPECT_EQ(14, l(4, 4));
}

TEST_F(SimpPointSelectionTest, TheFastFormMakesTheLiteralContractionsAroundLockedVertices) {
    // A locked point's quadric changes with every contraction while the costs of its edges stay
    // as they were; a flat grid adds ties at cost 0; a selection changed part way through
    // changes the locks and the survivors from then on, and so does the lock given up (the
    // reduction going on without a fresh start).
    struct Case {
        const char* name;
        double (*height)(double, double);
        bool reselect;
        int unlockAt = 1000;
        // Contractions per look at the records.
        int32_t stride = 1;
        bool geomOnly = false;
    } const cases[] = {
        {"bumpy grid", Ripple, false},
        {"flat grid", nullptr, false},
        {"bumpy grid, selection changed part way", Ripple, true},
        {"flat grid, selection changed part way", nullptr, true},
        {"flat grid, lock given up part way", nullptr, false, 20},
        {"bumpy grid, records looked at after every ten triangles", Ripple, false, 1000, 10},
        {"bumpy grid, selection changed, looked at after every ten", Ripple, true, 1000, 10},
        // Free targets, which the fast form makes only when read, from quadrics the lock is
        // about to change.
        {"bumpy grid, geometry only", Ripple, false, 1000, 1, true},
        {"bumpy grid, geometry only, looked at after every ten", Ripple, true, 1000, 10, true},
    };
    for (const Case& c : cases) {
        const int32_t grid = GridGroup(6, c.height);
        SurfSimpli literal(SimpSearch::Literal), fast(SimpSearch::Fast);
        for (SurfSimpli* t : {&literal, &fast}) {
            t->SetHost(&host);
            t->ExtractTrisFromGrp(grid);
            t->TakeMeshAsRead();
            t->SelectMultiplePoints(10, 10, 26, 20, false);
            t->FreshSimplification = true;
        }
        ASSERT_GT(literal.Selection().NumSelectedPts(), 4) << c.name;
        int32_t target = literal.Mesh().NumTris();
        for (int step = 0; step < 200 && target > 4; ++step) {
            const SimpOptions options{.ProcessGeomOnly = c.geomOnly, .LockSelVertices = step < c.unlockAt};
            if (c.reselect && (step == 12 || step == 24)) {
                // More points at one step, some of them given up again later.
                (step == 12 ? host.ctrl : host.shift) = true;
                for (SurfSimpli* t : {&literal, &fast})
                    t->SelectMultiplePoints(0, 0, step == 12 ? 20 : 16, 40, false);
                host.ctrl = host.shift = false;
            }
            literal.ReduceMesh(target, options);
            fast.ReduceMesh(target, options);
            const std::string where = std::string(c.name) + ", step " + std::to_string(step);
            ASSERT_EQ(literal.CandEdge(), fast.CandEdge()) << where;
            ASSERT_TRUE(SameBits(literal.CandCost(), fast.CandCost())) << where;
            ExpectSameMesh(literal.Mesh(), fast.Mesh(), where, true);
            if (literal.CandEdge() == -1)
                break;
            target = literal.CurTriCount() - c.stride;
        }
        EXPECT_LT(literal.CurTriCount(), 30) << c.name;
    }
}
