#pragma once

// A picture for overlay tests: a black image with an open device context, set as the picture
// being painted, and a known top-down projection in place of the engine's, which records every
// segment and point it is asked for.
#include "math/Maths.h"
#include "scene/DeviceContext.h"
#include "scene/EngineProjection.h"
#include "scene/OverlayDC.h"
#include "scene/myLine.h"

#include <QImage>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

class OverlayRecorder {
public:
    // World (x, y) lands on pixel (ox + scale·x, oy − scale·y); z is ignored.
    explicit OverlayRecorder(int width = 200, int height = 200, double scale = 10, int ox = 100, int oy = 100)
        : image_(width, height, QImage::Format_RGB32), scale_(scale), ox_(ox), oy_(oy) {
        image_.fill(Qt::black);
        dc_ = std::make_unique<DeviceContext>(image_);
        OverlayDC = dc_.get();
        OverlayLine = std::make_unique<myLine>();
        EngineProjection::Replace(
            [this](const Vector3D& a, const Vector3D& b, ScreenPoint& s1, ScreenPoint& s2) {
                edges.emplace_back(a, b);
                s1 = ToScreen(a);
                s2 = ToScreen(b);
                return edgeAnswer;
            },
            [this](const Vector3D& p, ScreenPoint& s) {
                points.push_back(p);
                s = ToScreen(p);
                return pointAnswer;
            });
    }
    ~OverlayRecorder() {
        EngineProjection::Replace(nullptr, nullptr);
        OverlayDC = nullptr;
        OverlayLine.reset();
    }
    OverlayRecorder(const OverlayRecorder&) = delete;
    OverlayRecorder& operator=(const OverlayRecorder&) = delete;

    DeviceContext& DC() { return *dc_; }

    ScreenPoint ToScreen(const Vector3D& p) const {
        return {static_cast<int32_t>(std::lround(ox_ + scale_ * p[0])),
                static_cast<int32_t>(std::lround(oy_ - scale_ * p[1]))};
    }

    // Ends the drawing and gives the picture; nothing more can be drawn.
    const QImage& Picture() {
        OverlayDC = nullptr;
        dc_.reset();
        return image_;
    }
    bool Lit(int x, int y) { return Picture().pixel(x, y) != QColor(Qt::black).rgb(); }
    int LitCount() {
        const QImage& img = Picture();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) != QColor(Qt::black).rgb();
        return n;
    }

    int32_t edgeAnswer = 0;
    int32_t pointAnswer = 0;
    std::vector<std::pair<Vector3D, Vector3D>> edges;
    std::vector<Vector3D> points;

private:
    QImage image_;
    std::unique_ptr<DeviceContext> dc_;
    double scale_;
    int ox_;
    int oy_;
};
