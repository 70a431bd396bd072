#pragma once

#include <string>

// The smallest DirectX mesh that opens a picture: one triangle with texture coordinates, named
// `name`, whose one material shows the picture file `texture` (as the file writes it, a path or a
// plain name), in the text encoding.
namespace trianglemesh {

inline std::string Showing(const std::string& texture, const std::string& name = "Board") {
    return "xof 0303txt 0032\nMesh " + name +
           " {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n 1; 3;0,1,2;;\n"
           " MeshTextureCoords { 3; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }\n MeshMaterialList { 1; 1; 0;;\n"
           "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" +
           texture + "\"; } }\n }\n}\n";
}

} // namespace trianglemesh
