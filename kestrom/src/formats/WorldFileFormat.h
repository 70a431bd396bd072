#pragma once

#include <cstdint>
#include <cstring>

namespace kestrom {

// Constants of the world file format; docs/world-format.md describes the layout.
namespace worldformat {

constexpr char kMagic[8] = {'K', 'E', 'S', 'T', 'W', 'L', 'D', '\x1A'};
constexpr uint16_t kMajor = 1;
constexpr uint16_t kMinor = 1; // 1 added the chunks MLIT and PUV2
constexpr uint32_t kChunkVersion = 1;
constexpr size_t kHeaderBytes = 16;
constexpr size_t kChunkHeaderBytes = 16; // tag, version, payload length
constexpr size_t kPointBytes = 44;       // 3 doubles, 2 + 3 floats
constexpr uint32_t kNoRef = 0xFFFFFFFFu;

// Save flag bits.
constexpr int32_t kSaveGeometry = 0x1;
constexpr int32_t kSaveBitmapFiles = 0x2;
constexpr int32_t kSaveUsedOnly = 0x40;
constexpr int32_t kSaveAnimations = 0x200;
constexpr int32_t kSaveWorldEntities = 0x1000;

// File polygon flags and group flags.
constexpr uint8_t kPolyDisabled = 1, kPolyRotated = 2;
constexpr uint8_t kGroupDisabled = 1, kGroupStatic = 2, kGroupFalling = 4;
constexpr uint8_t kLightDisabled = 1, kLightRayTracing = 2, kLightBeforeRender = 4;
// Flags of a polygon's stored values (PVAL).
constexpr uint8_t kValueNotCollisional = 1, kValueNoReleaseSave = 2, kValueBilinear = 4;

constexpr uint32_t Tag(const char (&t)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24);
}

} // namespace worldformat
} // namespace kestrom
