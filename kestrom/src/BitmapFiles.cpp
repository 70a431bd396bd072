/*
 * Turns BMP and JPEG pictures, from memory or from disk, into palette pictures of at most 256
 * colours, and writes pictures back out as files. Decode and ReadFile only open a device; the
 * shared Read checks format and size before any pixels are decoded, then passes the image to
 * FromImage or, for a run-length BMP, leaves the work to BmpLayout. Both picture writers encode
 * the whole file in memory and give it to WriteWhole, which puts it in place in one step. Failures
 * come back as null or false with the reason in error.
 */
#include "BitmapFiles.h"

#include "BmpLayout.h"
#include "ByteSink.h"
#include "ColourQuantiser.h"
#include "FileNames.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>

namespace kestrom {

namespace {

// A picture that already has a palette of up to 256 colours keeps its indices and colours exactly;
// the rest go through the quantiser, which may merge colours.
std::shared_ptr<BitmapPixels> FromImage(const QImage& decoded, std::string& error) {
    if (decoded.isNull()) {
        error = "the picture could not be decoded";
        return nullptr;
    }
    auto out = std::make_shared<BitmapPixels>();
    out->width = decoded.width();
    out->height = decoded.height();
    const size_t w = static_cast<size_t>(out->width), h = static_cast<size_t>(out->height);
    out->indices.resize(w * h);
    QImage img = decoded;
    // One-bit pictures pack eight pixels to a byte; widening them to a byte a pixel lets the row
    // copy below serve them too.
    if (img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB)
        img = img.convertToFormat(QImage::Format_Indexed8);
    if (img.format() == QImage::Format_Indexed8 && img.colorCount() > 0 && img.colorCount() <= 256) {
        const QList<QRgb> table = img.colorTable();
        out->paletteSize = static_cast<uint16_t>(table.size());
        // The alpha byte is masked off here, and WriteBmp sets it again.
        for (qsizetype i = 0; i < table.size(); ++i)
            out->palette[static_cast<size_t>(i)] = table[i] & 0xFFFFFFu;
        // Rows are copied one by one because QImage pads each to a multiple of four bytes while
        // the indices are packed: at width 5, the row y = 2 starts at index 10 but at byte 16 of
        // the image.
        for (size_t y = 0; y < h; ++y)
            std::copy_n(img.constScanLine(static_cast<int>(y)), w, out->indices.data() + y * w);
        return out;
    }
    img = img.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> rgb(w * h);
    for (size_t y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(img.constScanLine(static_cast<int>(y))), w,
                    rgb.data() + y * w);
    ColourQuantiser::Quantise(rgb.data(), rgb.size(), *out);
    return out;
}

bool SizeInRange(int64_t width, int64_t height) {
    // The sides are bounded before they are multiplied, and 64-bit parameters keep the product
    // from wrapping where two int sides could.
    return width >= 1 && height >= 1 && width <= BitmapFiles::kMaxSide && height <= BitmapFiles::kMaxSide &&
           width * height <= BitmapFiles::kMaxPixels;
}

std::shared_ptr<BitmapPixels> Read(QIODevice& device, std::string& error) {
    const QByteArray head = device.peek(64); // before the decoder moves on
    QImageReader reader(&device);
    // The content decides the format, not the file name, so a JPEG named .bmp still reads.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "jpeg") {
        error = "not a BMP or JPEG picture";
        return nullptr;
    }
    QSize size = reader.size();
    if (format == "bmp") {
        // The headers, not the decoder, say how big the picture is (the decoder reports a
        // top-down picture's height as negative) and whether the file holds all of it.
        BmpLayout layout;
        if (!BmpLayout::Read(reinterpret_cast<const uint8_t*>(head.constData()),
                             static_cast<size_t>(head.size()), layout, error))
            return nullptr;
        // Comes before the RLE branch, so that DecodeRle is not reached with a size outside the
        // limits.
        if (!SizeInRange(layout.width, layout.height)) {
            error = "picture size out of range";
            return nullptr;
        }
        if (layout.IsRle()) {
            // Detecting the format may have moved the device, and DecodeRle is handed the file
            // from its first byte, headers included.
            if (!device.seek(0)) {
                error = "the picture could not be read";
                return nullptr;
            }
            const QByteArray all = device.readAll();
            return layout.DecodeRle(reinterpret_cast<const uint8_t*>(all.constData()),
                                    static_cast<size_t>(all.size()), error);
        }
        if (!layout.HoldsRows(static_cast<size_t>(device.size()))) {
            error = "the picture data is cut short";
            return nullptr;
        }
        size = QSize(layout.width, layout.height);
    }
    // A JPEG meets the size limits here, before reader.read() allocates memory for its pixels; a
    // size the decoder could not tell is refused too.
    if (!size.isValid() || !SizeInRange(size.width(), size.height())) {
        error = "picture size out of range";
        return nullptr;
    }
    const QImage img = reader.read();
    if (img.isNull()) {
        error = "the picture could not be decoded: " + reader.errorString().toStdString();
        return nullptr;
    }
    return FromImage(img, error);
}

bool HasPictureExtension(const QString& path) {
    // The suffix is what follows the last dot: Wall.JPG counts, wall.jpg.bak does not.
    const QString s = QFileInfo(path).suffix().toLower();
    return s == QLatin1String("bmp") || s == QLatin1String("jpg") || s == QLatin1String("jpeg");
}

// The picture's file in memory, so that writing it to disk is one checked step.
bool Encode(const QImage& picture, const char* format, QByteArray& bytes, std::string& error) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (std::string(format) == "jpeg")
        writer.setQuality(90);
    if (!writer.write(picture)) {
        error = "the picture could not be encoded: " + writer.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace

bool BitmapFiles::WriteWhole(const QByteArray& bytes, const QString& path, std::string& error) {
    // QSaveFile writes to a temporary file and renames it over the target on commit, so a failure
    // before that leaves an existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    ByteSink sink(&file);
    sink.Bytes(bytes.constData(), static_cast<size_t>(bytes.size()));
    // The sink holds bytes in a buffer of its own, so it must be flushed before the commit or the
    // end of the file would be missing.
    if (!sink.Flush() || file.error() != QFileDevice::NoError) {
        error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

std::shared_ptr<BitmapPixels> BitmapFiles::Decode(const uint8_t* data, size_t size, std::string& error) {
    // Wraps the caller's memory without copying it, so data must stay valid until the call
    // returns.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer, error);
}

std::shared_ptr<BitmapPixels> BitmapFiles::ReadFile(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path.toStdString();
        return nullptr;
    }
    return Read(file, error);
}

// Returns the reference itself when it already names a picture file. Otherwise each extension is
// added in turn to the whole file name: walls/Brick looks in walls for Brick.bmp, then Brick.jpg,
// then Brick.jpeg, and the first hit wins. An empty result means that none was found.
QString BitmapFiles::FindFile(const QString& reference) {
    if (reference.isEmpty())
        return {};
    const QFileInfo info(reference);
    if (info.isFile() && HasPictureExtension(reference))
        return reference;
    const QString folder = info.path().isEmpty() ? QStringLiteral(".") : info.path();
    for (const char* ext : {".bmp", ".jpg", ".jpeg"}) {
        const QString found = FileNames::FindNoCase(folder, info.fileName() + QLatin1String(ext));
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return found;
    }
    return {};
}

std::string BitmapFiles::EngineName(const QString& reference) {
    QString name = reference;
    // Only a picture extension is cut, together with its dot: walls/Brick.jpeg loses 4 + 1
    // characters and becomes walls/Brick, while Brick.v2 stays whole.
    if (HasPictureExtension(reference))
        name.chop(QFileInfo(reference).suffix().size() + 1);
    return name.toLocal8Bit().toStdString();
}

// The indices must hold width times height entries, since the rows are copied without a check.
bool BitmapFiles::WriteBmp(const BitmapPixels& px, const QString& path, std::string& error) {
    QImage img(px.width, px.height, QImage::Format_Indexed8);
    if (img.isNull()) {
        error = "out of memory for " + path.toStdString();
        return false;
    }
    QList<QRgb> table;
    // The table gets at least one entry even when the palette size is 0, and the top byte makes
    // each colour opaque.
    for (int i = 0; i < std::max<int>(px.paletteSize, 1); ++i)
        table.push_back(0xFF000000u | px.palette[static_cast<size_t>(i)]);
    img.setColorTable(table);
    // The writer copies whole rows, the padding to four bytes included: zero it, so that a file
    // holds only its picture and the same picture always gives the same bytes.
    const size_t w = static_cast<size_t>(px.width);
    for (int y = 0; y < px.height; ++y) {
        uchar* row = img.scanLine(y);
        std::copy_n(px.indices.data() + static_cast<size_t>(y) * w, w, row);
        // At width 5 a row takes 8 bytes, so the last 3 are zeroed.
        std::fill(row + w, row + img.bytesPerLine(), uchar{0});
    }
    QByteArray bytes;
    if (!Encode(img, "bmp", bytes, error))
        return false;
    return WriteWhole(bytes, path, error);
}

bool BitmapFiles::WriteRgb24(const QImage& picture, const QString& path, std::string& error) {
    const QString ext = QFileInfo(path).suffix().toLower();
    // The extension picks the encoder, in upper or lower case; another one is refused before
    // anything is encoded or written.
    const char* format = ext == QLatin1String("bmp")                                   ? "bmp"
                         : ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ? "jpeg"
                                                                                       : nullptr;
    if (!format) {
        error = "the file name must end in .bmp, .jpg or .jpeg: " + path.toStdString();
        return false;
    }
    QByteArray bytes;
    // RGB888 has neither palette nor alpha, so transparency is dropped whichever format is
    // written.
    if (!Encode(picture.convertToFormat(QImage::Format_RGB888), format, bytes, error))
        return false;
    return WriteWhole(bytes, path, error);
}

} // namespace kestrom
