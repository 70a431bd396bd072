// A world save is all or nothing across the world file and its bitmaps: a save killed at any
// point leaves a folder that opens as the old world or as the new one, whole, and nothing the
// user put there is lost. The saves run in a child process that is killed at the chosen point.
#include "SaveJournal.h"
#include "kestrom/kestrom.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Snapshot = std::map<QString, QByteArray>; // every file and folder under a folder

Snapshot Take(const QString& folder) {
    Snapshot out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            out[name + QLatin1Char('/')] = QByteArray();
            continue;
        }
        QFile f(path);
        out[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
    return out;
}

void Put(const QString& folder, const Snapshot& files) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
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

    QTemporaryDir dir;
    Snapshot before;
};

} // namespace

TEST_F(KilledSave, OpensAsTheOldWorldOrTheNewOneWholeWhereverTheSaveWasKilled) {
    // The whole save, to know what the new world looks like and how many steps it takes.
    int steps = 0;
    kestrom::SaveJournal::SetStepHook([](int step) { gSteps = step; });
    BuildNew();
    ASSERT_EQ(1, QOR_engine_save(World().constData(), 0, 4611));
    steps = gSteps;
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
