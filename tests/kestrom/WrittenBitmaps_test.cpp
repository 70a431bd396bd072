// A bitmaps folder's list of the files saves wrote tells them from the user's: a save writes over
// and takes away only listed files no world names. The list comes with the folder: one that cannot
// be trusted makes no save touch a file, and worlds that share the folder through links count as
// its worlds.
#include "kestrom/kestrom.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace {

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A world of one square showing the picture `name` of the colour, made in `art`.
void PictureWorld(const QString& art, const char* name, QRgb colour) {
    const QString picture =
        QDir(art).filePath(QStringLiteral("%1/%2.bmp").arg(colour, 8, 16).arg(QLatin1String(name)));
    QDir().mkpath(QFileInfo(picture).absolutePath());
    QImage image(8, 8, QImage::Format_Indexed8);
    image.setColorTable({colour, qRgb(1, 2, 3)});
    image.fill(0);
    image.save(picture, "BMP");
    QOR_engine_close();
    const int32_t g = QOR_group_create("yard");
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& c : corners) {
        const double rec[6] = {c[0], c[1], 0, c[0], c[1], 0};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_bitmap_fill(p, QOR_bitmap_load(QFile::encodeName(picture).constData(), -1));
}

bool Save(const QString& world) {
    return QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611) == 1;
}

QRgb ShownColour(const QString& world) {
    QOR_engine_close();
    if (QOR_engine_load_world(QFile::encodeName(world).constData(), "", "", 4) != 1)
        return 0;
    const int32_t b =
        QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(QOR_group_get_using_name("yard")));
    const uint8_t* pixels = QOR_bitmap_get_memory(b);
    uint8_t r = 0, g = 0, bl = 0;
    if (!pixels || QOR_bitmap_index_to_rgb(b, pixels[0], &r, &g, &bl) != 1)
        return 0;
    return qRgb(r, g, bl);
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
    PictureWorld(art, "wall", kRed);
    ASSERT_TRUE(Save(QDir(folder).filePath(QStringLiteral("c.wld"))));
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("c.wld"))));
    const QString wall = QDir(folder).filePath(QStringLiteral("bitmaps/wall.bmp"));
    const QByteArray orphan = Bytes(wall);
    ASSERT_TRUE(QFile::remove(list));
    if (!GetParam().make(list))
        GTEST_SKIP() << "this system cannot make the case";
    struct stat before {};
    ASSERT_EQ(0, lstat(QFile::encodeName(list).constData(), &before));

    PictureWorld(art, "wall", kBlue);
    const QString d = QDir(folder).filePath(QStringLiteral("d.wld"));
    ASSERT_TRUE(Save(d));
    PictureWorld(art, "floor", kGreen);
    ASSERT_TRUE(Save(d));

    EXPECT_EQ(orphan, Bytes(wall));
    EXPECT_EQ(Name(kGreen), Name(ShownColour(d)));
    struct stat after {};
    ASSERT_EQ(0, lstat(QFile::encodeName(list).constData(), &after));
    if (S_ISREG(before.st_mode)) {
        // Read no more, it now lists what the saves since wrote.
        EXPECT_TRUE(Bytes(list).contains("floor.bmp"));
    } else {
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UntrustedLists,
    ::testing::Values(
        BadList{"Garbage", [](const QString& list) { return WriteBytes(list, "\x89PNG not a list"); }},
        BadList{
            "AFileNameThatLeadsOut",
            [](const QString& list) {
                return WriteBytes(
                    list,
                    R"({"files": [{"file": "../c.wld", "picture": "c", "size": 1, "crc": 1, "world": ".."}]})");
            }},
        BadList{"Fifo",
                [](const QString& list) { return mkfifo(QFile::encodeName(list).constData(), 0600) == 0; }},
        BadList{"LinkToAnotherList",
                [](const QString& list) {
                    const QString elsewhere = list + QStringLiteral("-elsewhere");
                    return WriteBytes(elsewhere, R"({"files": []})") && QFile::link(elsewhere, list);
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
    PictureWorld(art, "wall", kRed);
    ASSERT_TRUE(Save(a));
    PictureWorld(art, "wall", kBlue);
    ASSERT_TRUE(Save(b));
    // a's wall goes out of a's world; b's stays b's.
    PictureWorld(art, "floor", kGreen);
    ASSERT_TRUE(Save(a));
    EXPECT_EQ(Name(kBlue), Name(ShownColour(b)));
    EXPECT_EQ(Name(kGreen), Name(ShownColour(a)));
    // a's own wall, named by no world now, went; b's is there.
    EXPECT_EQ("floor.bmp wall_2.bmp",
              QDir(shared).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString());
    // A world of a showing a wall again writes over no file of b's.
    PictureWorld(art, "wall", kRed);
    ASSERT_TRUE(Save(dir.filePath(QStringLiteral("a/second.wld"))));
    EXPECT_EQ(Name(kBlue), Name(ShownColour(b)));
    EXPECT_EQ(Name(kRed), Name(ShownColour(dir.filePath(QStringLiteral("a/second.wld")))));
    QOR_engine_close();
}
