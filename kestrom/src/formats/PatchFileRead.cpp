/*
 * Parses the patch records into the image and checks each against the polygons and materials
 * already there, so both lists must be filled before Read runs. Nothing here touches the world.
 */
#include "base/ByteReader.h"
#include "formats/PatchFile.h"
#include "formats/WorldFileFormat.h"
#include "world/PatchStore.h"
#include "world/WorldEntities.h"

// Kept apart from the writing and building so that the file reader stands on its own (the
// loaders' fuzz targets build it alone).
namespace kestrom::patchfile {

namespace wf = worldformat;

namespace {

constexpr size_t kRecordBytes = 12; // without its points
// Three 8-byte coordinates, two 4-byte texture coordinates and an 8-byte brightness: 24 + 8 + 8.
constexpr size_t kCornerBytes = 40;

} // namespace

bool Read(ByteReader& in, WorldImage& image, std::string& error) {
    // The smallest valid record has three corners: 12 + 3 * 40 = 132 bytes.
    const uint32_t n = in.Count(kRecordBytes + 3 * kCornerBytes);
    image.patches.resize(n);
    for (ImagePatch& patch : image.patches) {
        patch.father = in.U32();
        patch.material = in.U32();
        patch.type = in.U8();
        const uint8_t flags = in.U8();
        const uint16_t count = in.U16();
        // Running out of data leaves the loop and returns false through Ok, with error left unset
        // here.
        if (!in.Ok())
            break;
        if (patch.father >= image.polygons.size() || patch.material >= image.materials.size()) {
            error = "patch names a missing polygon or material";
            return false;
        }
        if ((patch.type != PatchStore::kFromPolygon && patch.type != PatchStore::kEasy) || count < 3 ||
            (flags & ~(wf::kPolyDisabled | wf::kPolyRotated))) {
            error = "bad patch";
            return false;
        }
        // Checked before the resize, so a count of 65535 allocates nothing unless its 2621400
        // bytes are there.
        if (in.Remaining() < size_t{count} * kCornerBytes) {
            in.Fail();
            break;
        }
        patch.flags = static_cast<uint8_t>(((flags & wf::kPolyDisabled) ? Polygon::kDisabled : 0) |
                                           ((flags & wf::kPolyRotated) ? Polygon::kRotated : 0));
        patch.points.resize(count);
        for (ImagePatch::Corner& c : patch.points) {
            for (double& v : c.xyz)
                v = in.F64();
            c.uv[0] = in.F32();
            c.uv[1] = in.F32();
            c.brightness = in.F64();
        }
    }
    return in.Ok();
}

} // namespace kestrom::patchfile
