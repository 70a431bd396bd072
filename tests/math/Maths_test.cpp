#include "app/ErrLog.h"
#include "math/AppError.h"
#include "math/Maths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kAtn2Pi = 3.14159265359;
constexpr double kNear = 1e-12;

// Gives the maths a private error log so warnings can be read back, and restores the
// process's own log afterwards.
class Maths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_ = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(QDir(dir_.path()).filePath(QStringLiteral("maths.log")));
        gErrLog->ClearLogFile();
    }
    void TearDown() override { gErrLog = std::move(saved_); }

    static QString LogText() {
        QFile f(gErrLog->LogFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll());
    }

    // The number of the run-time error fn raises; 0 when it returns normally.
    static int32_t ErrorOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const AppError& e) {
            return e.Number();
        }
        return 0;
    }

    static void ExpectNear(const Vector3D& actual, const Vector3D& expected) {
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[k], expected[k], kNear) << "component " << k;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<ErrLog> saved_;
};

TEST_F(Maths, CallerArrayConventions) {
    // Argument order is where callers go wrong: destination first, To minus From.
    Vector3D v{};
    CopyVector(v, Vector3D{1, 2, 3});
    EXPECT_EQ(v, (Vector3D{1, 2, 3}));
    Vector3D d{};
    VectorFromTo(Vector3D{1, 1, 1}, Vector3D{4, 5, 6}, d);
    EXPECT_EQ(d, (Vector3D{3, 4, 5}));
    SetVector(v, 7, -1, 2.5);
    EXPECT_EQ(v, (Vector3D{7, -1, 2.5}));

    // A plane passed as a vector keeps its d: the 3-D helpers touch indexes 0 to 2 only.
    PlaneEquation sum{1, 2, 3, 9};
    AddToVector(sum, PlaneEquation{1, 1, 1, 5});
    ScaleVector(sum, 0.5);
    EXPECT_EQ(sum, (PlaneEquation{1, 1.5, 2, 9}));
    NegateVector(sum);
    EXPECT_EQ(sum, (PlaneEquation{-1, -1.5, -2, 9}));
}

TEST_F(Maths, LengthsAndDistances) {
    EXPECT_DOUBLE_EQ(VectorLength(Vector3D{3, 4, 12}), 13);
    EXPECT_DOUBLE_EQ(SqrDistance(Vector3D{1, 1, 1}, Vector3D{2, 3, 4}), 14);
    EXPECT_DOUBLE_EQ(Distance(Vector3D{1, 1, 1}, Vector3D{4, 5, 1}), 5);
    // The first array sets the dimension: a 2-D point against a longer array ignores its z.
    EXPECT_DOUBLE_EQ(Distance(Point2D{0, 0}, Vector3D{3, 4, 100}), 5);
    EXPECT_DOUBLE_EQ(GetScreenDistance(PixelPoint2D{-1, 2}, PixelPoint2D{2, 6}), 5);
}

TEST_F(Maths, NormalizeGivesUnitVectorInPlace) {
    Vector3D v{3, 0, -4};
    Normalize(v, v);
    ExpectNear(v, {0.6, 0, -0.8});
}

TEST_F(Maths, FaultsRaiseNumberedErrors) {
    const double big = 1e200;
    const std::vector<std::pair<const char*, std::function<void()>>> faults = {
        {"Normalize zero vector (0/0)",
         [] {
             Vector3D r{};
             Normalize(Vector3D{0, 0, 0}, r);
         }},
        {"VectorLength overflow",
         [big] {
             VectorLength(Vector3D{big, big, 0});
         }},
        {"SqrDistance overflow",
         [big] {
             SqrDistance(Vector3D{big, 0, 0}, Vector3D{-big, 0, 0});
         }},
        {"ScaleVector overflow",
         [big] {
             Vector3D v{big, 0, 0};
             ScaleVector(v, big);
         }},
        {"AddToVector overflow",
         [] {
             Vector3D v{std::numeric_limits<double>::max(), 0, 0};
             AddToVector(v, v);
         }},
        {"DistanceToPlane zero normal, d = 0",
         [] {
             DistanceToPlane(Vector3D{1, 2, 3}, PlaneEquation{0, 0, 0, 0});
         }},
        {"ProjectPointOnPlane zero normal",
         [] {
             Vector3D r{};
             ProjectPointOnPlane(Vector3D{1, 2, 3}, PlaneEquation{0, 0, 0, 0}, r);
         }},
        {"Atn2 quotient overflow", [] { Atn2(1e-300, 1e300); }},
        {"Screen difference beyond 32 bits",
         [] {
             GetScreenDistance(PixelPoint2D{std::numeric_limits<int32_t>::max(), 0}, PixelPoint2D{-1, 0});
         }},
    };
    for (const auto& [name, fn] : faults) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf(fn), errOverflow);
    }
    // A zero normal with d != 0 is a non-zero value over zero.
    EXPECT_EQ(ErrorOf([] {
                  DistanceToPlane(Vector3D{1, 2, 3}, PlaneEquation{0, 0, 0, 2});
              }),
              errDivisionByZero);
    // Components so small their squares vanish: a non-zero component over a zero length.
    EXPECT_EQ(ErrorOf([] {
                  Vector3D r{};
                  Normalize(Vector3D{1e-200, 0, 0}, r);
              }),
              errDivisionByZero);
}

TEST_F(Maths, ShortArraysRaiseSubscriptError) {
    const std::vector<double> empty;
    EXPECT_EQ(ErrorOf([] { Distance(Vector3D{1, 2, 3}, Point2D{1, 2}); }), errSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { Distance(empty, empty); }), errSubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([] {
                  GetScreenDistance(std::array<int32_t, 3>{1, 2, 3}, PixelPoint2D{1, 2});
              }),
              errSubscriptOutOfRange);
    Vector3D r{9, 9, 9};
    EXPECT_EQ(ErrorOf([&] {
                  NearestPointOnLine(Vector3D{1, 2, 3}, Point2D{0, 0}, Vector3D{1, 0, 0}, r);
              }),
              errSubscriptOutOfRange);
    EXPECT_EQ(r, (Vector3D{9, 9, 9}));
}

TEST_F(Maths, AngleBetVectorsTable) {
    struct Case {
        Vector3D v1, v2;
        double degrees;
    };
    const Case cases[] = {
        {{1, 0, 0}, {2, 0, 0}, 0},    {{1, 0, 0}, {0, 5, 0}, 90},   {{1, 1, 0}, {3, 0, 0}, 45},
        {{1, 0, 0}, {-1, 1, 0}, 135}, {{0, 0, 2}, {0, 3, -3}, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v1[0] << ',' << c.v1[1] << ',' << c.v1[2] << " / " << c.v2[0]
                                        << ',' << c.v2[1] << ',' << c.v2[2]);
        EXPECT_NEAR(angleBetVectors(c.v1, c.v2), c.degrees, 1e-9);
    }
    // Perpendicular vectors are exactly 90, not merely close.
    EXPECT_EQ(angleBetVectors(Vector3D{1, 0, 0}, Vector3D{0, 5, 0}), 90);
    EXPECT_EQ(angleBetVectors(Vector3D{1, 2, 0}, Vector3D{-2, 1, 7}), 90);
    // Opposite vectors: Atn2's own pi puts the result a hair above 180.
    const double opposite = angleBetVectors(Vector3D{1, 0, 0}, Vector3D{-1, 0, 0});
    EXPECT_DOUBLE_EQ(opposite, kAtn2Pi * 180 / 3.14159265358979);
    EXPECT_NEAR(opposite, 180.000000000012, 1e-12);
    EXPECT_TRUE(LogText().isEmpty());
}

TEST_F(Maths, AngleBetVectorsZeroVectorWarnsAndGivesZero) {
    EXPECT_EQ(angleBetVectors(Vector3D{1, 0, 0}, Vector3D{0, 0, 0}), 0);
    EXPECT_EQ(angleBetVectors(Vector3D{0, 0, 0}, Vector3D{0, 1, 0}), 0);
    const QString entry = QStringLiteral("Warning:\r\nangleBetVectors: invalid vector\r\n\r\n");
    EXPECT_EQ(LogText(), entry + entry);

    // Without a log the warning is dropped, not dereferenced.
    gErrLog.reset();
    EXPECT_EQ(angleBetVectors(Vector3D{0, 0, 0}, Vector3D{0, 0, 0}), 0);
}

TEST_F(Maths, AngleToPlaneReadsNormalOfPlane) {
    const PlaneEquation floor{0, 0, 1, 5};
    EXPECT_NEAR(AngleToPlane(Vector3D{1, 0, 1}, floor), 45, 1e-9);
    EXPECT_EQ(AngleToPlane(Vector3D{1, 1, 0}, floor), 0);
    // Callers also pass the plane first; the angle is symmetric.
    EXPECT_NEAR(AngleToPlane(floor, Vector3D{0, 1, 1}), 45, 1e-9);
}

TEST_F(Maths, Atn2Table) {
    struct Case {
        double x, y, radians;
    };
    const Case cases[] = {
        {0, 0, kAtn2Pi / 2},
        {0, 1, kAtn2Pi / 2},
        {0, -1, 3 * kAtn2Pi / 2},
        {-1, 0, kAtn2Pi},
        {-1, -1, kAtn2Pi + 0.785398163397448},
        {1, 1, 0.785398163397448},
        {1, -1, -0.785398163397448},
        {-1, 1, kAtn2Pi - 0.785398163397448},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Atn2(" << c.x << ", " << c.y << ")");
        EXPECT_NEAR(Atn2(c.x, c.y), c.radians, 1e-14);
    }
    // On the axes the values come from Atn2's own pi, not the library's.
    EXPECT_DOUBLE_EQ(Atn2(0, 0), 1.570796326795);
    EXPECT_DOUBLE_EQ(Atn2(0, -1), 4.712388980385);
    EXPECT_EQ(Atn2(-1, 0), 3.14159265359);
}

TEST_F(Maths, Rotate2DTurnsCounterClockwise) {
    double x = 0, y = 0;
    Rotate2D(1, 0, 90, x, y);
    EXPECT_NEAR(x, 0, kNear);
    EXPECT_NEAR(y, 1, kNear);
    Rotate2D(0, 0, 33, x, y);
    EXPECT_NEAR(x, 0, kNear);
    EXPECT_NEAR(y, 0, kNear);
    // The results may be the inputs themselves.
    x = -2;
    y = 0;
    Rotate2D(x, y, -90, x, y);
    EXPECT_NEAR(x, 0, kNear);
    EXPECT_NEAR(y, 2, kNear);

    Point2D r{};
    RotateAboutPivot(Point2D{2, 1}, Point2D{1, 1}, 90, r);
    EXPECT_NEAR(r[0], 1, kNear);
    EXPECT_NEAR(r[1], 2, kNear);
}

TEST_F(Maths, RotateAboutPivotAxisTable) {
    struct Case {
        Vector3D point;
        int32_t axis;
        Vector3D pivot;
        Vector3D expected;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0, {0, 0, 0}, {0, 0, 1}},  {{0, 0, 1}, 1, {0, 0, 0}, {1, 0, 0}},
        {{1, 0, 0}, 2, {0, 0, 0}, {0, 1, 0}},  {{1, 2, 3}, 3, {0, 0, 0}, {1, 2, 3}},
        {{1, 2, 3}, -1, {5, 5, 5}, {1, 2, 3}}, {{2, 1, 5}, 2, {1, 1, 1}, {1, 2, 5}},
        {{4, 3, 3}, 0, {4, 3, 2}, {4, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis);
        Vector3D p = c.point;
        RotateAboutPivotAxis(p, 90, c.axis, c.pivot);
        ExpectNear(p, c.expected);
    }
}

TEST_F(Maths, PointAlongDirection) {
    const Vector3D origin{1, 2, 3};
    Vector3D direction{0, 0, 2};
    Vector3D r{};
    PointAlongDirection(r, origin, direction, false, 3, 0);
    EXPECT_EQ(r, (Vector3D{1, 2, 9}));
    EXPECT_DOUBLE_EQ(Distance(r, origin), 6);

    // Negate turns the caller's direction round for good; ZOffset moves z only.
    PointAlongDirection(r, origin, direction, true, 3, 0.5);
    EXPECT_EQ(direction, (Vector3D{0, 0, -2}));
    EXPECT_EQ(r, (Vector3D{1, 2, -2.5}));

    // The camera's pan moves a point along a direction in place.
    Vector3D p{1, 1, 1};
    Vector3D step{1, 0, 0};
    PointAlongDirection(p, p, step, false, -2, 0);
    EXPECT_EQ(p, (Vector3D{-1, 1, 1}));
}

TEST_F(Maths, PlaneFromPointsTable) {
    struct Case {
        Vector3D p1, p2, p3;
        PlaneEquation plane;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1, 0}}, // right-hand rule
        {{0, 0, 5}, {2, 0, 5}, {0, 3, 5}, {0, 0, 6, -30}},
        {{1, 1, 1}, {2, 2, 2}, {4, 4, 4}, {0, 0, 0, 0}}, // collinear: no error
        {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {0, 0, 0, 0}}, // coincident
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plane " << c.plane[0] << ',' << c.plane[1] << ',' << c.plane[2]
                                        << ',' << c.plane[3]);
        PlaneEquation plane{9, 9, 9, 9};
        PlaneFromPoints(c.p1, c.p2, c.p3, plane);
        EXPECT_EQ(plane, c.plane);
    }

    // Every point of an oblique plane lies on it.
    const Vector3D a{1, -2, 3}, b{4, 0, -1}, c{-2, 5, 2};
    PlaneEquation plane{};
    PlaneFromPoints(a, b, c, plane);
    for (const Vector3D& p : {a, b, c})
        EXPECT_NEAR(DistanceToPlane(p, plane), 0, 1e-12);

    // The output may share its array with the first point.
    PlaneEquation shared{1, -2, 3, 0};
    PlaneFromPoints(shared, b, c, shared);
    EXPECT_EQ(shared, plane);
}

TEST_F(Maths, DistanceToPlaneIsSignedAndScaleFree) {
    const PlaneEquation z2{0, 0, 2, -4}; // z = 2 with a normal of length 2
    EXPECT_DOUBLE_EQ(DistanceToPlane(Vector3D{7, -3, 5}, z2), 3);
    EXPECT_DOUBLE_EQ(DistanceToPlane(Vector3D{0, 0, 0}, z2), -2);
    EXPECT_DOUBLE_EQ(DistanceToPlane(Vector3D{3, 4, 0}, PlaneEquation{3, 4, 0, 0}), 5);
}

TEST_F(Maths, ProjectPointOnPlaneTable) {
    struct Case {
        Vector3D point;
        PlaneEquation plane;
        Vector3D foot;
    };
    const Case cases[] = {
        {{1, 2, 3}, {0, 0, 1, 0}, {1, 2, 0}},
        {{1, 2, 3}, {0, 0, -5, 0}, {1, 2, 0}},
        {{1, 0, 0}, {1, 1, 0, 0}, {0.5, -0.5, 0}},
        {{1, 2, 3}, {0, 0, 1, -2}, {1, 2, 2}}, // a plane off the origin: still its true foot
    };
    for (const Case& c : cases) {
        Vector3D r{};
        ProjectPointOnPlane(c.point, c.plane, r);
        ExpectNear(r, c.foot);
        Vector3D inPlace = c.point;
        ProjectPointOnPlane(inPlace, c.plane, inPlace);
        ExpectNear(inPlace, c.foot);
    }
}

TEST_F(Maths, IntersectLineWithPlane) {
    const PlaneEquation z0{0, 0, 1, 0};
    Vector3D r{7, 7, 7};
    EXPECT_EQ(IntersectLineWithPlane(Vector3D{0, 0, 1}, Vector3D{0, 0, 3}, z0, r), 0);
    ExpectNear(r, {0, 0, 0});
    // The line runs on past its two points.
    EXPECT_EQ(IntersectLineWithPlane(Vector3D{1, 2, 1}, Vector3D{2, 4, 2}, z0, r), 0);
    ExpectNear(r, {0, 0, 0});
    EXPECT_EQ(IntersectLineWithPlane(Vector3D{3, 1, 4}, Vector3D{1, 1, 2}, PlaneEquation{1, 0, 0, 0}, r), 0);
    ExpectNear(r, {0, 1, 1});
    EXPECT_EQ(IntersectLineWithPlane(Vector3D{0, 0, 5}, Vector3D{0, 0, 6}, PlaneEquation{0, 0, 1, -2}, r), 0);
    ExpectNear(r, {0, 0, 2});

    // Failures answer -1 and leave Result alone: parallel, lying in the plane, a point for a
    // line, a zero normal.
    struct Failure {
        Vector3D a, b;
        PlaneEquation plane;
    };
    const Failure failures[] = {
        {{0, 0, 1}, {1, 0, 1}, z0},
        {{0, 0, 0}, {1, 1, 0}, z0},
        {{1, 1, 1}, {1, 1, 1}, z0},
        {{0, 0, 1}, {0, 0, 3}, {0, 0, 0, 0}},
        {{0, 0, 1}, {0, 0, 1e308}, {0, 0, 1e308, 0}},
    };
    for (const Failure& f : failures) {
        Vector3D untouched{7, 7, 7};
        EXPECT_EQ(IntersectLineWithPlane(f.a, f.b, f.plane, untouched), -1);
        EXPECT_EQ(untouched, (Vector3D{7, 7, 7}));
    }

    // Result may be one of the line's points.
    Vector3D a{0, 0, 1};
    EXPECT_EQ(IntersectLineWithPlane(a, Vector3D{2, 0, -1}, z0, a), 0);
    ExpectNear(a, {1, 0, 0});
}

TEST_F(Maths, NearestPointOnLineTable) {
    struct Case {
        Vector3D point, a, b, foot;
    };
    const Case cases[] = {
        {{5, 3, 0}, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}},   // beyond LineB: not clamped
        {{-4, 1, 1}, {0, 0, 0}, {1, 0, 0}, {-4, 0, 0}}, // before LineA
        {{1, 5, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},   // foot is LineB
        {{0, 5, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},   // foot is LineA
        {{9, 9, 9}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},   // a point for a line
        {{0, 2, 0}, {0, 0, 0}, {2, 2, 2}, {2.0 / 3, 2.0 / 3, 2.0 / 3}},
    };
    for (const Case& c : cases) {
        Vector3D r{};
        NearestPointOnLine(c.point, c.a, c.b, r);
        ExpectNear(r, c.foot);
    }
    // Two-element arrays work in the plane and write two elements only.
    Vector3D r2{0, 0, 42};
    NearestPointOnLine(Point2D{3, 7}, Point2D{0, 0}, Point2D{0, 1}, std::span<double>(r2.data(), 2));
    ExpectNear(r2, {0, 7, 42});
    // Result may be the point itself.
    Vector3D p{5, 3, 0};
    NearestPointOnLine(p, Vector3D{0, 0, 0}, Vector3D{1, 0, 0}, p);
    ExpectNear(p, {5, 0, 0});
}

TEST_F(Maths, NearestPointOnLine2DRoundsHalvesToEven) {
    struct Case {
        PixelPoint2D point, a, b, expected;
    };
    const Case cases[] = {
        {{5, 0}, {0, 0}, {2, 2}, {2, 2}}, // foot (2.5, 2.5)
        {{7, 0}, {0, 0}, {2, 2}, {4, 4}}, // foot (3.5, 3.5)
        {{9, 0}, {0, 0}, {2, 2}, {4, 4}}, // foot (4.5, 4.5)
        {{3, 9}, {1, 1}, {1, 1}, {1, 1}}, // a point for a line
        {{10, 4}, {0, 0}, {20, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point[0] << ',' << c.point[1]);
        PixelPoint2D r{-1, -1};
        NearestPointOnLine2D(c.point, c.a, c.b, r);
        EXPECT_EQ(r, c.expected);
    }
    // Sums that leave 32 bits overflow instead of wrapping.
    PixelPoint2D r{};
    EXPECT_EQ(ErrorOf([&] {
                  NearestPointOnLine2D(PixelPoint2D{0, 0}, PixelPoint2D{0, 0}, PixelPoint2D{100000, 0}, r);
              }),
              errOverflow);
}

TEST_F(Maths, SegmentIntersectTable) {
    struct Case {
        PixelPoint2D a1, a2;
        Point2D b1, b2;
        bool apart;
        Point2D crossing;
    };
    const Point2D kept{-7, -7};
    const Case cases[] = {
        {{0, 0}, {10, 0}, {10, -5}, {10, 5}, false, {10, 0}}, // touching A's end
        {{0, 0}, {10, 0}, {0, 0}, {0, 5}, false, {0, 0}},     // sharing an end point
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, false, {5, 5}},
        {{0, 0}, {10, 0}, {3.5, -1}, {3.5, 1}, false, {3.5, 0}},
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, true, kept},   // parallel
        {{0, 0}, {10, 0}, {2, 0}, {12, 0}, true, kept},   // collinear
        {{0, 0}, {10, 0}, {11, -5}, {11, 5}, true, kept}, // misses past A's end
        {{0, 0}, {10, 0}, {5, 1}, {5, 9}, true, kept},    // misses past B's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "B " << c.b1[0] << ',' << c.b1[1] << " - " << c.b2[0] << ',' << c.b2[1]);
        Point2D r = kept;
        EXPECT_EQ(SegmentIntersect(c.a1, c.a2, c.b1, c.b2, r), c.apart);
        EXPECT_DOUBLE_EQ(r[0], c.crossing[0]);
        EXPECT_DOUBLE_EQ(r[1], c.crossing[1]);
    }
}

TEST_F(Maths, IsSameVectorComparesSixDecimals) {
    // 2.5e-6 and 3.5e-6 scale to exact halves only if the test's premise holds.
    ASSERT_EQ(2.5e-6 * 1e6, 2.5);
    ASSERT_EQ(3.5e-6 * 1e6, 3.5);
    struct Case {
        Vector3D a, b;
        bool same;
    };
    const Case cases[] = {
        {{1.0000001, 0, 0}, {1.0000004, 0, 0}, true},
        {{1.00001, 0, 0}, {1.00002, 0, 0}, false},
        {{0, 0, 5}, {0, 0, 5.0000002}, true},
        {{0, 0, 5}, {0, 0, 5.000002}, false},
        {{2.5e-6, 0, 0}, {2e-6, 0, 0}, true}, // half rounds down to the even 2
        {{3.5e-6, 0, 0}, {4e-6, 0, 0}, true}, // half rounds up to the even 4
        {{1, 2, 3}, {1, 2, -3}, false},
        {{1e300, 0, 0}, {1e300, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a[0] << ' ' << c.a[2] << " vs " << c.b[0] << ' ' << c.b[2]);
        EXPECT_EQ(IsSameVector(c.a, c.b), c.same);
    }
}

TEST_F(Maths, CopyLinearArrayStopsAndWarnsWhenSourceIsShort) {
    std::array<double, 5> dest{-1, -1, -1, -1, -1};
    CopyLinearArray(dest, Vector3D{1, 2, 3});
    EXPECT_EQ(dest, (std::array<double, 5>{1, 2, 3, -1, -1}));
    EXPECT_EQ(LogText(),
              QStringLiteral("Warning:\r\nCopyLinearArray: Array bounds dont match\r\nDetails: Subscript out "
                             "of range\r\n\r\n"));

    gErrLog->ClearLogFile();
    Vector3D whole{};
    CopyLinearArray(whole, std::array<double, 5>{4, 5, 6, 7, 8}); // a longer source is fine
    EXPECT_EQ(whole, (Vector3D{4, 5, 6}));
    EXPECT_TRUE(LogText().isEmpty());

    CopyLinearArray(std::span<double>(), whole);
    EXPECT_TRUE(LogText().contains(QStringLiteral("CopyLinearArray: Array bounds dont match")));
}

} // namespace

TEST_F(Maths, RoundStepIsTheShareRoundedToOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double extent, divisions, step;
    };
    const Case cases[] = {
        {200, 50, 5},
        {2, 50, 0.05},
        {100, 50, 2},
        {1000, 50, 20},
        {0.15, 50, 0.002},
        {400, 1000, 0.5},
        {70, 10, 5},
        {80, 10, 10},
        {0, 50, 1},
        {-3, 50, 1},
        {std::numeric_limits<double>::infinity(), 50, 1},
        {std::numeric_limits<double>::quiet_NaN(), 50, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.step, RoundStep(c.extent, c.divisions), c.step * 1e-12)
            << c.extent << " / " << c.divisions;
}
