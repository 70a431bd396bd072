#pragma once

#include "SimpFixtures.h"
#include "engine/Qor.h"
#include "simplify/SimpHost.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>

// An empty engine world with a 64 x 48 window seen by a camera at the origin looking along +x
// (left is +y, up is +z) with a 90 degree field of view: a point at depth d lands at pixel
// (32 - 32·y/d, 24 - 32·z/d).
class SimpEngineTest : public ::testing::Test {
protected:
    static constexpr int64_t kWindow = 0x5171;

    void SetUp() override {
        QOR_engine_close();
        ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, 64, 48));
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
    }

    // A polygon of the group through the points, with colour, brightness and bitmap.
    static int32_t Polygon(int32_t group, std::initializer_list<Vector3D> points,
                           TriColor color = {10, 20, 30}, int32_t brightness = 0, int32_t bitmap = 0,
                           double pointBrightness = 0) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        double u = 0;
        for (const Vector3D& v : points) {
            const double rec[6] = {v[0], v[1], v[2], u, 1 - u, pointBrightness};
            QOR_polygon_add_point(p, rec);
            u += 0.25;
        }
        QOR_polygon_set_color_fill(p, color[0], color[1], color[2]);
        QOR_polygon_set_brightness(p, brightness);
        if (bitmap)
            QOR_polygon_set_bitmap_fill(p, bitmap);
        return p;
    }
    // An engine group holding an n by n grid at depth 10 facing the camera, its depth changed by
    // height(i, j).
    static int32_t GridGroup(int n, double (*height)(double, double) = nullptr) {
        const int32_t g = QOR_group_create("grid");
        const auto at = [&](int i, int j) {
            return Vector3D{10 + (height ? height(i, j) : 0.0), static_cast<double>(i),
                            static_cast<double>(j)};
        };
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                Polygon(g, {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                Polygon(g, {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
        return g;
    }
    // A 4 x 4 picture loaded as an engine bitmap.
    int32_t Bitmap() {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("b.bmp"));
        image.save(path);
        return QOR_bitmap_load(path.toLocal8Bit().constData(), -1);
    }

    int32_t camera = 0;
    QTemporaryDir dir;
};

// A host whose messages, event pumps and keys the test sees and sets.
class RecordingHost : public SimpHost {
public:
    std::vector<QString> messages;
    int pumps = 0;
    bool ctrl = false, shift = false;
    std::function<void()> onPump;
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    void PumpEvents() override {
        ++pumps;
        if (onPump)
            onPump();
    }
    bool IsKeyDown(int32_t key) override { return (key == 17 && ctrl) || (key == 16 && shift); }
};
