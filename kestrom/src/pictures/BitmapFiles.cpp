/*
 * Turns BMP and JPEG data into palette pixels or true colour, and writes pictures back to disk.
 * File and memory input both become a Qt device for Read, which judges the content, checks a BMP's
 * headers against the limits and leaves one decoded form in a Decoded. ToPixels or ToRgb then
 * converts that form and may empty it, so each Decoded serves a single conversion after a
 * successful Read. Failures travel back as an error text with a PictureFault. Both picture writers
 * build the complete file in memory before WriteWhole touches the target, and the remaining
 * functions match references to files by their extensions.
 */
#include "pictures/BitmapFiles.h"

#include "base/ByteSink.h"
#include "base/EngineLog.h"
#include "base/FileNames.h"
#include "pictures/BmpEncoder.h"
#include "pictures/BmpLayout.h"
#include "pictures/ColourQuantiser.h"
#include "pictures/JpegCodec.h"
#include "pictures/PictureTools.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace kestrom {

namespace {

// The quantiser is told a pixel count and not the shape, so width and height are set here. `rgb`
// must hold width * height words of the form 0xRRGGBB, row after row without gaps.
std::shared_ptr<BitmapPixels> Quantised(const uint32_t* rgb, int32_t width, int32_t height) {
    auto out = std::make_shared<BitmapPixels>();
    out->width = width;
    out->height = height;
    ColourQuantiser::Quantise(rgb, static_cast<size_t>(width) * static_cast<size_t>(height), *out);
    return out;
}

// A decoded BMP: palette pictures keep their palette and indices, true-colour ones are quantised.
std::shared_ptr<BitmapPixels> FromImage(const QImage& decoded) {
    QImage img = decoded;
    // One-bit pictures pack eight pixels into a byte. As Indexed8 they have a byte for each pixel,
    // which the row copy below relies on, and they keep their colour table.
    if (img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB)
        img = img.convertToFormat(QImage::Format_Indexed8);
    const size_t w = static_cast<size_t>(img.width()), h = static_cast<size_t>(img.height());
    // An indexed picture without a colour table, or with more than 256 entries, falls through to
    // the true-colour path.
    if (img.format() == QImage::Format_Indexed8 && img.colorCount() > 0 && img.colorCount() <= 256) {
        auto out = std::make_shared<BitmapPixels>();
        out->width = img.width();
        out->height = img.height();
        out->indices.resize(w * h);
        const QList<QRgb> table = img.colorTable();
        out->paletteSize = static_cast<uint16_t>(table.size());
        // Qt's entries carry alpha in the top byte, and the mask removes it: 0xFF102030 is stored
        // as 0x102030.
        for (qsizetype i = 0; i < table.size(); ++i)
            out->palette[static_cast<size_t>(i)] = table[i] & 0xFFFFFFu;
        // Rows are copied one at a time because QImage pads each to a multiple of four bytes: a
        // row 5 pixels wide takes 8 bytes there but 5 in `indices`.
        for (size_t y = 0; y < h; ++y)
            std::copy_n(img.constScanLine(static_cast<int>(y)), w, out->indices.data() + y * w);
        return out;
    }
    img = img.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> rgb(w * h);
    for (size_t y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(img.constScanLine(static_cast<int>(y))), w,
                    rgb.data() + y * w);
    return Quantised(rgb.data(), img.width(), img.height());
}

// Packs three bytes into one word with red highest, so the bytes 0x10, 0x20, 0x30 become 0x102030,
// the form Quantised takes.
std::shared_ptr<BitmapPixels> FromRgb(const Rgb24& picture) {
    const size_t n = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    std::vector<uint32_t> words(n);
    for (size_t i = 0; i < n; ++i)
        words[i] = (uint32_t{picture.rgb[3 * i]} << 16) | (uint32_t{picture.rgb[3 * i + 1]} << 8) |
                   picture.rgb[3 * i + 2];
    return Quantised(words.data(), picture.width, picture.height);
}

// The sides are tested before the product, and both are 64-bit, so the multiplication cannot
// overflow. 16384 x 4096 is exactly kMaxPixels and passes; 16384 x 4097 does not, though each side
// is allowed.
bool SizeInRange(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= BitmapFiles::kMaxSide && height <= BitmapFiles::kMaxSide &&
           width * height <= BitmapFiles::kMaxPixels;
}

// What a picture file holds, decoded: a JPEG as true colour, a BMP as the reader gives it (or, for
// run-length files, as palette pixels already).
struct Decoded {
    // A successful Read fills one of these three and leaves the others empty; ToPixels and ToRgb
    // tell the kind of picture by which one is filled.
    Rgb24 jpeg;
    QImage bmp;
    std::shared_ptr<BitmapPixels> rle;
};

// Returns false so that a caller can set the text and the fault and leave in one statement.
bool Fail(std::string& error, PictureFault& fault, PictureFault kind, std::string why) {
    error = std::move(why);
    fault = kind;
    return false;
}

// `source` names the picture in the log: its file, or what the caller says it is.
bool Read(QIODevice& device, Decoded& out, std::string& error, PictureFault& fault, const QString& source) {
    fault = PictureFault::None;
    // Peeking leaves the device at its start for the format check. BmpLayout looks at no more than
    // the first 54 bytes (14 + 40), so 64 are enough; a shorter file gives a shorter `head`, whose
    // size is passed along.
    const QByteArray head = device.peek(64); // before the decoder moves on
    QImageReader reader(&device);
    // The content decides and not the file name, so a JPEG named .bmp is still read as a JPEG.
    reader.setDecideFormatFromContent(true);
    // Qt's own limit (128 MB by default) would refuse pictures the engine allows: every picture
    // within kMaxPixels, at the four bytes a pixel the reader may decode into, reads whole. The
    // headers are checked against the engine's limits before anything is decoded.
    reader.setAllocationLimit(static_cast<int>((BitmapFiles::kMaxPixels * 4 >> 20) + 1));
    const QByteArray format = reader.format();
    // Input that Qt does not recognise, empty input included, has an empty format and is refused
    // here, as are other formats Qt could decode.
    if (format != "bmp" && format != "jpeg")
        return Fail(error, fault, PictureFault::NotAPicture, "not a BMP or JPEG picture");
    if (format == "jpeg") {
        // One decoder for every path that reads a JPEG, so each refuses the same files for the
        // same reason.
        if (!device.seek(0))
            return Fail(error, fault, PictureFault::Unreadable, "the picture could not be read");
        // The codec takes the whole file as one block, hence the rewind first: finding the format
        // may have moved the device.
        const QByteArray all = device.readAll();
        std::vector<std::string> warnings;
        const bool ok =
            JpegCodec::Decode(reinterpret_cast<const uint8_t*>(all.constData()),
                              static_cast<size_t>(all.size()), out.jpeg, error, &fault, &warnings);
        // A picture with corrupt data that still decodes whole loads; what the library found
        // stays in the log.
        for (const std::string& warning : warnings)
            EngineLog::Get().Add("picture " +
                                 (source.isEmpty() ? std::string("in memory") : source.toStdString()) + ": " +
                                 warning);
        return ok;
    }
    // The headers, not the decoder, say how big the picture is (the decoder reports a top-down
    // picture's height as negative) and whether the file holds all of it.
    BmpLayout layout;
    if (!BmpLayout::Read(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<size_t>(head.size()),
                         layout, error)) {
        fault = PictureFault::Broken;
        return false;
    }
    // This has to come before both decoding paths, since DecodeRle allocates width * height
    // indices from what the header claims.
    if (!SizeInRange(layout.width, layout.height))
        return Fail(error, fault, PictureFault::TooLarge, "picture size out of range");
    if (layout.IsRle()) {
        if (!device.seek(0))
            return Fail(error, fault, PictureFault::Unreadable, "the picture could not be read");
        // The whole file is needed, headers included, because the layout's pixel offset counts
        // from the start of the file.
        const QByteArray all = device.readAll();
        out.rle = layout.DecodeRle(reinterpret_cast<const uint8_t*>(all.constData()),
                                   static_cast<size_t>(all.size()), error);
        // DecodeRle reports failure as null with an error text, so the fault kind is added here.
        if (!out.rle)
            fault = PictureFault::Broken;
        return out.rle != nullptr;
    }
    // A 10 x 10 picture of 24 bits has rows of 32 bytes, so with its pixels at offset 54 the file
    // must hold at least 374 bytes.
    if (!layout.HoldsRows(static_cast<size_t>(device.size())))
        return Fail(error, fault, PictureFault::Broken, "the picture data is cut short");
    out.bmp = reader.read();
    // A trial image of the same size tells the two causes apart: if it cannot be allocated either,
    // the fault is TooLarge, otherwise the file is called Broken.
    if (out.bmp.isNull()) {
        // Memory for the decoded picture may be refused, which says nothing about the file.
        if (QImage(layout.width, layout.height, QImage::Format_ARGB32).isNull())
            return Fail(error, fault, PictureFault::TooLarge, "not enough memory to decode the picture");
        return Fail(error, fault, PictureFault::Broken,
                    "the picture could not be decoded: " + reader.errorString().toStdString());
    }
    return true;
}

// Needs a Decoded that Read has filled. Run-length pixels are moved out as they are; the JPEG case
// comes last because it is assumed without a test.
std::shared_ptr<BitmapPixels> ToPixels(Decoded& d) {
    if (d.rle)
        return std::move(d.rle);
    if (!d.bmp.isNull())
        return FromImage(d.bmp);
    return FromRgb(d.jpeg);
}

// Needs a successful Read too, since without JPEG bytes one of the BMP forms is taken for granted.
// The result is true in every case, which lets DecodeRgb chain the call with &&.
bool ToRgb(Decoded& d, Rgb24& picture) {
    if (!d.jpeg.rgb.empty()) {
        picture = std::move(d.jpeg);
        return true;
    }
    picture = d.rle ? PictureTools::ToRgb(*d.rle) : PictureTools::FromImage(d.bmp);
    return true;
}

bool ReadDecoded(const QString& path, Decoded& out, std::string& error, PictureFault& fault) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, fault, PictureFault::Unreadable,
                    "cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
    return Read(file, out, error, fault, path);
}

bool DecodeMemory(const uint8_t* data, size_t size, Decoded& out, std::string& error, PictureFault& fault,
                  const QString& source) {
    // fromRawData does not copy, so the caller's bytes must stay valid and unchanged until this
    // returns. QBuffer keeps a pointer to `bytes`, which therefore has to be declared before it.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer, out, error, fault, source);
}

} // namespace

// Until the commit, an existing file at `path` keeps its old content, so a failure at an earlier
// step leaves it as it was.
bool BitmapFiles::WriteWhole(const QByteArray& bytes, const QString& path, std::string& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    ByteSink sink(&file);
    sink.Bytes(bytes.constData(), static_cast<size_t>(bytes.size()));
    // The flush pushes out what the sink still holds, so it must come before the error check and
    // the commit.
    if (!sink.Flush() || file.error() != QFileDevice::NoError) {
        // The text is taken before cancelWriting, which puts an error of its own in place of the
        // system's.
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

std::shared_ptr<BitmapPixels> BitmapFiles::Decode(const uint8_t* data, size_t size, std::string& error,
                                                  PictureFault* fault) {
    Decoded decoded;
    PictureFault why = PictureFault::None;
    const bool ok = DecodeMemory(data, size, decoded, error, why, QString());
    // The caller's fault is written on success as well, so a value from an earlier call does not
    // linger.
    if (fault)
        *fault = why;
    return ok ? ToPixels(decoded) : nullptr;
}

std::shared_ptr<BitmapPixels> BitmapFiles::ReadFile(const QString& path, std::string& error,
                                                    PictureFault* fault) {
    Decoded decoded;
    PictureFault why = PictureFault::None;
    const bool ok = ReadDecoded(path, decoded, error, why);
    if (fault)
        *fault = why;
    return ok ? ToPixels(decoded) : nullptr;
}

bool BitmapFiles::DecodeRgb(const uint8_t* data, size_t size, Rgb24& picture, std::string& error,
                            PictureFault* fault, const QString& source) {
    Decoded decoded;
    PictureFault why = PictureFault::None;
    // ToRgb runs only after a successful decode, so `picture` is untouched on failure.
    const bool ok = DecodeMemory(data, size, decoded, error, why, source) && ToRgb(decoded, picture);
    if (fault)
        *fault = why;
    return ok;
}

QString BitmapFiles::FindFile(const QString& reference) {
    if (reference.isEmpty())
        return {};
    const QFileInfo info(reference);
    // An existing file without a known extension is not returned as it stands: for "wall.v2" the
    // search goes on to "wall.v2.bmp".
    if (info.isFile() && HasPictureExtension(reference))
        return reference;
    const QString folder = info.path().isEmpty() ? QStringLiteral(".") : info.path();
    for (const char* ext : kExtensions) {
        // The extension is added to the full name and replaces nothing. A folder that happens to
        // be called "wall.bmp" is passed over, and the next extension is tried.
        const QString found = FileNames::FindNoCase(folder, info.fileName() + QLatin1String(ext));
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return found;
    }
    return {};
}

// Meant for a reference FindFile has already failed on: it does not search again, and would call
// an existing picture file NotAPicture. Folders are tested first because they exist too.
std::string BitmapFiles::WhyNotFound(const QString& reference, PictureFault& fault) {
    const QFileInfo named(reference);
    fault = named.exists() ? PictureFault::NotAPicture : PictureFault::NoFile;
    if (named.isDir())
        return reference.toStdString() + ": a folder, not a picture file";
    if (named.exists())
        return reference.toStdString() + ": not a BMP or JPEG picture (.bmp, .jpg, .jpeg)";
    return "no picture file for " + reference.toStdString();
}

bool BitmapFiles::HasPictureExtension(const QString& path) {
    // suffix() comes without its dot, so the dot is put back to match kExtensions. A name without
    // an extension becomes "." and matches none.
    const QString s = QLatin1Char('.') + QFileInfo(path).suffix();
    return std::any_of(BitmapFiles::kExtensions.begin(), BitmapFiles::kExtensions.end(),
                       [&](const char* e) { return s.compare(QLatin1String(e), Qt::CaseInsensitive) == 0; });
}

bool BitmapFiles::SameFile(const QString& a, const QString& b) {
    return QFileInfo(a) == QFileInfo(b);
}

std::string BitmapFiles::EngineName(const QString& reference) {
    // Gives the name in the system's local 8-bit encoding, whereas toStdString, used for the error
    // texts, gives UTF-8.
    return WithoutPictureExtension(reference).toLocal8Bit().toStdString();
}

// Takes off one extension at most: "wall.bmp.jpg" becomes "wall.bmp".
QString BitmapFiles::WithoutPictureExtension(const QString& reference) {
    // The ending alone tells, as the extension is what follows the name's last dot: a save asks
    // this of every name of a folder and of every picture name a file gives.
    for (const char* ext : kExtensions)
        if (reference.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return reference.chopped(static_cast<qsizetype>(std::strlen(ext)));
    return reference;
}

bool BitmapFiles::WriteBmp(const BitmapPixels& px, const QString& path, std::string& error) {
    return WriteWhole(BmpEncoder::Palette(px), path, error);
}

bool BitmapFiles::WriteRgb24(const QImage& picture, const QString& path, std::string& error) {
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool bmp = ext == QLatin1String("bmp");
    // An unsupported extension is refused before any conversion is done or a file is opened.
    if (!bmp && ext != QLatin1String("jpg") && ext != QLatin1String("jpeg")) {
        error = "the file name must end in .bmp, .jpg or .jpeg: " + path.toStdString();
        return false;
    }
    // RGB888 has the red, green, blue byte order TrueColour reads. Its rows are padded to four
    // bytes (5 pixels take 16 bytes, not 15), so bytesPerLine is passed as the stride.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (bmp)
        return WriteWhole(BmpEncoder::TrueColour(rgb.constBits(), rgb.width(), rgb.height(),
                                                 static_cast<size_t>(rgb.bytesPerLine())),
                          path, error);
    const Rgb24 pixels = PictureTools::FromImage(rgb);
    std::vector<uint8_t> jpeg;
    if (!JpegCodec::Encode(pixels, kJpegQuality, jpeg, error))
        return false;
    return WriteWhole(
        QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size())), path,
        error);
}

} // namespace kestrom
