// A later save leaves a picture file that already holds exactly the bytes it would write as it is,
// and only one on the disk: a file of other bytes, a link, or one another program wrote since this
// program made sure of it, is written anew or synced again.
#include "SaveSteps.h"
#include "SquareWorld.h"
#include "kestrom/kestrom.h"
#include "save/SettledFiles.h"
#include "support/FileBytes.h"
#include "support/SecondsDisk.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QByteArray kBytes("BM these are the picture's bytes");

// What lies at the path a save would write, beside the bytes it would write there.
struct Lying {
    const char* name;
    // Makes it at `path`, in the folder `dir`.
    bool (*make)(const QString& dir, const QString& path);
    bool holds;
};

void PrintTo(const Lying& c, std::ostream* out) {
    *out << c.name;
}

class WhatLiesThere : public ::testing::TestWithParam<Lying> {};

struct stat StatusOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(0, lstat(QFile::encodeName(path).constData(), &st)) << path.toStdString();
    return st;
}

// Long enough that a status noted after it tells any later change, on any disk.
void PastTheTimeStep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
}

} // namespace

TEST_P(WhatLiesThere, IsTakenOnlyWhenAPlainFileOfExactlyTheBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("wall.bmp"));
    ASSERT_TRUE(GetParam().make(dir.path(), path));
    EXPECT_EQ(GetParam().holds, kestrom::SettledFiles::Holds(path, kBytes));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhatLiesThere,
    ::testing::Values(
        Lying{"TheBytes", [](const QString&, const QString& p) { return WriteFileBytes(p, kBytes); }, true},
        Lying{"OneByteOther",
              [](const QString&, const QString& p) {
                  QByteArray other = kBytes;
                  other[20] = 'X';
                  return WriteFileBytes(p, other);
              },
              false},
        Lying{"OneByteMore", [](const QString&, const QString& p) { return WriteFileBytes(p, kBytes + "!"); },
              false},
        Lying{"OneByteLess",
              [](const QString&, const QString& p) { return WriteFileBytes(p, kBytes.chopped(1)); }, false},
        Lying{"ALinkToTheBytes",
              [](const QString& d, const QString& p) {
                  const QString elsewhere = QDir(d).filePath(QStringLiteral("elsewhere.bmp"));
                  return WriteFileBytes(elsewhere, kBytes) && QFile::link(elsewhere, p);
              },
              false},
        Lying{"AFolder", [](const QString&, const QString& p) { return QDir().mkpath(p); }, false},
        Lying{"Nothing", [](const QString&, const QString&) { return true; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A file is known on the disk only by a status noted two seconds or more after its last change (on a
// disk of coarse times a change soon after the note may not show), and only while nothing of that
// status moves: a write in place whose modification time is put back, a change of mode, a second
// name made for it, each make the file unknown again.
TEST(SettledFiles, AreKnownByAStatusNotedPastTheTimeStepOnlyWhileNothingOfItMoves) {
    using kestrom::SettledFiles;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("wall.bmp"));
    ASSERT_TRUE(WriteFileBytes(path, kBytes));
    SettledFiles::Note(path);
    EXPECT_FALSE(SettledFiles::Known(path));

    PastTheTimeStep();
    SettledFiles::Note(path);
    EXPECT_TRUE(SettledFiles::Known(path));
    const struct stat before = StatusOf(path);
    QByteArray other = kBytes;
    other[3] = 'x';
    ASSERT_TRUE(WriteFileBytes(path, other));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW));
    ASSERT_EQ(before.st_mtim.tv_nsec, StatusOf(path).st_mtim.tv_nsec);
    EXPECT_FALSE(SettledFiles::Known(path));

    const auto settle = [&] {
        ASSERT_TRUE(WriteFileBytes(path, kBytes));
        PastTheTimeStep();
        SettledFiles::Note(path);
        ASSERT_TRUE(SettledFiles::Known(path));
    };
    settle();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(SettledFiles::Known(path));
    settle();
    ASSERT_EQ(0, ::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("second.bmp"))).constData()));
    EXPECT_FALSE(SettledFiles::Known(path));
    // Noted again, it is known by any path that leads to it: a folder reached through a link.
    settle();
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(dir.path(), linked));
    EXPECT_TRUE(SettledFiles::Known(QDir(linked).filePath(QStringLiteral("wall.bmp"))));
}

namespace {

constexpr QRgb kRed = 0xffc02020, kBlue = 0xff2020c0;

using savesteps::Way;

std::string Name(QRgb colour) {
    return QColor(colour).name().toStdString();
}

class LaterSaves : public ::testing::TestWithParam<Way> {
protected:
    void TearDown() override { QOR_engine_close(); }
    QTemporaryDir dir;
};

} // namespace

// The second and third saves of an unchanged world leave its picture file as the first wrote it:
// the same file, never written since. Written over by another program with other bytes of the
// same size, it is written again.
TEST_P(LaterSaves, LeaveAnUnchangedPictureAsItWasAndWriteAChangedOneAgain) {
    const QString art = dir.filePath(QStringLiteral("art"));
    const QString world = dir.filePath(QStringLiteral("level/level.wld"));
    const QString wall = dir.filePath(QStringLiteral("level/bitmaps/wall.bmp"));
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(savesteps::Save(world, GetParam()));
    const QByteArray saved = FileBytes(wall);
    ASSERT_FALSE(saved.isEmpty());
    const struct stat first = StatusOf(wall);

    for (int later = 0; later < 2; ++later) {
        squareworld::OfColour(art, "wall", kRed);
        ASSERT_TRUE(savesteps::Save(world, GetParam())) << later;
        const struct stat now = StatusOf(wall);
        EXPECT_EQ(first.st_ino, now.st_ino) << later;
        EXPECT_EQ(first.st_mtim.tv_sec, now.st_mtim.tv_sec) << later;
        EXPECT_EQ(first.st_mtim.tv_nsec, now.st_mtim.tv_nsec) << later;
        EXPECT_EQ(first.st_ctim.tv_nsec, now.st_ctim.tv_nsec) << later;
    }

    // Another program writes the file in place: a colour of its palette changed.
    QByteArray other = saved;
    other[54] = static_cast<char>(other[54] ^ 0x55);
    ASSERT_TRUE(WriteFileBytes(wall, other));
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(savesteps::Save(world, GetParam()));
    EXPECT_EQ(saved, FileBytes(wall));
    EXPECT_EQ(Name(kRed), Name(squareworld::ShownColour(world)));
}

INSTANTIATE_TEST_SUITE_P(Ways, LaterSaves, ::testing::Values(Way::Engine, Way::Steps),
                         [](const auto& info) { return info.param == Way::Engine ? "Engine" : "Steps"; });

// A save in steps leaves unwritten a picture the folder already holds; changed between the save
// aside and the journal, it is not what the new world was written for, and the journal replaces
// nothing. Saved again, the world shows its own picture.
TEST(LaterSavesInSteps, ReplaceNothingWhenAPictureLeftAsItWasChangesMeanwhile) {
    QTemporaryDir dir;
    const QString art = dir.filePath(QStringLiteral("art"));
    const QString world = dir.filePath(QStringLiteral("level/level.wld"));
    const QString wall = dir.filePath(QStringLiteral("level/bitmaps/wall.bmp"));
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(savesteps::Save(world, Way::Steps));
    const QByteArray saved = FileBytes(wall);
    const QByteArray firstWorld = FileBytes(world);

    squareworld::OfColour(art, "wall", kRed);
    QOR_group_create("more"); // the world file changes, its picture does not
    QByteArray other = saved;
    other[54] = static_cast<char>(other[54] ^ 0x55);
    EXPECT_FALSE(savesteps::Save(world, Way::Steps, [&] { ASSERT_TRUE(WriteFileBytes(wall, other)); }));
    EXPECT_EQ(firstWorld, FileBytes(world));
    EXPECT_EQ(other, FileBytes(wall));

    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(savesteps::Save(world, Way::Steps));
    EXPECT_EQ(saved, FileBytes(wall));
    EXPECT_EQ(Name(kRed), Name(squareworld::ShownColour(world)));
    QOR_engine_close();
}

// On a disk of whole seconds a picture written again at its size within the second of its last
// change keeps its status. Left as it was by a save in steps and so written between the save aside
// and the journal, its bytes tell the journal that it is not what the new world was written for,
// and the journal replaces nothing.
TEST(LaterSavesInSteps, OnADiskOfSecondsReplaceNothingWhenAPictureChangesWithinItsSecond) {
    SecondsDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    QTemporaryDir art;
    // Tried until the writes fall within one second, each time in a folder of its own.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString level = QDir(disk.Path()).filePath(QStringLiteral("level%1").arg(attempt));
        const QString world = QDir(level).filePath(QStringLiteral("level.wld"));
        const QString wall = QDir(level).filePath(QStringLiteral("bitmaps/wall.bmp"));
        SecondsDisk::ToTheNextSecond();
        squareworld::OfColour(art.path(), "wall", kRed);
        ASSERT_TRUE(savesteps::Save(world, Way::Steps));
        const QByteArray saved = FileBytes(wall);
        const QByteArray firstWorld = FileBytes(world);
        const struct stat before = StatusOf(wall);
        QByteArray other = saved;
        other[54] = static_cast<char>(other[54] ^ 0x55);

        squareworld::OfColour(art.path(), "wall", kRed);
        QOR_group_create("more"); // the world file changes, its picture does not
        bool sameStatus = false;
        const bool second = savesteps::Save(world, Way::Steps, [&] {
            ASSERT_TRUE(WriteFileBytes(wall, other));
            const struct stat after = StatusOf(wall);
            sameStatus = after.st_ino == before.st_ino && after.st_size == before.st_size &&
                         after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                         after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
                         after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
                         after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
        });
        if (HasFatalFailure())
            return;
        if (!sameStatus)
            continue;
        EXPECT_FALSE(second);
        EXPECT_EQ(firstWorld, FileBytes(world));
        EXPECT_EQ(other, FileBytes(wall));
        QOR_engine_close();
        return;
    }
    GTEST_SKIP() << "the picture's two writes never fell within one second";
}

// Bitmaps of one picture that differ only in their transparent index share one file: saved again
// in steps, the world puts its files in place as the first time, the shared file named once.
TEST(LaterSavesInSteps, OfBitmapsSharingOneFilePutTheirFilesInPlace) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("art/wall.bmp"));
    const QString world = dir.filePath(QStringLiteral("level/level.wld"));
    squareworld::Picture(picture, kRed);
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        QOR_engine_close();
        const int32_t yard = QOR_group_create("yard");
        for (const int32_t transparent : {-1, 0})
            QOR_polygon_set_bitmap_fill(fixtures::Flat(yard, fixtures::kSquare),
                                        QOR_bitmap_load(QFile::encodeName(picture).constData(), transparent));
        ASSERT_TRUE(savesteps::Save(world, Way::Steps));
    }
    EXPECT_EQ(Name(kRed), Name(squareworld::ShownColour(world)));
    QOR_engine_close();
}
