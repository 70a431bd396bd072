// The maths helpers on the paths users wait for: the gizmo's and the picker's per-mouse-move
// geometry, the grid's line-plane crossings and the simplifier's quadric products.
#include "math/Maths.h"
#include "math/mdlMatrixFunctions.h"

#include <benchmark/benchmark.h>

namespace {

void BM_angleBetVectors(benchmark::State& state) {
    Vector3D a{1, 2, 3};
    const Vector3D b{-3, 0.5, 2};
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(angleBetVectors(a, b));
    }
}
BENCHMARK(BM_angleBetVectors);

void BM_Normalize(benchmark::State& state) {
    Vector3D v{1, 2, 3};
    Vector3D r{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        Normalize(v, r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Normalize);

void BM_RotateAboutPivotAxis(benchmark::State& state) {
    Vector3D p{1, 2, 3};
    const Vector3D pivot{0.5, 0.5, 0.5};
    for (auto _ : state) {
        RotateAboutPivotAxis(p, 1.5, 2, pivot);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RotateAboutPivotAxis);

void BM_PlaneFromPointsAndDistance(benchmark::State& state) {
    Vector3D p1{1, -2, 3};
    const Vector3D p2{4, 0, -1}, p3{-2, 5, 2}, q{7, 7, 7};
    PlaneEquation plane{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p1);
        PlaneFromPoints(p1, p2, p3, plane);
        benchmark::DoNotOptimize(DistanceToPlane(q, plane));
    }
}
BENCHMARK(BM_PlaneFromPointsAndDistance);

void BM_IntersectLineWithPlane(benchmark::State& state) {
    Vector3D a{1, 2, 5};
    const Vector3D b{2, 3, 4};
    const PlaneEquation z0{0, 0, 1, 0};
    Vector3D hit{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(IntersectLineWithPlane(a, b, z0, hit));
    }
}
BENCHMARK(BM_IntersectLineWithPlane);

void BM_NearestPointOnLine2D(benchmark::State& state) {
    PixelPoint2D p{317, 120};
    const PixelPoint2D a{10, 20}, b{400, 260};
    PixelPoint2D r{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        NearestPointOnLine2D(p, a, b, r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_NearestPointOnLine2D);

void BM_SegmentIntersect(benchmark::State& state) {
    PixelPoint2D a1{0, 0};
    const PixelPoint2D a2{100, 80};
    const Point2D b1{0, 70}, b2{90, 5};
    Point2D r{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(a1);
        benchmark::DoNotOptimize(SegmentIntersect(a1, a2, b1, b2, r));
    }
}
BENCHMARK(BM_SegmentIntersect);

// One quadric term of the simplifier: a plane's column times its row, added to a running sum,
// with the result matrices reused from call to call as the simplifier keeps them.
void BM_QuadricAccumulate(benchmark::State& state) {
    Matrix column(0, 4, 0, 1), row(0, 1, 0, 4), term, sum(0, 4, 0, 4);
    const double plane[] = {0.6, 0, 0.8, -2};
    for (int32_t k = 1; k <= 4; ++k) {
        column(k, 1) = plane[k - 1];
        row(1, k) = plane[k - 1];
    }
    for (auto _ : state) {
        MatrixMultiply(column, row, term);
        MatrixADD(sum, term, sum);
        benchmark::DoNotOptimize(sum(4, 4));
    }
}
BENCHMARK(BM_QuadricAccumulate);

} // namespace
