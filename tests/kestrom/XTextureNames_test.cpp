// What a save reads of a DirectX mesh beside the world it writes: the picture files the mesh names,
// read as the file streams by, without its geometry. Set against the mesh reader itself, in every
// encoding, whole and cut short at every byte.
#include "formats/XFileReader.h"
#include "formats/XTextureNames.h"
#include "support/XFileEncoder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using kestrom::XTextureNames;

// Textures in every path form and object form an exporter writes: a material of its own at the
// top level taken by reference, a named texture object with a GUID, the other spelling of the type,
// a path whose file name holds braces after a folder of "//", names and numbers whose letters are
// no words ("Box-01", "1.5e-003"), a template declaring the texture type, and comments naming a
// texture no object holds. Every material is shown by a face, so the reader opens every texture.
const char* kTextures = R"(xof 0303txt 0032
# TextureFilename { "comment.bmp"; } in a comment names nothing
template TextureFilename {
 <A42790E1-7810-11CF-8F52-0040333594A3>
 STRING filename;
}
Material Shared { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "C:\\art\\wood.bmp"; } }
Frame Box-01 {
  FrameTransformMatrix { 1.0e+000,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.5e-003,0.0,0.0,1.0;; }
  Mesh Cube.001 {
    3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;
    3; 3;0,1,2;, 3;0,2,1;, 3;1,2,0;;
    MeshTextureCoords { 3; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }
    // TextureFilename { "line.bmp"; }
    MeshMaterialList {
      3; 3; 0,1,2;;
      { Shared }
      Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;
        TextureFilename tex <11111111-2222-3333-4444-555555555555> { "textures/brick.bmp"; } }
      Material Moss { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFileName { "maps//moss{1}.jpg"; } }
    }
  }
}
)";

struct Encoding {
    const char* name;
    std::string (*make)(const std::string& text);
};

void PrintTo(const Encoding& e, std::ostream* out) {
    *out << e.name;
}

// Reads a file held in memory as the save reads one on the disk.
bool Names(const std::string& file, std::set<std::string>& names) {
    std::vector<std::string> found;
    const bool whole = XTextureNames::Of(
        [&file](uint64_t at, size_t n, uint8_t* out) {
            if (at > file.size() || file.size() - at < n)
                return false;
            std::memcpy(out, file.data() + at, n);
            return true;
        },
        file.size(), found);
    names = std::set<std::string>(found.begin(), found.end());
    EXPECT_EQ(found.size(), names.size()) << "each name once";
    return whole;
}

// What the mesh reader opens of the file: whether it reads it, why not, and the pictures.
struct Opened {
    bool read = false;
    kestrom::LoadFault fault = kestrom::LoadFault::None;
    std::set<std::string> pictures;
};

Opened Read(const std::string& file) {
    kestrom::WorldImage image;
    std::string error;
    Opened opened;
    opened.read = kestrom::XFileReader::Read(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                             image, error, &opened.fault);
    for (const kestrom::ImageBitmap& b : image.bitmaps)
        opened.pictures.insert(b.fileName);
    return opened;
}

class TextureNames : public ::testing::TestWithParam<Encoding> {};

} // namespace

// The whole mesh names exactly what the reader opens.
TEST_P(TextureNames, AreThePicturesTheMeshReaderOpens) {
    const std::string file = GetParam().make(kTextures);
    const Opened opened = Read(file);
    ASSERT_TRUE(opened.read);
    ASSERT_EQ((std::set<std::string>{"wood.bmp", "brick.bmp", "moss{1}.jpg"}), opened.pictures);
    std::set<std::string> names;
    EXPECT_TRUE(Names(file, names));
    EXPECT_EQ(opened.pictures, names);
}

// Cut at every byte, as a mesh being copied in is: where the reader opens what is there, the names
// hold every picture it opens; where the reader finds the file cut short, so does the save, which
// then knows the mesh may name more.
TEST_P(TextureNames, OfAMeshCutShortAreNeverTakenForAllItNames) {
    const std::string file = GetParam().make(kTextures);
    for (size_t length = 0; length < file.size(); ++length) {
        const std::string cut = file.substr(0, length);
        const Opened opened = Read(cut);
        std::set<std::string> names;
        const bool whole = Names(cut, names);
        if (opened.read) {
            EXPECT_TRUE(whole) << "cut at " << length;
            EXPECT_TRUE(
                std::includes(names.begin(), names.end(), opened.pictures.begin(), opened.pictures.end()))
                << "cut at " << length;
        } else if (opened.fault == kestrom::LoadFault::CutShort) {
            EXPECT_FALSE(whole) << "cut at " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, TextureNames,
    ::testing::Values(
        Encoding{"Text", [](const std::string& t) { return t; }},
        Encoding{"Binary", [](const std::string& t) { return xfile::ToBinary(t); }},
        Encoding{"BinaryOfDoubles", [](const std::string& t) { return xfile::ToBinary(t, true); }},
        Encoding{"CompressedText", [](const std::string& t) { return xfile::Compress(t); }},
        // Blocks of a few bytes: every token, string and count spans two of them.
        Encoding{"CompressedTextInTinyBlocks", [](const std::string& t) { return xfile::Compress(t, 5); }},
        Encoding{"CompressedBinaryInTinyBlocks",
                 [](const std::string& t) { return xfile::Compress(xfile::ToBinary(t), 3); }}),
    [](const ::testing::TestParamInfo<Encoding>& i) { return std::string(i.param.name); });

// A text mesh larger than the pieces it is read in (a quarter of a megabyte), its words, strings
// and comments falling across their ends, names the same.
TEST(TextureNamesOfALargeMesh, AreReadAcrossThePiecesOfTheFile) {
    std::string text = "xof 0303txt 0032\nMesh Big {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n";
    std::string faces, materials, indices;
    std::set<std::string> pictures;
    for (int i = 0; i < 3000; ++i) {
        faces += std::string(i ? ", " : "") + "3;0,1,2;";
        indices += std::string(i ? "," : "") + std::to_string(i);
        const std::string picture = "picture_" + std::to_string(i) + ".bmp";
        pictures.insert(picture);
        // Padding of varying length, so the strings fall everywhere across the pieces.
        materials += "  // " + std::string(static_cast<size_t>(i % 97), 'x') + "\n  Material M" +
                     std::to_string(i) +
                     " { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"art/" +
                     picture + "\"; } }\n";
    }
    text +=
        " 3000; " + faces + ";\n MeshMaterialList { 3000; 3000; " + indices + ";;\n" + materials + " }\n}\n";
    ASSERT_GT(text.size(), size_t{2} << 18);
    ASSERT_EQ(pictures, Read(text).pictures);
    std::set<std::string> names;
    EXPECT_TRUE(Names(text, names));
    EXPECT_EQ(pictures, names);
}

namespace {

// A mesh the reader reads whole, with a construct of its own in it, and the picture it opens.
struct Construct {
    const char* name;
    std::string file;
};

void PrintTo(const Construct& c, std::ostream* out) {
    *out << c.name;
}

// One textured triangle whose material `Wood` comes first, `before` it and `after` it.
std::string WoodMesh(const std::string& before, const std::string& after, const char* texture = "") {
    return "xof 0303txt 0032\n" + before +
           "Material Wood { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;\n"
           " TextureFilename " +
           texture + "{ \"wood.bmp\"; } }\n" + after +
           "Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;;\n"
           " MeshMaterialList { 1; 1; 0;; { Wood } } }\n";
}

class TextureNamesOfConstructs : public ::testing::TestWithParam<Construct> {};

} // namespace

// What the reader passes over inside an object it skips, or between the characters of a GUID, is
// passed over alike: the names hold what the reader opens, and the mesh counts as read whole.
TEST_P(TextureNamesOfConstructs, FollowTheReader) {
    for (const bool compressed : {false, true}) {
        const std::string file = compressed ? xfile::Compress(GetParam().file) : GetParam().file;
        const Opened opened = Read(file);
        ASSERT_TRUE(opened.read) << compressed;
        ASSERT_FALSE(opened.pictures.empty()) << compressed;
        std::set<std::string> names;
        EXPECT_TRUE(Names(file, names)) << compressed;
        EXPECT_TRUE(std::includes(names.begin(), names.end(), opened.pictures.begin(), opened.pictures.end()))
            << compressed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextureNamesOfConstructs,
    ::testing::Values(
        // An object the reader skips holds a "<" that opens no GUID, and a later one a ">".
        Construct{"AnglesInObjectsSkipped", WoodMesh("Note { 1 < 2; }\n", "Note { 2 > 1; }\n")},
        // A lone "/" in an object skipped is no comment and no fault.
        Construct{"ASlashInAnObjectSkipped", WoodMesh("Note { 1/2; }\n", "")},
        // The reader passes over a comment between a GUID's angle and its digits.
        Construct{"ACommentInAGuid",
                  WoodMesh("", "", "tex < // a GUID > follows\n ABCDEF01-2222-3333-4444-555555555555 > ")}),
    [](const ::testing::TestParamInfo<Construct>& i) { return std::string(i.param.name); });

// A binary mesh may end in separators and empty lists after its last object, which the reader
// steps over anywhere; compressed or not.
TEST(TextureNamesOfABinaryMesh, EndingInEmptyListsIsReadWhole) {
    std::string binary = xfile::ToBinary(WoodMesh("", ""));
    // A ";" token, an empty integer list and an empty float list.
    binary += std::string("\x14\x00\x06\x00\x00\x00\x00\x00\x07\x00\x00\x00\x00\x00", 14);
    for (const std::string& file : {binary, xfile::Compress(binary, 7)}) {
        const Opened opened = Read(file);
        ASSERT_TRUE(opened.read);
        ASSERT_EQ(std::set<std::string>{"wood.bmp"}, opened.pictures);
        std::set<std::string> names;
        EXPECT_TRUE(Names(file, names)) << file.substr(8, 4);
        EXPECT_EQ(opened.pictures, names) << file.substr(8, 4);
    }
}
