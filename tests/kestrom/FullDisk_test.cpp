// Saves onto a disk that fills up part-way: the system takes what fits of a write and fails only
// a later one, so a save that trusts the first answer leaves cut-short files behind. Each case
// runs on a small file system of its own.
#include "kestrom/kestrom.h"
#include "support/EngineLog.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// A palette picture of `side` x `side` texels that does not compress, as a BMP of about side^2
// bytes.
QString WriteNoise(const QString& folder, const QString& name, int side, uint32_t seed) {
    QImage img(side, side, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(qRgb(i, (i * 7 + static_cast<int>(seed)) & 255, 255 - i));
    img.setColorTable(table);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, seed >> 24);
        }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".bmp"));
    return img.save(path, "BMP") ? path : QString();
}

int32_t TexturedQuad(int32_t group, double x, int32_t bitmap) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    const double pts[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& q : pts) {
        const double rec[6] = {x + q[0], 0, q[1], q[0], q[1], 0};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_bitmap_fill(p, bitmap);
    return p;
}

// How much space the save lacks, in KB (-1: the disk is full): from a page short, where the
// system takes all but the last few kilobytes of the last file, to less than the first file
// needs.
class FullDisk : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(art.isValid());
        QOR_engine_close();
    }
    void TearDown() override { QOR_engine_close(); }
    int32_t Load(const QString& name, int side, uint32_t seed) {
        return QOR_bitmap_load(WriteNoise(art.path(), name, side, seed).toLocal8Bit().constData(), -1);
    }
    // Fills the disk so that `needed` bytes lack the case's shortfall.
    void LeaveTooLittle(SmallDisk& disk, uint64_t needed) {
        const uint64_t shortfall = GetParam() < 0 ? needed : static_cast<uint64_t>(GetParam()) * 1024;
        ASSERT_LT(shortfall, needed + 1);
        ASSERT_TRUE(disk.LeaveFree(needed - shortfall)) << disk.Free();
    }

    QTemporaryDir art; // the pictures' sources, on the ordinary disk
};

TEST_P(FullDisk, AWorldSaveFailsWithTheCauseAndLeavesTheOldWorldAndEveryOldBitmap) {
    SmallDisk disk(1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    const int32_t room = QOR_group_create("room");
    const int32_t stone = Load(QStringLiteral("stone"), 160, 1);
    TexturedQuad(room, 0, stone);
    const int32_t wood = Load(QStringLiteral("wood"), 160, 2);
    TexturedQuad(room, 2, wood);
    const QByteArray world = QDir(disk.Path()).filePath(QStringLiteral("room.wld")).toLocal8Bit();
    ASSERT_EQ(1, QOR_engine_save(world.constData(), 0, 4611)) << LastLogLine();
    const auto before = disk.Contents();
    ASSERT_EQ(5u, before.size()); // the world, the folder, its two bitmaps and its list of written files

    // The next save writes more, and different, bytes over every file (a picture file that holds
    // the bytes already is left as it is). What it needs is measured by saving it elsewhere on the
    // same disk first.
    TexturedQuad(room, 4, Load(QStringLiteral("marble"), 320, 3));
    ASSERT_EQ(1, QOR_bitmap_unload(stone));
    TexturedQuad(room, 0, Load(QStringLiteral("stone"), 160, 4));
    ASSERT_EQ(1, QOR_bitmap_unload(wood));
    TexturedQuad(room, 2, Load(QStringLiteral("wood"), 160, 6));
    const uint64_t free = disk.Free();
    const QString probe = QDir(disk.Path()).filePath(QStringLiteral("probe"));
    ASSERT_EQ(1, QOR_engine_save((probe + QStringLiteral("/room.wld")).toLocal8Bit().constData(), 0, 4611));
    const uint64_t needed = free - disk.Free();
    ASSERT_TRUE(QDir(probe).removeRecursively());
    LeaveTooLittle(disk, needed);

    EXPECT_EQ(0, QOR_engine_save(world.constData(), 0, 4611));
    EXPECT_NE(std::string::npos, LastLogLine().find("No space left on device")) << LastLogLine();
    EXPECT_EQ(std::string::npos, LastLogLine().find("Unknown error")) << LastLogLine();
    EXPECT_EQ(before, disk.Contents());
}

TEST_P(FullDisk, ASavedPictureFailsWithTheCauseAndLeavesTheOldFile) {
    SmallDisk disk(512 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    const int32_t picture = Load(QStringLiteral("marble"), 200, 5); // 120 KB as 24-bit
    const QString target = QDir(disk.Path()).filePath(QStringLiteral("shot.bmp"));
    ASSERT_FALSE(WriteNoise(disk.Path(), QStringLiteral("shot"), 40, 6).isEmpty());
    const auto before = disk.Contents();
    const uint64_t free = disk.Free();
    ASSERT_EQ(1, QOR_utilities_save_bitmap24(
                     picture, (disk.Path() + QStringLiteral("/probe.bmp")).toLocal8Bit().constData()));
    const uint64_t needed = free - disk.Free();
    ASSERT_TRUE(QFile::remove(disk.Path() + QStringLiteral("/probe.bmp")));
    LeaveTooLittle(disk, needed);

    EXPECT_EQ(-1, QOR_utilities_save_bitmap24(picture, target.toLocal8Bit().constData()));
    EXPECT_NE(std::string::npos, LastLogLine().find("No space left on device")) << LastLogLine();
    EXPECT_EQ(before, disk.Contents());
}

INSTANTIATE_TEST_SUITE_P(KilobytesShort, FullDisk, ::testing::Values(4, 12, 40, 100, -1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param < 0 ? std::string("DiskFull") : std::to_string(i.param) + "KB";
                         });

} // namespace
