// 3D animations built through the API, and their file read back by a reader of its own that
// follows docs/animation3d-format.md.
#include "kestrom/kestrom.h"
#include "support/Animation3DFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each test makes its animations through Make, which records the handles, so that TearDown can
// finish them even when an ASSERT leaves the test early. Animations must be finished one by one
// because closing the world does not release them.
class Animation3DEditing : public ::testing::Test {
protected:
    void TearDown() override {
        // The result is ignored on purpose: a test may already have finished a handle itself, and
        // finishing it again just returns 0.
        for (const int32_t a : made)
            QOR_3D_animation_finished_editing(a);
    }
    int32_t Make(const char* name, int32_t triangles, int32_t frames) {
        const int32_t a = QOR_3D_animation_create_for_editing(name, triangles, frames);
        // 0 is the refusal value, not a handle, so a refused creation leaves nothing to finish.
        if (a != 0)
            made.push_back(a);
        return a;
    }
    // A value for each corner and frame that no other corner or frame shares.
    static double Value(int32_t frame, int32_t triangle, int32_t corner, int32_t k) {
        // The step of 0.125 is exact in binary, so values can be compared with EXPECT_EQ and no
        // tolerance. Frame 2, triangle 3, corner 1, k 4 gives 2000 + 30 + 1 + 0.5 = 2031.5. Values
        // stay distinct while there are fewer than 100 triangles and k stays below 8.
        return frame * 1000 + triangle * 10 + corner + k * 0.125;
    }
    std::vector<int32_t> made;
};

} // namespace

TEST_F(Animation3DEditing, CreateCountsAndRefusals) {
    const int32_t a = Make("walk", 3, 4);
    ASSERT_NE(0, a);
    EXPECT_EQ(3, QOR_3D_animation_get_number_of_triangles(a));
    EXPECT_EQ(4, QOR_3D_animation_get_number_of_frames(a));
    EXPECT_EQ(0, Make("none", 0, 4));
    EXPECT_EQ(0, Make("none", 3, 0));
    // Each count is positive, but their product is 2^32, which would wrap to 0 in 32 bits; the
    // size has to be refused, not computed short.
    EXPECT_EQ(0, Make("huge", 1 << 16, 1 << 16));
    EXPECT_EQ(0, QOR_3D_animation_get_number_of_frames(a + 1000));
    // A handle is no world object's, and a world closed leaves it alone.
    EXPECT_EQ(0, QOR_camera_is_camera(a, ""));
    QOR_engine_close();
    EXPECT_EQ(3, QOR_3D_animation_get_number_of_triangles(a));
    ASSERT_EQ(1, QOR_3D_animation_finished_editing(a));
    EXPECT_EQ(0, QOR_3D_animation_get_number_of_triangles(a));
    // A finished handle is unknown from then on, so a second finish reports 0.
    EXPECT_EQ(0, QOR_3D_animation_finished_editing(a));
}

TEST_F(Animation3DEditing, FrameNames) {
    const int32_t a = Make("walk", 1, 3);
    // The buffer starts non-empty so that the empty name of an unnamed frame is seen to be
    // written, not merely left over.
    char name[8] = "x";
    ASSERT_EQ(1, QOR_3D_animation_get_frame_name(a, 2, name, sizeof name));
    EXPECT_STREQ("", name);
    ASSERT_EQ(1, QOR_3D_animation_set_frame_name(a, 1, "stride-long"));
    ASSERT_EQ(1, QOR_3D_animation_get_frame_name(a, 1, name, sizeof name));
    // The 8-byte buffer takes 7 characters of the 11 and the terminator, and the call still
    // returns 1.
    EXPECT_STREQ("stride-", name) << "cut at the buffer";
    EXPECT_EQ(0, QOR_3D_animation_set_frame_name(a, 3, "out"));
    // A refused frame number still empties the buffer, which held "stride-" until here, so a
    // caller never reads a stale name.
    EXPECT_EQ(0, QOR_3D_animation_get_frame_name(a, -1, name, sizeof name));
    EXPECT_STREQ("", name);
    EXPECT_EQ(0, QOR_3D_animation_get_frame_name(a, 0, nullptr, 8));
}

// Every corner of every frame set and read back; a position without a frame number goes into the
// editing frame and the frames after it.
TEST_F(Animation3DEditing, EveryCornerReadsBackAsSet) {
    const int32_t triangles = 4, frames = 3;
    const int32_t a = Make("wave", triangles, frames);
    for (int32_t f = 0; f < frames; ++f) {
        // Naming a frame also makes it the editing frame, which the position setter below relies
        // on. Frames must go in ascending order: frame 0's positions spread to frames 1 and 2,
        // which then overwrite them with their own. In descending order frame 0 would be written
        // last and wipe out the others.
        ASSERT_EQ(1, QOR_3D_animation_set_frame_name(a, f, ("frame" + std::to_string(f)).c_str()));
        for (int32_t t = 0; t < triangles; ++t)
            for (int32_t c = 0; c < 3; ++c) {
                const double xyz[3] = {Value(f, t, c, 0), Value(f, t, c, 1), Value(f, t, c, 2)};
                const double uv[2] = {Value(f, t, c, 3), Value(f, t, c, 4)};
                ASSERT_EQ(1, QOR_3D_animation_set_triangle_xyz(a, t, c, xyz, 3));
                ASSERT_EQ(1, QOR_3D_animation_set_triangle_bmp_uv(a, t, c, f, uv, 2));
            }
    }
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t t = 0; t < triangles; ++t)
            for (int32_t c = 0; c < 3; ++c) {
                double point[5], xyz[3];
                // A point is five values, x, y, z and then u, v, matching k from 0 to 4 in Value.
                ASSERT_EQ(1, QOR_3D_animation_get_triangle_point(a, t, c, f, point, 5));
                ASSERT_EQ(1, QOR_3D_animation_get_triangle_xyz(a, t, c, f, xyz, 3));
                for (int k = 0; k < 5; ++k)
                    EXPECT_EQ(Value(f, t, c, k), point[k]) << f << " " << t << " " << c << " " << k;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(point[k], xyz[k]);
            }
    // A new animation: one call sets every frame.
    const int32_t b = Make("still", 1, 3);
    const double p[3] = {1, 2, 3};
    // No frame has been named, so the editing frame is still the first and the position reaches
    // all three.
    ASSERT_EQ(1, QOR_3D_animation_set_triangle_xyz(b, 0, 2, p, 3));
    for (int32_t f = 0; f < 3; ++f) {
        double xyz[3];
        QOR_3D_animation_get_triangle_xyz(b, 0, 2, f, xyz, 3);
        EXPECT_EQ(3, xyz[2]);
    }
}

// Arrays go with their counts: getters write no more than the count, setters need all values.
TEST_F(Animation3DEditing, NeverTouchesMoreThanTheCallerGives) {
    const int32_t a = Make("safe", 2, 2);
    const double p[3] = {1, 2, 3}, uv[2] = {0.5, 0.25};
    // The position lands in frames 0 and 1, while the texture coordinates go to frame 0 alone.
    QOR_3D_animation_set_triangle_xyz(a, 1, 1, p, 3);
    QOR_3D_animation_set_triangle_bmp_uv(a, 1, 1, 0, uv, 2);
    // The -1 marks show which elements a getter has written.
    double out[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_EQ(1, QOR_3D_animation_get_triangle_point(a, 1, 1, 0, out, 2));
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(2, out[1]);
    EXPECT_EQ(-1, out[2]);
    // A count above five is accepted, but only five values are written, so the sixth mark stays.
    ASSERT_EQ(1, QOR_3D_animation_get_triangle_point(a, 1, 1, 0, out, 6));
    EXPECT_EQ(0.25, out[4]);
    EXPECT_EQ(-1, out[5]);
    ASSERT_EQ(1, QOR_3D_animation_get_triangle_xyz(a, 1, 1, 0, out, 1));
    EXPECT_EQ(0, QOR_3D_animation_get_triangle_xyz(a, 1, 1, 0, out, 0));
    EXPECT_EQ(0, QOR_3D_animation_get_triangle_xyz(a, 1, 1, 0, nullptr, 3));
    const double two[2] = {7, 8};
    EXPECT_EQ(0, QOR_3D_animation_set_triangle_xyz(a, 1, 1, two, 2));
    EXPECT_EQ(0, QOR_3D_animation_set_triangle_bmp_uv(a, 1, 1, 0, two, 1));
    const double bad[3] = {1, NAN, 3};
    EXPECT_EQ(0, QOR_3D_animation_set_triangle_xyz(a, 1, 1, bad, 3));
    struct Where {
        int32_t triangle, corner, frame;
    };
    // With 2 triangles, 3 corners and 2 frames, each case puts just one index outside its range,
    // so no other index can be the cause of the refusal.
    for (const Where& w :
         {Where{2, 0, 0}, Where{-1, 0, 0}, Where{0, 3, 0}, Where{0, -1, 0}, Where{0, 0, 2}}) {
        EXPECT_EQ(0, QOR_3D_animation_get_triangle_point(a, w.triangle, w.corner, w.frame, out, 5));
        EXPECT_EQ(0, QOR_3D_animation_set_triangle_bmp_uv(a, w.triangle, w.corner, w.frame, uv, 2));
    }
    double xyz[3];
    // Frame 1 still holds y = 2 from the first call; a partly applied refusal would have left 8 or
    // NaN here.
    QOR_3D_animation_get_triangle_xyz(a, 1, 1, 1, xyz, 3);
    EXPECT_EQ(2, xyz[1]) << "refusals changed nothing";
}

// Saved and read back by the format document, value for value.
TEST_F(Animation3DEditing, SavedFileReadsBackByTheFormat) {
    const int32_t triangles = 3, frames = 2;
    const int32_t a = Make("flag", triangles, frames);
    for (int32_t f = 0; f < frames; ++f) {
        // This selects the frame for the positions set below, as well as naming it.
        QOR_3D_animation_set_frame_name(a, f, f == 0 ? "rest" : "gust");
        for (int32_t t = 0; t < triangles; ++t)
            for (int32_t c = 0; c < 3; ++c) {
                const double xyz[3] = {Value(f, t, c, 0), Value(f, t, c, 1), Value(f, t, c, 2)};
                const double uv[2] = {Value(f, t, c, 3), Value(f, t, c, 4)};
                QOR_3D_animation_set_triangle_xyz(a, t, c, xyz, 3);
                QOR_3D_animation_set_triangle_bmp_uv(a, t, c, f, uv, 2);
            }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("flag.a3d");
    ASSERT_EQ(1, QOR_3D_animation_save(a, path.toLocal8Bit().constData()));
    const std::optional<AnimationFile> file = ReadAnimationFile(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(1, file->major);
    EXPECT_EQ(0, file->minor);
    EXPECT_EQ("flag", file->name);
    EXPECT_EQ(3u, file->triangles);
    EXPECT_EQ(2u, file->frames);
    EXPECT_EQ((std::vector<std::string>{"rest", "gust"}), file->frameNames);
    // 2 frames of 3 triangles with 3 corners of 5 values make 90; the loop below indexes without a
    // check, so a short file must stop the test here.
    ASSERT_EQ(static_cast<size_t>(frames * triangles * 3 * 5), file->values.size());
    size_t i = 0;
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t t = 0; t < triangles; ++t)
            for (int32_t c = 0; c < 3; ++c)
                for (int k = 0; k < 5; ++k)
                    EXPECT_EQ(Value(f, t, c, k), file->values[i++]);
    // 120 bytes are one triangle in one frame: 3 corners of 5 values at 8 bytes. The sum is 24 + 4
    // + 2 * 368 + 4 = 768, so any stray or missing byte shows.
    EXPECT_EQ(24 + 4 + 2 * (4 + 4 + 120 * 3) + 4, QFile(path).size());
    // No temporary file is left beside it.
    EXPECT_EQ(QStringList{"flag.a3d"}, QDir(dir.path()).entryList(QDir::Files | QDir::Hidden));
}

// A save that cannot be made fails and leaves what was there.
TEST_F(Animation3DEditing, FailedSaveReportsAndLeavesTheTarget) {
    const int32_t a = Make("flag", 1, 1);
    QTemporaryDir dir;
    // The parent folder does not exist, and the listing below shows that the save did not create
    // it.
    EXPECT_EQ(0, QOR_3D_animation_save(a, dir.filePath("missing/flag.a3d").toLocal8Bit().constData()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    // The target name belongs to a folder, which a file cannot replace.
    EXPECT_EQ(0, QOR_3D_animation_save(a, dir.filePath("taken").toLocal8Bit().constData()));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
    // Hidden entries are listed too, so a temporary file left by either failed save would be
    // found.
    EXPECT_EQ(QStringList{"taken"},
              QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(0, QOR_3D_animation_save(a, ""));
    EXPECT_EQ(0, QOR_3D_animation_save(a, nullptr));
    // The path is writable here, so only the unknown handle can make the save fail.
    EXPECT_EQ(0, QOR_3D_animation_save(a + 1000, dir.filePath("x").toLocal8Bit().constData()));
}
