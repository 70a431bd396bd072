#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a saved 3D animation holds, read by a reader of the tests' own that follows
// kestrom/docs/animation3d-format.md rather than the engine's code.
struct AnimationFile {
    uint16_t major = 0, minor = 0;
    std::string name;
    uint32_t triangles = 0, frames = 0;
    std::vector<std::string> frameNames;
    std::vector<double> values; // per frame, triangle, corner: x, y, z, u, v
};

// The file's contents; nothing when it cannot be read, is cut short, carries bytes past its end
// or fails its checksum.
std::optional<AnimationFile> ReadAnimationFile(const QString& path);
