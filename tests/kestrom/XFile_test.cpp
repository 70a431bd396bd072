#include "kestrom/kestrom.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// A frame moved by (10, 20, 30) holding a textured quad and a plain red triangle.
const char* kMesh = R"(xof 0302txt 0032
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
// a comment
Material Red { 1.0; 0.0; 0.0; 1.0;; 5.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; }
Frame Box {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1;; }
  Mesh BoxMesh {
    5;
    0.0; 0.0; 0.0;,
    0.0; 1.0; 0.0;,
    1.0; 1.0; 0.0;,
    1.0; 0.0; 0.0;,
    0.0; 0.0; 1.0;;
    2;
    4; 0, 1, 2, 3;,
    3; 0, 3, 4;;
    MeshNormals { 1; 0.0; 0.0; -1.0;; 2; 4; 0, 0, 0, 0;, 3; 0, 0, 0;; }
    MeshTextureCoords { 5; 0.0; 1.0;, 0.0; 0.0;, 1.0; 0.0;, 1.0; 1.0;, 0.5; 0.5;; }
    MeshMaterialList {
      2; 2; 0, 1;;
      Material { 1.0; 1.0; 1.0; 1.0;; 0.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; TextureFilename { "brick.bmp"; } }
      { Red }
    }
  }
  Frame Lid { Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3; 0,1,2;; } }
}
)";

class XFiles : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        QImage brick(2, 2, QImage::Format_Indexed8);
        brick.setColorTable({qRgb(90, 40, 30)});
        brick.fill(0);
        ASSERT_TRUE(brick.save(dir.filePath("brick.bmp"), "BMP"));
    }
    QString Write(const std::string& text) {
        QFile f(dir.filePath("mesh.x"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return f.fileName();
    }
    int32_t Load(const std::string& text) {
        return QOR_engine_load_world(Write(text).toLocal8Bit().constData(), "", "", 4);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(XFiles, FramesBecomeGroupsAndMeshesPolygonsWithTheirTransformsAndMaterials) {
    ASSERT_EQ(1, Load(kMesh));
    const int32_t box = QOR_group_get_using_name("Box"), lid = QOR_group_get_using_name("Lid");
    ASSERT_NE(0, box);
    ASSERT_NE(0, lid);
    EXPECT_EQ(box, QOR_group_get_father_group(lid));
    EXPECT_EQ(3, QOR_group_get_number_of_polygons(box));
    const int32_t quad = QOR_group_get_first_polygon(box);
    ASSERT_EQ(4, QOR_polygon_get_num_of_points(quad));
    // DirectX y is this engine's z: vertex (0, 1, 0) moved by (10, 20, 30) lands at (10, 30, 21).
    const int32_t second = QOR_point_get_next_point(QOR_polygon_get_first_point(quad));
    double v[3];
    QOR_point_get_xyz(second, v);
    EXPECT_DOUBLE_EQ(10, v[0]);
    EXPECT_DOUBLE_EQ(30, v[1]);
    EXPECT_DOUBLE_EQ(21, v[2]);
    QOR_point_get_bitmap_xy(second, v);
    EXPECT_DOUBLE_EQ(0, v[0]);
    EXPECT_DOUBLE_EQ(0, v[1]);
    QOR_point_get_normal(second, v);
    EXPECT_NEAR(-1, v[1], 1e-6); // DirectX -z is this engine's -y
    const int32_t brick = QOR_polygon_get_bitmap_handle(quad);
    ASSERT_NE(0, brick);
    EXPECT_EQ(2, QOR_bitmap_get_width(brick));
    const int32_t tri = QOR_group_get_next_polygon(box, quad);
    int32_t r, g, b;
    QOR_polygon_get_color(tri, &r, &g, &b);
    EXPECT_EQ(255, r);
    EXPECT_EQ(0, g);
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(tri));
    // DirectX fronts are clockwise too: the quad faces DirectX -z, this engine's -y.
    double plane[4];
    ASSERT_EQ(1, QOR_polygon_get_plane(quad, plane));
    EXPECT_NEAR(-1, plane[1], 1e-9);
}

TEST_F(XFiles, AddWorldReadsAMeshUnderItsOwnGroup) {
    QOR_group_create("existing");
    const double at[3] = {0, 0, 0};
    const int32_t g = QOR_engine_add_world(Write(kMesh).toLocal8Bit().constData(), "", "", at);
    ASSERT_NE(0, g);
    EXPECT_EQ(3, QOR_group_get_number_of_polygons(g));
    EXPECT_NE(0, QOR_group_get_using_name("existing"));
}

struct BadMesh {
    const char* name;
    const char* text;
};

class BadXFiles : public XFiles, public ::testing::WithParamInterface<BadMesh> {};

TEST_P(BadXFiles, FailWithMinusOneAndKeepTheWorld) {
    const int32_t kept = QOR_group_create("kept");
    EXPECT_EQ(-1, Load(GetParam().text));
    EXPECT_EQ(kept, QOR_group_get_first_group());
    EXPECT_EQ(0, QOR_group_get_next(kept));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadXFiles,
    ::testing::Values(
        BadMesh{"Binary", "xof 0302bin 0032\x01\x02\x03"}, BadMesh{"Compressed", "xof 0303bzip0032zzzzzzzz"},
        BadMesh{"VertexIndexOutOfRange", "xof 0302txt 0032 Mesh { 1; 0;0;0;; 1; 3; 0,1,2;; }"},
        BadMesh{"HugeCount", "xof 0302txt 0032 Mesh { 4000000000; 0;0;0;; }"},
        BadMesh{"Unclosed", "xof 0302txt 0032 Frame A { Frame B { "},
        BadMesh{
            "TextureClimbsOut",
            "xof 0302txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 1; 1; 0;; "
            "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"../../secret.bmp\"; } } } }"},
        BadMesh{"MissingMaterialReference",
                "xof 0302txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; "
                "MeshMaterialList { 1; 1; 0;; { Nowhere } } }"},
        BadMesh{"NotANumber", "xof 0302txt 0032 Mesh { 1; 0;nan;0;; 0;; }"}),
    [](const ::testing::TestParamInfo<BadMesh>& i) { return std::string(i.param.name); });
