/*
 * Moves pictures between files, QImage, 24-bit Rgb24 and 8-bit BitmapPixels, and resizes both
 * kinds. When writing, the path's extension picks the format. A true-colour picture is first
 * encoded whole in memory and only then handed on to be written, so a failed encoding never
 * reaches the file. A palette picture keeps its palette on the way to a BMP and is widened to RGB
 * only for a JPEG. No state is kept between calls.
 */
#include "pictures/PictureTools.h"

#include "pictures/BitmapFiles.h"
#include "pictures/BmpEncoder.h"
#include "pictures/ColourQuantiser.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kestrom {

// Goes by the name alone, not the contents: the text after the last dot, in any case, so
// "stone.old.JPG" is Jpeg and a name without a dot is None.
PictureTools::Format PictureTools::FormatOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return Format::Bmp;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return Format::Jpeg;
    return Format::None;
}

// The sides are tested before the area, so the product is only taken of two sides already within
// kMaxSide.
bool PictureTools::SizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= BitmapFiles::kMaxSide && height <= BitmapFiles::kMaxSide &&
           width * height <= BitmapFiles::kMaxPixels;
}

bool PictureTools::ReadRgb(const QString& path, Rgb24& picture, std::string& error) {
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path.toStdString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    return BitmapFiles::DecodeRgb(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                  static_cast<size_t>(bytes.size()), picture, error, nullptr, path);
}

Rgb24 PictureTools::ToRgb(const BitmapPixels& pixels) {
    Rgb24 out;
    out.width = pixels.width;
    out.height = pixels.height;
    out.rgb.resize(pixels.indices.size() * 3);
    for (size_t i = 0; i < pixels.indices.size(); ++i) {
        // Each index must lie within the palette, as nothing checks it here. The casts keep the
        // low byte: 0x00102030 gives 0x10, 0x20, 0x30.
        const uint32_t c = pixels.palette[pixels.indices[i]];
        out.rgb[3 * i] = static_cast<uint8_t>(c >> 16);
        out.rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
        out.rgb[3 * i + 2] = static_cast<uint8_t>(c);
    }
    return out;
}

Rgb24 PictureTools::FromImage(const QImage& image) {
    // RGB888 scan lines are padded to four bytes while Rgb24 has no padding, so rows are copied
    // one by one: 5 pixels are 15 bytes in a 16-byte line. A null image gives an empty picture.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Rgb24 out;
    out.width = rgb.width();
    out.height = rgb.height();
    const size_t row = static_cast<size_t>(out.width) * 3;
    out.rgb.resize(row * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        std::copy_n(rgb.constScanLine(y), row, out.rgb.data() + static_cast<size_t>(y) * row);
    return out;
}

// Needs width * height * 3 bytes in `rgb`. The pixels are packed as 0x00RRGGBB words for the
// quantiser, which leaves the size to be set here.
std::shared_ptr<BitmapPixels> PictureTools::ToPalette(const Rgb24& picture) {
    auto out = std::make_shared<BitmapPixels>();
    const size_t n = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    std::vector<uint32_t> words(n);
    for (size_t i = 0; i < n; ++i)
        words[i] = (uint32_t{picture.rgb[3 * i]} << 16) | (uint32_t{picture.rgb[3 * i + 1]} << 8) |
                   picture.rgb[3 * i + 2];
    ColourQuantiser::Quantise(words.data(), words.size(), *out);
    out->width = picture.width;
    out->height = picture.height;
    return out;
}

// Takes the source pixel under each target pixel's centre and never blends, since a mean of two
// indices would be an unrelated colour; the palette carries over unchanged.
std::shared_ptr<BitmapPixels> PictureTools::Resample(const BitmapPixels& pixels, int32_t width,
                                                     int32_t height) {
    auto out = std::make_shared<BitmapPixels>();
    out->width = width;
    out->height = height;
    out->paletteSize = pixels.paletteSize;
    out->palette = pixels.palette;
    out->indices.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        // (2y + 1) * source / (2 * target), in 64 bits: 4 rows to 2 take rows 1 and 3, 2 rows to 4
        // take 0, 0, 1, 1. The result stays below the source height, so it needs no clamp.
        const auto sy =
            static_cast<size_t>((static_cast<int64_t>(y) * 2 + 1) * pixels.height / (2 * int64_t{height}));
        for (int32_t x = 0; x < width; ++x) {
            const auto sx =
                static_cast<size_t>((static_cast<int64_t>(x) * 2 + 1) * pixels.width / (2 * int64_t{width}));
            out->indices[static_cast<size_t>(y) * width + x] = pixels.indices[sy * pixels.width + sx];
        }
    }
    return out;
}

// The same centre rule as for palette pictures, copying three bytes a pixel, so no colour appears
// that the source lacks.
Rgb24 PictureTools::Resample(const Rgb24& picture, int32_t width, int32_t height) {
    Rgb24 out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        const auto sy =
            static_cast<size_t>((static_cast<int64_t>(y) * 2 + 1) * picture.height / (2 * int64_t{height}));
        for (int32_t x = 0; x < width; ++x) {
            const auto sx =
                static_cast<size_t>((static_cast<int64_t>(x) * 2 + 1) * picture.width / (2 * int64_t{width}));
            std::copy_n(picture.rgb.data() + (sy * picture.width + sx) * 3, 3,
                        out.rgb.data() + (static_cast<size_t>(y) * width + x) * 3);
        }
    }
    return out;
}

// `eightBit` matters only for BMP, where it reduces the picture to a palette first; JPEG ignores
// it.
bool PictureTools::Encode(const Rgb24& picture, Format format, bool eightBit, QByteArray& bytes,
                          std::string& error) {
    switch (format) {
    case Format::Bmp:
        bytes = eightBit ? BmpEncoder::Palette(*ToPalette(picture))
                         : BmpEncoder::TrueColour(picture.rgb.data(), picture.width, picture.height,
                                                  static_cast<size_t>(picture.width) * 3);
        return true;
    case Format::Jpeg: {
        // Encoded into a local buffer, so `bytes` is left as it was when the encoder fails.
        std::vector<uint8_t> jpeg;
        if (!JpegCodec::Encode(picture, BitmapFiles::kJpegQuality, jpeg, error))
            return false;
        bytes = QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()));
        return true;
    }
    case Format::None:
        break;
    }
    error = "the file name must end in .bmp, .jpg or .jpeg";
    return false;
}

// A BMP written this way is always true colour. An empty path has no extension, so Encode already
// refuses it.
bool PictureTools::WriteRgb(const Rgb24& picture, const QString& path, std::string& error) {
    QByteArray bytes;
    if (!Encode(picture, FormatOf(path), false, bytes, error)) {
        error += ": " + path.toStdString();
        return false;
    }
    return WriteFile(bytes, path, error);
}

bool PictureTools::WritePalette(const BitmapPixels& pixels, const QString& path, std::string& error) {
    switch (FormatOf(path)) {
    case Format::Bmp:
        return BitmapFiles::WriteBmp(pixels, path, error);
    case Format::Jpeg:
        return WriteRgb(ToRgb(pixels), path, error);
    case Format::None:
        break;
    }
    error = "the file name must end in .bmp, .jpg or .jpeg: " + path.toStdString();
    return false;
}

bool PictureTools::WriteFile(const QByteArray& bytes, const QString& path, std::string& error) {
    if (path.isEmpty()) {
        error = "cannot write a file without a name";
        return false;
    }
    return BitmapFiles::WriteWhole(bytes, path, error);
}

} // namespace kestrom
