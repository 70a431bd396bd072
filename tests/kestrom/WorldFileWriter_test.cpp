// A world's bitmaps folder is shared: other worlds saved in the same folder, and the pictures a
// user keeps there for a .x file, live beside the world's own. A save rewrites only the files the
// world it replaces wrote for itself and no other world file names; any other file of a bitmap's
// name stays as it is, even one that holds the very bytes the save writes, and the bitmap takes a
// free name, which its world file names.
#include "SquareWorld.h"
#include "kestrom/kestrom.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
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
// with and no picture of the user's changes; after every save the folder holds only the files some
// world of the folder names and the user's, and no picture's name grows from save to save. Gallery
// models follow the same rule.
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

    // The files (in lower case) of the bitmaps folder that the worlds of the folder show.
    std::set<QString> Named() {
        std::set<QString> named;
        for (const QString& world : QDir(Folder()).entryList(QDir::Files)) {
            if (!Open(QDir(Folder()).filePath(world)))
                continue;
            for (int32_t b = QOR_bitmap_get_first_bitmap(); b; b = QOR_bitmap_get_next(b)) {
                char name[1024] = {};
                QOR_entity_get_name(b, name, static_cast<int32_t>(sizeof name));
                const QFileInfo file(QString::fromLocal8Bit(name) + QStringLiteral(".bmp"));
                if (file.absolutePath() == QDir(Folder()).filePath(QStringLiteral("bitmaps")))
                    named.insert(file.fileName().toLower());
            }
        }
        return named;
    }

    void Run(const Step& step) {
        const QString world = WorldPath(step.world);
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
    // after a save the folder holds only what some world names and the user's, and each file's name
    // is its picture's own or that with one free-name suffix.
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
        const std::set<QString> named = Named();
        const QStringList files =
            QDir(QDir(Folder()).filePath(QStringLiteral("bitmaps"))).entryList(QDir::Files);
        std::set<QString> own;
        for (const auto& [world, picture] : pictures)
            own.insert(QString::fromLatin1(picture));
        for (const QString& file : files) {
            if (users.count(file.toStdString()))
                continue;
            EXPECT_TRUE(named.count(file.toLower())) << file.toStdString() << " is named by no world";
            const QString stem = file.section(QLatin1Char('.'), 0, 0);
            const QString picture = stem.section(QLatin1Char('_'), 0, 0);
            EXPECT_TRUE(own.count(picture) &&
                        QRegularExpression(QStringLiteral("^[a-z0-9]+(_[0-9])?$")).match(stem).hasMatch())
                << file.toStdString() << " is no picture's name with at most one free-name suffix";
        }
    }

    QTemporaryDir dir;
    std::map<std::string, QRgb> lastSaved;       // world -> the colour it was last saved with
    std::map<std::string, std::string> sameAs;   // a symbolic link -> the world it leads to
    std::map<std::string, const char*> pictures; // world -> its picture's name
    std::map<std::string, QByteArray> users;     // the user's pictures in the bitmaps folder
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
        // names any more goes, and the first name is written again.
        SaveSequence{"AnotherSetOfPictureNames",
                     {{Op::Save, "c.wld", kRed, nullptr, 0, "p0"},
                      {Op::Save, "c.wld", kBlue, nullptr, 0, "p1"},
                      {Op::Save, "c.wld", kGreen, nullptr, 0, "p0"},
                      {Op::Save, "c.wld", kYellow, nullptr, 0, "p1"},
                      {Op::Save, "c.wld", kRed, nullptr, 0, "p0"}},
                     4611,
                     1},
        // A world file removed by hand leaves pictures no world names: the next save of the
        // folder writes over them where its own have their names, and takes the others away.
        SaveSequence{"AWorldFileRemovedByHand",
                     {{Op::Save, "c.wld", kRed},
                      {Op::Save, "d.wld", kBlue, nullptr, 0, "floor"},
                      {Op::Save, "e.wld", kGreen},
                      {Op::Remove, "c.wld"},
                      {Op::Remove, "d.wld"},
                      {Op::Save, "f.wld", kYellow}},
                     4611,
                     2,
                     {QStringLiteral("wall.bmp"), QStringLiteral("wall_2.bmp")}},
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
// folder: the user's pictures stay byte for byte, the one left unread because a picture of its
// name came first and the true-colour one the world shows reduced, and the world shows them all
// from files of its own, again and again.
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
        // The picture left out when the mesh was read shows its colour still.
        EXPECT_EQ(2, textured);
    }
    // The second save replaced the world's own files in place: no third name came.
    EXPECT_EQ(users.size() + 2, static_cast<size_t>(QDir(bitmaps).entryList(QDir::Files).size()));
    QOR_engine_close();
}
