// A world's bitmaps folder is shared: other worlds saved in the same folder, and the pictures a
// user keeps there for a .x file, live beside the world's own. A save rewrites only the files the
// world it replaces wrote for itself and no other world file names; any other file of a bitmap's
// name stays as it is, even one that holds the very bytes the save writes, and the bitmap takes a
// free name, which its world file names.
#include "SaveSteps.h"
#include "SquareWorld.h"
#include "kestrom/kestrom.h"
#include "support/FileBytes.h"
#include "support/OpenedFiles.h"
#include "support/TriangleMesh.h"
#include "support/XFileEncoder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An 8 x 8 palette picture of one colour with a dot.
void Picture(const QString& path, QRgb colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_Indexed8);
    image.setColorTable({colour, qRgb(1, 2, 3)});
    image.fill(0);
    image.setPixel(3, 3, 1);
    ASSERT_TRUE(image.save(path, "BMP"));
}

// What the folder holds as "bitmaps/wall.bmp" before the world "level.wld" showing the new wall
// picture is saved beside it.
struct SharedFolderCase {
    const char* name;
    // Makes it in `folder`; `newWall` is the picture the save writes, `otherWall` another one.
    std::function<void(const QString& folder, const QString& newWall, const QString& otherWall)> make;
    bool replaced;       // whether the save may replace it
    const char* written; // the bitmap file the saved world names
};

void PrintTo(const SharedFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class SharedBitmapsFolder : public ::testing::TestWithParam<SharedFolderCase> {
protected:
    void TearDown() override { QOR_engine_close(); }
    QString Path(const char* relative) const { return dir.filePath(QString::fromLatin1(relative)); }
    QTemporaryDir dir;
};

} // namespace

TEST_P(SharedBitmapsFolder, ASaveReplacesOnlyWhatTheReplacedWorldWroteForItself) {
    Picture(Path("art/new/wall.bmp"), qRgb(200, 160, 100));
    Picture(Path("art/other/wall.bmp"), qRgb(60, 60, 90));
    const QString folder = Path("level");
    GetParam().make(folder, Path("art/new/wall.bmp"), Path("art/other/wall.bmp"));
    const QString wall = QDir(folder).filePath(QStringLiteral("bitmaps/wall.bmp"));
    const QByteArray before = FileBytes(wall);
    // The bytes the save writes for the new picture, in a folder of their own.
    squareworld::Showing(Path("art/new/wall.bmp"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(Path("alone/level.wld")).constData(), 0, 4611));
    const QByteArray newBytes = FileBytes(Path("alone/bitmaps/wall.bmp"));

    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    squareworld::Showing(Path("art/new/wall.bmp"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));

    EXPECT_EQ(GetParam().replaced ? newBytes : before, FileBytes(wall));
    EXPECT_EQ(QString::fromLatin1(GetParam().written),
              squareworld::ShownFile(world) + QStringLiteral(".bmp"));
    EXPECT_EQ(newBytes, FileBytes(QDir(folder).filePath(QStringLiteral("bitmaps/")) +
                                  QString::fromLatin1(GetParam().written)));
    // Another world of the folder opens with its own picture still.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("other.wld")))) {
        EXPECT_EQ(QStringLiteral("wall"),
                  squareworld::ShownFile(QDir(folder).filePath(QStringLiteral("other.wld"))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedBitmapsFolder,
    ::testing::Values(
        // Another world saved in the folder, with its own picture named wall.
        SharedFolderCase{
            "AnotherWorldsPicture",
            [](const QString& folder, const QString&, const QString& other) {
                squareworld::Showing(other);
                ASSERT_EQ(
                    1, QOR_engine_save(
                           QFile::encodeName(QDir(folder).filePath(QStringLiteral("other.wld"))).constData(),
                           0, 4611));
            },
            false, "wall_2.bmp"},
        // A picture of the user's, which no world names.
        SharedFolderCase{"TheUsersOwnPicture",
                         [](const QString& folder, const QString&, const QString& other) {
                             QImage image(QImage(other).convertToFormat(QImage::Format_RGB888));
                             QDir().mkpath(QDir(folder).filePath(QStringLiteral("bitmaps")));
                             ASSERT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("bitmaps/wall.bmp")),
                                                    "BMP"));
                         },
                         false, "wall_2.bmp"},
        // The world being replaced named it: it is that world's own picture, replaced as before.
        SharedFolderCase{
            "TheReplacedWorldsOwn",
            [](const QString& folder, const QString&, const QString& other) {
                squareworld::Showing(other);
                ASSERT_EQ(
                    1, QOR_engine_save(
                           QFile::encodeName(QDir(folder).filePath(QStringLiteral("level.wld"))).constData(),
                           0, 4611));
            },
            true, "wall.bmp"},
        // It holds the bytes the save writes already (another world shows the same picture): it
        // stays that world's alone, so that a later save of either never changes the other's.
        SharedFolderCase{
            "TheSameBytes",
            [](const QString& folder, const QString& mine, const QString&) {
                squareworld::Showing(mine);
                ASSERT_EQ(
                    1, QOR_engine_save(
                           QFile::encodeName(QDir(folder).filePath(QStringLiteral("other.wld"))).constData(),
                           0, 4611));
            },
            false, "wall_2.bmp"},
        // Taken in any letter case, as a loader looking without regard to case would find it.
        SharedFolderCase{"AnotherCase",
                         [](const QString& folder, const QString&, const QString& other) {
                             ASSERT_TRUE(
                                 WriteFileBytes(QDir(folder).filePath(QStringLiteral("bitmaps/WALL.bmp")),
                                                FileBytes(other)));
                         },
                         false, "wall_2.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Sequences of saves of several worlds into one folder, each world showing a picture named wall:
// whatever the order (the same picture in two worlds, a picture changed and saved, a world saved
// over another, a world file of an earlier version naming another world's file, a picture of the
// user's of the same name or the same bytes), every world opens with the picture it was last saved
// with and no picture of the user's changes; no save takes a file away (a world out of its sight
// may show it), and no picture's name grows from save to save. Gallery models follow the same
// rule.
enum class Op {
    Save,     // a world showing a picture of `colour`, made anew, saved as `world`
    Resave,   // `world` opened, its picture's colour changed to `colour`, saved over itself
    SaveAs,   // `from` opened and saved as `world`
    CopyFile, // `from` copied to `world` as a file (by hand, or a world of an earlier version that
              // named another world's file of the same bytes)
    UserWall, // the user's own 24-bit picture of `colour` put into the bitmaps folder as `world`
    UserSame, // the user's own picture put there as wall.bmp, of the very bytes a save of
              // `colour` writes
    HardLink, // a second name `world` made for the file `from` as a hard link
    Symlink,  // a second name `world` made for the file `from` as a symbolic link
    Remove,   // the world file `world` removed by hand
};

struct Step {
    Op op;
    const char* world;
    QRgb colour = 0;
    const char* from = nullptr;
    int32_t flags = 0;            // 0: the sequence's
    const char* picture = "wall"; // the picture's name, where a world is made anew
};

struct SaveSequence {
    std::string name;
    std::vector<Step> steps;
    int32_t flags = 4611;
    int files = -1;         // how many files the bitmaps folder holds at the end; -1: not counted
    QStringList names = {}; // the files it holds then, when given
};

void PrintTo(const SaveSequence& c, std::ostream* out) {
    *out << c.name;
}

constexpr QRgb kRed = 0xffc02020, kBlue = 0xff2020c0, kGreen = 0xff20c020, kYellow = 0xffc0c020;

class SavesOfOneFolder : public ::testing::TestWithParam<SaveSequence> {
protected:
    void TearDown() override { QOR_engine_close(); }

    QString Folder() const { return dir.filePath(QStringLiteral("level")); }
    QString WorldPath(const char* name) const { return QDir(Folder()).filePath(QString::fromLatin1(name)); }
    QString BitmapPath(const char* name) const {
        return QDir(Folder()).filePath(QStringLiteral("bitmaps/") + QString::fromLatin1(name));
    }

    // The picture of the name and colour, in a folder of its own.
    QString Wall(QRgb colour, const char* picture = "wall") {
        const QString path = dir.filePath(
            QStringLiteral("art/%1/%2.bmp").arg(colour, 8, 16).arg(QString::fromLatin1(picture)));
        if (!QFileInfo::exists(path))
            Picture(path, colour);
        return path;
    }

    int32_t Flags(const Step& step) const { return step.flags != 0 ? step.flags : GetParam().flags; }

    // A model saves its group, a world the whole world.
    bool SaveWorld(const QString& path, int32_t flags) {
        const int32_t group = (flags & 0x40) ? QOR_group_get_using_name("yard") : 0;
        return QOR_engine_save(QFile::encodeName(path).constData(), group, flags) == 1;
    }

    bool Open(const QString& path) {
        QOR_engine_close();
        return QOR_engine_load_world(QFile::encodeName(path).constData(), "", "", 4) == 1;
    }

    // The colour the world's picture shows, read where it opens from.
    QRgb Shown(const char* world) {
        if (!Open(WorldPath(world)))
            return 0;
        const int32_t b =
            QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(QOR_group_get_using_name("yard")));
        const uint8_t* pixels = QOR_bitmap_get_memory(b);
        uint8_t r = 0, g = 0, bl = 0;
        if (!pixels || QOR_bitmap_index_to_rgb(b, pixels[0], &r, &g, &bl) != 1)
            return 0;
        return qRgb(r, g, bl);
    }

    void Run(const Step& step) {
        const QString world = WorldPath(step.world);
        if (step.op != Op::UserWall && step.op != Op::UserSame && step.op != Op::Remove)
            everWorlds.insert(step.world);
        if (step.op == Op::Save)
            everPictures.insert(step.picture);
        switch (step.op) {
        case Op::Save:
            squareworld::Showing(Wall(step.colour, step.picture));
            ASSERT_TRUE(SaveWorld(world, Flags(step)));
            pictures[step.world] = step.picture;
            break;
        case Op::Resave: {
            ASSERT_TRUE(Open(world));
            const int32_t b =
                QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(QOR_group_get_using_name("yard")));
            ASSERT_EQ(1, QOR_bitmap_set_palette_color(b, QOR_bitmap_get_memory(b)[0], qRed(step.colour),
                                                      qGreen(step.colour), qBlue(step.colour)));
            ASSERT_TRUE(SaveWorld(world, Flags(step)));
            break;
        }
        case Op::SaveAs:
            ASSERT_TRUE(Open(WorldPath(step.from)));
            ASSERT_TRUE(SaveWorld(world, Flags(step)));
            pictures[step.world] = pictures[step.from];
            break;
        case Op::CopyFile:
            QFile::remove(world);
            ASSERT_TRUE(QFile::copy(WorldPath(step.from), world));
            pictures[step.world] = pictures[step.from];
            break;
        case Op::HardLink:
        case Op::Symlink:
            QFile::remove(world);
            if (step.op == Op::HardLink)
                ASSERT_EQ(0, link(QFile::encodeName(WorldPath(step.from)).constData(),
                                  QFile::encodeName(world).constData()));
            else
                ASSERT_TRUE(QFile::link(WorldPath(step.from), world));
            pictures[step.world] = pictures[step.from];
            if (step.op == Op::Symlink) {
                // One world under two names: it shows what the file it leads to was last saved with.
                sameAs[step.world] = step.from;
                lastSaved.erase(step.world);
                return;
            }
            break;
        case Op::Remove:
            ASSERT_TRUE(QFile::remove(world));
            lastSaved.erase(step.world);
            pictures.erase(step.world);
            return;
        case Op::UserWall: {
            QDir().mkpath(QFileInfo(BitmapPath(step.world)).absolutePath());
            QImage image(8, 8, QImage::Format_RGB888);
            image.fill(step.colour);
            ASSERT_TRUE(image.save(BitmapPath(step.world), "BMP"));
            users[step.world] = FileBytes(BitmapPath(step.world));
            return;
        }
        case Op::UserSame: {
            // The bytes a save of the picture writes, from a folder of its own.
            squareworld::Showing(Wall(step.colour));
            const QString alone = dir.filePath(QStringLiteral("alone/level.wld"));
            ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(alone).constData(), 0, 4611));
            ASSERT_TRUE(WriteFileBytes(BitmapPath("wall.bmp"),
                                       FileBytes(dir.filePath(QStringLiteral("alone/bitmaps/wall.bmp")))));
            users["wall.bmp"] = FileBytes(BitmapPath("wall.bmp"));
            return;
        }
        }
        // What the world file now shows: what was saved, or what the file it came from shows; a
        // world saved without its pictures shows what it finds.
        // Saved through a symbolic link, it is the world the link leads to.
        const std::string saved = sameAs.count(step.world) ? sameAs.at(step.world) : step.world;
        const bool written = (Flags(step) & 0x2) || step.op == Op::CopyFile || step.op == Op::HardLink;
        const auto from = step.from ? lastSaved.find(step.from) : lastSaved.end();
        if (!written || (step.from && from == lastSaved.end()))
            lastSaved.erase(saved);
        else
            lastSaved[saved] = step.from ? from->second : step.colour;
    }

    // Every world opens with what it was last saved with, the user's pictures are as they were, and
    // after a save each file's name is a picture's own or that with a free-name suffix no larger than
    // the worlds and the user's pictures that can hold the names before it: no name grows.
    void ExpectEveryRule(const Step& step) {
        for (const auto& [world, colour] : lastSaved)
            EXPECT_EQ(QColor(colour).name().toStdString(), QColor(Shown(world.c_str())).name().toStdString())
                << world;
        for (const auto& [world, target] : sameAs)
            if (lastSaved.count(target)) {
                EXPECT_EQ(QColor(lastSaved.at(target)).name().toStdString(),
                          QColor(Shown(world.c_str())).name().toStdString())
                    << world;
            }
        for (const auto& [name, bytes] : users)
            EXPECT_EQ(bytes, FileBytes(BitmapPath(name.c_str()))) << name;
        if (step.op != Op::Save && step.op != Op::Resave && step.op != Op::SaveAs)
            return;
        const QStringList files =
            QDir(QDir(Folder()).filePath(QStringLiteral("bitmaps"))).entryList(QDir::Files);
        const QRegularExpression named(QStringLiteral("^([a-z0-9]+)(_([0-9]+))?$"));
        for (const QString& file : files) {
            if (users.count(file.toStdString()))
                continue;
            const QRegularExpressionMatch match = named.match(file.section(QLatin1Char('.'), 0, 0));
            const int suffix = match.captured(3).isEmpty() ? 1 : match.captured(3).toInt();
            EXPECT_TRUE(match.hasMatch() && everPictures.count(match.captured(1).toStdString()) &&
                        suffix <= static_cast<int>(everWorlds.size() + users.size()))
                << file.toStdString() << " is no picture's name with a free-name suffix its folder needs";
        }
    }

    QTemporaryDir dir;
    std::map<std::string, QRgb> lastSaved;          // world -> the colour it was last saved with
    std::map<std::string, std::string> sameAs;      // a symbolic link -> the world it leads to
    std::map<std::string, const char*> pictures;    // world -> its picture's name
    std::map<std::string, QByteArray> users;        // the user's pictures in the bitmaps folder
    std::set<std::string> everWorlds, everPictures; // every world file and picture name there was
};

// Random sequences over four worlds, of fixed seeds: new worlds of one of two picture names,
// pictures changed and saved, Save As of one world over another, and now and then a save that
// writes no pictures.
std::vector<SaveSequence> RandomSequences() {
    static const char* const kWorlds[] = {"a.wld", "b.wld", "c.wld", "d.wld"};
    static const char* const kPictures[] = {"wall", "floor"};
    static const QRgb kColours[] = {kRed, kBlue, kGreen, kYellow, 0xff808080, 0xff20c0c0};
    std::vector<SaveSequence> out;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        SaveSequence sequence{"Random" + std::to_string(seed), {}};
        std::set<std::string> pictured; // the worlds last saved with their pictures
        for (int i = 0; i < 30; ++i) {
            const char* world = kWorlds[pick(4)];
            const QRgb colour = kColours[pick(6)];
            const char* from = kWorlds[pick(4)];
            const char* picture = kPictures[pick(2)];
            const size_t kind = pick(10);
            if (kind < 3 || pictured.empty()) {
                sequence.steps.push_back({Op::Save, world, colour, nullptr, 0, picture});
                pictured.insert(world);
            } else if (kind < 6 && pictured.count(world)) {
                sequence.steps.push_back({Op::Resave, world, colour});
            } else if (kind < 9 && pictured.count(from) && std::string(from) != world) {
                sequence.steps.push_back({Op::SaveAs, world, 0, from});
                pictured.insert(world);
            } else if (kind == 9) {
                sequence.steps.push_back({Op::Save, world, colour, nullptr, 4611 & ~2, picture});
                pictured.erase(world);
            }
        }
        out.push_back(std::move(sequence));
    }
    return out;
}

} // namespace

TEST_P(SavesOfOneFolder, EachWorldOpensWithWhatItWasLastSavedWithAndTheUsersPicturesStay) {
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        ASSERT_NO_FATAL_FAILURE(Run(GetParam().steps[i]));
        ASSERT_NO_FATAL_FAILURE(ExpectEveryRule(GetParam().steps[i]));
        if (HasFailure())
            return;
    }
    const QStringList files = QDir(QDir(Folder()).filePath(QStringLiteral("bitmaps"))).entryList(QDir::Files);
    if (GetParam().files >= 0) {
        EXPECT_EQ(GetParam().files, files.size()) << files.join(QLatin1Char(' ')).toStdString();
    }
    if (!GetParam().names.isEmpty()) {
        EXPECT_EQ(GetParam().names.join(QLatin1Char(' ')).toStdString(),
                  files.join(QLatin1Char(' ')).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SavesOfOneFolder,
    ::testing::Values(
        SaveSequence{"OnePictureInTwoWorldsThenOneChanged",
                     {{Op::Save, "c.wld", kRed}, {Op::Save, "d.wld", kRed}, {Op::Resave, "d.wld", kBlue}}},
        SaveSequence{"OnePictureInTwoWorldsThenAnotherWorldSavedOverOne",
                     {{Op::Save, "c.wld", kRed}, {Op::Save, "d.wld", kRed}, {Op::Save, "d.wld", kBlue}}},
        SaveSequence{"AWorldSavedOverAnotherThenEachChanged",
                     {{Op::Save, "c.wld", kRed},
                      {Op::Save, "d.wld", kGreen},
                      {Op::SaveAs, "c.wld", 0, "d.wld"},
                      {Op::Resave, "d.wld", kBlue},
                      {Op::Resave, "c.wld", kYellow}}},
        // A world file of an earlier version that named the other world's file of the same bytes,
        // or a world file copied by hand: neither save may change what the other shows, and saved
        // again and again the folder stops growing.
        SaveSequence{"TwoWorldFilesNamingOneFile",
                     {{Op::Save, "c.wld", kRed},
                      {Op::CopyFile, "d.wld", 0, "c.wld"},
                      {Op::Resave, "d.wld", kBlue},
                      {Op::Resave, "d.wld", kGreen},
                      {Op::Resave, "c.wld", kYellow},
                      {Op::Save, "d.wld", kRed}},
                     4611,
                     2},
        SaveSequence{
            "TheUsersPictureOfTheSameBytes",
            {{Op::UserSame, "wall.bmp", kRed}, {Op::Save, "c.wld", kRed}, {Op::Resave, "c.wld", kBlue}}},
        SaveSequence{
            "TheUsersPictureOfTheName",
            {{Op::UserWall, "wall.bmp", kGreen}, {Op::Save, "c.wld", kRed}, {Op::Resave, "c.wld", kBlue}}},
        // A world saved without its bitmap files names pictures it never wrote: the user's.
        SaveSequence{"AWorldSavedWithoutItsPicturesNamesTheUsers",
                     {{Op::UserWall, "wall.bmp", kGreen},
                      {Op::Save, "c.wld", kRed, nullptr, 4611 & ~2},
                      {Op::Save, "c.wld", kRed},
                      {Op::Resave, "c.wld", kBlue}}},
        SaveSequence{"RepeatedSavesOfOneWorldRewriteItsOwnFile",
                     {{Op::Save, "c.wld", kRed},
                      {Op::Resave, "c.wld", kBlue},
                      {Op::Save, "c.wld", kGreen},
                      {Op::Resave, "c.wld", kYellow}},
                     4611,
                     1},
        // Open c, Save As onto d; open d, Save As onto c; three times: each save may write over
        // what the world it replaces alone named, so the two files stay two and keep their names.
        SaveSequence{"SaveAsBackAndForth",
                     {{Op::Save, "c.wld", kRed},
                      {Op::Save, "d.wld", kBlue},
                      {Op::SaveAs, "d.wld", 0, "c.wld"},
                      {Op::SaveAs, "c.wld", 0, "d.wld"},
                      {Op::Resave, "d.wld", kGreen},
                      {Op::SaveAs, "d.wld", 0, "c.wld"},
                      {Op::SaveAs, "c.wld", 0, "d.wld"},
                      {Op::Resave, "c.wld", kYellow},
                      {Op::SaveAs, "d.wld", 0, "c.wld"},
                      {Op::SaveAs, "c.wld", 0, "d.wld"}},
                     4611,
                     2},
        // A world saved over with another picture name, then the first again: the file no world
        // names any more stays, and each name's file is written again.
        SaveSequence{"AnotherSetOfPictureNames",
                     {{Op::Save, "c.wld", kRed, nullptr, 0, "p0"},
                      {Op::Save, "c.wld", kBlue, nullptr, 0, "p1"},
                      {Op::Save, "c.wld", kGreen, nullptr, 0, "p0"},
                      {Op::Save, "c.wld", kYellow, nullptr, 0, "p1"},
                      {Op::Save, "c.wld", kRed, nullptr, 0, "p0"}},
                     4611,
                     2,
                     {QStringLiteral("p0.bmp"), QStringLiteral("p1.bmp")}},
        // A world file removed by hand leaves pictures no world names: they stay (the world may be
        // away for a while), and the next save of the folder writes over them where its own
        // pictures have their names.
        SaveSequence{"AWorldFileRemovedByHand",
                     {{Op::Save, "c.wld", kRed},
                      {Op::Save, "d.wld", kBlue, nullptr, 0, "floor"},
                      {Op::Save, "e.wld", kGreen},
                      {Op::Remove, "c.wld"},
                      {Op::Remove, "d.wld"},
                      {Op::Save, "f.wld", kYellow}},
                     4611,
                     3,
                     {QStringLiteral("floor.bmp"), QStringLiteral("wall.bmp"), QStringLiteral("wall_2.bmp")}},
        // A picture of the user's put in place of a file a save wrote, after its world was
        // removed: it is the user's now, neither written over nor taken away.
        SaveSequence{"AUsersPictureInPlaceOfAWrittenOne",
                     {{Op::Save, "c.wld", kRed},
                      {Op::Remove, "c.wld"},
                      {Op::UserWall, "wall.bmp", kGreen},
                      {Op::Save, "d.wld", kBlue},
                      {Op::Resave, "d.wld", kYellow}},
                     4611,
                     2,
                     {QStringLiteral("wall.bmp"), QStringLiteral("wall_2.bmp")}},
        // A second name of a world file made as a hard link: the save replaces the file under its
        // own name only, so the other name keeps the old world, and its pictures with it.
        SaveSequence{"AHardLinkedSecondNameKeepsTheOldWorld",
                     {{Op::Save, "w0.wld", kRed},
                      {Op::HardLink, "w1.wld", 0, "w0.wld"},
                      {Op::Resave, "w0.wld", kBlue},
                      {Op::Resave, "w1.wld", kGreen},
                      {Op::Resave, "w0.wld", kYellow}},
                     4611,
                     2},
        // A second name made as a symbolic link is the same world: it shows what the save wrote.
        SaveSequence{"ASymbolicLinkStaysTheSameWorld",
                     {{Op::Save, "w0.wld", kRed},
                      {Op::Symlink, "w1.wld", 0, "w0.wld"},
                      {Op::Resave, "w0.wld", kBlue},
                      {Op::Resave, "w1.wld", kGreen}},
                     4611,
                     1},
        SaveSequence{"GalleryModels",
                     {{Op::Save, "c.plomex", kRed},
                      {Op::Save, "d.plomex", kRed},
                      {Op::Resave, "d.plomex", kBlue},
                      {Op::Save, "c.plomex", kGreen},
                      {Op::CopyFile, "e.plomex", 0, "d.plomex"},
                      {Op::Resave, "e.plomex", kYellow}},
                     579,
                     3}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Random, SavesOfOneFolder, ::testing::ValuesIn(RandomSequences()),
                         [](const auto& info) { return info.param.name; });

// A .x file whose pictures lie in the folder "bitmaps" beside it, saved as a world in the same
// folder: the user's pictures stay byte for byte, the two of one name ("face.jpg", "face.bmp") and
// the true-colour one the world shows reduced, and the world shows them all from files of its own,
// again and again.
TEST(SharedBitmapsFolderOfAMesh, KeepsEveryPictureOfTheUsersAfterAnySave) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("scene"));
    const QString bitmaps = QDir(folder).filePath(QStringLiteral("bitmaps"));
    QDir().mkpath(bitmaps);
    QImage face(16, 16, QImage::Format_RGB888);
    face.fill(qRgb(220, 180, 150));
    ASSERT_TRUE(face.save(QDir(bitmaps).filePath(QStringLiteral("face.jpg")), "JPG"));
    QImage other(16, 16, QImage::Format_Indexed8);
    other.setColorTable({qRgb(10, 20, 30)});
    other.fill(0);
    ASSERT_TRUE(other.save(QDir(bitmaps).filePath(QStringLiteral("face.bmp")), "BMP"));
    QImage true24(16, 16, QImage::Format_RGB888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            true24.setPixel(x, y, qRgb(x * 16, y * 16, (x * y) % 256));
    ASSERT_TRUE(true24.save(QDir(bitmaps).filePath(QStringLiteral("true24.bmp")), "BMP"));
    std::map<QString, QByteArray> users;
    for (const QString& name : QDir(bitmaps).entryList(QDir::Files))
        users[name] = FileBytes(QDir(bitmaps).filePath(name));

    std::string mesh = "xof 0303txt 0032\nMesh Faces {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n 3;"
                       " 3;0,1,2;, 3;0,1,2;, 3;0,1,2;;\n MeshMaterialList { 3; 3; 0,1,2;;\n";
    for (const char* texture : {"face.jpg", "face.bmp", "true24.bmp"})
        mesh += std::string(
                    "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"") +
                texture + "\"; } }\n";
    mesh += " }\n}\n";
    ASSERT_TRUE(
        WriteFileBytes(QDir(folder).filePath(QStringLiteral("scene.x")), QByteArray::fromStdString(mesh)));
    QOR_engine_close();
    ASSERT_EQ(
        1, QOR_engine_load_world(
               QFile::encodeName(QDir(folder).filePath(QStringLiteral("scene.x"))).constData(), "", "", 4));
    const QByteArray world = QFile::encodeName(QDir(folder).filePath(QStringLiteral("scene.wld")));
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_EQ(1, QOR_engine_save(world.constData(), 0, 4611));
        for (const auto& [name, bytes] : users)
            EXPECT_EQ(bytes, FileBytes(QDir(bitmaps).filePath(name))) << name.toStdString();
        QOR_engine_close();
        ASSERT_EQ(1, QOR_engine_load_world(world.constData(), "", "", 4));
        EXPECT_EQ(0, QOR_engine_get_number_of_unread_bitmaps());
        int textured = 0;
        const int32_t g = QOR_group_get_using_name("Faces");
        for (int32_t p = QOR_group_get_first_polygon(g); p; p = QOR_group_get_next_polygon(g, p))
            textured += QOR_polygon_get_bitmap_handle(p) != 0 ? 1 : 0;
        // Each file of the name "face" shows as itself.
        EXPECT_EQ(3, textured);
    }
    // The second save replaced the world's own files in place: no fourth name came.
    EXPECT_EQ(users.size() + 3, static_cast<size_t>(QDir(bitmaps).entryList(QDir::Files).size()));
    QOR_engine_close();
}

namespace {

// Where the world c is while other worlds of its folder are saved: out of the save's sight, or in
// its sight but unreadable. No save knows every world that uses a folder, so none takes a file
// away, and none writes a picture of another name over c's; a world the save sees but cannot read
// has nothing listed written over, while one it cannot see at all has its file replaced only by a
// picture of the same name, as a save of a same-named picture always replaced the file.
struct UnseenWorld {
    QTemporaryDir& dir;
    QString Path(const char* relative) const { return dir.filePath(QString::fromLatin1(relative)); }
    QString Level(const char* name = "") const {
        return QDir(Path("level")).filePath(QString::fromLatin1(name));
    }
    QByteArray kept; // c's bytes, while they are away
};

struct UnseenCase {
    const char* name;
    // Saves c, showing `save` (a world showing its picture, made anew), where the case keeps it;
    // the path it opens from once back.
    QString (*save)(UnseenWorld& w, const std::function<void(const QString&)>& save);
    // Takes c out of sight, or makes it unreadable; false where this system cannot.
    bool (*away)(UnseenWorld& w);
    void (*back)(UnseenWorld& w);
    bool seen; // the save sees a world file there that it cannot read
};

void PrintTo(const UnseenCase& c, std::ostream* out) {
    *out << c.name;
}

QString SavedInLevel(UnseenWorld& w, const std::function<void(const QString&)>& save) {
    save(w.Level("c.wld"));
    return w.Level("c.wld");
}

bool Rename(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::rename(from, to);
}

void NoWayBack(UnseenWorld&) {}

class WorldsOutOfSight : public ::testing::TestWithParam<UnseenCase> {
protected:
    void TearDown() override {
        // An unreadable world file goes with the folder.
        QFile::setPermissions(world.Level("c.wld"), QFile::ReadOwner | QFile::WriteOwner);
        QOR_engine_close();
    }
    // A world showing the picture `name` of that colour, saved as `path`.
    bool Save(const QString& path, const char* name, QRgb colour) {
        squareworld::OfColour(dir.filePath(QStringLiteral("art")), name, colour);
        return QOR_engine_save(QFile::encodeName(path).constData(), 0, 4611) == 1;
    }
    QStringList Files() const {
        return QDir(world.Level("bitmaps")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QTemporaryDir dir;
    UnseenWorld world{dir, {}};
};

constexpr QRgb kCyan = 0xff20c0c0;

} // namespace

TEST_P(WorldsOutOfSight, OpenWithTheirPicturesAfterTheOtherWorldsSaves) {
    // b's wall was there first, so c's wall is in wall_2.bmp.
    ASSERT_TRUE(Save(world.Level("b.wld"), "wall", kYellow));
    const QString c =
        GetParam().save(world, [&](const QString& path) { ASSERT_TRUE(Save(path, "wall", kRed)); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(QStringLiteral("wall_2"), squareworld::ShownFile(c));
    if (!GetParam().away(world))
        GTEST_SKIP() << "this system cannot make the case";

    // A picture whose own name is c's file's, then another name, saved again: none writes over c's
    // file or takes it away, and d's own file is written again.
    const QStringList before = Files();
    ASSERT_TRUE(Save(world.Level("d.wld"), "wall_2", kBlue));
    ASSERT_TRUE(Save(world.Level("d.wld"), "floor", kBlue));
    ASSERT_TRUE(Save(world.Level("d.wld"), "floor", kGreen));
    for (const QString& file : before)
        EXPECT_TRUE(Files().contains(file)) << file.toStdString() << " was taken away";
    EXPECT_FALSE(Files().contains(QStringLiteral("floor_2.bmp")));
    GetParam().back(world);
    EXPECT_EQ(QColor(kRed).name().toStdString(), QColor(squareworld::ShownColour(c)).name().toStdString());
    EXPECT_EQ(QColor(kYellow).name().toStdString(),
              QColor(squareworld::ShownColour(world.Level("b.wld"))).name().toStdString());
    EXPECT_EQ(QColor(kGreen).name().toStdString(),
              QColor(squareworld::ShownColour(world.Level("d.wld"))).name().toStdString());

    // Another world's picture of c's picture's name: a world the save sees but cannot read keeps
    // its file; one it cannot see has it replaced, as a same-named picture's file always was.
    ASSERT_TRUE(GetParam().away(world));
    ASSERT_TRUE(Save(world.Level("e.wld"), "wall", kCyan));
    GetParam().back(world);
    EXPECT_EQ(QColor(GetParam().seen ? kRed : kCyan).name().toStdString(),
              QColor(squareworld::ShownColour(c)).name().toStdString());
    EXPECT_EQ(QColor(kCyan).name().toStdString(),
              QColor(squareworld::ShownColour(world.Level("e.wld"))).name().toStdString());
    EXPECT_EQ(QColor(kYellow).name().toStdString(),
              QColor(squareworld::ShownColour(world.Level("b.wld"))).name().toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Places, WorldsOutOfSight,
    ::testing::Values(
        UnseenCase{"MovedOutOfTheFolder", &SavedInLevel,
                   [](UnseenWorld& w) { return Rename(w.Level("c.wld"), w.Path("elsewhere/c.wld")); },
                   [](UnseenWorld& w) { ASSERT_TRUE(Rename(w.Path("elsewhere/c.wld"), w.Level("c.wld"))); },
                   false},
        UnseenCase{"MovedIntoASubfolder", &SavedInLevel,
                   [](UnseenWorld& w) { return Rename(w.Level("c.wld"), w.Level("sub/c.wld")); },
                   [](UnseenWorld& w) { ASSERT_TRUE(Rename(w.Level("sub/c.wld"), w.Level("c.wld"))); },
                   false},
        UnseenCase{"DeletedAndRestored", &SavedInLevel,
                   [](UnseenWorld& w) {
                       w.kept = FileBytes(w.Level("c.wld"));
                       return !w.kept.isEmpty() && QFile::remove(w.Level("c.wld"));
                   },
                   [](UnseenWorld& w) { ASSERT_TRUE(WriteFileBytes(w.Level("c.wld"), w.kept)); }, false},
        // c.wld a link to a disk that is away while the others save.
        UnseenCase{"BehindALinkWhoseDiskIsAway",
                   [](UnseenWorld& w, const std::function<void(const QString&)>& save) {
                       QDir().mkpath(w.Path("disk"));
                       QDir().mkpath(w.Level());
                       EXPECT_TRUE(QFile::link(w.Path("disk/c.wld"), w.Level("c.wld")));
                       save(w.Level("c.wld"));
                       return w.Level("c.wld");
                   },
                   [](UnseenWorld& w) { return Rename(w.Path("disk"), w.Path("disk-away")); },
                   [](UnseenWorld& w) { ASSERT_TRUE(Rename(w.Path("disk-away"), w.Path("disk"))); }, true},
        // The system's administrator reads every file, so this case is made only for another user.
        UnseenCase{"UnreadableToTheSaver", &SavedInLevel,
                   [](UnseenWorld& w) {
                       return geteuid() != 0 &&
                              QFile::setPermissions(w.Level("c.wld"), QFileDevice::Permissions());
                   },
                   [](UnseenWorld& w) {
                       ASSERT_TRUE(
                           QFile::setPermissions(w.Level("c.wld"), QFile::ReadOwner | QFile::WriteOwner));
                   },
                   true},
        // Refused by the reader while it is cut short before its pictures (a copy still coming in,
        // say): what any user makes unreadable.
        UnseenCase{"CutShortForAWhile", &SavedInLevel,
                   [](UnseenWorld& w) {
                       w.kept = FileBytes(w.Level("c.wld"));
                       return !w.kept.isEmpty() && WriteFileBytes(w.Level("c.wld"), w.kept.left(24));
                   },
                   [](UnseenWorld& w) { ASSERT_TRUE(WriteFileBytes(w.Level("c.wld"), w.kept)); }, true},
        // Saved in a folder whose "bitmaps" is a link to this one, and that folder renamed since.
        UnseenCase{"OfALinkedFolderRenamedSince",
                   [](UnseenWorld& w, const std::function<void(const QString&)>& save) {
                       QDir().mkpath(w.Path("w2"));
                       EXPECT_TRUE(QFile::link(w.Level("bitmaps"), w.Path("w2/bitmaps")));
                       save(w.Path("w2/c.wld"));
                       return w.Path("w2/c.wld");
                   },
                   [](UnseenWorld& w) { return Rename(w.Path("w2"), w.Path("w3")); },
                   [](UnseenWorld& w) { ASSERT_TRUE(Rename(w.Path("w3"), w.Path("w2"))); }, false},
        // Copied into a folder next door whose "bitmaps" is a link to this one, and gone from here.
        UnseenCase{"CopiedNextDoor",
                   [](UnseenWorld& w, const std::function<void(const QString&)>& save) {
                       save(w.Level("c.wld"));
                       QDir().mkpath(w.Path("next"));
                       EXPECT_TRUE(QFile::link(w.Level("bitmaps"), w.Path("next/bitmaps")));
                       EXPECT_TRUE(QFile::copy(w.Level("c.wld"), w.Path("next/c.wld")));
                       EXPECT_TRUE(QFile::remove(w.Level("c.wld")));
                       return w.Path("next/c.wld");
                   },
                   [](UnseenWorld&) { return true; }, &NoWayBack, false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Another file of the folder that opens a picture named wall.bmp: a mesh or a world file, in the
// world's folder or in its bitmaps folder, its picture beside it, in its own bitmaps folder or
// nowhere. A world saved into the folder showing a picture named wall writes it where that file
// does not look, so it opens what it opened before.
struct OtherFileCase {
    const char* name;
    const char* file;    // relative to the world's folder; a mesh when it ends in ".x"
    const char* picture; // where its wall.bmp lies, relative to the world's folder; none when empty
    const char* written; // the file the saved world's wall goes to
};

void PrintTo(const OtherFileCase& c, std::ostream* out) {
    *out << c.name;
}

// A world's folder "level" in a folder of its own, and what a file of it opens alone.
template <typename Case>
class LevelFolder : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { QOR_engine_close(); }
    QString Level(const char* relative) const {
        return dir.filePath(QStringLiteral("level/") + QString::fromLatin1(relative));
    }
    // The picture files the file at `relative` opens, each by its engine name and the colour of its
    // first texel, in the engine's order; nullopt when it does not open.
    std::optional<std::vector<std::pair<QString, QRgb>>> Opens(const char* relative) {
        QOR_engine_close();
        if (QOR_engine_load_world(QFile::encodeName(Level(relative)).constData(), "", "", 4) != 1)
            return std::nullopt;
        std::vector<std::pair<QString, QRgb>> opened;
        for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b)) {
            char name[1024] = {};
            if (QOR_entity_get_name(b, name, static_cast<int32_t>(sizeof name)) != 1)
                name[0] = 0;
            uint8_t r = 0, g = 0, bl = 0;
            QOR_bitmap_index_to_rgb(b, QOR_bitmap_get_memory(b)[0], &r, &g, &bl);
            opened.emplace_back(QString::fromLocal8Bit(name), qRgb(r, g, bl));
        }
        return opened;
    }
    QTemporaryDir dir;
};

class OtherFileOfTheFolder : public LevelFolder<OtherFileCase> {
protected:
    // The file the other file's picture is read from and the colour it shows; "" and 0 for none.
    std::pair<QString, QRgb> Opened() {
        const auto opened = Opens(GetParam().file);
        if (!opened)
            return {QStringLiteral("(not opened)"), 0};
        return opened->empty() ? std::pair<QString, QRgb>{QString(), 0} : opened->front();
    }
};

} // namespace

TEST_P(OtherFileOfTheFolder, OpensWhatItOpenedAfterAWorldOfTheFolderIsSaved) {
    const QString other = Level(GetParam().file);
    if (other.endsWith(QStringLiteral(".x"))) {
        ASSERT_TRUE(WriteFileBytes(other, "xof 0303txt 0032\nMesh Square {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, "
                                          "0.0;1.0;0.0;;\n 1; 3;0,1,2;;\n MeshMaterialList { 1; 1; 0;;\n"
                                          "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                                          "TextureFilename { \"wall.bmp\"; } }\n }\n}\n"));
    } else {
        // A world file naming wall.bmp, its picture not in the bitmaps folder beside it.
        squareworld::OfColour(dir.filePath(QStringLiteral("art")), "wall", kBlue);
        const QString alone = dir.filePath(QStringLiteral("alone/other.wld"));
        ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(alone).constData(), 0, 4611));
        ASSERT_TRUE(WriteFileBytes(other, FileBytes(alone)));
    }
    if (*GetParam().picture)
        Picture(Level(GetParam().picture), kBlue);
    const std::pair<QString, QRgb> before = Opened();
    ASSERT_EQ(*GetParam().picture ? QFileInfo(Level(GetParam().picture)).absoluteFilePath().chopped(4)
                                  : QString(),
              before.first);

    squareworld::OfColour(dir.filePath(QStringLiteral("art")), "wall", kRed);
    const QString world = Level("level.wld");
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));

    EXPECT_EQ(before, Opened());
    EXPECT_EQ(QString::fromLatin1(GetParam().written),
              squareworld::ShownFile(world) + QStringLiteral(".bmp"));
    EXPECT_EQ(QColor(kRed).name().toStdString(),
              QColor(squareworld::ShownColour(world)).name().toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OtherFileOfTheFolder,
    ::testing::Values(OtherFileCase{"AMeshWhosePictureLiesBesideIt", "scene.x", "wall.bmp", "wall_2.bmp"},
                      OtherFileCase{"AWorldWhosePictureLiesBesideIt", "other.wld", "wall.bmp", "wall_2.bmp"},
                      OtherFileCase{"AMeshWhosePictureIsMissing", "scene.x", "", "wall_2.bmp"},
                      OtherFileCase{"AWorldWhosePictureIsMissing", "other.wld", "", "wall_2.bmp"},
                      // In the bitmaps folder, a mesh looks in its own bitmaps folder first, then
                      // beside itself: where the world's picture goes. It could open the world's
                      // file once its own picture is gone, so that name is not taken either.
                      OtherFileCase{"AMeshInTheBitmapsFolder", "bitmaps/scene.x", "", "wall_2.bmp"},
                      OtherFileCase{"AMeshInTheBitmapsFolderWithItsOwnBitmaps", "bitmaps/scene.x",
                                    "bitmaps/bitmaps/wall.bmp", "wall_2.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The name of the picture the square of the world shows, as the engine gives it to its user.
std::string ShownPicture(const QString& world) {
    const std::optional<int32_t> b = squareworld::ShownBitmap(world);
    char name[256] = {};
    if (!b || QOR_bitmap_get_picture_name(*b, name, static_cast<int32_t>(sizeof name)) != 1)
        return "(none)";
    return name;
}

// The world file's bytes with its chunk of that tag left out, as a writer that knew no such chunk
// would have written them.
QByteArray Without(const QByteArray& file, const char* tag) {
    QByteArray out = file.left(16);
    for (qsizetype at = 16; at + 16 <= file.size();) {
        quint64 length = 0;
        std::memcpy(&length, file.constData() + at + 8, sizeof length);
        const qsizetype next = at + 16 + static_cast<qsizetype>(length) + 4;
        if (file.mid(at, 4) != QByteArray(tag))
            out += file.mid(at, next - at);
        at = next;
    }
    return out;
}

} // namespace

// Worlds c and d of one folder each show a picture named wall, d's in wall_2.bmp: opened, saved as
// each other back and forth and opened again, each shows a picture named wall still.
TEST(PictureNames, StayThroughSavesAsEachOtherAndReopening) {
    QTemporaryDir dir;
    const QString c = dir.filePath(QStringLiteral("level/c.wld"));
    const QString d = dir.filePath(QStringLiteral("level/d.wld"));
    squareworld::OfColour(dir.filePath(QStringLiteral("art")), "wall", kRed);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(c).constData(), 0, 4611));
    squareworld::OfColour(dir.filePath(QStringLiteral("art")), "wall", kBlue);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(d).constData(), 0, 4611));
    ASSERT_EQ(QStringLiteral("wall_2"), squareworld::ShownFile(d));
    EXPECT_EQ("wall", ShownPicture(d));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        for (const auto& [from, to] : {std::pair{c, d}, std::pair{d, c}}) {
            ASSERT_TRUE(squareworld::ShownBitmap(from));
            ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(to).constData(), 0, 4611));
        }
        EXPECT_EQ("wall", ShownPicture(c));
        EXPECT_EQ("wall", ShownPicture(d));
        EXPECT_EQ(2, QDir(dir.filePath(QStringLiteral("level/bitmaps"))).entryList(QDir::Files).size());
    }
    // A file written before the names were kept names the picture by its file, and opens with the
    // same picture; saved again, the picture is named as its folder's list of written files has it.
    const QByteArray kept = FileBytes(d);
    const QRgb colour = squareworld::ShownColour(d);
    ASSERT_TRUE(kept.contains("BNAM"));
    ASSERT_TRUE(WriteFileBytes(d, Without(kept, "BNAM")));
    EXPECT_EQ("wall_2", ShownPicture(d));
    EXPECT_EQ(QColor(colour).name().toStdString(), QColor(squareworld::ShownColour(d)).name().toStdString());
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(d).constData(), 0, 4611));
    EXPECT_EQ("wall", ShownPicture(d));
    // A world whose pictures are named by their files keeps no names apart.
    EXPECT_FALSE(FileBytes(c).contains("BNAM"));
    QOR_engine_close();
}

namespace {

// The colour each polygon of the world shows (its picture's first texel), in the engine's order.
std::vector<std::string> ShownColours() {
    std::vector<std::string> colours;
    for (int32_t p = QOR_polygon_get_first_polygon(); p != 0; p = QOR_polygon_get_next(p)) {
        const int32_t b = QOR_polygon_get_bitmap_handle(p);
        const uint8_t* texels = QOR_bitmap_get_memory(b);
        uint8_t r = 0, g = 0, bl = 0;
        if (texels)
            QOR_bitmap_index_to_rgb(b, texels[0], &r, &g, &bl);
        // A JPEG's colour comes back near, not exact: each is told by its strongest channel.
        colours.push_back(!texels ? "none" : r > bl ? "red" : "blue");
    }
    std::sort(colours.begin(), colours.end());
    return colours;
}

struct StemCase {
    const char* name;
    const char* meshPicture;  // the mesh's picture file in the bitmaps folder
    const char* worldPicture; // the name of the saved world's picture
    bool later;               // the mesh's picture comes into the folder after the save
};

void PrintTo(const StemCase& c, std::ostream* out) {
    *out << c.name;
}

class PicturesOfOneName : public ::testing::TestWithParam<StemCase> {
protected:
    void TearDown() override { QOR_engine_close(); }
    QTemporaryDir dir;
};

} // namespace

// A load names a picture by its path without the extension (a file without one that a load reads,
// opened by its content, by its whole path), and a world added takes a picture of a name already
// loaded for its own: a save never writes a picture under a name another picture file of the
// bitmaps folder has but for the extension, nor under one a mesh of the folder names, whether that
// picture is there yet or not. A mesh shows a picture of the bitmaps folder, and a world of a
// picture of that name is saved beside it: opened together (the mesh, then the world added) each
// shows its own picture, and so does the world saved of both, opened again.
TEST_P(PicturesOfOneName, ThatALoadWouldTakeForOneAreNeverWritten) {
    const QString level = dir.filePath(QStringLiteral("level"));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(200, 30, 30));
    QDir().mkpath(QDir(level).filePath(QStringLiteral("bitmaps")));
    const QString meshPicture =
        QDir(level).filePath(QStringLiteral("bitmaps/")) + QLatin1String(GetParam().meshPicture);
    if (!GetParam().later) {
        ASSERT_TRUE(red.save(meshPicture, "JPEG"));
    }
    const QString mesh = QDir(level).filePath(QStringLiteral("board.x"));
    ASSERT_TRUE(
        WriteFileBytes(mesh, QByteArray::fromStdString(trianglemesh::Showing(GetParam().meshPicture))));
    const QString yard = QDir(level).filePath(QStringLiteral("yard.wld"));
    squareworld::OfColour(dir.filePath(QStringLiteral("art")), GetParam().worldPicture, kBlue);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(yard).constData(), 0, 4611));
    EXPECT_EQ(QLatin1String(GetParam().worldPicture) + QStringLiteral("_2"), squareworld::ShownFile(yard));
    EXPECT_EQ(GetParam().worldPicture, ShownPicture(yard));
    if (GetParam().later) {
        ASSERT_TRUE(red.save(meshPicture, "JPEG"));
    }

    QOR_engine_close();
    ASSERT_EQ(1, QOR_engine_load_world(QFile::encodeName(mesh).constData(), "", "", 4));
    ASSERT_NE(0, QOR_engine_add_world(QFile::encodeName(yard).constData(), "", "", nullptr));
    EXPECT_EQ((std::vector<std::string>{"blue", "red"}), ShownColours());

    const QString both = QDir(level).filePath(QStringLiteral("both.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(both).constData(), 0, 4611));
    QOR_engine_close();
    ASSERT_EQ(1, QOR_engine_load_world(QFile::encodeName(both).constData(), "", "", 4));
    EXPECT_EQ((std::vector<std::string>{"blue", "red"}), ShownColours());
    EXPECT_EQ(0, QOR_engine_get_number_of_unread_bitmaps());
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, PicturesOfOneName,
    ::testing::Values(StemCase{"Jpg", "wall.jpg", "wall", false},
                      StemCase{"Jpeg", "wall.jpeg", "wall", false},
                      // Its pictures copied in after the world was saved.
                      StemCase{"JpgComingLater", "wall.jpg", "wall", true},
                      // A picture file without a picture extension, which a load opens by its content.
                      StemCase{"NoExtension", "wall", "wall", false},
                      StemCase{"AnotherExtension", "wall.v2", "wall.v2", false},
                      StemCase{"AnotherExtensionComingLater", "wall.v2", "wall.v2", true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A mesh of two triangles showing dwarf.bmp and axe.bmp, then frames enough that a cut at 90 % or
// bytes damaged there come after both names.
std::string MeshOfTwoPictures() {
    std::string text = "xof 0303txt 0032\nMesh Board {\n 4; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;, "
                       "1.0;1.0;0.0;;\n 2; 3;0,1,2;, 3;1,3,2;;\n MeshTextureCoords { 4; 0.0;0.0;, 1.0;0.0;, "
                       "0.0;1.0;, 1.0;1.0;; }\n MeshMaterialList { 2; 2; 0,1;;\n";
    for (const char* picture : {"dwarf.bmp", "axe.bmp"})
        text += std::string("  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                            "TextureFilename { \"") +
                picture + "\"; } }\n";
    text += " }\n}\n";
    for (int i = 0; i < 300; ++i)
        text += "Frame Part" + std::to_string(i) + " {\n}\n";
    return text;
}

// A mesh that cannot be read whole at the moment of the save: its encoding, and what happened.
struct DamagedMeshCase {
    const char* name;
    std::string (*encode)(const std::string& text);
    bool cut; // cut at 90 % (a copy not finished), else bytes there overwritten
};

void PrintTo(const DamagedMeshCase& c, std::ostream* out) {
    *out << c.name;
}

std::string AsText(const std::string& text) {
    return text;
}
std::string AsBinary(const std::string& text) {
    return xfile::ToBinary(text);
}
// In small blocks, so that the damage leaves the blocks holding the names whole.
std::string AsCompressedText(const std::string& text) {
    return xfile::Compress(text, 512);
}
std::string AsCompressedBinary(const std::string& text) {
    return xfile::Compress(xfile::ToBinary(text), 512);
}

class DamagedMeshBesideTheWorld : public LevelFolder<DamagedMeshCase> {
protected:
    // The picture files the mesh opens, by their engine names without the folder, and their
    // colours.
    std::map<QString, QString> MeshOpens() {
        const auto opened = Opens("board.x");
        if (!opened)
            return {{QStringLiteral("(not opened)"), QString()}};
        std::map<QString, QString> named;
        for (const auto& [name, colour] : *opened)
            named[QDir(dir.path()).relativeFilePath(name)] = QColor(colour).name();
        return named;
    }
};

} // namespace

// A mesh whose own pictures lie beside it, or come there later, cannot be read whole while a world
// with pictures of their names is saved into its folder: the save writes them where the mesh,
// whole again, does not find them, and it opens its own, as the saved world opens its own.
TEST_P(DamagedMeshBesideTheWorld, OpensItsOwnPicturesOnceWholeAgain) {
    const QByteArray whole = QByteArray::fromStdString(GetParam().encode(MeshOfTwoPictures()));
    ASSERT_TRUE(WriteFileBytes(Level("board.x"), whole));
    Picture(Level("dwarf.bmp"), kBlue);
    Picture(Level("axe.bmp"), kGreen);
    const std::map<QString, QString> own = {{QStringLiteral("level/axe"), QColor(kGreen).name()},
                                            {QStringLiteral("level/dwarf"), QColor(kBlue).name()}};
    ASSERT_EQ(own, MeshOpens());
    // axe.bmp is still to come.
    const QByteArray axe = FileBytes(Level("axe.bmp"));
    ASSERT_TRUE(QFile::remove(Level("axe.bmp")));
    QByteArray damaged = whole;
    const qsizetype at = whole.size() * 9 / 10;
    if (GetParam().cut) {
        damaged.truncate(at);
    } else {
        // Braces opening objects that never close, whatever the encoding makes of them.
        damaged.replace(at, 8, QByteArray(8, '{'));
    }
    ASSERT_TRUE(WriteFileBytes(Level("board.x"), damaged));

    // A world of two squares showing pictures named dwarf and axe.
    QOR_engine_close();
    const int32_t yard = QOR_group_create("yard");
    for (const char* name : {"dwarf", "axe"}) {
        const QString picture = dir.filePath(QStringLiteral("art/%1.bmp").arg(QLatin1String(name)));
        Picture(picture, kRed);
        QOR_polygon_set_bitmap_fill(fixtures::Flat(yard, fixtures::kSquare),
                                    QOR_bitmap_load(QFile::encodeName(picture).constData(), -1));
    }
    const QString world = Level("yard.wld");
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    const QStringList written = QDir(Level("bitmaps")).entryList(QDir::Files);
    EXPECT_FALSE(written.contains(QStringLiteral("dwarf.bmp"))) << written.join(' ').toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("axe.bmp"))) << written.join(' ').toStdString();

    ASSERT_TRUE(WriteFileBytes(Level("axe.bmp"), axe));
    ASSERT_TRUE(WriteFileBytes(Level("board.x"), whole));
    EXPECT_EQ(own, MeshOpens());
    QOR_engine_close();
    ASSERT_EQ(1, QOR_engine_load_world(QFile::encodeName(world).constData(), "", "", 4));
    EXPECT_EQ(0, QOR_engine_get_number_of_unread_bitmaps());
    for (int32_t p = QOR_polygon_get_first_polygon(); p != 0; p = QOR_polygon_get_next(p)) {
        const int32_t b = QOR_polygon_get_bitmap_handle(p);
        uint8_t r = 0, g = 0, bl = 0;
        ASSERT_NE(nullptr, QOR_bitmap_get_memory(b));
        QOR_bitmap_index_to_rgb(b, QOR_bitmap_get_memory(b)[0], &r, &g, &bl);
        EXPECT_EQ(QColor(kRed).name(), QColor(qRgb(r, g, bl)).name());
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, DamagedMeshBesideTheWorld,
                         ::testing::Values(DamagedMeshCase{"TextCut", &AsText, true},
                                           DamagedMeshCase{"TextDamaged", &AsText, false},
                                           DamagedMeshCase{"BinaryCut", &AsBinary, true},
                                           DamagedMeshCase{"BinaryDamaged", &AsBinary, false},
                                           DamagedMeshCase{"CompressedTextCut", &AsCompressedText, true},
                                           DamagedMeshCase{"CompressedTextDamaged", &AsCompressedText, false},
                                           DamagedMeshCase{"CompressedBinaryCut", &AsCompressedBinary, true},
                                           DamagedMeshCase{"CompressedBinaryDamaged", &AsCompressedBinary,
                                                           false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class MeshCutShortBeforeItsNames : public LevelFolder<savesteps::Way> {};

} // namespace

// A mesh cut short before any of its names (a copy not finished) names nothing yet, and its own
// picture lies beside it, in the world's folder, which its lookup reads after the bitmaps folder. A
// world saved beside it with a picture of that name writes it where the mesh, whole again, does not
// find it: the mesh opens its own picture, the world its own.
TEST_P(MeshCutShortBeforeItsNames, OpensItsOwnPictureBesideItOnceWhole) {
    const QByteArray whole = QByteArray::fromStdString(trianglemesh::Showing("stone.bmp"));
    Picture(Level("stone.bmp"), kBlue);
    ASSERT_TRUE(WriteFileBytes(Level("board.x"), whole.left(whole.indexOf("MeshTextureCoords"))));
    squareworld::OfColour(dir.filePath(QStringLiteral("art")), "stone", kRed);
    const QString world = Level("yard.wld");
    ASSERT_TRUE(savesteps::Save(world, GetParam()));
    EXPECT_EQ(QStringLiteral("stone_2"), squareworld::ShownFile(world));

    ASSERT_TRUE(WriteFileBytes(Level("board.x"), whole));
    const auto opened = Opens("board.x");
    ASSERT_TRUE(opened);
    EXPECT_EQ((std::vector<std::pair<QString, QRgb>>{
                  {QFileInfo(Level("stone.bmp")).absoluteFilePath().chopped(4), kBlue}}),
              *opened);
    EXPECT_EQ(QColor(kRed).name().toStdString(),
              QColor(squareworld::ShownColour(world)).name().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Ways, MeshCutShortBeforeItsNames,
                         ::testing::Values(savesteps::Way::Engine, savesteps::Way::Steps),
                         [](const auto& info) {
                             return info.param == savesteps::Way::Engine ? "Engine" : "Steps";
                         });

namespace {

// A folder "level" for the world a.wld, with the files beside it that a test writes there.
class FilesBesideASavedWorld : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(level)); }
    void TearDown() override { QOR_engine_close(); }
    // Writes the mesh scene.x of the folder, showing the picture.
    [[nodiscard]] bool WriteMesh(const char* picture) const {
        return WriteFileBytes(mesh, QByteArray::fromStdString(trianglemesh::Showing(picture)));
    }

    QTemporaryDir dir;
    const QString level = dir.filePath(QStringLiteral("level"));
    const QString art = dir.filePath(QStringLiteral("art"));
    const QString mesh = QDir(level).filePath(QStringLiteral("scene.x"));
    const QString world = QDir(level).filePath(QStringLiteral("a.wld"));
};

} // namespace

// A save reads what the other worlds and meshes of its folder name and keeps it for the program's
// next saves: each is opened once by a save, not again by the next while it is unchanged, and again
// once it changed. (Files changed within two seconds of a save are read again at the next one, as
// their times may not tell a change that comes soon after: the test lets them settle first.)
TEST_F(FilesBesideASavedWorld, AreReadOnceAndAgainOnlyOnceChanged) {
    squareworld::OfColour(art, "floor", kGreen);
    ASSERT_EQ(
        1, QOR_engine_save(QFile::encodeName(QDir(level).filePath(QStringLiteral("other.wld"))).constData(),
                           0, 4611));
    ASSERT_TRUE(WriteMesh("stone.bmp"));
    sleep(3);
    OpenedFiles opened(level);
    ASSERT_TRUE(opened.Watching());
    const auto opens = [&] {
        std::map<QString, int> count;
        for (const QString& name : opened.Names())
            if (name == QLatin1String("scene.x") || name == QLatin1String("other.wld"))
                ++count[name];
        return count;
    };
    const std::map<QString, int> once = {{QStringLiteral("other.wld"), 1}, {QStringLiteral("scene.x"), 1}};

    // The mesh would open a stone.bmp written into the bitmaps folder.
    squareworld::OfColour(art, "stone", kRed);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    EXPECT_EQ(once, opens());
    EXPECT_EQ(QStringLiteral("stone_2"), squareworld::ShownFile(world));
    squareworld::OfColour(art, "stone", kRed);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    EXPECT_EQ((std::map<QString, int>{}), opens());

    // The same size, another picture: the mesh names stone.bmp no more.
    ASSERT_TRUE(WriteMesh("slate.bmp"));
    opens();
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    EXPECT_EQ((std::map<QString, int>{{QStringLiteral("scene.x"), 1}}), opens());
    EXPECT_EQ(QStringLiteral("stone"), squareworld::ShownFile(world));
}

namespace {

// Sets the file's time of modification (its time of change becomes now, as the system keeps it).
bool SetModified(const QString& path, const timespec& modified) {
    const timespec times[2] = {modified, modified};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

timespec ModifiedOf(const QString& path) {
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

} // namespace

// A file kept from an earlier save is known unchanged by its size and both its times: a mesh
// written in place under the same size and given its old time of modification back (as `touch -r`
// or a copy keeping times does) has a new time of change, and is read again.
TEST_F(FilesBesideASavedWorld, ChangedInPlaceUnderTheirOldSizeAndModificationTimeAreReadAgain) {
    ASSERT_TRUE(WriteMesh("slate.bmp"));
    const timespec modified = ModifiedOf(mesh);
    // Settled: kept for the later saves.
    sleep(3);
    squareworld::OfColour(art, "floor", kGreen);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));

    ASSERT_TRUE(WriteMesh("stone.bmp"));
    ASSERT_TRUE(SetModified(mesh, modified));
    squareworld::OfColour(art, "stone", kRed);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    EXPECT_EQ(QStringLiteral("stone_2"), squareworld::ShownFile(world));
}

// A file changed within two seconds of its reading may change again under the same times (a
// coarse clock, a file system keeping seconds), so it is read again at the next save: one whose
// time lies ahead of the clock (a disk of another machine) is read at every save.
TEST_F(FilesBesideASavedWorld, ChangedLatelyOrAheadOfTheClockAreReadAtEverySave) {
    ASSERT_TRUE(WriteMesh("slate.bmp"));
    timespec ahead = ModifiedOf(mesh);
    ahead.tv_sec += 3600;
    ASSERT_TRUE(SetModified(mesh, ahead));
    OpenedFiles opened(level);
    ASSERT_TRUE(opened.Watching());
    const auto meshOpens = [&] { return static_cast<int>(opened.Names().count(QStringLiteral("scene.x"))); };
    squareworld::OfColour(art, "floor", kGreen);
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
        EXPECT_EQ(1, meshOpens());
    }
}

// A mesh naming many pictures, the same ones many times over, in any letter case: each name takes
// its engine name once, and the world's pictures of those names take free ones.
TEST_F(FilesBesideASavedWorld, NamingManyPicturesManyTimesTakeEachName) {
    std::string board = "xof 0303txt 0032\nMesh Board {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n"
                        " 1; 3;0,1,2;;\n MeshMaterialList { 2000; 1; 0;;\n";
    for (int i = 0; i < 2000; ++i)
        board += "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" +
                 std::string(i % 2 ? "PIC" : "pic") + std::to_string(i % 500) + (i % 3 ? ".jpg" : ".bmp") +
                 "\"; } }\n";
    board += " }\n}\n";
    ASSERT_TRUE(
        WriteFileBytes(QDir(level).filePath(QStringLiteral("board.x")), QByteArray::fromStdString(board)));
    for (const char* name : {"pic7", "pic499", "pic500"}) {
        SCOPED_TRACE(name);
        squareworld::OfColour(art, name, kGreen);
        ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
        EXPECT_EQ(QLatin1String(name) + (QLatin1String(name) == QLatin1String("pic500") ? "" : "_2"),
                  squareworld::ShownFile(world));
    }
}

// The program keeps what the files of a folder name for as many files as its saves ask about: a
// folder of more files than the least it keeps (pictures and others) is read once, and its later
// saves open none of them while they are unchanged.
TEST_F(FilesBesideASavedWorld, OfAFolderOfManyFilesAreReadOnce) {
    for (int i = 0; i < 9000; ++i)
        ASSERT_TRUE(WriteFileBytes(QDir(level).filePath(QStringLiteral("tile%1.bmp").arg(i)), "BM"));
    ASSERT_TRUE(WriteMesh("stone.bmp"));
    sleep(3);
    OpenedFiles opened(level);
    ASSERT_TRUE(opened.Watching());
    squareworld::OfColour(art, "floor", kGreen);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    const auto tilesOpened = [&] {
        return static_cast<int>(opened.Names().filter(QStringLiteral("tile")).size());
    };
    EXPECT_EQ(9000, tilesOpened());
    for (int save = 2; save <= 3; ++save) {
        SCOPED_TRACE(save);
        ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
        EXPECT_EQ(0, tilesOpened());
    }
}
