#pragma once

#include <cstdint>
#include <vector>

// The bitmaps and 2D animations a command brought into the world (loaded a picture, added a world
// file), kept by the command's record. Undo takes out of the world each one that nothing left in
// the world shows (its save flag 0: the textures panel does not list it and a save does not
// write it) while it stays loaded under its handle, so whatever still holds it keeps it; Redo
// brings back what Undo took out. One loaded again since by another command is that command's.
// Released while what it took out is still out, the record unloads it.
class LoadedTextures {
public:
    void AddBitmap(int32_t bitmap) { bitmaps_.push_back(bitmap); }
    void AddAnimation(int32_t animation) { animations_.push_back(animation); }
    bool Empty() const { return bitmaps_.empty() && animations_.empty(); }

    void TakeOut();
    void BringBack();
    void Release();

    // What a census of the textures now and another one later tells the command brought.
    struct Census {
        std::vector<int32_t> bitmaps;
        std::vector<int32_t> animations;
    };
    static Census InWorldNow();
    // The bitmaps and animations in the world now that were not at the census.
    void AddBroughtSince(const Census& before);

private:
    std::vector<int32_t> bitmaps_;
    std::vector<int32_t> animations_;
    std::vector<int32_t> bitmapsOut_;
    std::vector<int32_t> animationsOut_;
};

// True for a loaded bitmap that is in the world (its save flag 1).
bool BitmapInWorld(int32_t bitmap);
