// The "3D animation" family: building a 3D animation corner by corner and saving it.
#include "api/NameBuffer.h"
#include "kestrom/kestrom.h"
#include "world/Animation3DStore.h"

#include <algorithm>
#include <cmath>

using namespace kestrom;

namespace {

// Handles cross the API as signed numbers and are looked up unsigned, so the cast is kept here.
// Callers test the result for null before they touch a frame or corner.
Animation3D* Find(int32_t handle) {
    return Animation3DStore::Get().Find(static_cast<uint32_t>(handle));
}

// Rejects NaN and both infinities. It reads all `n` values, so callers check the pointer and the
// count before calling it.
bool Finite(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// Writes the first min(count, n) of `values`; 0 for no array or a count below 1.
int32_t Give(const double* values, int n, double* out, int32_t count) {
    if (!out || count < 1)
        return 0;
    // The smaller of the two counts bounds the copy: with five values, a count of 2 gives the
    // first two and a count of 8 gives five, leaving the other three slots untouched.
    std::copy_n(values, std::min<int32_t>(count, n), out);
    return 1;
}

} // namespace

extern "C" {

int32_t QOR_3D_animation_create_for_editing(const char* name, int32_t triangles, int32_t frames) {
    return static_cast<int32_t>(Animation3DStore::Get().Create(name ? name : "", triangles, frames));
}

int32_t QOR_3D_animation_finished_editing(int32_t animation) {
    return Animation3DStore::Get().Release(static_cast<uint32_t>(animation)) ? 1 : 0;
}

// An unknown handle and a frame out of range both reach CopyNameOrClear as a null name.
int32_t QOR_3D_animation_get_frame_name(int32_t animation, int32_t frame, char* buffer, int32_t size) {
    const Animation3D* a = Find(animation);
    return CopyNameOrClear(a && a->HoldsFrame(frame) ? &a->frameNames[frame] : nullptr, buffer, size);
}

int32_t QOR_3D_animation_set_frame_name(int32_t animation, int32_t frame, const char* name) {
    Animation3D* a = Find(animation);
    if (!a || !a->HoldsFrame(frame))
        return 0;
    a->frameNames[frame] = name ? name : "";
    // Naming a frame also makes it the editing frame, the one from which
    // QOR_3D_animation_set_triangle_xyz starts writing.
    a->editingFrame = frame;
    return 1;
}

int32_t QOR_3D_animation_get_number_of_triangles(int32_t animation) {
    const Animation3D* a = Find(animation);
    return a ? a->triangles : 0;
}

int32_t QOR_3D_animation_get_number_of_frames(int32_t animation) {
    const Animation3D* a = Find(animation);
    return a ? a->frames : 0;
}

int32_t QOR_3D_animation_get_triangle_point(int32_t animation, int32_t triangle, int32_t corner,
                                            int32_t frame, double* xyzuv, int32_t count) {
    Animation3D* a = Find(animation);
    if (!a || !a->Holds(triangle, corner) || !a->HoldsFrame(frame))
        return 0;
    const Animation3D::Corner& c = a->At(frame, triangle, corner);
    // Position first, then texture coordinates, so a caller with room for only three values gets
    // the same x, y, z as from QOR_3D_animation_get_triangle_xyz.
    const double values[5] = {c.xyz[0], c.xyz[1], c.xyz[2], c.uv[0], c.uv[1]};
    return Give(values, 5, xyzuv, count);
}

int32_t QOR_3D_animation_get_triangle_xyz(int32_t animation, int32_t triangle, int32_t corner, int32_t frame,
                                          double* xyz, int32_t count) {
    Animation3D* a = Find(animation);
    if (!a || !a->Holds(triangle, corner) || !a->HoldsFrame(frame))
        return 0;
    return Give(a->At(frame, triangle, corner).xyz, 3, xyz, count);
}

int32_t QOR_3D_animation_set_triangle_xyz(int32_t animation, int32_t triangle, int32_t corner,
                                          const double* xyz, int32_t count) {
    Animation3D* a = Find(animation);
    // The order matters: the pointer and the count are tested before Finite reads three values. A
    // refused call changes no frame.
    if (!a || !a->Holds(triangle, corner) || !xyz || count < 3 || !Finite(xyz, 3))
        return 0;
    // The position goes into the editing frame and every later one. With 10 frames and editing
    // frame 4, frames 4 to 9 change and 0 to 3 keep theirs. Frames therefore have to be filled in
    // ascending order, since going back to an earlier one overwrites the later ones.
    for (int32_t f = a->editingFrame; f < a->frames; ++f)
        std::copy_n(xyz, 3, a->At(f, triangle, corner).xyz);
    return 1;
}

int32_t QOR_3D_animation_set_triangle_bmp_uv(int32_t animation, int32_t triangle, int32_t corner,
                                             int32_t frame, const double* uv, int32_t count) {
    Animation3D* a = Find(animation);
    if (!a || !a->Holds(triangle, corner) || !a->HoldsFrame(frame) || !uv || count < 2 || !Finite(uv, 2))
        return 0;
    // Unlike a position, the coordinates go into the named frame alone. That frame then becomes
    // the editing frame, so the next position set starts there.
    std::copy_n(uv, 2, a->At(frame, triangle, corner).uv);
    a->editingFrame = frame;
    return 1;
}

int32_t QOR_3D_animation_save(int32_t animation, const char* file) {
    const Animation3D* a = Find(animation);
    // `?:` binds last, so the result is 1 only when the animation exists, a file is named and Save
    // succeeds.
    return a && file && a->Save(file) ? 1 : 0;
}

} // extern "C"
