/*
 * Turns the frames, materials and meshes that XFileParser reads into the groups, materials,
 * bitmaps, polygons and points of a WorldImage. Materials are first kept as read, under ids that
 * index materials_, and become image materials when a face first uses them, so unused ones add
 * nothing to the image. AddMesh does most of the work: it makes the groups of the open frames,
 * picks a material per face and writes the transformed corners. Lookup maps keep image materials
 * and bitmaps from being added twice.
 */
#include "formats/XSceneBuilder.h"

#include "base/FileNames.h"
#include "base/HugePages.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

namespace {

// Clamps before scaling, so the result fits a byte: 0.5 gives 127.5, rounded to 128, and 1.7 gives
// 255.
uint8_t Channel(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

// Both kinds of slash count as separators: "art\wood.bmp" gives "wood.bmp". An empty result means
// no usable texture, and the callers treat it so.
std::string XSceneBuilder::TextureFile(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return FileNames::IsPlainName(base) ? base : std::string();
}

// Points are row vectors with the translation in elements 12 to 14, so `a` applies before `b`.
// Moving by 1 along x and then scaling by 2 gives m[12] = 1 * 2 = 2.
XMatrix Multiply(const XMatrix& a, const XMatrix& b) {
    XMatrix m{};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j)
            for (size_t k = 0; k < 4; ++k)
                m[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
    return m;
}

// The id is the material's index in materials_. A later material of the same name or GUID takes
// over the lookup, while ids handed out earlier still mean the earlier material.
uint32_t XSceneBuilder::AddMaterial(XMaterial material, const std::string& name, const XGuid& guid) {
    const auto id = static_cast<uint32_t>(materials_.size());
    materials_.push_back(std::move(material));
    if (!name.empty())
        byName_[name] = id;
    if (!guid.Empty())
        byGuid_[guid.text] = id;
    return id;
}

// The name is tried first, and the GUID also serves when the name is given but not found. `id` is
// left alone on failure.
bool XSceneBuilder::FindMaterial(const std::string& name, const XGuid& guid, uint32_t& id) const {
    if (!name.empty())
        if (const auto it = byName_.find(name); it != byName_.end()) {
            id = it->second;
            return true;
        }
    if (!guid.Empty())
        if (const auto it = byGuid_.find(guid.text); it != byGuid_.end()) {
            id = it->second;
            return true;
        }
    return false;
}

uint32_t XSceneBuilder::NewGroup(const std::string& name, uint32_t father) {
    const auto g = static_cast<uint32_t>(im_.groups.size());
    ImageGroup ig;
    ig.name = name;
    ig.father = father;
    ig.rank = g;
    im_.groups.push_back(std::move(ig));
    return g;
}

// Groups are made when a mesh needs them, so a frame with no mesh beneath it gets none. For a mesh
// in frame B inside A, A becomes group 0 and B group 1, and the mesh itself takes 2; a second mesh
// in B reuses both and takes 3. Fathers therefore come before their children.
uint32_t XSceneBuilder::FrameGroup() {
    uint32_t father = kNone;
    for (Frame& f : frames_) {
        if (f.group == kNone)
            f.group = NewGroup(f.name.empty() ? "frame" : f.name, father);
        father = f.group;
    }
    return father;
}

uint32_t XSceneBuilder::ImageMaterialOf(uint32_t material, const std::array<uint8_t, 3>* colour) {
    const uint32_t packed =
        colour ? uint32_t{(*colour)[0]} << 16 | uint32_t{(*colour)[1]} << 8 | (*colour)[2] : kNone;
    // The colour is part of the key because one file material can need several image materials:
    // {255, 128, 0} packs to 0xFF8000.
    const auto key = std::make_pair(material, packed);
    if (const auto it = imageMaterials_.find(key); it != imageMaterials_.end())
        return it->second;
    const XMaterial plain;
    const XMaterial& x = material == kNone ? plain : materials_[material];
    ImageMaterial im;
    for (size_t k = 0; k < 3; ++k)
        im.material.rgb[k] = colour ? (*colour)[k] : Channel(x.rgba[k]);
    im.material.fillType = 2;
    im.material.specularShining = static_cast<uint8_t>(std::lround(std::clamp(x.power, 0.0, 255.0)));
    if (material != kNone) {
        im.material.hasColours = 1;
        for (size_t k = 0; k < 3; ++k) {
            im.material.specularRgb[k] = Channel(x.specular[k]);
            im.material.emissiveRgb[k] = Channel(x.emissive[k]);
        }
    }
    if (const std::string base = TextureFile(x.texture); !base.empty()) {
        // The size before the push is the index the new bitmap will get. Paths with the same base
        // name share one bitmap, and writtenAs gathers their different spellings.
        auto [it, added] = bitmaps_.try_emplace(base, static_cast<uint32_t>(im_.bitmaps.size()));
        if (added)
            im_.bitmaps.push_back({base, -1, {}, {}});
        std::vector<std::string>& written = im_.bitmaps[it->second].writtenAs;
        if (std::find(written.begin(), written.end(), x.texture) == written.end())
            written.push_back(x.texture);
        im.material.fillType = 1;
        im.fill = it->second;
    }
    const auto index = static_cast<uint32_t>(im_.materials.size());
    im_.materials.push_back(im);
    imageMaterials_.emplace(key, index);
    return index;
}

// On failure the groups and polygons added so far stay in the image, and the caller has to discard
// it.
bool XSceneBuilder::AddMesh(const XMesh& mesh, const XMatrix& m, std::string& error) {
    const uint32_t father = FrameGroup();
    std::string name = mesh.name;
    if (name.empty())
        name = frames_.empty() || frames_.back().name.empty() ? "mesh" : frames_.back().name;
    const uint32_t group = NewGroup(name, father);

    // Normals follow the inverse transpose of the linear part: its cofactors, signed by the
    // determinant. A mirroring transform also turns faces round, so their points reverse.
    const double a[3][3] = {{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}};
    // The cyclic indices give each cofactor its sign already. Dividing by the determinant is left
    // out because normals are scaled to length 1 later, so just its sign matters. Stretching x by
    // 2 turns the normal (1, 1, 0) into (1, 2, 0) before scaling.
    double cof[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cof[i][j] = a[(i + 1) % 3][(j + 1) % 3] * a[(i + 2) % 3][(j + 2) % 3] -
                        a[(i + 1) % 3][(j + 2) % 3] * a[(i + 2) % 3][(j + 1) % 3];
    const double det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
    const bool mirrored = det < 0;
    const double sign = mirrored ? -1 : 1;

    const size_t faces = mesh.Faces();
    // Relies on the leading start entry being present even without normals, since Faces appends
    // only the ends: one entry gives 0 faces, while none would wrap round.
    const size_t normalFaces = mesh.normalFaceStart.size() - 1;
    const size_t uvCount = mesh.uv.size() / 2;
    const bool coloured = !mesh.hasColour.empty();
    ReserveLarge(im_.polygons, faces);
    ReserveLarge(im_.points, mesh.faceIndex.size());
    uint32_t lastMaterial = kNone, lastImageMaterial = kNone;
    // Starts as true to force a lookup for the first face, whose material may be kNone just like
    // lastMaterial.
    bool lastColoured = true;
    for (size_t f = 0; f < faces; ++f) {
        const uint32_t* face = mesh.faceIndex.data() + mesh.faceStart[f];
        const size_t count = mesh.faceStart[f + 1] - mesh.faceStart[f];
        if (count < 3)
            continue; // points and lines are not polygons
        uint32_t material = kNone;
        if (!mesh.materials.empty()) {
            // When the list is shorter than the faces, its last entry serves the rest: a single
            // entry covers the whole mesh.
            const uint32_t k =
                mesh.faceMaterial.empty() ? 0 : mesh.faceMaterial[std::min(f, mesh.faceMaterial.size() - 1)];
            material = mesh.materials[k];
        }
        // Vertex colours colour the faces that show no texture: the mean of their vertices'.
        std::array<uint8_t, 3> colour{};
        bool useColour = false;
        if (coloured && (material == kNone || TextureFile(materials_[material].texture).empty())) {
            double sum[3] = {0, 0, 0};
            size_t n = 0;
            // Vertices without a colour are left out of the mean: reds of 1 and 0 beside an
            // uncoloured vertex give 0.5, not 0.33.
            for (size_t k = 0; k < count; ++k)
                if (mesh.hasColour[face[k]]) {
                    for (size_t c = 0; c < 3; ++c)
                        sum[c] += mesh.colours[face[k] * 3 + c];
                    ++n;
                }
            if (n > 0) {
                for (size_t c = 0; c < 3; ++c)
                    colour[c] = Channel(sum[c] / static_cast<double>(n));
                useColour = true;
            }
        }
        // Faces mostly share their neighbour's material: look it up only when it changes.
        if (material != lastMaterial || useColour || lastColoured) {
            lastImageMaterial = ImageMaterialOf(material, useColour ? &colour : nullptr);
            lastMaterial = material;
            lastColoured = useColour;
        }
        ImagePolygon p;
        p.group = group;
        p.material = lastImageMaterial;
        // Fits, as the parser refuses faces of more than UINT16_MAX points.
        p.count = static_cast<uint16_t>(count);
        // The polygon's `count` points are pushed next, so points lie in polygon order and a
        // skipped face must add neither.
        im_.polygons.push_back(p);

        const uint32_t* normalFace = nullptr;
        // A normal face with a different number of corners cannot be matched to this one, so its
        // normals are left unused.
        if (f < normalFaces && mesh.normalFaceStart[f + 1] - mesh.normalFaceStart[f] == count)
            normalFace = mesh.normalFaceIndex.data() + mesh.normalFaceStart[f];
        for (size_t k = 0; k < count; ++k) {
            // The same index serves the vertex and its normal, so they stay paired when the order
            // is reversed.
            const size_t at = mirrored ? count - 1 - k : k;
            const uint32_t vi = face[at];
            const double* v = mesh.positions.data() + size_t{vi} * 3;
            const double x = v[0] * m[0] + v[1] * m[4] + v[2] * m[8] + m[12];
            const double y = v[0] * m[1] + v[1] * m[5] + v[2] * m[9] + m[13];
            const double z = v[0] * m[2] + v[1] * m[6] + v[2] * m[10] + m[14];
            // Finite input can still overflow here, as with a coordinate of 1e300 scaled by 1e10.
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
                error = "a transformed vertex is out of range";
                return false;
            }
            ImagePoint pt;
            // The second and third axes change places, so (1, 2, 3) is stored as (1, 3, 2). The
            // normal below must follow the same swap.
            pt.xyz[0] = x;
            pt.xyz[1] = z;
            pt.xyz[2] = y;
            if (vi < uvCount) {
                pt.uv[0] = mesh.uv[size_t{vi} * 2];
                pt.uv[1] = mesh.uv[size_t{vi} * 2 + 1];
            }
            if (normalFace) {
                const double* n = mesh.normals.data() + size_t{normalFace[at]} * 3;
                const double rx = (n[0] * cof[0][0] + n[1] * cof[1][0] + n[2] * cof[2][0]) * sign;
                const double ry = (n[0] * cof[0][1] + n[1] * cof[1][1] + n[2] * cof[2][1]) * sign;
                const double rz = (n[0] * cof[0][2] + n[1] * cof[1][2] + n[2] * cof[2][2]) * sign;
                const double len = std::sqrt(rx * rx + ry * ry + rz * rz);
                // A zero normal, or one flattened by the transform, has no direction to scale, so
                // the point keeps its initial normal.
                if (len > 0 && std::isfinite(len)) {
                    pt.normal[0] = static_cast<float>(rx / len);
                    pt.normal[1] = static_cast<float>(rz / len);
                    pt.normal[2] = static_cast<float>(ry / len);
                }
            }
            im_.points.push_back(pt);
        }
    }
    return true;
}

} // namespace kestrom
