#pragma once

#include "AutoNormals.h"
#include "EarClipper.h"
#include "Lighting.h"
#include "Rasteriser.h"
#include "ThreadPool.h"
#include "Vec3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrom {

class Surface;
class ViewTransform;
class World;
struct Camera;

// Renders the world as a camera sees it into a surface's picture.
//
// A frame has three stages: the drawable polygons are listed (enabled groups under the group to
// render, enabled polygons); worker threads then turn slices of that list into screen triangles
// (back-face culling, vertex lighting and fog, clipping at the near plane, ear clipping) and sort
// the opaque ones into the bands of rows they touch; finally each thread owns a band and draws
// its opaque triangles with the depth buffer, the background into the pixels they left empty,
// then the glass back to front.
class Renderer {
public:
    static Renderer& Get();

    bool Render(Surface& surface, const Camera& camera);

    // 0 renders the whole world; another group renders only it and what hangs under it.
    int32_t groupToRender = 0;
    void SetThreads(int32_t threads);
    int32_t Threads() const;

private:
    Renderer();
    struct ClipVertex {
        Vec3 c;
        float a[kAttrCount];
    };
    struct Slice {
        std::vector<RasterTriangle> solid, glass;
        // Per band, the indices into `solid` of the triangles that may touch its rows, in order.
        std::vector<std::vector<uint32_t>> bins;
        std::vector<ClipVertex> in, out;
        // Scratch for cutting a clipped polygon into triangles (concave ones by ear clipping).
        std::vector<RasterVertex> projected;
        std::vector<Vec3> outline;
        std::vector<uint32_t> corners;
        EarClipper clipper;
    };

    // A point's brightness factor as last looked up, valid while its handle matches.
    struct Brightness {
        uint32_t handle = 0;
        double factor = 1;
    };

    void Gather(World& world);
    int32_t ShadeOf(const World& world, uint32_t polygon);
    void PrepareBands(int32_t height, int32_t bands);
    void BuildSlice(World& world, const ViewTransform& view, Slice& slice, size_t from, size_t to);
    double BrightnessOf(const World& world, uint32_t poolIndex);
    // Fills the rows' pixels that no opaque polygon covered (depth still -FLT_MAX).
    void DrawBackground(const ViewTransform& view, uint32_t* pixels, int32_t width, size_t stride,
                        const float* depth, int32_t y0, int32_t y1) const;

    std::vector<uint32_t> drawable_;
    std::vector<uint32_t> stack_;
    std::vector<int32_t> shadeOfMaterial_;
    std::vector<RasterShade> shades_;
    std::vector<Slice> slices_;
    std::vector<const RasterTriangle*> glass_;
    Lighting lighting_;
    AutoNormals autoNormals_;
    const std::vector<float>* normals_ = nullptr;
    std::vector<int32_t> bandOfRow_;
    std::vector<Brightness> brightness_;
    uint64_t brightnessVersion_ = 0;
    PaletteImage sky_;
    double seconds_ = 0;
};

} // namespace kestrom
