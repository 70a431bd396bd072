/*
 * Takes the textures a command loaded out of the world and brings them back by switching their
 * save flags. TakeOut notes what it took in the two Out lists, BringBack restores those and
 * empties the lists, and Release frees what is still out. bitmaps_ and animations_ keep the full
 * list throughout, so each TakeOut judges afresh what the world shows.
 */
#include "undo/LoadedTextures.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/SceneHub.h"

#include <unordered_set>

namespace {

bool AnimationInWorld(int32_t animation) {
    return QOR_animation_get_save_flag(animation) == 1;
}

// The frames of every direction of the animation.
template <class Act> void ForEachFrame(int32_t animation, Act act) {
    const int32_t frames = QOR_animation_get_number_of_frames(animation);
    // Directions count from 1 and positions from 0; a slot that answers 0 has no bitmap to act on.
    for (int32_t direction = 1; direction <= 5; ++direction)
        for (int32_t position = 0; position < frames; ++position)
            if (const int32_t b = QOR_animation_get_bitmap(animation, direction, position); b != 0)
                act(b);
}

// What the polygons of the world show, and the animations and backgrounds in the world.
struct Shown {
    std::unordered_set<int32_t> bitmaps;
    std::unordered_set<int32_t> animations;
};

Shown ShownInWorld() {
    Shown shown;
    if (Doc().RootGroup != 0)
        for (int32_t p = QOR_group_get_first_polygon(Doc().RootGroup); p != 0;
             p = QOR_group_get_next_polygon(Doc().RootGroup, p)) {
            shown.bitmaps.insert(QOR_polygon_get_bitmap_handle(p));
            shown.bitmaps.insert(QOR_polygon_get_second_bitmap(p));
            shown.animations.insert(QOR_polygon_get_animation(p));
        }
    // An animation that a polygon shows counts even when its save flag is not 1, otherwise its
    // frames could be taken out while still in use.
    for (int32_t a = QOR_animation_get_first_animation(); a != 0; a = QOR_animation_get_next(a))
        if (AnimationInWorld(a) || shown.animations.contains(a))
            ForEachFrame(a, [&](int32_t b) { shown.bitmaps.insert(b); });
    for (int32_t b = QOR_background_get_first_background(); b != 0; b = QOR_background_get_next(b))
        if (QOR_background_get_save_flag(b) == 1)
            shown.bitmaps.insert(QOR_background_get_bitmap(b));
    return shown;
}

} // namespace

bool BitmapInWorld(int32_t bitmap) {
    return bitmap != 0 && QOR_bitmap_get_save_flag(bitmap) == 1;
}

void LoadedTextures::TakeOut() {
    if (Empty())
        return;
    // Animations first: the frames of one taken out no longer keep a bitmap in the world.
    const Shown before = ShownInWorld();
    for (const int32_t a : animations_)
        if (AnimationInWorld(a) && !before.animations.contains(a)) {
            QOR_animation_set_save_flag(a, 0);
            animationsOut_.push_back(a);
        }
    // Looked up again only when an animation went, as that can free its frames. If bitmap 7 is
    // shown only as a frame of animation 3, it is in before; once 3 is out, the new lookup lacks 7
    // and the loop takes it out too.
    const Shown shown = animationsOut_.empty() ? before : ShownInWorld();
    for (const int32_t b : bitmaps_)
        if (BitmapInWorld(b) && !shown.bitmaps.contains(b)) {
            QOR_bitmap_set_save_flag(b, 0);
            bitmapsOut_.push_back(b);
        }
    // One notice covers the whole batch, and none is sent when everything was still shown.
    if (!animationsOut_.empty() || !bitmapsOut_.empty())
        GetSceneHub().TexturesChanged.Emit();
}

void LoadedTextures::BringBack() {
    if (animationsOut_.empty() && bitmapsOut_.empty())
        return;
    for (const int32_t b : bitmapsOut_)
        QOR_bitmap_set_save_flag(b, 1);
    for (const int32_t a : animationsOut_)
        QOR_animation_set_save_flag(a, 1);
    // Emptied so that a second BringBack does nothing and the next TakeOut starts its lists anew.
    bitmapsOut_.clear();
    animationsOut_.clear();
    GetSceneHub().TexturesChanged.Emit();
}

void LoadedTextures::Release() {
    // Those brought back since by another command (a load of the same picture) stay.
    for (const int32_t a : animationsOut_)
        if (QOR_animation_get_save_flag(a) == 0)
            QOR_animation_delete(a);
    // The handle is checked before its flag is read, since the bitmap may have been unloaded by
    // other means.
    for (const int32_t b : bitmapsOut_)
        if (QOR_bitmap_is_bitmap(b, nullptr) == 1 && QOR_bitmap_get_save_flag(b) == 0)
            QOR_bitmap_unload(b);
    bitmapsOut_.clear();
    animationsOut_.clear();
}

LoadedTextures::Census LoadedTextures::InWorldNow() {
    Census census;
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b))
        if (BitmapInWorld(b))
            census.bitmaps.push_back(b);
    for (int32_t a = QOR_animation_get_first_animation(); a != 0; a = QOR_animation_get_next(a))
        if (AnimationInWorld(a))
            census.animations.push_back(a);
    return census;
}

// Compares by handle: with bitmaps 4 and 5 at the census and 4, 5 and 9 now, only 9 is added. One
// that was loaded but out of the world at the census counts as brought if it is in the world now.
void LoadedTextures::AddBroughtSince(const Census& before) {
    const Census now = InWorldNow();
    const std::unordered_set<int32_t> bitmaps(before.bitmaps.begin(), before.bitmaps.end());
    const std::unordered_set<int32_t> animations(before.animations.begin(), before.animations.end());
    for (const int32_t b : now.bitmaps)
        if (!bitmaps.contains(b))
            AddBitmap(b);
    for (const int32_t a : now.animations)
        if (!animations.contains(a))
            AddAnimation(a);
}
