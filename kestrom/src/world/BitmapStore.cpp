/*
 * Holds the loaded bitmaps in one vector that only grows until Clear, reached by handle through
 * the world's handle table or by name and file through two indexes. The indexes are only hints:
 * entries are added but not taken out one by one, so each lookup checks the slot it is led to.
 * Unload first takes the bitmap out of polygons, backgrounds and animations, then blanks its slot.
 * Changes to pixels or to the set of bitmaps raise changes_, by which readers tell that what they
 * kept is out of date.
 */
#include "world/BitmapStore.h"

#include "world/AnimationStore.h"
#include "world/World.h"

#include <algorithm>

namespace kestrom {

BitmapStore& BitmapStore::Get() {
    static BitmapStore store;
    return store;
}

void BitmapStore::Clear() {
    bitmaps_.clear();
    bitmaps_.shrink_to_fit();
    byName_.clear();
    byFile_.clear();
    // The count goes on rather than starting again at 0, so a reader holding an earlier count
    // still sees a difference.
    ++changes_;
}

uint32_t BitmapStore::Add(std::string name, int16_t transparentIndex,
                          std::shared_ptr<const BitmapPixels> pixels, std::string picture) {
    if (bitmaps_.size() >= HandleTable::kMaxIndex || !pixels)
        return 0;
    Bitmap b;
    b.alive = true;
    b.name = std::move(name);
    b.picture = std::move(picture);
    b.transparentIndex = transparentIndex;
    b.pixels = std::move(pixels);
    // The handle table and byName_ both record the index the bitmap is about to take, so they must
    // be filled before push_back makes the vector longer. The name is copied into the index before
    // b is moved from.
    b.handle = World::Get().Handles().Add(Kind::Bitmap, static_cast<uint32_t>(bitmaps_.size()));
    byName_.emplace(b.name, static_cast<uint32_t>(bitmaps_.size()));
    bitmaps_.push_back(std::move(b));
    ++changes_;
    return bitmaps_.back().handle;
}

// The pointer leads into the vector, so a later Add may leave it dangling; keep the handle rather
// than the pointer.
const Bitmap* BitmapStore::Find(uint32_t handle) const {
    const uint32_t i = World::Get().Handles().Find(handle, Kind::Bitmap);
    return i == kNone || i >= bitmaps_.size() || !bitmaps_[i].alive ? nullptr : &bitmaps_[i];
}

uint32_t BitmapStore::FindByName(const std::string& name, int16_t transparentIndex) const {
    for (const Bitmap* b : Named(name))
        if (b->transparentIndex == transparentIndex)
            return b->handle;
    return 0;
}

namespace {

// The live bitmaps at the places `index` gives for `key`, whose `field` still is `key`, in the order
// they were added (their places in the store).
std::vector<const Bitmap*> AtPlaces(const std::vector<Bitmap>& bitmaps,
                                    const std::unordered_multimap<std::string, uint32_t>& index,
                                    const std::string& key, std::string Bitmap::*field) {
    std::vector<const Bitmap*> found;
    const auto [first, last] = index.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second < bitmaps.size() && bitmaps[it->second].alive && bitmaps[it->second].*field == key)
            found.push_back(&bitmaps[it->second]);
    // All the pointers lead into one vector, so ordering by address is ordering by place.
    // Duplicates come from SetFile: a file changed from A to B and back to A leaves two entries
    // for A with the same place.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace

std::vector<const Bitmap*> BitmapStore::Named(const std::string& name) const {
    return AtPlaces(bitmaps_, byName_, name, &Bitmap::name);
}

// Makes the same checks as AtPlaces but stops at the first match, without building and sorting a
// list.
bool BitmapStore::Holds(const std::string& name) const {
    const auto [first, last] = byName_.equal_range(name);
    for (auto it = first; it != last; ++it)
        if (it->second < bitmaps_.size() && bitmaps_[it->second].alive && bitmaps_[it->second].name == name)
            return true;
    return false;
}

std::vector<const Bitmap*> BitmapStore::ReadFrom(const std::string& file) const {
    // Bitmaps without a file are not indexed, so an empty name finds none of them.
    return file.empty() ? std::vector<const Bitmap*>() : AtPlaces(bitmaps_, byFile_, file, &Bitmap::file);
}

bool BitmapStore::Unload(uint32_t handle) {
    World& w = World::Get();
    const uint32_t i = w.Handles().Find(handle, Kind::Bitmap);
    if (i == kNone || i >= bitmaps_.size() || !bitmaps_[i].alive)
        return false;
    for (Polygon& p : w.polygons) {
        if (!(p.flags & Polygon::kAlive))
            continue;
        const Material& old = w.MaterialOf(p);
        // A polygon can show the bitmap as its fill, as its second bitmap or as both, and each use
        // is cleared by itself below. The fill counts only under type 1, since type 0 holds an
        // animation's handle there.
        if (!((old.fillType == 1 && old.fill == handle) || old.secondBitmap == handle))
            continue;
        Material m = old;
        if (m.fillType == 1 && m.fill == handle) {
            m.fillType = 2;
            m.fill = 0;
            // The index belonged to the palette of the bitmap that is going; -1 means no
            // transparent colour.
            m.transparentIndex = -1;
        }
        if (m.secondBitmap == handle)
            m.secondBitmap = 0;
        w.SetMaterial(p, m);
    }
    for (Background& b : w.backgrounds)
        if (b.alive && b.bitmap == handle)
            b.bitmap = 0;
    AnimationStore::Get().ForgetBitmap(handle);
    w.Handles().Remove(handle);
    // The blank slot is not alive, so index entries that still lead here are passed over. Its
    // share of the pixels is let go, and they live on while another bitmap holds them.
    bitmaps_[i] = Bitmap{};
    ++changes_;
    ++w.editVersion; // what polygons show has changed
    return true;
}

bool BitmapStore::SetSaveFlag(uint32_t handle, bool flag) {
    const uint32_t i = World::Get().Handles().Find(handle, Kind::Bitmap);
    if (i == kNone || i >= bitmaps_.size() || !bitmaps_[i].alive)
        return false;
    bitmaps_[i].saveFlag = flag;
    return true;
}

bool BitmapStore::SetFile(uint32_t handle, std::string file) {
    const uint32_t i = World::Get().Handles().Find(handle, Kind::Bitmap);
    if (i == kNone || i >= bitmaps_.size() || !bitmaps_[i].alive)
        return false;
    // Returning here keeps a repeated call from adding the same index entry again.
    if (bitmaps_[i].file == file)
        return true;
    bitmaps_[i].file = std::move(file);
    if (!bitmaps_[i].file.empty())
        byFile_.emplace(bitmaps_[i].file, i);
    return true;
}

bool BitmapStore::Replace(uint32_t handle, std::shared_ptr<const BitmapPixels> pixels) {
    const uint32_t i = World::Get().Handles().Find(handle, Kind::Bitmap);
    if (i == kNone || i >= bitmaps_.size() || !bitmaps_[i].alive || !pixels)
        return false;
    // Only this bitmap moves to the new pixels; others that shared the old ones keep them.
    bitmaps_[i].pixels = std::move(pixels);
    bitmaps_[i].columns.clear();
    bitmaps_[i].lightPalette.reset();
    ++changes_;
    return true;
}

bool BitmapStore::Refilled(uint32_t handle) {
    if (!RefilledUncounted(handle))
        return false;
    ++changes_;
    return true;
}

// Changes nothing but this bitmap's own slot, which is what lets threads work on distinct bitmaps
// at once. changes_ is a plain integer that they would race on, so raising it is left to Refilled
// or CountChanges.
bool BitmapStore::RefilledUncounted(uint32_t handle) {
    const uint32_t i = World::Get().Handles().Find(handle, Kind::Bitmap);
    if (i == kNone || i >= bitmaps_.size() || !bitmaps_[i].alive || !bitmaps_[i].pixels)
        return false;
    bitmaps_[i].columns.clear();
    bitmaps_[i].lightPalette.reset();
    return true;
}

uint32_t BitmapStore::First() const {
    for (const Bitmap& b : bitmaps_)
        if (b.alive)
            return b.handle;
    return 0;
}

// Goes on from the handle's place in the vector, so bitmaps come in the order they were added,
// with blank slots skipped.
uint32_t BitmapStore::Next(uint32_t handle) const {
    const uint32_t i = World::Get().Handles().Find(handle, Kind::Bitmap);
    if (i == kNone)
        return 0;
    for (size_t k = i + 1; k < bitmaps_.size(); ++k)
        if (bitmaps_[k].alive)
            return bitmaps_[k].handle;
    return 0;
}

} // namespace kestrom
