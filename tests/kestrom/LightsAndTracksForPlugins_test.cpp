// The light and track functions that plug-ins reach: aiming, removing as against deleting, the
// handle tests, deleting all, names into short buffers, single coordinates, the points buffer and
// the closest point of a path.
#include "RenderScene.h"
#include "kestrom/kestrom.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Calls the light and track functions through the C interface and checks their return codes,
// handles, coordinates and, for one light, rendered pixels. The light tests build on RenderScene,
// as one of them compares the picture with the light on, removed and on again. The name and track
// tests need no picture, so they are plain tests that close the engine themselves and start
// without the objects of earlier ones. Refused calls are tried beside good ones: they answer 0, or
// -1 from the closest point and from reading or sizing a buffer.
class LightsForPlugins : public RenderScene {};

} // namespace

TEST_F(LightsForPlugins, RemovingStopsTheLightUntilItsNextActivationWhileDeletingEndsIt) {
    const int32_t group = QOR_group_create("wall");
    Square(group, 4, 0, 0, 2, 200, 200, 200);
    const double at[3] = {0, 0, 0};
    const int32_t light = QOR_light_create("dim", at);
    const uint8_t grey[3] = {100, 100, 100};
    QOR_light_set_color(light, grey);
    QOR_light_set_type_of_light(light, 1); // ambient only: the same light on every pixel
    QOR_light_set_ambient(light, 1);
    QOR_light_activate(light, 0);
    Render();
    const uint32_t lit = Pixel(32, 24);
    // Light at 100 out of 255 must leave the wall darker than its own 200. Without this check a
    // light that did nothing would pass the pixel comparisons below.
    EXPECT_LT(lit & 0xFF, 200u);

    EXPECT_EQ(1, QOR_light_remove_light(light));
    Render();
    EXPECT_EQ(0xC8C8C8u, Pixel(32, 24)); // no light left: the world shows unlit
    // Still a light with its name and settings.
    EXPECT_EQ(1, QOR_light_is_light(light, "test"));
    EXPECT_EQ(light, QOR_light_get_using_name("dim"));
    uint8_t colour[3] = {};
    QOR_light_get_color(light, colour);
    EXPECT_EQ(100, colour[0]);

    // Only the activation is repeated: the same pixel value as before shows that colour, type and
    // ambient strength outlived the removal.
    QOR_light_activate(light, 0);
    Render();
    EXPECT_EQ(lit, Pixel(32, 24));

    EXPECT_EQ(1, QOR_light_delete(light));
    EXPECT_EQ(0, QOR_light_is_light(light, "test"));
    EXPECT_EQ(0, QOR_light_remove_light(light));
    EXPECT_EQ(0, QOR_light_activate(light, 0));
}

TEST_F(LightsForPlugins, PointingAtAPointTurnsTheDirectionTowardsIt) {
    const double at[3] = {1, 2, 3};
    const int32_t light = QOR_light_create("spot", at);
    // The target less the location is (0, 0, -8); divided by its length 8 that gives the unit
    // direction (0, 0, -1).
    const double target[3] = {1, 2, -5};
    ASSERT_EQ(1, QOR_light_point_at(light, target));
    double d[3] = {};
    QOR_light_get_direction(light, d);
    EXPECT_DOUBLE_EQ(0, d[0]);
    EXPECT_DOUBLE_EQ(0, d[1]);
    EXPECT_DOUBLE_EQ(-1, d[2]);
    // Its own location gives no direction, and a bad handle or point is refused.
    EXPECT_EQ(0, QOR_light_point_at(light, at));
    EXPECT_EQ(0, QOR_light_point_at(light, nullptr));
    EXPECT_EQ(0, QOR_light_point_at(light + 1000, target));
    QOR_light_get_direction(light, d);
    EXPECT_DOUBLE_EQ(-1, d[2]);
}

TEST_F(LightsForPlugins, DeletingAllLightsAndTracksEndsEveryHandleAndCountsThem) {
    const double at[3] = {0, 0, 0};
    const int32_t a = QOR_light_create("a", at), b = QOR_light_create("b", at);
    // Deleting one light first makes the count below tell living lights from handles ever given
    // out: 1, not 2.
    QOR_light_delete(a);
    const double pts[6] = {0, 0, 0, 1, 1, 1};
    const int32_t t1 = QOR_track_create("t1", 0, pts, 2), t2 = QOR_track_create("t2", 1, pts, 2);
    EXPECT_EQ(1, QOR_light_delete_all());
    EXPECT_EQ(0, QOR_light_is_light(b, ""));
    EXPECT_EQ(0, QOR_light_get_first_light());
    EXPECT_EQ(2, QOR_track_delete_all());
    EXPECT_EQ(0, QOR_track_is_track(t1, nullptr));
    EXPECT_EQ(0, QOR_track_is_track(t2, nullptr));
    EXPECT_EQ(0, QOR_track_get_first_track());
    EXPECT_EQ(0, QOR_track_delete_all());
    // The handles stay unused: new objects get new ones.
    EXPECT_NE(b, QOR_light_create("b", at));
}

TEST(NamesForPlugins, ANameIsCutToTheBufferAndABadHandleGivesTheEmptyText) {
    QOR_engine_close();
    const double at[3] = {0, 0, 0};
    const double pts[3] = {0, 0, 0};
    const int32_t light = QOR_light_create("Lantern", at);
    const int32_t track = QOR_track_create("Riverside", 0, pts, 1);
    struct Case {
        const char* what;
        int32_t (*get)(int32_t, char*, int32_t);
        int32_t handle;
        std::string name;
    };
    for (const Case& c : {Case{"light", QOR_light_get_name, light, "Lantern"},
                          Case{"track", QOR_track_get_name, track, "Riverside"}}) {
        SCOPED_TRACE(c.what);
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        // The size includes the closing zero: 4 leaves three letters, "Lan" or "Riv". A cut name
        // still answers 1, so the result does not tell a caller that text is missing.
        EXPECT_EQ(1, c.get(c.handle, buffer, 4));
        EXPECT_EQ(c.name.substr(0, 3), std::string(buffer));
        EXPECT_EQ('#', buffer[4]); // nothing written past the size
        EXPECT_EQ(1, c.get(c.handle, buffer, 1));
        EXPECT_EQ('\0', buffer[0]);
        EXPECT_EQ(0, c.get(c.handle, buffer, 0));
        EXPECT_EQ(0, c.get(c.handle, nullptr, 8));
        // The call with size 1 left a zero in front, so without new filler the check for the empty
        // text would pass even if this call wrote nothing.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(0, c.get(c.handle + 1000, buffer, 8));
        EXPECT_EQ('\0', buffer[0]);
        char whole[32] = {};
        EXPECT_EQ(1, c.get(c.handle, whole, sizeof whole));
        EXPECT_EQ(c.name, whole);
    }
    QOR_engine_close();
}

TEST(TracksForPlugins, TheClosestPointFollowsThePathAndClosesItOnlyWhenCyclic) {
    QOR_engine_close();
    // A square path around the origin corner.
    const double square[12] = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    // Segment i runs from point i to point i + 1. Four points give the open track segments 0 to 2;
    // the cyclic one adds segment 3, from (0, 10, 0) back to (0, 0, 0).
    const int32_t open = QOR_track_create("open", 0, square, 4);
    const int32_t cyclic = QOR_track_create("cyclic", 1, square, 4);
    struct Case {
        const char* what;
        int32_t track;
        std::array<double, 3> from, nearest;
        int32_t segment;
    };
    // From (-1, 4, 0) the open path offers its first corner at about 4.1 units and its last at
    // about 6.1, so the first wins with segment 0. The cyclic path has the closing side there and
    // answers (0, 4, 0).
    const Case cases[] = {
        // Beside the closing side: an open track reaches only its first corner.
        {"open, beside the closing side", open, {-1, 4, 0}, {0, 0, 0}, 0},
        {"cyclic, beside the closing side", cyclic, {-1, 4, 7}, {0, 4, 0}, 3},
        {"open, beside the second side", open, {12, 5, 1}, {10, 5, 0}, 1},
        {"cyclic, on the first side", cyclic, {5, -2, 3}, {5, 0, 0}, 0},
        {"open, past its end", open, {-3, 12, 0}, {0, 10, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call writes its answer over the point passed in, so each case hands over a copy.
        std::array<double, 3> p = c.from;
        EXPECT_EQ(c.segment, QOR_track_find_closest_point_on_track(c.track, p.data()));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.nearest[static_cast<size_t>(k)], p[static_cast<size_t>(k)], 1e-12);
    }
    const double one[3] = {4, 5, 6};
    const int32_t single = QOR_track_create("single", 1, one, 1);
    std::array<double, 3> p = {0, 0, 0};
    EXPECT_EQ(0, QOR_track_find_closest_point_on_track(single, p.data()));
    EXPECT_EQ((std::array<double, 3>{4, 5, 6}), p);
    // No answer without points or for a bad handle, and the point stays as it was.
    const int32_t empty = QOR_track_create("empty", 0, nullptr, 0);
    // The call before left (4, 5, 6) here; a fresh value shows whether a refused call writes.
    p = {1, 2, 3};
    EXPECT_EQ(-1, QOR_track_find_closest_point_on_track(empty, p.data()));
    EXPECT_EQ(-1, QOR_track_find_closest_point_on_track(open + 1000, p.data()));
    EXPECT_EQ((std::array<double, 3>{1, 2, 3}), p);
    QOR_engine_close();
}

TEST(TracksForPlugins, PointsComeAsAnEngineBufferReadWithinItsBounds) {
    QOR_engine_close();
    const double pts[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int32_t track = QOR_track_create("t", 0, pts, 3);
    EXPECT_DOUBLE_EQ(8, QOR_track_get_point_element(track, 2, 1));
    EXPECT_DOUBLE_EQ(4, QOR_track_get_point_element(track, 1, 0));
    // A point or coordinate out of range reads as 0. No coordinate stored here is 0, so the value
    // cannot come from a neighbour, but a caller cannot tell it from a real 0.
    EXPECT_DOUBLE_EQ(0, QOR_track_get_point_element(track, 3, 0));
    EXPECT_DOUBLE_EQ(0, QOR_track_get_point_element(track, 0, 3));
    EXPECT_DOUBLE_EQ(0, QOR_track_get_point_element(track, -1, 0));

    const int32_t buffer = QOR_track_get_points(track);
    ASSERT_NE(0, buffer);
    EXPECT_NE(track, buffer);
    ASSERT_EQ(72, QOR_utilities_get_buffer_size(buffer));
    // The copy stays as it was when the track changes.
    const double moved[3] = {-1, -1, -1};
    QOR_track_set_point(track, 0, moved);
    std::vector<double> back(9, 0.0);
    EXPECT_EQ(72, QOR_utilities_read_buffer(buffer, 0, reinterpret_cast<uint8_t*>(back.data()), 72));
    EXPECT_EQ(std::vector<double>(pts, pts + 9), back);
    // Reads stop at the end of the buffer and at the count given.
    uint8_t tail[32];
    std::memset(tail, 0xAB, sizeof tail);
    // From offset 64 only 72 - 64 = 8 bytes remain, so 8 are copied although 32 are asked for.
    EXPECT_EQ(8, QOR_utilities_read_buffer(buffer, 64, tail, 32));
    EXPECT_EQ(0xAB, tail[8]);
    // Starting exactly at the end is allowed and copies 0 bytes, unlike a negative offset, which
    // gives -1.
    EXPECT_EQ(0, QOR_utilities_read_buffer(buffer, 72, tail, 32));
    // The read of 8 bytes overwrote tail[4], so the filler is set again before that byte is
    // checked.
    std::memset(tail, 0xAB, sizeof tail);
    EXPECT_EQ(4, QOR_utilities_read_buffer(buffer, 0, tail, 4));
    EXPECT_EQ(0xAB, tail[4]);
    EXPECT_EQ(-1, QOR_utilities_read_buffer(buffer, -1, tail, 4));
    EXPECT_EQ(-1, QOR_utilities_read_buffer(buffer, 0, tail, -4));
    EXPECT_EQ(-1, QOR_utilities_read_buffer(buffer, 0, nullptr, 4));
    // A buffer outlives the world but not its release.
    QOR_engine_close();
    EXPECT_EQ(72, QOR_utilities_get_buffer_size(buffer));
    EXPECT_EQ(1, QOR_utilities_release_buffer(buffer));
    EXPECT_EQ(-1, QOR_utilities_get_buffer_size(buffer));
    EXPECT_EQ(-1, QOR_utilities_read_buffer(buffer, 0, tail, 4));
    EXPECT_EQ(0, QOR_utilities_release_buffer(buffer));
    EXPECT_EQ(0, QOR_track_get_points(track));
}
