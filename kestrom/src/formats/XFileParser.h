#pragma once

#include "base/HugePages.h"
#include "formats/XSceneBuilder.h"
#include "formats/XTemplates.h"
#include "formats/XTokens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace kestrom {

// Reads the data objects of a DirectX file from either token reader (XTextTokens,
// XBinaryTokens) by the standard templates of XTemplates' table: Frame, FrameTransformMatrix, Mesh,
// MeshNormals, MeshTextureCoords, MeshVertexColors, MeshMaterialList, Material and TextureFilename.
// Template declarations and every other object (animations, skin weights, headers, unknown
// types) are skipped by their braces or tokens. Objects may be named, carry a GUID, or be
// references "{ Name }", "{ Name <GUID> }", "{ <GUID> }"; a material reference takes the
// material defined earlier. Every count is checked against what the rest of the file can hold
// before anything is read for it, and arrays grow as their items arrive.
template <class Tokens> class XFileParser {
public:
    XFileParser(Tokens& tokens, XSceneBuilder& scene, std::string& error)
        : t_(tokens), scene_(scene), error_(error) {}

    bool File() {
        while (t_.Peek() != XToken::End)
            if (!Object(kXIdentity, 0))
                return false;
        return true;
    }

    // After File failed: whether the file ended before what it began was whole (it stopped where
    // the file ends, or a count asks for more than the rest of the file holds).
    bool CutShort() const { return cutShort_; }

private:
    static constexpr int kMaxDepth = 256;
    // Items reserved ahead of reading: enough for most meshes, never a large claim on memory
    // for a count that the file does not back up.
    static constexpr uint64_t kReserve = 1 << 16;

    bool Fail(const char* why, bool shortOfValues = false) {
        if (error_.empty()) {
            error_ = std::string(why) + " (at byte " + std::to_string(t_.Offset()) + ")";
            cutShort_ = shortOfValues || t_.RanOut() || t_.Peek() == XToken::End;
        }
        return false;
    }

    // A count of items of `values` numbers each that the rest of the file can hold.
    bool Count(uint32_t& n, uint64_t values) {
        if (!t_.Int(n))
            return Fail("a count was expected");
        if (uint64_t{n} * values > t_.ValuesLeft())
            return Fail("a count is larger than the file can hold", true);
        return true;
    }
    bool Floats(double* out, size_t n) {
        for (size_t k = 0; k < n; ++k)
            if (!t_.Float(out[k]))
                return Fail("a number was expected");
        return true;
    }
    bool Index(uint32_t& v, size_t limit, const char* why) {
        if (!t_.Int(v))
            return Fail("an index was expected");
        if (v >= limit)
            return Fail(why);
        return true;
    }

    // "Type [name] [<GUID>] {" up to and including the brace, and a GUID just inside it.
    bool Header(std::string& type, std::string& name, XGuid& guid) {
        name.clear();
        guid = XGuid{};
        if (!t_.Name(type))
            return Fail("an object type was expected");
        if (t_.NameFollows() && !t_.Name(name))
            return Fail("an object name was expected");
        if (t_.Peek() == XToken::Guid && !t_.Guid(guid))
            return Fail("a malformed GUID");
        if (!t_.Open())
            return Fail("\"{\" was expected");
        if (t_.Peek() == XToken::Guid && !t_.Guid(guid))
            return Fail("a malformed GUID");
        return true;
    }

    // "{ Name }", "{ Name <GUID> }" or "{ <GUID> }" after its brace.
    bool Reference(std::string& name, XGuid& guid) {
        name.clear();
        guid = XGuid{};
        if (t_.Peek() == XToken::Name && !t_.Name(name))
            return Fail("a reference was expected");
        if (t_.Peek() == XToken::Guid && !t_.Guid(guid))
            return Fail("a malformed GUID");
        if (name.empty() && guid.Empty())
            return Fail("a reference names nothing");
        if (!t_.Close())
            return Fail("\"}\" was expected after a reference");
        return true;
    }

    bool Skip() { return t_.SkipBody() || Fail("an object is not closed"); }

    // One object at the current place, inside frames whose transforms make `toWorld`. Inside a
    // frame, `frameTransform` receives the frame's own FrameTransformMatrix.
    bool Object(const XMatrix& toWorld, int depth, XMatrix* frameTransform = nullptr) {
        if (depth > kMaxDepth)
            return Fail("objects are nested too deeply");
        switch (t_.Peek()) {
        case XToken::Template: {
            std::string name;
            if (!t_.TemplateKeyword() || !t_.Name(name) || !t_.Open())
                return Fail("a malformed template");
            return Skip();
        }
        case XToken::Open: { // a reference to an object defined elsewhere: only materials count
            std::string name;
            XGuid guid;
            t_.Open();
            return Reference(name, guid);
        }
        case XToken::Name:
            break;
        default:
            return Fail("an object was expected");
        }
        std::string type, name;
        XGuid guid;
        if (!Header(type, name, guid))
            return false;
        switch (XTemplates::Of(type)) {
        case XTemplate::Frame:
            return Frame(name, toWorld, depth);
        case XTemplate::Mesh:
            return Mesh(name, toWorld);
        case XTemplate::Material: {
            XMaterial m;
            if (!Material(m))
                return false;
            scene_.AddMaterial(std::move(m), name, guid);
            return true;
        }
        case XTemplate::FrameTransformMatrix:
            if (!frameTransform)
                return Skip();
            if (!Floats(frameTransform->data(), frameTransform->size()) || !t_.Close())
                return Fail("a frame transform holds 16 numbers");
            return true;
        default:
            return Skip();
        }
    }

    // The transform applies to the objects after it; exporters write it first.
    bool Frame(const std::string& name, const XMatrix& parent, int depth) {
        scene_.EnterFrame(name);
        XMatrix local = kXIdentity;
        for (;;) {
            const XToken next = t_.Peek();
            if (next == XToken::Close) {
                t_.Close();
                scene_.LeaveFrame();
                return true;
            }
            if (next == XToken::End)
                return Fail("a frame is not closed");
            if (!Object(Multiply(local, parent), depth + 1, &local))
                return false;
        }
    }

    // The objects inside an object whose own values have been read, to its closing brace: each
    // one goes to child(type, name, guid), each reference to reference(name, guid).
    template <class Child, class Reference>
    bool Children(const char* unexpected, Child&& child, Reference&& reference) {
        std::string type, name;
        XGuid guid;
        for (;;) {
            const XToken next = t_.Peek();
            if (next == XToken::Close) {
                t_.Close();
                return true;
            }
            if (next == XToken::Open) {
                t_.Open();
                if (!this->Reference(name, guid) || !reference(name, guid))
                    return false;
            } else if (next != XToken::Name) {
                return Fail(unexpected);
            } else if (!Header(type, name, guid) || !child(type, name, guid)) {
                return false;
            }
        }
    }
    static bool Ignore(const std::string&, const XGuid&) { return true; }

    bool Material(XMaterial& m) {
        if (!Floats(m.rgba, 4) || !Floats(&m.power, 1) || !Floats(m.specular, 3) || !Floats(m.emissive, 3))
            return false;
        return Children(
            "unexpected data in a material",
            [&](const std::string& type, const std::string&, const XGuid&) {
                if (!XTemplates::NamesPicture(XTemplates::Of(type)))
                    return Skip();
                if (!t_.String(m.texture))
                    return Fail("a texture file name was expected");
                return t_.Close() || Fail("\"}\" was expected after a texture file name");
            },
            Ignore);
    }

    // Faces as written: a count, then per face its number of indices and the indices.
    bool Faces(std::vector<uint32_t>& start, std::vector<uint32_t>& index, size_t limit, const char* why) {
        uint32_t n = 0;
        if (!Count(n, 1))
            return false;
        ReserveLarge(start, std::min<uint64_t>(n, kReserve));
        ReserveLarge(index, std::min<uint64_t>(uint64_t{n} * 3, kReserve));
        for (uint32_t f = 0; f < n; ++f) {
            uint32_t k = 0;
            if (!Count(k, 1))
                return false;
            if (k > UINT16_MAX)
                return Fail("a face has too many points");
            ReserveLarge(index, k);
            for (uint32_t i = 0; i < k; ++i) {
                uint32_t v = 0;
                if (!Index(v, limit, why))
                    return false;
                index.push_back(v);
            }
            ReserveLarge(start, 1);
            start.push_back(static_cast<uint32_t>(index.size()));
        }
        return true;
    }

    bool Vectors(std::vector<double>& out, uint32_t n) {
        ReserveLarge(out, std::min<uint64_t>(uint64_t{n} * 3, kReserve));
        for (uint32_t i = 0; i < n; ++i) {
            double v[3];
            if (!Floats(v, 3))
                return false;
            ReserveLarge(out, 3);
            out.insert(out.end(), v, v + 3);
        }
        return true;
    }

    bool Mesh(const std::string& name, const XMatrix& toWorld) {
        XMesh mesh;
        mesh.name = name;
        uint32_t nv = 0;
        if (!Count(nv, 3) || !Vectors(mesh.positions, nv) ||
            !Faces(mesh.faceStart, mesh.faceIndex, nv, "a face names a missing vertex"))
            return false;
        bool haveNormals = false, haveUv = false;
        const bool ok = Children(
            "unexpected data in a mesh",
            [&](const std::string& type, const std::string&, const XGuid&) {
                switch (XTemplates::Of(type)) {
                case XTemplate::MeshNormals:
                    if (haveNormals)
                        return Skip();
                    haveNormals = true;
                    return Normals(mesh);
                case XTemplate::MeshTextureCoords:
                    if (haveUv)
                        return Skip();
                    haveUv = true;
                    return TextureCoords(mesh);
                case XTemplate::MeshVertexColors:
                    return VertexColours(mesh);
                case XTemplate::MeshMaterialList:
                    return MaterialList(mesh);
                default:
                    return Skip();
                }
            },
            Ignore);
        if (!ok)
            return false;
        return scene_.AddMesh(mesh, toWorld, error_) || Fail("a mesh could not be placed");
    }

    bool Normals(XMesh& mesh) {
        uint32_t n = 0;
        if (!Count(n, 3) || !Vectors(mesh.normals, n) ||
            !Faces(mesh.normalFaceStart, mesh.normalFaceIndex, n, "a face names a missing normal"))
            return false;
        return t_.Close() || Fail("\"}\" was expected after the normals");
    }

    bool TextureCoords(XMesh& mesh) {
        uint32_t n = 0;
        if (!Count(n, 2))
            return false;
        ReserveLarge(mesh.uv, std::min<uint64_t>(uint64_t{n} * 2, kReserve));
        for (uint32_t i = 0; i < n; ++i) {
            double uv[2] = {};
            if (!Floats(uv, 2))
                return false;
            const float u = static_cast<float>(uv[0]), v = static_cast<float>(uv[1]);
            if (!std::isfinite(u) || !std::isfinite(v))
                return Fail("a texture coordinate is out of range");
            ReserveLarge(mesh.uv, 2);
            mesh.uv.push_back(u);
            mesh.uv.push_back(v);
        }
        return t_.Close() || Fail("\"}\" was expected after the texture coordinates");
    }

    bool VertexColours(XMesh& mesh) {
        uint32_t n = 0;
        if (!Count(n, 5))
            return false;
        const size_t vertices = mesh.Vertices();
        mesh.colours.assign(vertices * 3, 0.0f);
        mesh.hasColour.assign(vertices, 0);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t v = 0;
            double rgba[4] = {};
            if (!Index(v, vertices, "a vertex colour names a missing vertex") || !Floats(rgba, 4))
                return false;
            for (size_t c = 0; c < 3; ++c)
                mesh.colours[size_t{v} * 3 + c] = static_cast<float>(rgba[c]);
            mesh.hasColour[v] = 1;
        }
        return t_.Close() || Fail("\"}\" was expected after the vertex colours");
    }

    bool MaterialList(XMesh& mesh) {
        uint32_t materials = 0, indices = 0;
        if (!Count(materials, 0) || !Count(indices, 1))
            return false;
        ReserveLarge(mesh.faceMaterial, std::min<uint64_t>(indices, kReserve));
        for (uint32_t i = 0; i < indices; ++i) {
            uint32_t m = 0;
            if (!Index(m, materials, "a face names a missing material"))
                return false;
            ReserveLarge(mesh.faceMaterial, 1);
            mesh.faceMaterial.push_back(m);
        }
        const bool ok = Children(
            "unexpected data in a material list",
            [&](const std::string& type, const std::string& name, const XGuid& guid) {
                if (XTemplates::Of(type) != XTemplate::Material)
                    return Skip();
                XMaterial m;
                if (!Material(m))
                    return false;
                mesh.materials.push_back(scene_.AddMaterial(std::move(m), name, guid));
                return true;
            },
            [&](const std::string& name, const XGuid& guid) {
                uint32_t id = 0;
                if (!scene_.FindMaterial(name, guid, id))
                    return Fail("a material reference names no material defined before it");
                mesh.materials.push_back(id);
                return true;
            });
        if (!ok)
            return false;
        if (mesh.materials.size() < materials)
            return Fail("a material list holds fewer materials than it counts");
        mesh.materials.resize(materials);
        return true;
    }

    Tokens& t_;
    XSceneBuilder& scene_;
    std::string& error_;
    bool cutShort_ = false;
};

} // namespace kestrom
