#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrom {

// The pixels of an 8-bit palette picture: `indices` holds width x height palette indices, rows
// top first, each row `width` bytes. All 256 palette entries can be read (0x00RRGGBB); the ones
// past `paletteSize` are black, so any index byte is safe to look up.
struct BitmapPixels {
    int32_t width = 0, height = 0;
    uint16_t paletteSize = 0;
    std::array<uint32_t, 256> palette{};
    std::vector<uint8_t> indices;

    bool SameAs(const BitmapPixels& o) const {
        return width == o.width && height == o.height && paletteSize == o.paletteSize &&
               palette == o.palette && indices == o.indices;
    }
};

// A loaded bitmap: one per (name, transparent index). The name is the path of its file without
// the extension, or its whole path where a bitmap read from another file held that name when it
// was read (PictureNames). Bitmaps of one picture with different transparent indices are separate
// bitmaps of one name sharing the pixels read from its file.
struct Bitmap {
    uint32_t handle = 0;
    bool alive = false;
    std::string name;
    // The name of the picture as its user knows it, where it differs from its file's: a save that
    // found "wall.bmp" taken wrote the picture "wall" as "wall_2.bmp", and its world file keeps
    // "wall". Empty: the file's name without the folder and extension.
    std::string picture;
    // The picture file it was last read from, as the load found it; empty for a picture the
    // engine made (resampled, merged, a light map). Two files whose names differ only in their
    // extension give one name, so this tells which of them the bitmap holds.
    std::string file;
    int16_t transparentIndex = -1; // -1: no transparent colour
    // False: out of the world (an undone load kept for a redo); a world save leaves it out
    // unless something it saves shows it.
    bool saveFlag = true;
    std::shared_ptr<const BitmapPixels> pixels;
    // Column-major copy (byte of column c, row r at c x height + r), made on the first
    // QOR_bitmap_get_memory and kept while the bitmap lives so the address stays valid.
    mutable std::vector<uint8_t> columns;
    // The palette as a light map reads it (its transparent entry white), made when first drawn
    // and kept with the pixels it was made from.
    mutable std::shared_ptr<const std::array<uint32_t, 256>> lightPalette;
};

// Every loaded bitmap, reached by handle. Handles come from the world's handle table, so they are
// unique across all kinds and die with the world (QOR_engine_close, a world load).
class BitmapStore {
public:
    static BitmapStore& Get();

    void Clear();
    // A new bitmap; returns its handle, 0 when the handle table is full.
    uint32_t Add(std::string name, int16_t transparentIndex, std::shared_ptr<const BitmapPixels> pixels,
                 std::string picture = std::string());
    const Bitmap* Find(uint32_t handle) const;
    // The live bitmap of that name and transparent index, 0 when there is none.
    uint32_t FindByName(const std::string& name, int16_t transparentIndex) const;
    // The live bitmaps of that name, in the order they were added.
    std::vector<const Bitmap*> Named(const std::string& name) const;
    // Whether a live bitmap has that name.
    bool Holds(const std::string& name) const;
    // The live bitmaps whose file (Bitmap::file) is spelt exactly so, in the order they were added.
    std::vector<const Bitmap*> ReadFrom(const std::string& file) const;
    // Drops the bitmap; polygons lose it as fill (they show their colour) and as second bitmap,
    // backgrounds show none, and 2D animations lose the frames that showed it.
    bool Unload(uint32_t handle);
    // Sets a live bitmap's save flag; false for any other handle.
    bool SetSaveFlag(uint32_t handle, bool flag);
    // Notes the file a live bitmap was read from; false for any other handle.
    bool SetFile(uint32_t handle, std::string file);
    // Gives a live bitmap new pixels under the same handle (a recomputed light map), so nothing
    // that shows it has to be told.
    bool Replace(uint32_t handle, std::shared_ptr<const BitmapPixels> pixels);
    // Tells the store that a live bitmap's pixels, which only it holds, were rewritten where they
    // are (a light map baked again): what was made from them is dropped, as Replace does.
    bool Refilled(uint32_t handle);
    // Refilled without counting the change, so that many threads may tell of distinct bitmaps at
    // once while nothing adds or drops bitmaps; the caller counts them after with CountChanges.
    bool RefilledUncounted(uint32_t handle);
    void CountChanges(uint64_t count) { changes_ += count; }
    uint32_t First() const;
    uint32_t Next(uint32_t handle) const;
    const std::vector<Bitmap>& All() const { return bitmaps_; }
    // Counts the changes to what the store holds (bitmaps added, dropped, given new pixels), for
    // those that keep what they read of it.
    uint64_t Changes() const { return changes_; }

private:
    std::vector<Bitmap> bitmaps_;
    // Where each name's bitmaps lie in `bitmaps_` (a name never changes, and a slot is never used
    // again): a world of many pictures looks each one up as it loads, and a pass over them all
    // made its load's cost grow with the square of their number. A dropped bitmap's place stays
    // until the store is cleared, and is passed over.
    std::unordered_multimap<std::string, uint32_t> byName_;
    // The same by the file each was read from; a place whose file has changed since is passed over.
    std::unordered_multimap<std::string, uint32_t> byFile_;
    uint64_t changes_ = 0;
};

} // namespace kestrom
