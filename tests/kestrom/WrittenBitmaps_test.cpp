// A bitmaps folder's list of the files saves wrote tells them from the user's: a save writes over
// only listed files no world names, and takes none away. The list comes with the folder: one that
// cannot be trusted makes no save touch a file, and worlds that share the folder through links
// count as its worlds.
#include "SquareWorld.h"
#include "kestrom/kestrom.h"
#include "support/FileBytes.h"
#include "support/OpenedFiles.h"
#include "support/TriangleMesh.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

bool Save(const QString& world) {
    return QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611) == 1;
}

std::string Name(QRgb colour) {
    return QColor(colour).name().toStdString();
}

constexpr QRgb kRed = 0xffc02020, kBlue = 0xff2020c0, kGreen = 0xff20c020;

// What the folder's list is made, in place of the one saves wrote.
struct BadList {
    const char* name;
    bool (*make)(const QString& list);
};

void PrintTo(const BadList& c, std::ostream* out) {
    *out << c.name;
}

class UntrustedLists : public ::testing::TestWithParam<BadList> {
protected:
    void TearDown() override { QOR_engine_close(); }
    QTemporaryDir dir;
};

} // namespace

// c's picture is left named by no world (its file removed by hand), and the list is then made bad:
// the next save neither writes over that picture nor takes it away, and a list it can read no more
// it replaces with one of its own files only when it is a plain file.
TEST_P(UntrustedLists, LeaveEveryFileAsItIs) {
    const QString art = dir.filePath(QStringLiteral("art"));
    const QString folder = dir.filePath(QStringLiteral("level"));
    const QString list = QDir(folder).filePath(QStringLiteral("bitmaps/.kestrom-written"));
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(Save(QDir(folder).filePath(QStringLiteral("c.wld"))));
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("c.wld"))));
    const QString wall = QDir(folder).filePath(QStringLiteral("bitmaps/wall.bmp"));
    const QByteArray orphan = FileBytes(wall);
    ASSERT_TRUE(QFile::remove(list));
    if (!GetParam().make(list))
        GTEST_SKIP() << "this system cannot make the case";
    struct stat before {};
    ASSERT_EQ(0, lstat(QFile::encodeName(list).constData(), &before));

    squareworld::OfColour(art, "wall", kBlue);
    const QString d = QDir(folder).filePath(QStringLiteral("d.wld"));
    ASSERT_TRUE(Save(d));
    squareworld::OfColour(art, "floor", kGreen);
    ASSERT_TRUE(Save(d));

    EXPECT_EQ(orphan, FileBytes(wall));
    EXPECT_EQ(Name(kGreen), Name(squareworld::ShownColour(d)));
    struct stat after {};
    ASSERT_EQ(0, lstat(QFile::encodeName(list).constData(), &after));
    if (S_ISREG(before.st_mode)) {
        // Read no more, it now lists what the saves since wrote.
        EXPECT_TRUE(FileBytes(list).contains("floor.bmp"));
    } else {
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UntrustedLists,
    ::testing::Values(
        BadList{"Garbage", [](const QString& list) { return WriteFileBytes(list, "\x89PNG not a list"); }},
        BadList{
            "AFileNameThatLeadsOut",
            [](const QString& list) {
                return WriteFileBytes(
                    list,
                    R"({"files": [{"file": "../c.wld", "picture": "c", "size": 1, "crc": 1, "world": ".."}]})");
            }},
        BadList{"Fifo",
                [](const QString& list) { return mkfifo(QFile::encodeName(list).constData(), 0600) == 0; }},
        BadList{"LinkToAnotherList",
                [](const QString& list) {
                    const QString elsewhere = list + QStringLiteral("-elsewhere");
                    return WriteFileBytes(elsewhere, R"({"files": []})") && QFile::link(elsewhere, list);
                }},
        BadList{"Folder", [](const QString& list) { return QDir().mkpath(list); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two world folders whose bitmaps folders are links to one folder: the worlds of both count as its
// worlds, so a save of one never takes away or writes over what a world of the other shows.
TEST(BitmapsSharedThroughLinks, KeepWhatTheWorldsOfEveryFolderShow) {
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString art = dir.filePath(QStringLiteral("art"));
    QDir().mkpath(shared);
    for (const char* folder : {"a", "b"}) {
        QDir().mkpath(dir.filePath(QLatin1String(folder)));
        ASSERT_TRUE(QFile::link(shared, dir.filePath(QLatin1String(folder) + QStringLiteral("/bitmaps"))));
    }
    const QString a = dir.filePath(QStringLiteral("a/level.wld"));
    const QString b = dir.filePath(QStringLiteral("b/level.wld"));
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(Save(a));
    squareworld::OfColour(art, "wall", kBlue);
    ASSERT_TRUE(Save(b));
    // a's wall goes out of a's world; b's stays b's.
    squareworld::OfColour(art, "floor", kGreen);
    ASSERT_TRUE(Save(a));
    EXPECT_EQ(Name(kBlue), Name(squareworld::ShownColour(b)));
    EXPECT_EQ(Name(kGreen), Name(squareworld::ShownColour(a)));
    // a's own wall, named by no world now, stays beside b's.
    EXPECT_EQ("floor.bmp wall.bmp wall_2.bmp",
              QDir(shared).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString());
    // A world of a showing a wall again writes over no file of b's.
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(Save(dir.filePath(QStringLiteral("a/second.wld"))));
    EXPECT_EQ(Name(kBlue), Name(squareworld::ShownColour(b)));
    EXPECT_EQ(Name(kRed), Name(squareworld::ShownColour(dir.filePath(QStringLiteral("a/second.wld")))));
    QOR_engine_close();
}

// A mesh beside the worlds opens with the pictures of their bitmaps folder too: a file a save wrote
// that a mesh of the folder shows is not written over by a picture of its name, though no world
// file names it any more; with the mesh gone, it is written again.
TEST(BitmapsShownByAMesh, AreNotWrittenOverWhileTheMeshIsThere) {
    QTemporaryDir dir;
    const QString art = dir.filePath(QStringLiteral("art"));
    const QString level = dir.filePath(QStringLiteral("level"));
    const QString world = QDir(level).filePath(QStringLiteral("level.wld"));
    const QString wall = QDir(level).filePath(QStringLiteral("bitmaps/wall.bmp"));
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(Save(world));
    const QByteArray written = FileBytes(wall);
    ASSERT_FALSE(written.isEmpty());
    const QString mesh = QDir(level).filePath(QStringLiteral("scene.x"));
    ASSERT_TRUE(WriteFileBytes(mesh, QByteArray::fromStdString(trianglemesh::Showing("wall.bmp"))));

    squareworld::OfColour(art, "floor", kGreen);
    ASSERT_TRUE(Save(world));
    squareworld::OfColour(art, "wall", kBlue);
    const QString second = QDir(level).filePath(QStringLiteral("second.wld"));
    ASSERT_TRUE(Save(second));
    EXPECT_EQ(written, FileBytes(wall));
    EXPECT_EQ(QStringLiteral("wall_2"), squareworld::ShownFile(second));

    ASSERT_TRUE(QFile::remove(mesh));
    ASSERT_TRUE(QFile::remove(second));
    ASSERT_TRUE(Save(second));
    EXPECT_EQ(QStringLiteral("wall"), squareworld::ShownFile(second));
    EXPECT_EQ(Name(kBlue), Name(squareworld::ShownColour(second)));
    EXPECT_EQ(Name(kGreen), Name(squareworld::ShownColour(world)));
    QOR_engine_close();
}

// The list names the folders of the worlds whose saves wrote its files, and a save reads the world
// files there; the list comes with the folder, and may name any folder. Nothing there but a plain
// file is ever opened: opening a device may itself act (a tape rewinds, a watchdog starts), and
// a FIFO is no world.
TEST(ListsNamingAnotherFolder, MakeNoSaveOpenAnythingThereButPlainFiles) {
    QTemporaryDir dir;
    const QString art = dir.filePath(QStringLiteral("art"));
    const QString trap = dir.filePath(QStringLiteral("trap"));
    const QString world = dir.filePath(QStringLiteral("level/level.wld"));
    const QString list = dir.filePath(QStringLiteral("level/bitmaps/.kestrom-written"));
    ASSERT_TRUE(QDir().mkpath(trap));
    ASSERT_EQ(0, mkfifo(QFile::encodeName(QDir(trap).filePath(QStringLiteral("pipe"))).constData(), 0600));
    // Making a device needs the right to; without it the FIFO stands alone.
    mknod(QFile::encodeName(QDir(trap).filePath(QStringLiteral("null"))).constData(), S_IFCHR | 0600,
          makedev(1, 3));
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(Save(world));
    QJsonObject written = QJsonDocument::fromJson(FileBytes(list)).object();
    QJsonArray files = written.value(QStringLiteral("files")).toArray();
    ASSERT_FALSE(files.isEmpty());
    for (qsizetype i = 0; i < files.size(); ++i) {
        QJsonObject file = files.at(i).toObject();
        file.insert(QStringLiteral("world"), QStringLiteral("../../trap"));
        files.replace(i, file);
    }
    written.insert(QStringLiteral("files"), files);
    ASSERT_TRUE(WriteFileBytes(list, QJsonDocument(written).toJson()));
    OpenedFiles opened(trap);
    ASSERT_TRUE(opened.Watching());

    // The picture of the same name is written again where it may be: each world of the folders
    // the list names is looked at first.
    squareworld::OfColour(art, "wall", kBlue);
    ASSERT_TRUE(Save(world));
    ASSERT_TRUE(Save(dir.filePath(QStringLiteral("level/other.wld"))));

    EXPECT_EQ(QStringList(), opened.Names());
    EXPECT_EQ(Name(kBlue), Name(squareworld::ShownColour(world)));
    QOR_engine_close();
}

// The list's world folders may lead anywhere, many folders up and into a folder of the system: a
// folder whose worlds look into another bitmaps folder has no world or mesh that shows a file of
// this one, and a save reads none of its files. One whose bitmaps folder leads here through a link
// counts (BitmapsSharedThroughLinks).
TEST(ListsNamingAnotherFolder, MakeNoSaveReadTheFilesOfAFolderWhoseBitmapsFolderIsAnother) {
    QTemporaryDir dir;
    const QString art = dir.filePath(QStringLiteral("art"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QString world = dir.filePath(QStringLiteral("level/level.wld"));
    const QString list = dir.filePath(QStringLiteral("level/bitmaps/.kestrom-written"));
    // A folder of worlds, meshes and other files of its own, as a system folder holds many.
    squareworld::OfColour(art, "wall", kRed);
    ASSERT_TRUE(Save(QDir(elsewhere).filePath(QStringLiteral("other.wld"))));
    ASSERT_TRUE(
        WriteFileBytes(QDir(elsewhere).filePath(QStringLiteral("scene.x")),
                       "xof 0303txt 0032\nMaterial M { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                       "TextureFilename { \"wall.bmp\"; } }\n"));
    ASSERT_TRUE(WriteFileBytes(QDir(elsewhere).filePath(QStringLiteral("notes.txt")), "notes"));
    squareworld::OfColour(art, "wall", kBlue);
    ASSERT_TRUE(Save(world));
    QJsonObject written = QJsonDocument::fromJson(FileBytes(list)).object();
    QJsonArray files = written.value(QStringLiteral("files")).toArray();
    ASSERT_FALSE(files.isEmpty());
    // Up past the temporary folder to the root, and down again.
    QString far = QStringLiteral("../..");
    for (int up = 0; up < QDir::cleanPath(dir.path()).count(QLatin1Char('/')) + 3; ++up)
        far += QStringLiteral("/..");
    far += QDir::cleanPath(elsewhere);
    QJsonObject entry = files.at(0).toObject();
    entry.insert(QStringLiteral("world"), far);
    files.replace(0, entry);
    written.insert(QStringLiteral("files"), files);
    ASSERT_TRUE(WriteFileBytes(list, QJsonDocument(written).toJson()));
    ASSERT_TRUE(QFileInfo(QDir(dir.filePath(QStringLiteral("level/bitmaps"))).filePath(far)).isDir());
    OpenedFiles opened(elsewhere);
    ASSERT_TRUE(opened.Watching());

    squareworld::OfColour(art, "floor", kGreen);
    ASSERT_TRUE(Save(world));
    ASSERT_TRUE(Save(dir.filePath(QStringLiteral("level/second.wld"))));

    EXPECT_EQ(QStringList(), opened.Names());
    EXPECT_EQ(Name(kGreen), Name(squareworld::ShownColour(world)));
    EXPECT_EQ(Name(kRed),
              Name(squareworld::ShownColour(QDir(elsewhere).filePath(QStringLiteral("other.wld")))));
    QOR_engine_close();
}
