#pragma once

#include "kestrom/kestrom.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

// A small scene for rendering and projection tests: an empty world, a 64 x 48 window and a camera
// at the origin looking along +x (left is +y, up is +z) with a 90 degree field of view, so a
// point at depth d and height h lands h / d * 32 pixels above the centre (32, 24).
class RenderScene : public ::testing::Test {
protected:
    static constexpr int64_t kWindow = 0x5150;
    static constexpr int32_t kWidth = 64, kHeight = 48;

    void SetUp() override {
        QOR_engine_close();
        QOR_engine_set_group_to_render(0);
        ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, kWidth, kHeight));
        camera = QOR_camera_create("view");
        QOR_camera_set_location(camera, 0, 0, 0);
        QOR_camera_set_direction(camera, 1, 0, 0);
        QOR_camera_set_zoom(camera, 90);
        QOR_camera_set_distance_from_eye(camera, 0.5);
        ASSERT_EQ(1, QOR_camera_set_current(camera, kWindow));
    }
    void TearDown() override {
        QOR_engine_close();
        QOR_engine_release_window(kWindow);
        for (const int64_t window : extraWindows)
            QOR_engine_release_window(window);
        extraWindows.clear();
        QOR_engine_set_number_of_render_threads(threadsBefore);
    }

    // Registers (or resizes) a window beside the scene's own and returns the engine's answer;
    // TearDown releases it, so a test stopped by a failed assertion leaves no window behind.
    int32_t OpenWindow(int64_t window, int32_t width, int32_t height) {
        extraWindows.push_back(window);
        return QOR_engine_set_window_size(window, width, height);
    }

    // A square facing the camera (its points run clockwise as the camera sees them) at depth
    // `depth`, centred on (y, z), of half size `half`, filled with a colour.
    static int32_t Square(int32_t group, double depth, double y, double z, double half, int r, int g, int b) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        const double corners[4][2] = {{half, half}, {-half, half}, {-half, -half}, {half, -half}};
        for (const auto& c : corners) {
            const double rec[6] = {depth, y + c[0], z + c[1], 0, 0, 100};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_color_fill(p, r, g, b);
        return p;
    }

    void Render() {
        dc = QOR_engine_render_on_dc(kWindow, camera);
        EXPECT_NE(0, dc);
    }
    // The pixel at (x, y) of the last render as 0xRRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) const {
        uint8_t* bits = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        if (QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) != 1 || x < 0 || y < 0 || x >= w || y >= h)
            return 0xDEADBEEF;
        return reinterpret_cast<const uint32_t*>(bits + static_cast<size_t>(y) * stride)[x] & 0xFFFFFFu;
    }
    // The whole picture rendered on the given number of threads, row by row.
    std::vector<uint32_t> PictureWithThreads(int32_t count) {
        const int32_t saved = QOR_engine_get_number_of_render_threads();
        QOR_engine_set_number_of_render_threads(count);
        Render();
        QOR_engine_set_number_of_render_threads(saved);
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                out.push_back(Pixel(x, y));
        return out;
    }
    // Each picture `make(threads)` on the given counts of threads equals `expected`; the engine's
    // count of threads is put back after.
    template <class Make>
    static void ExpectSameOnThreads(const std::vector<uint32_t>& expected,
                                    std::initializer_list<int32_t> counts, Make make) {
        const int32_t saved = QOR_engine_get_number_of_render_threads();
        for (const int32_t threads : counts) {
            SCOPED_TRACE(threads);
            const std::vector<uint32_t> picture = make(threads);
            EXPECT_EQ(picture.size(), expected.size());
            EXPECT_EQ(picture, expected);
        }
        QOR_engine_set_number_of_render_threads(saved);
    }
    uint32_t RenderedPixel(int32_t x, int32_t y) {
        Render();
        return Pixel(x, y);
    }

    int32_t camera = 0;
    int32_t dc = 0;
    // The engine's count of threads before the test, put back by TearDown. Taken when the
    // fixture is made, since tests call SetUp again for a fresh world, perhaps after changing it.
    int32_t threadsBefore = QOR_engine_get_number_of_render_threads();

private:
    std::vector<int64_t> extraWindows;
};
