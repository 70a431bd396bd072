#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrom {

// A 3D animation under editing: named frames that each hold the same triangles, every corner with
// a position and bitmap coordinates per frame.
struct Animation3D {
    struct Corner {
        double xyz[3] = {0, 0, 0};
        double uv[2] = {0, 0};
    };
    std::string name;
    int32_t triangles = 0, frames = 0;
    std::vector<std::string> frameNames;
    std::vector<Corner> corners; // frame by frame, then triangle by triangle, three corners each
    int32_t editingFrame = 0;    // where a position without a frame number starts to apply

    Corner& At(int32_t frame, int32_t triangle, int32_t corner) {
        return corners[(static_cast<size_t>(frame) * triangles + triangle) * 3 + corner];
    }
    bool Holds(int32_t triangle, int32_t corner) const {
        return triangle >= 0 && triangle < triangles && corner >= 0 && corner < 3;
    }
    bool HoldsFrame(int32_t frame) const { return frame >= 0 && frame < frames; }
    // The file of docs/animation3d-format.md, written through a temporary file renamed over the
    // target; false (the target as it was) on any failure.
    bool Save(const std::string& path) const;
};

// The 3D animations under editing, by handle. They are not world objects: a handle is a number
// the world's handle table reserved, never given to anything else, and an animation lives until
// its editing is finished.
class Animation3DStore {
public:
    static Animation3DStore& Get();

    static constexpr int64_t kMaxTriangleFrames = 1 << 20;

    // A new animation, or 0 for counts below 1 or beyond kMaxTriangleFrames.
    uint32_t Create(const std::string& name, int32_t triangles, int32_t frames);
    Animation3D* Find(uint32_t handle);
    bool Release(uint32_t handle);

private:
    Animation3DStore() = default;
    std::unordered_map<uint32_t, std::unique_ptr<Animation3D>> animations_;
};

} // namespace kestrom
