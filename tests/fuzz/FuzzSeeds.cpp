// Writes the fuzzers' seed corpus: a world saved by the engine itself (every chunk present), a
// DirectX mesh in each encoding (text, binary with 32- and 64-bit floats, both compressed, and a
// compressed one inflating past its stated size), and small BMP and JPEG pictures. Usage: FuzzSeeds <corpus
// folder>.
#include "kestrom/kestrom.h"
#include "support/XFileEncoder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool WriteBytes(const QString& path, const std::string& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), static_cast<qint64>(bytes.size())) > 0;
}

// Every construct the reader knows, with floats written with a point and integers without so
// that it converts to the binary encoding.
const char* kMesh = R"(xof 0303txt 0032
template MeshFace { <11111111-2222-3333-4444-555555555502> DWORD n; array DWORD i[n]; [...] }
Material Red { <AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE> 1.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
Frame Box {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 10.0,20.0,30.0,1.0;; }
  Mesh BoxMesh {
    4; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;0.0;0.0;;
    2; 3;0,1,2;, 4;0,1,2,3;;
    MeshNormals { 1; 0.0;0.0;-1.0;; 2; 3;0,0,0;, 4;0,0,0,0;; }
    MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }
    MeshVertexColors { 2; 0;1.0;0.5;0.0;1.0;;, 3;0.0;0.5;1.0;1.0;;; }
    MeshMaterialList { 2; 2; 0,1;;
      Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "textures\\brick.bmp"; } }
      { Red <AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE> } }
    SkinWeights { "Bone"; 1; 0; 1.0; 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
  }
  Frame Lid { Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;0.0;1.0;; 1; 3;0,1,2;; } }
}
AnimationSet { Animation { { Box } AnimationKey { 0; 1; 0; 4; 1.0,0.0,0.0,0.0;;; } } }
)";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"world", "xfile", "bitmap"})
        if (!out.mkpath(sub))
            return 1;
    QImage pal(4, 3, QImage::Format_Indexed8);
    pal.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    pal.fill(1);
    QImage rgb(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            rgb.setPixel(x, y, qRgb(x * 50, y * 60, 90));
    const QString art = out.filePath("world/brick.bmp");
    if (!pal.save(out.filePath("bitmap/palette.bmp"), "BMP") ||
        !rgb.save(out.filePath("bitmap/rgb.bmp"), "BMP") ||
        !rgb.save(out.filePath("bitmap/rgb.jpg"), "JPEG") || !pal.save(art, "BMP"))
        return 1;
    const std::string binary = xfile::ToBinary(kMesh);
    if (!WriteBytes(out.filePath("xfile/text.x"), kMesh) ||
        !WriteBytes(out.filePath("xfile/binary.x"), binary) ||
        !WriteBytes(out.filePath("xfile/binary64.x"), xfile::ToBinary(kMesh, true)) ||
        !WriteBytes(out.filePath("xfile/tzip.x"), xfile::Compress(kMesh, 256)) ||
        !WriteBytes(out.filePath("xfile/bzip.x"), xfile::Compress(binary, 256)))
        return 1;
    // A compressed file that inflates to far more than its header states: the mesh, then a
    // megabyte of blanks in a kilobyte of deflate, stated as the mesh's size alone.
    std::string bomb = xfile::Compress(kMesh + std::string(size_t{1} << 20, ' '));
    const uint32_t stated = static_cast<uint32_t>(std::strlen(kMesh));
    bomb.replace(16, 4, reinterpret_cast<const char*>(&stated), 4);
    if (!WriteBytes(out.filePath("xfile/bomb.x"), bomb))
        return 1;

    QOR_engine_close();
    const int32_t root = QOR_group_create("the_world");
    const int32_t sub = QOR_group_create("sub");
    QOR_group_set_father_group(sub, root);
    const int32_t bitmap = QOR_bitmap_load(art.toLocal8Bit().constData(), 1);
    const int32_t anim = QOR_animation_create("anim");
    QOR_animation_add_bitmap(anim, 1, bitmap, 0);
    for (int i = 0; i < 3; ++i) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, i ? sub : root);
        for (int k = 0; k < 3; ++k) {
            const double rec[6] = {static_cast<double>(i), static_cast<double>(k), 1, 0.5, 0.5, k ? 0 : 0.5};
            QOR_polygon_add_point(p, rec);
        }
        if (i == 1)
            QOR_polygon_set_bitmap_fill(p, bitmap);
        if (i == 2)
            QOR_polygon_set_animation(p, anim);
        QOR_polygon_set_name(p, "p");
    }
    const uint8_t c[3] = {1, 2, 3};
    QOR_point_set_rgb(QOR_polygon_get_first_point(QOR_group_get_first_polygon(root)),
                      QOR_group_get_first_polygon(root), c);
    const double pts[6] = {0, 0, 0, 1, 1, 1};
    QOR_track_create("t", 0, pts, 2);
    QOR_camera_create("c");
    const double at[3] = {0, 0, 5};
    QOR_light_create("l", at);
    QOR_background_use(QOR_background_create("b", bitmap));
    if (QOR_engine_save(out.filePath("world/seed.wld").toLocal8Bit().constData(), 0, 4611) != 1)
        return 1;
    QFile::remove(art);
    QDir(out.filePath("world/bitmaps")).removeRecursively();
    std::puts("seeds written");
    return 0;
}
