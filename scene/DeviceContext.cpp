/*
 * Offers GDI-style drawing calls on top of a QPainter that paints into an image. The selected pen
 * and brush are kept beside the painter so that selecting a new one can hand back the old for the
 * caller to restore. MoveToEx and LineTo share the current point; the other shapes neither use nor
 * change it.
 */
#include "scene/DeviceContext.h"

#include <QImage>
#include <QPolygon>
#include <algorithm>
#include <utility>

// The painter stays open on the image for this object's whole life, so the image must outlive it.
DeviceContext::DeviceContext(QImage& image) : painter_(&image), pen_(Qt::white, 1), brush_(Qt::NoBrush) {
    // Pixel-exact like GDI: no smoothing, so a line lights exactly the pixels it crosses.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(pen_);
    painter_.setBrush(brush_);
}

QPen DeviceContext::SelectPen(const QPen& pen) {
    QPen previous = std::exchange(pen_, pen);
    painter_.setPen(pen_);
    return previous;
}

QBrush DeviceContext::SelectBrush(const QBrush& brush) {
    QBrush previous = std::exchange(brush_, brush);
    painter_.setBrush(brush_);
    return previous;
}

void DeviceContext::MoveToEx(int32_t x, int32_t y) {
    current_ = QPoint(x, y);
}

void DeviceContext::LineTo(int32_t x, int32_t y) {
    const QPoint to(x, y);
    painter_.drawLine(current_, to);
    // Moving the current point to the end lets successive calls form a connected path.
    current_ = to;
}

void DeviceContext::PolyPolyline(std::span<const PixelPoint2D> points, std::span<const int32_t> counts) {
    // Index of the current run's first point. Counts 3 and 2 draw 0-1, 1-2 and then 3-4, with
    // nothing joining 2 to 3; a count of 0 or 1 draws no line.
    std::size_t next = 0;
    for (const int32_t count : counts) {
        // The negative test must come first, as the cast would turn such a count into a huge size.
        if (count < 0 || next + static_cast<std::size_t>(count) > points.size())
            return; // a count past the points given draws nothing further rather than read beyond them
        for (int32_t k = 1; k < count; ++k) {
            const PixelPoint2D& a = points[next + k - 1];
            const PixelPoint2D& b = points[next + k];
            painter_.drawLine(QPoint(a[0], a[1]), QPoint(b[0], b[1]));
        }
        next += static_cast<std::size_t>(count);
    }
}

void DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // The corners are in order by now, so this drops only empty shapes. For (10, 10, 20, 15) the
    // outline covers x 10 to 19 and y 10 to 14.
    if (right - left < 1 || bottom - top < 1)
        return;
    // QPainter outlines one pixel beyond a rectangle's width; GDI stops short of right and bottom.
    painter_.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void DeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    painter_.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void DeviceContext::Polygon(std::span<const PixelPoint2D> points) {
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const PixelPoint2D& p : points)
        polygon << QPoint(p[0], p[1]);
    // drawPolygon joins the last point to the first itself, so callers need not repeat the
    // starting point.
    painter_.drawPolygon(polygon);
}
