/*
 * Checks that a recorded change of transparent index can be undone and redone by swapping bitmap
 * handles. A three-colour picture is written to a temporary directory and loaded under different
 * indexes, and polygons filled from those loads carry the index with the handle. Each test refills
 * the polygons itself between giving the record the previous index and the new one, then runs Undo
 * and Redo and reads the engine back. Polygon changes announced by the scene hub are collected on
 * the way.
 */
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "tests/undo/UndoFixture.h"
#include "undo/ActionChngPolTrnsIndx.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A group "walls" of four polygons and a group "floor" of one, and a palette picture of red,
// green and blue, loaded without a transparent colour.
class TransIndexRecord : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        QImage image(3, 1, QImage::Format_Indexed8);
        image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
        // Pixel x stores palette entry x, so index 2 in the tests means blue and -1 means no
        // transparent colour.
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, 0, static_cast<uint>(x));
        ASSERT_TRUE(image.save(dir.filePath("brick.bmp"), "BMP"));
        plain = Load(-1);
        // A failed load stops here, and googletest then skips the test body, which would otherwise
        // compare against handle 0.
        ASSERT_NE(0, plain);
        walls = QOR_group_create("walls");
        floor = QOR_group_create("floor");
        for (int i = 0; i < 4; ++i) {
            pols[i] = QOR_polygon_create();
            QOR_polygon_set_group(pols[i], walls);
            QOR_polygon_set_bitmap_fill(pols[i], plain);
        }
        pols[4] = QOR_polygon_create();
        QOR_polygon_set_group(pols[4], floor);
        QOR_polygon_set_bitmap_fill(pols[4], plain);
    }
    void TearDown() override { QOR_engine_close(); }

    // The polygons of each EntitiesChanged for polygons, which the polygon panel follows.
    std::vector<std::vector<int32_t>> told;
    // The span only views the sender's handles, so they are copied. Being declared after told, the
    // connection is destroyed before the vector its callback writes to.
    Connection listening =
        GetSceneHub().EntitiesChanged.Connect([this](int32_t kind, std::span<const int32_t> handles) {
            if (kind == EntityPolygon)
                told.emplace_back(handles.begin(), handles.end());
        });

    // The name goes in without its extension although the file is brick.bmp. Loading the same
    // index again is expected to return the same handle, which lets a test compare a fill with a
    // fresh Load(2).
    int32_t Load(int32_t index) const {
        return QOR_bitmap_load(QFile::encodeName(dir.filePath("brick")).constData(), index);
    }
    static int32_t Index(int32_t polygon) { return QOR_polygon_get_transparent_index(polygon); }

    QTemporaryDir dir;
    int32_t plain = 0, walls = 0, floor = 0;
    int32_t pols[5] = {};
};

TEST_F(TransIndexRecord, OnePolygonUndoesToNoColourAndRedoesToThePickedOne) {
    RecordingHost host;
    ActionChngPolTrnsIndx record;
    record.SetSel_PolandFatherGrp(pols[0], walls);
    record.SetPrevTrnsIndx(-1);
    record.SetAffectAllPolsWithSameMapNameFlag(false);
    QOR_polygon_set_bitmap_fill(pols[0], Load(2));
    record.SetNewTrnsIndx(2);

    record.Undo();
    EXPECT_EQ(plain, QOR_polygon_get_bitmap_handle(pols[0]));
    EXPECT_EQ(-1, Index(pols[0]));
    record.Redo();
    EXPECT_EQ(Load(2), QOR_polygon_get_bitmap_handle(pols[0]));
    EXPECT_EQ(2, Index(pols[0]));
    // The others never had a part in it.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(plain, QOR_polygon_get_bitmap_handle(pols[i])) << i;
    // Each way tells the polygon panel that this polygon changed.
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{pols[0]}, {pols[0]}}), told);
}

TEST_F(TransIndexRecord, AllPolygonsAreThoseOfTheGroupWithTheSameHandleWhenRecorded) {
    RecordingHost host;
    // Same picture, another handle: not the same bitmap.
    QOR_polygon_set_bitmap_fill(pols[3], Load(0));
    ActionChngPolTrnsIndx record;
    record.SetSel_PolandFatherGrp(pols[1], walls);
    record.SetPrevTrnsIndx(-1);
    record.SetAffectAllPolsWithSameMapNameFlag(true);
    // pols[3] drops out by its handle and pols[4] by its group. The list is read before the refill
    // below, after which none of the three has the old handle any more.
    EXPECT_EQ((std::vector<int32_t>{pols[0], pols[1], pols[2]}), record.Polygons());
    for (int i = 0; i < 3; ++i)
        QOR_polygon_set_bitmap_fill(pols[i], Load(1));
    record.SetNewTrnsIndx(1);

    for (int round = 0; round < 2; ++round) {
        record.Undo();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(-1, Index(pols[i])) << i;
        record.Redo();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(1, Index(pols[i])) << i;
        EXPECT_EQ(0, Index(pols[3]));
        EXPECT_EQ(plain, QOR_polygon_get_bitmap_handle(pols[4]));
    }
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // announced.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ((std::vector<int32_t>{pols[0], pols[1], pols[2]}), told.back());
}

TEST_F(TransIndexRecord, ABitmapDeletedSinceLeavesNothingToDo) {
    RecordingHost host;
    ActionChngPolTrnsIndx record;
    record.SetSel_PolandFatherGrp(pols[0], walls);
    record.SetPrevTrnsIndx(-1);
    const int32_t picked = Load(2);
    QOR_polygon_set_bitmap_fill(pols[0], picked);
    record.SetNewTrnsIndx(2);
    QOR_bitmap_unload(picked);
    EXPECT_NO_THROW(record.Undo());
    EXPECT_NO_THROW(record.Redo());
    // The unload left the polygon with handle 0, and neither direction may fill it again or call
    // the host.
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(pols[0]));
    EXPECT_EQ(-1, Index(pols[0]));
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
