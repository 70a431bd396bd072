// The editor's forwarders reach the engine library's own functions: every kind of argument and
// result crosses unchanged, and the state they leave is the library's.
#include "engine/KestromLibrary.h"
#include "engine/Qor.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The library's function itself, looked up beside the forwarders.
template <class Fn> Fn* Direct(const char* name) {
    return reinterpret_cast<Fn*>(KestromLibrary::Resolve(name));
}

} // namespace

TEST(QorFunctions, ArgumentsAndResultsOfEveryKindCrossUnchanged) {
    KestromLibrary::SetLibraryPath(QString());
    QOR_engine_close();
    // Texts in and out, handles back.
    const int32_t g = QOR_group_create("forwarded");
    ASSERT_NE(0, g);
    EXPECT_EQ(g, Direct<int32_t(const char*)>("QOR_group_get_using_name")("forwarded"));
    char name[32] = {};
    EXPECT_EQ(1, QOR_entity_get_name(g, name, sizeof name));
    EXPECT_EQ(std::string("forwarded"), name);
    // Arrays of doubles in, doubles out through pointers and as results.
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    for (const double x : {0.0, 2.0, 2.0}) {
        const double rec[6] = {x, x == 0 ? 0.0 : 4.0, x == 2 ? 6.0 : 0.0, 0.25, 0.75, 0};
        QOR_polygon_add_point(p, rec);
    }
    const double step[3] = {1.5, -2.5, 0.125};
    EXPECT_EQ(1, QOR_group_move(g, step, 0));
    double box[6] = {};
    QOR_group_get_bounding_box(g, box);
    EXPECT_DOUBLE_EQ(1.5, box[0]);
    EXPECT_DOUBLE_EQ(6.125, box[5]);
    double x = 0, y = 0, z = 0;
    QOR_group_get_location(g, &x, &y, &z);
    EXPECT_DOUBLE_EQ(2.5, x);
    const int32_t cam = QOR_camera_create("eye");
    QOR_camera_set_zoom(cam, 71.25);
    EXPECT_DOUBLE_EQ(71.25, QOR_camera_get_zoom(cam));
    // Bytes in and out, functions without a result.
    QOR_polygon_set_specular_shining(p, 201);
    EXPECT_EQ(201, QOR_polygon_get_specular_shining(p));
    EXPECT_EQ(201, Direct<uint8_t(int32_t)>("QOR_polygon_get_specular_shining")(p));
    QOR_polygon_set_color_fill(p, 250, 5, 128);
    int32_t r = 0, gr = 0, b = 0;
    QOR_polygon_get_color(p, &r, &gr, &b);
    EXPECT_EQ(250, r);
    EXPECT_EQ(5, gr);
    EXPECT_EQ(128, b);
    // A failure result comes back as the library gives it.
    EXPECT_EQ(-1, QOR_engine_load_world("/nonexistent/world.wld", "", "", 4));
    EXPECT_EQ(0, QOR_entity_get_name(987654321, name, sizeof name));
    QOR_engine_close();
}
