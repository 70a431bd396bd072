// The editor's save onto a disk that fills up part-way: the system takes all but the last few
// kilobytes of the last bitmap and reports nothing, so only a save that checks every write sees
// it. Runs on a small file system of its own.
#include "WorldDocumentFixture.h"
#include "mainwindow/WorldSave.h"
#include "scene/Document.h"
#include "support/SmallDisk.h"

#include <sys/mount.h>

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
    const int32_t stone =
        AddTexturedGroup("stone", MakeNoise(Path(QStringLiteral("art")), QStringLiteral("stone"), 160, 1), 0);
    const QString world = QDir(disk.Path()).filePath(QStringLiteral("level.wld"));
    Doc().CurrentWorldFile = world;
    Edit();
    {
        ScopedMsgBoxAnswers answers;
        mnuSave_Click(*form);
        ASSERT_TRUE(answers.Requests().empty());
    }
    ASSERT_FALSE(Unsaved());
    const auto before = disk.Contents();
    ASSERT_EQ(1u, before.count("bitmaps/stone.bmp"));

    // The next save needs a larger bitmap, and its stone picture is another of the same name: it
    // writes every file anew (one that holds its bytes already is left as it is, needing no
    // room). What it needs is measured by the engine saving the same world elsewhere on the disk.
    AddTexturedGroup("marble", MakeNoise(Path(QStringLiteral("art")), QStringLiteral("marble"), 320, 2), 20);
    ASSERT_EQ(1, QOR_bitmap_unload(QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(stone))));
    QDir().mkpath(Path(QStringLiteral("art/new")));
    AddTexturedGroup("new stone", MakeNoise(Path(QStringLiteral("art/new")), QStringLiteral("stone"), 160, 3),
                     40);
    Edit();
    const uint64_t free = disk.Free();
    const QString probe = QDir(disk.Path()).filePath(QStringLiteral("probe"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(probe + QStringLiteral("/level.wld")).constData(),
                                 Doc().RootGroup, 4611));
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

// A save that the disk refuses says why, in the interface language: a disk full before the save
// could even lock its temporary folder, a bitmaps folder on a read-only disk, and a full disk a
// world's link leads onto.
struct RefusedSave {
    const char* name;
    // Readies the disk (and a folder of the test's own) for the save; returns the world to save.
    QString (*ready)(SmallDisk& disk, const QString& own);
    const char* english;
    const char* german;
    const char* system;
};

class WorldSaveRefused : public WorldDocumentTest, public ::testing::WithParamInterface<RefusedSave> {};

TEST_P(WorldSaveRefused, SaysWhyInTheInterfaceLanguage) {
    SmallDisk disk(1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    QDir().mkpath(Path(QStringLiteral("art")));
    AddTexturedGroup("stone", MakeNoise(Path(QStringLiteral("art")), QStringLiteral("stone"), 64, 1), 0);
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    Doc().CurrentWorldFile = GetParam().ready(disk, Path(QStringLiteral("own")));
    ASSERT_FALSE(Doc().CurrentWorldFile.isEmpty());
    const auto before = disk.Contents();
    for (const int32_t language : {409, 407}) {
        SCOPED_TRACE(language);
        SetAppLCID(language);
        Edit();
        ScopedMsgBoxAnswers answers;
        mnuSave_Click(*form);
        ASSERT_EQ(1u, answers.Requests().size());
        const QString prompt = answers.Requests()[0].prompt;
        EXPECT_TRUE(
            prompt.contains(QString::fromUtf8(language == 407 ? GetParam().german : GetParam().english)))
            << prompt.toStdString();
        // Said in the interface language alone, not ended in the system's.
        EXPECT_FALSE(prompt.contains(QString::fromLatin1(GetParam().system))) << prompt.toStdString();
        EXPECT_TRUE(Unsaved());
        EXPECT_EQ(before, disk.Contents());
    }
    const QByteArray path = QFile::encodeName(disk.Path());
    mount(nullptr, path.constData(), nullptr, MS_REMOUNT, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, WorldSaveRefused,
    ::testing::Values(
        RefusedSave{"FullBeforeTheLock",
                    [](SmallDisk& disk, const QString&) {
                        const QString world = QDir(disk.Path()).filePath(QStringLiteral("level.wld"));
                        return disk.LeaveFree(0) ? world : QString();
                    },
                    "the disk is full", "der Datenträger ist voll", "No space left on device"},
        RefusedSave{"ReadOnlyBitmaps",
                    [](SmallDisk& disk, const QString& world) {
                        // The world on the test's own disk, its bitmaps folder on the small one.
                        QDir().mkpath(world);
                        if (!QFile::link(disk.Path(), QDir(world).filePath(QStringLiteral("bitmaps"))))
                            return QString();
                        QFile old(QDir(disk.Path()).filePath(QStringLiteral("stone.bmp")));
                        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
                            return QString();
                        old.close();
                        const QByteArray path = QFile::encodeName(disk.Path());
                        if (mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                            return QString();
                        return QDir(world).filePath(QStringLiteral("level.wld"));
                    },
                    "the disk is read-only", "der Datenträger ist schreibgeschützt", "Read-only file system"},
        // The world's folder on the test's own disk, its world file a link onto the small one,
        // which is full: the disk the link leads to is the one that says why.
        RefusedSave{"LinkedWorldOnAFullDisk",
                    [](SmallDisk& disk, const QString& own) {
                        QDir().mkpath(own);
                        const QString elsewhere = QDir(disk.Path()).filePath(QStringLiteral("level.wld"));
                        QFile old(elsewhere);
                        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
                            return QString();
                        old.close();
                        const QString world = QDir(own).filePath(QStringLiteral("level.wld"));
                        return QFile::link(elsewhere, world) && disk.LeaveFree(0) ? world : QString();
                    },
                    "the disk is full", "der Datenträger ist voll", "No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
