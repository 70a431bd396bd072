// The utilities family: files into memory and the buffers the engine hands out, pasting bitmaps
// into windows, picture files (saving, resampling, JPEG and BMP conversions, cutting, screenshots),
// converting 3D files into world files and 16-bit colours.
#include "base/EngineLog.h"
#include "base/FileNames.h"
#include "base/LogWindow.h"
#include "kestrom/kestrom.h"
#include "pictures/BitmapFiles.h"
#include "pictures/PictureTools.h"
#include "render/SurfaceRegistry.h"
#include "world/BitmapStore.h"
#include "world/BufferStore.h"
#include "world/SpareWorld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

using namespace kestrom;

namespace {

// Joins the two into one line of the engine log, such as "cut image: more pieces than pixels".
void Log(const std::string& what, const std::string& why) {
    EngineLog::Get().Add(what + ": " + why);
}

QImage ToImage(const Rgb24& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // Rgb24 rows follow each other without padding, so row y starts at y * width * 3. The
        // QImage lays out its own rows, which is why they are reached through scanLine.
        const uint8_t* src = picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3;
        // Each pixel is packed as opaque alpha, red, green, blue from the top byte down: 10, 20,
        // 30 becomes 0xFF0A141E.
        for (int x = 0; x < picture.width; ++x)
            row[x] =
                0xFF000000u | (uint32_t{src[3 * x]} << 16) | (uint32_t{src[3 * x + 1]} << 8) | src[3 * x + 2];
    }
    return image;
}

// The picture file beside `source` with the other extension, in the same letter case as the
// source's extension.
QString Beside(const QString& source, const char* extension) {
    const QFileInfo info(source);
    QString ext = QString::fromLatin1(extension);
    // PHOTO.JPG gives PHOTO.BMP, while photo.jpg and photo.Jpg give a lower-case bmp.
    if (!info.suffix().isEmpty() && info.suffix() == info.suffix().toUpper())
        ext = ext.toUpper();
    // Only the last extension is exchanged: a.b.jpg becomes a.b.bmp in the same folder.
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + ext);
}

// The shared body of jpg2bmp and bmp2jpg. The caller cannot choose the target: it is worked out by
// Beside from the source's name. Returns 1, or 0 with the reason logged.
int32_t Convert(const char* what, const char* source, PictureTools::Format from, const char* extension) {
    const QString path = FileNames::FromEngine(source);
    if (PictureTools::FormatOf(path) != from) {
        Log(what, "the file name must end in the source's extension: " + path.toStdString());
        return 0;
    }
    Rgb24 picture;
    std::string error;
    // Writing is tried only after a successful read, so error holds the reason of whichever step
    // failed.
    if (!PictureTools::ReadRgb(path, picture, error) ||
        !PictureTools::WriteRgb(picture, Beside(path, extension), error)) {
        Log(what, error);
        return 0;
    }
    return 1;
}

} // namespace

extern "C" {

// ---------------------------------------------------------------- files and buffers

int32_t QOR_utilities_file_to_memory(const char* file, int32_t* size) {
    // Cleared before any check, so every failure below leaves a size of 0.
    if (size)
        *size = 0;
    const QString path = FileNames::FromEngine(file);
    QFile f(path);
    if (!size || path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        Log("file to memory", "cannot open " + path.toStdString());
        return 0;
    }
    // The size is handed back as an int32_t, so a longer file could not be described.
    if (f.size() > std::numeric_limits<int32_t>::max()) {
        Log("file to memory", path.toStdString() + " is larger than 2 GB");
        return 0;
    }
    const QByteArray bytes = f.readAll();
    // readAll reports no error of its own; a failed or partial read shows only as a length that
    // differs from the file's.
    if (bytes.size() != f.size()) {
        Log("file to memory", "cannot read " + path.toStdString());
        return 0;
    }
    const int32_t buffer = BufferStore::Get().Keep(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // A buffer handle of 0 means failure to the caller, so the size stays 0 with it.
    if (buffer != 0)
        *size = static_cast<int32_t>(bytes.size());
    return buffer;
}

// An empty buffer gives 0; -1 is kept for a handle that names no buffer.
int64_t QOR_utilities_get_buffer_size(int32_t buffer) {
    const std::vector<uint8_t>* b = BufferStore::Get().Find(buffer);
    return b ? static_cast<int64_t>(b->size()) : -1;
}

// Copies at most count bytes and returns how many. From a 10-byte buffer, offset 8 with count 5
// copies 2, and offset 10 returns 0, so a caller can add each result to the offset until it gets
// 0. Wrong arguments give -1.
int32_t QOR_utilities_read_buffer(int32_t buffer, int64_t offset, uint8_t* out, int32_t count) {
    const std::vector<uint8_t>* b = BufferStore::Get().Find(buffer);
    if (!b || !out || offset < 0 || count < 0)
        return -1;
    if (static_cast<uint64_t>(offset) >= b->size())
        return 0;
    // The end test above guarantees that offset is below the size, so this subtraction cannot
    // wrap.
    const size_t n = std::min(static_cast<size_t>(count), b->size() - static_cast<size_t>(offset));
    std::memcpy(out, b->data() + offset, n);
    return static_cast<int32_t>(n);
}

int32_t QOR_utilities_release_buffer(int32_t buffer) {
    return BufferStore::Get().Release(buffer) ? 1 : 0;
}

// ---------------------------------------------------------------- pasting into windows

int32_t QOR_utilities_paste_resource_bitmap(int64_t /*window*/, int32_t resource, int32_t /*border*/) {
    Log("paste resource bitmap",
        "the engine holds no bitmap resources (asked for " + std::to_string(resource) + ")");
    return 0;
}

// Stretches the whole bitmap over the window's surface, less a margin of border pixels on each
// side; the proportions are not kept.
int32_t QOR_utilities_paste_bitmap(int64_t window, int32_t bitmap, int32_t border) {
    Surface* surface = SurfaceRegistry::Get().ByWindow(window);
    const Bitmap* b = BitmapStore::Get().Find(static_cast<uint32_t>(bitmap));
    // At least one pixel must remain between the margins: a surface 100 wide takes a border of 49
    // but not 50. Doubling in 64 bits keeps a huge border from overflowing.
    if (!surface || !b || border < 0 || 2 * int64_t{border} >= surface->Width() ||
        2 * int64_t{border} >= surface->Height())
        return 0;
    QPainter painter(&surface->Picture());
    const QRect inside(border, border, surface->Width() - 2 * border, surface->Height() - 2 * border);
    painter.drawImage(inside, ToImage(PictureTools::ToRgb(*b->pixels)));
    // Painting is finished before the surface is presented, so the picture is complete and no
    // painter still holds it.
    painter.end();
    surface->Present();
    return 1;
}

// ---------------------------------------------------------------- picture files

int32_t QOR_utilities_save_bitmap(int32_t picture, const char* file) {
    const QString path = FileNames::FromEngine(file);
    std::string error;
    bool written = false;
    // The number is tried as a bitmap first and as a DC only if no bitmap has it. A bitmap is
    // written from its palette pixels, a DC's picture as RGB.
    if (const Bitmap* b = BitmapStore::Get().Find(static_cast<uint32_t>(picture)))
        written = PictureTools::WritePalette(*b->pixels, path, error);
    else if (Surface* dc = SurfaceRegistry::Get().ByDc(picture))
        written = PictureTools::WriteRgb(PictureTools::FromImage(dc->Picture()), path, error);
    else
        error = std::to_string(picture) + " is neither a DC nor a bitmap";
    if (!written)
        Log("save bitmap", error);
    return written ? 1 : 0;
}

int32_t QOR_utilities_resample_bitmap(const char* source, const char* target, int32_t width, int32_t height) {
    const QString from = FileNames::FromEngine(source), to = FileNames::FromEngine(target);
    // Tested before the source is read, so an impossible size costs no decoding and never reaches
    // Resample.
    if (!PictureTools::SizeAllowed(width, height)) {
        Log("resample bitmap", "size out of range");
        return 0;
    }
    Rgb24 picture;
    std::string error;
    if (!PictureTools::ReadRgb(from, picture, error) ||
        !PictureTools::WriteRgb(PictureTools::Resample(picture, width, height), to, error)) {
        Log("resample bitmap", error);
        return 0;
    }
    return 1;
}

int32_t QOR_utilities_jpg2bmp(const char* jpg_file) {
    return Convert("jpg2bmp", jpg_file, PictureTools::Format::Jpeg, "bmp");
}

int32_t QOR_utilities_bmp2jpg(const char* bmp_file) {
    return Convert("bmp2jpg", bmp_file, PictureTools::Format::Bmp, "jpg");
}

// Cuts the source into columns by rows pieces, each written in the format that name_to_save's
// extension selects. Returns the number of pieces, or 0 with the reason logged.
int32_t QOR_utilities_cut_image(const char* source, int32_t columns, int32_t rows, const char* name_to_save,
                                int32_t force_8bit) {
    const QString from = FileNames::FromEngine(source), name = FileNames::FromEngine(name_to_save);
    const PictureTools::Format format = PictureTools::FormatOf(name);
    Rgb24 picture;
    std::string error;
    if (columns < 1 || rows < 1 || columns > 256 || rows > 256 || format == PictureTools::Format::None) {
        Log("cut image", "1 to 256 pieces across and down, and a .bmp or .jpg name, are needed");
        return 0;
    }
    if (!PictureTools::ReadRgb(from, picture, error)) {
        Log("cut image", error);
        return 0;
    }
    // With at least one pixel for each column and row, no piece below can come out with a zero
    // width or height.
    if (columns > picture.width || rows > picture.height) {
        Log("cut image", "more pieces than pixels");
        return 0;
    }
    // Every piece is encoded and written aside first; the pieces replace their targets only once
    // all of them are complete, so a failure leaves every target as it was.
    const QFileInfo info(name);
    std::vector<std::unique_ptr<QSaveFile>> pieces;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            // Each edge comes from the same formula as its neighbour's, so the pieces meet without
            // gap or overlap and the rounding is spread out. A width of 10 in 3 columns has edges
            // at 0, 3, 6 and 10, giving widths of 3, 3 and 4.
            const auto x0 = static_cast<int32_t>(int64_t{picture.width} * c / columns);
            const auto x1 = static_cast<int32_t>(int64_t{picture.width} * (c + 1) / columns);
            const auto y0 = static_cast<int32_t>(int64_t{picture.height} * r / rows);
            const auto y1 = static_cast<int32_t>(int64_t{picture.height} * (r + 1) / rows);
            Rgb24 piece;
            piece.width = x1 - x0;
            piece.height = y1 - y0;
            piece.rgb.resize(static_cast<size_t>(piece.width) * static_cast<size_t>(piece.height) * 3);
            // A piece's rows are shorter than the picture's, so they are copied one at a time from
            // x0 on.
            for (int32_t y = 0; y < piece.height; ++y)
                std::copy_n(picture.rgb.data() + (static_cast<size_t>(y0 + y) * picture.width + x0) * 3,
                            static_cast<size_t>(piece.width) * 3,
                            piece.rgb.data() + static_cast<size_t>(y) * piece.width * 3);
            QByteArray bytes;
            if (!PictureTools::Encode(piece, format, force_8bit != 0, bytes, error)) {
                Log("cut image", error);
                return 0;
            }
            // The row comes before the column, both from 0: map.bmp gives map_0_0.bmp, then
            // map_0_1.bmp for the piece to its right.
            const QString path = info.dir().filePath(
                QStringLiteral("%1_%2_%3.%4").arg(info.completeBaseName()).arg(r).arg(c).arg(info.suffix()));
            auto file = std::make_unique<QSaveFile>(path);
            // Flushing pushes buffered bytes out now, so a write error such as a full disk shows
            // here, while no target has been replaced yet.
            if (!file->open(QIODevice::WriteOnly) || file->write(bytes) != bytes.size() || !file->flush()) {
                Log("cut image",
                    "cannot write " + path.toStdString() + ": " + file->errorString().toStdString());
                return 0; // the pieces written aside are dropped unused
            }
            pieces.push_back(std::move(file));
        }
    for (auto& piece : pieces)
        if (!piece->commit()) {
            Log("cut image", "cannot write " + piece->fileName().toStdString() + ": " +
                                 piece->errorString().toStdString());
            return 0;
        }
    return static_cast<int32_t>(pieces.size());
}

int32_t QOR_utilities_save_screenshot(int64_t window, const char* file) {
    Surface* surface = SurfaceRegistry::Get().ByWindow(window);
    if (!surface) {
        Log("save screenshot", "no such window");
        return 0;
    }
    // The surface's Screen image is what gets saved; its Picture is used while there is no Screen
    // image.
    const QImage& shown = surface->Screen().isNull() ? surface->Picture() : surface->Screen();
    std::string error;
    if (!PictureTools::WriteRgb(PictureTools::FromImage(shown), FileNames::FromEngine(file), error)) {
        Log("save screenshot", error);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- 3D files and colours

int32_t QOR_utilities_convert_3d_formats(const char* input, const char* world_folder,
                                         const char* bitmaps_folder, const char* output, int32_t flags) {
    LogWindow& progress = LogWindow::Get();
    // From here on each way out calls Finish, so the log window is not left in the middle of its
    // progress.
    progress.Begin(3);
    QString target = FileNames::FromEngine(output);
    const QString folder = FileNames::FromEngine(world_folder);
    // A relative output name is taken from the world folder, the same rule loading applies to a
    // relative input name. An absolute one is left alone.
    if (!folder.isEmpty() && QFileInfo(target).isRelative())
        target = QDir(folder).filePath(target);
    if (target.isEmpty()) {
        Log("convert 3D formats", "no output file");
        progress.Finish();
        return 0;
    }
    int32_t done = 0;
    {
        const SpareWorld aside; // the caller's world waits untouched
        progress.Step();
        // 4 is the one load mode QOR_engine_load_world accepts. It reports failure as -1, which
        // would count as true, hence the comparison with 1.
        if (QOR_engine_load_world(input, world_folder, bitmaps_folder, 4) == 1) {
            progress.Step();
            // The save has to run inside this block, while the world just loaded is still the
            // current one. If loading failed, done stays 0.
            done = QOR_engine_save(target.toLocal8Bit().constData(), 0, flags);
        }
    }
    progress.Finish();
    return done;
}

int32_t QOR_utilities_rgb16_to_rgb24(int16_t rgb16, uint8_t* red, uint8_t* green, uint8_t* blue) {
    if (!red || !green || !blue)
        return 0;
    // Taken as unsigned, so a colour with its top bit set, negative as an int16_t, keeps its bit
    // pattern: -1 is 0xFFFF, which comes out as white.
    const auto v = static_cast<uint16_t>(rgb16);
    // Five bits of red, six of green, five of blue. Each is widened to eight by repeating its top
    // bits at the bottom, so the extremes stay exact: red 31 gives 248 | 7 = 255, 16 gives 128 | 4
    // = 132, and 0 stays 0.
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    *red = static_cast<uint8_t>((r << 3) | (r >> 2));
    *green = static_cast<uint8_t>((g << 2) | (g >> 4));
    *blue = static_cast<uint8_t>((b << 3) | (b >> 2));
    return 1;
}

int32_t QOR_utilities_is_windows98(void) {
    return 0;
}

} // extern "C"
