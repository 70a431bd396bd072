// The bitmap functions that only plug-ins call (the handle test, the transparent colour,
// resampling, the name, the polygon count, the palette, saving, merging) and the engine's
// management of the loaded bitmaps.
#include "api/ApiHandles.h"
#include "api/NameBuffer.h"
#include "base/EngineLog.h"
#include "base/FileNames.h"
#include "base/LogWindow.h"
#include "kestrom/kestrom.h"
#include "pictures/BitmapFiles.h"
#include "pictures/PictureTools.h"
#include "pictures/PolygonBitmaps.h"
#include "world/AnimationStore.h"
#include "world/BitmapStore.h"
#include "world/BufferStore.h"
#include "world/World.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

using namespace kestrom;

namespace {

using handles::Bmp;

// Bitmaps that anything but a polygon's fill shows: second bitmaps, backgrounds, animation frames.
std::unordered_set<uint32_t> ShownOtherwise() {
    const World& w = World::Get();
    std::unordered_set<uint32_t> shown;
    // Dead polygons, backgrounds and animations stay in their lists, so each loop tests for life
    // first; otherwise a removed object would keep its bitmap in use.
    for (const Polygon& p : w.polygons)
        if ((p.flags & Polygon::kAlive) && w.MaterialOf(p).secondBitmap != 0)
            shown.insert(w.MaterialOf(p).secondBitmap);
    for (const Background& b : w.backgrounds)
        if (b.alive && b.bitmap != 0)
            shown.insert(b.bitmap);
    for (const Animation& a : AnimationStore::Get().All())
        if (a.alive)
            for (const auto& direction : a.frames)
                shown.insert(direction.begin(), direction.end());
    return shown;
}

// How many live polygons show each bitmap as fill or second bitmap (a polygon counted once).
std::unordered_map<uint32_t, int32_t> PolygonUses() {
    const World& w = World::Get();
    std::unordered_map<uint32_t, int32_t> uses;
    for (const Polygon& p : w.polygons) {
        if (!(p.flags & Polygon::kAlive))
            continue;
        const Material& m = w.MaterialOf(p);
        // `fill` is a bitmap handle only when the fill type is 1. For other types it is treated as
        // 0, so an unrelated number is not counted as a bitmap.
        const uint32_t fill = m.fillType == 1 ? m.fill : 0;
        if (fill != 0)
            ++uses[fill];
        // A polygon with the same bitmap as fill and as second bitmap adds one, not two.
        if (m.secondBitmap != 0 && m.secondBitmap != fill)
            ++uses[m.secondBitmap];
    }
    return uses;
}

// A ';'- or ','-separated list of wildcard patterns (* and ?), matched without regard to case
// against a bitmap's file name; an empty list matches `whenEmpty`.
bool Matches(const QString& patterns, const QString& name, bool whenEmpty) {
    // Tells a list without patterns from one whose patterns all failed. A list such as " ; " holds
    // only blanks, so it counts as empty and gives `whenEmpty`.
    bool any = false;
    for (const QString& raw :
         patterns.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        const QString pattern = raw.trimmed();
        if (pattern.isEmpty())
            continue;
        any = true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                                        pattern, QRegularExpression::UnanchoredWildcardConversion),
                                    QRegularExpression::CaseInsensitiveOption);
        // The expression is unanchored, so the match must also cover the whole name: "wall"
        // captures 4 of the 9 characters of "wall1.bmp" and fails, while "WALL*" captures all 9
        // and succeeds.
        if (re.match(name).hasMatch() && re.match(name).capturedLength() == name.size())
            return true;
    }
    return any ? false : whenEmpty;
}

// One bitmap placed into a big bitmap: its texels start at (x, y) inside a one-texel border that
// repeats its edge, so that a coordinate of exactly 0 or 1 still reads its own texels.
struct Placement {
    uint32_t bitmap = 0;
    // Index of the big bitmap. The same index is used for `heights`, `members`, `pictures`,
    // `files`, `palettes` and `atlasHandles` in QOR_engine_reduce_number_of_bitmaps.
    int32_t atlas = 0;
    int32_t x = 0, y = 0;
};

} // namespace

extern "C" {

int32_t QOR_bitmap_is_bitmap(int32_t bitmap, const char* /*asking*/) {
    return Bmp(bitmap) ? 1 : 0;
}

int32_t QOR_bitmap_get_transparent_rgb(int32_t bitmap, int32_t* red, int32_t* green, int32_t* blue) {
    const Bitmap* b = Bmp(bitmap);
    if (!b || !red || !green || !blue)
        return 0;
    // Without a transparent colour the outputs become black and the result is 0. For an unknown
    // bitmap the outputs are not written at all.
    const uint32_t c =
        b->transparentIndex >= 0 ? b->pixels->palette[static_cast<size_t>(b->transparentIndex)] : 0;
    *red = static_cast<int32_t>((c >> 16) & 0xFF);
    *green = static_cast<int32_t>((c >> 8) & 0xFF);
    *blue = static_cast<int32_t>(c & 0xFF);
    return b->transparentIndex >= 0 ? 1 : 0;
}

int32_t QOR_bitmap_resample(int32_t source, int32_t width, int32_t height) {
    const Bitmap* b = Bmp(source);
    if (!b || !PictureTools::SizeAllowed(width, height))
        return 0;
    // The size becomes part of the name: "stone" resampled to 64 by 32 is added as "stone_64x32".
    // The source bitmap is left unchanged.
    const std::string name = b->name + "_" + std::to_string(width) + "x" + std::to_string(height);
    const int16_t index = b->transparentIndex;
    return static_cast<int32_t>(
        BitmapStore::Get().Add(name, index, PictureTools::Resample(*b->pixels, width, height)));
}

int32_t QOR_bitmap_get_name(int32_t bitmap, char* buffer, int32_t size) {
    const Bitmap* b = Bmp(bitmap);
    return CopyNameOrClear(b ? &b->name : nullptr, buffer, size);
}

int32_t QOR_bitmap_get_picture_name(int32_t bitmap, char* buffer, int32_t size) {
    const Bitmap* b = Bmp(bitmap);
    if (!b)
        return CopyNameOrClear(nullptr, buffer, size);
    // Used only when no picture name is stored: the part after the last slash of either kind, so
    // "walls/stone" gives "stone". A name without a slash is used whole.
    const size_t cut = b->name.find_last_of("/\\");
    const std::string picture = !b->picture.empty()        ? b->picture
                                : cut == std::string::npos ? b->name
                                                           : b->name.substr(cut + 1);
    return CopyNameOrClear(&picture, buffer, size);
}

int32_t QOR_bitmap_get_file(int32_t bitmap, char* buffer, int32_t size) {
    const Bitmap* b = Bmp(bitmap);
    return CopyNameOrClear(b ? &b->file : nullptr, buffer, size);
}

// -1 means that the handle is no bitmap, 0 that no live polygon shows it. Each call counts over
// all polygons, so asking for many bitmaps one by one is slow in a large world.
int32_t QOR_bitmap_get_number_of_polygons_using_bitmap(int32_t bitmap) {
    if (!Bmp(bitmap))
        return -1;
    const auto uses = PolygonUses();
    const auto it = uses.find(static_cast<uint32_t>(bitmap));
    return it == uses.end() ? 0 : it->second;
}

int32_t QOR_bitmap_get_palette(int32_t bitmap) {
    const Bitmap* b = Bmp(bitmap);
    if (!b)
        return 0;
    const BitmapPixels& p = *b->pixels;
    // Three bytes per used entry in the order red, green, blue, with entry i starting at 3 * i: a
    // palette of 256 entries takes 768 bytes. The result is what the buffer store returns for
    // them, not a pointer.
    std::vector<uint8_t> bytes(static_cast<size_t>(p.paletteSize) * 3);
    for (size_t i = 0; i < p.paletteSize; ++i) {
        bytes[3 * i] = static_cast<uint8_t>(p.palette[i] >> 16);
        bytes[3 * i + 1] = static_cast<uint8_t>(p.palette[i] >> 8);
        bytes[3 * i + 2] = static_cast<uint8_t>(p.palette[i]);
    }
    return BufferStore::Get().Keep(std::move(bytes));
}

int32_t QOR_bitmap_set_palette_color(int32_t bitmap, uint8_t index, uint8_t red, uint8_t green,
                                     uint8_t blue) {
    const Bitmap* b = Bmp(bitmap);
    if (!b || index >= b->pixels->paletteSize)
        return 0;
    // Bitmaps that differ only in their transparent index may share one set of pixels. The change
    // is made in a copy that replaces this bitmap's pixels, so the others keep their colours.
    auto pixels = std::make_shared<BitmapPixels>(*b->pixels);
    pixels->palette[index] = (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    return BitmapStore::Get().Replace(static_cast<uint32_t>(bitmap), std::move(pixels)) ? 1 : 0;
}

int32_t QOR_bitmap_get_palette_size(int32_t bitmap) {
    const Bitmap* b = Bmp(bitmap);
    return b ? b->pixels->paletteSize : 0;
}

int32_t QOR_bitmap_save(int32_t bitmap, const char* file) {
    const Bitmap* b = Bmp(bitmap);
    const QString path = FileNames::FromEngine(file);
    if (!b) {
        EngineLog::Get().Add("bitmap save: " + std::to_string(bitmap) + " is not a bitmap");
        return 0;
    }
    std::string error;
    if (!PictureTools::WritePalette(*b->pixels, path, error)) {
        EngineLog::Get().Add("bitmap save: " + error);
        return 0;
    }
    return 1;
}

int32_t QOR_bitmap_merge(int32_t bitmap1, int32_t bitmap2, int32_t function, double f1, double f2,
                         int32_t max_brightness) {
    const Bitmap* texture = Bmp(bitmap1);
    const Bitmap* light = Bmp(bitmap2);
    if (!texture || !light)
        return 0;
    // Starts as no transparent colour; the new bitmap gets whatever value MergePictures leaves
    // here.
    int16_t transparent = -1;
    auto pixels =
        PolygonBitmaps::MergePictures(texture, 0, light, function, f1, f2, max_brightness, transparent);
    if (!pixels)
        return 0;
    return static_cast<int32_t>(
        BitmapStore::Get().Add(texture->name + "_merged", transparent, std::move(pixels)));
}

int32_t QOR_engine_get_number_of_loaded_bitmaps(void) {
    const auto& all = BitmapStore::Get().All();
    return static_cast<int32_t>(
        std::count_if(all.begin(), all.end(), [](const Bitmap& b) { return b.alive; }));
}

int32_t QOR_engine_unload_unused_bitmaps(void) {
    const auto uses = PolygonUses();
    const auto shown = ShownOtherwise();
    // Handles are collected first and unloaded afterwards, so the store's list does not change
    // while it is being walked.
    std::vector<uint32_t> unused;
    for (const Bitmap& b : BitmapStore::Get().All())
        if (b.alive && !uses.count(b.handle) && !shown.count(b.handle))
            unused.push_back(b.handle);
    for (const uint32_t h : unused)
        BitmapStore::Get().Unload(h);
    return static_cast<int32_t>(unused.size());
}

// Takes every live bitmap, including those that polygons, backgrounds or animations still show.
// QOR_engine_unload_unused_bitmaps is the call that spares them.
void QOR_engine_unload_all_bitmaps(void) {
    std::vector<uint32_t> all;
    for (const Bitmap& b : BitmapStore::Get().All())
        if (b.alive)
            all.push_back(b.handle);
    for (const uint32_t h : all)
        BitmapStore::Get().Unload(h);
}

// Packs small bitmaps into big ones in stages: choose candidates, place them, draw and write the
// big pictures, then move the polygons over and unload the small ones. Returns how many bitmaps
// were replaced, 0 if none could be paired, or -1 on failure.
int32_t QOR_engine_reduce_number_of_bitmaps(int32_t replace_width, int32_t big_width, const char* folder,
                                            const char* include, const char* exclude, int32_t create_8bit) {
    LogWindow& progress = LogWindow::Get();
    progress.Begin(0);
    const QString dir = FileNames::ExistingFolder(FileNames::FromEngine(folder));
    // The smallest big bitmap is 3 wide: one texel and its border on both sides. Each early return
    // also calls Finish, to close the progress begun above.
    if (dir.isEmpty() || replace_width < 1 || big_width < 3 ||
        !PictureTools::SizeAllowed(big_width, big_width)) {
        EngineLog::Get().Add("reduce bitmaps: no such folder, or a width out of range");
        progress.Finish();
        return -1;
    }
    World& w = World::Get();
    BitmapStore& store = BitmapStore::Get();
    const QString includes = FileNames::FromEngine(include), excludes = FileNames::FromEngine(exclude);

    // Which bitmaps may go: small, opaque, shown only as polygon fills, named by the filters, and
    // filling only polygons whose coordinates stay within 0..1 (a repeating texture needs a
    // bitmap of its own).
    const auto shown = ShownOtherwise();
    std::unordered_map<uint32_t, bool> fitting; // bitmap -> every polygon's coordinates within 0..1
    for (const Polygon& p : w.polygons) {
        if (!(p.flags & Polygon::kAlive))
            continue;
        const Material& m = w.MaterialOf(p);
        if (m.fillType != 1 || m.fill == 0)
            continue;
        bool inside = true;
        for (uint32_t i = 0; i < p.count && inside; ++i) {
            const Point& pt = w.points[p.firstPoint + i];
            // A NaN coordinate fails these comparisons and so counts as outside.
            inside = pt.uv[0] >= 0 && pt.uv[0] <= 1 && pt.uv[1] >= 0 && pt.uv[1] <= 1;
        }
        // The first polygon using a bitmap sets the entry and later ones can only turn it to
        // false, so a single polygon outside 0..1 rules the bitmap out.
        auto [it, fresh] = fitting.emplace(m.fill, inside);
        if (!fresh)
            it->second = it->second && inside;
    }
    // These pointers lead into the store's list, so they are used only until the placements are
    // made. From then on bitmaps are known by handle, because adding and unloading change the
    // store.
    std::vector<const Bitmap*> candidates;
    for (const Bitmap& b : store.All()) {
        if (!b.alive || b.transparentIndex >= 0 || shown.count(b.handle))
            continue;
        const auto it = fitting.find(b.handle);
        // A bitmap that no live polygon uses as fill has no entry and is skipped too: there is
        // nothing to move over.
        if (it == fitting.end() || !it->second)
            continue;
        const BitmapPixels& px = *b.pixels;
        // `replace_width` limits only the width. The height merely has to fit, with the two border
        // texels, into a big bitmap of `big_width` by `big_width`.
        if (px.width > replace_width || px.width + 2 > big_width || px.height + 2 > big_width)
            continue;
        const QString fileName = QFileInfo(QString::fromLocal8Bit(b.name.c_str())).fileName();
        // An empty include list takes every name and an empty exclude list rejects none. A name
        // found in both is left out.
        if (!Matches(includes, fileName, true) || Matches(excludes, fileName, false))
            continue;
        candidates.push_back(&b);
    }
    // The shelves below rely on this order: no later bitmap is higher than the first of its row.
    // Bitmaps of equal height keep the store's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Bitmap* a, const Bitmap* b) { return a->pixels->height > b->pixels->height; });

    // Shelves, tallest first: a row is as high as its first bitmap; a big bitmap is full when the
    // next row would pass its height.
    std::vector<Placement> placed;
    std::vector<int32_t> heights; // used height of each big bitmap
    int32_t x = 0, y = 0, row = 0;
    for (const Bitmap* b : candidates) {
        const int32_t bw = b->pixels->width + 2, bh = b->pixels->height + 2;
        // With a big width of 64 and bitmaps of 30 by 30, each takes 32 by 32. The first two start
        // at (1, 1) and (33, 1); the third would reach 96, so it opens a row at y = 32 and starts
        // at (1, 33). The fifth would need a row from 64 to 96 and opens a second big bitmap.
        if (heights.empty() || x + bw > big_width) {
            y += row;
            x = 0;
            row = bh;
            if (heights.empty() || y + bh > big_width) {
                heights.push_back(0);
                y = 0;
            }
        }
        placed.push_back({b->handle, static_cast<int32_t>(heights.size()) - 1, x + 1, y + 1});
        // A big bitmap is only as high as its rows need; just its width is fixed at `big_width`.
        heights.back() = std::max(heights.back(), y + bh);
        x += bw;
    }
    // A big bitmap holding one bitmap saves nothing: those stay as they are.
    std::vector<int32_t> members(heights.size(), 0);
    for (const Placement& pl : placed)
        ++members[static_cast<size_t>(pl.atlas)];
    // Only placements are dropped. `heights` and `members` keep their entries, so the `atlas`
    // numbers that remain still point to the right big bitmap.
    std::erase_if(placed, [&](const Placement& pl) { return members[static_cast<size_t>(pl.atlas)] < 2; });
    const auto bigOnes = std::count_if(members.begin(), members.end(), [](int32_t n) { return n >= 2; });
    // One step for each bitmap drawn, one for each big bitmap written and one more for the change
    // of the world.
    progress.Retarget(static_cast<int32_t>(placed.size()) + static_cast<int32_t>(bigOnes) + 1);

    // Every big bitmap is drawn and written before the world changes, so a failed write leaves
    // the world and the folder as they were.
    std::vector<Rgb24> pictures(heights.size());
    for (size_t a = 0; a < heights.size(); ++a)
        if (members[a] >= 2) {
            pictures[a].width = big_width;
            pictures[a].height = heights[a];
            pictures[a].rgb.assign(static_cast<size_t>(big_width) * static_cast<size_t>(heights[a]) * 3, 0);
        }
    for (const Placement& pl : placed) {
        const BitmapPixels& px = *store.Find(pl.bitmap)->pixels;
        Rgb24& to = pictures[static_cast<size_t>(pl.atlas)];
        // Runs one texel past each side to draw the border; the clamp below repeats the nearest
        // edge texel there. A bitmap placed at x = 33 and 30 wide fills columns 32 to 63.
        // Placements start at 1 or more, so the offset never becomes negative.
        for (int32_t ty = -1; ty <= px.height; ++ty)
            for (int32_t tx = -1; tx <= px.width; ++tx) {
                const int32_t sx = std::clamp(tx, 0, px.width - 1), sy = std::clamp(ty, 0, px.height - 1);
                const uint32_t c = px.palette[px.indices[static_cast<size_t>(sy) * px.width + sx]];
                uint8_t* out =
                    to.rgb.data() +
                    (static_cast<size_t>(pl.y + ty) * static_cast<size_t>(to.width) + (pl.x + tx)) * 3;
                out[0] = static_cast<uint8_t>(c >> 16);
                out[1] = static_cast<uint8_t>(c >> 8);
                out[2] = static_cast<uint8_t>(c);
            }
        progress.Step();
    }
    std::vector<QString> files(heights.size());
    std::vector<std::shared_ptr<BitmapPixels>> palettes(heights.size());
    for (size_t a = 0, k = 1; a < heights.size(); ++a) {
        if (members[a] < 2)
            continue;
        // Skips every number whose name already leads to a picture file, so nothing in the folder
        // is overwritten. `k` runs on from one big bitmap to the next.
        while (!BitmapFiles::FindFile(QDir(dir).filePath(QStringLiteral("reduced_%1").arg(k))).isEmpty())
            ++k;
        files[a] = QDir(dir).filePath(QStringLiteral("reduced_%1.bmp").arg(k++));
        palettes[a] = PictureTools::ToPalette(pictures[a]);
        std::string error;
        // `create_8bit` decides only what is written to the file. The bitmap added to the store is
        // made from the palette version in both cases.
        const bool written = create_8bit != 0 ? BitmapFiles::WriteBmp(*palettes[a], files[a], error)
                                              : PictureTools::WriteRgb(pictures[a], files[a], error);
        if (!written) {
            // Removes the files written in earlier rounds. An empty name marks a big bitmap that
            // was passed over for having fewer than two members.
            for (size_t b = 0; b < a; ++b)
                if (!files[b].isEmpty())
                    QFile::remove(files[b]);
            EngineLog::Get().Add("reduce bitmaps: " + error);
            progress.Finish();
            return -1;
        }
        progress.Step();
    }

    // The world changes: each polygon's coordinates move into its bitmap's place in the big one.
    std::vector<uint32_t> atlasHandles(heights.size(), 0);
    for (size_t a = 0; a < heights.size(); ++a)
        if (palettes[a]) {
            // -1 because only bitmaps without a transparent colour were chosen.
            atlasHandles[a] = store.Add(BitmapFiles::EngineName(files[a]), -1, palettes[a]);
            // Written to its file first: Update reads it again from there.
            store.SetFile(atlasHandles[a], files[a].toLocal8Bit().toStdString());
        }
    // Points into `placed`, which must not change from here on.
    std::unordered_map<uint32_t, const Placement*> where;
    for (const Placement& pl : placed)
        where[pl.bitmap] = &pl;
    for (Polygon& p : w.polygons) {
        if (!(p.flags & Polygon::kAlive))
            continue;
        const Material& old = w.MaterialOf(p);
        const auto it = old.fillType == 1 ? where.find(old.fill) : where.end();
        if (it == where.end())
            continue;
        const Placement& pl = *it->second;
        // The small bitmap's size is still needed here, which is why the small ones are unloaded
        // only after all polygons have been moved.
        const BitmapPixels& px = *store.Find(pl.bitmap)->pixels;
        const Rgb24& big = pictures[static_cast<size_t>(pl.atlas)];
        for (uint32_t i = 0; i < p.count; ++i) {
            float* uv = w.points[p.firstPoint + i].uv;
            // For a bitmap 30 wide placed at x = 33 in a big one of 64, u = 0 becomes 33 / 64 =
            // 0.515625 and u = 1 becomes 63 / 64 = 0.984375. Both ends touch the border, which
            // repeats the bitmap's own edge, and not a neighbour.
            uv[0] = static_cast<float>((pl.x + uv[0] * px.width) / big.width);
            uv[1] = static_cast<float>((pl.y + uv[1] * px.height) / big.height);
        }
        // A copy with only the fill changed, so the polygon keeps the rest of its material.
        Material m = old;
        m.fill = atlasHandles[static_cast<size_t>(pl.atlas)];
        w.SetMaterial(p, m);
    }
    for (const Placement& pl : placed)
        store.Unload(pl.bitmap);
    progress.Finish();
    return static_cast<int32_t>(placed.size());
}

} // extern "C"
