// Saves into one bitmaps folder take turns, across processes, from choosing their file names to
// committing: two saves at the same moment, each in a program of its own, leave each world
// opening with its own pictures. A save killed while it holds the turn holds up no one, and a lock
// file that is no plain file is never opened.
#include "SaveSteps.h"
#include "SquareWorld.h"
#include "kestrom/kestrom.h"
#include "save/SaveJournal.h"
#include "support/ChildProgram.h"
#include "support/EngineLog.h"
#include "support/FileBytes.h"
#include "support/LeftSaveFolders.h"
#include "support/OpenedFiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto kCeiling = std::chrono::seconds(60);

// Waits for something another process does, at most the ceiling; whether it came is the verdict.
bool Eventually(const std::function<bool()>& happened) {
    const auto until = std::chrono::steady_clock::now() + kCeiling;
    while (!happened()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void Touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

using savesteps::Way;

// The marker files by which a child tells where it is, and the parent tells it to go on.
QString Marker(const QString& world, const char* what) {
    return world + QLatin1Char('.') + QLatin1String(what);
}

QString gNamedWorld;

// Says that the save of gNamedWorld has chosen its file names (the marker "named") and goes on
// only when told ("go").
void StopOnceNamed() {
    Touch(Marker(gNamedWorld, "named"));
    if (!Eventually([] { return QFileInfo::exists(Marker(gNamedWorld, "go")); }))
        std::_Exit(3);
}

// Saves a world of a picture named wall (arguments: world, colour, art folder, way) and stops once
// its file names are chosen. 0 when saved.
const ChildProgram kStoppedSave("StoppedSave", [](const QStringList& arguments) {
    gNamedWorld = arguments.value(0);
    squareworld::OfColour(arguments.value(2), "wall", arguments.value(1).toUInt(nullptr, 16));
    if (arguments.value(3) == QStringLiteral("steps"))
        return savesteps::InSteps(gNamedWorld, StopOnceNamed) ? 0 : 1;
    // The engine's save chooses its names, then makes its folder: its first step.
    kestrom::SaveJournal::SetStepHook([](int step) {
        if (step == 1)
            StopOnceNamed();
    });
    return QOR_engine_save(QFile::encodeName(gNamedWorld).constData(), 0, 4611) == 1 ? 0 : 1;
});

// Saves a world of a picture named wall (arguments as above). When another save holds the folder
// it first says so (the marker "waits"), then saves, waiting for its turn. 0 when saved.
const ChildProgram kWaitingSave("WaitingSave", [](const QStringList& arguments) {
    const QString world = arguments.value(0);
    squareworld::OfColour(arguments.value(2), "wall", arguments.value(1).toUInt(nullptr, 16));
    const QByteArray target = QFile::encodeName(world);
    const int32_t probe = QOR_engine_hold_save_folder(target.constData(), 0);
    if (probe == QOR_SAVE_FOLDER_BUSY)
        Touch(Marker(world, "waits"));
    else if (probe > 0)
        QOR_engine_release_save_folder(probe);
    if (arguments.value(3) == QStringLiteral("steps"))
        return savesteps::InSteps(world) ? 0 : 1;
    return QOR_engine_save(target.constData(), 0, 4611) == 1 ? 0 : 1;
});

struct TwoSaves {
    const char* name;
    Way first, second;
};

void PrintTo(const TwoSaves& c, std::ostream* out) {
    *out << c.name;
}

const char* WayName(Way way) {
    return way == Way::Steps ? "steps" : "engine";
}

class SavesAtOnce : public ::testing::TestWithParam<TwoSaves> {
protected:
    void TearDown() override { QOR_engine_close(); }
    QTemporaryDir dir;
};

} // namespace

// x chooses its names while the folder is empty and is stopped there; y starts meanwhile. Each
// world whose save succeeded opens with its own picture.
TEST_P(SavesAtOnce, EachWorldOpensWithItsOwnPicture) {
    const QString folder = dir.filePath(QStringLiteral("level"));
    QDir().mkpath(folder);
    const QString x = QDir(folder).filePath(QStringLiteral("x.wld"));
    const QString y = QDir(folder).filePath(QStringLiteral("y.wld"));
    const QString art = dir.filePath(QStringLiteral("art"));
    constexpr QRgb kRed = 0xffc02020, kBlue = 0xff2020c0;

    ChildProgram::Started first = ChildProgram::Start(
        "StoppedSave", {x, QString::number(kRed, 16), art, QString::fromLatin1(WayName(GetParam().first))});
    ASSERT_TRUE(Eventually([&] { return QFileInfo::exists(Marker(x, "named")) || first.Ended(); }));
    ASSERT_TRUE(QFileInfo::exists(Marker(x, "named")));
    ChildProgram::Started second = ChildProgram::Start(
        "WaitingSave", {y, QString::number(kBlue, 16), art, QString::fromLatin1(WayName(GetParam().second))});
    // y waits for x's turn to end, or (were there no turns) saves whole meanwhile.
    ASSERT_TRUE(Eventually([&] { return QFileInfo::exists(Marker(y, "waits")) || second.Ended(); }));
    Touch(Marker(x, "go"));
    const int xSaved = first.Wait(kCeiling).Code();
    const int ySaved = second.Wait(kCeiling).Code();

    EXPECT_EQ(0, xSaved);
    EXPECT_EQ(0, ySaved);
    EXPECT_TRUE(QFileInfo::exists(Marker(y, "waits")));
    if (xSaved == 0) {
        EXPECT_EQ(QColor(kRed).name().toStdString(),
                  QColor(squareworld::ShownColour(x)).name().toStdString());
    }
    if (ySaved == 0) {
        EXPECT_EQ(QColor(kBlue).name().toStdString(),
                  QColor(squareworld::ShownColour(y)).name().toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("bitmaps/.kestrom-lock"))));
}

INSTANTIATE_TEST_SUITE_P(Ways, SavesAtOnce,
                         ::testing::Values(TwoSaves{"EngineThenEngine", Way::Engine, Way::Engine},
                                           TwoSaves{"StepsThenEngine", Way::Steps, Way::Engine},
                                           TwoSaves{"EngineThenSteps", Way::Engine, Way::Steps},
                                           TwoSaves{"StepsThenSteps", Way::Steps, Way::Steps}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Holds the folder of the world (argument 1) and is killed while it holds it.
const ChildProgram kKilledHolder("KilledHolder", [](const QStringList& arguments) {
    if (QOR_engine_hold_save_folder(QFile::encodeName(arguments.value(0)).constData(), 0) <= 0)
        return 1;
    raise(SIGKILL);
    return 2;
});

} // namespace

// The system lets go of a killed save's turn: the next save takes it at once, and the lock file it
// left goes with the next save or the next open of a world of the folder.
TEST(SaveFolderTurn, AKilledSaveHoldsUpNoOne) {
    QTemporaryDir dir;
    const QString world = dir.filePath(QStringLiteral("level/level.wld"));
    const QString lock = dir.filePath(QStringLiteral("level/bitmaps/.kestrom-lock"));
    QDir().mkpath(dir.filePath(QStringLiteral("level")));
    squareworld::OfColour(dir.filePath(QStringLiteral("art")), "wall", 0xffc02020);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "then opened" : "then saved");
        ASSERT_TRUE(ChildProgram::Run("KilledHolder", {world}, kCeiling).KilledBy(SIGKILL));
        ASSERT_TRUE(QFileInfo::exists(lock));
        const int32_t held = QOR_engine_hold_save_folder(QFile::encodeName(world).constData(), 0);
        EXPECT_GT(held, 0);
        EXPECT_EQ(1, QOR_engine_release_save_folder(held));
        EXPECT_FALSE(QFileInfo::exists(lock));

        ASSERT_TRUE(ChildProgram::Run("KilledHolder", {world}, kCeiling).KilledBy(SIGKILL));
        if (open) {
            ASSERT_EQ(1, QOR_engine_load_world(QFile::encodeName(world).constData(), "", "", 4));
        } else {
            squareworld::OfColour(dir.filePath(QStringLiteral("art")), "wall", 0xff2020c0);
            ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
        }
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
    QOR_engine_close();
}

namespace {

// Holds the folder of the world (argument 1) until told to go on (the marker "go").
const ChildProgram kHolder("Holder", [](const QStringList& arguments) {
    const QString world = arguments.value(0);
    const int32_t held = QOR_engine_hold_save_folder(QFile::encodeName(world).constData(), 0);
    if (held <= 0)
        return 1;
    Touch(Marker(world, "held"));
    if (!Eventually([&] { return QFileInfo::exists(Marker(world, "go")); }))
        return 3;
    QOR_engine_release_save_folder(held);
    return 0;
});

} // namespace

// While another process holds the folder, a hold answers busy once its wait is over, whatever
// that wait, and a save of the engine fails only past its own; within one process holds are
// counted, and the turn ends with the last.
TEST(SaveFolderTurn, IsBusyWhileAnotherProcessHoldsItAndCountedWithinOne) {
    QTemporaryDir dir;
    const QString world = dir.filePath(QStringLiteral("level/level.wld"));
    const QByteArray target = QFile::encodeName(world);
    QDir().mkpath(dir.filePath(QStringLiteral("level")));
    ChildProgram::Started holder = ChildProgram::Start("Holder", {world});
    ASSERT_TRUE(Eventually([&] { return QFileInfo::exists(Marker(world, "held")) || holder.Ended(); }));
    for (const int32_t wait : {0, 1, 50})
        EXPECT_EQ(QOR_SAVE_FOLDER_BUSY, QOR_engine_hold_save_folder(target.constData(), wait)) << wait;
    EXPECT_NE(std::string::npos, LastLogLine().find("another save")) << LastLogLine();
    Touch(Marker(world, "go"));
    EXPECT_EQ(0, holder.Wait(kCeiling).Code());

    const int32_t first = QOR_engine_hold_save_folder(target.constData(), 0);
    const int32_t second = QOR_engine_hold_save_folder(target.constData(), 0);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    squareworld::OfColour(dir.filePath(QStringLiteral("art")), "wall", 0xffc02020);
    // The engine's own save finds the folder held by its program.
    EXPECT_EQ(1, QOR_engine_save(target.constData(), 0, 4611));
    EXPECT_EQ(1, QOR_engine_release_save_folder(first));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("level/bitmaps/.kestrom-lock"))));
    EXPECT_EQ(1, QOR_engine_release_save_folder(second));
    EXPECT_EQ(0, QOR_engine_release_save_folder(second));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("level/bitmaps/.kestrom-lock"))));
    QOR_engine_close();
}

namespace {

// A lock file that is anything but a plain file, put in the folder by whoever made it.
struct BadLock {
    const char* name;
    bool (*make)(const QString& path);
};

void PrintTo(const BadLock& c, std::ostream* out) {
    *out << c.name;
}

bool MakeFolder(const QString& path) {
    return QDir().mkpath(path);
}

bool MakeDevice(const QString& path) {
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// Holds the folder of the world (argument 1), then saves it: 10 times the hold's answer's
// negation plus the save's result, so that a hang or a crash shows as such.
const ChildProgram kHoldAndSave(
    "HoldAndSave",
    [](const QStringList& arguments) {
        const QByteArray world = QFile::encodeName(arguments.value(0));
        squareworld::OfColour(arguments.value(1), "wall", 0xffc02020);
        const int32_t held = QOR_engine_hold_save_folder(world.constData(), 0);
        if (held > 0)
            return 99;
        const int32_t saved = QOR_engine_save(world.constData(), 0, 4611);
        if (LastLogLine().find("not a plain file") == std::string::npos)
            return 98;
        return -10 * held + saved;
    },
    true);

class BadLocks : public ::testing::TestWithParam<BadLock> {};

} // namespace

TEST_P(BadLocks, AreNeverOpenedAndNoSaveGoesOn) {
    QTemporaryDir dir;
    const QString world = dir.filePath(QStringLiteral("level/level.wld"));
    const QString lock = dir.filePath(QStringLiteral("level/bitmaps/.kestrom-lock"));
    QDir().mkpath(dir.filePath(QStringLiteral("level/bitmaps")));
    if (!GetParam().make(lock))
        GTEST_SKIP() << "this system cannot make the case";
    struct stat before {};
    ASSERT_EQ(0, lstat(QFile::encodeName(lock).constData(), &before));

    // In a program of its own, killed if it waits on the lock.
    EXPECT_EQ(
        10 * -QOR_SAVE_FOLDER_LOCK_REFUSED,
        ChildProgram::Run("HoldAndSave", {world, dir.filePath(QStringLiteral("art"))}, kCeiling).Code());

    struct stat after {};
    ASSERT_EQ(0, lstat(QFile::encodeName(lock).constData(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_FALSE(QFileInfo::exists(world));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadLocks,
                         ::testing::Values(BadLock{"Fifo", &MakeFifo},
                                           BadLock{"LinkToDevZero", &LinkToDevZero},
                                           BadLock{"LinkToASmallPlainFile", &LinkToSmallFile},
                                           BadLock{"Folder", &MakeFolder}, BadLock{"Device", &MakeDevice}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Writes the world aside for `world` (the folder not held), then runs `meanwhile`, then hands the
// files over to the journal: the journal's replace's answer, -1 when a step before it failed.
int32_t SaveAsideThenReplace(const QString& world, const std::function<void()>& meanwhile) {
    const QByteArray target = QFile::encodeName(world);
    QTemporaryDir aside(QFileInfo(world).absolutePath() + QStringLiteral("/.aside-XXXXXX"));
    const QString written = aside.filePath(QFileInfo(world).fileName());
    if (QOR_engine_save_aside(QFile::encodeName(written).constData(), target.constData(), 0, 4611) != 1)
        return -1;
    meanwhile();
    return savesteps::HandOver(target, aside, written);
}

// What another save writes between the save aside and the journal: a picture of the name the save
// aside chose, or one of another name, which changes only the folder's list of written files.
struct Meanwhile {
    const char* name;
    const char* picture;
};

void PrintTo(const Meanwhile& c, std::ostream* out) {
    *out << c.name;
}

class SaveInStepsWithoutTheFolder : public ::testing::TestWithParam<Meanwhile> {
protected:
    void TearDown() override { QOR_engine_close(); }
    QTemporaryDir dir;
};

} // namespace

// A program that saves in steps without holding the folder: another save between its save aside
// and its journal writes into the folder. The journal then replaces nothing (another save's
// picture, or the list that names what that save wrote), and a save aside again saves whole.
TEST_P(SaveInStepsWithoutTheFolder, ReplacesNothingAnotherSaveWroteMeanwhile) {
    const QString level = dir.filePath(QStringLiteral("level"));
    ASSERT_TRUE(QDir().mkpath(level));
    const QString art = dir.filePath(QStringLiteral("art"));
    const QString x = QDir(level).filePath(QStringLiteral("x.wld"));
    const QString y = QDir(level).filePath(QStringLiteral("y.wld"));
    const QString list = QDir(level).filePath(QStringLiteral("bitmaps/.kestrom-written"));
    constexpr QRgb kRed = 0xffc02020, kBlue = 0xff2020c0;
    const auto otherSave = [&] {
        const QByteArray picture = GetParam().picture;
        squareworld::OfColour(art, picture.constData(), kBlue);
        ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(y).constData(), 0, 4611));
    };

    squareworld::OfColour(art, "wall", kRed);
    EXPECT_EQ(0, SaveAsideThenReplace(x, otherSave));
    EXPECT_NE(std::string::npos, LastLogLine().find("changed after the world was written aside"))
        << LastLogLine();
    EXPECT_FALSE(QFileInfo::exists(x));
    EXPECT_EQ(QColor(kBlue).name().toStdString(), QColor(squareworld::ShownColour(y)).name().toStdString());
    EXPECT_TRUE(FileBytes(list).contains(QByteArray(GetParam().picture) + ".bmp"));

    squareworld::OfColour(art, "wall", kRed);
    EXPECT_EQ(1, SaveAsideThenReplace(x, [] {}));
    EXPECT_EQ(QColor(kRed).name().toStdString(), QColor(squareworld::ShownColour(x)).name().toStdString());
    EXPECT_EQ(QColor(kBlue).name().toStdString(), QColor(squareworld::ShownColour(y)).name().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Writes, SaveInStepsWithoutTheFolder,
                         ::testing::Values(Meanwhile{"APictureOfTheNameChosen", "wall"},
                                           Meanwhile{"APictureOfAnotherName", "floor"}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Saves a world of a picture (arguments: the world, an art folder) with the engine's own save.
const ChildProgram kPictureSave("PictureSave", [](const QStringList& arguments) {
    squareworld::OfColour(arguments.value(1), "wall", 0xff2020c0);
    return QOR_engine_save(QFile::encodeName(arguments.value(0)).constData(), 0, 4611) == 1 ? 0 : 1;
});

} // namespace

// A save reads what the meshes beside its world name before it takes the folder's turn: it never
// holds the turn, and other programs' saves with it, while it reads them, and reads them while
// another program holds it; once it has the turn it does not read them again. (A mesh changed
// within two seconds is read under the turn alone, as a status taken so soon would not vouch for
// what was read ahead: the test lets it settle first.)
TEST(SaveFolderTurn, IsTakenOnceTheFilesBesideTheWorldAreRead) {
    QTemporaryDir dir;
    const QString level = dir.filePath(QStringLiteral("level"));
    const QString world = QDir(level).filePath(QStringLiteral("level.wld"));
    ASSERT_TRUE(
        WriteFileBytes(QDir(level).filePath(QStringLiteral("scene.x")),
                       "xof 0303txt 0032\nMaterial M { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                       "TextureFilename { \"stone.bmp\"; } }\n"));
    sleep(3);
    const int32_t held = QOR_engine_hold_save_folder(QFile::encodeName(world).constData(), 0);
    ASSERT_GT(held, 0);
    OpenedFiles opened(level);
    ASSERT_TRUE(opened.Watching());

    ChildProgram::Started save =
        ChildProgram::Start("PictureSave", {world, dir.filePath(QStringLiteral("art"))});
    QStringList names;
    EXPECT_TRUE(Eventually([&] {
        names << opened.Names();
        return names.contains(QStringLiteral("scene.x")) || save.Ended();
    }));
    EXPECT_FALSE(save.Ended());
    EXPECT_EQ(1, QOR_engine_release_save_folder(held));
    EXPECT_EQ(0, save.Wait(kCeiling).Code());
    names << opened.Names();
    EXPECT_EQ(1, names.count(QStringLiteral("scene.x")));
    QOR_engine_close();
}
