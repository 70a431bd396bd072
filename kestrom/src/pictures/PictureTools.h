#pragma once

#include "pictures/JpegCodec.h"
#include "world/BitmapStore.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrom {

// Reading, converting, resampling and writing pictures for the bitmap and utilities functions.
// Every file is written through a temporary file in the target folder that replaces the target
// only once it is complete, so a failure leaves the target as it was.
class PictureTools {
public:
    enum class Format { None, Bmp, Jpeg };
    // The format a file name's extension asks for (.bmp; .jpg or .jpeg), without regard to case.
    static Format FormatOf(const QString& path);

    // A BMP or JPEG file as true colour; JPEG through libjpeg-turbo.
    static bool ReadRgb(const QString& path, Rgb24& picture, std::string& error);
    static Rgb24 ToRgb(const BitmapPixels& pixels);
    static Rgb24 FromImage(const QImage& image);
    // Quantised to 8 bits (a picture of 256 colours or fewer keeps them exactly).
    static std::shared_ptr<BitmapPixels> ToPalette(const Rgb24& picture);

    // Nearest-texel resampling: each new texel takes the old texel under its centre, so a
    // palette picture keeps its palette and transparent index.
    static std::shared_ptr<BitmapPixels> Resample(const BitmapPixels& pixels, int32_t width, int32_t height);
    static Rgb24 Resample(const Rgb24& picture, int32_t width, int32_t height);
    static bool SizeAllowed(int64_t width, int64_t height);

    // 24-bit BMP or JPEG (quality 90) by the extension.
    static bool WriteRgb(const Rgb24& picture, const QString& path, std::string& error);
    // An 8-bit BMP for ".bmp", a 24-bit JPEG for ".jpg"/".jpeg".
    static bool WritePalette(const BitmapPixels& pixels, const QString& path, std::string& error);
    // The picture's file in memory: a BMP (8 bits when `eightBit`, else 24) or a JPEG.
    static bool Encode(const Rgb24& picture, Format format, bool eightBit, QByteArray& bytes,
                       std::string& error);
    // The bytes as the whole new content of `path`.
    static bool WriteFile(const QByteArray& bytes, const QString& path, std::string& error);
};

} // namespace kestrom
