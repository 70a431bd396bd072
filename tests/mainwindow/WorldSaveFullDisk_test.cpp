// The editor's save onto a disk that fills up part-way: the system takes all but the last few
// kilobytes of the last bitmap and reports nothing, so only a save that checks every write sees
// it. Runs on a small file system of its own.
#include "WorldDocumentFixture.h"
#include "mainwindow/WorldSave.h"
#include "support/SmallDisk.h"

namespace {

// How many KB the disk lacks of what the engine's own save of the world takes. The editor's save
// also keeps a lock file in its temporary folder, so even 0 leaves it a page short.
class WorldSaveFullDisk : public WorldDocumentTest, public ::testing::WithParamInterface<int> {};

// A picture of `side` x `side` texels that does not compress.
QString MakeNoise(const QString& folder, const QString& name, int side, uint32_t seed) {
    QImage image(side, side, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(qRgb(i, (i * 5 + static_cast<int>(seed)) & 255, 255 - i));
    image.setColorTable(table);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 24);
        }
    const QString file = QDir(folder).filePath(name + QStringLiteral(".bmp"));
    EXPECT_TRUE(image.save(file, "BMP"));
    return file;
}

TEST_P(WorldSaveFullDisk, IsReportedWithTheSystemsReasonAndLeavesEveryOldFile) {
    SmallDisk disk(1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    QDir().mkpath(Path(QStringLiteral("art")));
    AddTexturedGroup("stone", MakeNoise(Path(QStringLiteral("art")), QStringLiteral("stone"), 160, 1), 0);
    const QString world = QDir(disk.Path()).filePath(QStringLiteral("level.wld"));
    CurrentWorldFile = world;
    Edit();
    {
        ScopedMsgBoxAnswers answers;
        mnuSave_Click(*form);
        ASSERT_TRUE(answers.Requests().empty());
    }
    ASSERT_FALSE(Unsaved());
    const auto before = disk.Contents();
    ASSERT_EQ(1u, before.count("bitmaps/stone.bmp"));

    // The next save needs a larger bitmap; what it needs is measured by the engine saving the
    // same world elsewhere on the disk.
    AddTexturedGroup("marble", MakeNoise(Path(QStringLiteral("art")), QStringLiteral("marble"), 320, 2), 20);
    Edit();
    const uint64_t free = disk.Free();
    const QString probe = QDir(disk.Path()).filePath(QStringLiteral("probe"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(probe + QStringLiteral("/level.wld")).constData(),
                                 RootGroup, 4611));
    const uint64_t needed = free - disk.Free();
    ASSERT_TRUE(QDir(probe).removeRecursively());
    ASSERT_TRUE(disk.LeaveFree(needed - static_cast<uint64_t>(GetParam()) * 1024)) << disk.Free();

    ScopedMsgBoxAnswers answers;
    mnuSave_Click(*form);

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(vbOKOnly | vbCritical, answers.Requests()[0].style);
    EXPECT_TRUE(answers.Requests()[0].prompt.contains(QStringLiteral("No space left on device")))
        << answers.Requests()[0].prompt.toStdString();
    EXPECT_FALSE(answers.Requests()[0].prompt.contains(QStringLiteral("Unknown error")));
    EXPECT_TRUE(Unsaved());
    EXPECT_EQ(before, disk.Contents());
}

INSTANTIATE_TEST_SUITE_P(KilobytesShort, WorldSaveFullDisk, ::testing::Values(0, 8),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::to_string(i.param) + "KB";
                         });

} // namespace
