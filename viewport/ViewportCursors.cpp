/*
 * Draws the viewports' mouse cursors with QPainter and sets them on the four viewports. A table
 * pairs a key and a hot spot with a drawing function, which builds its picture from a few shape
 * helpers. A lookup by key draws the picture the first time and keeps it in a hash, so later
 * lookups cost no drawing. The free functions at the end then set a named cursor, the cursor of
 * the current tool mode, or the plain arrow, and leave the screen alone while there is no viewport
 * area.
 */
#include "viewport/ViewportCursors.h"

#include "app/AppWideValues.h"
#include "math/AppError.h"
#include "viewport/ToolModes.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

constexpr int kSize = 32;
constexpr int32_t errElementNotFound = 35601;

// Hot spot and drawing share the pixels of the 32 by 32 picture, counted from its top left corner,
// so the point a drawing aims with has to lie on hotSpot.
struct CursorDesign {
    const char* key;
    QPoint hotSpot;
    std::function<void(QPainter&)> draw;
};

// Black strokes with a white rim, so a cursor shows on dark and light pictures alike.
void Stroke(QPainter& p, const QPainterPath& path, qreal width = 1.5) {
    p.setBrush(Qt::NoBrush);
    // The wide white pass goes first and the black one covers its middle: with width 1.5 the white
    // line is 3.5 wide, which leaves 1 pixel on each side. In the other order the white would hide
    // the black.
    p.setPen(QPen(Qt::white, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void Filled(QPainter& p, const QPainterPath& path) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

QPainterPath Arrow(QPointF tip, qreal scale = 1) {
    const QPointF pts[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
    QPainterPath path(tip);
    // The outline is scaled about the tip, so the tip stays on the hot spot at any scale. At scale
    // 1.2 from (0, 0) the lowest point (7, 19) lands at (8.4, 22.8), still inside the picture.
    for (const QPointF& q : pts)
        path.lineTo(tip + q * scale);
    path.closeSubpath();
    return path;
}

QPainterPath Cross(QPointF c, qreal arm) {
    QPainterPath path;
    path.moveTo(c.x() - arm, c.y());
    path.lineTo(c.x() + arm, c.y());
    path.moveTo(c.x(), c.y() - arm);
    path.lineTo(c.x(), c.y() + arm);
    return path;
}

QPainterPath DoubleArrow(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    // The unit vector from a to b; the floor of 1 keeps the division defined when both points
    // coincide. For (15, 2) to (15, 28) d is (0, 1) and n is (-1, 0), so the head at a runs from
    // (11, 7) over the tip to (19, 7).
    const QPointF d = (b - a) / std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
    const QPointF n(-d.y(), d.x());
    for (const auto& [end, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
        path.moveTo(end + dir * 5 + n * 4);
        path.lineTo(end);
        path.lineTo(end + dir * 5 - n * 4);
    }
    return path;
}

QPainterPath Scissors(bool open) {
    QPainterPath path;
    path.addEllipse(QPointF(11, 25), 3.5, 3.5);
    path.addEllipse(QPointF(21, 25), 3.5, 3.5);
    // Each blade starts on one side and ends on the other, so they cross: the tips lie at x 25 and
    // 7 when open, at 18 and 14 when closed.
    const qreal spread = open ? 9 : 2;
    path.moveTo(13, 22);
    path.lineTo(16 + spread, open ? 3 : 2);
    path.moveTo(19, 22);
    path.lineTo(16 - spread, open ? 3 : 2);
    return path;
}

const std::vector<CursorDesign>& Designs() {
    // Built on the first call and then kept. Keys returns the keys in this order.
    static const std::vector<CursorDesign> designs = {
        {"Select",
         {8, 7},
         [](QPainter& p) {
             Filled(p, Arrow({8, 7}));
             QPainterPath hand;
             hand.addRoundedRect(QRectF(19, 17, 9, 10), 3, 3);
             for (int f = 0; f < 3; ++f)
                 hand.addRect(QRectF(19.5 + f * 3, 12, 2, 6));
             Filled(p, hand);
         }},
        {"Pointer",
         {0, 0},
         [](QPainter& p) {
             Filled(p, Arrow({0, 0}, 1.2));
         }},
        {"Rotate",
         {15, 15},
         [](QPainter& p) {
             QPainterPath arc;
             // Angles count anticlockwise from three o'clock, so 300 degrees from 120 end at 60
             // and leave a gap at the top. Without arcMoveTo, arcTo would first draw a line from
             // (0, 0).
             arc.arcMoveTo(QRectF(6, 6, 19, 19), 120);
             arc.arcTo(QRectF(6, 6, 19, 19), 120, 300);
             arc.moveTo(4, 9);
             arc.lineTo(8, 14);
             arc.lineTo(13, 10);
             Stroke(p, arc, 2);
         }},
        {"Move",
         {15, 15},
         [](QPainter& p) {
             QPainterPath path = DoubleArrow({15, 2}, {15, 28});
             path.addPath(DoubleArrow({2, 15}, {28, 15}));
             Stroke(p, path, 2);
         }},
        {"Scale",
         {15, 15},
         [](QPainter& p) {
             QPainterPath path = DoubleArrow({5, 5}, {25, 25});
             path.addRect(QRectF(3, 17, 10, 10));
             Stroke(p, path, 2);
         }},
        {"Zoom",
         {9, 8},
         [](QPainter& p) {
             QPainterPath path;
             path.addEllipse(QPointF(9, 8), 7, 7);
             path.moveTo(14, 13);
             path.lineTo(25, 24);
             Stroke(p, path, 2.5);
         }},
        {"Pan",
         {3, 3},
         [](QPainter& p) {
             QPainterPath hand;
             hand.addRoundedRect(QRectF(7, 13, 15, 14), 4, 4);
             for (int f = 0; f < 4; ++f)
                 hand.addRoundedRect(QRectF(7.5 + f * 3.7, 5, 3, 10), 1.5, 1.5);
             hand.addRoundedRect(QRectF(2, 14, 7, 3), 1.5, 1.5);
             Filled(p, hand);
         }},
        {"Revolve",
         {15, 15},
         [](QPainter& p) {
             QPainterPath path;
             path.addEllipse(QPointF(15, 15), 12, 6);
             path.addEllipse(QPointF(15, 15), 2.5, 2.5);
             Stroke(p, path, 2);
         }},
        {"Move Camera",
         {16, 16},
         [](QPainter& p) {
             Stroke(p, DoubleArrow({16, 2}, {16, 30}), 2);
         }},
        {"Roll Camera",
         {16, 16},
         [](QPainter& p) {
             QPainterPath body;
             body.addRect(QRectF(9, 13, 12, 9));
             body.moveTo(21, 15);
             body.lineTo(26, 12);
             body.lineTo(26, 23);
             body.lineTo(21, 20);
             Filled(p, body);
             QPainterPath arc;
             arc.arcMoveTo(QRectF(5, 3, 22, 22), 160);
             // The negative sweep runs clockwise over the top, from 160 to 20 degrees.
             arc.arcTo(QRectF(5, 3, 22, 22), 160, -140);
             Stroke(p, arc, 1.5);
         }},
        {"Cross hair",
         {15, 14},
         [](QPainter& p) {
             p.setPen(QPen(QColor(0, 0, 128), 1));
             p.drawPath(Cross({15, 14}, 11));
         }},
        {"CutPol1", {16, 6}, [](QPainter& p) { Stroke(p, Scissors(true), 1.5); }},
        {"CutPol2", {16, 5}, [](QPainter& p) { Stroke(p, Scissors(false), 1.5); }},
        {"Align Mode",
         {15, 15},
         [](QPainter& p) {
             Stroke(p, Cross({15, 15}, 10), 3);
         }},
        {"Align Target",
         {15, 15},
         [](QPainter& p) {
             Stroke(p, Cross({15, 15}, 10), 3);
             Filled(p, Arrow({1, 1}, 0.5));
         }},
    };
    return designs;
}

QCursor Draw(const CursorDesign& design) {
    QPixmap picture(kSize, kSize);
    // A new pixmap has undefined content until it is filled.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the cursor.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        design.draw(p);
    }
    return QCursor(picture, design.hotSpot.x(), design.hotSpot.y());
}

} // namespace

QStringList ViewportCursors::Keys() {
    QStringList keys;
    for (const CursorDesign& d : Designs())
        keys << QString::fromLatin1(d.key);
    return keys;
}

const QCursor& ViewportCursors::Cursor(const QString& key) {
    // The returned reference points into this hash, and drawing a further key can move its
    // entries. Use or copy the cursor before the next lookup.
    static QHash<QString, QCursor> drawn;
    const auto found = drawn.constFind(key);
    if (found != drawn.constEnd())
        return *found;
    for (const CursorDesign& d : Designs())
        if (key == QLatin1String(d.key))
            return *drawn.insert(key, Draw(d));
    throw AppError(errElementNotFound, QStringLiteral("Element not found"));
}

void picWinSetMousePtr(const QString& name) {
    // Looked up first: an unknown key leaves every viewport as it was.
    const QCursor& cursor = ViewportCursors::Cursor(name);
    ViewportArea* area = CurrentViewportArea();
    if (!area)
        return;
    for (int i = 0; i < 4; ++i)
        area->View(i)->setCursor(cursor);
}

void SetMousePointer() {
    const QString key = ToolModes::TransformCursor(ToolMode);
    ViewportArea* area = CurrentViewportArea();
    if (key.isEmpty() || !area)
        return;
    area->View(PicBoxFocused)->setCursor(ViewportCursors::Cursor(key));
}

void ResetMousePointer() {
    // All four are reset, so a transform cursor left behind in a viewport that is no longer
    // focused goes too.
    if (ViewportArea* area = CurrentViewportArea())
        for (int i = 0; i < 4; ++i)
            area->View(i)->setCursor(Qt::ArrowCursor);
}
