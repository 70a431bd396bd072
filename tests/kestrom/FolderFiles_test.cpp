// A long-lived program keeps the entries of the folders its saves look at and watches them, so
// that a later save looks again only at what changed. Whatever way a file of the folder changes
// between two saves, the second save sees it: a mesh that names a picture only since then keeps
// its name from the world saved beside it.
#include "SaveSteps.h"
#include "SquareWorld.h"
#include "kestrom/kestrom.h"
#include "support/FileBytes.h"
#include "support/SecondsDisk.h"
#include "support/TriangleMesh.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using savesteps::Way;

constexpr QRgb kRed = 0xffc02020, kGreen = 0xff20c020;

// A folder "level" holding the world a.wld, and another folder "other" beside it.
struct Folders {
    QTemporaryDir dir;
    // What was mounted in them, taken away before the folders go.
    mutable std::vector<QString> mounted;

    ~Folders() {
        for (const QString& path : mounted)
            umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    QString Level(const char* name = "") const { return dir.filePath(QStringLiteral("level/") + name); }
    QString Other(const char* name = "") const { return dir.filePath(QStringLiteral("other/") + name); }
};

const QByteArray kNoMesh = "not a mesh yet, nor a world\n";
QByteArray StoneMesh() {
    return QByteArray::fromStdString(trianglemesh::Showing("stone.bmp"));
}

// Files `stem`0 to `stem`count-1 in the folder "level", which name nothing.
bool MakeNotes(const Folders& f, const char* stem, int count) {
    for (int i = 0; i < count; ++i)
        if (!WriteFileBytes(f.Level(stem) + QString::number(i), kNoMesh))
            return false;
    return true;
}

// Writes the file in place: the same file on the disk, its bytes replaced.
bool WriteInPlace(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(0) && f.write(bytes) == bytes.size();
}

// How the folder is made before the first save, and changed before the second so that a file of
// it names stone.bmp (or, where it says so, a lookup finds one).
struct ChangeCase {
    const char* name;
    std::function<void(const Folders&)> before, change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class FolderChangedBetweenSaves : public ::testing::TestWithParam<std::tuple<ChangeCase, Way>> {
protected:
    void TearDown() override { QOR_engine_close(); }
};

} // namespace

TEST_P(FolderChangedBetweenSaves, IsSeenByTheNextSave) {
    const auto& [change, way] = GetParam();
    Folders f;
    ASSERT_TRUE(QDir().mkpath(f.Level()));
    ASSERT_TRUE(QDir().mkpath(f.Other()));
    change.before(f);
    if (HasFatalFailure())
        return;
    const QString art = f.dir.filePath(QStringLiteral("art"));
    const QString world = f.Level("a.wld");
    squareworld::OfColour(art, "floor", kGreen);
    ASSERT_TRUE(savesteps::Save(world, way));
    // A second save, with nothing changed: what the program keeps of the folder is used by now.
    ASSERT_TRUE(savesteps::Save(world, way));

    change.change(f);
    if (HasFatalFailure() || IsSkipped())
        return;
    squareworld::OfColour(art, "stone", kRed);
    ASSERT_TRUE(savesteps::Save(world, way));
    EXPECT_EQ(QStringLiteral("stone_2"), squareworld::ShownFile(world));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FolderChangedBetweenSaves,
    ::testing::Combine(
        ::testing::Values(
            ChangeCase{"AFileWrittenInPlace",
                       [](const Folders& f) { ASSERT_TRUE(WriteFileBytes(f.Level("scene.x"), kNoMesh)); },
                       [](const Folders& f) { ASSERT_TRUE(WriteInPlace(f.Level("scene.x"), StoneMesh())); }},
            // No program is told of a write through a shared map of the file.
            ChangeCase{"AMeshWrittenThroughASharedMap",
                       [](const Folders& f) {
                           ASSERT_TRUE(
                               WriteFileBytes(f.Level("scene.x"),
                                              QByteArray::fromStdString(trianglemesh::Showing("slate.bmp"))));
                       },
                       [](const Folders& f) {
                           QFile mesh(f.Level("scene.x"));
                           ASSERT_TRUE(mesh.open(QIODevice::ReadWrite));
                           uchar* bytes = mesh.map(0, mesh.size());
                           ASSERT_NE(nullptr, bytes);
                           const qsizetype at =
                               QByteArrayView(bytes, mesh.size()).indexOf(QByteArrayView("slate.bmp"));
                           ASSERT_GE(at, 0);
                           std::memcpy(bytes + at, "stone", 5);
                           ASSERT_TRUE(mesh.unmap(bytes));
                       }},
            ChangeCase{"AFileMovedIn", [](const Folders&) {},
                       [](const Folders& f) {
                           ASSERT_TRUE(WriteFileBytes(f.Other("scene.x"), StoneMesh()));
                           ASSERT_TRUE(QFile::rename(f.Other("scene.x"), f.Level("scene.x")));
                       }},
            // A second name of the file in another folder: its change is told to that folder alone.
            ChangeCase{"AFileOfTwoNamesWrittenThroughTheOther",
                       [](const Folders& f) {
                           ASSERT_TRUE(WriteFileBytes(f.Other("real.x"), kNoMesh));
                           ASSERT_EQ(0, ::link(QFile::encodeName(f.Other("real.x")).constData(),
                                               QFile::encodeName(f.Level("scene.x")).constData()));
                       },
                       [](const Folders& f) { ASSERT_TRUE(WriteInPlace(f.Other("real.x"), StoneMesh())); }},
            // A link: the file it leads to changes where the link's folder is not told.
            // The folder listed again after many of its names went and came: its entries as the
            // listing before and its changes make them.
            ChangeCase{"AMeshPutInPlaceOfAFileAmongManyChanges",
                       [](const Folders& f) {
                           ASSERT_TRUE(WriteFileBytes(f.Level("scene.x"), kNoMesh));
                           ASSERT_TRUE(MakeNotes(f, "note", 300));
                       },
                       [](const Folders& f) {
                           for (int i = 0; i < 300; i += 3)
                               ASSERT_TRUE(QFile::remove(f.Level("note") + QString::number(i)));
                           ASSERT_TRUE(MakeNotes(f, "later", 100));
                           ASSERT_TRUE(WriteFileBytes(f.Other("scene.x"), StoneMesh()));
                           ASSERT_EQ(0, ::rename(QFile::encodeName(f.Other("scene.x")).constData(),
                                                 QFile::encodeName(f.Level("scene.x")).constData()));
                       }},
            ChangeCase{"APictureFileComingAmongManyGoing",
                       [](const Folders& f) { ASSERT_TRUE(MakeNotes(f, "note", 300)); },
                       [](const Folders& f) {
                           for (int i = 0; i < 300; i += 2)
                               ASSERT_TRUE(QFile::remove(f.Level("note") + QString::number(i)));
                           ASSERT_TRUE(WriteFileBytes(f.Level("stone.bmp"), kNoMesh));
                       }},
            // A second name made later in another folder, the file then written through it: neither
            // the link nor the write is told to this folder, and the file's entry here stays as it was.
            ChangeCase{"AFileGivenASecondNameElsewhereAndWrittenThroughIt",
                       [](const Folders& f) { ASSERT_TRUE(WriteFileBytes(f.Level("scene.x"), kNoMesh)); },
                       [](const Folders& f) {
                           ASSERT_EQ(0, ::link(QFile::encodeName(f.Level("scene.x")).constData(),
                                               QFile::encodeName(f.Other("second.x")).constData()));
                           ASSERT_TRUE(WriteInPlace(f.Other("second.x"), StoneMesh()));
                       }},
            // A mesh mounted over the file: its entry leads to another file from then on, and nothing
            // of the folder changed.
            ChangeCase{"AMeshMountedOverAFile",
                       [](const Folders& f) {
                           ASSERT_TRUE(WriteFileBytes(f.Level("scene.x"), kNoMesh));
                           ASSERT_TRUE(WriteFileBytes(f.Other("mesh.x"), StoneMesh()));
                       },
                       [](const Folders& f) {
                           if (mount(QFile::encodeName(f.Other("mesh.x")).constData(),
                                     QFile::encodeName(f.Level("scene.x")).constData(), nullptr, MS_BIND,
                                     nullptr) != 0)
                               GTEST_SKIP()
                                   << "a file cannot be mounted over another here: " << std::strerror(errno);
                           f.mounted.push_back(f.Level("scene.x"));
                       }},
            ChangeCase{"ALinkWhoseFileIsWrittenInPlace",
                       [](const Folders& f) {
                           ASSERT_TRUE(WriteFileBytes(f.Other("real.x"), kNoMesh));
                           ASSERT_TRUE(QFile::link(f.Other("real.x"), f.Level("scene.x")));
                       },
                       [](const Folders& f) { ASSERT_TRUE(WriteInPlace(f.Other("real.x"), StoneMesh())); }},
            ChangeCase{
                "ALinkLedElsewhere",
                [](const Folders& f) {
                    ASSERT_TRUE(WriteFileBytes(f.Other("real.x"), kNoMesh));
                    ASSERT_TRUE(WriteFileBytes(f.dir.filePath(QStringLiteral("third/real.x")), StoneMesh()));
                    ASSERT_TRUE(QFile::link(f.Other(), f.Level("linked")));
                    ASSERT_TRUE(QFile::link(f.Level("linked/real.x"), f.Level("scene.x")));
                },
                [](const Folders& f) {
                    // The folder the link passes through is itself a link, led to another folder.
                    ASSERT_TRUE(QFile::remove(f.Level("linked")));
                    ASSERT_TRUE(QFile::link(f.dir.filePath(QStringLiteral("third")), f.Level("linked")));
                }},
            // A folder the lookups of the folder's files read (a bitmaps folder in another letter
            // case), made since, with a picture file of that name.
            ChangeCase{
                "ABitmapsFolderOfAnotherCaseMade", [](const Folders&) {},
                [](const Folders& f) { ASSERT_TRUE(WriteFileBytes(f.Level("BITMAPS/stone.bmp"), kNoMesh)); }},
            // Removed with all its files and made anew: the new folder may be given the old one's
            // place on the disk, but no watch tells what it holds.
            ChangeCase{"TheFolderRemovedAndMadeAnew",
                       [](const Folders& f) { ASSERT_TRUE(WriteFileBytes(f.Level("notes.txt"), kNoMesh)); },
                       [](const Folders& f) {
                           struct stat old {};
                           ASSERT_EQ(0, ::stat(QFile::encodeName(f.Level()).constData(), &old));
                           ASSERT_TRUE(QDir(f.Level()).removeRecursively());
                           // Made until it has the old folder's place, as the file system soon gives it.
                           for (int i = 0; i < 64; ++i) {
                               ASSERT_TRUE(QDir().mkpath(f.Level()));
                               struct stat now {};
                               ASSERT_EQ(0, ::stat(QFile::encodeName(f.Level()).constData(), &now));
                               if (now.st_ino == old.st_ino && now.st_dev == old.st_dev)
                                   break;
                               ASSERT_TRUE(QDir().rename(f.Level(),
                                                         f.dir.filePath(QStringLiteral("spare%1").arg(i))));
                           }
                           ASSERT_TRUE(QDir().mkpath(f.Level()));
                           ASSERT_TRUE(WriteFileBytes(f.Level("scene.x"), StoneMesh()));
                       }},
            ChangeCase{"TheFolderMovedAwayChangedAndBack", [](const Folders&) {},
                       [](const Folders& f) {
                           const QString away = f.dir.filePath(QStringLiteral("away"));
                           ASSERT_TRUE(QDir().rename(f.Level(), away));
                           ASSERT_TRUE(
                               WriteFileBytes(QDir(away).filePath(QStringLiteral("scene.x")), StoneMesh()));
                           ASSERT_TRUE(QDir().rename(away, f.Level()));
                       }},
            // Another folder put in its place, the first one kept elsewhere.
            ChangeCase{"AnotherFolderPutInItsPlace",
                       [](const Folders& f) { ASSERT_TRUE(WriteFileBytes(f.Other("scene.x"), StoneMesh())); },
                       [](const Folders& f) {
                           ASSERT_TRUE(QDir().rename(f.Level(), f.dir.filePath(QStringLiteral("away"))));
                           ASSERT_TRUE(QDir().rename(f.Other(), f.Level()));
                       }},
            // More changes than the system queues for the program: those past it are lost, the mesh
            // made last among them.
            ChangeCase{"AfterMoreChangesThanTheSystemKeeps", [](const Folders&) {},
                       [](const Folders& f) {
                           QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
                           const int most =
                               limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 0;
                           if (most <= 0 || most > 200000)
                               GTEST_SKIP()
                                   << "the system's queue of changes is not known or too long to fill";
                           for (int i = 0; i <= most; ++i) {
                               const int fd =
                                   ::open(QFile::encodeName(f.Level("many") + QString::number(i)).constData(),
                                          O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                               ASSERT_GE(fd, 0);
                               ::close(fd);
                           }
                           ASSERT_TRUE(WriteFileBytes(f.Level("scene.x"), StoneMesh()));
                       }}),
        ::testing::Values(Way::Engine, Way::Steps)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Way::Engine ? "_Engine" : "_Steps");
    });

namespace {

bool SameStatus(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_nlink == b.st_nlink;
}

} // namespace

// On a disk that keeps whole seconds, a mesh written again at its size within the second of its
// last change shows the same status as before. Written so after a save in steps read it ahead of
// its turn, it names another picture when the save names its files: a status taken within two
// seconds of the file's change tells nothing of a change that follows, and the mesh is read again.
TEST(FolderOnADiskOfSeconds, AMeshRewrittenWithinItsSecondWhileASaveHoldsTheFolderIsReadAgain) {
    SecondsDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    QTemporaryDir art;
    const QString level = QDir(disk.Path()).filePath(QStringLiteral("level"));
    ASSERT_TRUE(QDir().mkpath(level));
    const QString mesh = QDir(level).filePath(QStringLiteral("scene.x"));
    const QString world = QDir(level).filePath(QStringLiteral("a.wld"));
    const QByteArray target = QFile::encodeName(world);
    const QByteArray stone = QByteArray::fromStdString(trianglemesh::Showing("stone.bmp"));
    const QByteArray slate = QByteArray::fromStdString(trianglemesh::Showing("slate.bmp"));
    ASSERT_EQ(stone.size(), slate.size());
    // Tried until the steps fall within one second; each try ends with the mesh naming slate.
    for (int attempt = 0; attempt < 10; ++attempt) {
        squareworld::OfColour(art.path(), "stone", kRed);
        SecondsDisk::ToTheNextSecond();
        ASSERT_TRUE(WriteFileBytes(mesh, slate));
        struct stat before {};
        ASSERT_EQ(0, ::stat(QFile::encodeName(mesh).constData(), &before));
        const int32_t held = QOR_engine_hold_save_folder(target.constData(), 120000);
        ASSERT_GT(held, 0);
        ASSERT_TRUE(WriteInPlace(mesh, stone));
        struct stat after {};
        ASSERT_EQ(0, ::stat(QFile::encodeName(mesh).constData(), &after));
        if (!SameStatus(before, after)) {
            QOR_engine_release_save_folder(held);
            continue;
        }
        QTemporaryDir aside(level + QStringLiteral("/.aside-XXXXXX"));
        const QString written = aside.filePath(QStringLiteral("a.wld"));
        ASSERT_EQ(1,
                  QOR_engine_save_aside(QFile::encodeName(written).constData(), target.constData(), 0, 4611));
        ASSERT_EQ(1, savesteps::HandOver(target, aside, written));
        QOR_engine_release_save_folder(held);
        EXPECT_EQ(QStringLiteral("stone_2"), squareworld::ShownFile(world));
        QOR_engine_close();
        return;
    }
    GTEST_SKIP() << "the mesh's two writes never fell within one second";
}
