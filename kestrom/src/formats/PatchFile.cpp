/*
 * Moves patches, polygons tied to a father polygon, between the live world and a world file. Saved
 * picks the patches of the polygons being saved, and Write takes such a list and turns its store
 * indices into file indices. Build goes the other way and needs the father polygons to stand in
 * the world first. All three share the one PatchStore, which ties patch to father by handle.
 */
#include "formats/PatchFile.h"

#include "base/ByteReader.h"
#include "base/ByteSink.h"
#include "formats/WorldFileFormat.h"
#include "world/PatchStore.h"
#include "world/World.h"

namespace kestrom::patchfile {

namespace wf = worldformat;

std::vector<uint32_t> Saved(World& world, const std::vector<uint32_t>& polygons) {
    std::vector<uint32_t> out;
    PatchStore& store = PatchStore::Get();
    if (!store.Any())
        return out;
    store.Follow(world);
    // A patch whose handle resolves to no polygon is left out, so the list holds valid store
    // indices.
    for (const uint32_t p : polygons)
        if (const std::vector<uint32_t>* list = store.PatchesOf(world.polygons[p].handle))
            for (const uint32_t h : *list)
                if (const uint32_t i = world.PolygonIndex(static_cast<int32_t>(h)); i != kNone)
                    out.push_back(i);
    return out;
}

// Each index in patches must be a patch the store can find, with its father mapped in polygonFile.
void Write(ByteSink& out, const World& world, const std::vector<uint32_t>& patches,
           const std::vector<uint32_t>& polygonFile, const std::vector<uint32_t>& materialFile) {
    const PatchStore& store = PatchStore::Get();
    out.U32(static_cast<uint32_t>(patches.size()));
    for (const uint32_t pi : patches) {
        const Polygon& p = world.polygons[pi];
        const PatchStore::Patch& patch = *store.Find(p.handle);
        out.U32(polygonFile[world.PolygonIndex(static_cast<int32_t>(patch.father))]);
        out.U32(materialFile[p.material]);
        out.U8(static_cast<uint8_t>(patch.type));
        out.U8(static_cast<uint8_t>(((p.flags & Polygon::kDisabled) ? wf::kPolyDisabled : 0) |
                                    ((p.flags & Polygon::kRotated) ? wf::kPolyRotated : 0)));
        out.U16(p.count);
        for (uint32_t i = p.firstPoint; i < p.firstPoint + p.count; ++i) {
            const Point& pt = world.points[i];
            out.Bytes(pt.xyz, sizeof pt.xyz);
            out.F32(pt.uv[0]);
            out.F32(pt.uv[1]);
            // A point with no brightness entry is written as 0.0, which keeps every corner the
            // same size.
            const double* b = world.pointBrightness.Find(world.PointHandleAt(p, i));
            out.F64(b ? *b : 0.0);
        }
    }
}

void Build(World& world, const WorldImage& image, const std::vector<uint32_t>& polygons,
           const std::function<void(Polygon&, uint32_t)>& material) {
    PatchStore& store = PatchStore::Get();
    for (const ImagePatch& ip : image.patches) {
        const uint32_t father = polygons[ip.father];
        const uint32_t pi = world.CreatePolygon();
        for (const ImagePatch::Corner& c : ip.points) {
            const double rec[6] = {c.xyz[0], c.xyz[1], c.xyz[2], c.uv[0], c.uv[1], c.brightness};
            world.AddPoint(pi, rec);
        }
        Polygon& p = world.polygons[pi];
        // Only the new polygon's handle bits survive; its other flags give way to alive and the
        // image's.
        p.flags = static_cast<uint8_t>((p.flags & Polygon::kHandleBits) | Polygon::kAlive | ip.flags);
        material(p, ip.material);
        // Without the delete, a patch the store refuses would stay behind as a polygon without a
        // father.
        if (!store.Restore(world, father, pi, ip.type))
            world.DeletePolygon(pi);
    }
}

} // namespace kestrom::patchfile
