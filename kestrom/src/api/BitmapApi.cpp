// The "bitmap" and "utilities" families over the bitmap store.
#include "api/ApiHandles.h"
#include "base/EngineLog.h"
#include "base/FileNames.h"
#include "kestrom/kestrom.h"
#include "pictures/BitmapFiles.h"
#include "pictures/PictureNames.h"
#include "render/Renderer.h"
#include "render/SurfaceRegistry.h"
#include "world/BitmapStore.h"

#include <QImage>

using namespace kestrom;

namespace {

BitmapStore& B() {
    return BitmapStore::Get();
}

using handles::Bmp;

// -1 means no transparent colour; 0 to 255 are palette indices. The whole range fits the int16_t
// that callers cast it to afterwards.
bool ValidIndex(int32_t i) {
    return i >= -1 && i <= 255;
}

// One value shared by loading and rereading: Refuse sets it, and a success resets it to None. The
// other calls leave it alone, so it describes the latest load or reread until the next one.
PictureFault lastLoadFailure = PictureFault::None;

// Records the fault for QOR_bitmap_get_load_failure, logs the reason and returns 0, so an entry
// point can fail with a single return statement.
int32_t Refuse(PictureFault fault, const std::string& why, const char* what = "bitmap load: ") {
    lastLoadFailure = fault;
    EngineLog::Get().Add(what + why);
    return 0;
}

// A bitmap loaded already comes back into the world if an undo had taken it out.
int32_t Loaded(uint32_t handle) {
    lastLoadFailure = PictureFault::None;
    B().SetSaveFlag(handle, true);
    return static_cast<int32_t>(handle);
}

// The loaded picture with the transparent index: its bitmap of that index, or a new one of its
// name sharing its pixels (one picture file is one picture, whatever colour is transparent).
int32_t WithIndex(const Bitmap& picture, int16_t index) {
    // The same picture with the same index is never added twice; the existing handle is returned
    // instead.
    if (const uint32_t h = B().FindByName(picture.name, index))
        return Loaded(h);
    // Taken as copies before Add, so nothing below reads `picture` once the store has changed.
    const std::string name = picture.name, own = picture.picture, file = picture.file;
    // A picture the engine made may be rewritten where it lies (a light map baked again): the
    // new bitmap takes a copy.
    std::shared_ptr<const BitmapPixels> pixels =
        file.empty() ? std::make_shared<BitmapPixels>(*picture.pixels) : picture.pixels;
    const uint32_t h = B().Add(name, index, std::move(pixels), own);
    // Handle 0 means that the store could not add the bitmap.
    if (h == 0)
        return Refuse(PictureFault::Unreadable, name + ": the engine holds no more handles");
    // Recording the file marks the new bitmap as read from disk, so a later call for another index
    // shares its pixels instead of copying them.
    B().SetFile(h, file);
    return Loaded(h);
}

} // namespace

extern "C" {

// Tries the cheap answers first: a picture already loaded under this reference, then one loaded
// from the file the reference leads to, and only then reads from disk. A loaded picture is
// therefore not read again even if its file has changed; QOR_bitmap_reread does that.
int32_t QOR_bitmap_load(const char* name, int32_t transparent_index) {
    const QString reference = FileNames::FromEngine(name);
    if (reference.isEmpty() || !ValidIndex(transparent_index))
        return Refuse(PictureFault::BadArgument, "no name or a transparent index outside -1..255");
    const auto index = static_cast<int16_t>(transparent_index);
    if (const Bitmap* picture = PictureNames::LoadedPicture(reference))
        return WithIndex(*picture, index);
    const QString file = BitmapFiles::FindFile(reference);
    if (file.isEmpty()) {
        // WhyNotFound receives `fault` as well, so the reason recorded may be more exact than the
        // NoFile it starts with.
        PictureFault fault = PictureFault::NoFile;
        const std::string why = BitmapFiles::WhyNotFound(reference, fault);
        return Refuse(fault, why);
    }
    // A file found under another spelling of the reference ("STONE" for "stone.bmp") may be loaded.
    if (const Bitmap* picture = PictureNames::LoadedFrom(file))
        return WithIndex(*picture, index);
    PictureNames names(true);
    const PictureNames::Named& named = names.For(file);
    std::string error;
    PictureFault fault = PictureFault::None;
    auto pixels = BitmapFiles::ReadFile(file, error, &fault);
    // Nothing has been added to the store yet, so an unreadable file leaves it as it was.
    if (!pixels)
        return Refuse(fault, file.toStdString() + ": " + error);
    const uint32_t h = B().Add(named.name, index, std::move(pixels), named.picture);
    if (h == 0)
        return Refuse(PictureFault::Unreadable, file.toStdString() + ": the engine holds no more handles");
    B().SetFile(h, file.toLocal8Bit().toStdString());
    return Loaded(h);
}

// Puts new pixels behind an existing handle, so whatever refers to the bitmap by handle needs no
// change. The file is found and read completely before the old pixels are touched: a failure on
// the way leaves the bitmap as it was.
int32_t QOR_bitmap_reread(int32_t bitmap, const char* file) {
    constexpr const char* kWhat = "bitmap reread: ";
    const Bitmap* b = B().Find(static_cast<uint32_t>(bitmap));
    if (!b)
        return Refuse(PictureFault::BadArgument, "no such bitmap", kWhat);
    // No file named: the one it was read from; a picture the engine made, the file its name names.
    QString reference = FileNames::FromEngine(file);
    if (reference.isEmpty())
        reference = QString::fromLocal8Bit(b->file.empty() ? b->name : b->file);
    const QString found = BitmapFiles::FindFile(reference);
    if (found.isEmpty()) {
        PictureFault fault = PictureFault::NoFile;
        const std::string why = BitmapFiles::WhyNotFound(reference, fault);
        return Refuse(fault, why, kWhat);
    }
    std::string error;
    PictureFault fault = PictureFault::None;
    auto pixels = BitmapFiles::ReadFile(found, error, &fault);
    if (!pixels)
        return Refuse(fault, found.toStdString() + ": " + error, kWhat);
    // Queued pictures may still read the old pixels.
    Renderer::Get().Finish();
    if (!B().Replace(static_cast<uint32_t>(bitmap), std::move(pixels)))
        return Refuse(PictureFault::BadArgument, "no such bitmap", kWhat);
    // The file just read becomes the default for the next reread that names none.
    B().SetFile(static_cast<uint32_t>(bitmap), found.toLocal8Bit().toStdString());
    lastLoadFailure = PictureFault::None;
    return 1;
}

int32_t QOR_bitmap_get_load_failure(void) {
    return static_cast<int32_t>(lastLoadFailure);
}

// Only looks up and never loads. Unlike QOR_bitmap_load it leaves the save flag and the recorded
// load failure alone. A picture loaded with another transparent index gives 0, because each index
// has a bitmap of its own.
int32_t QOR_bitmap_get_handle(const char* name, int32_t transparent_index) {
    const QString reference = FileNames::FromEngine(name);
    if (reference.isEmpty() || !ValidIndex(transparent_index))
        return 0;
    const Bitmap* picture = PictureNames::LoadedPicture(reference);
    return picture
               ? static_cast<int32_t>(B().FindByName(picture->name, static_cast<int16_t>(transparent_index)))
               : 0;
}

int32_t QOR_bitmap_get_first_bitmap(void) {
    return static_cast<int32_t>(B().First());
}

int32_t QOR_bitmap_get_next(int32_t bitmap) {
    return static_cast<int32_t>(B().Next(static_cast<uint32_t>(bitmap)));
}

int32_t QOR_bitmap_get_width(int32_t bitmap) {
    const Bitmap* b = Bmp(bitmap);
    return b ? b->pixels->width : 0;
}

int32_t QOR_bitmap_get_height(int32_t bitmap) {
    const Bitmap* b = Bmp(bitmap);
    return b ? b->pixels->height : 0;
}

// Returns the indices column by column, while the pixels are stored row by row. The buffer belongs
// to the bitmap, so the caller must not free it or keep it beyond the bitmap's life.
const uint8_t* QOR_bitmap_get_memory(int32_t bitmap) {
    const Bitmap* b = Bmp(bitmap);
    if (!b)
        return nullptr;
    // The turned copy is built on the first request and kept with the bitmap; later calls return
    // the same buffer.
    if (b->columns.empty()) {
        const BitmapPixels& p = *b->pixels;
        const size_t w = static_cast<size_t>(p.width), h = static_cast<size_t>(p.height);
        b->columns.resize(w * h);
        for (size_t r = 0; r < h; ++r)
            for (size_t c = 0; c < w; ++c)
                b->columns[c * h + r] = p.indices[r * w + c];
    }
    return b->columns.data();
}

int32_t QOR_bitmap_index_to_rgb(int32_t bitmap, uint8_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
    const Bitmap* b = Bmp(bitmap);
    if (!b || !red || !green || !blue)
        return 0;
    // Palette entries hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts
    // below cut off the higher bits.
    const uint32_t c = b->pixels->palette[index];
    *red = static_cast<uint8_t>(c >> 16);
    *green = static_cast<uint8_t>(c >> 8);
    *blue = static_cast<uint8_t>(c);
    // The colour is written even for an index beyond the palette's used size; the 0 tells the
    // caller that the entry is not one of the picture's own.
    return index < b->pixels->paletteSize ? 1 : 0;
}

int32_t QOR_bitmap_rgb_color_to_index(int32_t bitmap, uint8_t red, uint8_t green, uint8_t blue) {
    const Bitmap* b = Bmp(bitmap);
    if (!b)
        return -1;
    const uint32_t c = (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
    // Only an exact colour matches, and the lowest index wins when a colour occurs twice. The
    // counter is wider than a byte because an 8-bit one would wrap before reaching a size of 256.
    for (uint16_t i = 0; i < b->pixels->paletteSize; ++i)
        if (b->pixels->palette[i] == c)
            return i;
    return -1;
}

int32_t QOR_bitmap_get_transparent_index(int32_t bitmap) {
    const Bitmap* b = Bmp(bitmap);
    return b ? b->transparentIndex : -1;
}

int32_t QOR_bitmap_unload(int32_t bitmap) {
    return B().Unload(static_cast<uint32_t>(bitmap)) ? 1 : 0;
}

// Any flag other than 0 turns saving on, unlike the animation call, which accepts only 0 and 1.
int32_t QOR_bitmap_set_save_flag(int32_t bitmap, int32_t flag) {
    return B().SetSaveFlag(static_cast<uint32_t>(bitmap), flag != 0) ? 1 : 0;
}

int32_t QOR_bitmap_get_save_flag(int32_t bitmap) {
    const Bitmap* b = Bmp(bitmap);
    // An unknown bitmap reads as 0, the same as a flag that is off.
    return b && b->saveFlag ? 1 : 0;
}

// Returns 1 on success and -1 on failure, not the 0 that most calls here use.
int32_t QOR_utilities_save_bitmap24(int32_t picture, const char* file) {
    const QString path = FileNames::FromEngine(file);
    // DC numbers come from the world's handle counter, so a number is a bitmap or a DC, never
    // both.
    QImage image;
    if (const Bitmap* b = Bmp(picture)) {
        const BitmapPixels& p = *b->pixels;
        image = QImage(p.width, p.height, QImage::Format_RGB32);
        for (int y = 0; y < p.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            // The source rows are packed at exactly `width` bytes each, whereas the image's rows
            // are reached through scanLine because QImage decides their stride.
            const uint8_t* src = p.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width);
            for (int x = 0; x < p.width; ++x)
                row[x] = 0xFF000000u | p.palette[src[x]];
        }
    } else if (Surface* dc = SurfaceRegistry::Get().ByDc(picture)) {
        // A deep copy, so the image being written no longer shares memory with the surface.
        image = dc->Picture().copy();
    } else {
        EngineLog::Get().Add("save bitmap: " + std::to_string(picture) + " is neither a DC nor a bitmap");
        return -1;
    }
    std::string error;
    if (path.isEmpty() || image.isNull() || !BitmapFiles::WriteRgb24(image, path, error)) {
        EngineLog::Get().Add("save bitmap: " + (error.empty() ? std::string("no file name") : error));
        return -1;
    }
    return 1;
}

} // extern "C"
