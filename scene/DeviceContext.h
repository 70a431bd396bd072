#pragma once

#include "math/Maths.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <cstdint>
#include <span>

class QImage;

// A drawing surface in the manner of a GDI device context, over an image: the caller selects a
// pen and a brush, and lines, polylines and rectangles are drawn with them in pixels. The image
// must outlive the context. A fresh context holds a white one-pixel pen and no brush.
class DeviceContext {
public:
    explicit DeviceContext(QImage& image);
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Return the object selected before, so a caller can put it back.
    QPen SelectPen(const QPen& pen);
    QBrush SelectBrush(const QBrush& brush);

    // Moves the current position without drawing.
    void MoveToEx(int32_t x, int32_t y);
    // Draws from the current position to (x, y), which becomes the current position.
    void LineTo(int32_t x, int32_t y);
    // Draws counts.size() polylines, the k-th of counts[k] points taken in turn from points.
    void PolyPolyline(std::span<const PixelPoint2D> points, std::span<const int32_t> counts);
    // Outlines with the pen and fills with the brush the pixels from (left, top) up to but not
    // including (right, bottom); the corners may come in either order.
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The ellipse inside the same box as Rectangle, outlined with the pen, filled with the brush.
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The closed polygon through the points, outlined with the pen, filled with the brush.
    void Polygon(std::span<const PixelPoint2D> points);

private:
    QPainter painter_;
    QPen pen_;
    QBrush brush_;
    QPoint current_;
};
