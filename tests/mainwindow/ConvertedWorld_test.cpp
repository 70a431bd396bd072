// A DirectX mesh converted into a world file by the engine opens in the editor like any world.
#include "WorldDocumentFixture.h"

namespace {

// A square of side 2 cut into two triangles along its diagonal. Face 0 takes the inline material
// with the picture, face 1 the top-level Shiny by reference, so both ways of giving a material are
// converted.
const char* kMesh = R"(xof 0302txt 0032
Material Shiny { 0.2; 0.4; 0.6; 1.0;; 8.0; 0.5; 0.5; 0.5;; 0.0; 0.0; 0.0;; }
Frame Stand {
  Mesh StandMesh {
    4;
    0.0; 0.0; 0.0;, 0.0; 2.0; 0.0;, 2.0; 2.0; 0.0;, 2.0; 0.0; 0.0;;
    2;
    3; 0, 1, 2;,
    3; 0, 2, 3;;
    MeshTextureCoords { 4; 0.0; 1.0;, 0.0; 0.0;, 1.0; 0.0;, 1.0; 1.0;; }
    MeshMaterialList {
      2; 2; 0, 1;;
      Material { 1.0; 1.0; 1.0; 1.0;; 0.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; TextureFilename { "wood.bmp"; } }
      { Shiny }
    }
  }
}
)";

class ConvertedWorld : public WorldDocumentTest {};

} // namespace

TEST_F(ConvertedWorld, ADirectXMeshConvertedByTheEngineOpensInTheEditor) {
    Write(Path(QStringLiteral("stand.x")), QByteArray(kMesh));
    MakePicture(QStringLiteral("wood"), QColor(120, 80, 40));
    const QString world = Path(QStringLiteral("stand.wld"));
    // The encoded names are temporaries that live until the whole call ends, so the pointers from
    // constData stay valid throughout it.
    ASSERT_EQ(1,
              QOR_utilities_convert_3d_formats(QFile::encodeName(Path(QStringLiteral("stand.x"))).constData(),
                                               "", QFile::encodeName(Path(QStringLiteral("art"))).constData(),
                                               QFile::encodeName(world).constData(), WorldSaveFlags));
    // The editor's own world was not touched by the conversion.
    EXPECT_EQ(0, Group("StandMesh"));

    ASSERT_TRUE(LoadWorld(*form, world));
    // The handle is looked up by name only after loading, since the same lookup gave 0 before.
    const int32_t mesh = Group("StandMesh");
    ASSERT_NE(0, mesh);
    // The mesh must still hang below its frame after passing through the world file.
    EXPECT_EQ(Group("Stand"), QOR_group_get_father_group(mesh));
    EXPECT_EQ(4, TextureWidth(mesh));
    EXPECT_EQ(Title(" [", world) + QStringLiteral("]"), form->windowTitle());
}
