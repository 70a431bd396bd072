#pragma once

#include "formats/WorldImage.h"
#include "formats/XTokens.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrom {

// A DirectX material as the file gives it.
struct XMaterial {
    double rgba[4] = {1, 1, 1, 1};
    double power = 0;
    double specular[3] = {0, 0, 0};
    double emissive[3] = {0, 0, 0};
    std::string texture; // as written, with any folders
};

// One Mesh object as read, before any transform. Faces are flat lists: face f holds the indices
// faceIndex[faceStart[f] .. faceStart[f + 1]); normals have a face list of their own.
struct XMesh {
    std::string name;
    std::vector<double> positions; // x, y, z per vertex
    std::vector<uint32_t> faceStart{0}, faceIndex;
    std::vector<double> normals; // x, y, z per normal
    std::vector<uint32_t> normalFaceStart{0}, normalFaceIndex;
    std::vector<float> uv;              // u, v per vertex
    std::vector<float> colours;         // r, g, b per vertex (MeshVertexColors)
    std::vector<uint8_t> hasColour;     // per vertex
    std::vector<uint32_t> faceMaterial; // per face, as listed (fewer than the faces: the last repeats)
    std::vector<uint32_t> materials;    // XSceneBuilder material ids

    size_t Vertices() const { return positions.size() / 3; }
    size_t Faces() const { return faceStart.size() - 1; }
};

using XMatrix = std::array<double, 16>; // row-major, row vectors: v' = v * M
constexpr XMatrix kXIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
XMatrix Multiply(const XMatrix& a, const XMatrix& b);

// Turns the frames, materials and meshes of a DirectX file into a WorldImage: each mesh is a
// group of its own, under the groups of the frames that hold it (frames holding no mesh make no
// group); each face is a polygon whose points carry the transformed positions, normals and
// texture coordinates. DirectX is left-handed with y up; this engine is right-handed with z up,
// so y and z swap: the swap is a mirror, and with DirectX's clockwise fronts it keeps every
// face's front where it was.
class XSceneBuilder {
public:
    explicit XSceneBuilder(WorldImage& image) : im_(image) {}

    void EnterFrame(const std::string& name) { frames_.push_back({name, kNone}); }
    void LeaveFrame() { frames_.pop_back(); }

    // A material read in full; a name or GUID lets later references find it.
    uint32_t AddMaterial(XMaterial material, const std::string& name, const XGuid& guid);
    // The material a reference names: by name when it has one, else by GUID.
    bool FindMaterial(const std::string& name, const XGuid& guid, uint32_t& id) const;

    bool AddMesh(const XMesh& mesh, const XMatrix& toWorld, std::string& error);

    // The picture file a texture path in any form names ("textures/brick.bmp", "C:\\art\\wood.bmp",
    // ".\\test.png"): the file name at its end, looked for beside the mesh and in its bitmaps
    // folders only; empty when that is not a plain name.
    static std::string TextureFile(const std::string& path);

private:
    struct Frame {
        std::string name;
        uint32_t group;
    };
    uint32_t NewGroup(const std::string& name, uint32_t father);
    uint32_t FrameGroup();
    uint32_t ImageMaterialOf(uint32_t material, const std::array<uint8_t, 3>* colour);

    WorldImage& im_;
    std::vector<Frame> frames_;
    std::vector<XMaterial> materials_;
    std::map<std::string, uint32_t> byName_;
    std::map<std::string, uint32_t> byGuid_;
    std::map<std::string, uint32_t> bitmaps_;                          // base name -> image bitmap
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> imageMaterials_; // (material, colour or kNone)
    uint32_t plain_ = kNone;                                           // white, for meshes without materials
};

} // namespace kestrom
