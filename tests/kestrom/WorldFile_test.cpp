#include "WorldSnapshot.h"
#include "kestrom/kestrom.h"
#include "support/EngineLog.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <zlib.h>

namespace {

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A 4x2 palette picture of four colours.
void WritePaletteBmp(const QString& path) {
    QImage img(4, 2, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 255)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, static_cast<uint>((x + y) % 4));
    ASSERT_TRUE(img.save(path, "BMP"));
}

int32_t Quad(int32_t group, double x, double z) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    const double pts[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& q : pts) {
        const double rec[6] = {x + q[0], 0, z + q[1], q[0], q[1], 0};
        QOR_polygon_add_point(p, rec);
    }
    return p;
}

// A world with every kind of entity and every property a file must keep.
class FullWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QOR_engine_close();
        art = dir.filePath("art");
        QDir().mkpath(art);
        WritePaletteBmp(art + "/wall.bmp");
        wall = QOR_bitmap_load((art + "/wall.bmp").toLocal8Bit().constData(), -1);
        wallSeeThrough = QOR_bitmap_load((art + "/wall").toLocal8Bit().constData(), 2);
        ASSERT_NE(0, wall);
        ASSERT_NE(0, wallSeeThrough);

        root = QOR_group_create("the_world");
        house = QOR_group_create("house");
        door = QOR_group_create("door");
        QOR_group_set_father_group(house, root);
        QOR_group_set_father_group(door, house);
        QOR_group_set_dynamic(door);
        QOR_group_disable(door, 1);
        QOR_group_rotate(house, 30, 0, 2);
        const double offset[3] = {1, 2, 3}, force[3] = {0, 0, -9.81};
        QOR_group_set_chase_type(door, 3);
        QOR_group_set_name_to_chase(door, "house");
        QOR_group_set_chase_offset(door, offset);
        QOR_group_set_chase_distance(door, 4.5);
        QOR_group_set_chase_softness(door, 0.25);
        QOR_group_set_physics_force(door, force);
        QOR_group_set_physics_friction(door, 0.5);
        QOR_group_set_physics_elasticity(door, 0.75);
        QOR_group_set_physics_maxspeed(door, 12);
        QOR_group_set_absolute_speed(door, 3);

        const double trackPts[6] = {0, 0, 0, 10, 0, 5};
        track = QOR_track_create("path", 1, trackPts, 2);
        QOR_group_set_track_name(door, "path");
        QOR_group_set_track_offset(door, offset);
        QOR_group_set_falling_from_track(door, 2.5, 1);

        anim = QOR_animation_create("flicker");
        QOR_animation_add_bitmap(anim, 1, wall, 0);
        QOR_animation_add_bitmap(anim, 1, wallSeeThrough, 1);
        QOR_animation_add_bitmap(anim, 3, wallSeeThrough, 0);
        QOR_animation_set_frame_time(anim, 0, 7);
        QOR_animation_set_frame_time(anim, 1, 25);

        const int32_t plain = Quad(house, 0, 0);
        QOR_polygon_set_color_fill(plain, 10, 20, 30);
        QOR_polygon_set_name(plain, "floor");
        QOR_polygon_set_translucent(plain, 3);
        QOR_polygon_set_light_diminution(plain, 12.5);
        QOR_polygon_set_brightness(plain, 40);
        QOR_polygon_set_specular_shining(plain, 9);
        QOR_polygon_set_orientation(plain, 2);
        QOR_polygon_set_rotated(plain, 1);
        const int32_t first = QOR_polygon_get_first_point(plain);
        const uint8_t rgb[3] = {1, 2, 3};
        QOR_point_set_rgb(first, plain, rgb);
        QOR_point_set_brightness(first, 0.5);
        const double normal[3] = {0, -1, 0};
        QOR_point_set_normal(first, normal);
        QOR_polygon_set_own_normals(plain, 1);
        const int32_t textured = Quad(house, 2, 0);
        QOR_polygon_set_bitmap_fill(textured, wallSeeThrough);
        QOR_polygon_set_second_bitmap(textured, wall);
        QOR_polygon_disable(textured);
        QOR_polygon_set_animation(Quad(door, 4, 0), anim);

        const int32_t cam = QOR_camera_create("overview");
        QOR_camera_set_location(cam, 5, -20, 8);
        QOR_camera_point_at(cam, 0, 0, 0);
        QOR_camera_set_zoom(cam, 75);
        QOR_camera_set_distance_from_eye(cam, 0.5);
        QOR_camera_set_track(cam, track);
        QOR_camera_set_chase_type(cam, 2);
        QOR_camera_set_name_to_chase(cam, "door");
        // Numbers that need all their digits, the smallest and the largest among them.
        const double camOffset[3] = {0.1 + 0.2, -1e-300, 123456789.12345678},
                     camForce[3] = {5e-324, -2.5, 1.7976931348623157e308};
        QOR_camera_set_chase_offset(cam, camOffset);
        QOR_camera_set_track_offset(cam, offset);
        QOR_camera_set_force(cam, camForce);
        QOR_camera_set_chase_distance(cam, 2.718281828459045);
        QOR_camera_set_chase_softness(cam, 1.0 / 3);
        QOR_camera_set_absolute_speed(cam, -7.25);
        QOR_camera_set_friction(cam, 0.1);
        QOR_camera_set_elasticity(cam, 0.9);
        QOR_camera_set_max_speed(cam, 1e-5);
        const int32_t hidden = QOR_camera_create("camera0");
        QOR_camera_set_save_flag(hidden, 0);

        const double at[3] = {1, 1, 9}, dir3[3] = {0, 0, -1};
        const int32_t lamp = QOR_light_create("lamp", at);
        QOR_light_set_direction(lamp, dir3);
        const uint8_t warm[3] = {255, 200, 100};
        QOR_light_set_color(lamp, warm);
        QOR_light_set_type_of_light(lamp, 1);
        QOR_light_set_ambient(lamp, 0.2);
        QOR_light_set_distance_reach(lamp, 50);
        QOR_light_set_entity_to_light(lamp, door);
        QOR_light_set_ray_tracing(lamp, 1);

        const int32_t sky = QOR_background_create("sky", wall);
        QOR_background_set_bottom(sky, -3);
        QOR_background_set_distance(sky, 900);
        QOR_background_use(sky);
        QOR_engine_set_atmospheric_effect(40, 50, 60);
        QOR_engine_set_atmospheric_effect_intensity(0.3);
    }

    QString Save(const QString& name, int32_t group, int32_t flags) {
        const QString path = dir.filePath(name);
        EXPECT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), group, flags)) << LastLogLine();
        return path;
    }

    static int32_t Load(const QString& path, const char* bitmaps = nullptr) {
        const std::string b = bitmaps ? bitmaps : (QFileInfo(path).absolutePath() + "/bitmaps").toStdString();
        return QOR_engine_load_world(path.toLocal8Bit().constData(), "", b.c_str(), 4);
    }

    QTemporaryDir dir;
    QString art;
    int32_t wall = 0, wallSeeThrough = 0, root = 0, house = 0, door = 0, track = 0, anim = 0;
};

} // namespace

TEST_F(FullWorld, SaveAndLoadKeepEverythingAndSavingAgainGivesTheSameBytes) {
    const std::string before = snapshot::World();
    const QString path = Save("level.wld", root, 4611);
    ASSERT_EQ(1, Load(path)) << LastLogLine();
    // camera0 had save flag 0 and stays out; everything else comes back as it was.
    std::string expected = before;
    const size_t hidden = expected.find("\ncamera camera0");
    ASSERT_NE(std::string::npos, hidden);
    expected.erase(hidden, expected.find('\n', hidden + 1) - hidden);
    EXPECT_EQ(expected, snapshot::World());
    // Fog and the background in use have no getters; a second save of the loaded world must
    // hold the same bytes, which covers them and every field the snapshot cannot see. It goes to a
    // folder of its own: beside the first, its pictures would take names of their own.
    const QString again = Save("again/level.wld", QOR_group_get_using_name("the_world"), 4611);
    EXPECT_EQ(FileBytes(path), FileBytes(again));
}

TEST_F(FullWorld, ChaseAndPhysicsSettersRefuseNumbersAWorldFileCannotHold) {
    // A file may hold only finite numbers: one that slipped in would make the whole world
    // unreadable after a save that reported success.
    const int32_t cam = QOR_camera_get_using_name("overview");
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    const std::string before = snapshot::World();
    using SetDouble = int32_t (*)(int32_t, double);
    using SetVector = int32_t (*)(int32_t, const double*);
    const std::pair<int32_t, SetDouble> doubles[] = {
        {cam, QOR_camera_set_chase_distance},     {cam, QOR_camera_set_chase_softness},
        {cam, QOR_camera_set_absolute_speed},     {cam, QOR_camera_set_friction},
        {cam, QOR_camera_set_elasticity},         {cam, QOR_camera_set_max_speed},
        {door, QOR_group_set_chase_distance},     {door, QOR_group_set_chase_softness},
        {door, QOR_group_set_absolute_speed},     {door, QOR_group_set_physics_friction},
        {door, QOR_group_set_physics_elasticity}, {door, QOR_group_set_physics_maxspeed}};
    const std::pair<int32_t, SetVector> vectors[] = {
        {cam, QOR_camera_set_chase_offset}, {cam, QOR_camera_set_track_offset},
        {cam, QOR_camera_set_force},        {door, QOR_group_set_chase_offset},
        {door, QOR_group_set_track_offset}, {door, QOR_group_set_physics_force}};
    for (const double bad : {inf, -inf, nan}) {
        for (const auto& [h, set] : doubles)
            EXPECT_EQ(0, set(h, bad));
        const double v[3] = {1, bad, 1};
        for (const auto& [h, set] : vectors)
            EXPECT_EQ(0, set(h, v));
        EXPECT_EQ(0, QOR_group_set_falling_from_track(door, bad, 1));
    }
    EXPECT_EQ(before, snapshot::World());
    ASSERT_EQ(1, Load(Save("level.wld", root, 4611))) << LastLogLine();
}

TEST_F(FullWorld, BitmapsGoIntoTheFolderBesideTheFileAndAreFoundThereWithAnyCase) {
    const QString path = Save("sub/level.qor", root, 4611);
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/bitmaps/wall.bmp")));
    // Two bitmaps of one picture with different transparent indices share one file.
    EXPECT_EQ(1u, QDir(dir.filePath("sub/bitmaps")).entryList(QDir::Files).size());
    ASSERT_TRUE(QDir(dir.filePath("sub")).rename("bitmaps", "Bitmaps"));
    const std::string asAddWorldPassesIt = (dir.filePath("sub") + "/bitmaps").toStdString();
    ASSERT_EQ(1, Load(path, asAddWorldPassesIt.c_str())) << LastLogLine();
    const int32_t b = QOR_bitmap_get_first_bitmap();
    ASSERT_NE(0, b);
    EXPECT_EQ(4, QOR_bitmap_get_width(b));
    EXPECT_EQ(snapshot::Name(b), (dir.filePath("sub/Bitmaps/wall")).toStdString());
}

TEST_F(FullWorld, ASaveWhoseWorldFileFailsLeavesTheOldBitmaps) {
    const QString path = Save("keep/level.wld", root, 4611);
    const QString wood = dir.filePath("keep/bitmaps/wall.bmp");
    WriteAll(wood, "the old picture");
    // The world file cannot be written: its name leads into a folder that is not there.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(dir.filePath("keep/gone/level.wld"), path));

    EXPECT_EQ(0, QOR_engine_save(path.toLocal8Bit().constData(), root, 4611));
    EXPECT_EQ(QByteArray("the old picture"), FileBytes(wood));
    EXPECT_EQ((QStringList{".kestrom-written", "wall.bmp"}),
              QDir(dir.filePath("keep/bitmaps"))
                  .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot));

    // A save that works writes its picture and leaves nothing else of its own beside it but the
    // folder's list of written files. No world names the old picture any more (its world file is
    // gone), and it is not what the save wrote, so it stays as it is, and the new one takes a free
    // name; saved again, the world replaces its own.
    ASSERT_TRUE(QFile::remove(path));
    for (int save = 1; save <= 2; ++save) {
        Save("keep/level.wld", root, 4611);
        EXPECT_EQ(QByteArray("the old picture"), FileBytes(wood));
        EXPECT_EQ((QStringList{".kestrom-written", "wall.bmp", "wall_2.bmp"}),
                  QDir(dir.filePath("keep/bitmaps"))
                      .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST_F(FullWorld, AModelHoldsOnlyItsGroupTreeAndWhatItUses) {
    QOR_bitmap_load((art + "/wall").toLocal8Bit().constData(), 3); // loaded, used by nothing
    const QString world = Save("w.wld", root, 4611);
    const QString model = Save("m.plomex", door, 579);
    ASSERT_EQ(1, Load(model)) << LastLogLine();
    EXPECT_EQ(0, QOR_camera_get_first_camera());
    EXPECT_EQ(0, QOR_light_get_first_light());
    EXPECT_EQ(0, QOR_track_get_first_track());
    EXPECT_EQ(0, QOR_background_get_first_background());
    const int32_t top = QOR_group_get_first_group();
    EXPECT_EQ("door", snapshot::Name(top));
    EXPECT_EQ(0, QOR_group_get_next(top));
    EXPECT_EQ(0, QOR_group_get_father_group(top));
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(top));
    int bitmaps = 0;
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b; b = QOR_bitmap_get_next(b))
        ++bitmaps;
    EXPECT_EQ(2, bitmaps); // the animation's two frames, not the unused one
    ASSERT_EQ(1, Load(world)) << LastLogLine();
    bitmaps = 0;
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b; b = QOR_bitmap_get_next(b))
        ++bitmaps;
    EXPECT_EQ(3, bitmaps); // a world keeps every loaded bitmap
    EXPECT_NE(0, QOR_camera_get_using_name("overview"));
}

// Bitmaps out of the world (save flag 0): a world save leaves out the one nothing saved shows and
// keeps those its polygons, background and animation show; a load brings one back under its
// handle.
TEST_F(FullWorld, ABitmapOutOfTheWorldIsSavedOnlyWhenSomethingSavedShowsIt) {
    const int32_t unused = QOR_bitmap_load((art + "/wall").toLocal8Bit().constData(), 3);
    ASSERT_EQ(1, QOR_bitmap_get_save_flag(unused));
    for (const int32_t b : {unused, wall, wallSeeThrough})
        ASSERT_EQ(1, QOR_bitmap_set_save_flag(b, 0));
    EXPECT_EQ(0, QOR_bitmap_get_save_flag(wall));
    EXPECT_EQ(0, QOR_bitmap_get_save_flag(unused + 100000));
    EXPECT_EQ(unused, QOR_bitmap_load((art + "/wall").toLocal8Bit().constData(), 3));
    EXPECT_EQ(1, QOR_bitmap_get_save_flag(unused));
    QOR_bitmap_set_save_flag(unused, 0);
    // A world file added that names a bitmap out of the world brings it back.
    const QString piece = Save("piece.wld", house, 4611);
    QOR_bitmap_set_save_flag(wall, 0);
    const double at[3] = {100, 200, 300};
    // Its pictures are looked for where the loaded ones came from first.
    ASSERT_NE(0, QOR_engine_add_world(piece.toLocal8Bit().constData(), "", art.toLocal8Bit().constData(), at))
        << LastLogLine();
    EXPECT_EQ(1, QOR_bitmap_get_save_flag(wall));
    EXPECT_EQ(0, QOR_bitmap_get_save_flag(unused));
    QOR_bitmap_set_save_flag(wall, 0);
    const std::string before = snapshot::World();
    ASSERT_EQ(1, Load(Save("w.wld", root, 4611))) << LastLogLine();
    std::vector<int32_t> indices;
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b; b = QOR_bitmap_get_next(b)) {
        indices.push_back(QOR_bitmap_get_transparent_index(b));
        EXPECT_EQ(1, QOR_bitmap_get_save_flag(b));
    }
    EXPECT_EQ((std::vector<int32_t>{-1, 2}), indices);
    EXPECT_NE(before, snapshot::World());
}

TEST_F(FullWorld, AddWorldHangsTheFileUnderOneNewGroupAtThePosition) {
    const QString path = Save("piece.wld", house, 4611);
    const int32_t groupsBefore = [] {
        int n = 0;
        for (int32_t g = QOR_group_get_first_group(); g; g = QOR_group_get_next(g))
            ++n;
        return n;
    }();
    const double at[3] = {100, 200, 300};
    const int32_t added = QOR_engine_add_world(path.toLocal8Bit().constData(), "",
                                               (dir.filePath("Bitmaps")).toLocal8Bit().constData(), at);
    ASSERT_NE(0, added) << LastLogLine();
    EXPECT_EQ("piece", snapshot::Name(added));
    EXPECT_EQ(0, QOR_group_get_father_group(added));
    double x, y, z;
    QOR_group_get_location(added, &x, &y, &z);
    EXPECT_NEAR(100, x, 1e-9);
    EXPECT_NEAR(300, z, 1e-9);
    int n = 0;
    for (int32_t g = QOR_group_get_first_group(); g; g = QOR_group_get_next(g))
        ++n;
    EXPECT_EQ(groupsBefore + 3, n); // the holder, house and door
    EXPECT_EQ(3, QOR_group_get_number_of_polygons(added));
    // The existing bitmaps were reused, not loaded twice.
    EXPECT_EQ(wall, QOR_bitmap_get_handle((art + "/wall").toLocal8Bit().constData(), -1));
    EXPECT_NE(0, QOR_group_get_using_name("the_world"));
}

TEST(WorldFile, ThreeNullTextsMakeANewEmptyWorldAndOtherModesFail) {
    QOR_engine_close();
    QOR_group_create("old");
    EXPECT_EQ(-1, QOR_engine_load_world(nullptr, nullptr, nullptr, 3));
    EXPECT_NE(0, QOR_group_get_first_group());
    EXPECT_EQ(1, QOR_engine_load_world(nullptr, nullptr, nullptr, 4));
    EXPECT_EQ(0, QOR_group_get_first_group());
}

TEST(WorldFile, SaveReportsFailureAndLeavesNoFileWhenTheFolderCannotBeWritten) {
    QTemporaryDir dir;
    QOR_engine_close();
    QOR_group_create("g");
    const QString blocked = dir.filePath("blocked");
    WriteAll(blocked, "x"); // a file where the folder should be
    EXPECT_EQ(0, QOR_engine_save((blocked + "/w.wld").toLocal8Bit().constData(), 0, 4611));
    EXPECT_NE(std::string::npos, LastLogLine().find("w.wld"));
    EXPECT_EQ(0, QOR_engine_save(dir.path().toLocal8Bit().constData(), 0, 4611)); // a folder, not a file
    WriteAll(dir.filePath("bitmaps"), "x"); // a file where the bitmaps folder should be
    const int32_t g = QOR_group_get_first_group();
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(dir.filePath("red.bmp"));
    QOR_polygon_set_bitmap_fill(p, QOR_bitmap_load(dir.filePath("red").toLocal8Bit().constData(), -1));
    EXPECT_EQ(0, QOR_engine_save(dir.filePath("w.wld").toLocal8Bit().constData(), 0, 4611));
    EXPECT_FALSE(QFile::exists(dir.filePath("w.wld")));
}

// A disk that fills up part-way through a write: the system takes what fits and fails only the
// next write, with the cause. A file size limit behaves the same way and needs no small disk.
TEST(WorldFile, ADiskFillingUpDuringTheSaveIsReportedWithItsCause) {
    QTemporaryDir dir;
    QOR_engine_close();
    const int32_t g = QOR_group_create("big");
    for (int i = 0; i < 20000; ++i)
        Quad(g, i % 200, i / 200.0);
    rlimit old{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 200000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const int32_t saved = QOR_engine_save(dir.filePath("w.wld").toLocal8Bit().constData(), 0, 4611);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(0, saved);
    EXPECT_NE(std::string::npos, LastLogLine().find("File too large")) << LastLogLine();
    EXPECT_EQ(std::string::npos, LastLogLine().find("Unknown error")) << LastLogLine();
    EXPECT_FALSE(QFile::exists(dir.filePath("w.wld")));
}

namespace {

// The bytes of a saved world of `quads` quads of four points each, with where its points
// chunk's payload starts and how long it is.
struct SavedPoints {
    std::string bytes;
    size_t payload = 0, length = 0;
};

SavedPoints SaveQuads(const QString& path, int32_t quads) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("grid");
    for (int32_t i = 0; i < quads; ++i) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        for (int k = 0; k < 4; ++k) {
            const double rec[6] = {
                static_cast<double>(i % 300), static_cast<double>(i / 300), k * 0.25, 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
    }
    EXPECT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), 0, 1));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    SavedPoints s;
    s.bytes = f.readAll().toStdString();
    for (size_t at = 16; at + 16 <= s.bytes.size();) {
        uint64_t length = 0;
        std::memcpy(&length, s.bytes.data() + at + 8, 8);
        if (s.bytes.compare(at, 4, "PNTS") == 0) {
            s.payload = at + 16;
            s.length = static_cast<size_t>(length);
            break;
        }
        at += 16 + static_cast<size_t>(length) + 4;
    }
    EXPECT_NE(0u, s.payload);
    return s;
}

// Writes the bytes to the path and loads them.
int32_t LoadBytes(const QString& path, const std::string& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    return QOR_engine_load_world(path.toLocal8Bit().constData(), "", "", 4);
}

} // namespace

// Many points are checked in parts on the threads and their checksums joined: a change in any
// part, a point made NaN under a checksum made to match, must still refuse the file.
TEST(WorldFile, ManyPointsAreCheckedWholeThoughSummedInParts) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.wld");
    const int32_t quads = 20000; // 80,000 points
    const SavedPoints saved = SaveQuads(path, quads);
    ASSERT_EQ(1, LoadBytes(dir.filePath("same.wld"), saved.bytes));
    EXPECT_EQ(quads, QOR_group_get_number_of_polygons(QOR_group_get_first_group()));
    for (const double share : {0.0, 0.37, 0.999}) {
        // The first byte of the record nearest that share of the way through the points.
        const size_t records = (saved.length - 8) / 44;
        const size_t at =
            saved.payload + 8 + static_cast<size_t>(share * static_cast<double>(records - 1)) * 44;
        std::string flipped = saved.bytes;
        flipped[at + 3] ^= 0x10;
        EXPECT_EQ(-1, LoadBytes(dir.filePath("flipped.wld"), flipped)) << share;
        const std::string flippedLine = LastLogLine();
        EXPECT_NE(std::string::npos, flippedLine.find("checksum")) << share << ": " << flippedLine;

        std::string nan = saved.bytes;
        const double x = std::numeric_limits<double>::quiet_NaN();
        std::memcpy(nan.data() + at, &x, sizeof x);
        const uint32_t sum = static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(nan.data() + saved.payload), static_cast<uInt>(saved.length)));
        std::memcpy(nan.data() + saved.payload + saved.length, &sum, 4);
        EXPECT_EQ(-1, LoadBytes(dir.filePath("nan.wld"), nan)) << share;
        const std::string nanLine = LastLogLine();
        EXPECT_NE(std::string::npos, nanLine.find("not finite")) << share << ": " << nanLine;
    }
}

// A large world's polygons and points are made in parts on all threads and written in order
// through a ring of buffers: the file must not depend on how the threads took the parts. Its
// parts wrap the ring many times, one polygon has more points than two parts hold, and others
// have none or few, so parts begin inside polygons and at their edges.
TEST(WorldFile, ASaveInPartsGivesTheSameBytesOnOneThreadAsOnAll) {
    QTemporaryDir dir;
    QOR_engine_close();
    const int32_t root = QOR_group_create("root");
    int32_t group = root;
    for (int i = 0; i < 40000; ++i) {
        if (i % 7000 == 0) {
            group = QOR_group_create("part");
            QOR_group_set_father_group(group, root);
        }
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        QOR_polygon_set_color_fill(p, i % 256, 7, 9);
        const int points = i == 12345 ? 9000 : i % 97 == 0 ? 0 : 3 + i % 5;
        for (int k = 0; k < points; ++k) {
            const double z = i % 13 - k;
            const double rec[6] = {i * 0.5, k * 0.25, z, 0.1 * k, 0.01 * (i % 100), 0};
            QOR_polygon_add_point(p, rec);
        }
    }
    const std::string before = snapshot::World();
    const int32_t threads = QOR_engine_get_number_of_render_threads();
    QOR_engine_set_number_of_render_threads(1);
    ASSERT_EQ(1, QOR_engine_save(dir.filePath("one.wld").toLocal8Bit().constData(), 0, 4611));
    QOR_engine_set_number_of_render_threads(8);
    ASSERT_EQ(1, QOR_engine_save(dir.filePath("all.wld").toLocal8Bit().constData(), 0, 4611));
    QOR_engine_set_number_of_render_threads(threads);
    const QByteArray one = FileBytes(dir.filePath("one.wld")), all = FileBytes(dir.filePath("all.wld"));
    EXPECT_GT(one.size(), 3 * 1024 * 1024);
    EXPECT_TRUE(one == all);
    ASSERT_EQ(1, QOR_engine_load_world(dir.filePath("all.wld").toLocal8Bit().constData(), "", "", 4));
    EXPECT_TRUE(before == snapshot::World());
}
