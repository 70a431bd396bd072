#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrom {

// The standard templates the mesh reader reads, by an object's type word. Every other type is
// skipped by its braces or tokens.
enum class XTemplate : uint8_t {
    Other,
    Frame,
    FrameTransformMatrix,
    Mesh,
    MeshNormals,
    MeshTextureCoords,
    MeshVertexColors,
    MeshMaterialList,
    Material,
    TextureFilename,
};

// One table of the type words for the reader's parser (XFileParser) and for the look at a mesh's
// picture names a save takes (XTextureNames): a template the reader learns, or a spelling it
// accepts, is one the look knows too.
class XTemplates {
public:
    static constexpr XTemplate Of(std::string_view type) {
        for (const Entry& e : kTable)
            if (e.type == type)
                return e.kind;
        return XTemplate::Other;
    }

    // Whether the strings of an object of this template are the paths of picture files the reader
    // opens.
    static constexpr bool NamesPicture(XTemplate t) { return t == XTemplate::TextureFilename; }

    // The longest type word of the table: a word longer than this names no template.
    static constexpr size_t LongestType() {
        size_t n = 0;
        for (const Entry& e : kTable)
            n = e.type.size() > n ? e.type.size() : n;
        return n;
    }

private:
    struct Entry {
        std::string_view type;
        XTemplate kind;
    };
    static constexpr std::array<Entry, 10> kTable = {{
        {"Frame", XTemplate::Frame},
        {"FrameTransformMatrix", XTemplate::FrameTransformMatrix},
        {"Mesh", XTemplate::Mesh},
        {"MeshNormals", XTemplate::MeshNormals},
        {"MeshTextureCoords", XTemplate::MeshTextureCoords},
        {"MeshVertexColors", XTemplate::MeshVertexColors},
        {"MeshMaterialList", XTemplate::MeshMaterialList},
        {"Material", XTemplate::Material},
        // Exporters write either spelling.
        {"TextureFilename", XTemplate::TextureFilename},
        {"TextureFileName", XTemplate::TextureFilename},
    }};
};

} // namespace kestrom
