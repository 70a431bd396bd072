#pragma once

#include "base/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

// A layer: a bitmap stretched over a rectangle of every picture, in pixels.
struct Layer {
    uint32_t handle = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    uint32_t bitmap = 0;
    uint8_t glass = 0;
};

// What a dynamic shadow's cast is made from beside its own group, light and plane: the world's
// counts of edits to geometry, to what is shown and to the point pool, and the light's place.
struct ShadowSource {
    uint64_t edits = 0, shows = 0, pool = 0;
    int32_t lightType = 0;
    Vec3 location, direction;

    bool operator==(const ShadowSource& o) const {
        return edits == o.edits && shows == o.shows && pool == o.pool && lightType == o.lightType &&
               location.x == o.location.x && location.y == o.location.y && location.z == o.location.z &&
               direction.x == o.direction.x && direction.y == o.direction.y && direction.z == o.direction.z;
    }
};

// A group's shadow on a plane, cast from a light. A static one keeps the triangles it cast when it
// was made; a dynamic one casts again for a picture when its source has changed since the last.
struct ShadowCaster {
    uint32_t group = 0, light = 0; // handles
    double plane[4] = {0, 0, 1, 0};
    int32_t keep = 100; // percent of a shadowed pixel's colour kept
    bool dynamic = false;
    std::vector<Vec3> cast; // a static shadow's triangles on the plane, three corners each
    // A dynamic shadow's last cast, in the pieces it was cast in (three corners a triangle), and
    // what it was cast from; `kept` is empty when it must be cast again.
    std::vector<std::vector<Vec3>> kept;
    ShadowSource keptFrom;
    size_t keptPolygons = 0;
};

// The engine-wide state of the pictures' extras and of the collision tests, set through the
// engine family and dropped by QOR_engine_close. Everything here is off at start, and a picture
// with all of it off takes the renderer's plain path.
struct Effects {
    static Effects& Get();
    void Reset() { *this = Effects{}; }

    bool renderOnTop = false;
    bool ignoreBackFaces = false;
    bool ignoreDynamic = false;
    uint32_t marked = 0; // the marked polygon's handle
    int32_t stereoMode = 0;
    double eyeDistance = 0;
    // Set while a stereoscopic picture renders one eye: the screen's overlays (layers, the mark)
    // wait for the joined picture.
    bool eyePass = false;
    std::vector<Layer> layers;
    std::vector<ShadowCaster> shadows;

    static constexpr int32_t kStereoModes = 3;
};

} // namespace kestrom
