// DirectX meshes: hand-written fixtures for each construct, loaded in every encoding.
#include "WorldSnapshot.h"
#include "kestrom/kestrom.h"
#include "support/EngineLog.h"
#include "support/XFileEncoder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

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

// Every construct an exporter writes, with floats written with a point and integers without so
// that the same text converts to the binary encoding: template declarations of each form, an
// unused top-level object, materials by name and by GUID, nested frames with transforms, two
// meshes in one frame, a mesh outside every frame, normals with a face list of their own,
// texture coordinates, vertex colours and a texture path with a folder.
const char* kScene = R"(xof 0303txt 0032
# comments of both kinds
template Vector {
 <11111111-2222-3333-4444-555555555501>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}
template MeshFace {
 <11111111-2222-3333-4444-555555555502>
 DWORD nFaceVertexIndices;
 array DWORD faceVertexIndices[nFaceVertexIndices];
}
template Mesh {
 <11111111-2222-3333-4444-555555555503>
 DWORD nVertices;
 array Vector vertices[nVertices];
 DWORD nFaces;
 array MeshFace faces[nFaces];
 [...]
}
template MeshMaterialList {
 <11111111-2222-3333-4444-555555555504>
 DWORD nMaterials;
 DWORD nFaceIndexes;
 array DWORD faceIndexes[nFaceIndexes];
 [Material <11111111-2222-3333-4444-555555555505>]
}
template Grid {
 <11111111-2222-3333-4444-555555555506>
 array FLOAT cells[4][4];
 STRING label;
}
AnimTicksPerSecond { 4800; }
Material Red { <AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE> 1.0;0.0;0.0;1.0;; 12.0; 0.5;0.5;0.5;; 0.0;0.0;0.0;; }
Material Green { 0.0;1.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.25;0.25;0.25;; }
Frame Body {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 10.0,20.0,30.0,1.0;; }
  Mesh Hull {
    4;
    0.0;0.0;0.0;,
    2.0;0.0;0.0;,
    2.0;2.0;0.0;,
    0.0;2.0;0.0;;
    2;
    3;0,2,1;,
    3;0,3,2;;
    MeshNormals { 2; 0.0;0.0;-1.0;, 0.0;1.0;0.0;; 2; 3;0,0,0;, 3;1,1,1;; }
    MeshTextureCoords { 4; 0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;; }
    MeshMaterialList {
      2; 2; 0,1;;
      { Red }
      Material Textured { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "textures\\brick.bmp"; } }
    }
  }
  Frame Arm {
    // a quarter turn about z, then one unit along x
    FrameTransformMatrix { 0.0,1.0,0.0,0.0, -1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,0.0,0.0,1.0;; }
    Mesh {
      3; 1.0;0.0;0.0;, 0.0;0.0;1.0;, 0.0;1.0;0.0;;
      1; 3;0,1,2;;
      MeshMaterialList { 1; 1; 0;; { <AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE> } }
    }
    Mesh Claw {
      3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;
      1; 3;0,1,2;;
      MeshVertexColors { 3; 0;1.0;0.0;0.0;1.0;;, 1;1.0;1.0;0.0;1.0;;, 2;1.0;0.0;1.0;1.0;;; }
    }
  }
}
Mesh Loose {
  3; 0.0;0.0;0.0;, 0.0;0.0;1.0;, 1.0;0.0;0.0;;
  1; 3;0,1,2;;
  MeshMaterialList { 1; 1; 0;; { Green } }
}
)";

// The objects a reader must step over: animations with references, skin data, a header, an
// unknown object holding a string with braces, and an object type nobody declared.
const char* kSkipped = R"(xof 0303txt 0032
Header { 1; 0; 1; }
Frame Root {
  Frame Bone { FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; } }
  Mesh Skin {
    3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;
    1; 3;0,1,2;;
    XSkinMeshHeader { 1; 2; 1; }
    SkinWeights { "Bone"; 3; 0,1,2; 1.0,1.0,1.0; 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
    VertexDuplicationIndices { 3; 3; 0,1,2; }
    Oddity { "a {brace} and a } here"; 7; { Root } }
    MeshMaterialList { 1; 1; 0;; Material { 0.5;0.5;0.5;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; EffectInstance { "fx"; } } }
  }
}
AnimationSet Walk {
  Animation { { Bone } AnimationKey { 0; 1; 0; 4; 1.0,0.0,0.0,0.0;;; } AnimationOptions { 1; 0; } }
}
)";

std::string Grid(int side) {
    std::string t = "xof 0303txt 0032\nMesh Grid {\n" + std::to_string((side + 1) * (side + 1)) + ";\n";
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            t += std::to_string(x) + ".0;" + std::to_string(y) + ".0;" + std::to_string((x * y) % 7) +
                 ".5;,\n";
    t += std::to_string(side * side) + ";\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = y * (side + 1) + x;
            t += "4;" + std::to_string(a) + "," + std::to_string(a + side + 1) + "," +
                 std::to_string(a + side + 2) + "," + std::to_string(a + 1) + ";,\n";
        }
    return t + "}\n";
}

class XFiles : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        QImage brick(2, 2, QImage::Format_Indexed8);
        brick.setColorTable({qRgb(90, 40, 30)});
        brick.fill(0);
        ASSERT_TRUE(brick.save(dir.filePath("brick.bmp"), "BMP"));
    }
    QString Write(const std::string& bytes, const char* name = "mesh.x") {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return f.fileName();
    }
    int32_t Load(const std::string& bytes) {
        return QOR_engine_load_world(Write(bytes).toLocal8Bit().constData(), "", "", 4);
    }
    // The file in each encoding, with its name.
    static std::vector<std::pair<std::string, std::string>> Encodings(const std::string& text) {
        return {{"text", text},
                {"binary", xfile::ToBinary(text)},
                {"binary 64", xfile::ToBinary(text, true)},
                {"compressed text", xfile::Compress(text)},
                {"compressed binary", xfile::Compress(xfile::ToBinary(text))}};
    }
    // Loads the file in every encoding and expects the same world each time; returns its picture.
    std::string LoadEveryEncoding(const std::string& text) {
        std::string first;
        for (const auto& [encoding, bytes] : Encodings(text)) {
            EXPECT_EQ(1, Load(bytes)) << encoding << ": " << LastLogLine();
            const std::string world = snapshot::World();
            if (first.empty())
                first = world;
            else
                EXPECT_EQ(first, world) << encoding;
        }
        return first;
    }

    QTemporaryDir dir;
};

std::array<double, 3> Xyz(int32_t point) {
    std::array<double, 3> v{};
    QOR_point_get_xyz(point, v.data());
    return v;
}

std::vector<std::array<double, 3>> Points(int32_t polygon) {
    std::vector<std::array<double, 3>> out;
    for (int32_t q = QOR_polygon_get_first_point(polygon); q; q = QOR_point_get_next_point(q))
        out.push_back(Xyz(q));
    return out;
}

std::array<int32_t, 3> Colour(int32_t polygon) {
    std::array<int32_t, 3> c{};
    QOR_polygon_get_color(polygon, &c[0], &c[1], &c[2]);
    return c;
}

// The sub-groups of a group, in order.
std::vector<int32_t> Children(int32_t father) {
    std::vector<int32_t> out;
    for (int32_t g = QOR_group_get_first_group(); g; g = QOR_group_get_next(g))
        if (QOR_group_get_father_group(g) == father)
            out.push_back(g);
    return out;
}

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
    EXPECT_EQ((std::array<int32_t, 3>{255, 0, 0}), Colour(tri));
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(tri));
    // DirectX fronts are clockwise too: the quad faces DirectX -z, this engine's -y.
    double plane[4];
    ASSERT_EQ(1, QOR_polygon_get_plane(quad, plane));
    EXPECT_NEAR(-1, plane[1], 1e-9);
}

TEST_F(XFiles, EveryMeshIsAGroupUnderItsFramesPlacedByTheTransformsFromTheInnermostOut) {
    QDir(dir.path()).mkdir("bitmaps");
    ASSERT_TRUE(QFile::rename(dir.filePath("brick.bmp"), dir.filePath("bitmaps/brick.bmp")));
    LoadEveryEncoding(kScene);
    EXPECT_EQ(5, QOR_group_get_number_of_polygons(0));

    // Body (a frame) holds Hull and the frame Arm, which holds an unnamed mesh (named after its
    // frame) and Claw; Loose lies outside every frame.
    const std::vector<int32_t> top = Children(0);
    ASSERT_EQ(2u, top.size());
    const int32_t body = top[0], loose = top[1];
    EXPECT_EQ("Body", snapshot::Name(body));
    EXPECT_EQ("Loose", snapshot::Name(loose));
    const std::vector<int32_t> inBody = Children(body);
    ASSERT_EQ(2u, inBody.size());
    const int32_t hull = inBody[0], arm = inBody[1];
    EXPECT_EQ("Hull", snapshot::Name(hull));
    EXPECT_EQ("Arm", snapshot::Name(arm));
    const std::vector<int32_t> inArm = Children(arm);
    ASSERT_EQ(2u, inArm.size());
    EXPECT_EQ("Arm", snapshot::Name(inArm[0]));
    EXPECT_EQ("Claw", snapshot::Name(inArm[1]));
    EXPECT_EQ(2, QOR_group_get_number_of_polygons(hull));
    EXPECT_EQ(4, QOR_group_get_number_of_polygons(body));

    // The arm's quarter turn and step apply before the body's move: DirectX (1, 0, 0) turns to
    // (0, 1, 0), steps to (1, 1, 0) and moves to (11, 21, 30), this engine's (11, 30, 21).
    const int32_t armFace = QOR_group_get_first_polygon(inArm[0]);
    EXPECT_EQ((std::vector<std::array<double, 3>>{{11, 30, 21}, {11, 31, 20}, {10, 30, 20}}),
              Points(armFace));
    // Hull: the first face 0, 2, 1 moved by (10, 20, 30).
    const int32_t hull0 = QOR_group_get_first_polygon(hull);
    const int32_t hull1 = QOR_group_get_next_polygon(hull, hull0);
    EXPECT_EQ((std::vector<std::array<double, 3>>{{10, 30, 20}, {12, 30, 22}, {12, 30, 20}}), Points(hull0));

    // Normals come from their own face list: face 0 uses normal 0, face 1 normal 1.
    double n[3];
    QOR_point_get_normal(QOR_polygon_get_first_point(hull0), n);
    EXPECT_NEAR(-1, n[1], 1e-6);
    QOR_point_get_normal(QOR_polygon_get_first_point(hull1), n);
    EXPECT_NEAR(1, n[2], 1e-6);
    double uv[2];
    QOR_point_get_bitmap_xy(QOR_point_get_next_point(QOR_polygon_get_first_point(hull0)), uv);
    EXPECT_DOUBLE_EQ(1, uv[0]);
    EXPECT_DOUBLE_EQ(1, uv[1]);

    // Materials: by name (with its power), inline with a texture found in the bitmaps folder
    // under its base name, by GUID alone, and vertex colours as the mean of a face's vertices.
    EXPECT_EQ((std::array<int32_t, 3>{255, 0, 0}), Colour(hull0));
    EXPECT_EQ(12, QOR_polygon_get_specular_shining(hull0));
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(hull0));
    const int32_t brick = QOR_polygon_get_bitmap_handle(hull1);
    ASSERT_NE(0, brick);
    EXPECT_EQ(QDir(dir.filePath("bitmaps/brick")).path().toStdString(), snapshot::Name(brick));
    EXPECT_EQ((std::array<int32_t, 3>{255, 0, 0}), Colour(armFace));
    EXPECT_EQ((std::array<int32_t, 3>{255, 85, 85}), Colour(QOR_group_get_first_polygon(inArm[1])));
    EXPECT_EQ((std::array<int32_t, 3>{0, 255, 0}), Colour(QOR_group_get_first_polygon(loose)));
}

TEST_F(XFiles, TexturesInAnyPathFormAreLookedForByBaseNameBesideTheFileAndInItsBitmapsFolderOnly) {
    // mesh.x lies two folders down; "secret.bmp" lies where "../../secret.bmp" would lead.
    QDir(dir.path()).mkpath("a/b/bitmaps");
    QFile::copy(dir.filePath("brick.bmp"), dir.filePath("a/b/dot.bmp"));
    QFile::copy(dir.filePath("brick.bmp"), dir.filePath("a/b/bitmaps/sub.bmp"));
    QFile::copy(dir.filePath("brick.bmp"), dir.filePath("a/b/bitmaps/drive.bmp"));
    QFile::copy(dir.filePath("brick.bmp"), dir.filePath("secret.bmp"));
    std::string text = "xof 0303txt 0032\nMesh Paths {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n 6;";
    for (int i = 0; i < 6; ++i)
        text += " 3;0,1,2;,";
    text += ";\n MeshMaterialList { 6; 6; 0,1,2,3,4,5;;\n";
    for (const char* path : {R"(.\\dot.bmp)", "textures/sub.bmp", R"(C:\\art\\drive.bmp)", "../../secret.bmp",
                             R"(..\\)", "missing.bmp"})
        text += std::string(
                    "  Material { 0.0;0.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"") +
                path + "\"; } }\n";
    text += " }\n}\n";
    Write(text, "a/b/mesh.x");
    ASSERT_EQ(1, QOR_engine_load_world(dir.filePath("a/b/mesh.x").toLocal8Bit().constData(), "", "", 4))
        << LastLogLine();
    const int32_t g = QOR_group_get_using_name("Paths");
    std::vector<std::string> shown;
    for (int32_t p = QOR_group_get_first_polygon(g); p; p = QOR_group_get_next_polygon(g, p)) {
        const int32_t b = QOR_polygon_get_bitmap_handle(p);
        shown.push_back(
            b ? QDir(dir.path()).relativeFilePath(QString::fromStdString(snapshot::Name(b))).toStdString()
              : "colour");
    }
    EXPECT_EQ((std::vector<std::string>{"a/b/dot", "a/b/bitmaps/sub", "a/b/bitmaps/drive", "colour", "colour",
                                        "colour"}),
              shown);
}

namespace {

// The pictures the last load or add could not read, with their reasons, in the engine's order.
std::vector<std::pair<std::string, int32_t>> UnreadPictures() {
    std::vector<std::pair<std::string, int32_t>> out;
    for (int32_t i = 0; i < QOR_engine_get_number_of_unread_bitmaps(); ++i) {
        char name[256] = {};
        const int32_t why = QOR_engine_get_unread_bitmap(i, name, static_cast<int32_t>(sizeof name));
        out.emplace_back(name, why);
    }
    return out;
}

} // namespace

// The pictures a load or add could not read are listed once each with the reason, for the
// program to tell its user; a load that reads them all, or that fails, lists none.
TEST_F(XFiles, PicturesThatCouldNotBeReadAreListedWithTheirReason) {
    QFile brick(dir.filePath("brick.bmp"));
    ASSERT_TRUE(brick.open(QIODevice::ReadOnly));
    const QByteArray whole = brick.readAll();
    QFile cut(dir.filePath("cut.bmp"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.chopped(5));
    cut.close();
    std::string text =
        "xof 0303txt 0032\nMesh Pictures {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n 4;";
    for (int i = 0; i < 4; ++i)
        text += " 3;0,1,2;,";
    text += ";\n MeshMaterialList { 4; 4; 0,1,2,3;;\n";
    for (const char* path : {"missing.bmp", "brick.bmp", "cut.bmp", "missing.bmp"})
        text += std::string(
                    "  Material { 0.0;0.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"") +
                path + "\"; } }\n";
    text += " }\n}\n";
    Write(text, "pictures.x");
    const std::vector<std::pair<std::string, int32_t>> expected = {{"missing.bmp", 1}, {"cut.bmp", 5}};
    const QByteArray file = dir.filePath("pictures.x").toLocal8Bit();
    ASSERT_EQ(1, QOR_engine_load_world(file.constData(), "", "", 4)) << LastLogLine();
    EXPECT_EQ(expected, UnreadPictures());
    char name[256] = {};
    EXPECT_EQ(0, QOR_engine_get_unread_bitmap(2, name, static_cast<int32_t>(sizeof name)));
    EXPECT_EQ(0, QOR_engine_get_unread_bitmap(-1, name, static_cast<int32_t>(sizeof name)));
    ASSERT_NE(0, QOR_engine_add_world(file.constData(), "", "", nullptr)) << LastLogLine();
    EXPECT_EQ(expected, UnreadPictures());
    EXPECT_EQ(-1, QOR_engine_load_world(dir.filePath("nothing.x").toLocal8Bit().constData(), "", "", 4));
    EXPECT_TRUE(UnreadPictures().empty());
    ASSERT_TRUE(QFile::remove(dir.filePath("cut.bmp")));
    ASSERT_TRUE(QFile::copy(dir.filePath("brick.bmp"), dir.filePath("cut.bmp")));
    ASSERT_TRUE(QFile::copy(dir.filePath("brick.bmp"), dir.filePath("missing.bmp")));
    ASSERT_EQ(1, QOR_engine_load_world(file.constData(), "", "", 4)) << LastLogLine();
    EXPECT_TRUE(UnreadPictures().empty());
}

namespace {

// A mesh of one triangle per texture path, each its own material.
std::string MeshWithTextures(const std::vector<std::string>& paths) {
    std::string text = "xof 0303txt 0032\nMesh Pictures {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n " +
                       std::to_string(paths.size()) + ";";
    for (size_t i = 0; i < paths.size(); ++i)
        text += " 3;0,1,2;" + std::string(i + 1 < paths.size() ? "," : ";");
    text +=
        "\n MeshMaterialList { " + std::to_string(paths.size()) + "; " + std::to_string(paths.size()) + "; ";
    for (size_t i = 0; i < paths.size(); ++i)
        text += std::to_string(i) + (i + 1 < paths.size() ? "," : ";;\n");
    for (const std::string& path : paths)
        text += "  Material { 0.0;0.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" +
                path + "\"; } }\n";
    return text + " }\n}\n";
}

// What each triangle of the mesh "Pictures" shows: the file of its bitmap, or its colour.
std::vector<std::string> Shown(const QString& folder) {
    std::vector<std::string> shown;
    const int32_t g = QOR_group_get_using_name("Pictures");
    for (int32_t p = QOR_group_get_first_polygon(g); p; p = QOR_group_get_next_polygon(g, p)) {
        const int32_t b = QOR_polygon_get_bitmap_handle(p);
        shown.push_back(
            b ? QDir(folder).relativeFilePath(QString::fromStdString(snapshot::Name(b))).toStdString()
              : "colour");
    }
    return shown;
}

} // namespace

// Of two pictures whose names differ only in their extension, the first that can be read keeps
// the name: one that cannot be read claims nothing, and is told of with its own reason.
TEST_F(XFiles, APictureThatCannotBeReadLeavesItsNameToTheNextOne) {
    QImage picture(4, 4, QImage::Format_RGB888);
    picture.fill(qRgb(30, 140, 60));
    ASSERT_TRUE(picture.save(dir.filePath("pic.jpg"), "JPG"));
    QFile jpeg(dir.filePath("pic.jpg"));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    const QByteArray whole = jpeg.readAll();
    jpeg.close();
    QFile cut(dir.filePath("pic.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    ASSERT_TRUE(QFile::copy(dir.filePath("brick.bmp"), dir.filePath("pic.bmp")));
    Write(MeshWithTextures({"pic.jpg", "pic.bmp"}), "pictures.x");
    ASSERT_EQ(1, QOR_engine_load_world(dir.filePath("pictures.x").toLocal8Bit().constData(), "", "", 4))
        << LastLogLine();
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"pic.jpg", 5}}), UnreadPictures());
    EXPECT_EQ((std::vector<std::string>{"colour", "pic"}), Shown(dir.path()));
}

// A texture path with folders counts only by its file name, looked for beside the file and in its
// bitmaps folder; when nothing of that name is there, each path is told of as the file writes
// it, with the reason that says so.
TEST_F(XFiles, TexturePathsWithFoldersNotBesideTheFileAreEachToldOfAsWritten) {
    QDir(dir.path()).mkpath("a");
    QDir(dir.path()).mkpath("b");
    QFile::copy(dir.filePath("brick.bmp"), dir.filePath("a/tex.bmp"));
    QFile::copy(dir.filePath("brick.bmp"), dir.filePath("b/tex.bmp"));
    Write(MeshWithTextures({"a/tex.bmp", "b/tex.bmp", "tex.bmp", "brick.bmp"}), "pictures.x");
    ASSERT_EQ(1, QOR_engine_load_world(dir.filePath("pictures.x").toLocal8Bit().constData(), "", "", 4))
        << LastLogLine();
    EXPECT_EQ(
        (std::vector<std::pair<std::string, int32_t>>{{"a/tex.bmp", 8}, {"b/tex.bmp", 8}, {"tex.bmp", 1}}),
        UnreadPictures());
    EXPECT_EQ((std::vector<std::string>{"colour", "colour", "colour", "brick"}), Shown(dir.path()));
}

TEST_F(XFiles, CommentsSeparatorsAndNumbersAreReadInEveryFormExportersWrite) {
    ASSERT_EQ(1, Load(R"(xof 0302txt 0064
// numbers with and without points, exponents, signs; doubled and trailing separators
Mesh Forms { # a comment after a brace
  3;;
  1e0; .5; -0.;,
  +2; 1.000000e+000; -1.5E-1;,,
  0.; 4; 2.5e+1;;;
  1; 3; 0, 1, 2,;;
}
)")) << LastLogLine();
    const int32_t g = QOR_group_get_using_name("Forms");
    EXPECT_EQ((std::vector<std::array<double, 3>>{{1, -0.0, 0.5}, {2, -0.15, 1}, {0, 25, 4}}),
              Points(QOR_group_get_first_polygon(g)));
}

TEST_F(XFiles, AnimationsSkinsHeadersAndUnknownObjectsAreSteppedOver) {
    LoadEveryEncoding(kSkipped);
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(0));
    const int32_t skin = QOR_group_get_using_name("Skin");
    ASSERT_NE(0, skin);
    EXPECT_EQ((std::array<int32_t, 3>{128, 128, 128}), Colour(QOR_group_get_first_polygon(skin)));
    EXPECT_EQ(0, QOR_group_get_using_name("Bone")); // a frame without a mesh makes no group
}

TEST_F(XFiles, ALargeMeshCompressedInManyBlocksWithSharedHistoryLoadsLikeItsText) {
    const std::string text = Grid(40);
    ASSERT_GT(xfile::ToBinary(text).size(), 40000u); // more than one 32 KB block in each encoding
    LoadEveryEncoding(text);
    EXPECT_EQ(1600, QOR_group_get_number_of_polygons(0));
    // Small blocks: many more of them, each leaning on the ones before.
    const std::string world = snapshot::World();
    ASSERT_EQ(1, Load(xfile::Compress(text, 1000))) << LastLogLine();
    EXPECT_EQ(world, snapshot::World());
}

TEST_F(XFiles, ABinaryFileWrittenTokenByTokenLoads) {
    // "Mesh Tri { 3; three vertices; 1 face of 3 }" as a writer emits it: a name token, an open
    // brace, an integer list, a float list, an integer list and a close brace.
    std::string b = "xof 0302bin 0032";
    auto word = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    auto dword = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto real = [&](float v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    word(1), dword(4), b += "Mesh";
    word(1), dword(3), b += "Tri";
    word(10);
    word(6), dword(1), dword(3);
    word(7), dword(9);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 2.f})
        real(v);
    word(6), dword(5);
    for (uint32_t v : {1u, 3u, 0u, 1u, 2u})
        dword(v);
    word(11);
    ASSERT_EQ(1, Load(b)) << LastLogLine();
    EXPECT_EQ((std::vector<std::array<double, 3>>{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}),
              Points(QOR_group_get_first_polygon(QOR_group_get_using_name("Tri"))));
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
    std::function<std::string()> bytes;
    const char* why; // a part of the logged reason
    int32_t kind;    // what QOR_engine_get_load_failure answers: cut short, damaged, ...
};

class BadXFiles : public XFiles, public ::testing::WithParamInterface<BadMesh> {};

TEST_P(BadXFiles, FailWithMinusOneAReasonAndTheWorldAsItWas) {
    const int32_t kept = QOR_group_create("kept");
    EXPECT_EQ(-1, Load(GetParam().bytes()));
    EXPECT_NE(std::string::npos, LastLogLine().find(GetParam().why)) << LastLogLine();
    EXPECT_EQ(GetParam().kind, QOR_engine_get_load_failure()) << LastLogLine();
    EXPECT_EQ(kept, QOR_group_get_first_group());
    EXPECT_EQ(0, QOR_group_get_next(kept));
}

std::string Text(const char* body) {
    return std::string("xof 0302txt 0032 ") + body;
}
const std::string kTriangle = Text("Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }");
// A compressed file with one of its bytes changed.
std::string Damaged(size_t at, char to) {
    std::string z = xfile::Compress(kScene);
    z[at] = to;
    return z;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadXFiles,
    ::testing::Values(
        BadMesh{"BinaryGarbage", [] { return std::string("xof 0302bin 0032\x01\x02\x03", 19); }, "at byte",
                QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"UnknownFormat", [] { return std::string("xof 0303abc 0032 Mesh {}"); }, "format",
                QOR_LOAD_FAILURE_VERSION},
        BadMesh{"CompressedGarbage", [] { return std::string("xof 0303bzip0032zzzzzzzzzzzz"); }, "MSZIP",
                QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"VertexIndexOutOfRange", [] { return Text("Mesh { 1; 0;0;0;; 1; 3; 0,1,2;; }"); },
                "missing vertex", QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"CountBeyondTheText", [] { return Text("Mesh { 40000000; 0.0;0.0;0.0;, 1.0;1.0;1.0;; }"); },
                "larger than the file", QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"CountBeyondTheBinary",
                [] {
                    std::string b = xfile::ToBinary(kTriangle);
                    const uint32_t huge = 40000000;
                    b.replace(b.find(std::string("\x06\x00\x01\x00\x00\x00\x03", 7)) + 6, 4,
                              reinterpret_cast<const char*>(&huge), 4);
                    return b;
                },
                "larger than the file", QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"Unclosed", [] { return Text("Frame A { Frame B { "); }, "not closed",
                QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"UnclosedTemplate",
                [] { return Text("template T { <11111111-2222-3333-4444-555555555555> DWORD x;"); },
                "not closed", QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"MissingMaterialReference",
                [] {
                    return Text("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; "
                                "MeshMaterialList { 1; 1; 0;; { Nowhere } } }");
                },
                "reference", QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"MaterialDefinedAfterItsReference",
                [] {
                    return Text("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; "
                                "MeshMaterialList { 1; 1; 0;; { Later } } } "
                                "Material Later { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }");
                },
                "reference", QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"NotANumber", [] { return Text("Mesh { 1; 0;nan;0;; 0;; }"); }, "number",
                QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"IndefiniteNumber", [] { return Text("Mesh { 1; 0;1.#QNAN0;0;; 0;; }"); }, "number",
                QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"NormalIndexOutOfRange",
                [] {
                    return Text("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; "
                                "MeshNormals { 1; 0;0;1;; 1; 3; 0,0,1;; } }");
                },
                "missing normal", QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"VertexColourOutOfRange",
                [] {
                    return Text("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; "
                                "MeshVertexColors { 1; 3; 1.0;1.0;1.0;1.0;;; } }");
                },
                "missing vertex", QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"MalformedGuid", [] { return Text("Material M { <12-34> 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }"); },
                "GUID", QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{
            "UnterminatedString",
            [] { return Text("Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.bmp; } }"); },
            "texture file name", QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"TextCutInHalf",
                [] {
                    const std::string t = kScene;
                    return t.substr(0, t.size() / 2);
                },
                "at byte", QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"HeaderCutShort", [] { return std::string("xof 0303tx"); }, "not a DirectX file",
                QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"BinaryCutShort", [] { return xfile::ToBinary(kScene).substr(0, 700); }, "at byte",
                QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"CompressedCutShort", [] { return xfile::Compress(kScene).substr(0, 200); }, "cut short",
                QOR_LOAD_FAILURE_CUT_SHORT},
        BadMesh{"CompressedBlockBroken", [] { return Damaged(40, '\x7f'); }, "broken",
                QOR_LOAD_FAILURE_DAMAGED},
        BadMesh{"CompressedBlockSizeWrong", [] { return Damaged(20, '\x01'); }, "broken",
                QOR_LOAD_FAILURE_DAMAGED}),
    [](const ::testing::TestParamInfo<BadMesh>& i) { return std::string(i.param.name); });

// A compressed file is inflated no further than the whole size its header states. The bomb is a
// triangle followed by 4 MB of blanks: 5 KB compressed, a valid mesh once inflated, so only the
// stated size can refuse it; the inflated byte at which it was refused shows the inflater
// stopped there instead of inflating everything first.
struct StatedSize {
    const char* name;
    int64_t (*stated)(int64_t trueSize); // the whole size written into the header
    bool loads;                          // else refused with `why`
    const char* why;
    int64_t stopsBy;                      // a refusal's inflated byte is at most this (-1: not checked)
    int32_t kind = QOR_LOAD_FAILURE_NONE; // what QOR_engine_get_load_failure answers
};

class CompressedBombs : public XFiles, public ::testing::WithParamInterface<StatedSize> {};

TEST_P(CompressedBombs, InflateNoFurtherThanTheStatedWholeSize) {
    const std::string text = kTriangle + std::string(size_t{4} << 20, ' ');
    std::string bomb = xfile::Compress(text);
    ASSERT_LT(bomb.size(), 40000u);
    const uint32_t field = static_cast<uint32_t>(GetParam().stated(static_cast<int64_t>(text.size())));
    bomb.replace(16, 4, reinterpret_cast<const char*>(&field), 4);

    const int32_t kept = QOR_group_create("kept");
    const int32_t loaded = Load(bomb);
    EXPECT_EQ(GetParam().kind, QOR_engine_get_load_failure()) << LastLogLine();
    if (GetParam().loads) {
        ASSERT_EQ(1, loaded) << LastLogLine();
        EXPECT_EQ(1, QOR_group_get_number_of_polygons(0));
        return;
    }
    EXPECT_EQ(-1, loaded);
    const std::string log = LastLogLine();
    EXPECT_NE(std::string::npos, log.find(GetParam().why)) << log;
    EXPECT_EQ(kept, QOR_group_get_first_group());
    if (GetParam().stopsBy >= 0) {
        const size_t at = log.find("at inflated byte ");
        ASSERT_NE(std::string::npos, at) << log;
        EXPECT_LE(std::stoll(log.substr(at + 17)), GetParam().stopsBy) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompressedBombs,
    ::testing::Values(
        StatedSize{"TrueSize", [](int64_t n) { return n; }, true, "", -1},
        // A writer that left the 16-byte header out of the count.
        StatedSize{"SizeWithoutTheHeader", [](int64_t n) { return n - 16; }, true, "", -1},
        // A stated size more than the blocks hold is damage, however little more: one byte past the
        // size with the header counted.
        StatedSize{"StatesMoreThanItHolds", [](int64_t n) { return n + 5000; }, false,
                   "more than its blocks hold", -1, QOR_LOAD_FAILURE_DAMAGED},
        StatedSize{"StatesOneByteMoreThanItHolds", [](int64_t n) { return n + 1; }, false,
                   "more than its blocks hold", -1, QOR_LOAD_FAILURE_DAMAGED},
        // Blocks of 32 KB: three fit in 100,000 bytes, the fourth would pass it.
        StatedSize{"StatesLessThanItInflates", [](int64_t) -> int64_t { return 100000; }, false,
                   "inflates past the 100000", 98304, QOR_LOAD_FAILURE_DAMAGED},
        StatedSize{"StatesLessThanOneBlock", [](int64_t) -> int64_t { return 200; }, false,
                   "inflates past the 200", 0, QOR_LOAD_FAILURE_DAMAGED},
        // 4 GB from 5 KB: more than those bytes can hold, whatever the ceiling.
        StatedSize{"StatesMoreThanItsBytesCanHold", [](int64_t) -> int64_t { return 0xFFFFFFFF; }, false,
                   "compressed bytes can hold; nothing was inflated", -1, QOR_LOAD_FAILURE_DAMAGED},
        StatedSize{"StatesJustPastTheCeiling", [](int64_t) -> int64_t { return (int64_t{1} << 30) + 17; },
                   false, "compressed bytes can hold; nothing was inflated", -1, QOR_LOAD_FAILURE_DAMAGED}),
    [](const ::testing::TestParamInfo<StatedSize>& i) { return std::string(i.param.name); });

// A file whose blocks truly inflate past the engine's ceiling, and say so in their stated size, is
// too large: the blank blocks of the bomb repeated until they hold more than a gigabyte. It is
// refused before anything is inflated.
TEST_F(XFiles, ACompressedFileThatTrulyInflatesPastTheCeilingIsTooLarge) {
    const std::string text = kTriangle + std::string(size_t{1} << 17, ' ');
    const std::string bomb = xfile::Compress(text);
    // The blocks after the 16-byte header and the stated size: the third is blanks with blanks
    // before it, so it inflates alike wherever it follows the second.
    std::vector<std::string> blocks;
    for (size_t at = 20; at < bomb.size();) {
        const size_t length =
            4 + (static_cast<uint8_t>(bomb[at + 2]) | static_cast<uint8_t>(bomb[at + 3]) << 8);
        blocks.push_back(bomb.substr(at, length));
        at += length;
    }
    ASSERT_GE(blocks.size(), 3u);
    const size_t repeats = (size_t{1} << 30) / 32768 + 2;
    std::string huge = bomb.substr(0, 20) + blocks[0] + blocks[1];
    huge.reserve(huge.size() + repeats * blocks[2].size());
    for (size_t i = 0; i < repeats; ++i)
        huge += blocks[2];
    // Each block starts with the size it inflates to.
    const auto inflated = [](const std::string& block) {
        return static_cast<size_t>(static_cast<uint8_t>(block[0]) | static_cast<uint8_t>(block[1]) << 8);
    };
    const auto whole =
        static_cast<uint32_t>(16 + inflated(blocks[0]) + inflated(blocks[1]) + repeats * inflated(blocks[2]));
    ASSERT_GT(whole, (uint32_t{1} << 30) + 16);
    huge.replace(16, 4, reinterpret_cast<const char*>(&whole), 4);

    EXPECT_EQ(-1, Load(huge));
    EXPECT_EQ(QOR_LOAD_FAILURE_TOO_LARGE, QOR_engine_get_load_failure());
    EXPECT_NE(std::string::npos, LastLogLine().find("more than the engine reads")) << LastLogLine();
}

namespace {

// A compressed mesh of a real size, its numbers of no pattern so that its blocks hold a megabyte and
// more of compressed bytes, with the whole size its header states.
std::string RealSizedCompressedMesh() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    constexpr int kVertices = 100000;
    std::string text = "xof 0303txt 0032\nMesh Scan {\n " + std::to_string(kVertices) + ";\n";
    char value[64];
    for (int i = 0; i < kVertices; ++i) {
        std::snprintf(value, sizeof value, "%.6f;%.6f;%.6f;%s\n", coordinate(random), coordinate(random),
                      coordinate(random), i + 1 < kVertices ? "," : ";");
        text += value;
    }
    return xfile::Compress(text + " 1; 3;0,1,2;;\n}\n");
}

struct DamagedWholeSize {
    const char* name;
    uint32_t stated; // 0: the true one
    int32_t kind;    // what QOR_engine_get_load_failure answers
    const char* why;
};

void PrintTo(const DamagedWholeSize& c, std::ostream* out) {
    *out << c.name;
}

class CompressedWholeSizes : public XFiles, public ::testing::WithParamInterface<DamagedWholeSize> {};

} // namespace

// A stated whole size more than a file's blocks hold is damage, however large the file: a real
// mesh whose size field is damaged is not taken for one too large to read, which would tell its
// user to look for a bigger engine rather than a good copy.
TEST_P(CompressedWholeSizes, BeyondWhatTheBlocksHoldAreDamage) {
    std::string file = RealSizedCompressedMesh();
    ASSERT_GT(file.size(), size_t{1} << 20);
    if (GetParam().stated != 0)
        file.replace(16, 4, reinterpret_cast<const char*>(&GetParam().stated), 4);
    const int32_t loaded = Load(file);
    EXPECT_EQ(GetParam().kind, QOR_engine_get_load_failure()) << LastLogLine();
    if (GetParam().kind == QOR_LOAD_FAILURE_NONE) {
        EXPECT_EQ(1, loaded) << LastLogLine();
        return;
    }
    EXPECT_EQ(-1, loaded);
    EXPECT_NE(std::string::npos, LastLogLine().find(GetParam().why)) << LastLogLine();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompressedWholeSizes,
    ::testing::Values(DamagedWholeSize{"TrueSize", 0, QOR_LOAD_FAILURE_NONE, ""},
                      // Within the ceiling, found once the blocks are inflated.
                      DamagedWholeSize{"OneGigabyte", uint32_t{1} << 30, QOR_LOAD_FAILURE_DAMAGED,
                                       "more than its blocks hold"},
                      DamagedWholeSize{"TwoGigabytes", 0x80000000u, QOR_LOAD_FAILURE_DAMAGED,
                                       "more than its blocks hold"},
                      DamagedWholeSize{"JustPastTheCeiling", (uint32_t{1} << 30) + 17,
                                       QOR_LOAD_FAILURE_DAMAGED, "more than its blocks hold"}),
    [](const ::testing::TestParamInfo<DamagedWholeSize>& i) { return std::string(i.param.name); });

namespace {

// A mesh of one triangle per picture, each triangle's material naming one.
std::string TrianglePerPicture(const std::vector<const char*>& pictures) {
    std::string text = "xof 0303txt 0032\nMesh Pictures {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n " +
                       std::to_string(pictures.size()) + ";";
    for (size_t i = 0; i < pictures.size(); ++i)
        text += std::string(i ? "," : "") + " 3;0,1,2;";
    text += ";\n MeshTextureCoords { 3; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }\n MeshMaterialList { " +
            std::to_string(pictures.size()) + "; " + std::to_string(pictures.size()) + ";";
    for (size_t i = 0; i < pictures.size(); ++i)
        text += std::string(i ? "," : " ") + std::to_string(i);
    text += ";;\n";
    for (const char* path : pictures)
        text += std::string(
                    "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"") +
                path + "\"; } }\n";
    return text + " }\n}\n";
}

// The width of the picture on each polygon of the world, in the engine's order (0: none).
std::vector<int32_t> PictureWidths() {
    std::vector<int32_t> widths;
    for (int32_t p = QOR_polygon_get_first_polygon(); p != 0; p = QOR_polygon_get_next(p))
        widths.push_back(QOR_bitmap_get_width(QOR_polygon_get_bitmap_handle(p)));
    return widths;
}

} // namespace

// A bitmap is named by its file's path without the extension: of two pictures whose names differ
// only there, the second is named by its whole path, and each shows as itself, never as the other.
TEST_F(XFiles, APictureWhoseNameDiffersOnlyInItsExtensionIsShownAsItselfNotAsTheOther) {
    QImage jpeg(4, 4, QImage::Format_RGB32);
    jpeg.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(jpeg.save(dir.filePath("good.jpg"), "JPEG"));
    QImage bmp(8, 8, QImage::Format_RGB32);
    bmp.fill(qRgb(30, 30, 200));
    ASSERT_TRUE(bmp.save(dir.filePath("good.bmp"), "BMP"));
    ASSERT_EQ(1, Load(TrianglePerPicture({"good.jpg", "good.bmp", "brick.bmp"}))) << LastLogLine();
    EXPECT_EQ((std::vector<int32_t>{4, 8, 2}), PictureWidths());
    EXPECT_TRUE(UnreadPictures().empty()) << UnreadPictures().front().first;
}

// The engine takes pictures of up to 64 million pixels: one that large on a mesh is there after a
// save and a reopen, its 8-bit picture read back whole.
TEST_F(XFiles, ATextureOfTheLargestSizeIsThereAfterASaveAndReopen) {
    constexpr int kSide = 8192;
    QImage photo(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < kSide; ++x)
            line[x] = qRgb(x / 32, y / 32, (x + y) / 64);
    }
    ASSERT_TRUE(photo.save(dir.filePath("huge.jpg"), "JPEG", 80));
    photo = QImage();
    ASSERT_EQ(1, Load(TrianglePerPicture({"huge.jpg"}))) << LastLogLine();
    ASSERT_EQ((std::vector<int32_t>{kSide}), PictureWidths());
    ASSERT_TRUE(QDir(dir.path()).mkpath("saved"));
    const QByteArray saved = dir.filePath("saved/huge.wld").toLocal8Bit();
    ASSERT_EQ(1, QOR_engine_save(saved.constData(), 0, 4611)) << LastLogLine();
    QOR_engine_close();
    ASSERT_EQ(1, QOR_engine_load_world(saved.constData(), "", "", 4)) << LastLogLine();
    EXPECT_EQ((std::vector<int32_t>{kSide}), PictureWidths());
    EXPECT_TRUE(UnreadPictures().empty()) << UnreadPictures().front().first;
    EXPECT_EQ(kSide, QOR_bitmap_get_height(QOR_polygon_get_bitmap_handle(QOR_polygon_get_first_polygon())));
}
