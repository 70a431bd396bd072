// The "animation" family over the 2D animation store.
#include "kestrom/kestrom.h"
#include "world/AnimationStore.h"
#include "world/BitmapStore.h"

using namespace kestrom;

namespace {

Animation* Anim(int32_t h) {
    return AnimationStore::Get().Find(static_cast<uint32_t>(h));
}

// The frame list of a direction 1..5, or null.
std::vector<uint32_t>* Direction(Animation* a, int32_t direction) {
    // The range check comes before the subtraction below, so direction 1 maps to list 0 and a
    // direction of 0 or less never turns into a huge unsigned index.
    if (!a || direction < 1 || direction > Animation::kDirections)
        return nullptr;
    return &a->frames[static_cast<size_t>(direction - 1)];
}

// Gives 0 for an unknown animation, a direction out of range or a position past the end. The sign
// is tested before the cast, because a negative position would become a very large size_t.
uint32_t FrameBitmap(int32_t animation, int32_t direction, int32_t position) {
    const std::vector<uint32_t>* d = Direction(Anim(animation), direction);
    return d && position >= 0 && static_cast<size_t>(position) < d->size()
               ? (*d)[static_cast<size_t>(position)]
               : 0;
}

} // namespace

extern "C" {

// A null name creates the animation with an empty name.
int32_t QOR_animation_create(const char* name) {
    return static_cast<int32_t>(AnimationStore::Get().Create(name ? name : ""));
}

int32_t QOR_animation_delete(int32_t animation) {
    return AnimationStore::Get().Delete(static_cast<uint32_t>(animation)) ? 1 : 0;
}

int32_t QOR_animation_set_name(int32_t animation, const char* name) {
    Animation* a = Anim(animation);
    // The comma expression assigns the name and then yields 1. A null name clears the stored one
    // instead of failing.
    return a ? (a->name = name ? name : "", 1) : 0;
}

int32_t QOR_animation_get_handle(const char* name) {
    return name ? static_cast<int32_t>(AnimationStore::Get().FindByName(name)) : 0;
}

int32_t QOR_animation_get_first_animation(void) {
    return static_cast<int32_t>(AnimationStore::Get().First());
}

// Continues the walk begun by QOR_animation_get_first_animation: pass the handle last received to
// get the following one.
int32_t QOR_animation_get_next(int32_t animation) {
    return static_cast<int32_t>(AnimationStore::Get().Next(static_cast<uint32_t>(animation)));
}

int32_t QOR_animation_get_number_of_frames(int32_t animation) {
    const Animation* a = Anim(animation);
    return a ? static_cast<int32_t>(a->Positions()) : 0;
}

int32_t QOR_animation_get_number_of_bitmaps(int32_t animation) {
    const Animation* a = Anim(animation);
    return a ? static_cast<int32_t>(a->Bitmaps()) : 0;
}

// Inserts rather than replaces: bitmaps at `position` and beyond move up by one. A position equal
// to the list's size appends, so a list of 3 accepts 0 to 3. The bitmap must exist in the bitmap
// store, and only its handle is kept here.
int32_t QOR_animation_add_bitmap(int32_t animation, int32_t direction, int32_t bitmap, int32_t position) {
    Animation* a = Anim(animation);
    std::vector<uint32_t>* d = Direction(a, direction);
    if (!d || !BitmapStore::Get().Find(static_cast<uint32_t>(bitmap)) || position < 0 ||
        static_cast<size_t>(position) > d->size())
        return 0;
    d->insert(d->begin() + position, static_cast<uint32_t>(bitmap));
    // The times are one list for the whole animation while each direction has its own frames, so
    // they are fitted again after every insert or erase.
    a->FitTimes();
    return 1;
}

int32_t QOR_animation_remove_bitmap(int32_t animation, int32_t direction, int32_t position) {
    Animation* a = Anim(animation);
    std::vector<uint32_t>* d = Direction(a, direction);
    // Stricter than adding: the position must name an existing frame, so a list of 3 accepts 0 to
    // 2 and an empty list accepts none.
    if (!d || position < 0 || static_cast<size_t>(position) >= d->size())
        return 0;
    // Later frames of this direction move down by one; the other directions keep their frames.
    // Only the handle leaves the list, the bitmap itself stays loaded.
    d->erase(d->begin() + position);
    a->FitTimes();
    return 1;
}

int32_t QOR_animation_get_bitmap(int32_t animation, int32_t direction, int32_t position) {
    return static_cast<int32_t>(FrameBitmap(animation, direction, position));
}

int32_t QOR_animation_set_frame_time(int32_t animation, int32_t position, int32_t time) {
    Animation* a = Anim(animation);
    // Checked against the times and not against a direction's frames, since a time belongs to a
    // position in all directions at once. Zero is accepted, negative times are refused.
    if (!a || position < 0 || static_cast<size_t>(position) >= a->times.size() || time < 0)
        return 0;
    a->times[static_cast<size_t>(position)] = time;
    return 1;
}

int32_t QOR_animation_get_frame_time(int32_t animation, int32_t position) {
    const Animation* a = Anim(animation);
    // A 0 from here is ambiguous: it is the answer for a bad handle or position and also a time
    // that may be set.
    if (!a || position < 0 || static_cast<size_t>(position) >= a->times.size())
        return 0;
    return a->times[static_cast<size_t>(position)];
}

int32_t QOR_animation_get_frame_transparent_index(int32_t animation, int32_t direction, int32_t position) {
    const Bitmap* b = BitmapStore::Get().Find(FrameBitmap(animation, direction, position));
    // -1 stands both for no bitmap at that place and for a bitmap without a transparent colour.
    return b ? b->transparentIndex : -1;
}

int32_t QOR_animation_set_save_flag(int32_t animation, int32_t flag) {
    Animation* a = Anim(animation);
    // Only 0 and 1 are accepted; any other value fails and leaves the flag unchanged.
    if (!a || (flag != 0 && flag != 1))
        return 0;
    a->saveFlag = flag == 1;
    return 1;
}

int32_t QOR_animation_get_save_flag(int32_t animation) {
    const Animation* a = Anim(animation);
    // -1 marks an unknown animation, so that it can be told from a flag that is off.
    return a ? (a->saveFlag ? 1 : 0) : -1;
}

} // extern "C"
