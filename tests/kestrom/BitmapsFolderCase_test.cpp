// A world's bitmaps folder of another letter case ("Bitmaps", as a world copied from a disk blind
// to case keeps it) is the folder of the world: a save writes there and makes no second "bitmaps",
// which every load would look in first, so that the other worlds and meshes of the folder would
// open other pictures or none.
#include "PolygonFixtures.h"
#include "SquareWorld.h"
#include "kestrom/kestrom.h"
#include "support/FileBytes.h"
#include "support/TriangleMesh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr QRgb kRed = 0xffc02020, kBlue = 0xff2020c0, kGreen = 0xff20c020, kYellow = 0xffc0c020,
               kGrey = 0xff808080;

using squareworld::Picture;

// A new world (the engine closed first) of one square per picture file.
void WorldShowing(const QStringList& pictures) {
    QOR_engine_close();
    const int32_t yard = QOR_group_create("yard");
    double z = 0;
    for (const QString& picture : pictures)
        QOR_polygon_set_bitmap_fill(fixtures::Flat(yard, fixtures::kSquare, z++),
                                    QOR_bitmap_load(QFile::encodeName(picture).constData(), -1));
}

bool Save(const QString& world) {
    return QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611) == 1;
}

// A polygon's picture as the world or mesh opens it: the file read (relative to the folder of the
// world), its bytes and the colour shown.
struct Shown {
    QString file;
    QByteArray bytes;
    QRgb colour = 0;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << s.file.toStdString() << " (" << s.bytes.size() << " bytes, #" << std::hex << s.colour << ")";
}

// Each polygon's picture once the world or mesh is opened; none when it does not open.
std::vector<Shown> Opened(const QString& world) {
    QOR_engine_close();
    std::vector<Shown> shown;
    if (QOR_engine_load_world(QFile::encodeName(world).constData(), "", "", 4) != 1)
        return shown;
    const QDir folder = QFileInfo(world).absoluteDir();
    for (int32_t p = QOR_group_get_first_polygon(0); p != 0; p = QOR_group_get_next_polygon(0, p)) {
        const int32_t bitmap = QOR_polygon_get_bitmap_handle(p);
        char name[4096] = {};
        QOR_entity_get_name(bitmap, name, static_cast<int32_t>(sizeof name));
        const QString file = QString::fromLocal8Bit(name) + QStringLiteral(".bmp");
        const uint8_t* texels = QOR_bitmap_get_memory(bitmap);
        uint8_t r = 0, g = 0, b = 0;
        if (texels)
            QOR_bitmap_index_to_rgb(bitmap, texels[0], &r, &g, &b);
        shown.push_back({folder.relativeFilePath(file), FileBytes(file), qRgb(r, g, b)});
    }
    return shown;
}

// Everything the folder holds, hidden entries too.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The entries of the folder named "bitmaps" in any letter case.
QStringList BitmapsFolders(const QString& folder) {
    QStringList found;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (name.compare(QStringLiteral("bitmaps"), Qt::CaseInsensitive) == 0)
            found << name;
    return found;
}

const QByteArray kMesh = QByteArray::fromStdString(trianglemesh::Showing("moss.bmp"));

struct FolderCase {
    const char* name;
    const char* folder;  // the world's bitmaps folder, as it was copied
    bool elsewhere;      // a link to a folder elsewhere
    const char* savedAs; // the world the save writes: a's own file, or a new one
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

// The folder "level" holds worlds a and b, each showing the walls wall.bmp and rock.bmp of its
// bitmaps folder (their files copied there as from another disk), and a mesh whose moss.bmp lies
// beside it.
class BitmapsFolderOfAnotherCase : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        Picture(Path("art/wall.bmp"), kRed);
        Picture(Path("art/rock.bmp"), kBlue);
        Picture(Path("art/new/wall.bmp"), kGreen);
        Picture(Path("art/moss.bmp"), kYellow);
        WorldShowing({Path("art/wall.bmp"), Path("art/rock.bmp")});
        ASSERT_TRUE(Save(Path("made/a.wld")));
        ASSERT_TRUE(QDir().mkpath(Path("level")));
        ASSERT_TRUE(QFile::copy(Path("made/a.wld"), Path("level/a.wld")));
        ASSERT_TRUE(QFile::copy(Path("made/a.wld"), Path("level/b.wld")));
        const QString folder = GetParam().elsewhere ? Path("store") : Path("level/") + GetParam().folder;
        QDir().mkpath(folder);
        if (GetParam().elsewhere) {
            ASSERT_TRUE(QFile::link(folder, Path("level/") + GetParam().folder));
        }
        for (const char* picture : {"wall.bmp", "rock.bmp"})
            ASSERT_TRUE(QFile::copy(QDir(Path("made/bitmaps")).filePath(QLatin1String(picture)),
                                    QDir(folder).filePath(QLatin1String(picture))));
        Picture(Path("level/moss.bmp"), kGrey, false);
        ASSERT_TRUE(WriteFileBytes(Path("level/scene.x"), kMesh));
        b = Opened(Path("level/b.wld"));
        mesh = Opened(Path("level/scene.x"));
        const QString own = QString::fromLatin1(GetParam().folder);
        ASSERT_EQ(
            std::vector<QString>({own + QStringLiteral("/wall.bmp"), own + QStringLiteral("/rock.bmp")}),
            Files(b));
        ASSERT_EQ(std::vector<QString>{QStringLiteral("moss.bmp")}, Files(mesh));
    }
    void TearDown() override { QOR_engine_close(); }

    QString Path(const QString& relative) const { return dir.filePath(relative); }
    static std::vector<QString> Files(const std::vector<Shown>& shown) {
        std::vector<QString> files;
        for (const Shown& s : shown)
            files.push_back(s.file);
        return files;
    }

    QTemporaryDir dir;
    std::vector<Shown> b, mesh; // as they opened before the save
};

} // namespace

// A world showing another wall, the rock and a moss of its own is saved into the folder: b and the
// mesh open as before, from the same files, no second bitmaps folder is made, and the saved world
// opens with its own pictures from the world's bitmaps folder.
TEST_P(BitmapsFolderOfAnotherCase, IsWhereTheSaveWritesAndNoOtherWorldOrMeshChanges) {
    WorldShowing({Path("art/new/wall.bmp"), Path("art/rock.bmp"), Path("art/moss.bmp")});
    const QString saved = Path("level/") + GetParam().savedAs;
    ASSERT_TRUE(Save(saved));

    EXPECT_EQ(QStringList{QString::fromLatin1(GetParam().folder)}, BitmapsFolders(Path("level")));
    EXPECT_EQ(b, Opened(Path("level/b.wld")));
    EXPECT_EQ(mesh, Opened(Path("level/scene.x")));
    const std::vector<Shown> opened = Opened(saved);
    ASSERT_EQ(3u, opened.size());
    for (const Shown& s : opened)
        EXPECT_TRUE(s.file.startsWith(QString::fromLatin1(GetParam().folder) + QLatin1Char('/')))
            << s.file.toStdString();
    EXPECT_EQ(kGreen, opened[0].colour);
    EXPECT_EQ(kBlue, opened[1].colour);
    EXPECT_EQ(kYellow, opened[2].colour);
}

INSTANTIATE_TEST_SUITE_P(Folders, BitmapsFolderOfAnotherCase,
                         ::testing::Values(FolderCase{"Capitalised", "Bitmaps", false, "a.wld"},
                                           FolderCase{"AllCapitals", "BITMAPS", false, "a.wld"},
                                           FolderCase{"ALinkToAFolderElsewhere", "Bitmaps", true, "a.wld"},
                                           FolderCase{"SavedAsANewWorld", "Bitmaps", false, "c.wld"}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// What a world's folder holds named "bitmaps" in some letter case, and which of them is the world's
// bitmaps folder: where the load looks first, after a folder its opener names.
struct TwoNamesCase {
    const char* name;
    std::vector<std::pair<const char*, bool>> entries; // the name, and whether it is a folder
    const char* answer;                                // QOR_engine_get_bitmaps_folder's last part
};

void PrintTo(const TwoNamesCase& c, std::ostream* out) {
    *out << c.name;
}

class BitmapsFolderLayouts : public ::testing::TestWithParam<TwoNamesCase> {};

} // namespace

// The engine says which folder is the world's, and its save writes there: the world reopens with
// its picture read from that folder, and every other entry stays as it was.
TEST_P(BitmapsFolderLayouts, AreAnsweredAsTheLoadLooksAndSavedInto) {
    QTemporaryDir dir;
    const QDir level(dir.filePath(QStringLiteral("level")));
    QDir().mkpath(level.path());
    for (const auto& [name, folder] : GetParam().entries) {
        if (folder) {
            ASSERT_TRUE(level.mkdir(QLatin1String(name)));
        } else {
            ASSERT_TRUE(WriteFileBytes(level.filePath(QLatin1String(name)), "mine"));
        }
    }
    const QString world = level.filePath(QStringLiteral("level.wld"));
    char answer[4096] = {};
    ASSERT_EQ(1, QOR_engine_get_bitmaps_folder(QFile::encodeName(world).constData(), answer,
                                               static_cast<int32_t>(sizeof answer)));
    EXPECT_EQ(level.filePath(QLatin1String(GetParam().answer)), QString::fromLocal8Bit(answer));

    Picture(dir.filePath(QStringLiteral("art/wall.bmp")), kRed);
    WorldShowing({dir.filePath(QStringLiteral("art/wall.bmp"))});
    ASSERT_TRUE(Save(world));
    const std::vector<Shown> opened = Opened(world);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(QString::fromLatin1(GetParam().answer) + QStringLiteral("/wall.bmp"), opened[0].file);
    EXPECT_EQ(kRed, opened[0].colour);
    for (const auto& [name, folder] : GetParam().entries)
        if (QLatin1String(name) != QLatin1String(GetParam().answer)) {
            EXPECT_EQ(folder, QFileInfo(level.filePath(QLatin1String(name))).isDir()) << name;
            if (folder) {
                EXPECT_EQ(QStringList(), Entries(level.filePath(QLatin1String(name)))) << name;
            } else {
                EXPECT_EQ("mine", FileBytes(level.filePath(QLatin1String(name)))) << name;
            }
        }
    QOR_engine_close();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BitmapsFolderLayouts,
    ::testing::Values(TwoNamesCase{"None", {}, "bitmaps"},
                      TwoNamesCase{"OfAnotherCase", {{"Bitmaps", true}}, "Bitmaps"},
                      // The load looks into the exact name first: the save writes there.
                      TwoNamesCase{"BothCases", {{"bitmaps", true}, {"Bitmaps", true}}, "bitmaps"},
                      TwoNamesCase{"SeveralOtherCases", {{"Bitmaps", true}, {"BITMAPS", true}}, "BITMAPS"},
                      // A plain file holds no pictures: the folder beside it is the world's.
                      TwoNamesCase{"AFileOfTheExactName", {{"bitmaps", false}, {"Bitmaps", true}}, "Bitmaps"},
                      TwoNamesCase{"AFileOfAnotherCase", {{"Bitmaps", false}}, "bitmaps"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that saves in steps names its pictures by the bitmaps folder at its save aside: where
// a folder "bitmaps" came up beside the "Bitmaps" since, the journal would put them where the load
// now looks first, named by what another folder held; it replaces nothing instead.
TEST(BitmapsFolderOfAnotherCaseSavedInSteps, IsNotReplacedByOneThatCameUpSince) {
    QTemporaryDir dir;
    const QDir level(dir.filePath(QStringLiteral("level")));
    ASSERT_TRUE(QDir().mkpath(level.filePath(QStringLiteral("Bitmaps"))));
    Picture(dir.filePath(QStringLiteral("art/wall.bmp")), kRed);
    WorldShowing({dir.filePath(QStringLiteral("art/wall.bmp"))});
    const QByteArray world = QFile::encodeName(level.filePath(QStringLiteral("level.wld")));
    const QString aside = dir.filePath(QStringLiteral("aside/level.wld"));
    ASSERT_EQ(1, QOR_engine_save_aside(QFile::encodeName(aside).constData(), world.constData(), 0, 4611));
    ASSERT_TRUE(level.mkdir(QStringLiteral("bitmaps")));

    ASSERT_EQ(1, QOR_engine_save_journal_open(world.constData()));
    const QDir written(QFileInfo(aside).absoluteDir().filePath(QStringLiteral("bitmaps")));
    for (const QString& name : written.entryList(QDir::Files | QDir::Hidden))
        ASSERT_EQ(1, QOR_engine_save_journal_add(QFile::encodeName(written.filePath(name)).constData(), 1));
    ASSERT_EQ(1, QOR_engine_save_journal_add(QFile::encodeName(aside).constData(), 0));
    EXPECT_EQ(0, QOR_engine_save_journal_replace());

    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(world)));
    EXPECT_EQ(QStringList(), Entries(level.filePath(QStringLiteral("bitmaps"))));
    EXPECT_EQ(QStringList(), Entries(level.filePath(QStringLiteral("Bitmaps"))));
    QOR_engine_close();
}

namespace {

// Two folders named "bitmaps" in different letter cases beside a world and a mesh: the one their
// pictures lie in, and another, empty, made beside it since (as a save of an earlier version made
// "bitmaps" beside a "Bitmaps", or a user does).
struct TwoFoldersCase {
    const char* name;
    const char* pictures; // where the world's and the mesh's pictures lie
    const char* empty;    // the folder made beside it
};

void PrintTo(const TwoFoldersCase& c, std::ostream* out) {
    *out << c.name;
}

class BitmapsFoldersOfSeveralCases : public ::testing::TestWithParam<TwoFoldersCase> {
protected:
    void TearDown() override { QOR_engine_close(); }
    QString Path(const QString& relative) const { return dir.filePath(relative); }
    QTemporaryDir dir;
};

} // namespace

// A picture missing from the first of the folders is looked for in the others, by the load and by
// a save naming its pictures alike: the world and the mesh open their pictures, and a world saved
// beside them with pictures of the same names writes none that would stand in front of theirs.
TEST_P(BitmapsFoldersOfSeveralCases, AreAllLookedInByTheLoadAndTheSave) {
    Picture(Path("art/wall.bmp"), kRed);
    Picture(Path("art/new/wall.bmp"), kGreen);
    Picture(Path("art/moss.bmp"), kYellow);
    WorldShowing({Path("art/wall.bmp")});
    ASSERT_TRUE(Save(Path("made/a.wld")));
    const QString pictures = Path("level/") + GetParam().pictures;
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QFile::copy(Path("made/a.wld"), Path("level/a.wld")));
    ASSERT_TRUE(
        QFile::copy(Path("made/bitmaps/wall.bmp"), QDir(pictures).filePath(QStringLiteral("wall.bmp"))));
    Picture(QDir(pictures).filePath(QStringLiteral("moss.bmp")), kGrey, false);
    ASSERT_TRUE(WriteFileBytes(Path("level/scene.x"), kMesh));
    ASSERT_TRUE(QDir().mkpath(Path("level/") + GetParam().empty));
    const QString own = QString::fromLatin1(GetParam().pictures);

    const std::vector<Shown> a = Opened(Path("level/a.wld"));
    const std::vector<Shown> mesh = Opened(Path("level/scene.x"));
    ASSERT_EQ(1u, a.size());
    EXPECT_EQ(own + QStringLiteral("/wall.bmp"), a[0].file);
    EXPECT_EQ(kRed, a[0].colour);
    ASSERT_EQ(1u, mesh.size());
    EXPECT_EQ(own + QStringLiteral("/moss.bmp"), mesh[0].file);
    EXPECT_EQ(kGrey, mesh[0].colour);

    WorldShowing({Path("art/new/wall.bmp"), Path("art/moss.bmp")});
    ASSERT_TRUE(Save(Path("level/c.wld")));
    EXPECT_EQ(a, Opened(Path("level/a.wld")));
    EXPECT_EQ(mesh, Opened(Path("level/scene.x")));
    const std::vector<Shown> c = Opened(Path("level/c.wld"));
    ASSERT_EQ(2u, c.size());
    EXPECT_EQ(kGreen, c[0].colour);
    EXPECT_EQ(kYellow, c[1].colour);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BitmapsFoldersOfSeveralCases,
    ::testing::Values(
        // "bitmaps" comes first: the save writes there, and the mesh's moss.bmp lies in "Bitmaps".
        TwoFoldersCase{"PicturesInCapitalisedBesideLowerCase", "Bitmaps", "bitmaps"},
        // "BITMAPS" comes first by name: an empty one hides nothing of "Bitmaps".
        TwoFoldersCase{"PicturesInCapitalisedBesideAllCapitals", "Bitmaps", "BITMAPS"},
        TwoFoldersCase{"PicturesInLowerCaseBesideCapitalised", "bitmaps", "Bitmaps"}),
    [](const auto& info) { return std::string(info.param.name); });
