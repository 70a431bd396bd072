// A world save is all or nothing across the world file and its bitmaps: a save killed at any
// point leaves a folder that opens as the old world or as the new one, whole, and nothing the
// user put there is lost. The saves run in a child process that is killed at the chosen point.
#include "SaveSteps.h"
#include "kestrom/kestrom.h"
#include "save/SaveJournal.h"
#include "support/ChildProgram.h"
#include "support/DiskCallRecord.h"
#include "support/DiskImage.h"
#include "support/EngineLog.h"
#include "support/OpenedFiles.h"
#include "support/OtherFileSystem.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Snapshot = std::map<QString, QByteArray>; // every file and folder under a folder

Snapshot Take(const QString& folder) {
    Snapshot out;
    // A bitmaps folder that is a link is looked into; no other link is.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QFileInfo bitmapsLink(QDir(folder).filePath(QStringLiteral("bitmaps")));
    if (bitmapsLink.isSymLink())
        for (const auto& [name, bytes] : Take(bitmapsLink.symLinkTarget()))
            out[QStringLiteral("bitmaps/") + name] = bytes;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isSymLink() && name == QStringLiteral("bitmaps"))
            continue;
        if (it.fileInfo().isDir()) {
            out[name + QLatin1Char('/')] = QByteArray();
            continue;
        }
        if (!it.fileInfo().isFile()) { // a FIFO or a device is never read
            out[name] = QByteArray("special");
            continue;
        }
        QFile f(path);
        out[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
    return out;
}

// Puts the files back; a bitmaps folder or a world file that is a link stays one, its bytes
// where it leads.
void Put(const QString& folder, const Snapshot& files) {
    const QFileInfo bitmapsLink(QDir(folder).filePath(QStringLiteral("bitmaps")));
    const QString elsewhere = bitmapsLink.isSymLink() ? bitmapsLink.symLinkTarget() : QString();
    const QFileInfo worldLink(QDir(folder).filePath(QStringLiteral("level.wld")));
    const QString worldElsewhere = worldLink.isSymLink() ? worldLink.symLinkTarget() : QString();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    if (!elsewhere.isEmpty()) {
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(elsewhere);
        ASSERT_TRUE(QFile::link(elsewhere, bitmapsLink.filePath()));
    }
    if (!worldElsewhere.isEmpty()) {
        QFile::remove(worldElsewhere);
        ASSERT_TRUE(QFile::link(worldElsewhere, worldLink.filePath()));
    }
    for (const auto& [name, bytes] : files) {
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(QDir(folder).filePath(name));
            continue;
        }
        QFile f(name == QStringLiteral("level.wld") && !worldElsewhere.isEmpty()
                    ? worldElsewhere
                    : QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

std::string Listing(const Snapshot& s) {
    std::string out;
    for (const auto& [name, bytes] : s)
        out += name.toStdString() + " (" + std::to_string(bytes.size()) + ")\n";
    return out;
}

void Picture(const QString& path, QRgb colour) {
    QImage image(8, 8, QImage::Format_Indexed8);
    image.setColorTable({colour, qRgb(1, 2, 3)});
    image.fill(0);
    image.setPixel(3, 3, 1);
    ASSERT_TRUE(image.save(path, "BMP"));
}

// The pictures the old and new worlds of these tests are made of, under `dir`/art.
void PaintArt(const QDir& dir) {
    QDir().mkpath(dir.filePath(QStringLiteral("art/new")));
    Picture(dir.filePath(QStringLiteral("art/wood.bmp")), qRgb(150, 90, 40));
    Picture(dir.filePath(QStringLiteral("art/slate.bmp")), qRgb(60, 60, 90));
    Picture(dir.filePath(QStringLiteral("art/new/wood.bmp")), qRgb(200, 160, 100));
    Picture(dir.filePath(QStringLiteral("art/grass.bmp")), qRgb(40, 160, 40));
}

int32_t TexturedQuad(int32_t group, int32_t bitmap, double x) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& c : corners) {
        const double rec[6] = {x + c[0], c[1], 0, c[0], c[1], 0};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_bitmap_fill(p, bitmap);
    return p;
}

int gKillAt = 0;
int gSteps = 0;

// A disk without hard links, permissions or files without a name, as FAT is through FUSE: link(2)
// is not implemented there, and chmod(2) refused.
int WithoutLinks(kestrom::DiskCalls::Call call, const QString&, const QString&) {
    switch (call) {
    case kestrom::DiskCalls::Call::Link:
        return ENOSYS;
    case kestrom::DiskCalls::Call::CreateUnnamed:
        return EOPNOTSUPP;
    case kestrom::DiskCalls::Call::SetMode:
        return EPERM;
    default:
        return 0;
    }
}

// The old world of the folder dir: two textured squares.
void BuildOldIn(const QDir& dir) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("yard");
    TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(dir.filePath("art/wood.bmp")).constData(), -1), 0);
    TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(dir.filePath("art/slate.bmp")).constData(), -1), 2);
}

// The new world: moved squares, another wood picture of the same name, the same slate (whose file
// a save leaves as it is) and a new bitmap.
void BuildNewIn(const QDir& dir) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("yard");
    TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(dir.filePath("art/new/wood.bmp")).constData(), -1), 5);
    TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(dir.filePath("art/slate.bmp")).constData(), -1), 7);
    TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(dir.filePath("art/grass.bmp")).constData(), -1), 9);
}

QByteArray WorldIn(const QDir& dir) {
    return QFile::encodeName(dir.filePath("level/level.wld"));
}

// Saves the new world of the folder (argument 1) over the old, killed at the save's step given
// (argument 2; 0: not killed); with "nolinks" (argument 3) on a disk without links.
const ChildProgram kKilledSave("KilledSave", [](const QStringList& arguments) {
    const QDir dir(arguments.value(0));
    gKillAt = arguments.value(1).toInt();
    if (arguments.value(2) == QLatin1String("nolinks"))
        kestrom::SaveJournal::SetDiskSeam(&WithoutLinks);
    kestrom::SaveJournal::SetStepHook([](int step) {
        if (step == gKillAt)
            raise(SIGKILL);
    });
    BuildNewIn(dir);
    return QOR_engine_save(WorldIn(dir).constData(), 0, 4611) == 1 ? 0 : 1;
});

// Opens the world (argument 1) as a program that tells its user about the folder does: the left
// folder found must be the one given (argument 2), the recovery's result as the kind (argument
// 3) says. 10 times the kind plus the polygons opened, or a code above 99 for the step that
// went wrong.
const ChildProgram kOpenWithLeftFolder(
    "OpenWithLeftFolder",
    [](const QStringList& arguments) {
        const QByteArray world = QFile::encodeName(arguments.value(0));
        const QByteArray expected = QFile::encodeName(arguments.value(1));
        QOR_engine_close();
        char folder[4096] = {};
        // A save not taken back (its journal or its lock refused, its folder never opened) is
        // answered 0.
        const int kind = arguments.value(2).toInt();
        if (QOR_engine_recover_saves(world.constData(), folder, sizeof folder) !=
            (kind == 1 || kind == 4 ? 0 : 1))
            return 100;
        if (QOR_engine_get_number_of_left_save_folders() != 1)
            return 101;
        const int32_t left = QOR_engine_get_left_save_folder(0, folder, sizeof folder);
        if (expected != folder)
            return 102;
        if (QOR_engine_load_world(world.constData(), "", "", 4) != 1)
            return 103;
        return 10 * left + QOR_group_get_number_of_polygons(0);
    },
    true);

// Saves the old world of the folder (argument 1) over what is there.
const ChildProgram kSaveOld(
    "SaveOld",
    [](const QStringList& arguments) {
        const QDir dir(arguments.value(0));
        BuildOldIn(dir);
        return QOR_engine_save(WorldIn(dir).constData(), 0, 4611) == 1 ? 0 : 1;
    },
    true);

class KilledSave : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        if (!BitmapsElsewhere().isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(BitmapsElsewhere()));
            QDir().mkpath(Path("level"));
            ASSERT_TRUE(QFile::link(BitmapsElsewhere(), Path("level/bitmaps")));
        }
        if (BitmapsName() != QLatin1String("bitmaps")) {
            ASSERT_TRUE(QDir().mkpath(Path("level/") + BitmapsName()));
        }
        if (!WorldElsewhere().isEmpty()) {
            QDir().mkpath(Path("level"));
            QDir().mkpath(QFileInfo(WorldElsewhere()).absolutePath());
            ASSERT_TRUE(QFile::link(WorldElsewhere(), Path("level/level.wld")));
        }
        PaintArt(QDir(dir.path()));
        // The old world: two textured squares, saved whole, with a note of the user's beside its
        // bitmaps.
        BuildOld();
        ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
        QFile note(Path("level/") + BitmapsName() + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("mine");
        note.close();
        before = Take(Path("level"));
    }
    void TearDown() override {
        kestrom::SaveJournal::SetStepHook(nullptr);
        kestrom::SaveJournal::SetDiskSeam(nullptr);
        QOR_engine_close();
    }

    QString Path(const QString& relative) const { return dir.filePath(relative); }
    QString Path(const char* relative) const { return Path(QString::fromLatin1(relative)); }
    QByteArray World() const { return QFile::encodeName(Path("level/level.wld")); }

    void BuildOld() const { BuildOldIn(QDir(dir.path())); }
    void BuildNew() const { BuildNewIn(QDir(dir.path())); }

    // Saves the new world over the old in a program of its own killed at the save's step `killAt`
    // (0: not killed). True when it ended as asked.
    bool SaveInChild(int killAt) const {
        QStringList arguments{dir.path(), QString::number(killAt)};
        if (NoLinks())
            arguments << QStringLiteral("nolinks");
        const ChildProgram::Outcome outcome =
            ChildProgram::Run("KilledSave", arguments, std::chrono::seconds(30));
        return killAt == 0 ? outcome.ExitedWith(0) : outcome.KilledBy(SIGKILL);
    }
    // Whether the saves run on a disk without links (WithoutLinks).
    virtual bool NoLinks() const { return false; }

    // The name of the world's bitmaps folder, there before the first save.
    virtual QString BitmapsName() const { return QStringLiteral("bitmaps"); }
    // Where the world's bitmaps folder leads, on another file system; "" for a folder of its own.
    virtual QString BitmapsElsewhere() const { return QString(); }
    // Where the world file leads when it is a link; "" for a file of its own.
    virtual QString WorldElsewhere() const { return QString(); }
    // The world whose opening takes the killed save back: the saved one, or a world of another
    // folder sharing its bitmaps folder.
    virtual QByteArray OpenedFirst() const { return World(); }

    // Kills the save at each of its steps in turn and opens the folder after each: it opens as the
    // old world or the new one, whole.
    void ExpectOldOrNewWhereverKilled() {
        // The whole save, to know what the new world looks like and how many steps it takes.
        kestrom::SaveJournal::SetStepHook([](int step) { gSteps = step; });
        kestrom::SaveJournal::SetDiskSeam(NoLinks() ? &WithoutLinks : nullptr);
        BuildNew();
        ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611)) << LastLogLine();
        const int steps = gSteps;
        kestrom::SaveJournal::SetStepHook(nullptr);
        kestrom::SaveJournal::SetDiskSeam(nullptr);
        const Snapshot after = Take(Path("level"));
        ASSERT_NE(before, after);
        ASSERT_GT(steps, 5); // made, written, journal, the bitmaps and the world in place, committed

        int oldWorlds = 0, newWorlds = 0;
        for (int killAt = 1; killAt <= steps; ++killAt) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt));
            Put(Path("level"), before);
            ASSERT_TRUE(SaveInChild(killAt));
            // Opening a world of the folder puts it right first.
            QOR_engine_close();
            ASSERT_EQ(1, QOR_engine_load_world(OpenedFirst().constData(), "", "", 4)) << killAt;
            ExpectNothingBesideTheLinkedWorld();
            ExpectNothingInOtherFolders();
            const Snapshot opened = Take(Path("level"));
            if (OpenedFirst() != World()) {
                QOR_engine_close();
                ASSERT_EQ(1, QOR_engine_load_world(World().constData(), "", "", 4)) << killAt;
            }
            if (opened == before) {
                ++oldWorlds;
                EXPECT_NE(0, QOR_group_get_using_name("yard"));
                EXPECT_EQ(2, QOR_group_get_number_of_polygons(0));
            } else {
                EXPECT_EQ(after, opened) << "neither world:\n" << Listing(opened);
                ++newWorlds;
                EXPECT_EQ(3, QOR_group_get_number_of_polygons(0));
            }
        }
        // Until the journal is gone the save is taken back; after that it stands.
        EXPECT_EQ(steps - 1, oldWorlds);
        EXPECT_EQ(1, newWorlds);
    }

    void ExpectTheNewWorldToStandWhenItsJournalCannotTellTheOldOneBack();
    // Nothing of a save is left in the folders that share the world's bitmaps folder.
    virtual void ExpectNothingInOtherFolders() const {}

    // Beside where a linked world file leads nothing of a save is left once the folder is opened.
    void ExpectNothingBesideTheLinkedWorld() const {
        if (WorldElsewhere().isEmpty())
            return;
        EXPECT_EQ(QStringList{QFileInfo(WorldElsewhere()).fileName()},
                  QDir(QFileInfo(WorldElsewhere()).absolutePath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    QTemporaryDir dir;
    Snapshot before;
};

class KilledSaveOnTwoFileSystems : public KilledSave {
protected:
    void SetUp() override {
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Reason();
        KilledSave::SetUp();
    }
    QString BitmapsElsewhere() const override { return QDir(disk.Path()).filePath(QStringLiteral("art")); }

    SmallDisk disk{8 << 20};
};

} // namespace

// A world file that is a link is written where it leads and taken back there, the link kept.
class KilledSaveThroughALink : public KilledSave {
protected:
    QString WorldElsewhere() const override { return Path("store/level.wld"); }
};

// The same with the link leading onto another file system, where the new world file must be
// written for one rename to put it in place.
class KilledSaveThroughALinkToAnotherFileSystem : public KilledSave {
protected:
    void SetUp() override {
        if (!other.Found())
            GTEST_SKIP() << other.Reason();
        KilledSave::SetUp();
    }
    QString WorldElsewhere() const override {
        return QDir(other.Path()).filePath(QStringLiteral("store/level.wld"));
    }

    OtherFileSystem other{QDir::tempPath()};
};

TEST_F(KilledSave, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
}

TEST_F(KilledSaveThroughALink, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
    EXPECT_TRUE(QFileInfo(Path("level/level.wld")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("store/level.wld")).isFile());
}

TEST_F(KilledSaveThroughALinkToAnotherFileSystem,
       OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
    EXPECT_TRUE(QFileInfo(Path("level/level.wld")).isSymLink());
    EXPECT_TRUE(QFileInfo(WorldElsewhere()).isFile());
}

// Saved whole, with and without bitmap files, through the engine's own save and through a journal
// a program fills: the link stays a link and leads to the new world.
TEST_F(KilledSaveThroughALinkToAnotherFileSystem, SavesWithAndWithoutBitmapsAndTheLinkStaysALink) {
    for (const int32_t flags : {4611, 4611 & ~2}) {
        SCOPED_TRACE(flags);
        Put(Path("level"), before);
        BuildNew();
        ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, flags)) << LastLogLine();
        EXPECT_TRUE(QFileInfo(Path("level/level.wld")).isSymLink());
        QOR_engine_close();
        ASSERT_EQ(1, QOR_engine_load_world(World().constData(), "", "", 4));
        EXPECT_EQ(3, QOR_group_get_number_of_polygons(0));
        ExpectNothingBesideTheLinkedWorld();
    }
    Put(Path("level"), before);
    BuildNew();
    const QString aside = Path("aside/level.wld");
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(aside).constData(), 0, 4611 & ~2));
    ASSERT_EQ(1, QOR_engine_save_journal_open(World().constData()));
    ASSERT_EQ(1, QOR_engine_save_journal_add(QFile::encodeName(aside).constData(), 0));
    ASSERT_EQ(1, QOR_engine_save_journal_replace()) << LastLogLine();
    ASSERT_EQ(1, QOR_engine_save_journal_close(1));
    EXPECT_TRUE(QFileInfo(Path("level/level.wld")).isSymLink());
    QOR_engine_close();
    ASSERT_EQ(1, QOR_engine_load_world(World().constData(), "", "", 4));
    EXPECT_EQ(3, QOR_group_get_number_of_polygons(0));
    ExpectNothingBesideTheLinkedWorld();
}

// A journal whose replace fails is logged with the world it saves, which the user then reads.
TEST_F(KilledSave, AReplaceThatFailsNamesTheWorldInTheLog) {
    BuildNew();
    const QString aside = Path("aside/other.wld");
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(aside).constData(), 0, 4611 & ~2));
    const QString target = Path("level/other.wld");
    ASSERT_EQ(1, QOR_engine_save_journal_open(QFile::encodeName(target).constData()));
    ASSERT_EQ(1, QOR_engine_save_journal_add(QFile::encodeName(aside).constData(), 0));
    // A folder comes in the world file's way: nothing can replace it.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    ASSERT_EQ(0, QOR_engine_save_journal_replace());
    const std::string line = LastLogLine();
    EXPECT_EQ(0u, line.rfind("save " + QDir::toNativeSeparators(target).toStdString() + ": ", 0)) << line;
}

// The world's bitmaps folder is "Bitmaps", as a world copied from a disk blind to letter case
// keeps it: the saves write there and no second "bitmaps" comes up, and a save killed there is
// taken back from there, whole.
class KilledSaveInAFolderOfAnotherCase : public KilledSave {
protected:
    void SetUp() override {
        KilledSave::SetUp();
        ExpectNothingInOtherFolders();
    }
    QString BitmapsName() const override { return QStringLiteral("Bitmaps"); }
    void ExpectNothingInOtherFolders() const override {
        EXPECT_FALSE(QFileInfo::exists(Path("level/bitmaps")));
        EXPECT_TRUE(QFileInfo::exists(Path("level/Bitmaps/notes.txt")));
    }
};

TEST_F(KilledSaveInAFolderOfAnotherCase, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
}

// Two world folders share one bitmaps folder: level's is a link to the one of the folder "w",
// which has a world of its own. A save of level's world killed anywhere is taken back, or stands,
// whole, whichever folder's world is opened first, and nothing of it is left in either folder.
class KilledSaveBesideASharingFolder : public KilledSave, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        QOR_engine_close();
        ASSERT_TRUE(QDir().mkpath(Path("w")));
        Picture(Path("w/stone.bmp"), qRgb(120, 120, 120));
        TexturedQuad(QOR_group_create("wall"),
                     QOR_bitmap_load(QFile::encodeName(Path("w/stone.bmp")).constData(), -1), 0);
        ASSERT_EQ(1, QOR_engine_save(OtherWorld().constData(), 0, 4611));
        KilledSave::SetUp();
        otherFolder = QDir(Path("w")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString BitmapsElsewhere() const override { return Path("w/bitmaps"); }
    QByteArray OpenedFirst() const override { return GetParam() ? OtherWorld() : World(); }
    QByteArray OtherWorld() const { return QFile::encodeName(Path("w/w.wld")); }
    void ExpectNothingInOtherFolders() const override {
        EXPECT_EQ(otherFolder,
                  QDir(Path("w")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    QStringList otherFolder; // what w holds beside its bitmaps folder
};

TEST_P(KilledSaveBesideASharingFolder, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
    QOR_engine_close();
    ASSERT_EQ(1, QOR_engine_load_world(OtherWorld().constData(), "", "", 4));
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(0));
}

INSTANTIATE_TEST_SUITE_P(OpenedFirst, KilledSaveBesideASharingFolder, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "TheOtherFoldersWorld" : "TheSavedWorld";
                         });

// With the bitmaps on another disk than the world file, every old file is still kept where it
// can be put back from.
TEST_F(KilledSaveOnTwoFileSystems, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
}

TEST_F(KilledSave, TheNextSaveOfTheFolderTakesBackAKilledOneFirst) {
    // Killed with the two new bitmaps (steps 4 and 5; the slate, unchanged, is left as it was) and
    // the list of written files in place (6), the old world file still there: the new grass
    // picture replaced no file, and must go again.
    ASSERT_TRUE(SaveInChild(6));
    ASSERT_TRUE(QFileInfo::exists(Path("level/bitmaps/grass.bmp")));
    EXPECT_NE(before, Take(Path("level")));
    BuildOld();
    ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
    EXPECT_EQ(before, Take(Path("level")));
}

// A save killed with every new file in place, the journal not yet gone, whose journal was damaged
// afterwards: its world move says no old world file was there, and the kept old one is gone. The
// journal can no longer tell the old world back, so the whole new one stands, in the world's
// folder as where its link leads, and the save's folder goes.
void KilledSave::ExpectTheNewWorldToStandWhenItsJournalCannotTellTheOldOneBack() {
    kestrom::SaveJournal::SetStepHook([](int step) { gSteps = step; });
    BuildNew();
    ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
    kestrom::SaveJournal::SetStepHook(nullptr);
    const Snapshot after = Take(Path("level"));
    Put(Path("level"), before);
    ASSERT_TRUE(SaveInChild(gSteps - 1));
    const QFileInfoList stages =
        QDir(Path("level/bitmaps"))
            .entryInfoList({QStringLiteral(".kestrom-save-*")}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(1, stages.size());
    const QDir stage(stages.front().absoluteFilePath());
    QFile journalFile(stage.filePath(QStringLiteral("journal")));
    ASSERT_TRUE(journalFile.open(QIODevice::ReadOnly));
    QJsonObject journal = QJsonDocument::fromJson(journalFile.readAll()).object();
    journalFile.close();
    QJsonArray moves = journal.value(QStringLiteral("moves")).toArray();
    int worldMoves = 0;
    for (int i = 0; i < moves.size(); ++i) {
        QJsonObject move = moves.at(i).toObject();
        if (!move.value(QStringLiteral("from")).toString().endsWith(QStringLiteral(".world")))
            continue;
        ++worldMoves;
        move.insert(QStringLiteral("existed"), false);
        moves.replace(i, move);
        ASSERT_TRUE(
            QFile::remove(QDir::cleanPath(stage.filePath(move.value(QStringLiteral("kept")).toString()))));
    }
    ASSERT_EQ(1, worldMoves);
    journal.insert(QStringLiteral("moves"), moves);
    ASSERT_TRUE(journalFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journalFile.write(QJsonDocument(journal).toJson());
    journalFile.close();

    QOR_engine_close();
    ASSERT_EQ(1, QOR_engine_load_world(World().constData(), "", "", 4)) << LastLogLine();
    EXPECT_EQ(3, QOR_group_get_number_of_polygons(0));
    EXPECT_EQ(after, Take(Path("level"))) << Listing(Take(Path("level")));
    ExpectNothingBesideTheLinkedWorld();
}

TEST_F(KilledSave, TheNewWorldStandsWhereItsDamagedJournalCannotTellTheOldOneBack) {
    ExpectTheNewWorldToStandWhenItsJournalCannotTellTheOldOneBack();
}

TEST_F(KilledSaveThroughALink, TheNewWorldStandsWhereItsDamagedJournalCannotTellTheOldOneBack) {
    ExpectTheNewWorldToStandWhenItsJournalCannotTellTheOldOneBack();
    EXPECT_TRUE(QFileInfo(Path("level/level.wld")).isSymLink());
}

namespace {

// Makes the pictures of the new world in the folder `dir` and saves it whole into a folder of its
// own: how many steps a first save of it takes (0 when it could not be saved).
int FirstSaveSteps(const QString& dir) {
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("art/new")));
    Picture(QDir(dir).filePath(QStringLiteral("art/slate.bmp")), qRgb(60, 60, 90));
    Picture(QDir(dir).filePath(QStringLiteral("art/new/wood.bmp")), qRgb(200, 160, 100));
    Picture(QDir(dir).filePath(QStringLiteral("art/grass.bmp")), qRgb(40, 160, 40));
    gSteps = 0;
    kestrom::SaveJournal::SetStepHook([](int step) { gSteps = step; });
    BuildNewIn(QDir(dir));
    const QByteArray scratch = QFile::encodeName(QDir(dir).filePath(QStringLiteral("scratch/level.wld")));
    const bool saved = QOR_engine_save(scratch.constData(), 0, 4611) == 1;
    kestrom::SaveJournal::SetStepHook(nullptr);
    return saved ? gSteps : 0;
}

// Saves the new world of the folder `dir` in a program of its own killed at the step given; true
// when it was killed.
bool KilledAt(const QString& dir, int killAt) {
    return ChildProgram::Run("KilledSave", {dir, QString::number(killAt)}, std::chrono::seconds(30))
        .KilledBy(SIGKILL);
}

} // namespace

// The first save of a world into a folder, killed at any point: the folder opens with no world, or
// with the whole new one, whose world file the save put in place last; nothing of the save is left.
TEST(FirstSave, KilledAnywhereLeavesNoWorldOrTheWholeNewOne) {
    QTemporaryDir dir;
    const QDir base(dir.path());
    const int steps = FirstSaveSteps(dir.path());
    ASSERT_GT(steps, 0);
    int none = 0, whole = 0;
    for (int killAt = 1; killAt <= steps; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        QDir(dir.filePath(QStringLiteral("level"))).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("level")));
        ASSERT_TRUE(KilledAt(dir.path(), killAt));
        QOR_engine_close();
        const bool opened = QOR_engine_load_world(WorldIn(base).constData(), "", "", 4) == 1;
        ++(opened ? whole : none);
        if (opened) {
            EXPECT_EQ(3, QOR_group_get_number_of_polygons(0));
        }
        const Snapshot left = Take(dir.filePath(QStringLiteral("level")));
        for (const auto& [name, bytes] : left)
            EXPECT_FALSE(name.contains(QStringLiteral(".kestrom-save-")) ||
                         name.endsWith(QStringLiteral(".kestrom-lock")))
                << name.toStdString();
        if (!opened) {
            EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(WorldIn(base))));
        }
    }
    // Until the world file is in place the save is taken back; after that it stands.
    EXPECT_EQ(steps - 2, none);
    EXPECT_EQ(2, whole);
    QOR_engine_close();
}

// The same first save in a folder whose bitmaps folder is a link to the one of the folder "w",
// killed anywhere, then a world of w opened: the folder holds no world or the whole new one, and
// nothing of the save is left in either folder.
TEST(FirstSave, BesideASharingFolderLeavesNoWorldOrTheWholeNewOneWhicheverWorldOpens) {
    QTemporaryDir dir;
    const QDir base(dir.path());
    const int steps = FirstSaveSteps(dir.path());
    ASSERT_GT(steps, 0);
    QDir().mkpath(dir.filePath(QStringLiteral("w")));
    Picture(dir.filePath(QStringLiteral("w/stone.bmp")), qRgb(120, 120, 120));
    QOR_engine_close();
    TexturedQuad(
        QOR_group_create("wall"),
        QOR_bitmap_load(QFile::encodeName(dir.filePath(QStringLiteral("w/stone.bmp"))).constData(), -1), 0);
    const QByteArray other = QFile::encodeName(dir.filePath(QStringLiteral("w/w.wld")));
    ASSERT_EQ(1, QOR_engine_save(other.constData(), 0, 4611));
    const QString shared = dir.filePath(QStringLiteral("w/bitmaps"));
    const Snapshot sharedBefore = Take(shared);
    const QStringList otherBefore = QDir(dir.filePath(QStringLiteral("w")))
                                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    int none = 0, whole = 0;
    for (int killAt = 1; killAt <= steps; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        QDir(dir.filePath(QStringLiteral("level"))).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("level")));
        Put(shared, sharedBefore);
        ASSERT_TRUE(QFile::link(shared, dir.filePath(QStringLiteral("level/bitmaps"))));
        ASSERT_TRUE(KilledAt(dir.path(), killAt));
        QOR_engine_close();
        ASSERT_EQ(1, QOR_engine_load_world(other.constData(), "", "", 4));
        EXPECT_EQ(1, QOR_group_get_number_of_polygons(0));
        EXPECT_EQ(otherBefore, QDir(dir.filePath(QStringLiteral("w")))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        const QStringList left = QDir(dir.filePath(QStringLiteral("level")))
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const bool stood = left.contains(QStringLiteral("level.wld"));
        EXPECT_EQ(stood ? QStringList({QStringLiteral("bitmaps"), QStringLiteral("level.wld")})
                        : QStringList{QStringLiteral("bitmaps")},
                  left);
        for (const auto& [name, bytes] : Take(shared))
            EXPECT_FALSE(name.contains(QStringLiteral(".kestrom-save-"))) << name.toStdString();
        ++(stood ? whole : none);
        if (stood) {
            QOR_engine_close();
            ASSERT_EQ(1, QOR_engine_load_world(WorldIn(base).constData(), "", "", 4));
            EXPECT_EQ(3, QOR_group_get_number_of_polygons(0));
        }
    }
    // Until the world file is in place the save is taken back; after that it stands.
    EXPECT_EQ(steps - 2, none);
    EXPECT_EQ(2, whole);
    QOR_engine_close();
}

// A save that another process is still running is left alone.
TEST_F(KilledSave, ASaveStillRunningIsNotTakenBack) {
    QDir().mkpath(Path("level/bitmaps/.kestrom-save-Ab12Cd"));
    QLockFile lock(Path("level/bitmaps/.kestrom-save-Ab12Cd/.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    const Snapshot running = Take(Path("level"));
    ASSERT_EQ(1, QOR_engine_load_world(World().constData(), "", "", 4));
    EXPECT_EQ(running, Take(Path("level")));
}

// A save that writes no bitmaps takes a killed save back first as well: the bitmaps the killed
// save put in place go, and nothing is left to be taken back later over this save.
TEST_F(KilledSave, ASaveWithoutBitmapsTakesBackAKilledOneFirst) {
    ASSERT_TRUE(SaveInChild(6));
    ASSERT_TRUE(QFileInfo::exists(Path("level/bitmaps/grass.bmp")));
    BuildOld();
    ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611 & ~2));
    const Snapshot saved = Take(Path("level"));
    for (const auto& [name, bytes] : saved)
        EXPECT_FALSE(name.startsWith(QStringLiteral("bitmaps/.kestrom-save-"))) << name.toStdString();
    Snapshot oldBitmaps, savedBitmaps;
    for (const auto& [name, bytes] : before)
        if (name.startsWith(QStringLiteral("bitmaps/")))
            oldBitmaps[name] = bytes;
    for (const auto& [name, bytes] : saved)
        if (name.startsWith(QStringLiteral("bitmaps/")))
            savedBitmaps[name] = bytes;
    EXPECT_EQ(oldBitmaps, savedBitmaps) << Listing(saved);
}

namespace {

// A journal in a world's folder comes with the folder, from whoever made it. One that names
// anything but plain files of the world's folder and its bitmaps is never replayed: opening the
// world leaves everything outside the folder as it was, and the journal where it is.
struct HostileJournal {
    const char* name;
    // Makes the folder's killed save at `stage`, with `outside` beside the world's folder; returns
    // the journal's one move (from, to, kept), or nothing when this system cannot make the case.
    std::optional<std::array<QString, 3>> (*make)(const QString& stage, const QString& outside);
    // The world file the journal names, as a save names it from its folder; none when null.
    const char* world = nullptr;
};

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The folder's own bytes, kept aside, which a replay would put where the journal says.
void KeptBytes(const QString& stage) {
    WriteBytes(QDir(stage).filePath(QStringLiteral("old/1")), "the folder's bytes");
}

class HostileJournals : public ::testing::TestWithParam<HostileJournal> {};

} // namespace

TEST_P(HostileJournals, AreNotReplayedAndLeaveEverythingOutsideAsItWas) {
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    WriteBytes(QDir(outside).filePath(QStringLiteral("victim.txt")), "the user's own");
    const QString folder = dir.filePath(QStringLiteral("level"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A world to open beside it.
    QOR_engine_close();
    QOR_group_create("yard");
    const QByteArray world = QFile::encodeName(QDir(folder).filePath(QStringLiteral("level.wld")));
    ASSERT_EQ(1, QOR_engine_save(world.constData(), 0, 4611 & ~2));
    const QString stage = QDir(folder).filePath(QStringLiteral("bitmaps/.kestrom-save-Ab12Cd"));
    ASSERT_TRUE(QDir().mkpath(stage));
    const auto move = GetParam().make(stage, outside);
    if (!move)
        GTEST_SKIP() << "this system cannot make the case";
    QJsonObject entry{{QStringLiteral("from"), (*move)[0]},
                      {QStringLiteral("to"), (*move)[1]},
                      {QStringLiteral("kept"), (*move)[2]},
                      {QStringLiteral("size"), 18},
                      {QStringLiteral("modified"), 0}};
    QJsonObject named{{QStringLiteral("moves"), QJsonArray{entry}}};
    if (GetParam().world)
        named.insert(QStringLiteral("world"), QString::fromLatin1(GetParam().world));
    const QByteArray journal = QJsonDocument(named).toJson();
    WriteBytes(QDir(stage).filePath(QStringLiteral("journal")), journal);
    const Snapshot outsideBefore = Take(outside);
    const Snapshot folderBefore = Take(folder);

    QOR_engine_close();
    EXPECT_EQ(1, QOR_engine_load_world(world.constData(), "", "", 4));
    const std::string line = LastLogLine();

    EXPECT_EQ(outsideBefore, Take(outside)) << Listing(Take(outside));
    EXPECT_EQ(folderBefore, Take(folder)) << Listing(Take(folder));
    EXPECT_TRUE(QFileInfo(QDir(stage).filePath(QStringLiteral("journal"))).isFile());
    EXPECT_NE(std::string::npos, line.find("not replayed")) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileJournals,
    ::testing::Values(
        HostileJournal{
            "AbsoluteTarget",
            [](const QString& stage, const QString& outside) -> std::optional<std::array<QString, 3>> {
                KeptBytes(stage);
                return std::array<QString, 3>{QStringLiteral("gone.bmp"),
                                              QDir(outside).filePath(QStringLiteral("victim.txt")),
                                              QStringLiteral("old/1")};
            }},
        // The world a journal names is one of a folder whose bitmaps folder is this one, or none:
        // never one that would make the folder beside it a folder the journal may act in.
        HostileJournal{"WorldOfAFolderThatSharesNoBitmaps",
                       [](const QString& stage, const QString&) -> std::optional<std::array<QString, 3>> {
                           KeptBytes(stage);
                           return std::array<QString, 3>{QStringLiteral("gone.bmp"),
                                                         QStringLiteral("../../../outside/victim.txt"),
                                                         QStringLiteral("old/1")};
                       },
                       "../../../outside/level.wld"},
        HostileJournal{"TargetUpTheTree",
                       [](const QString& stage, const QString&) -> std::optional<std::array<QString, 3>> {
                           KeptBytes(stage);
                           return std::array<QString, 3>{QStringLiteral("gone.bmp"),
                                                         QStringLiteral("../../../outside/victim.txt"),
                                                         QStringLiteral("old/1")};
                       }},
        // A replay would move the user's file into the world's folder, taking it from its place.
        HostileJournal{
            "KeptFolderIsALinkLeadingOut",
            [](const QString& stage, const QString& outside) -> std::optional<std::array<QString, 3>> {
                if (!QFile::link(outside, QDir(stage).filePath(QStringLiteral("old"))))
                    return std::nullopt;
                return std::array<QString, 3>{QStringLiteral("gone.bmp"), QStringLiteral("../taken.bmp"),
                                              QStringLiteral("old/victim.txt")};
            }},
        HostileJournal{
            "TargetIsALinkLeadingOut",
            [](const QString& stage, const QString& outside) -> std::optional<std::array<QString, 3>> {
                KeptBytes(stage);
                if (!QFile::link(QDir(outside).filePath(QStringLiteral("victim.txt")),
                                 QDir(stage).filePath(QStringLiteral("../wood.bmp"))))
                    return std::nullopt;
                return std::array<QString, 3>{QStringLiteral("gone.bmp"), QStringLiteral("../wood.bmp"),
                                              QStringLiteral("old/1")};
            }},
        HostileJournal{"TargetIsAFifo",
                       [](const QString& stage, const QString&) -> std::optional<std::array<QString, 3>> {
                           KeptBytes(stage);
                           const QByteArray fifo =
                               QFile::encodeName(QDir(stage).filePath(QStringLiteral("../pipe.bmp")));
                           if (mkfifo(fifo.constData(), 0600) != 0)
                               return std::nullopt;
                           return std::array<QString, 3>{QStringLiteral("gone.bmp"),
                                                         QStringLiteral("../pipe.bmp"),
                                                         QStringLiteral("old/1")};
                       }},
        // Making a device needs the right to; without it the case is skipped.
        HostileJournal{"TargetIsADevice",
                       [](const QString& stage, const QString&) -> std::optional<std::array<QString, 3>> {
                           KeptBytes(stage);
                           const QByteArray node =
                               QFile::encodeName(QDir(stage).filePath(QStringLiteral("../null.bmp")));
                           if (mknod(node.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                               return std::nullopt;
                           return std::array<QString, 3>{QStringLiteral("gone.bmp"),
                                                         QStringLiteral("../null.bmp"),
                                                         QStringLiteral("old/1")};
                       }},
        HostileJournal{"TargetIsAFolder",
                       [](const QString& stage, const QString&) -> std::optional<std::array<QString, 3>> {
                           KeptBytes(stage);
                           QDir().mkpath(QDir(stage).filePath(QStringLiteral("../sub")));
                           return std::array<QString, 3>{QStringLiteral("gone.bmp"), QStringLiteral("../sub"),
                                                         QStringLiteral("old/1")};
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A killed save whose folder was damaged afterwards, or a save folder that is no save's: what it
// holds in place of a journal or a lock may be anything. Nothing of it may make opening or saving
// the world hang or lose a file: such a folder is left as it is, with every old file it keeps, and
// said (QOR_engine_get_left_save_folder); the world opens as it is.
struct DamagedFolder {
    const char* name;
    int killAt; // the save is killed at this step first; 0: no save is made
    // Damages the killed save's folder `stage` (none when killAt is 0) in the world's folder
    // `level`; returns the folder that must be left and said, or "" when this system cannot make
    // the case.
    QString (*damage)(const QString& stage, const QString& level);
    int32_t kind;     // as QOR_engine_get_left_save_folder says it (4: a save folder's lock refused)
    int32_t polygons; // the world that opens: 2 the old, 3 the new
};

void PrintTo(const DamagedFolder& c, std::ostream* out) {
    *out << c.name;
}

class DamagedSaves : public KilledSave, public ::testing::WithParamInterface<DamagedFolder> {};

QString Replaced(const QString& stage, const char* name, const std::function<bool(const QString&)>& make) {
    const QString path = QDir(stage).filePath(QString::fromLatin1(name));
    QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    return make(path) ? stage : QString();
}

bool Bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool Fifo(const QString& path) {
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool EndlessDevice(const QString& path) {
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// A killed save's locks (its folder's, and the bitmaps folder's turn) are a dead process's, which
// whoever looks at the folder takes and lets go of: the folder is the same with or without them.
// One that is no plain file stays.
Snapshot WithoutDeadLocks(Snapshot s) {
    std::erase_if(s, [](const auto& entry) {
        return (entry.first.endsWith(QStringLiteral("/.lock")) ||
                entry.first.endsWith(QStringLiteral("/.kestrom-lock"))) &&
               entry.second != QByteArray("special");
    });
    return s;
}

QByteArray JournalOf(const QString& stage) {
    QFile f(QDir(stage).filePath(QStringLiteral("journal")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_P(DamagedSaves, AreLeftAsTheyAreAndSaidWhileTheWorldOpensAndSavesWithoutWaiting) {
    QString stage;
    if (GetParam().killAt != 0) {
        ASSERT_TRUE(SaveInChild(GetParam().killAt));
        const QFileInfoList stages =
            QDir(Path("level/bitmaps"))
                .entryInfoList({QStringLiteral(".kestrom-save-*")}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(1, stages.size());
        stage = stages.front().absoluteFilePath();
    }
    const QString left = GetParam().damage(stage, Path("level"));
    if (left.isEmpty())
        GTEST_SKIP() << "this system cannot make the case";
    const Snapshot damaged = WithoutDeadLocks(Take(Path("level")));
    // What the folder holds that is no plain file is never opened: a FIFO waits, and opening a
    // device may itself act.
    QStringList special;
    const QFileInfoList entries = stage.isEmpty()
                                      ? QFileInfoList()
                                      : QDir(stage).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                                  QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (!entry.isSymLink() && !entry.isFile() && !entry.isDir())
            special << entry.fileName();
    OpenedFiles watched(stage.isEmpty() ? Path("level") : stage);
    ASSERT_TRUE(watched.Watching());

    // In a program of its own each, which is killed if it waits: the open as a program that tells
    // its user about the folder does it, then a save of the world.
    const QString expected = QDir::toNativeSeparators(left);
    const int opened =
        ChildProgram::Run("OpenWithLeftFolder",
                          {QFile::decodeName(World()), expected, QString::number(GetParam().kind)},
                          std::chrono::seconds(30))
            .Code();
    EXPECT_EQ(10 * GetParam().kind + GetParam().polygons, opened);
    const Snapshot opening = WithoutDeadLocks(Take(Path("level")));
    EXPECT_TRUE(damaged == opening) << "before:\n" << Listing(damaged) << "after:\n" << Listing(opening);

    const int saved = ChildProgram::Run("SaveOld", {dir.path()}, std::chrono::seconds(30)).Code();
    EXPECT_EQ(0, saved);
    for (const QString& name : watched.Names())
        EXPECT_FALSE(special.contains(name)) << name.toStdString() << " was opened";
    // The save went through beside the folder, which keeps what it kept.
    const Snapshot after = WithoutDeadLocks(Take(Path("level")));
    const QString kept = QStringLiteral("bitmaps/") + QFileInfo(left).fileName();
    for (const auto& [name, bytes] : damaged)
        if (name.startsWith(kept)) {
            ASSERT_TRUE(after.count(name)) << name.toStdString();
            EXPECT_EQ(bytes, after.at(name)) << name.toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DamagedSaves,
    ::testing::Values(
        // Killed with the two new bitmaps in place beside the old world file: a replay
        // would put back their old files, removing the folder would lose them.
        DamagedFolder{"EmptyJournal", 5,
                      [](const QString& stage, const QString&) {
                          return Replaced(stage, "journal", [](const QString& p) { return Bytes(p, {}); });
                      },
                      1, 2},
        DamagedFolder{"CutJournal", 5,
                      [](const QString& stage, const QString&) {
                          const QByteArray whole = JournalOf(stage);
                          return Replaced(stage, "journal", [&](const QString& p) {
                              return Bytes(p, whole.left(whole.size() / 2));
                          });
                      },
                      1, 2},
        DamagedFolder{"GarbageJournal", 5,
                      [](const QString& stage, const QString&) {
                          return Replaced(stage, "journal", [](const QString& p) {
                              return Bytes(p, "\x89PNG\r\n not a journal");
                          });
                      },
                      1, 2},
        DamagedFolder{"MoveWithoutItsFields", 5,
                      [](const QString& stage, const QString&) {
                          QJsonObject journal = QJsonDocument::fromJson(JournalOf(stage)).object();
                          QJsonArray moves = journal.value(QStringLiteral("moves")).toArray();
                          QJsonObject first = moves.at(0).toObject();
                          first.remove(QStringLiteral("kept"));
                          moves.replace(0, first);
                          journal.insert(QStringLiteral("moves"), moves);
                          return Replaced(stage, "journal", [&](const QString& p) {
                              return Bytes(p, QJsonDocument(journal).toJson());
                          });
                      },
                      1, 2},
        DamagedFolder{"JournalIsAFolder", 5,
                      [](const QString& stage, const QString&) {
                          return Replaced(stage, "journal",
                                          [](const QString& p) { return QDir().mkpath(p); });
                      },
                      1, 2},
        // Larger than any save writes: read, it would take the memory of the program.
        DamagedFolder{"HugeJournal", 5,
                      [](const QString& stage, const QString&) {
                          return Replaced(stage, "journal", [](const QString& p) {
                              QFile f(p);
                              return f.open(QIODevice::WriteOnly) && f.resize((qint64{64} << 20) + 1);
                          });
                      },
                      1, 2},
        DamagedFolder{"JournalIsAFifo", 5,
                      [](const QString& stage, const QString&) { return Replaced(stage, "journal", Fifo); },
                      1, 2},
        DamagedFolder{
            "JournalLeadsToDevZero", 5,
            [](const QString& stage, const QString&) { return Replaced(stage, "journal", EndlessDevice); }, 1,
            2},
        DamagedFolder{"LockIsAFifo", 5,
                      [](const QString& stage, const QString&) { return Replaced(stage, ".lock", Fifo); }, 4,
                      2},
        DamagedFolder{
            "LockLeadsToDevZero", 5,
            [](const QString& stage, const QString&) { return Replaced(stage, ".lock", EndlessDevice); }, 4,
            2},
        // A link is never followed, even to a small plain file a lock could be.
        DamagedFolder{"LockIsALinkToASmallPlainFile", 5,
                      [](const QString& stage, const QString& level) {
                          const QString file = QDir(level).filePath(QStringLiteral("../lock.txt"));
                          return Bytes(file, "12345\norvane\nhost\n")
                                     ? Replaced(stage, ".lock",
                                                [&file](const QString& p) { return QFile::link(file, p); })
                                     : QString();
                      },
                      4, 2},
        // Killed with every new file in place (two bitmaps, the unchanged slate left as it was,
        // the folder's list of written files, the world file), the journal not yet gone: the old
        // world file is not kept, so the new one stands and opens whole.
        DamagedFolder{"KeptWorldFileRemoved", 7,
                      [](const QString& stage, const QString& level) {
                          const QString kept =
                              QDir(level).filePath(QFileInfo(stage).fileName() + QStringLiteral(".old"));
                          return QFile::remove(kept) ? stage : QString();
                      },
                      1, 3},
        DamagedFolder{"KeptBitmapRemoved", 5,
                      [](const QString& stage, const QString&) {
                          return QFile::remove(QDir(stage).filePath(QStringLiteral("old/1"))) ? stage
                                                                                              : QString();
                      },
                      1, 2},
        // A save folder that is a link: no save makes one, and nothing takes it back.
        DamagedFolder{"SaveFolderIsALink", 0,
                      [](const QString&, const QString& level) {
                          const QString elsewhere = QDir(level).filePath(QStringLiteral("../elsewhere"));
                          const QString link =
                              QDir(level).filePath(QStringLiteral("bitmaps/.kestrom-save-Zz99Yy"));
                          if (!QDir().mkpath(elsewhere) ||
                              !Bytes(QDir(elsewhere).filePath(QStringLiteral("journal")),
                                     "{\"moves\": []}") ||
                              !QFile::link(elsewhere, link))
                              return QString();
                          return link;
                      },
                      2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One rule whatever the world holds: a save into a folder that does not exist makes it.
TEST(WorldSaveFolder, ASaveIntoAFolderThatDoesNotExistMakesItWithOrWithoutPictures) {
    for (const bool pictures : {false, true}) {
        SCOPED_TRACE(pictures ? "with pictures" : "without pictures");
        QTemporaryDir dir;
        QOR_engine_close();
        const int32_t group = QOR_group_create("yard");
        if (pictures) {
            Picture(dir.filePath(QStringLiteral("wood.bmp")), qRgb(150, 90, 40));
            TexturedQuad(
                group,
                QOR_bitmap_load(QFile::encodeName(dir.filePath(QStringLiteral("wood.bmp"))).constData(), -1),
                0);
        } else {
            TexturedQuad(group, 0, 0);
        }
        const QString world = dir.filePath(QStringLiteral("missing/level.wld"));
        EXPECT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
        EXPECT_TRUE(QFileInfo(world).isFile());
        EXPECT_EQ(pictures, QFileInfo(dir.filePath(QStringLiteral("missing/bitmaps/wood.bmp"))).isFile());
    }
    QOR_engine_close();
}

namespace {

// A world whose file is a link leading out of its folder, into the folder "store" beside it (or
// onto another file system), saved whole with a picture: what a killed save of it leaves there is
// made by hand below, as the kill left it.
class LinkedWorld : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        ASSERT_TRUE(QDir().mkpath(Path("art")));
        Picture(Path("art/wood.bmp"), qRgb(150, 90, 40));
        const int32_t g = QOR_group_create("yard");
        TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(Path("art/wood.bmp")).constData(), -1), 0);
        ASSERT_TRUE(QDir().mkpath(Path("level")));
        ASSERT_TRUE(QDir().mkpath(Store()));
        ASSERT_TRUE(QFile::link(StoredWorld(), Path("level/level.wld")));
        ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611)) << LastLogLine();
        ASSERT_TRUE(QFileInfo(StoredWorld()).isFile());
        stored = Take(Store());
    }
    void TearDown() override { QOR_engine_close(); }

    QString Path(const QString& relative) const { return dir.filePath(relative); }
    QString Path(const char* relative) const { return Path(QString::fromLatin1(relative)); }
    QByteArray World() const { return QFile::encodeName(Path("level/level.wld")); }
    virtual QString Store() const { return Path("store"); }
    QString StoredWorld() const { return QDir(Store()).filePath(QStringLiteral("level.wld")); }
    QString Stage() const { return Path("level/bitmaps/.kestrom-save-Ab12Cd"); }

    bool Opens() {
        QOR_engine_close();
        return QOR_engine_load_world(World().constData(), "", "", 4) == 1 &&
               QOR_group_get_number_of_polygons(0) == 1;
    }

    QTemporaryDir dir;
    Snapshot stored; // the folder the link leads into, as the save left it
};

} // namespace

// A journal comes with the world's folder: whatever its world move says (here that the save made
// the file the link leads to, where no old file was, with the kept copy of the old one gone),
// recovery never removes a file outside the world's folder and its bitmaps. The save it lists
// stands whole, and the world opens.
TEST_F(LinkedWorld, AJournalNeverMakesRecoveryRemoveTheFileTheLinkLeadsTo) {
    ASSERT_TRUE(QDir().mkpath(Stage() + QStringLiteral("/old")));
    const QFileInfo target(StoredWorld());
    const QDir stage(Stage());
    const QJsonObject move{
        {QStringLiteral("from"),
         stage.relativeFilePath(QDir(Store()).filePath(QStringLiteral(".kestrom-save-Ab12Cd.world")))},
        {QStringLiteral("to"), stage.relativeFilePath(Path("level/level.wld"))},
        {QStringLiteral("kept"),
         stage.relativeFilePath(QDir(Store()).filePath(QStringLiteral(".kestrom-save-Ab12Cd.old")))},
        {QStringLiteral("size"), target.size()},
        {QStringLiteral("modified"), target.lastModified().toMSecsSinceEpoch()},
        {QStringLiteral("existed"), false}};
    WriteBytes(stage.filePath(QStringLiteral("journal")),
               QJsonDocument(QJsonObject{{QStringLiteral("moves"), QJsonArray{move}}}).toJson());

    EXPECT_TRUE(Opens()) << LastLogLine();
    EXPECT_EQ(stored, Take(Store())) << Listing(Take(Store()));
    EXPECT_FALSE(QFileInfo::exists(Stage()));
}

namespace {

// A save killed while it copied the new world file (or the old one it keeps) onto the disk the
// world's link leads to leaves the part it copied there, named after its folder: the save's own,
// which the next open of the world takes away with the folder.
struct CutCopy {
    const char* name;
    const char* part; // named after the save's folder
};

void PrintTo(const CutCopy& c, std::ostream* out) {
    *out << c.name;
}

class KilledCopyOntoTheLinksDisk : public LinkedWorld, public ::testing::WithParamInterface<CutCopy> {
protected:
    void SetUp() override {
        if (!other.Found())
            GTEST_SKIP() << other.Reason();
        LinkedWorld::SetUp();
    }
    QString Store() const override { return QDir(other.Path()).filePath(QStringLiteral("store")); }

    OtherFileSystem other{QDir::tempPath()};
};

} // namespace

TEST_P(KilledCopyOntoTheLinksDisk, LeavesNothingThereOnceTheWorldIsOpened) {
    // The save's folder as the kill left it (its lock is nobody's): a new bitmap handed over, no
    // journal yet; and half a world file on the other disk.
    ASSERT_TRUE(QDir().mkpath(Stage() + QStringLiteral("/old")));
    WriteBytes(Stage() + QStringLiteral("/wood.bmp"), "a new picture");
    WriteBytes(QDir(Store()).filePath(QString::fromLatin1(GetParam().part)), "half a world");

    EXPECT_TRUE(Opens()) << LastLogLine();
    EXPECT_EQ(stored, Take(Store())) << Listing(Take(Store()));
    EXPECT_FALSE(QFileInfo::exists(Stage()));
}

INSTANTIATE_TEST_SUITE_P(Parts, KilledCopyOntoTheLinksDisk,
                         ::testing::Values(CutCopy{"TheNewWorldFile", ".kestrom-save-Ab12Cd.world.part"},
                                           CutCopy{"TheOldWorldFileKept", ".kestrom-save-Ab12Cd.old.part"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A linked world's save that fails on the full disk its link leads to says so: the copy there
// gives its reason, through the engine's own save and through a journal a program fills, and
// nothing of the save is left on that disk.
TEST(SaveOntoAFullDisk, ThroughAWorldsLinkSaysTheDiskIsFull) {
    SmallDisk disk(1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    QTemporaryDir dir;
    QOR_engine_close();
    Picture(dir.filePath(QStringLiteral("wood.bmp")), qRgb(150, 90, 40));
    const int32_t g = QOR_group_create("yard");
    TexturedQuad(
        g, QOR_bitmap_load(QFile::encodeName(dir.filePath(QStringLiteral("wood.bmp"))).constData(), -1), 0);
    for (int k = 1; k < 200; ++k)
        TexturedQuad(g, 0, k);
    const QString elsewhere = QDir(disk.Path()).filePath(QStringLiteral("level.wld"));
    WriteBytes(elsewhere, "the old world");
    const QString folder = dir.filePath(QStringLiteral("level"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    ASSERT_TRUE(QFile::link(elsewhere, world));
    ASSERT_TRUE(disk.LeaveFree(4096)) << disk.Free();
    const auto before = disk.Contents();

    EXPECT_EQ(0, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    EXPECT_NE(std::string::npos, LastLogLine().find(std::strerror(ENOSPC))) << LastLogLine();
    EXPECT_EQ(before, disk.Contents()) << LastLogLine();

    const QString aside = dir.filePath(QStringLiteral("aside/level.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(aside).constData(), 0, 4611 & ~2));
    ASSERT_EQ(1, QOR_engine_save_journal_open(QFile::encodeName(world).constData()));
    EXPECT_EQ(0, QOR_engine_save_journal_add(QFile::encodeName(aside).constData(), 0));
    EXPECT_NE(std::string::npos, LastLogLine().find(std::strerror(ENOSPC))) << LastLogLine();
    EXPECT_EQ(1, QOR_engine_save_journal_close(0));
    EXPECT_EQ(before, disk.Contents());
    EXPECT_EQ(QByteArray("the old world"), Take(disk.Path()).at(QStringLiteral("level.wld")));
    QOR_engine_close();
}

// ---------------------------------------------------------------- the save on the disk

namespace {

// Where the save's files go, as the recorded calls name them: no link on the way.
QString Real(const QString& folder) {
    return QFileInfo(folder).canonicalFilePath();
}

// An untextured square in a group of its own.
void PlainWorld(double x) {
    QOR_engine_close();
    const int32_t g = QOR_group_create("yard");
    TexturedQuad(g, 0, x);
}

// The files a save must not leave behind: copies being made, its folders and its world files.
QStringList LeftOfSaves(const QString& folder) {
    QStringList left;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.endsWith(QLatin1String(".part")) || name.startsWith(QLatin1String(".kestrom-save-")))
            left << it.filePath();
    }
    return left;
}

// A first save of a world into a folder, or a later one over it with its pictures changed, the
// engine's own or in steps as the editor saves, with pictures or without.
struct LastingSave {
    const char* name;
    savesteps::Way way;
    bool pictures;
    bool later;
};

void PrintTo(const LastingSave& c, std::ostream* out) {
    *out << c.name;
}

class SaveOnTheDisk : public ::testing::TestWithParam<LastingSave> {
protected:
    void SetUp() override {
        QOR_engine_close();
        PaintArt(QDir(dir.path()));
    }
    void TearDown() override { QOR_engine_close(); }

    QString Folder() const { return dir.filePath(QStringLiteral("level")); }
    QString World() const { return QDir(Folder()).filePath(QStringLiteral("level.wld")); }
    void BuildOld() const {
        if (GetParam().pictures)
            BuildOldIn(QDir(dir.path()));
        else
            PlainWorld(0);
    }
    void BuildNew() const {
        if (GetParam().pictures)
            BuildNewIn(QDir(dir.path()));
        else
            PlainWorld(5);
    }

    QTemporaryDir dir;
};

} // namespace

// A save is on the disk when it returns, and at a power cut before it the disk holds a journal
// that takes back whatever of it is there: each folder whose names it changed is synced after the
// change and before what relies on it (the journal and the old files kept before the first file
// goes in place, the new names before the commit, the commit before the save returns).
TEST_P(SaveOnTheDisk, SyncsEachFolderWhoseNamesChangedBeforeWhatReliesOnIt) {
    const LastingSave& c = GetParam();
    // A save in steps writes aside inside the world's folder; the engine's own makes the folder.
    if (c.way == savesteps::Way::Steps || c.later) {
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }
    if (c.later) {
        BuildOld();
        ASSERT_TRUE(savesteps::Save(World(), c.way)) << LastLogLine();
        BuildNew();
    } else {
        BuildNew();
    }
    std::vector<diskcalls::Event> events;
    {
        diskcalls::Record record(&kestrom::SaveJournal::SetDiskSeam);
        ASSERT_TRUE(savesteps::Save(World(), c.way)) << LastLogLine();
        events = record.Events();
    }
    const QString folder = Real(Folder());
    const std::vector<std::string> broken =
        diskcalls::BrokenRules(events, folder, folder + QStringLiteral("/bitmaps"));
    EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken) << "\n" << diskcalls::Listing(events);
    QOR_engine_close();
    ASSERT_EQ(1, QOR_engine_load_world(QFile::encodeName(World()).constData(), "", "", 4));
    EXPECT_EQ(c.pictures ? 3 : 1, QOR_group_get_number_of_polygons(0));
    EXPECT_TRUE(LeftOfSaves(Folder()).isEmpty())
        << LeftOfSaves(Folder()).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOnTheDisk,
    ::testing::Values(LastingSave{"EngineFirstWithPictures", savesteps::Way::Engine, true, false},
                      LastingSave{"EngineLaterWithPictures", savesteps::Way::Engine, true, true},
                      LastingSave{"EngineFirstWithoutPictures", savesteps::Way::Engine, false, false},
                      LastingSave{"EngineLaterWithoutPictures", savesteps::Way::Engine, false, true},
                      LastingSave{"StepsFirstWithPictures", savesteps::Way::Steps, true, false},
                      LastingSave{"StepsLaterWithPictures", savesteps::Way::Steps, true, true},
                      LastingSave{"StepsFirstWithoutPictures", savesteps::Way::Steps, false, false},
                      LastingSave{"StepsLaterWithoutPictures", savesteps::Way::Steps, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Whether every folder that the calls from `from` on renamed a file into (the world's or its
// bitmaps folder) is synced after that and before a save's journal is taken away: "" when so,
// else what is not.
std::string UnsyncedBeforeTheJournalGoes(const std::vector<diskcalls::Event>& events, size_t from,
                                         const QString& worldFolder) {
    const QString bitmaps = worldFolder + QStringLiteral("/bitmaps");
    std::map<QString, size_t> lastInto;
    size_t gone = events.size();
    for (size_t i = from; i < events.size(); ++i) {
        const diskcalls::Event& e = events[i];
        if (e.call == diskcalls::Call::Rename &&
            (diskcalls::FolderOf(e.to) == worldFolder || diskcalls::FolderOf(e.to) == bitmaps))
            lastInto[diskcalls::FolderOf(e.to)] = i;
        if (e.call == diskcalls::Call::Remove && QFileInfo(e.path).fileName() == QLatin1String("journal")) {
            gone = i;
            break;
        }
    }
    if (lastInto.empty() || gone == events.size())
        return "nothing was put back, or the journal stayed";
    std::string missing;
    for (const auto& [folder, last] : lastInto) {
        bool synced = false;
        for (size_t i = last + 1; i < gone; ++i)
            synced = synced || (events[i].call == diskcalls::Call::SyncFolder && events[i].path == folder);
        if (!synced)
            missing += folder.toStdString() + " is not synced before the journal goes\n";
    }
    return missing;
}

} // namespace

// A killed save taken back is on the disk before its journal goes: else a power cut could find
// the journal gone and the old files not back.
TEST_F(KilledSave, ASaveTakenBackIsOnTheDiskBeforeItsJournalGoes) {
    kestrom::SaveJournal::SetStepHook([](int step) { gSteps = step; });
    BuildNew();
    ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
    kestrom::SaveJournal::SetStepHook(nullptr);
    const int steps = gSteps;
    Put(Path("level"), before);
    ASSERT_TRUE(SaveInChild(steps - 1)); // every file in place, the commit not made
    ASSERT_NE(before, Take(Path("level")));
    std::vector<diskcalls::Event> events;
    {
        diskcalls::Record record(&kestrom::SaveJournal::SetDiskSeam);
        EXPECT_EQ(1, QOR_engine_recover_saves(World().constData(), nullptr, 0));
        events = record.Events();
    }
    EXPECT_EQ(before, Take(Path("level"))) << Listing(Take(Path("level")));
    EXPECT_EQ("", UnsyncedBeforeTheJournalGoes(events, 0, Real(Path("level")))) << diskcalls::Listing(events);
}

// A save that fails after some files went in place puts the old ones back on the disk before its
// journal goes.
TEST_F(KilledSave, ASaveThatFailsPartWayPutsTheOldFilesBackOnTheDisk) {
    BuildNew();
    std::vector<diskcalls::Event> events;
    {
        diskcalls::Record record(&kestrom::SaveJournal::SetDiskSeam);
        // The world file, the last to go in place, cannot.
        record.Fail(diskcalls::Call::Rename, EIO, QStringLiteral("level.wld"));
        EXPECT_EQ(0, QOR_engine_save(World().constData(), 0, 4611));
        events = record.Events();
    }
    EXPECT_NE(std::string::npos, LastLogLine().find(std::strerror(EIO))) << LastLogLine();
    EXPECT_EQ(before, Take(Path("level"))) << Listing(Take(Path("level")));
    size_t failed = 0;
    while (failed < events.size() && !(events[failed].call == diskcalls::Call::Rename &&
                                       QFileInfo(events[failed].to).fileName() == QLatin1String("level.wld")))
        ++failed;
    ASSERT_LT(failed, events.size());
    EXPECT_EQ("", UnsyncedBeforeTheJournalGoes(events, failed + 1, Real(Path("level"))))
        << diskcalls::Listing(events);
}

// A power cut on a file system that writes each folder back on its own (ext2 does) may find a
// move's new name on the disk while its old name is not gone: the new file then stands under both.
// Such a move is taken back like any other, and the folder opens as the old world.
TEST_F(KilledSave, AMoveFoundUnderBothItsNamesIsTakenBackLikeAnyOther) {
    kestrom::SaveJournal::SetStepHook([](int step) { gSteps = step; });
    BuildNew();
    ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
    kestrom::SaveJournal::SetStepHook(nullptr);
    const int steps = gSteps;
    // Made, written, journal, then a step a file put in place, then the commit.
    for (int killAt = 4; killAt < steps; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        Put(Path("level"), before);
        ASSERT_TRUE(SaveInChild(killAt));
        int named = 0;
        for (const QFileInfo& stage :
             QDir(Path("level/bitmaps"))
                 .entryInfoList({QStringLiteral(".kestrom-save-*")}, QDir::Dirs | QDir::Hidden)) {
            QFile file(QDir(stage.filePath()).filePath(QStringLiteral("journal")));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QJsonArray moves =
                QJsonDocument::fromJson(file.readAll()).object().value("moves").toArray();
            for (const QJsonValue& v : moves) {
                const QDir at(stage.filePath());
                const QString from = QDir::cleanPath(at.filePath(v.toObject().value("from").toString()));
                const QString to = QDir::cleanPath(at.filePath(v.toObject().value("to").toString()));
                if (QFileInfo::exists(from) || !QFileInfo::exists(to))
                    continue;
                ASSERT_EQ(0, ::link(QFile::encodeName(to).constData(), QFile::encodeName(from).constData()))
                    << std::strerror(errno);
                ++named;
            }
        }
        ASSERT_EQ(killAt - 3, named);
        QOR_engine_close();
        ASSERT_EQ(1, QOR_engine_load_world(World().constData(), "", "", 4));
        EXPECT_EQ(before, Take(Path("level"))) << Listing(Take(Path("level")));
        EXPECT_EQ(2, QOR_group_get_number_of_polygons(0));
    }
}

// The same saves killed anywhere on a disk without links or permissions: every old file is kept
// as a copy, and put back from it.
class KilledSaveWithoutLinks : public KilledSave {
protected:
    bool NoLinks() const override { return true; }
};

TEST_F(KilledSaveWithoutLinks, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
}

namespace {

// A disk without hard links and without permissions, as each file system says so.
struct NoLinksDisk {
    const char* name;
    int link;    // what link(2) answers
    int setMode; // what fchmod(2) answers
};

void PrintTo(const NoLinksDisk& c, std::ostream* out) {
    *out << c.name;
}

// A folder for the worlds "a" and "b", with the pictures of the old and the new world.
class WorldsOfOneFolder : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        QDir().mkpath(dir.filePath(QStringLiteral("level")));
        PaintArt(QDir(dir.path()));
    }
    void TearDown() override { QOR_engine_close(); }

    QString World(const char* name) const {
        return dir.filePath(QStringLiteral("level/") + QLatin1String(name));
    }
    int Polygons(const char* name) const {
        QOR_engine_close();
        return QOR_engine_load_world(QFile::encodeName(World(name)).constData(), "", "", 4) == 1
                   ? QOR_group_get_number_of_polygons(0)
                   : -1;
    }

    QTemporaryDir dir;
};

class SaveWithoutLinks : public WorldsOfOneFolder,
                         public ::testing::WithParamInterface<std::tuple<NoLinksDisk, savesteps::Way>> {};

class SaveOnADiskFailingPermissions : public WorldsOfOneFolder,
                                      public ::testing::WithParamInterface<savesteps::Way> {};

class ACommitNotOnTheDisk : public WorldsOfOneFolder, public ::testing::WithParamInterface<savesteps::Way> {};

} // namespace

// A world saves again and again where files have one name each and no permissions (FAT, exFAT, a
// share, many FUSE file systems): world b, then world a into the same folder, then b again, each
// keeping its old files aside as copies; nothing of the saves is left.
TEST_P(SaveWithoutLinks, SavesAgainAndAgainIntoOneFolder) {
    const auto& [disk, way] = GetParam();
    diskcalls::Record record(&kestrom::SaveJournal::SetDiskSeam);
    record.Fail(diskcalls::Call::Link, disk.link);
    record.Fail(diskcalls::Call::SetMode, disk.setMode);
    record.Fail(diskcalls::Call::CreateUnnamed, EOPNOTSUPP);
    BuildOldIn(QDir(dir.path()));
    ASSERT_TRUE(savesteps::Save(World("b.wld"), way)) << LastLogLine();
    PlainWorld(0);
    TexturedQuad(QOR_group_get_using_name("yard"),
                 QOR_bitmap_load(QFile::encodeName(dir.filePath("art/grass.bmp")).constData(), -1), 3);
    ASSERT_TRUE(savesteps::Save(World("a.wld"), way)) << LastLogLine();
    BuildNewIn(QDir(dir.path()));
    ASSERT_TRUE(savesteps::Save(World("b.wld"), way)) << LastLogLine();
    const std::vector<diskcalls::Event> events = record.Events();
    const auto tried = [&](diskcalls::Call call) {
        return std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.call == call; });
    };
    EXPECT_GT(tried(diskcalls::Call::Link), 0);
    EXPECT_GT(tried(diskcalls::Call::SetMode), 0);
    EXPECT_EQ(3, Polygons("b.wld"));
    EXPECT_EQ(2, Polygons("a.wld"));
    EXPECT_TRUE(LeftOfSaves(dir.filePath("level")).isEmpty())
        << LeftOfSaves(dir.filePath("level")).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Disks, SaveWithoutLinks,
                         ::testing::Combine(::testing::Values(NoLinksDisk{"FatThroughFuse", ENOSYS, ENOSYS},
                                                              NoLinksDisk{"FatOrExFat", EPERM, EPERM},
                                                              NoLinksDisk{"Share", EOPNOTSUPP, EPERM}),
                                            ::testing::Values(savesteps::Way::Engine, savesteps::Way::Steps)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == savesteps::Way::Engine ? "Engine" : "Steps");
                         });

// Permissions the disk cannot keep never fail a save, but a disk that fails while they are set
// does: the save then leaves every old file as it was.
TEST_P(SaveOnADiskFailingPermissions, StillFailsTheSaveAndLeavesEveryOldFile) {
    const savesteps::Way way = GetParam();
    diskcalls::Record record(&kestrom::SaveJournal::SetDiskSeam);
    record.Fail(diskcalls::Call::Link, ENOSYS);
    record.Fail(diskcalls::Call::SetMode, EIO);
    BuildOldIn(QDir(dir.path()));
    ASSERT_TRUE(savesteps::Save(World("b.wld"), way)) << LastLogLine();
    const Snapshot before = Take(dir.filePath("level"));
    BuildNewIn(QDir(dir.path()));
    EXPECT_FALSE(savesteps::Save(World("b.wld"), way));
    EXPECT_NE(std::string::npos, LastLogLine().find(std::strerror(EIO))) << LastLogLine();
    const Snapshot after = Take(dir.filePath("level"));
    EXPECT_EQ(Listing(before), Listing(after));
    EXPECT_EQ(before, after);
    record.Fail(diskcalls::Call::SetMode, EPERM);
    BuildNewIn(QDir(dir.path()));
    EXPECT_TRUE(savesteps::Save(World("b.wld"), way)) << LastLogLine();
    EXPECT_EQ(3, Polygons("b.wld"));
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveOnADiskFailingPermissions,
                         ::testing::Values(savesteps::Way::Engine, savesteps::Way::Steps));

// A save whose commit cannot be put on the disk fails, saying why, though its new files stand
// whole: a power cut could still take them back. Nothing of the save is left.
TEST_P(ACommitNotOnTheDisk, FailsTheSaveAndLeavesTheNewWorldWhole) {
    const savesteps::Way way = GetParam();
    BuildOldIn(QDir(dir.path()));
    ASSERT_TRUE(savesteps::Save(World("b.wld"), way)) << LastLogLine();
    BuildNewIn(QDir(dir.path()));
    {
        diskcalls::Record record(&kestrom::SaveJournal::SetDiskSeam);
        // The save's folder is synced before the first move, then after the commit.
        record.Fail(diskcalls::Call::SyncFolder, EIO, QStringLiteral(".kestrom-save-*"), 1);
        EXPECT_FALSE(savesteps::Save(World("b.wld"), way));
    }
    EXPECT_NE(std::string::npos, LastLogLine().find(std::strerror(EIO))) << LastLogLine();
    EXPECT_EQ(3, Polygons("b.wld"));
    EXPECT_TRUE(LeftOfSaves(dir.filePath("level")).isEmpty())
        << LeftOfSaves(dir.filePath("level")).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, ACommitNotOnTheDisk,
                         ::testing::Values(savesteps::Way::Engine, savesteps::Way::Steps));

// ---------------------------------------------------------------- a power cut

namespace {

// Where the save cut off by a power cut copies its disk's image, and whether the system wrote the
// bitmaps folder back first.
struct PowerCut {
    QString image, copies, bitmaps;
    bool bitmapsFirst = false;
    int copied = 0;
};
PowerCut gCut;

// The disk as a power cut now would leave it, copied as the next of the save's copies; the system
// may write any folder back at any time, the bitmaps folder first when asked.
void CopyTheDisk() {
    if (gCut.bitmapsFirst) {
        const int fd = ::open(QFile::encodeName(gCut.bitmaps).constData(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    DiskImage::CopyImageOf(
        gCut.image,
        QDir(gCut.copies).filePath(QStringLiteral("%1.img").arg(++gCut.copied, 3, 10, QLatin1Char('0'))));
}

// Saves the new world (its pictures in the folder of argument 6) over the old on the disk mounted
// at argument 1 (its image: argument 2), "engine" or "steps" (argument 4), copying the disk into
// the folder of argument 3 at each of the save's steps and the moment it returned, the last copy;
// with "bitmaps first" (argument 5) the bitmaps folder is written back before each copy.
const ChildProgram kPowerCutSave("PowerCutSave", [](const QStringList& arguments) {
    const QDir disk(arguments.value(0));
    gCut = {arguments.value(1), arguments.value(2), disk.filePath(QStringLiteral("level/bitmaps")),
            arguments.value(4) == QLatin1String("bitmaps first")};
    BuildNewIn(QDir(arguments.value(5)));
    kestrom::SaveJournal::SetStepHook([](int) { CopyTheDisk(); });
    const bool saved = savesteps::Save(disk.filePath(QStringLiteral("level/level.wld")),
                                       arguments.value(3) == QLatin1String("steps") ? savesteps::Way::Steps
                                                                                    : savesteps::Way::Engine);
    kestrom::SaveJournal::SetStepHook(nullptr);
    CopyTheDisk();
    return saved ? 0 : 1;
});

// The world's files on a disk, without the folder a save in steps wrote aside in (the program that
// wrote there clears it away).
Snapshot WorldOnTheDisk(const QString& folder) {
    Snapshot files = Take(folder);
    std::erase_if(files, [](const auto& entry) { return entry.first.startsWith(QLatin1String(".aside-")); });
    return files;
}

struct PowerCutCase {
    const char* name;
    const char* fileSystem;
    savesteps::Way way;
    bool bitmapsFirst;
};

void PrintTo(const PowerCutCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveAtAPowerCut : public ::testing::TestWithParam<PowerCutCase> {
protected:
    void TearDown() override { QOR_engine_close(); }
};

} // namespace

// A power cut at any step of a save leaves the disk with the old world or the new one, once the
// disk is checked and the world opened; one the moment the save returned leaves the new one. On
// ext2, which writes each folder back on its own, and ext4; the engine's own save and in steps as
// the editor saves; with the bitmaps folder written back first or not.
TEST_P(SaveAtAPowerCut, LeavesTheOldWorldOrTheNewOneAndTheNewOneOnceTheSaveReturned) {
    const PowerCutCase& c = GetParam();
    DiskImage disk(QLatin1String(c.fileSystem), 16);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    QTemporaryDir art;
    const QDir pictures(art.path());
    PaintArt(pictures);
    const QString level = QDir(disk.Path()).filePath(QStringLiteral("level"));
    const QByteArray world = QFile::encodeName(QDir(level).filePath(QStringLiteral("level.wld")));
    ASSERT_TRUE(QDir().mkpath(level));
    BuildOldIn(pictures);
    ASSERT_EQ(1, QOR_engine_save(world.constData(), 0, 4611)) << LastLogLine();
    WriteBytes(QDir(level).filePath(QStringLiteral("bitmaps/notes.txt")), "mine");
    {
        // The old world whole on the disk before the save begins.
        const int fd = ::open(QFile::encodeName(disk.Path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(0, ::syncfs(fd));
        ::close(fd);
    }
    QOR_engine_close();
    const Snapshot before = WorldOnTheDisk(level);

    QTemporaryDir copies;
    ASSERT_TRUE(
        ChildProgram::Run("PowerCutSave",
                          {disk.Path(), disk.Image(), copies.path(),
                           QLatin1String(c.way == savesteps::Way::Steps ? "steps" : "engine"),
                           QLatin1String(c.bitmapsFirst ? "bitmaps first" : "as it comes"), art.path()},
                          std::chrono::seconds(120))
            .ExitedWith(0));
    const Snapshot after = WorldOnTheDisk(level);
    ASSERT_NE(before, after);

    const QFileInfoList cuts =
        QDir(copies.path()).entryInfoList({QStringLiteral("*.img")}, QDir::Files, QDir::Name);
    ASSERT_GT(cuts.size(), 5);
    int oldWorlds = 0, newWorlds = 0;
    for (const QFileInfo& cut : cuts) {
        const bool returned = cut.filePath() == cuts.last().filePath();
        SCOPED_TRACE(returned ? std::string("cut the moment the save returned")
                              : "cut at step " + cut.baseName().toStdString());
        const DiskImage onTheDisk(cut.filePath());
        ASSERT_TRUE(onTheDisk.Mounted()) << onTheDisk.Reason();
        const QString cutLevel = QDir(onTheDisk.Path()).filePath(QStringLiteral("level"));
        QOR_engine_close();
        ASSERT_EQ(1, QOR_engine_load_world(
                         QFile::encodeName(QDir(cutLevel).filePath(QStringLiteral("level.wld"))).constData(),
                         "", "", 4))
            << LastLogLine();
        const Snapshot seen = WorldOnTheDisk(cutLevel);
        const int polygons = QOR_group_get_number_of_polygons(0);
        QOR_engine_close();
        if (returned) {
            EXPECT_EQ(after, seen) << "the save that returned is not on the disk:\n" << Listing(seen);
            EXPECT_EQ(3, polygons);
        } else {
            EXPECT_TRUE(seen == before || seen == after) << "neither world:\n" << Listing(seen);
            EXPECT_EQ(seen == after ? 3 : 2, polygons);
        }
        ++(seen == after ? newWorlds : oldWorlds);
    }
    EXPECT_GT(oldWorlds, 0);
    EXPECT_GT(newWorlds, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, SaveAtAPowerCut,
    ::testing::Values(PowerCutCase{"Ext2Engine", "ext2", savesteps::Way::Engine, false},
                      PowerCutCase{"Ext2EngineBitmapsFirst", "ext2", savesteps::Way::Engine, true},
                      PowerCutCase{"Ext2Steps", "ext2", savesteps::Way::Steps, false},
                      PowerCutCase{"Ext2StepsBitmapsFirst", "ext2", savesteps::Way::Steps, true},
                      PowerCutCase{"Ext4Engine", "ext4", savesteps::Way::Engine, false},
                      PowerCutCase{"Ext4EngineBitmapsFirst", "ext4", savesteps::Way::Engine, true},
                      PowerCutCase{"Ext4Steps", "ext4", savesteps::Way::Steps, false},
                      PowerCutCase{"Ext4StepsBitmapsFirst", "ext4", savesteps::Way::Steps, true}),
    [](const auto& info) { return std::string(info.param.name); });
