/*
 * Paints the workspace trees' icons with QPainter code instead of loading image files. Each
 * painter function draws one picture in a 13 by 13 field, and the table in Entries ties keys to
 * painters and says which are faded. Keys lists that table, while Picture searches it, renders
 * through Draw or Faded and keeps the finished icon. A new picture therefore needs a painter and a
 * row in the table.
 */
#include "panels/imgLstWorkSpace.h"

#include "math/AppError.h"
#include "scene/SceneTreeNodes.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

using Painter = std::function<void(QPainter&)>;

const QColor kOutline(60, 60, 60);

void Folder(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 30), 1));
    p.setBrush(QColor(236, 196, 80));
    p.drawPolygon(QPolygonF({{0.5, 2.5}, {4.5, 2.5}, {5.5, 3.5}, {12.5, 3.5}, {12.5, 11.5}, {0.5, 11.5}}));
    p.setPen(QPen(QColor(255, 230, 150), 1));
    p.drawLine(QPointF(1.5, 5.5), QPointF(11.5, 5.5));
}

void FolderOpen(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 30), 1));
    p.setBrush(QColor(210, 165, 60));
    p.drawPolygon(QPolygonF({{0.5, 2.5}, {4.5, 2.5}, {5.5, 3.5}, {11.5, 3.5}, {11.5, 11.5}, {0.5, 11.5}}));
    // The front flap is painted over the back. Its top edge is shifted 2 to the right of its
    // bottom edge, which makes the folder look open.
    p.setBrush(QColor(250, 215, 110));
    p.drawPolygon(QPolygonF({{2.5, 6.5}, {12.5, 6.5}, {10.5, 11.5}, {0.5, 11.5}}));
}

// Nine squares of 11/3 pixels fill the field from 1 to 12. Squares with an even x + y are red, so
// the corners and the middle are red and the other four white. The outline comes last and covers
// the soft outer edges.
void Texture(QPainter& p) {
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            p.fillRect(QRectF(1 + x * 11.0 / 3, 1 + y * 11.0 / 3, 11.0 / 3, 11.0 / 3),
                       (x + y) % 2 ? QColor(250, 250, 250) : QColor(200, 60, 60));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 12, 12));
}

void Group(QPainter& p) {
    // A cube seen from above and in front: top, left and right faces.
    const QPointF top(6.5, 0.5), left(0.5, 3.5), right(12.5, 3.5), centre(6.5, 6.5);
    // The three faces are built from the same seven points and so share their edges exactly; a
    // moved point has to move in every face that uses it.
    const QPointF leftLow(0.5, 9.5), rightLow(12.5, 9.5), bottom(6.5, 12.5);
    p.setPen(QPen(QColor(30, 50, 110), 1));
    p.setBrush(QColor(140, 180, 240));
    p.drawPolygon(QPolygonF({top, right, centre, left}));
    p.setBrush(QColor(70, 110, 200));
    p.drawPolygon(QPolygonF({left, centre, bottom, leftLow}));
    p.setBrush(QColor(40, 75, 160));
    p.drawPolygon(QPolygonF({centre, right, rightLow, bottom}));
}

void Pol(QPainter& p) {
    p.setPen(QPen(QColor(20, 90, 30), 1));
    p.setBrush(QColor(90, 190, 90));
    p.drawPolygon(QPolygonF({{6.5, 1.0}, {12.0, 11.5}, {1.0, 11.5}}));
}

void Cam(QPainter& p) {
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(90, 90, 100));
    p.drawEllipse(QPointF(3.0, 3.0), 2.2, 2.2);
    p.drawEllipse(QPointF(7.0, 3.0), 2.2, 2.2);
    p.setBrush(QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(0.5, 5.5, 8, 6), 1, 1);
    p.setBrush(QColor(120, 120, 135));
    p.drawPolygon(QPolygonF({{8.5, 7.5}, {12.5, 5.5}, {12.5, 11.5}, {8.5, 9.5}}));
}

void Background(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 13);
    sky.setColorAt(0, QColor(60, 120, 220));
    sky.setColorAt(1, QColor(190, 220, 255));
    p.fillRect(QRectF(1, 1, 11, 11), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 70));
    // The path is left open at the bottom, since filling closes it by a straight line. The frame
    // is drawn after the hills so that they do not cover it.
    QPainterPath hills;
    hills.moveTo(1, 12);
    hills.lineTo(1, 9);
    hills.quadTo(4, 5, 7, 9);
    hills.quadTo(9.5, 6.5, 12, 8.5);
    hills.lineTo(12, 12);
    p.drawPath(hills);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 12, 12));
}

void Track(QPainter& p) {
    QPainterPath path;
    path.moveTo(1.5, 11.5);
    path.cubicTo(1.5, 2.0, 11.5, 11.0, 11.5, 1.5);
    p.setPen(QPen(QColor(220, 120, 20), 2, Qt::SolidLine, Qt::RoundCap));
    // With a brush set, drawPath would also fill the area between the curve and the line joining
    // its ends. The end dots are drawn later, on top of the curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(QPen(QColor(120, 50, 0), 1));
    p.setBrush(QColor(250, 200, 80));
    p.drawEllipse(QPointF(1.5, 11.5), 1.4, 1.4);
    p.drawEllipse(QPointF(11.5, 1.5), 1.4, 1.4);
}

void Gallery(QPainter& p) {
    p.setPen(QPen(QColor(120, 80, 30), 1));
    p.setBrush(QColor(250, 245, 225));
    p.drawRect(QRectF(0.5, 1.5, 12, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 180, 40));
    p.drawEllipse(QPointF(9.0, 4.5), 1.5, 1.5);
    p.setBrush(QColor(60, 140, 90));
    p.drawPolygon(QPolygonF({{1.5, 10.5}, {5.0, 5.0}, {8.0, 9.0}, {9.5, 7.5}, {11.5, 10.5}}));
}

void Light(QPainter& p) {
    // The gradient's centre lies up and to the left of the bulb's centre at (6.5, 5.0), which puts
    // the highlight off the middle.
    QRadialGradient glow(QPointF(5.5, 3.5), 6);
    glow.setColorAt(0, QColor(255, 255, 210));
    glow.setColorAt(1, QColor(250, 200, 30));
    p.setPen(QPen(QColor(150, 110, 0), 1));
    p.setBrush(glow);
    p.drawEllipse(QPointF(6.5, 5.0), 4.5, 4.5);
    p.setBrush(QColor(140, 140, 150));
    p.setPen(QPen(QColor(70, 70, 80), 1));
    p.drawRect(QRectF(4.5, 9.5, 4, 3));
}

QPixmap Draw(const Painter& paint) {
    QImage image(imgLstWorkSpace::kSize, imgLstWorkSpace::kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return QPixmap::fromImage(image);
}

// The visible picture in light grey at half strength.
QPixmap Faded(const Painter& paint) {
    // Draw works with premultiplied colours, where soft edge pixels are stored darkened by their
    // alpha. The plain format gives the true colour and lets grey and alpha be changed
    // independently.
    QImage image = Draw(paint).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Greys land between 110 for black and 237 for white (110 + 255 / 2), so dark outlines
            // turn light too. An opaque pixel's alpha goes from 255 to 140, and a transparent
            // pixel stays at 0.
            const int grey = 110 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 11 / 20);
        }
    }
    return QPixmap::fromImage(image);
}

struct Entry {
    const char* key;
    Painter paint;
    bool faded;
};

// The order of the rows is the order Keys returns. An invisible entry reuses the painter of its
// visible one, so a change to the painter shows in both.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"Folder", Folder, false},         {"Texture", Texture, false},
        {"FolderOpen", FolderOpen, false}, {"Group", Group, false},
        {"Group Invisible", Group, true},  {"Pol", Pol, false},
        {"Pol Invisible", Pol, true},      {"Cam", Cam, false},
        {"Cam Invisible", Cam, true},      {"Background", Background, false},
        {"Track", Track, false},           {"Gallery", Gallery, false},
        {"Light", Light, false},           {"Light Invisible", Light, true},
    };
    return entries;
}

} // namespace

const QStringList& imgLstWorkSpace::Keys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const Entry& e : Entries())
            k << QString::fromLatin1(e.key);
        return k;
    }();
    return keys;
}

QIcon imgLstWorkSpace::Picture(const QString& key) {
    // Drawn on first use: pixmaps need the application's screen.
    static QHash<QString, QIcon> pictures;
    if (const auto it = pictures.constFind(key); it != pictures.constEnd())
        return *it;
    for (const Entry& e : Entries()) {
        if (key == QLatin1String(e.key)) {
            // Each key is rendered once and later calls return the stored icon. The hash has no
            // lock, so calls belong on the GUI thread, where pixmaps have to be made anyway.
            const QIcon icon(e.faded ? Faded(e.paint) : Draw(e.paint));
            pictures.insert(key, icon);
            return icon;
        }
    }
    // Keys are compared exactly, including case: "folder" ends here although "Folder" exists.
    // Nothing is stored for a failed key.
    throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
}
