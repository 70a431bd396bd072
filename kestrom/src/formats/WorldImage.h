#pragma once

#include "base/PageAllocator.h"
#include "world/PolygonValues.h"
#include "world/WorldEntities.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrom {

// A world as read from a file, before any of it enters the store: references between its parts
// are indices into its own lists (kNone for none), checked by the reader, so that building it
// into the store cannot fail half-way.
struct ImageRef {
    enum Kind : uint8_t { None = 0, Group, Camera, Light, Track };
    uint8_t kind = None;
    uint32_t index = kNone;
};

struct ImageMotion {
    Motion motion;          // handles in it are not used
    ImageRef chased;        // motion.chasedEntity
    uint32_t track = kNone; // motion.track
};

struct ImageBitmap {
    std::string fileName; // a plain file name, looked up in the bitmaps folder
    int16_t transparentIndex = -1;
    // How a .x file writes it, each texture path once as it stands ("a/tex.jpg"): a picture that
    // is not read is told of as the file names it. Empty for a world file, whose names are plain.
    std::vector<std::string> writtenAs;
    // The picture's own name where it differs from the file's ("wall" for "wall_2.bmp"); empty:
    // the file's name without its extension.
    std::string picture;
};

struct ImageAnimation {
    std::string name;
    bool saveFlag = true;
    std::vector<int32_t> times;
    std::array<std::vector<uint32_t>, 5> frames; // bitmap indices
};

struct ImageMaterial {
    Material material;     // fill and secondBitmap are replaced by the references below
    uint32_t fill = kNone; // bitmap (fill type 1) or animation (fill type 0)
    uint32_t second = kNone;
};

struct ImageGroup {
    uint32_t father = kNone; // an earlier group of the list, kNone for a top group
    uint32_t rank = 0;       // place in the creation order
    std::string name;
    bool disabled = false, isStatic = true, falling = false;
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 rotateReference, anchor;
    ImageMotion motion;
    double fallHeight = 0;
    int32_t fallThrough = 0;
};

struct ImagePolygon {
    uint32_t group = 0;
    uint32_t material = 0;
    uint16_t count = 0;
    uint8_t flags = 0; // Polygon::kDisabled, Polygon::kRotated
};

struct ImageCamera {
    Camera camera;
    ImageMotion motion;
};

struct ImageLight {
    Light light;
    ImageRef target;
};

struct ImageBackground {
    Background background;
    uint32_t bitmap = kNone;
};

// A point as a file holds it: the store keeps the normal apart (see World::SetNormal).
struct ImagePoint {
    double xyz[3] = {0, 0, 0};
    float uv[2] = {0, 0};
    Normal3 normal = {0, 0, 0};
};

// A patch (decal) as a file holds it: its father is a polygon of the image, its points lie on it.
struct ImagePatch {
    uint32_t father = 0;
    uint32_t material = 0;
    int32_t type = 1;
    uint8_t flags = 0; // Polygon::kDisabled, Polygon::kRotated
    struct Corner {
        double xyz[3] = {0, 0, 0};
        float uv[2] = {0, 0};
        double brightness = 0;
    };
    std::vector<Corner> points;
};

struct WorldImage {
    uint32_t saveFlags = 0;
    std::vector<ImageBitmap> bitmaps;
    std::vector<ImageAnimation> animations;
    std::vector<ImageMaterial> materials;
    std::vector<Track> tracks;
    std::vector<ImageGroup> groups; // fathers before their sub-groups
    // Sized unset: the reader writes every record (a million of them in a big world). This and
    // the big per-point lists below are whole pages, freed after the build just as the first
    // frame asks for its own: it takes them over with their pages in place (see UnmapPages).
    ScratchVector<ImagePolygon> polygons;
    std::vector<ImagePoint> points; // polygon by polygon
    // Or, from a world file, its point records where they lie in the file, checked by the reader
    // and decoded by the builder straight into the store (WorldFileReader::DecodePoint): the
    // points of a big world are then written once. The file must stay mapped until the build.
    const uint8_t* pointRecords = nullptr;
    size_t pointCount = 0;
    // Or, from a world file read in parts (WorldFileReader::ReadFrom), a way to read the checked
    // records [first, first + count) again into `out`; false when the file no longer holds them.
    std::function<bool(size_t first, size_t count, uint8_t* out)> readPointRecords;

    size_t PointCount() const { return points.size() + pointCount; }
    std::vector<std::pair<uint32_t, std::string>> polygonNames;
    PoolVector<std::pair<uint32_t, std::array<uint8_t, 3>>> pointRgb; // by point ordinal
    PoolVector<std::pair<uint32_t, double>> pointBrightness;
    PoolVector<std::pair<uint32_t, std::array<float, 2>>> pointUv2;
    std::vector<ImageCamera> cameras;
    std::vector<ImageLight> lights;
    std::vector<ImageBackground> backgrounds;
    bool hasEnvironment = false;
    uint8_t fogRgb[3] = {0, 0, 0};
    double fogIntensity = 0;
    uint32_t usedBackground = kNone;
    uint32_t currentCamera = kNone;
    std::vector<ImagePatch> patches;
    // Stored values of polygons and groups that differ from the defaults (PVAL, GVAL).
    struct PolygonRecord {
        uint32_t polygon = 0;
        PolygonValues values;
        bool bilinear = false;
    };
    struct GroupRecord {
        uint32_t group = 0;
        bool loadAsDisabled = false;
        int32_t controlNumber = 0, physicsRotationSpace = 0;
        Vec3 physicsRotation;
    };
    std::vector<PolygonRecord> polygonValues;
    std::vector<GroupRecord> groupValues;
};

} // namespace kestrom
