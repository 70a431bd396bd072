// A world save is all or nothing across the world file and its bitmaps: a save killed at any
// point leaves a folder that opens as the old world or as the new one, whole, and nothing the
// user put there is lost. The saves run in a child process that is killed at the chosen point.
#include "SaveJournal.h"
#include "kestrom/kestrom.h"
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
#include <chrono>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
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

void Put(const QString& folder, const Snapshot& files) {
    const QFileInfo bitmapsLink(QDir(folder).filePath(QStringLiteral("bitmaps")));
    const QString elsewhere = bitmapsLink.isSymLink() ? bitmapsLink.symLinkTarget() : QString();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    if (!elsewhere.isEmpty()) {
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(elsewhere);
        ASSERT_TRUE(QFile::link(elsewhere, bitmapsLink.filePath()));
    }
    for (const auto& [name, bytes] : files) {
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(QDir(folder).filePath(name));
            continue;
        }
        QFile f(QDir(folder).filePath(name));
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

class KilledSave : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        QDir().mkpath(Path("art/new"));
        if (!BitmapsElsewhere().isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(BitmapsElsewhere()));
            QDir().mkpath(Path("level"));
            ASSERT_TRUE(QFile::link(BitmapsElsewhere(), Path("level/bitmaps")));
        }
        Picture(Path("art/wood.bmp"), qRgb(150, 90, 40));
        Picture(Path("art/slate.bmp"), qRgb(60, 60, 90));
        Picture(Path("art/new/wood.bmp"), qRgb(200, 160, 100));
        Picture(Path("art/grass.bmp"), qRgb(40, 160, 40));
        // The old world: two textured squares, saved whole, with a note of the user's beside its
        // bitmaps.
        BuildOld();
        ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
        QFile note(Path("level/bitmaps/notes.txt"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("mine");
        note.close();
        before = Take(Path("level"));
    }
    void TearDown() override {
        kestrom::SaveJournal::SetStepHook(nullptr);
        QOR_engine_close();
    }

    QString Path(const char* relative) const { return dir.filePath(QString::fromLatin1(relative)); }
    QByteArray World() const { return QFile::encodeName(Path("level/level.wld")); }

    void BuildOld() {
        QOR_engine_close();
        const int32_t g = QOR_group_create("yard");
        TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(Path("art/wood.bmp")).constData(), -1), 0);
        TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(Path("art/slate.bmp")).constData(), -1), 2);
    }

    // The new world: moved squares, another wood picture of the same name and a new bitmap.
    void BuildNew() {
        QOR_engine_close();
        const int32_t g = QOR_group_create("yard");
        TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(Path("art/new/wood.bmp")).constData(), -1), 5);
        TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(Path("art/slate.bmp")).constData(), -1), 7);
        TexturedQuad(g, QOR_bitmap_load(QFile::encodeName(Path("art/grass.bmp")).constData(), -1), 9);
    }

    // Saves the new world over the old in a child process killed at the save's step `killAt`
    // (0: not killed). True when it ended as asked.
    bool SaveInChild(int killAt) {
        const pid_t child = fork();
        if (child == 0) {
            gKillAt = killAt;
            kestrom::SaveJournal::SetStepHook([](int step) {
                ++gSteps;
                if (step == gKillAt)
                    raise(SIGKILL);
            });
            BuildNew();
            const int32_t saved = QOR_engine_save(World().constData(), 0, 4611);
            _exit(saved == 1 ? 0 : 1);
        }
        int status = 0;
        for (int waited = 0; waited < 3000; ++waited) {
            if (waitpid(child, &status, WNOHANG) == child)
                return killAt == 0 ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                   : WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }

    // Where the world's bitmaps folder leads, on another file system; "" for a folder of its own.
    virtual QString BitmapsElsewhere() const { return QString(); }

    // Kills the save at each of its steps in turn and opens the folder after each: it opens as the
    // old world or the new one, whole.
    void ExpectOldOrNewWhereverKilled() {
        // The whole save, to know what the new world looks like and how many steps it takes.
        kestrom::SaveJournal::SetStepHook([](int step) { gSteps = step; });
        BuildNew();
        ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
        const int steps = gSteps;
        kestrom::SaveJournal::SetStepHook(nullptr);
        const Snapshot after = Take(Path("level"));
        ASSERT_NE(before, after);
        ASSERT_GT(steps, 5); // made, written, journal, the bitmaps and the world in place, committed

        int oldWorlds = 0, newWorlds = 0;
        for (int killAt = 1; killAt <= steps; ++killAt) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt));
            Put(Path("level"), before);
            ASSERT_TRUE(SaveInChild(killAt));
            // Opening the folder puts it right first.
            QOR_engine_close();
            ASSERT_EQ(1, QOR_engine_load_world(World().constData(), "", "", 4)) << killAt;
            const Snapshot opened = Take(Path("level"));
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

TEST_F(KilledSave, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
}

// With the bitmaps on another disk than the world file, every old file is still kept where it
// can be put back from.
TEST_F(KilledSaveOnTwoFileSystems, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    ExpectOldOrNewWhereverKilled();
}

TEST_F(KilledSave, TheNextSaveOfTheFolderTakesBackAKilledOneFirst) {
    // Killed with the three new bitmaps in place (steps 4 to 6) and the old world file still
    // there: the new grass picture replaced no file, and must go again.
    ASSERT_TRUE(SaveInChild(6));
    ASSERT_TRUE(QFileInfo::exists(Path("level/bitmaps/grass.bmp")));
    EXPECT_NE(before, Take(Path("level")));
    BuildOld();
    ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
    EXPECT_EQ(before, Take(Path("level")));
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
    const QByteArray journal =
        QJsonDocument(QJsonObject{{QStringLiteral("moves"), QJsonArray{entry}}}).toJson();
    WriteBytes(QDir(stage).filePath(QStringLiteral("journal")), journal);
    const Snapshot outsideBefore = Take(outside);
    const Snapshot folderBefore = Take(folder);

    QOR_engine_close();
    EXPECT_EQ(1, QOR_engine_load_world(world.constData(), "", "", 4));
    char line[512] = {};
    QOR_engine_get_last_log_line(line, sizeof line);

    EXPECT_EQ(outsideBefore, Take(outside)) << Listing(Take(outside));
    EXPECT_EQ(folderBefore, Take(folder)) << Listing(Take(folder));
    EXPECT_TRUE(QFileInfo(QDir(stage).filePath(QStringLiteral("journal"))).isFile());
    EXPECT_NE(nullptr, std::strstr(line, "not replayed")) << line;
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
