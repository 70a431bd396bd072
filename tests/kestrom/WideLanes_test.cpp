// The four-lane forms of placing and of the highlights against the two-lane forms they stand in
// for on processors with AVX2: every value the same to the last bit, in every lane.
#include "lighting/Lighting.h"
#include "picking/ViewTransform.h"
#include "world/WorldEntities.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

using kestrom::Vec3;

// Compares the representation, not the value: with == a NaN would differ from an identical NaN and
// 0.0 would pass for -0.0, while here two NaNs of the same bits agree and the two zeros do not.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class WideLanes : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so the four-lane forms are not
    // executed on a processor without the instructions.
    void SetUp() override {
        if (!__builtin_cpu_supports("avx2"))
            GTEST_SKIP() << "no AVX2 here: the two-lane forms are the only ones used";
    }
    Vec3 Point(double spread) {
        std::uniform_real_distribution<double> at(-spread, spread);
        return {at(random), at(random), at(random)};
    }
    // A fixed seed, in a fixture made anew for each test, gives the same points on every run, so a
    // lane that differs can be found again.
    std::mt19937_64 random{29};
};

TEST_F(WideLanes, QuadPlacerPlacesAsThePairPlacer) {
    for (int view = 0; view < 20; ++view) {
        kestrom::Camera camera;
        camera.location = Point(50);
        const Vec3 along = kestrom::Normalized(Point(1) + Vec3{0.1, 0, 0});
        const Vec3 left = kestrom::Normalized(kestrom::Cross(Vec3{0, 0, 1}, along));
        camera.axes[0] = along;
        camera.axes[1] = left;
        // Both factors are unit vectors at right angles, so the third axis needs no normalizing.
        camera.axes[2] = kestrom::Cross(along, left);
        camera.zoom = 20 + view * 7;
        const kestrom::ViewTransform transform(camera, 640 + view, 480);
        const kestrom::ViewTransform::PairPlacer pairs(transform);
        const kestrom::ViewTransform::QuadPlacer quads(transform);
        for (int k = 0; k < 200; ++k) {
            // Points in front, behind and on the eye's plane.
            Vec3 p[4] = {Point(100), Point(100), camera.location, Point(100)};
            // Every seventh group puts a point three units sideways from the eye, at no distance
            // along axes[0]. Its slot moves with k: 0, 7, 14 and 21 use lanes 0, 3, 2 and 1.
            if (k % 7 == 0)
                p[k % 4] = camera.location + camera.axes[1] * 3.0;
            const Vec3* at[4] = {&p[0], &p[1], &p[2], &p[3]};
            double d[4], sx[4], sy[4], w[4];
            quads.Place(at, d, sx, sy, w);
            // The pair form is the reference: half 0 yields lanes 0 and 1, half 1 lanes 2 and 3,
            // so lane 3 is held against the second result of the second pair.
            for (int half = 0; half < 2; ++half) {
                double d2[2], sx2[2], sy2[2], w2[2];
                pairs.Place(p[2 * half], p[2 * half + 1], d2, sx2, sy2, w2);
                for (int l = 0; l < 2; ++l) {
                    const int lane = 2 * half + l;
                    EXPECT_TRUE(SameBits(d2[l], d[lane]) && SameBits(sx2[l], sx[lane]) &&
                                SameBits(sy2[l], sy[lane]) && SameBits(w2[l], w[lane]))
                        << "view " << view << ", point " << k << ", lane " << lane;
                }
            }
        }
    }
}

TEST_F(WideLanes, EyeBoundQuadsSumsAsThePairs) {
    using Shine = kestrom::Lighting::Shine;
    using Glint = kestrom::Lighting::Glint;
    // Three shining lights of whole powers, one of them a power of one.
    const Shine shines[3] = {
        {{1, 0.5, 0.25}, 0.4, 16, 16}, {{0.2, 0.9, 1}, 1.0, 5, 5}, {{1, 1, 1}, 0.3, 1, 1}};
    // Counts 1 to 3 take the leading lights of the array, so the light with a power of one takes
    // part only when count is 3.
    for (size_t count = 1; count <= 3; ++count) {
        const Vec3 eye = Point(20);
        const kestrom::Lighting::EyeBoundPairs pairs(shines, count, eye);
        const kestrom::Lighting::EyeBoundQuads quads(shines, count, eye);
        std::uniform_real_distribution<double> decay(-0.2, 1);
        for (int k = 0; k < 500; ++k) {
            Vec3 p[4];
            Glint g[4][3];
            // The lane at the eye moves as k grows: k = 7, 8, 9 and 10 put it in lanes 3, 2, 1 and
            // 0, so each lane meets that case beside three random points.
            for (int lane = 0; lane < 4; ++lane) {
                // One point in ten at the eye itself, where no direction to it is found.
                p[lane] = (k + lane) % 10 == 0 ? eye : Point(30);
                for (size_t i = 0; i < count; ++i)
                    g[lane][i] = {kestrom::Normalized(Point(1)), decay(random)};
            }
            const Vec3* at[4] = {&p[0], &p[1], &p[2], &p[3]};
            const Glint* of[4] = {g[0], g[1], g[2], g[3]};
            Vec3 quad[4];
            quads(at, of, quad);
            for (int half = 0; half < 2; ++half) {
                Vec3 pair[2];
                pairs(p[2 * half], p[2 * half + 1], g[2 * half], g[2 * half + 1], pair[0], pair[1]);
                for (int l = 0; l < 2; ++l) {
                    const Vec3& want = pair[l];
                    const Vec3& got = quad[2 * half + l];
                    EXPECT_TRUE(SameBits(want.x, got.x) && SameBits(want.y, got.y) && SameBits(want.z, got.z))
                        << count << " lights, point " << k << ", lane " << 2 * half + l;
                }
            }
        }
    }
}

} // namespace
