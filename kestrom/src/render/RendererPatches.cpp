// The renderer's patches: one more slice of screen triangles per view, made after the drawn
// polygons' slices, so a world without patches never comes here.
#include "render/FogShare.h"
#include "render/GlassCodes.h"
#include "render/Renderer.h"
#include "world/PatchStore.h"
#include "world/PointBrightness.h"
#include "world/World.h"

#include <algorithm>

namespace kestrom {

namespace {

// Whether the renderer shows polygon `fi`: enabled, of three points or more, in a group inside
// `root` whose fathers are all enabled.
bool Shown(const World& world, const Polygon& f, uint32_t root) {
    if ((f.flags & Polygon::kDisabled) || f.count < 3 || f.group == kNone)
        return false;
    // The climb goes on past `root` to the topmost group, since a disabled father above the group
    // to render hides the polygon as well; finding `root` alone cannot end it.
    bool inside = false;
    for (uint32_t g = f.group; g != kNone; g = world.groups[g].father) {
        if (world.groups[g].disabled)
            return false;
        inside = inside || g == root;
    }
    return inside;
}

} // namespace

void Renderer::QueuePatches(World& world, Frame& frame) {
    const PatchStore& store = PatchStore::Get();
    const ViewTransform& view = *frame.view;
    // Zero stands for the whole world, rooted at group index 0. A handle that names no group
    // leaves before a slice is taken, so `frame.used` stays as it was.
    const uint32_t root = groupToRender == 0 ? 0 : world.GroupIndex(groupToRender);
    if (root == kNone)
        return;
    if (frame.slices.size() <= frame.used)
        frame.slices.resize(frame.used + 1);
    // Taken only after the resize, which may move the slices. The slice may still hold an earlier
    // picture's triangles and bins, so its lists are emptied before use.
    Slice& slice = frame.slices[frame.used];
    slice.solid.clear();
    slice.glass.clear();
    slice.bins.resize(static_cast<size_t>(frame.bands));
    slice.reach.resize(static_cast<size_t>(frame.bands));
    for (std::vector<uint32_t>& bin : slice.bins)
        bin.clear();
    for (std::vector<RasterReach>& reach : slice.reach)
        reach.clear();

    const bool lit = lighting_.Active();
    const bool brightnessSet = world.pointBrightness.AnyDims();
    const double fogDensity = world.fogIntensity > 0 ? world.fogIntensity : 0;
    const Vec3 eye = view.Eye();
    const double nearD = view.Near();
    const float width = static_cast<float>(view.Width()), height = static_cast<float>(view.Height());

    // A screen triangle of the patch, binned as the polygons' are.
    auto add = [&](bool glass, uint32_t material, const RasterVertex* const corner[3]) {
        // `nearest` is the greatest depth key, because keys grow towards the viewer: depths 2 and
        // 4 give 0.5 and 0.25 in perspective, -2 and -4 in a parallel view.
        float minX = corner[0]->x, maxX = minX, minY = corner[0]->y, maxY = minY, nearest = corner[0]->z;
        for (int c = 1; c < 3; ++c) {
            minX = std::min(minX, corner[c]->x);
            maxX = std::max(maxX, corner[c]->x);
            minY = std::min(minY, corner[c]->y);
            maxY = std::max(maxY, corner[c]->y);
            nearest = std::max(nearest, corner[c]->z);
        }
        if (maxX < 0 || minX > width || maxY < 0 || minY > height || !(minY <= maxY))
            return;
        int32_t rowA = 0, rowB = 0;
        RowsOf(minY, maxY, 0, view.Height(), rowA, rowB);
        if (rowA >= rowB)
            return;
        RasterTriangle t;
        for (int c = 0; c < 3; ++c)
            t.v[c] = *corner[c];
        // The material's index stands in for the shade until the finish, which looks it up through
        // ShadeOfKey.
        t.shade = material;
        // Glass goes into no band's bin: it is drawn back to front after the opaque triangles, not
        // in the order made here.
        if (glass) {
            slice.glass.push_back(t);
            return;
        }
        slice.solid.push_back(t);
        const auto index = static_cast<uint32_t>(slice.solid.size() - 1);
        // `rowB` is one past the last row. With rows 90 to 109 touched, and rows 90 and 109 in
        // bands 2 and 3, the index goes into both bins.
        for (int32_t b = frame.bandOfRow[static_cast<size_t>(rowA)],
                     last = frame.bandOfRow[static_cast<size_t>(rowB - 1)];
             b <= last; ++b) {
            std::vector<uint32_t>& bin = slice.bins[static_cast<size_t>(b)];
            std::vector<RasterReach>& reach = slice.reach[static_cast<size_t>(b)];
            // Each reach covers 32 triangles of the bin, so the test must come before the push:
            // the 33rd triangle finds 32 in the bin and opens the second reach.
            if (bin.size() % 32 == 0)
                reach.emplace_back();
            reach.back().Add(minX, maxX, rowA, rowB, nearest);
            bin.push_back(index);
        }
    };

    for (const auto& [father, list] : store.Fathers()) {
        const uint32_t fi = world.PolygonIndex(static_cast<int32_t>(father));
        if (fi == kNone || !Shown(world, world.polygons[fi], root))
            continue;
        const Polygon& f = world.polygons[fi];
        const Vec3 front = world.NewellNormal(f) * -1.0;
        const Vec3 p0 = world.PointPos(f.firstPoint);
        // Seen exactly when the father is: the same winding rule.
        if (view.Perspective()) {
            // The eye must lie strictly on the front side of the father's plane. Edge-on fathers
            // are skipped, and so are those with a zero normal.
            if (!(Dot(front, eye - p0) > 0))
                continue;
        } else if (!(view.ToCamera(eye + front).x - view.ToCamera(eye).x < 0)) {
            // A parallel view has one direction for all points, so only the normal's part along
            // the depth axis counts: it must lead towards the viewer, making the depth smaller. A
            // zero normal fails here too, so the normalising below never gets one.
            continue;
        }
        const Vec3 unit = Normalized(front);
        // The patch lies in its father's plane or close to it, so its corners are moved along the
        // front by the store's offset. The unit normal makes that distance the same whatever the
        // father's size.
        const Vec3 lift = unit * store.offset;
        // Lit like the father: its lights, its light diminution and its own light.
        const Material& fm = world.MaterialOf(f);
        // A diminution of 25 keeps 0.75 of the light; values outside 0 to 100 are clamped, so the
        // share stays between 0 and 1.
        const double keep = 1.0 - std::clamp(fm.lightDiminution, 0.0, 100.0) / 100.0;
        for (const uint32_t h : list) {
            const uint32_t pi = world.PolygonIndex(static_cast<int32_t>(h));
            if (pi == kNone)
                continue;
            const Polygon& p = world.polygons[pi];
            if ((p.flags & Polygon::kDisabled) || p.count < 3)
                continue;
            // Blending and fill come from the patch's own material, while the light comes from the
            // father's.
            const bool glass = KnownGlass(world.MaterialOf(p).translucent);
            // The patch's fill is found with the polygons' at the finish.
            if (shadeWanted_.size() <= p.material)
                shadeWanted_.resize(world.MaterialCount(), 0);
            // A material that no drawn polygon uses would otherwise have no shade found for it.
            // The mark lists it once however many patches share it, and a list that has grown can
            // no longer pass for the one kept from the last finish.
            if (!shadeWanted_[p.material]) {
                shadeWanted_[p.material] = 1;
                queuedMaterials_.push_back(p.material);
                listKept_ = false;
            }

            slice.in.resize(p.count);
            bool inFront = true;
            for (uint32_t k = 0; k < p.count; ++k) {
                const uint32_t i = p.firstPoint + k;
                const Point& pt = world.points[i];
                const Vec3 pos = Load3(pt.xyz);
                ClipVertex& cv = slice.in[k];
                cv.c = view.ToCamera(pos + lift);
                inFront = inFront && cv.c.x >= nearD;
                cv.a[kAttrU] = pt.uv[0];
                cv.a[kAttrV] = pt.uv[1];
                double bright = 1.0;
                if (brightnessSet)
                    if (const double* b = world.pointBrightness.Find(world.PointHandle(p, k)))
                        bright = PointBrightness::Factor(*b);
                // The father's own light wins over the world's lights; with neither, the point's
                // brightness stands alone. An own light of 204 with `keep` 0.75 and brightness 1
                // gives 204 * 0.75 / 255 = 0.6. The lights are taken at the unlifted position,
                // with the father's normal for every corner.
                Vec3 light{bright, bright, bright};
                if (fm.hasLight)
                    light = Vec3{double(fm.light[0]), double(fm.light[1]), double(fm.light[2])} *
                            (keep * bright / 255);
                else if (lit)
                    light = lighting_.At(world, f.group, pos, unit) * (keep * bright);
                cv.a[kAttrRed] = static_cast<float>(light.x);
                cv.a[kAttrGreen] = static_cast<float>(light.y);
                cv.a[kAttrBlue] = static_cast<float>(light.z);
                cv.a[kAttrFog] = FogShare(fogDensity, cv.c.x);
            }
            // Cut at the near plane, as the polygons are.
            if (!inFront)
                ClipAtNear(slice.in, nearD, slice.out);
            // Clipping changes the corner count: a triangle with one corner behind the near plane
            // comes out with four, and a patch wholly behind it with none.
            const std::vector<ClipVertex>& clipped = inFront ? slice.in : slice.out;
            if (clipped.size() < 3)
                continue;
            const size_t count = clipped.size();
            slice.screen.resize(count);
            for (size_t i = 0; i < count; ++i) {
                RasterVertex& rv = slice.screen[i];
                double x, y;
                view.ToScreen(clipped[i].c, x, y);
                rv.x = static_cast<float>(x);
                rv.y = static_cast<float>(y);
                // Attributes are stored times the weight because they vary linearly over the
                // screen only in that form: at depth 4 a `u` of 2 is kept as 0.5 with weight 0.25.
                // In a parallel view the weight is 1, so the depth key must come from the depth
                // itself.
                const double weight = view.Perspective() ? 1.0 / clipped[i].c.x : 1.0;
                rv.w = static_cast<float>(weight);
                rv.z = view.Perspective() ? rv.w : static_cast<float>(-clipped[i].c.x);
                for (int q = 0; q < kAttrCount; ++q)
                    rv.a[q] = clipped[i].a[q] * rv.w;
            }
            if (count == 3) {
                slice.corners.assign({0u, 1u, 2u});
            } else {
                // Ears are cut in camera space, before projection. `screen` keeps the order of
                // `clipped`, so the resulting corner numbers serve for both.
                slice.outline.resize(count);
                for (size_t i = 0; i < count; ++i)
                    slice.outline[i] = clipped[i].c;
                slice.clipper.Triangulate(slice.outline, EarClipper::NewellNormal(slice.outline),
                                          slice.corners);
            }
            for (size_t i = 0; i + 2 < slice.corners.size(); i += 3) {
                const RasterVertex* corner[3];
                for (size_t c = 0; c < 3; ++c)
                    corner[c] = &slice.screen[slice.corners[i + c]];
                add(glass, p.material, corner);
            }
        }
    }
    // The counters are shared by all slices of the picture, so this slice adds its totals once at
    // its end. They are plain sums, for which relaxed order is enough.
    for (size_t b = 0; b < slice.bins.size(); ++b)
        if (const auto binned = static_cast<uint32_t>(slice.bins[b].size()))
            frame.binned[b].fetch_add(binned, std::memory_order_relaxed);
    // Counted last, once the slice is complete, and even when no patch was visible: its lists are
    // then empty.
    ++frame.used;
}

} // namespace kestrom
