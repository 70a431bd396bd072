#include "WorldDocumentFixture.h"
#include "app/StatusLine.h"
#include "engine/KestromLibrary.h"
#include "mainwindow/WorldSave.h"
#include "scene/Document.h"
#include "support/ChildProgram.h"
#include "support/DiskCallRecord.h"
#include "support/HangGuard.h"
#include "support/LeftSaveFolders.h"
#include "support/OtherFileSystem.h"
#include "support/SmallDisk.h"
#include "textures/TexturesPanel.h"

#include <QDirIterator>
#include <QLabel>
#include <QLayout>
#include <QLibrary>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using WorldSaveTest = WorldDocumentTest;

// Nothing of a save's temporary folder may stay beside the target.
bool NoTemporaryFolderIn(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
        .filter(QStringLiteral("orvane-save"))
        .isEmpty();
}

TEST_F(WorldSaveTest, SavedWorldReopensWithItsBitmapsAndHiddenGroupsShown) {
    const int32_t crate = AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const int32_t hidden = AddTexturedGroup("hidden", MakePicture(QStringLiteral("slate"), Qt::blue), 30);
    QOR_group_disable(hidden, 1);
    Edit();
    ASSERT_TRUE(form->windowTitle().endsWith(QStringLiteral("*]")));

    const QString world = Path(QStringLiteral("out/level.wld"));
    QDir().mkpath(Path(QStringLiteral("out")));
    AnswerDialogs({world});
    ScopedMsgBoxAnswers answers;
    form->MenuItem(QStringLiteral("mnuSave"))->trigger(); // "Untitled.wld" saves through Save As

    EXPECT_TRUE(answers.Requests().empty());
    ASSERT_TRUE(QFileInfo(world).isFile());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("out/bitmaps/wood.bmp"))).isFile());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("out/bitmaps/slate.bmp"))).isFile());
    EXPECT_TRUE(NoTemporaryFolderIn(Path(QStringLiteral("out"))));
    EXPECT_FALSE(Unsaved());
    EXPECT_EQ(world, Doc().CurrentWorldFile);
    EXPECT_EQ(Title(" - ", world), form->windowTitle());
    EXPECT_EQ(world, form->RecentFilesList()->Path(0));
    // Hidden in the editor again after the save.
    EXPECT_EQ(1, QOR_group_is_disable(hidden));
    EXPECT_EQ(0, QOR_group_is_disable(crate));

    // The first edit after Save As brings the bracket form back.
    Edit();
    EXPECT_EQ(Title(" [", world) + QStringLiteral("*]"), form->windowTitle());

    UndoRedoStack()->SetSaveMarker();
    form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
    ASSERT_FALSE(form->WorldLoaded());
    ASSERT_TRUE(LoadWorld(*form, world));
    EXPECT_EQ(Title(" [", world) + QStringLiteral("]"), form->windowTitle());
    const int32_t root = Group("the_world");
    EXPECT_EQ(root, Doc().RootGroup);
    for (const char* name : {"crate", "hidden"}) {
        const int32_t g = Group(name);
        ASSERT_NE(0, g) << name;
        EXPECT_EQ(root, QOR_group_get_father_group(g)) << name;
        EXPECT_EQ(0, QOR_group_is_disable(g)) << name;
        EXPECT_EQ(4, TextureWidth(g)) << name;
    }
    // The viewport cameras of the saved world were left out; the open made its own.
    int cameras = 0;
    for (int32_t c = QOR_camera_get_first_camera(); c; c = QOR_camera_get_next_camera(c))
        ++cameras;
    EXPECT_EQ(4, cameras);
    EXPECT_DOUBLE_EQ(40.0, Doc().WorldSize);
}

// A save that fails at any step is reported, keeps the unsaved mark and leaves the old target
// file as it was.
struct FailureCase {
    const char* name;
    // Prepares the target folder; returns the world path to save to.
    QString (*prepare)(const QString& folder);
    std::function<void(SaveStage, const QString&)> hook;
};

QString PlainFileNamedBitmaps(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("bitmaps")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return QDir(folder).filePath(QStringLiteral("level.wld"));
}

QString FolderThatIsAFile(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("notes.txt")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return QDir(folder).filePath(QStringLiteral("notes.txt/level.wld"));
}

QString PlainTarget(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("level.wld"));
}

class WorldSaveFailure : public WorldDocumentTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    void TearDown() override {
        SetSaveStageHook(nullptr);
        WorldDocumentTest::TearDown();
    }
};

TEST_P(WorldSaveFailure, IsReportedAndKeepsTheOldFileAndTheUnsavedMark) {
    const int32_t hidden = AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    QOR_group_disable(hidden, 1);
    const QString folder = Path(QStringLiteral("target"));
    QDir().mkpath(folder);
    const QString world = GetParam().prepare(folder);
    if (QFileInfo(QFileInfo(world).absolutePath()).isDir())
        Write(world, "old world");
    Doc().CurrentWorldFile = world;
    Edit();
    SetSaveStageHook(GetParam().hook);

    ScopedMsgBoxAnswers answers;
    mnuSave_Click(*form);

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(vbOKOnly | vbCritical, answers.Requests()[0].style);
    EXPECT_TRUE(answers.Requests()[0].prompt.contains(QStringLiteral("level.wld")));
    EXPECT_TRUE(Unsaved());
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("*]")));
    EXPECT_FALSE(form->IsBusy());
    EXPECT_EQ(1, QOR_group_is_disable(hidden));
    if (QFileInfo(folder).isDir()) {
        EXPECT_TRUE(NoTemporaryFolderIn(folder));
    }
    if (QFileInfo(world).isFile()) {
        EXPECT_EQ(QByteArray("old world"), Contents(world));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WorldSaveFailure,
    ::testing::Values(FailureCase{"TargetFolderIsAFile", &FolderThatIsAFile, nullptr},
                      FailureCase{"BitmapsIsAPlainFile", &PlainFileNamedBitmaps, nullptr},
                      // The engine cannot write its file where a folder of that name stands.
                      FailureCase{"EngineCannotWrite", &PlainTarget,
                                  [](SaveStage stage, const QString& temp) {
                                      if (stage == SaveStage::BeforeEngineSave)
                                          QDir(temp).mkdir(QStringLiteral("level.wld"));
                                  }},
                      // The temporary folder is taken away and a file put in its place before the moves.
                      FailureCase{"TemporaryFolderReplacedByAFile", &PlainTarget,
                                  [](SaveStage stage, const QString& temp) {
                                      if (stage != SaveStage::BeforeMovingIntoPlace)
                                          return;
                                      QDir(temp).removeRecursively();
                                      QFile file(temp);
                                      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The world file the engine wrote cannot be moved into place, as a folder stands in its way
// under its name; the bitmaps are in place by then.
void BlockTheWorldFileFromItsPlace() {
    SetSaveStageHook([](SaveStage stage, const QString& temp) {
        if (stage != SaveStage::BeforeMovingIntoPlace)
            return;
        const QString written = QDir(temp).filePath(QStringLiteral("level.wld"));
        EXPECT_TRUE(QFile::remove(written));
        EXPECT_TRUE(QDir().mkpath(written + QStringLiteral("/inside")));
    });
}

TEST_F(WorldSaveTest, ASaveWhoseWorldFileCannotBePutInPlaceLeavesEveryOldFile) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    AddTexturedGroup("roof", MakePicture(QStringLiteral("slate"), Qt::blue), 30);
    const QString folder = Path(QStringLiteral("target"));
    QDir().mkpath(folder + QStringLiteral("/bitmaps"));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    Write(world, "old world");
    Write(QDir(folder).filePath(QStringLiteral("bitmaps/wood.bmp")), "old picture");
    Doc().CurrentWorldFile = world;
    Edit();
    BlockTheWorldFileFromItsPlace();
    ScopedMsgBoxAnswers answers;
    mnuSave_Click(*form);
    SetSaveStageHook(nullptr);

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(vbOKOnly | vbCritical, answers.Requests()[0].style);
    EXPECT_TRUE(Unsaved());
    EXPECT_EQ(QByteArray("old world"), Contents(world));
    EXPECT_EQ(QByteArray("old picture"), Contents(QDir(folder).filePath(QStringLiteral("bitmaps/wood.bmp"))));
    // A bitmap that had no old file is gone again.
    EXPECT_EQ(QStringList{QStringLiteral("wood.bmp")},
              QDir(folder + QStringLiteral("/bitmaps")).entryList(QDir::Files | QDir::Hidden));
    EXPECT_TRUE(NoTemporaryFolderIn(folder));

    // The next save goes through and replaces the world file. The old picture is named by no world
    // (the old file is none of this engine's), so it stays as it is and the new one goes beside it.
    mnuSave_Click(*form);
    EXPECT_FALSE(Unsaved());
    EXPECT_NE(QByteArray("old world"), Contents(world));
    EXPECT_EQ(QByteArray("old picture"), Contents(QDir(folder).filePath(QStringLiteral("bitmaps/wood.bmp"))));
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("bitmaps/wood_2.bmp"))).isFile());
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("bitmaps/slate.bmp"))).isFile());
}

// The bitmaps folder a link to another disk: a save that fails part-way still puts back every
// old bitmap, which were kept on their own disk.
TEST_F(WorldSaveTest, ASaveThatFailsWithItsBitmapsOnAnotherDiskLeavesEveryOldFile) {
    SmallDisk disk(4 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    AddTexturedGroup("roof", MakePicture(QStringLiteral("slate"), Qt::blue), 30);
    const QString folder = Path(QStringLiteral("target"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(disk.Path(), QDir(folder).filePath(QStringLiteral("bitmaps"))));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    Write(world, "old world");
    Write(QDir(disk.Path()).filePath(QStringLiteral("wood.bmp")), "old wood");
    Write(QDir(disk.Path()).filePath(QStringLiteral("slate.bmp")), "old slate");
    const auto before = disk.Contents();
    Doc().CurrentWorldFile = world;
    Edit();
    BlockTheWorldFileFromItsPlace();
    ScopedMsgBoxAnswers answers;
    mnuSave_Click(*form);
    SetSaveStageHook(nullptr);

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_TRUE(Unsaved());
    EXPECT_EQ(QByteArray("old world"), Contents(world));
    EXPECT_EQ(QByteArray("old wood"), Contents(QDir(disk.Path()).filePath(QStringLiteral("wood.bmp"))));
    EXPECT_EQ(QByteArray("old slate"), Contents(QDir(disk.Path()).filePath(QStringLiteral("slate.bmp"))));
    EXPECT_EQ(before, disk.Contents());
    EXPECT_TRUE(NoTemporaryFolderIn(folder));

    // The next save goes through onto their disk; pictures no world names stay beside the new ones.
    mnuSave_Click(*form);
    EXPECT_FALSE(Unsaved());
    EXPECT_EQ(QByteArray("old wood"), Contents(QDir(disk.Path()).filePath(QStringLiteral("wood.bmp"))));
    EXPECT_TRUE(QFileInfo(QDir(disk.Path()).filePath(QStringLiteral("wood_2.bmp"))).isFile());
    ASSERT_TRUE(LoadWorld(*form, world));
    EXPECT_EQ(4, TextureWidth(Group("crate")));
}

// Worlds saved in one folder, each with a picture named wall: a save never changes the picture
// another world shows, whether the two pictures differ or hold the same bytes, and saving a world
// again over itself rewrites only its own file, so the folder stops growing.
struct SharedWallCase {
    const char* name;
    std::vector<std::pair<const char*, QRgb>> saves; // the world file, the wall's colour
    int files;                                       // in the bitmaps folder at the end
};

void PrintTo(const SharedWallCase& c, std::ostream* out) {
    *out << c.name;
}

// Worlds whose group "crate" shows a picture named wall of one colour, saved in the editor.
class WallWorlds : public WorldSaveTest {
protected:
    // A new world showing the colour's wall (or picture of another name), saved as the world file
    // without a question.
    void SaveWall(const QString& world, const QColor& colour, const QString& name = QStringLiteral("wall")) {
        NewWorld(*form, true);
        QDir().mkpath(Path(colour.name()));
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        const QString file = QDir(Path(colour.name())).filePath(name + QStringLiteral(".bmp"));
        ASSERT_TRUE(picture.save(file, "BMP"));
        AddTexturedGroup("crate", file, 0);
        Doc().CurrentWorldFile = world;
        Edit();
        ScopedMsgBoxAnswers answers;
        mnuSave_Click(*form);
        ASSERT_TRUE(answers.Requests().empty());
        ASSERT_FALSE(Unsaved());
    }
    // The open world's crate picture turned green, and saved as the user saves: Ctrl+S, without a
    // question.
    void TurnTheCrateGreenAndPressCtrlS() {
        const int32_t picture = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(Group("crate")));
        ASSERT_EQ(1, QOR_bitmap_set_palette_color(picture, QOR_bitmap_get_memory(picture)[0], 0, 255, 0));
        Edit();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        {
            ScopedMsgBoxAnswers answers;
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(answers.Requests().empty());
        }
        ASSERT_FALSE(Unsaved());
    }
    // The name of the bitmap the crate shows once the world is opened: its file without ".bmp".
    QString ShownWall(const QString& world) {
        EXPECT_TRUE(LoadWorld(*form, world));
        return QString::fromStdString(
            Name(QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(Group("crate")))));
    }
    // The colour of the picture the crate shows once the world is opened.
    QColor ShownColour(const QString& world) {
        return QImage(ShownWall(world) + QStringLiteral(".bmp")).pixelColor(1, 1);
    }
    // The names the Textures panel lists for the open world's pictures.
    static QStringList ListedPictures() {
        const QTreeWidgetItem* pictures = TexturesPanel::Instance()->trwTextures->topLevelItem(0);
        QStringList names;
        for (int i = 0; pictures && i < pictures->childCount(); ++i)
            names << pictures->child(i)->text(0);
        return names;
    }
};

class SharedWalls : public WallWorlds, public ::testing::WithParamInterface<SharedWallCase> {};

TEST_P(SharedWalls, EachWorldOpensWithThePictureItWasLastSavedWith) {
    const QString folder = Path(QStringLiteral("shared"));
    QDir().mkpath(folder);
    const auto shownColour = [&](const QString& world) {
        return QImage(ShownWall(world) + QStringLiteral(".bmp")).pixelColor(1, 1);
    };
    // After every save, every world saved so far shows the picture it was last saved with: a save
    // that changed another's would be hidden by that world's own later save.
    std::map<std::string, QRgb> last;
    for (const auto& [world, colour] : GetParam().saves) {
        SCOPED_TRACE(world);
        ASSERT_NO_FATAL_FAILURE(SaveWall(QDir(folder).filePath(QString::fromLatin1(world)), QColor(colour)));
        last[world] = colour;
        for (const auto& [saved, shown] : last)
            EXPECT_EQ(QColor(shown), shownColour(QDir(folder).filePath(QString::fromStdString(saved))))
                << saved;
    }
    EXPECT_EQ(GetParam().files,
              QDir(QDir(folder).filePath(QStringLiteral("bitmaps"))).entryList(QDir::Files).size());
}

INSTANTIATE_TEST_SUITE_P(Sequences, SharedWalls,
                         ::testing::Values(SharedWallCase{"OwnPicturesOfOneName",
                                                          {{"first.wld", qRgb(255, 0, 0)},
                                                           {"second.wld", qRgb(0, 0, 255)},
                                                           {"second.wld", qRgb(0, 255, 0)},
                                                           {"first.wld", qRgb(255, 255, 0)}},
                                                          2},
                                           SharedWallCase{"TheSamePictureThenOneChanged",
                                                          {{"first.wld", qRgb(255, 0, 0)},
                                                           {"second.wld", qRgb(255, 0, 0)},
                                                           {"second.wld", qRgb(0, 0, 255)},
                                                           {"second.wld", qRgb(0, 255, 0)}},
                                                          2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Open c, Save As onto d; open d, Save As onto c; three times: each save writes over what the
// world it replaces alone named, so the folder keeps two pictures under their first names, and
// each world opens with the picture it was saved with, listed in the Textures panel by the name it
// had (d's in wall_2.bmp as wall).
TEST_F(WallWorlds, SavingAsBackAndForthNeitherGrowsTheFolderNorRenamesThePictures) {
    const QString folder = Path(QStringLiteral("shared"));
    QDir().mkpath(folder);
    const QString c = QDir(folder).filePath(QStringLiteral("c.wld"));
    const QString d = QDir(folder).filePath(QStringLiteral("d.wld"));
    for (const auto& [world, colour] : {std::pair{c, QColor(Qt::red)}, std::pair{d, QColor(Qt::blue)}})
        ASSERT_NO_FATAL_FAILURE(SaveWall(world, colour));
    const auto shown = [&](const QString& world) { return QFileInfo(ShownWall(world)).fileName(); };
    const QStringList first = {shown(c), shown(d)};
    ASSERT_EQ(QStringLiteral("wall_2"), first[1]);
    EXPECT_EQ(QStringList{QStringLiteral("wall")}, ListedPictures());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        for (const auto& [from, to] : {std::pair{c, d}, std::pair{d, c}}) {
            ASSERT_TRUE(LoadWorld(*form, from));
            AnswerDialogs({to});
            ScopedMsgBoxAnswers answers({vbYes}); // the file exists: replace it
            mnuSaveAs_Click(*form);
            ASSERT_EQ(1u, answers.Requests().size());
            ASSERT_EQ(to, Doc().CurrentWorldFile);
        }
        EXPECT_EQ(2, QDir(QDir(folder).filePath(QStringLiteral("bitmaps"))).entryList(QDir::Files).size())
            << QDir(QDir(folder).filePath(QStringLiteral("bitmaps")))
                   .entryList(QDir::Files)
                   .join(' ')
                   .toStdString();
        // What the Textures panel lists is the name the picture had.
        for (const QString& world : {c, d}) {
            EXPECT_TRUE(first.contains(shown(world))) << shown(world).toStdString();
            EXPECT_EQ(QStringList{QStringLiteral("wall")}, ListedPictures()) << world.toStdString();
        }
    }
}

// A world moved out of its folder for a while, or kept through a link whose disk is away, keeps
// its picture through the editor's saves of another world there, Ctrl+S among them.
TEST_F(WallWorlds, AWorldAwayFromItsFolderKeepsItsPictureThroughTheEditorsSaves) {
    const QString folder = Path(QStringLiteral("shared"));
    QDir().mkpath(folder);
    QDir().mkpath(Path(QStringLiteral("disk")));
    const QString moved = QDir(folder).filePath(QStringLiteral("moved.wld"));
    const QString linked = QDir(folder).filePath(QStringLiteral("linked.wld"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("disk/linked.wld")), linked));
    ASSERT_NO_FATAL_FAILURE(SaveWall(moved, Qt::red));
    ASSERT_NO_FATAL_FAILURE(SaveWall(linked, Qt::yellow, QStringLiteral("brick")));
    ASSERT_TRUE(QFile::rename(moved, Path(QStringLiteral("moved.wld"))));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("disk")), Path(QStringLiteral("disk-away"))));

    const QString other = QDir(folder).filePath(QStringLiteral("other.wld"));
    ASSERT_NO_FATAL_FAILURE(SaveWall(other, Qt::blue, QStringLiteral("floor")));
    ASSERT_NO_FATAL_FAILURE(TurnTheCrateGreenAndPressCtrlS());

    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("moved.wld")), moved));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("disk-away")), Path(QStringLiteral("disk"))));
    // Every picture is there: no world opens with a message of pictures not found.
    ScopedMsgBoxAnswers answers;
    EXPECT_EQ(QColor(Qt::red), ShownColour(moved));
    EXPECT_EQ(QColor(Qt::yellow), ShownColour(linked));
    EXPECT_EQ(QColor(Qt::green), ShownColour(other));
    EXPECT_TRUE(answers.Requests().empty());
}

// Another save holds the world's folder (another editor's, say): the save waits for it, telling
// the user in the status line in the interface language, and goes on once that save has ended; a
// user who stops waiting is told why nothing was written. The folder may be of another letter case
// ("Bitmaps"): it is the one both saves take turns on, and the one the user is told of. However
// long the folder's path, the waiting text shows whole, the path shortened in its middle where the
// window is too narrow for it, and the panel's tool tip holds it whole.
struct WaitingCase {
    const char* name;
    int32_t language;
    const char* bitmaps; // the name of the world's bitmaps folder
    int depth = 0;       // how many folders of 100 characters the world lies in beneath "target"
};

void PrintTo(const WaitingCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveWaitingForAnother : public WorldSaveTest, public ::testing::WithParamInterface<WaitingCase> {
protected:
    void SetUp() override {
        WorldSaveTest::SetUp();
        if (GetParam().language == 407) {
#ifdef ORVANE_GERMAN_COMPONENT
            ASSERT_NO_FATAL_FAILURE(InstallGerman());
#endif
            SetAppLCID(407);
            ASSERT_EQ(407, APP_LCID);
        }
        AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
        QDir().mkpath(Bitmaps());
        Doc().CurrentWorldFile = World();
        Edit();
    }
    void TearDown() override {
        SetSaveWaitPatience(std::chrono::seconds(20));
        WorldSaveTest::TearDown();
    }

    QString Folder() const {
        QString folder = QStringLiteral("target/");
        for (int i = 0; i < GetParam().depth; ++i)
            folder += QString(99, QLatin1Char('a' + i)) + QLatin1Char('/');
        return Path(folder);
    }
    QString World() const {
        return QDir(Folder()).filePath(QStringLiteral("level.wld"));
    }
    QString Bitmaps() const {
        return QDir(Folder()).filePath(QLatin1String(GetParam().bitmaps));
    }
    QString WaitingText() const {
        return GetLocaleString(920).arg(QDir::toNativeSeparators(Bitmaps()));
    }

    // The folder held as another process's save holds it: a lock of its own on the lock file.
    struct OtherSave {
        int fd = -1;
        explicit OtherSave(const QString& bitmaps) {
            fd =
                ::open(QFile::encodeName(QDir(bitmaps).filePath(QStringLiteral(".kestrom-lock"))).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            EXPECT_EQ(0, flock(fd, LOCK_EX | LOCK_NB));
        }
        ~OtherSave() { End(); }
        void End() {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    };
};

// The panels of the status bar that do not show their whole text: narrower than a label of that
// text and frame asks for, or reaching past the bar's end. A panel stepped aside shows nothing.
QStringList CutPanels(Form1& form) {
    form.StatusBar1()->layout()->activate();
    QStringList cut;
    for (int n = 1; n <= 6; ++n) {
        const QLabel* panel = form.StatusPanel(n);
        if (!panel->isVisible())
            continue;
        QLabel alone(panel->text());
        alone.setFrameShape(panel->frameShape());
        alone.setFont(panel->font());
        if (panel->width() < alone.minimumSizeHint().width() ||
            panel->geometry().right() >= form.StatusBar1()->width())
            cut << QStringLiteral("%1 \"%2\"").arg(n).arg(panel->text());
    }
    return cut;
}

TEST_P(SaveWaitingForAnother, SaysSoAndGoesOnOnceTheOtherHasEnded) {
    OtherSave other(Bitmaps());
    // The window in its first size, its least.
    ASSERT_EQ(form->minimumWidth(), form->width());
    QStringList shown, cut;
    QString waitingShown, waitingTip;
    const Connection listening =
        GetStatusLine().PanelTextChanged.Connect([&](int panel, const QString& text) {
            if (panel != 6)
                return;
            shown << text;
            // Every text of the save, the waiting one among them, shows whole.
            if (!text.isEmpty())
                cut << CutPanels(*form);
            if (text == WaitingText()) {
                waitingShown = form->StatusPanel(6)->text();
                waitingTip = form->StatusPanel(6)->toolTip();
                other.End();
            }
        });
    ScopedMsgBoxAnswers answers;
    mnuSave_Click(*form);

    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_TRUE(shown.contains(WaitingText())) << shown.join('|').toStdString();
    EXPECT_EQ(QStringList(), cut);
    // The words around the folder stay; only the path may be shortened, in its middle.
    const QStringList around = GetLocaleString(920).split(QStringLiteral("%1"));
    ASSERT_EQ(2, around.size());
    const QString folder = QDir::toNativeSeparators(Bitmaps());
    EXPECT_TRUE(waitingShown.startsWith(around[0] + folder.left(1))) << waitingShown.toStdString();
    EXPECT_TRUE(waitingShown.endsWith(QDir::separator() + QLatin1String(GetParam().bitmaps) + around[1]))
        << waitingShown.toStdString();
    if (GetParam().depth > 0) {
        EXPECT_TRUE(waitingShown.contains(QChar(0x2026))) << waitingShown.toStdString();
    }
    EXPECT_EQ(folder, waitingTip);
    EXPECT_EQ(QString(), form->StatusPanel(6)->toolTip());
    EXPECT_FALSE(Unsaved());
    EXPECT_EQ(QString(), GetStatusLine().PanelText(6));
    EXPECT_FALSE(QFileInfo::exists(QDir(Bitmaps()).filePath(QStringLiteral(".kestrom-lock"))));
    ASSERT_TRUE(LoadWorld(*form, World()));
    EXPECT_EQ(4, TextureWidth(Group("crate")));
}

TEST_P(SaveWaitingForAnother, AsksWhetherToWaitOnAndFailsSayingWhyWhenTheUserStops) {
    const OtherSave other(Bitmaps());
    SetSaveWaitPatience(std::chrono::milliseconds(0));
    // Wait on once, then no more.
    ScopedMsgBoxAnswers answers({vbYes, vbNo, vbOK});
    mnuSave_Click(*form);

    ASSERT_EQ(3u, answers.Requests().size());
    const QString folder = QDir::toNativeSeparators(Bitmaps());
    for (int i : {0, 1}) {
        EXPECT_EQ(GetLocaleString(921).arg(folder), answers.Requests()[i].prompt);
        EXPECT_EQ(vbYesNo | vbInformation, answers.Requests()[i].style);
    }
    EXPECT_TRUE(answers.Requests()[2].prompt.contains(GetLocaleString(922).arg(folder)))
        << answers.Requests()[2].prompt.toStdString();
    EXPECT_EQ(vbOKOnly | vbCritical, answers.Requests()[2].style);
    EXPECT_TRUE(Unsaved());
    EXPECT_FALSE(QFileInfo::exists(World()));
    EXPECT_EQ(QString(), GetStatusLine().PanelText(6));
    EXPECT_FALSE(form->IsBusy());
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveWaitingForAnother,
                         ::testing::Values(WaitingCase{"English", 409, "bitmaps"},
                                           WaitingCase{"German", 407, "bitmaps"},
                                           WaitingCase{"EnglishIntoAFolderOfAnotherCase", 409, "Bitmaps"},
                                           WaitingCase{"EnglishInALongPath", 409, "bitmaps", 3},
                                           WaitingCase{"GermanInALongPath", 407, "bitmaps", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saves a world of its own (argument 2) showing the picture file given (argument 3) into the
// folder of the world (argument 1), when no other save holds that folder: 2 when one did (nothing
// written), 0 when it saved, 1 when it failed.
const ChildProgram kSaveUnlessHeld("SaveUnlessHeld", [](const QStringList& arguments) {
    const int32_t held = QOR_engine_hold_save_folder(QFile::encodeName(arguments.value(0)).constData(), 0);
    if (held == QOR_SAVE_FOLDER_BUSY)
        return 2;
    if (held <= 0)
        return 1;
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, QOR_group_create("shed"));
    const double corners[3][2] = {{0, 0}, {0, 1}, {1, 1}};
    for (const auto& c : corners) {
        const double rec[6] = {c[0], c[1], 0, c[0], c[1], 0};
        QOR_polygon_add_point(polygon, rec);
    }
    QOR_polygon_set_bitmap_fill(polygon,
                                QOR_bitmap_load(QFile::encodeName(arguments.value(2)).constData(), -1));
    const int32_t saved =
        QOR_engine_save(QFile::encodeName(arguments.value(1)).constData(), 0, WorldSaveFlags);
    QOR_engine_release_save_folder(held);
    return saved == 1 ? 0 : 1;
});

// The colour of the first texel of the first polygon's bitmap in the group.
QColor FirstTexel(int32_t group) {
    const int32_t bitmap = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(group));
    const uint8_t* texels = QOR_bitmap_get_memory(bitmap);
    uint8_t r = 0, g = 0, b = 0;
    if (!texels || QOR_bitmap_index_to_rgb(bitmap, texels[0], &r, &g, &b) != 1)
        return QColor();
    return QColor(r, g, b);
}

// The editor holds its world's folder from before it chooses its file names until its files are in
// place: another program that would save a world into the folder meanwhile, its picture of the
// same name, finds the folder held at every stage of the editor's save and writes nothing.
TEST_F(WorldSaveTest, HoldsItsFolderAgainstAnotherProgramThroughoutItsSave) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    QDir().mkpath(Path(QStringLiteral("art/theirs")));
    const QString theirs = MakePicture(QStringLiteral("theirs/wood"), Qt::blue);
    const QString world = Path(QStringLiteral("target/level.wld"));
    const QString other = Path(QStringLiteral("target/other.wld"));
    QDir().mkpath(Path(QStringLiteral("target")));
    Doc().CurrentWorldFile = world;
    Edit();
    std::vector<int> answers;
    SetSaveStageHook([&](SaveStage, const QString&) {
        answers.push_back(
            ChildProgram::Run("SaveUnlessHeld", {world, other, theirs}, std::chrono::seconds(60)).Code());
    });
    ScopedMsgBoxAnswers told;
    mnuSave_Click(*form);
    SetSaveStageHook(nullptr);

    EXPECT_TRUE(told.Requests().empty());
    EXPECT_FALSE(Unsaved());
    EXPECT_EQ(std::vector<int>(4, 2), answers);
    EXPECT_FALSE(QFileInfo::exists(other));
    ASSERT_TRUE(LoadWorld(*form, world));
    EXPECT_EQ(QColor(Qt::red), FirstTexel(Group("crate")));
}

// The picture files the open world shows, group by group (relative to the folder), with their
// bytes.
std::map<std::string, std::pair<QString, QByteArray>> ShownFiles(const QString& folder) {
    std::map<std::string, std::pair<QString, QByteArray>> shown;
    for (const char* group : {"crate", "stone"}) {
        char name[4096] = {};
        QOR_entity_get_name(
            QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(QOR_group_get_using_name(group))), name,
            static_cast<int32_t>(sizeof name));
        QFile file(QString::fromLocal8Bit(name) + QStringLiteral(".bmp"));
        shown[group] = {QDir(folder).relativeFilePath(file.fileName()),
                        file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()};
    }
    return shown;
}

// The world's bitmaps folder is "Bitmaps", as worlds copied from a disk blind to letter case keep
// it: worlds a and b there show wall.bmp and rock.bmp from it. The editor's saves, Ctrl+S of a
// and Save As of a new world into the folder, write there too: b keeps opening the same files, no
// second folder "bitmaps" comes up that the open would look in first, and the saved worlds open
// with their own pictures.
TEST_F(WallWorlds, AFolderOfAnotherCaseIsWhereTheSavesWrite) {
    const QString folder = Path(QStringLiteral("shared"));
    const QString a = QDir(folder).filePath(QStringLiteral("a.wld"));
    const QString b = QDir(folder).filePath(QStringLiteral("b.wld"));
    NewWorld(*form, true);
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wall"), Qt::red), 0);
    AddTexturedGroup("stone", MakePicture(QStringLiteral("rock"), Qt::blue), 30);
    QDir().mkpath(Path(QStringLiteral("made")));
    Doc().CurrentWorldFile = Path(QStringLiteral("made/a.wld"));
    Edit();
    mnuSave_Click(*form);
    ASSERT_FALSE(Unsaved());
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("Bitmaps")));
    for (const QString& world : {a, b})
        ASSERT_TRUE(QFile::copy(Path(QStringLiteral("made/a.wld")), world));
    for (const char* picture : {"wall.bmp", "rock.bmp"})
        ASSERT_TRUE(QFile::copy(Path(QStringLiteral("made/bitmaps/")) + QLatin1String(picture),
                                QDir(folder).filePath(QStringLiteral("Bitmaps/")) + QLatin1String(picture)));
    ASSERT_TRUE(LoadWorld(*form, b));
    const auto shownByB = ShownFiles(folder);
    ASSERT_EQ(QStringLiteral("Bitmaps/wall.bmp"), shownByB.at("crate").first);
    const auto expectBAsItWas = [&] {
        EXPECT_EQ(QStringList{QStringLiteral("Bitmaps")},
                  QDir(folder)
                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                      .filter(QStringLiteral("bitmaps"), Qt::CaseInsensitive));
        ASSERT_TRUE(LoadWorld(*form, b));
        EXPECT_EQ(shownByB, ShownFiles(folder));
    };

    ASSERT_TRUE(LoadWorld(*form, a));
    ASSERT_NO_FATAL_FAILURE(TurnTheCrateGreenAndPressCtrlS());
    ASSERT_NO_FATAL_FAILURE(expectBAsItWas());
    ASSERT_TRUE(LoadWorld(*form, a));
    EXPECT_TRUE(ShownFiles(folder).at("crate").first.startsWith(QStringLiteral("Bitmaps/")));
    EXPECT_EQ(QColor(Qt::green), FirstTexel(Group("crate")));

    // A new world of a picture named wall, saved as a world of the folder.
    NewWorld(*form, true);
    QDir().mkpath(Path(QStringLiteral("art/yellow")));
    AddTexturedGroup("crate", MakePicture(QStringLiteral("yellow/wall"), Qt::yellow), 0);
    AddTexturedGroup("stone", MakePicture(QStringLiteral("rock"), Qt::blue), 30);
    const QString c = QDir(folder).filePath(QStringLiteral("c.wld"));
    AnswerDialogs({c});
    {
        ScopedMsgBoxAnswers answers;
        mnuSaveAs_Click(*form);
        EXPECT_TRUE(answers.Requests().empty());
    }
    ASSERT_EQ(c, Doc().CurrentWorldFile);
    ASSERT_NO_FATAL_FAILURE(expectBAsItWas());
    ASSERT_TRUE(LoadWorld(*form, c));
    EXPECT_TRUE(ShownFiles(folder).at("crate").first.startsWith(QStringLiteral("Bitmaps/")));
    EXPECT_EQ(QColor(Qt::yellow), FirstTexel(Group("crate")));
}

// A world whose file is a link to another file system saves: the new file is written there, the
// link stays a link and the world reopens as saved.
TEST_F(WorldSaveTest, AWorldLinkedToAnotherFileSystemSaves) {
    OtherFileSystem other(dir.path());
    if (!other.Found())
        GTEST_SKIP() << other.Reason();
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString folder = Path(QStringLiteral("target"));
    QDir().mkpath(folder);
    const QString elsewhere = QDir(other.Path()).filePath(QStringLiteral("level.wld"));
    Write(elsewhere, "old world");
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    ASSERT_TRUE(QFile::link(elsewhere, world));
    Doc().CurrentWorldFile = world;
    Edit();
    ScopedMsgBoxAnswers answers;
    mnuSave_Click(*form);
    for (const auto& request : answers.Requests())
        ADD_FAILURE() << request.prompt.toStdString();
    EXPECT_FALSE(Unsaved());
    EXPECT_TRUE(QFileInfo(world).isSymLink());
    EXPECT_EQ(QStringList{QStringLiteral("level.wld")},
              QDir(other.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    ASSERT_TRUE(LoadWorld(*form, world));
    EXPECT_EQ(4, TextureWidth(Group("crate")));
}

TEST_F(WorldSaveTest, ASaveRemovesFoldersOfKilledSavesAndKeepsOnesStillRunning) {
    const QString folder = Path(QStringLiteral("target"));
    const QString killed = QDir(folder).filePath(QStringLiteral(".orvane-save-Ab12Cd"));
    const QString running = QDir(folder).filePath(QStringLiteral(".orvane-save-Ef34Gh"));
    ASSERT_TRUE(QDir().mkpath(killed + QStringLiteral("/bitmaps")));
    Write(killed + QStringLiteral("/level.wld"), "half a world");
    Write(killed + QStringLiteral("/bitmaps/wood.bmp"), "a picture");
    ASSERT_TRUE(QDir().mkpath(running));
    QLockFile lock(running + QStringLiteral("/.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    // The user's own hidden folder of another name is no business of a save.
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral(".orvane-notes"))));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    AnswerDialogs({world});

    mnuSaveAs_Click(*form);

    ASSERT_TRUE(QFileInfo(world).isFile());
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo(running).isDir());
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral(".orvane-notes"))).isDir());
    // A world without textures still gets its bitmaps folder, where the loader looks.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("bitmaps"))).isDir());
}

// Folders that killed saves left beside a world go when a world of that folder is opened or saved;
// a folder whose save still runs, and the user's own folders, stay.
// A fixture whose world, a crate with a picture, is saved with Save As to a file in a folder of
// the test's.
class CrateWorldSaved : public WorldDocumentTest {
protected:
    void SaveACrateAs(const QString& world) {
        AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
        QDir().mkpath(QFileInfo(world).absolutePath());
        AnswerDialogs({world});
        mnuSaveAs_Click(*form);
        ASSERT_EQ(world, Doc().CurrentWorldFile);
    }
};

struct LeftoverCase {
    const char* name;
    void (*run)(Form1& form, const QString& world);
};

class SaveLeftovers : public CrateWorldSaved, public ::testing::WithParamInterface<LeftoverCase> {
protected:
    // The folder of a save killed while it ran: a half-written world and the lock its save held,
    // whose owner has ended since.
    static void MakeKilledSaveFolder(const QString& path) {
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/bitmaps")));
        Write(path + QStringLiteral("/level.wld"), "half a world");
        Write(path + QStringLiteral("/bitmaps/wood.bmp"), "a picture");
        const QString lockFile = path + QStringLiteral("/.lock");
        QByteArray text;
        {
            QLockFile lock(lockFile);
            ASSERT_TRUE(lock.tryLock(0));
            text = Contents(lockFile);
        }
        QProcess ended;
        ended.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(ended.waitForStarted());
        const qint64 pid = ended.processId();
        ended.kill();
        ASSERT_TRUE(ended.waitForFinished());
        // The lock's first line is its owner.
        Write(lockFile, QByteArray::number(pid) + text.mid(text.indexOf('\n')));
        qint64 owner = 0;
        QString host;
        QString app;
        ASSERT_TRUE(QLockFile(lockFile).getLockInfo(&owner, &host, &app));
        ASSERT_EQ(pid, owner);
    }
};

TEST_P(SaveLeftovers, GoWhenTheirFolderIsOpenedOrSaved) {
    const QString folder = Path(QStringLiteral("target"));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    ASSERT_NO_FATAL_FAILURE(SaveACrateAs(world));

    const QString killed = QDir(folder).filePath(QStringLiteral(".orvane-save-Ab12Cd"));
    MakeKilledSaveFolder(killed);
    // Killed after its folder was made, before it was locked, an hour ago.
    const QString unlocked = QDir(folder).filePath(QStringLiteral(".orvane-save-Ij56Kl"));
    ASSERT_TRUE(QDir().mkpath(unlocked));
    const struct timespec anHourAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, QFile::encodeName(unlocked).constData(), anHourAgo, 0));
    // Made a moment ago by a save that is about to lock it.
    const QString making = QDir(folder).filePath(QStringLiteral(".orvane-save-Mn78Op"));
    ASSERT_TRUE(QDir().mkpath(making));
    const QString running = QDir(folder).filePath(QStringLiteral(".orvane-save-Ef34Gh"));
    ASSERT_TRUE(QDir().mkpath(running));
    QLockFile lock(running + QStringLiteral("/.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    Write(running + QStringLiteral("/level.wld"), "being written");
    const QString notes = QDir(folder).filePath(QStringLiteral(".orvane-notes"));
    ASSERT_TRUE(QDir().mkpath(notes));
    Edit();

    ScopedMsgBoxAnswers answers;
    GetParam().run(*form, world);

    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(unlocked));
    EXPECT_TRUE(QFileInfo(making).isDir());
    EXPECT_EQ(QByteArray("being written"), Contents(running + QStringLiteral("/level.wld")));
    EXPECT_TRUE(QFileInfo(notes).isDir());
    // The world came from its own file, never from a leftover's.
    EXPECT_EQ(world, Doc().CurrentWorldFile);
    EXPECT_EQ(4, TextureWidth(Group("crate")));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SaveLeftovers,
    ::testing::Values(LeftoverCase{"Open",
                                   [](Form1& f, const QString& world) { ASSERT_TRUE(LoadWorld(f, world)); }},
                      LeftoverCase{"Save", [](Form1& f, const QString&) { mnuSave_Click(f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A killed save's journal comes with the world's folder, from whoever made it: one that names a
// file outside the folder is not replayed on open or save, stays, and the user is told why.
TEST_P(SaveLeftovers, WithAJournalNamingAFileOutsideAreLeftAndReported) {
    const QString folder = Path(QStringLiteral("target"));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    ASSERT_NO_FATAL_FAILURE(SaveACrateAs(world));
    const QString victim = Path(QStringLiteral("outside/victim.txt"));
    QDir().mkpath(Path(QStringLiteral("outside")));
    Write(victim, "the user's own");
    const QString killed = QDir(folder).filePath(QStringLiteral("bitmaps/.kestrom-save-Ab12Cd"));
    ASSERT_TRUE(QDir().mkpath(killed + QStringLiteral("/old")));
    Write(killed + QStringLiteral("/old/1"), "the folder's bytes");
    const QString journal = killed + QStringLiteral("/journal");
    Write(journal, "{\"moves\": [{\"from\": \"gone.bmp\", \"to\": \"../../../outside/victim.txt\", "
                   "\"kept\": \"old/1\", \"size\": 18, \"modified\": 0}]}");
    Edit();

    ScopedMsgBoxAnswers answers;
    GetParam().run(*form, world);

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(GetLocaleString(830).arg(QDir::toNativeSeparators(killed)), answers.Requests()[0].prompt);
    EXPECT_EQ(QByteArray("the user's own"), Contents(victim));
    EXPECT_EQ(QByteArray("the folder's bytes"), Contents(killed + QStringLiteral("/old/1")));
    EXPECT_TRUE(QFileInfo(journal).isFile());
    EXPECT_EQ(world, Doc().CurrentWorldFile);
}

// What a save folder beside a world may hold in place of a journal or a lock, from a damaged disk,
// an older version or someone else's archive: opening or saving the world never waits on it (a
// FIFO would wait for a writer, a link to /dev/zero be read for ever), leaves it as it is, and
// the user is told in the interface language: of a journal not replayed at every open and save,
// of a folder that nothing takes back once.
struct HostileFolderCase {
    const char* name;
    // Makes the case in the world's folder; returns the folder the message names, or "" when this
    // system cannot make it.
    QString (*make)(const QString& folder);
    int message;
};

void PrintTo(const HostileFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileSaveFolders : public CrateWorldSaved, public ::testing::WithParamInterface<HostileFolderCase> {
protected:
    // Every entry under the folder, links not followed, with the bytes of its plain files.
    static std::map<QString, QByteArray> Tree(const QString& folder) {
        std::map<QString, QByteArray> out;
        const QFileInfo top(folder);
        if (top.isSymLink())
            out[QStringLiteral("->")] = QFile::encodeName(top.symLinkTarget());
        for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            out[QDir(folder).relativeFilePath(path)] = info.isSymLink() ? QByteArray("link")
                                                       : info.isFile()  ? Contents(path)
                                                                        : QByteArray("other");
        }
        return out;
    }
};

TEST_P(HostileSaveFolders, NeverHoldUpAnOpenOrASaveAndAreLeftAndSaid) {
    const QString folder = Path(QStringLiteral("target"));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    ASSERT_NO_FATAL_FAILURE(SaveACrateAs(world));
    const QString left = GetParam().make(folder);
    if (left.isEmpty())
        GTEST_SKIP() << "this system cannot make the case";
    const auto before = Tree(left);
    const QString told = GetLocaleString(GetParam().message).arg(QDir::toNativeSeparators(left));

    for (const char* command : {"open", "save", "open again"}) {
        SCOPED_TRACE(command);
        Edit();
        ScopedMsgBoxAnswers answers;
        {
            const HangGuard guard(std::chrono::seconds(60), std::string("the world's ") + command);
            if (std::string(command) == "save")
                mnuSave_Click(*form);
            else
                ASSERT_TRUE(LoadWorld(*form, world));
        }
        EXPECT_EQ(world, Doc().CurrentWorldFile);
        EXPECT_FALSE(Unsaved());
        // A folder that nothing takes back is told of once, a save not taken back every time.
        const bool tell =
            GetParam().message == 830 || GetParam().message == 870 || std::string(command) == "open";
        ASSERT_EQ(tell ? 1u : 0u, answers.Requests().size());
        if (tell) {
            EXPECT_EQ(told, answers.Requests()[0].prompt);
        }
        EXPECT_EQ(before, Tree(left));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, HostileSaveFolders,
    ::testing::Values(
        HostileFolderCase{"EmptyJournal",
                          [](const QString& f) { return EngineSaveWith(f, EmptyFile, nullptr); }, 830},
        HostileFolderCase{"JournalIsAFifo",
                          [](const QString& f) { return EngineSaveWith(f, MakeFifo, nullptr); }, 830},
        HostileFolderCase{"JournalLeadsToDevZero",
                          [](const QString& f) { return EngineSaveWith(f, LinkToDevZero, nullptr); }, 830},
        // A save's folder whose lock is no plain file is never opened: its message speaks of the lock.
        HostileFolderCase{"EngineLockIsAFifo",
                          [](const QString& f) { return EngineSaveWith(f, EmptyFile, MakeFifo); }, 870},
        HostileFolderCase{"EngineLockLeadsToDevZero",
                          [](const QString& f) { return EngineSaveWith(f, EmptyFile, LinkToDevZero); }, 870},
        HostileFolderCase{"EngineLockIsALinkToASmallPlainFile",
                          [](const QString& f) { return EngineSaveWith(f, EmptyFile, LinkToSmallFile); },
                          870},
        // A temporary folder holds no journal: its message speaks of its lock.
        HostileFolderCase{"EditorLockIsAFifo", [](const QString& f) { return EditorSaveWith(f, MakeFifo); },
                          832},
        HostileFolderCase{"EditorLockLeadsToDevZero",
                          [](const QString& f) { return EditorSaveWith(f, LinkToDevZero); }, 832},
        HostileFolderCase{"EditorLockIsALinkToASmallPlainFile",
                          [](const QString& f) { return EditorSaveWith(f, LinkToSmallFile); }, 832},
        // An earlier editor kept the old files its save replaced in its own folder, with a journal.
        HostileFolderCase{"EarlierEditorSave", EarlierEditorSave, 831},
        HostileFolderCase{"EngineSaveFolderIsALink",
                          [](const QString& f) {
                              const QString elsewhere = QDir(f).filePath(QStringLiteral("../elsewhere"));
                              const QString link =
                                  QDir(f).filePath(QStringLiteral("bitmaps/.kestrom-save-Zz99Yy"));
                              return QDir().mkpath(elsewhere) && QFile::link(elsewhere, link) ? link
                                                                                              : QString();
                          },
                          831}),
    [](const auto& info) { return std::string(info.param.name); });

// A mesh beside the world's folder whose picture lies beside it is cut short while the editor saves
// a world with a picture of that name there (a copy of the mesh not finished): the save writes the
// world's picture where the mesh, whole again, does not find it, and both open with their own.
TEST_F(WorldSaveTest, AMeshCutShortBesideTheWorldOpensItsOwnPictureOnceWhole) {
    std::string text = "xof 0303txt 0032\nMesh Board {\n 3; 0.0;0.0;0.0;, 4.0;0.0;0.0;, 0.0;4.0;0.0;;\n"
                       " 1; 3;0,1,2;;\n MeshTextureCoords { 3; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }\n"
                       " MeshMaterialList { 1; 1; 0;;\n  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; "
                       "0.0;0.0;0.0;; TextureFilename { \"wood.bmp\"; } }\n }\n}\n";
    for (int i = 0; i < 200; ++i)
        text += "Frame Part" + std::to_string(i) + " {\n}\n";
    const QByteArray whole = QByteArray::fromStdString(text);
    const QString mesh = Path(QStringLiteral("out/board.x"));
    QDir().mkpath(Path(QStringLiteral("out")));
    Write(mesh, whole.left(whole.size() * 9 / 10));
    ASSERT_TRUE(
        QFile::copy(MakePicture(QStringLiteral("wood"), Qt::blue), Path(QStringLiteral("out/wood.bmp"))));

    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    Edit();
    const QString world = Path(QStringLiteral("out/level.wld"));
    AnswerDialogs({world});
    ScopedMsgBoxAnswers answers;
    form->MenuItem(QStringLiteral("mnuSave"))->trigger();
    ASSERT_TRUE(QFileInfo(world).isFile());
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out/bitmaps/wood.bmp"))));

    Write(mesh, whole);
    // The first picture of the open world: its engine name and colour.
    const auto shown = [] {
        const int32_t b = QOR_bitmap_get_first_bitmap();
        char name[1024] = {};
        uint8_t r = 0, g = 0, bl = 0;
        if (b == 0 || QOR_entity_get_name(b, name, static_cast<int32_t>(sizeof name)) != 1 ||
            QOR_bitmap_index_to_rgb(b, QOR_bitmap_get_memory(b)[0], &r, &g, &bl) != 1)
            return QStringLiteral("(none)");
        return QString::fromLocal8Bit(name) + (r > bl ? QStringLiteral(" red") : QStringLiteral(" blue"));
    };
    ASSERT_TRUE(LoadWorld(*form, mesh));
    EXPECT_EQ(Path(QStringLiteral("out/wood blue")), shown());
    ASSERT_TRUE(LoadWorld(*form, world));
    EXPECT_EQ(Path(QStringLiteral("out/bitmaps/wood_2 red")), shown());
}

// A DirectX mesh of one triangle, as a user opens from another program.
const QByteArray kMesh = "xof 0303txt 0032\n"
                         "Mesh Triangle {\n"
                         " 3;\n 0.0; 0.0; 0.0;,\n 4.0; 0.0; 0.0;,\n 0.0; 4.0; 0.0;;\n"
                         " 1;\n 3; 0, 1, 2;;\n"
                         "}\n";

// A document opened from a mesh has no world file: every way of saving it goes through Save As,
// which proposes the mesh's folder and name with the world extension, and the mesh is never
// written. Cancel in that dialog stops whatever asked for the save.
struct MeshSaveCase {
    const char* name;
    void (*run)(Form1& form);
    // Whether the command goes on to close the world once the save is done.
    bool closes;
};

class MeshDocumentSave : public WorldDocumentTest, public ::testing::WithParamInterface<MeshSaveCase> {
protected:
    void SetUp() override {
        WorldDocumentTest::SetUp();
        Write(mesh, kMesh);
        AnswerDialogs({mesh});
        form->MenuItem(QStringLiteral("mnuOpenFile"))->trigger();
        ASSERT_EQ(mesh, Doc().CurrentWorldFile);
        ASSERT_NE(0, QOR_group_get_number_of_polygons(Doc().RootGroup));
        dialogs.clear();
        Edit();
    }

    const QString mesh = Path(QStringLiteral("scan.x"));
    const QString world = Path(QStringLiteral("scan.wld"));
};

TEST_P(MeshDocumentSave, ProposesAWorldBesideTheMeshAndNeverWritesTheMesh) {
    AnswerDialogs({world, QString()});
    ScopedMsgBoxAnswers answers({vbYes});
    GetParam().run(*form);

    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(FileDialogRequest::Kind::Save, dialogs[0].kind);
    EXPECT_EQ(world, dialogs[0].fileName);
    EXPECT_EQ(kMesh, Contents(mesh));
    ASSERT_TRUE(QFileInfo(world).isFile());
    EXPECT_EQ(world, form->RecentFilesList()->Path(0));
    EXPECT_EQ(GetParam().closes, !form->WorldLoaded());
    if (GetParam().closes)
        return;
    EXPECT_EQ(world, Doc().CurrentWorldFile);
    EXPECT_EQ(Title(" - ", world), form->windowTitle());
    EXPECT_FALSE(Unsaved());

    // From now on the document has its world file: Save writes it without asking.
    Edit();
    dialogs.clear();
    Write(world, "older world");
    mnuSave_Click(*form);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_NE(QByteArray("older world"), Contents(world));
    EXPECT_FALSE(Unsaved());
    ASSERT_TRUE(LoadWorld(*form, world));
    EXPECT_NE(0, QOR_group_get_number_of_polygons(Doc().RootGroup));
}

TEST_P(MeshDocumentSave, CancelInTheSaveDialogStopsTheCommand) {
    AnswerDialogs({QString()});
    ScopedMsgBoxAnswers answers({vbYes});
    GetParam().run(*form);

    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ(world, dialogs[0].fileName);
    EXPECT_TRUE(form->WorldLoaded());
    EXPECT_TRUE(Unsaved());
    EXPECT_EQ(mesh, Doc().CurrentWorldFile);
    EXPECT_EQ(kMesh, Contents(mesh));
    EXPECT_FALSE(QFileInfo::exists(world));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MeshDocumentSave,
    ::testing::Values(
        MeshSaveCase{"Save", [](Form1& f) { f.MenuItem(QStringLiteral("mnuSave"))->trigger(); }, false},
        MeshSaveCase{"SaveAs", [](Form1& f) { f.MenuItem(QStringLiteral("mnuSaveAs"))->trigger(); }, false},
        // "Save changes?" answered Yes; the open dialog that follows is cancelled.
        MeshSaveCase{"Open", [](Form1& f) { f.MenuItem(QStringLiteral("mnuOpenFile"))->trigger(); }, false},
        MeshSaveCase{"Close", [](Form1& f) { f.MenuItem(QStringLiteral("mnuCloseFile"))->trigger(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldSaveTest, TheCloseBoxOfAMeshDocumentStaysOpenWhenItsSaveDialogIsCancelled) {
    const QString mesh = Path(QStringLiteral("scan.x"));
    Write(mesh, kMesh);
    ASSERT_TRUE(LoadWorld(*form, mesh));
    Edit();
    AnswerDialogs({QString()});
    ScopedMsgBoxAnswers answers({vbYes});

    EXPECT_FALSE(form->close());

    EXPECT_EQ(1u, dialogs.size());
    ASSERT_TRUE(form->WorldLoaded());
    EXPECT_TRUE(Unsaved());
    EXPECT_EQ(kMesh, Contents(mesh));
}

// The engine reads a mesh under any name: one named like a world is not written over either.
TEST_F(WorldSaveTest, AMeshUnderAWorldNameIsNotWrittenOverWithoutTheReplaceQuestion) {
    const QString mesh = Path(QStringLiteral("scan.wld"));
    Write(mesh, kMesh);
    ASSERT_TRUE(LoadWorld(*form, mesh));
    Edit();
    AnswerDialogs({mesh, QString()});
    ScopedMsgBoxAnswers answers({vbNo});

    mnuSave_Click(*form);

    ASSERT_EQ(2u, dialogs.size());
    EXPECT_EQ(mesh, dialogs[0].fileName);
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(gStr[15], answers.Requests()[0].prompt);
    EXPECT_EQ(kMesh, Contents(mesh));
    EXPECT_TRUE(Unsaved());
}

struct SaveAsCase {
    const char* name;
    std::vector<int> answers;
    bool replaced;
    bool otherSaved;
};

class SaveAsOverExisting : public WorldDocumentTest, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAsOverExisting, AsksItsOwnQuestion) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    Edit();
    const QString existing = Path(QStringLiteral("existing.wld"));
    const QString other = Path(QStringLiteral("other.wld"));
    Write(existing, "old world");
    AnswerDialogs({existing, other});
    ScopedMsgBoxAnswers answers(GetParam().answers);

    mnuSaveAs_Click(*form);

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(gStr[15], answers.Requests()[0].prompt);
    EXPECT_EQ(vbYesNoCancel | vbInformation, answers.Requests()[0].style);
    EXPECT_EQ(GetParam().replaced, Contents(existing) != QByteArray("old world"));
    EXPECT_EQ(GetParam().otherSaved, QFileInfo(other).isFile());
    // No opens the dialog again, preset to the current name.
    EXPECT_EQ(GetParam().otherSaved ? 2u : 1u, dialogs.size());
    EXPECT_EQ(QStringLiteral("Untitled.wld"), dialogs[0].fileName);
    const QString expected =
        GetParam().replaced ? existing : (GetParam().otherSaved ? other : QStringLiteral("Untitled.wld"));
    EXPECT_EQ(expected, Doc().CurrentWorldFile);
    EXPECT_EQ(!GetParam().replaced && !GetParam().otherSaved, Unsaved());
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveAsOverExisting,
                         ::testing::Values(SaveAsCase{"Yes", {vbYes}, true, false},
                                           SaveAsCase{"No", {vbNo}, false, true},
                                           SaveAsCase{"Cancel", {vbCancel}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Save As of a new world opens where the last world was saved or opened, the first time in the
// user's documents, never in the program's folder; a cancelled dialog moves nothing.
TEST_F(WorldSaveTest, SaveAsOpensWhereTheLastDialogWasConfirmed) {
    const QString worlds = Path(QStringLiteral("worlds"));
    const QString opened = Path(QStringLiteral("opened"));
    ASSERT_TRUE(QDir().mkpath(worlds));
    ASSERT_TRUE(QDir().mkpath(opened));
    const QString first = QDir(worlds).filePath(QStringLiteral("first.wld"));
    const QString other = QDir(opened).filePath(QStringLiteral("other.wld"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto saveAsOfANewWorld = [this] {
        UndoRedoStack()->SetSaveMarker();
        NewWorld(*form, true);
        Edit();
        mnuSaveAs_Click(*form);
    };
    const auto open = [this] {
        UndoRedoStack()->SetSaveMarker();
        mnuOpenFile_Click(*form);
    };
    const struct {
        const char* what;
        std::function<void()> run;
        QString answer;
        QString opensIn;
    } steps[] = {
        {"the first Save As", saveAsOfANewWorld, first,
         QFileInfo(documents).isDir() ? documents : QDir::homePath()},
        {"Save As of a new world after it, cancelled", saveAsOfANewWorld, QString(), worlds},
        {"Save As of a new world again", saveAsOfANewWorld, other, worlds},
        {"Open, after a world was saved in another folder", open, first, opened},
        {"Save As of a new world after the open", saveAsOfANewWorld, QString(), worlds},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        dialogs.clear();
        AnswerDialogs({step.answer});
        step.run();
        ASSERT_EQ(1u, dialogs.size());
        EXPECT_EQ(QDir(step.opensIn).absolutePath(), QDir(dialogs[0].folder).absolutePath());
    }
}

TEST_F(WorldSaveTest, RelativePathSavesBesideTheWorkingFolderNotAtTheRoot) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString previous = QDir::currentPath();
    QDir().mkpath(Path(QStringLiteral("work")));
    ASSERT_TRUE(QDir::setCurrent(Path(QStringLiteral("work"))));
    AnswerDialogs({QStringLiteral("level.wld")});
    ScopedMsgBoxAnswers answers;
    mnuSaveAs_Click(*form);
    QDir::setCurrent(previous);

    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_EQ(Path(QStringLiteral("work/level.wld")), Doc().CurrentWorldFile);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("work/level.wld"))).isFile());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("work/bitmaps/wood.bmp"))).isFile());
}

TEST_F(WorldSaveTest, HoldKeepsTheUnsavedMarkAndFetchBringsTheHeldWorldBack) {
    {
        ScopedMsgBoxAnswers answers;
        form->MenuItem(QStringLiteral("mnuFetch"))->trigger();
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(gStr[60], answers.Requests()[0].prompt);
    }
    AddTexturedGroup("held", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString mine = Path(QStringLiteral("mine.wld"));
    Doc().CurrentWorldFile = mine;
    Edit();

    form->MenuItem(QStringLiteral("mnuHold"))->trigger();

    EXPECT_TRUE(QFileInfo(HoldFile()).isFile());
    EXPECT_TRUE(QFileInfo(QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("bitmaps/wood.bmp")))
                    .isFile());
    // The user's own file was not written: it still has unsaved changes.
    EXPECT_TRUE(Unsaved());
    EXPECT_EQ(mine, Doc().CurrentWorldFile);
    EXPECT_EQ(Title(" [", mine) + QStringLiteral("*]"), form->windowTitle());

    AddTexturedGroup("later", MakePicture(QStringLiteral("slate"), Qt::blue), 30);
    {
        // Confirm, then drop the unsaved changes.
        ScopedMsgBoxAnswers answers({vbOK, vbNo});
        form->MenuItem(QStringLiteral("mnuFetch"))->trigger();
        ASSERT_EQ(2u, answers.Requests().size());
        EXPECT_EQ(gStr[59], answers.Requests()[0].prompt);
        EXPECT_EQ(vbOKCancel | vbInformation, answers.Requests()[0].style);
        EXPECT_EQ(gStr[13], answers.Requests()[1].prompt);
    }
    EXPECT_NE(0, Group("held"));
    EXPECT_EQ(4, TextureWidth(Group("held")));
    EXPECT_EQ(0, Group("later"));
    EXPECT_EQ(QStringLiteral("Untitled.wld"), Doc().CurrentWorldFile);
    EXPECT_EQ(Title(" - ", QStringLiteral("Untitled.wld")), form->windowTitle());
    EXPECT_FALSE(Unsaved());

    // A held file that does not load leaves the world as it was, and says so.
    Write(HoldFile(), "not a world");
    Doc().CurrentWorldFile = mine;
    form->setWindowTitle(QStringLiteral("before"));
    {
        ScopedMsgBoxAnswers answers({vbOK});
        form->MenuItem(QStringLiteral("mnuFetch"))->trigger();
        ASSERT_EQ(2u, answers.Requests().size());
        EXPECT_TRUE(answers.Requests()[1].prompt.startsWith(gStr[2] + QLatin1Char('\n')));
    }
    EXPECT_TRUE(form->WorldLoaded());
    EXPECT_NE(0, Group("held"));
    EXPECT_EQ(mine, Doc().CurrentWorldFile);
    EXPECT_EQ(QStringLiteral("before"), form->windowTitle());
}

TEST_F(WorldSaveTest, ViewerModeSavesACopyAndStartsTheViewerWithItsPath) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    Edit();
    QString program;
    QStringList arguments;
    bool started = true;
    SetStartProgramAction([&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return started;
    });
    ScopedMsgBoxAnswers answers;
    form->MenuItem(QStringLiteral("mnuViewerMode"))->trigger();

    const QString viewerFolder =
        QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("Viewer Mode"));
    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_EQ(QDir(viewerFolder).filePath(QStringLiteral("orvane-viewer")), program);
    EXPECT_EQ(QStringList{QDir(viewerFolder).filePath(QStringLiteral("Viewer.wld"))}, arguments);
    EXPECT_TRUE(QFileInfo(QDir(viewerFolder).filePath(QStringLiteral("Viewer.wld"))).isFile());
    EXPECT_TRUE(QFileInfo(QDir(viewerFolder).filePath(QStringLiteral("bitmaps/wood.bmp"))).isFile());
    EXPECT_TRUE(Unsaved());

    // A viewer that cannot be started is said plainly.
    started = false;
    form->MenuItem(QStringLiteral("mnuViewerMode"))->trigger();
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_TRUE(answers.Requests()[0].prompt.contains(QStringLiteral("orvane-viewer")));
}

} // namespace

// A mesh from another program with a photograph as its texture: opened, saved as a world and
// opened again, its texture still shows the photograph's colours, not a handful of them.
TEST_F(WorldSaveTest, AMeshWithAPhotoTextureKeepsItsColoursThroughSaveAndReopen) {
    // Sky over a field, with the grain of a camera: thousands of colours, most of them one blue.
    QImage photo(160, 120, QImage::Format_RGB32);
    uint32_t grain = 1;
    auto noise = [&grain](int spread) {
        grain = grain * 1664525u + 1013904223u;
        return static_cast<int>((grain >> 16) % static_cast<uint32_t>(2 * spread + 1)) - spread;
    };
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y,
                           y < 70 ? qRgb(120 + y / 3 + noise(2), 170 + y / 4 + noise(2), 230 + noise(2))
                                  : qRgb(70 + x / 2 + noise(8), 110 + (y - 70) + noise(8), 40 + noise(8)));
    const QString picture = Path(QStringLiteral("field.jpg"));
    ASSERT_TRUE(photo.save(picture, "JPEG", 95));
    const QImage source = QImage(picture).convertToFormat(QImage::Format_RGB32);
    Write(Path(QStringLiteral("board.x")),
          "xof 0302txt 0032\n"
          "Mesh Board {\n"
          " 4;\n 0.0; 0.0; 0.0;, 0.0; 3.0; 0.0;, 4.0; 3.0; 0.0;, 4.0; 0.0; 0.0;;\n"
          " 2;\n 3; 0, 1, 2;,\n 3; 0, 2, 3;;\n"
          " MeshTextureCoords { 4; 0.0; 1.0;, 0.0; 0.0;, 1.0; 0.0;, 1.0; 1.0;; }\n"
          " MeshMaterialList { 1; 2; 0, 0;;\n"
          "  Material { 1.0; 1.0; 1.0; 1.0;; 0.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; TextureFilename { "
          "\"field.jpg\"; } }\n"
          " }\n"
          "}\n");
    ASSERT_TRUE(LoadWorld(*form, Path(QStringLiteral("board.x"))));
    const QString world = Path(QStringLiteral("saved/board.wld"));
    QDir().mkpath(Path(QStringLiteral("saved")));
    AnswerDialogs({world});
    mnuSaveAs_Click(*form);
    ASSERT_EQ(world, Doc().CurrentWorldFile);
    ASSERT_TRUE(LoadWorld(*form, world));

    const int32_t bitmap = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(Group("Board")));
    ASSERT_EQ(source.width(), QOR_bitmap_get_width(bitmap));
    ASSERT_EQ(source.height(), QOR_bitmap_get_height(bitmap));
    const uint8_t* columns = QOR_bitmap_get_memory(bitmap);
    ASSERT_NE(nullptr, columns);
    std::set<uint8_t> used;
    double error = 0;
    for (int x = 0; x < source.width(); ++x)
        for (int y = 0; y < source.height(); ++y) {
            const uint8_t index = columns[static_cast<size_t>(x) * source.height() + y];
            used.insert(index);
            uint8_t r = 0, g = 0, b = 0;
            ASSERT_EQ(1, QOR_bitmap_index_to_rgb(bitmap, index, &r, &g, &b));
            const QRgb want = source.pixel(x, y);
            error += std::hypot(r - qRed(want), g - qGreen(want), b - qBlue(want));
        }
    EXPECT_GT(used.size(), 150u);
    EXPECT_LT(error / (source.width() * source.height()), 6.0);
}

namespace {

using Files = std::map<QString, QByteArray>; // every file and folder under a folder

Files FilesIn(const QString& folder) {
    Files out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        QFile f(path);
        out[name] = it.fileInfo().isDir()         ? QByteArray("<folder>")
                    : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                  : "?";
    }
    return out;
}

void PutFiles(const QString& folder, const Files& files) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : files) {
        if (bytes == "<folder>") {
            QDir().mkpath(QDir(folder).filePath(name));
            continue;
        }
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

int gStage = 0, gKillAtStage = 0;

// The engine's own hook at each step of its save, from the engine library the editor loaded.
using EngineStepHook = void (*)(void (*)(int step));
EngineStepHook EngineSaveStepHook() {
    QLibrary engine(KestromLibrary::LibraryPath());
    return reinterpret_cast<EngineStepHook>(engine.resolve("_ZN7kestrom11SaveJournal11SetStepHookEPFviE"));
}

// The editor, in a program of its own, opens the world (argument 1) as the one at the path
// given (argument 2), with a change, and saves it; killed at the step given (argument 4) of the
// editor's stages (argument 3 "editor") or of the engine's save ("engine").
const ChildProgram kSaveKilled("SaveKilled", [](const QStringList& arguments) {
    TestEnvironment::ResetForMainWindow();
    const ScopedMsgBoxAnswers answers;
    SetErrorWindowRunner([] { _exit(2); });
    Form1 form;
    form.SetCommandLine(QString());
    form.Show();
    if (!LoadWorld(form, arguments.value(0)))
        return 3;
    Doc().CurrentWorldFile = arguments.value(1);
    UndoRedoStack()->Push(std::make_shared<ActionUndoRedo>(ActionCode{}));
    SetCaption(form);
    gStage = 0;
    gKillAtStage = arguments.value(3).toInt();
    if (arguments.value(2) == QStringLiteral("engine")) {
        EngineSaveStepHook()([](int) {
            if (++gStage == gKillAtStage)
                raise(SIGKILL);
        });
    } else {
        SetSaveStageHook([](SaveStage, const QString&) {
            if (++gStage == gKillAtStage)
                raise(SIGKILL);
        });
    }
    mnuSave_Click(form);
    return 0;
});

// Saves the world in a program of its own, killed at the step given; true when it was killed.
bool SaveKilled(const QString& opened, const QString& world, bool inEngine, int killAt) {
    return ChildProgram::Run(
               "SaveKilled",
               {opened, world, QLatin1String(inEngine ? "engine" : "editor"), QString::number(killAt)},
               std::chrono::seconds(60))
        .KilledBy(SIGKILL);
}

// The files of a folder without the editor's own temporary folders, which only the editor
// clears away: what a program on the engine alone sees of the world.
Files WorldFilesIn(const QString& folder) {
    Files out = FilesIn(folder);
    std::erase_if(out,
                  [](const auto& entry) { return entry.first.startsWith(QStringLiteral(".orvane-save-")); });
    return out;
}

} // namespace

// A save killed at any point, in a process of its own, leaves a folder that opens as the old world
// or as the new one, whole, with the user's own files there: in the editor, and in any program
// on the engine alone (the viewer), which knows nothing of the editor's temporary folder.
TEST_F(WorldSaveTest, ASaveKilledAnywhereOpensAsTheOldWorldOrTheNewOneWhole) {
    const int32_t crate = AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    AddTexturedGroup("roof", MakePicture(QStringLiteral("slate"), Qt::blue), 30);
    const QString folder = Path(QStringLiteral("level"));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    QDir().mkpath(folder);
    AnswerDialogs({world});
    mnuSaveAs_Click(*form);
    ASSERT_EQ(world, Doc().CurrentWorldFile);
    Write(QDir(folder).filePath(QStringLiteral("bitmaps/notes.txt")), "mine");
    const Files before = FilesIn(folder);

    // The new world: the wood recoloured, the crate moved, a shed with a new picture; saved whole
    // elsewhere to be opened before each killed save.
    const int32_t wood = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(crate));
    ASSERT_EQ(1, QOR_bitmap_set_palette_color(wood, 0, 10, 200, 10));
    const double step[3] = {0, 5, 0};
    QOR_group_move(crate, step, 0);
    AddTexturedGroup("shed", MakePicture(QStringLiteral("grass"), Qt::green), 60);
    const QString reference = Path(QStringLiteral("reference/level.wld"));
    QDir().mkpath(Path(QStringLiteral("reference")));
    AnswerDialogs({reference});
    mnuSaveAs_Click(*form);
    ASSERT_EQ(reference, Doc().CurrentWorldFile);
    const auto openNewAsLevel = [&] {
        ASSERT_TRUE(LoadWorld(*form, reference));
        Doc().CurrentWorldFile = world;
        Edit();
    };

    // The whole save, to know the new folder, the save's stages and its journal's steps.
    const EngineStepHook engineHook = EngineSaveStepHook();
    ASSERT_NE(nullptr, engineHook);
    openNewAsLevel();
    SetSaveStageHook([](SaveStage, const QString&) { ++gStage; });
    engineHook([](int) { ++gKillAtStage; });
    gStage = 0;
    gKillAtStage = 0;
    mnuSave_Click(*form);
    SetSaveStageHook(nullptr);
    engineHook(nullptr);
    ASSERT_FALSE(Unsaved());
    const int stages = gStage;
    const int engineSteps = gKillAtStage;
    const Files after = FilesIn(folder);
    ASSERT_NE(before, after);
    ASSERT_GE(stages, 4);       // engine save, moving, handed over, done
    ASSERT_GE(engineSteps, 10); // the engine's save into the temporary folder, then the journal's

    // Killed at each of the editor's stages, then at each step of the engine's (its save into the
    // temporary folder, then the journal that puts the files in place).
    int oldWorlds = 0, newWorlds = 0;
    for (int killAt = 1; killAt <= stages + engineSteps; ++killAt) {
        SCOPED_TRACE("killed at " + std::to_string(killAt));
        PutFiles(folder, before);
        openNewAsLevel();
        const bool inEngine = killAt > stages;
        const bool killed = SaveKilled(reference, world, inEngine, inEngine ? killAt - stages : killAt);
        ASSERT_TRUE(killed);

        // The engine alone, as the viewer opens the folder.
        ASSERT_EQ(1, QOR_engine_load_world(QFile::encodeName(world).constData(), "", "", 4));
        const Files seen = WorldFilesIn(folder);
        EXPECT_TRUE(seen == before || seen == after) << "neither world";
        const bool isNew = seen == after;
        EXPECT_EQ(isNew, QOR_group_get_using_name("shed") != 0);

        // The editor then opens it the same, and clears its own temporary folder away.
        ASSERT_TRUE(LoadWorld(*form, world));
        EXPECT_EQ(isNew ? after : before, FilesIn(folder));
        EXPECT_EQ(isNew, Group("shed") != 0);
        EXPECT_EQ(4, TextureWidth(Group("crate")));
        ++(isNew ? newWorlds : oldWorlds);
    }
    // Until the journal is gone the save is taken back; after that it stands.
    EXPECT_EQ(stages + engineSteps - 2, oldWorlds);
    EXPECT_EQ(2, newWorlds); // killed after the journal's last step, and at the editor's last stage
}

namespace {

// The engine's own seam of the calls that change a folder's names, from the engine library the
// editor loaded.
diskcalls::Record::Install EngineDiskSeam() {
    QLibrary engine(KestromLibrary::LibraryPath());
    return reinterpret_cast<diskcalls::Record::Install>(
        engine.resolve("_ZN7kestrom11SaveJournal11SetDiskSeamEPFiNS_9DiskCalls4CallERK7QStringS5_E"));
}

} // namespace

// Every way the editor writes a world or a model is on the disk when it returns, and old or new at
// a power cut before: each folder whose names the save changed is synced before what relies on it
// (the save's journal and kept files before the first file goes in place, the new names before the
// commit, the commit before the save returns).
TEST_F(WorldSaveTest, EachOfTheEditorsSavesIsOnTheDiskWhenItReturns) {
    const diskcalls::Record::Install install = EngineDiskSeam();
    ASSERT_NE(nullptr, install);
    const int32_t crate = AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    AddTexturedGroup("roof", MakePicture(QStringLiteral("slate"), Qt::blue), 30);
    const QString world = Path(QStringLiteral("level/level.wld"));
    QDir().mkpath(Path(QStringLiteral("level")));
    QDir().mkpath(Path(QStringLiteral("gallery")));
    const auto recolour = [&] {
        const int32_t wood = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(crate));
        ASSERT_EQ(1, QOR_bitmap_set_palette_color(wood, 0, 10, 200, 10));
        Edit();
    };
    struct Command {
        const char* name;
        QString written;
        std::function<void()> run;
    };
    const std::vector<Command> commands{
        {"Save As into a new folder", world,
         [&] {
             AnswerDialogs({world});
             mnuSaveAs_Click(*form);
         }},
        {"Save with a picture changed", world,
         [&] {
             recolour();
             mnuSave_Click(*form);
         }},
        {"Hold", HoldFile(), [&] { mnuHold_Click(*form); }},
        {"Hold again", HoldFile(), [&] { mnuHold_Click(*form); }},
        {"a model into the gallery", Path(QStringLiteral("gallery/crate.plomex")),
         [&] {
             ASSERT_TRUE(QorEngineSave(*form, Path(QStringLiteral("gallery/crate.plomex")), crate,
                                       ModelSaveFlags, SaveMarking::KeepUnsaved));
         }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        std::vector<diskcalls::Event> events;
        {
            ScopedMsgBoxAnswers answers;
            diskcalls::Record record(install);
            command.run();
            events = record.Events();
            EXPECT_TRUE(answers.Requests().empty()) << answers.Requests()[0].prompt.toStdString();
        }
        ASSERT_TRUE(QFileInfo(command.written).isFile());
        const QString folder = QFileInfo(QFileInfo(command.written).absolutePath()).canonicalFilePath();
        const std::vector<std::string> broken =
            diskcalls::BrokenRules(events, folder, folder + QStringLiteral("/bitmaps"));
        EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken) << "\n" << diskcalls::Listing(events);
    }
}

// A save whose commit cannot be put on the disk is reported with the disk's reason and keeps the
// unsaved mark, though the new world stands in the folder: a power cut could still take it back.
TEST_F(WorldSaveTest, ASaveWhoseCommitCannotReachTheDiskIsReportedAndKeepsTheUnsavedMark) {
    const diskcalls::Record::Install install = EngineDiskSeam();
    ASSERT_NE(nullptr, install);
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString world = Path(QStringLiteral("level/level.wld"));
    QDir().mkpath(Path(QStringLiteral("level")));
    AnswerDialogs({world});
    mnuSaveAs_Click(*form);
    ASSERT_FALSE(Unsaved());
    AddTexturedGroup("shed", MakePicture(QStringLiteral("grass"), Qt::green), 60);
    Edit();
    {
        ScopedMsgBoxAnswers answers;
        diskcalls::Record record(install);
        // The save's folder is synced before the first file goes in place, then after the commit.
        record.Fail(diskcalls::Call::SyncFolder, EIO, QStringLiteral(".kestrom-save-*"), 1);
        mnuSave_Click(*form);
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_TRUE(answers.Requests()[0].prompt.contains(QString::fromLocal8Bit(std::strerror(EIO))))
            << answers.Requests()[0].prompt.toStdString();
    }
    EXPECT_TRUE(Unsaved());
    ASSERT_EQ(1, QOR_engine_load_world(QFile::encodeName(world).constData(), "", "", 4));
    EXPECT_NE(0, QOR_group_get_using_name("shed"));
    EXPECT_TRUE(NoTemporaryFolderIn(Path(QStringLiteral("level"))));
}
