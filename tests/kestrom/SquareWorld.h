#pragma once

// Worlds of one square showing a picture, for the tests of how saves write and share a world's
// bitmaps, and what such a world shows when it is opened again. The square is the one polygon of
// the group "yard".
#include "PolygonFixtures.h"
#include "kestrom/kestrom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

namespace squareworld {

// A new world (the engine closed first) of one square showing the picture file.
inline void Showing(const QString& picture) {
    QOR_engine_close();
    const int32_t p = fixtures::Flat(QOR_group_create("yard"), fixtures::kSquare);
    QOR_polygon_set_bitmap_fill(p, QOR_bitmap_load(QFile::encodeName(picture).constData(), -1));
}

// An 8 x 8 BMP of one colour at `path` (its folder made): of 8 bits, as saves write them, or of
// 24, as a user keeps them.
inline void Picture(const QString& path, QRgb colour, bool palette = true) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, palette ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (palette) {
        image.setColorTable({colour, qRgb(1, 2, 3)});
        image.fill(0);
    } else {
        image.fill(colour);
    }
    ASSERT_TRUE(image.save(path, "BMP"));
}

// A new world of one square showing an 8 x 8 palette picture `name` of the colour, its file made
// in a folder of `art` named after the colour, so that pictures of one name and other colours
// are other files.
inline void OfColour(const QString& art, const char* name, QRgb colour) {
    const QString picture =
        QDir(art).filePath(QStringLiteral("%1/%2.bmp").arg(colour, 8, 16).arg(QLatin1String(name)));
    Picture(picture, colour);
    Showing(picture);
}

// The bitmap the square shows once the world is opened (0 for none); none when it does not open.
inline std::optional<int32_t> ShownBitmap(const QString& world) {
    QOR_engine_close();
    if (QOR_engine_load_world(QFile::encodeName(world).constData(), "", "", 4) != 1)
        return std::nullopt;
    return QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(QOR_group_get_using_name("yard")));
}

// The colour the square shows when the world is opened; 0 when it does not open or shows none.
inline QRgb ShownColour(const QString& world) {
    const std::optional<int32_t> b = ShownBitmap(world);
    if (!b)
        return 0;
    const uint8_t* pixels = QOR_bitmap_get_memory(*b);
    uint8_t r = 0, g = 0, bl = 0;
    if (!pixels || QOR_bitmap_index_to_rgb(*b, pixels[0], &r, &g, &bl) != 1)
        return 0;
    return qRgb(r, g, bl);
}

// The file name of the bitmap the square shows when the world is opened, without its folder.
inline QString ShownFile(const QString& world) {
    const std::optional<int32_t> b = ShownBitmap(world);
    if (!b)
        return QStringLiteral("(not opened)");
    char name[1024] = {};
    if (*b == 0 || QOR_entity_get_name(*b, name, static_cast<int32_t>(sizeof name)) != 1)
        return QStringLiteral("(colour)");
    return QFileInfo(QString::fromLocal8Bit(name)).fileName();
}

} // namespace squareworld
