#pragma once

#include "base/Vec3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrom {

constexpr uint32_t kNone = 0xFFFFFFFFu;

using Normal3 = std::array<float, 3>;

// A point of a polygon. Points of one polygon lie next to each other in the world's point pool,
// so a polygon names them by its first index and count and a point needs no owner field.
// Stored normals, colour and brightness are rare and kept beside the pool (see World), and so is
// the handle: most points carry the handles given out right after their polygon's, in order, so
// the polygon's handle says them (World::PointHandle).
struct Point {
    double xyz[3];
    float uv[2];
};

// Fill and surface values shared by many polygons; interned so a polygon stores one index.
struct Material {
    uint8_t fillType = 2; // 0 2D animation, 1 bitmap, 2 plain colour
    uint8_t rgb[3] = {255, 255, 255};
    uint32_t fill = 0;         // bitmap or animation handle
    uint32_t secondBitmap = 0; // light map
    double lightDiminution = 0;
    int32_t brightness = 0;
    int32_t orientation = 0;
    int16_t transparentIndex = -1;
    uint8_t translucent = 0;
    uint8_t specularShining = 0;
    // How much of the lights' ambient, diffuse and specular parts the surface takes, in percent.
    int32_t ambient = 100, diffuse = 100, specular = 100;
    // The polygon's own light (QOR_polygon_set_light), shown in place of the lights' light.
    uint8_t hasLight = 0;
    uint8_t light[3] = {0, 0, 0};
    // Bitmaps drawn with bilinear filtering instead of the nearest texel.
    uint8_t bilinear = 0;
    // Lit at its points' own normals also while the vertex normals are found automatically.
    uint8_t ownNormals = 0;
    // The specular and emissive colours a DirectX material gave the surface (hasColours 1), kept
    // and saved with it; the renderer draws neither.
    uint8_t hasColours = 0;
    uint8_t specularRgb[3] = {0, 0, 0};
    uint8_t emissiveRgb[3] = {0, 0, 0};

    // Gives the surface its own light, or takes it off (rgb null).
    void SetLight(const uint8_t* rgb) {
        hasLight = rgb ? 1 : 0;
        for (int k = 0; k < 3; ++k)
            light[k] = rgb ? rgb[k] : 0;
    }

    bool operator==(const Material&) const = default;
};

struct Polygon {
    uint32_t handle = 0;
    uint32_t group = kNone; // group index, kNone while the polygon belongs to no group
    uint32_t prev = kNone, next = kNone;
    uint32_t firstPoint = 0;
    uint16_t count = 0;
    uint8_t flags = 0;
    uint8_t edited = 0; // one bit per geometry cache that has yet to see its points change
    uint32_t material = 0;

    static constexpr uint8_t kAlive = 1, kDisabled = 2, kRotated = 4;
    // How the points' handles are kept (World::PointHandle): none set, the k-th point's handle is
    // handle + 1 + k; kReversedHandles, handle + count - k (a flip); kOwnHandles, listed beside.
    static constexpr uint8_t kReversedHandles = 8, kOwnHandles = 16;
    static constexpr uint8_t kHandleBits = kReversedHandles | kOwnHandles;
    // The flags a copy takes: how the handles are kept follows the copy's own points.
    uint8_t CopiedFlags() const { return static_cast<uint8_t>(flags & ~kHandleBits); }
};

// Chase, track and physics values that groups and cameras both carry; stored, not simulated.
struct Motion {
    int32_t chaseType = 0;
    std::string nameToChase;
    uint32_t chasedEntity = 0;
    Vec3 chaseOffset;
    double chaseDistance = 0, chaseSoftness = 0;
    std::string trackName;
    uint32_t track = 0;
    Vec3 trackOffset;
    int32_t nextPointOnTrack = 0;
    double absoluteSpeed = 0;
    Vec3 speed;
    Vec3 force;
    double friction = 0, elasticity = 0, maxSpeed = 0;
};

struct Group {
    uint32_t handle = 0;
    bool alive = false;
    bool disabled = false;
    bool isStatic = true;
    uint32_t father = kNone; // kNone only for the hidden world root
    uint32_t firstChild = kNone, lastChild = kNone, prevSibling = kNone, nextSibling = kNone;
    uint32_t allPrev = kNone, allNext = kNone; // creation order of every live group
    uint32_t firstPoly = kNone, lastPoly = kNone;
    uint64_t subtreePolys = 0; // polygons of the group and every sub-group
    std::string name;
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 rotateReference;
    Vec3 anchor; // the location while the group holds no points
    // Cached extent along the group's own axes, of every point of the group and its sub-groups.
    bool boxValid = false;
    bool boxEmpty = true;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    // Per geometry cache, what changed in the group's own polygons since that cache last looked.
    uint8_t edits[3] = {0, 0, 0};
    static constexpr uint8_t kMembersEdited = 1, kPlaceEdited = 2;
    Motion motion;
    bool falling = false;
    double fallHeight = 0;
    int32_t fallThrough = 0;
    // Kept and saved for the programs that read them: disabled when a world file brings the
    // group in, a control number, and a physics rotation (its space and turns about x, y, z).
    bool loadAsDisabled = false;
    int32_t controlNumber = 0;
    int32_t physicsRotationSpace = 0;
    Vec3 physicsRotation;
};

struct Camera {
    uint32_t handle = 0;
    bool alive = false;
    std::string name;
    Vec3 location;
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; // view direction, left, up
    double zoom = 60;                                 // horizontal field of view, degrees
    double distanceFromEye = 1;                       // eye to the projection plane, world units
    double tilt = 0, head = 0, bank = 0, focus = 0;
    bool perspective = true;
    int32_t parallelWidth = 0, parallelHeight = 0;
    bool saveFlag = true;
    Motion motion;
    int64_t window = 0; // its surface: the window it was last made current for or rendered into
};

struct Light {
    uint32_t handle = 0;
    bool alive = false;
    std::string name;
    // A new light is an omni light with all three parts, decaying linearly once it has a reach.
    int32_t type = 58;
    Vec3 location;
    Vec3 direction = {1, 0, 0};
    uint8_t rgb[3] = {255, 255, 255};
    double ambient = 0, diffuse = 1, specular = 0, specularShining = 0, reach = 0;
    uint32_t target = 0;
    bool disabled = false;
    bool rayTracing = false;
    bool saveFlag = true;
    bool activateBeforeRender = false;
    int32_t activateOperation = 0;
    // The settings the renderer lights with, taken by the last activation; null until the light
    // is first activated, while it lights with its current settings.
    std::shared_ptr<const Light> activated;
    // Taken out of the lighting (QOR_light_remove_light) until its next activation.
    bool removed = false;
};

struct Track {
    uint32_t handle = 0;
    bool alive = false;
    std::string name;
    bool cyclic = false;
    std::vector<Vec3> points;
    bool saveFlag = true;
};

struct Background {
    uint32_t handle = 0;
    bool alive = false;
    std::string name;
    uint32_t bitmap = 0;
    double bottom = 0, bottomIntensity = 0, distance = 0, intensityStep = 0;
    bool saveFlag = true;
};

} // namespace kestrom
