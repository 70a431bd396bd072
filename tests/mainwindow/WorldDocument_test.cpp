/*
 * Drives the main window through the new, open, add, save and close commands and checks what is
 * left in the document, the engine, the captions, the views and the panels. A test usually builds
 * a small world with engine calls, saves it under the fixture's folder, runs a command and
 * compares the state before and after. File dialogs and message boxes are answered in advance:
 * AnswerDialogs has to come before the command that asks, and a ScopedMsgBoxAnswers records the
 * messages shown while it lives. The document, the undo stack, the selection and the error log are
 * global state, so the order of saving, marking as saved and loading matters throughout. Two
 * parameterized suites repeat one scenario over a table of refused files and a table of commands
 * that replace the world.
 */
#include "WorldDocumentFixture.h"
#include "app/ErrLog.h"
#include "app/StatusLine.h"
#include "entities/CreateEntities.h"
#include "panels/KeyedTree.h"
#include "panels/WorkspacePanel.h"
#include "panels/formSurfaceSimplification.h"
#include "panels/frmLightMapParameterInput.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "selection/ObjectSelection.h"
#include "support/SelectionSetup.h"
#include "support/TriangleMesh.h"
#include "support/XFileEncoder.h"
#include "tests/panels/SelectionShown.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportCommands.h"
#include "viewport/ViewportDrop.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using WorldDocument = WorldDocumentTest;

TEST_F(WorldDocument, NewWorldHasItsRootGroupSizeCaptionAndViewportCameras) {
    // The crate is there to be lost: finding no group of that name afterwards shows that the new
    // world replaced the old one instead of being built on top of it.
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    NewWorld(*form, true);

    EXPECT_EQ(0, Group("crate"));
    EXPECT_EQ(Group("the_world"), Doc().RootGroup);
    EXPECT_NE(0, Doc().RootGroup);
    EXPECT_EQ(QStringLiteral("Untitled.wld"), Doc().CurrentWorldFile);
    // An unsaved world has its name after a dash in the caption, while a world opened from a file
    // has its path in square brackets, as the next test expects.
    EXPECT_EQ(Title(" - ", QStringLiteral("Untitled.wld")), form->windowTitle());
    EXPECT_DOUBLE_EQ(1000.0, Doc().WorldSize);
    EXPECT_FALSE(Unsaved());
    EXPECT_TRUE(form->tabWorkspace()->isEnabled());
    EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuAddWorld"))->isEnabled());
    // The names do not follow the viewport indexes.
    const char* const names[4] = {"camera0", "camera3", "camera1", "camera2"};
    // Viewport 1 has "camera3", viewport 2 "camera1" and viewport 3 "camera2", so code that needs
    // a viewport's camera must go through ViewportCameras and not build the name from the index.
    // Their save flag has to be 0, in contrast to the cameras that later tests flag with 1 before
    // saving.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(names[k], Name(ViewportCameras[k]->lngSceneCamera)) << k;
        EXPECT_EQ(0, QOR_camera_get_save_flag(ViewportCameras[k]->lngSceneCamera)) << k;
    }
}

TEST_F(WorldDocument, OpenHangsLooseGroupsUnderTheRootAndMeasuresTheWorld) {
    // A file written without the root group: two top-level groups.
    QOR_engine_load_world(nullptr, nullptr, nullptr, 4);
    const int32_t a = QOR_group_create("a");
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, a);
    // Three numbers are the position and the other three stay zero. The points span 2 in x, 5 in y
    // and 30 in z, and the world size expected after the open is the largest of these, 30.
    for (const auto& p : {std::array<double, 6>{0, 0, 0}, {0, 5, 0}, {2, 5, 30}})
        QOR_polygon_add_point(polygon, p.data());
    QOR_group_create("b");
    const QString loose = Path(QStringLiteral("loose.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(loose).constData(), 0, WorldSaveFlags));
    const QString empty = Path(QStringLiteral("empty.wld"));
    // The engine is emptied again before the second save; otherwise "empty.wld" would hold groups
    // a and b as well, and the size of a world without polygons would go untested.
    QOR_engine_load_world(nullptr, nullptr, nullptr, 4);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(empty).constData(), 0, WorldSaveFlags));

    ASSERT_TRUE(LoadWorld(*form, loose));
    const int32_t root = Group("the_world");
    ASSERT_NE(0, root);
    EXPECT_EQ(root, Doc().RootGroup);
    EXPECT_EQ(root, QOR_group_get_father_group(Group("a")));
    EXPECT_EQ(root, QOR_group_get_father_group(Group("b")));
    // The root itself has no father. Hanging the loose groups under it must not make it its own
    // child or put it below one of them.
    EXPECT_EQ(0, QOR_group_get_father_group(root));
    EXPECT_DOUBLE_EQ(30.0, Doc().WorldSize);
    EXPECT_EQ(Title(" [", loose) + QStringLiteral("]"), form->windowTitle());
    EXPECT_EQ(0, Sel().SelectedEntityType());

    // A world whose root group holds no polygons counts as large.
    ASSERT_TRUE(LoadWorld(*form, empty));
    EXPECT_DOUBLE_EQ(10000.0, Doc().WorldSize);
}

// A lit room with fog and light maps, saved and opened again, shows the picture it showed before
// it was saved, and a new world starts without fog.
TEST_F(WorldDocument, AWorldSavedWithFogAndLightMapsReopensLookingTheSame) {
    // Makes a group under the root with a single four-cornered polygon in one shade of grey, and
    // returns the polygon's handle, not the group's, because the floor's polygon is asked for its
    // light map later.
    const auto square = [](const char* name, const std::array<std::array<double, 3>, 4>& corners, int grey) {
        const int32_t group = QOR_group_create(name);
        QOR_group_set_father_group(group, Doc().RootGroup);
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        for (const auto& c : corners) {
            const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
            QOR_polygon_add_point(polygon, rec);
        }
        QOR_polygon_set_color_fill(polygon, grey, grey, grey);
        return polygon;
    };
    const int32_t floor =
        square("floor", {{{-100, -100, 0}, {-100, 100, 0}, {100, 100, 0}, {100, -100, 0}}}, 200);
    square("wall", {{{-100, 100, 0}, {-100, 100, 80}, {100, 100, 80}, {100, 100, 0}}}, 160);
    const double at[3] = {20, 40, 60};
    const int32_t lamp = QOR_light_create("lamp", at);
    QOR_light_set_type_of_light(lamp, 2 | 16);
    QOR_light_set_distance_reach(lamp, 400);
    QOR_light_set_save_flag(lamp, 1);
    // The lamp was made by direct engine calls, so the light tree is filled by hand before the
    // light map dialog opens.
    trwLight_Populate();
    QOR_engine_set_atmospheric_effect(60, 70, 90);
    QOR_engine_set_atmospheric_effect_intensity(0.004);
    {
        // The inner block destroys the dialog before the first picture is taken, so the comparison
        // runs on the main window alone.
        frmLightMapParameterInput maps(form.get());
        maps.show();
        maps.cmdCompute_Click();
    }
    // Without this check the test could pass with no light map computed, since a room that never
    // had one would also look the same after reopening.
    ASSERT_NE(0, QOR_polygon_get_second_bitmap(floor));
    // The views as an open places them.
    Doc().WorldSize = GetWorldSize();
    // The world size is stored before the views are reset, the order that puts the first picture
    // and the one after reopening on the same camera placement. A view placed differently would
    // make the pictures differ for a reason unrelated to the saved file.
    form->mnuResetViews_Click();
    // Redraws first and then reads view 2, so the picture reflects the engine's state at the
    // moment of the call and not an earlier frame.
    const auto perspective = [] {
        UpdateCameras();
        return CurrentViewportArea()->View(2)->PresentedPicture();
    };
    const QImage before = perspective();
    ASSERT_FALSE(before.isNull());
    // Taking the fog away has to change the picture, which proves that the final comparison is
    // sensitive to fog. The intensity is put back to 0.004 before saving, because that is the
    // value the file must carry.
    QOR_engine_set_atmospheric_effect_intensity(0);
    ASSERT_NE(before, perspective()) << "the fog shows";
    QOR_engine_set_atmospheric_effect_intensity(0.004);

    const QString world = Path(QStringLiteral("room.wld"));
    // The world has no file yet, so Save asks for a name and receives this queued path.
    AnswerDialogs({world});
    form->MenuItem(QStringLiteral("mnuSave"))->trigger();
    ASSERT_FALSE(Unsaved());
    // Closing first means that the fog and the light maps seen after the load come from the file
    // and are not left over from the room still in memory.
    form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
    ASSERT_TRUE(LoadWorld(*form, world));
    EXPECT_DOUBLE_EQ(0.004, QOR_engine_get_atmospheric_effect_intensity());
    EXPECT_TRUE(before == perspective()) << "the reopened world looks different";

    NewWorld(*form, true);
    EXPECT_EQ(0.0, QOR_engine_get_atmospheric_effect_intensity());
}

// A DirectX mesh without a material opens in the engine's default fill, white, which every view
// shows on its black background.
TEST_F(WorldDocument, AMeshWithoutAMaterialOpensInTheDefaultFillAndShows) {
    const QString mesh = Path(QStringLiteral("bare.x"));
    // A cube from -50 to 50 in text form: 8 corners, then 6 faces of 4 corner indexes, with no
    // material block. The mesh sits inside a frame, and the group looked up after the load has the
    // mesh's name, "Block", not the frame's.
    Write(mesh, QByteArrayLiteral(
                    "xof 0303txt 0032\n"
                    "Frame Bare { Mesh Block { 8;\n"
                    "-50;-50;-50;, -50;50;-50;, 50;50;-50;, 50;-50;-50;,\n"
                    "-50;-50;50;, -50;50;50;, 50;50;50;, 50;-50;50;;\n"
                    "6; 4;0,1,2,3;, 4;7,6,5,4;, 4;4,5,1,0;, 4;3,2,6,7;, 4;1,5,6,2;, 4;4,0,3,7;; } }\n"));
    ASSERT_TRUE(LoadWorld(*form, mesh));
    const int32_t block = Group("Block");
    ASSERT_NE(0, block);
    for (int32_t p = QOR_group_get_first_polygon(block); p != 0; p = QOR_group_get_next_polygon(block, p)) {
        int32_t r = 0, g = 0, b = 0;
        QOR_polygon_get_color(p, &r, &g, &b);
        // The three channels are packed into one number so that a single comparison covers them:
        // 255, 255, 255 gives 0xFFFFFF.
        EXPECT_EQ(0xFFFFFF, (r << 16) | (g << 8) | b);
    }
    UpdateCameras();
    for (int i = 0; i < 4; ++i) {
        const QImage shown = CurrentViewportArea()->View(i)->PresentedPicture();
        // Counts pure white pixels, with the alpha byte masked off. More than a twentieth of the
        // view must be white: a picture of 400 by 300 has 120000 pixels and needs over 6000. An
        // empty picture fails too, as 0 is not greater than 0.
        int64_t white = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                white += (shown.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_GT(white, int64_t{shown.width()} * shown.height() / 20) << "view " << i;
    }
}

TEST_F(WorldDocument, TheDividerStaysWhereTheUserLeftItWhileTheViewsStartAgain) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString file = Path(QStringLiteral("crate.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(file).constData(), 0, WorldSaveFlags));
    // The file was written by the engine directly and not by the Save command, so the undo stack
    // is told by hand that nothing is unsaved. Otherwise closing the world could stop at the
    // question about unsaved changes.
    UndoRedoStack()->SetSaveMarker();
    // Records where the four views lie in the window. Moving the divider changes these rectangles,
    // so comparing them shows whether it was moved.
    const auto views = [] {
        std::vector<QRect> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(CurrentViewportArea()->View(i)->geometry());
        return shown;
    };
    // Where the divider is after the start, and where the user drags it.
    for (const bool dragged : {false, true}) {
        SCOPED_TRACE(dragged);
        if (dragged)
            imgSplitterHV_ResetPos(0.3f, 0.6f);
        // Pending layout work is finished before the rectangles are read, here and after each
        // change of world; otherwise old positions could be compared with new ones.
        QApplication::processEvents();
        const std::vector<QRect> before = views();
        form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
        NewWorld(*form, true);
        QApplication::processEvents();
        EXPECT_EQ(before, views());
        form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
        ASSERT_TRUE(LoadWorld(*form, file));
        QApplication::processEvents();
        EXPECT_EQ(before, views());
        // The views themselves start again.
        EXPECT_EQ(gStr[16], CurrentViewportArea()->lblPicView(2)->text());
    }
}

TEST_F(WorldDocument, FailedOpenKeepsTheOpenWorldAndStaysOutOfTheRecentFiles) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString good = Path(QStringLiteral("good.wld"));
    AnswerDialogs({good});
    mnuSaveAs_Click(*form);
    // Saving puts the file at the head of the recent files, which gives the list a known content
    // of one entry before the failing open.
    ASSERT_EQ(good, form->RecentFilesList()->Path(0));
    // The edit makes the world unsaved, so the open below has to ask first. The queued vbNo means
    // "do not save, go on", which lets the command reach the bad file.
    Edit();
    const QString bad = Path(QStringLiteral("bad.wld"));
    Write(bad, "not a world");

    AnswerDialogs({bad});
    ScopedMsgBoxAnswers answers({vbNo});
    form->MenuItem(QStringLiteral("mnuOpenFile"))->trigger();

    // Two messages in this order: the question about unsaved changes, then the failure. The
    // failure's text is a heading followed by a line break and the reason, so just its beginning
    // is compared.
    ASSERT_EQ(2u, answers.Requests().size());
    EXPECT_EQ(gStr[13], answers.Requests()[0].prompt);
    EXPECT_TRUE(answers.Requests()[1].prompt.startsWith(gStr[2] + QLatin1Char('\n')));
    EXPECT_EQ(vbOKOnly | vbInformation, answers.Requests()[1].style);
    EXPECT_TRUE(form->WorldLoaded());
    EXPECT_NE(0, Group("crate"));
    // The crate must still have its texture, 4 pixels wide. A group that survived while its
    // picture was released would pass the check by name alone.
    EXPECT_EQ(4, TextureWidth(Group("crate")));
    EXPECT_EQ(good, Doc().CurrentWorldFile);
    // Answering No did not save anything, and as the open failed the edit is still there. The
    // world must go on counting as unsaved, or the edit could later be lost without a question.
    EXPECT_TRUE(Unsaved());
    EXPECT_TRUE(form->tabWorkspace()->isEnabled());
    // TopIndex is the index of the last entry, so 0 means one entry: the good file, without the
    // bad one.
    EXPECT_EQ(0, form->RecentFilesList()->TopIndex());
    EXPECT_FALSE(form->IsBusy());

    // Cancelling the dialog of a new world does not list "Untitled.wld".
    NewWorld(*form, true);
    // An empty path stands for a cancelled dialog.
    AnswerDialogs({QString()});
    LoadWorldWithOpenDialog(*form);
    EXPECT_EQ(0, form->RecentFilesList()->TopIndex());
}

// A refused open, or Add World, says why under its message, naming the file, in the interface
// language: for a file that cannot be opened at all the system's reason, for one the engine refused
// the kind of fault it found (empty, cut short, not a world of this engine, damaged). The engine's
// own line, which names exactly what it refused, goes to the error log.
struct RefusedFile {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    // Makes the file from a good world file; the file the open is given, or "" where this system
    // cannot make the case.
    QString (*make)(const QString& good);
    // The text that the message must contain under language 409; the next field is its counterpart
    // under 407. Both are read as UTF-8, which the umlauts need.
    const char* reason;
    const char* german;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter. Without
// it the struct would be printed as raw bytes, pointers included.
void PrintTo(const RefusedFile& c, std::ostream* out) {
    *out << c.name;
}

// A copy of the good world beside it, to be spoilt: the open world stays a file of its own, which
// Add World would refuse as the open one.
QString CopyOf(const QString& good) {
    const QString copy = QFileInfo(good).absolutePath() + QStringLiteral("/broken.wld");
    // QFile::copy does not overwrite, so this succeeds once per test folder, and a maker may call
    // CopyOf a single time. The file name is fixed because the fixture's TearDown looks for
    // "broken.wld".
    EXPECT_TRUE(QFile::copy(good, copy));
    return copy;
}

// Replaces the contents with 11 bytes of plain text under a world's extension, so the refusal has
// to come from the contents and not from the name.
QString Garbage(const QString& good) {
    const QString copy = CopyOf(good);
    QFile file(copy);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a world");
    return copy;
}

// Opening with Truncate is enough to leave zero bytes; nothing is written, and the file closes
// when the QFile goes out of scope.
QString Empty(const QString& good) {
    const QString copy = CopyOf(good);
    QFile file(copy);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    return copy;
}

QString CutInHalf(const QString& good) {
    const QString copy = CopyOf(good);
    QFile file(copy);
    // ReadWrite keeps the existing bytes, whereas WriteOnly on its own would empty the file in Qt.
    // What remains is the first half of a valid world, rounded down to whole bytes, so its start
    // is intact and the fault lies in the missing end.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.resize(file.size() / 2));
    return copy;
}

// A mesh as exporters write it, cut in half.
QString MeshCutInHalf(const QString& good) {
    // The text is 96 bytes long, so 48 are written. They hold the header, the count of 3 points,
    // the first point and the space that begins the second: the file promises more than it
    // delivers. The good world serves here just to name the folder.
    const QByteArray mesh = "xof 0303txt 0032\n"
                            "Mesh tri {\n 3;\n 0.0;0.0;0.0;,\n 10.0;0.0;0.0;,\n 0.0;10.0;0.0;;\n"
                            " 1;\n 3;0,1,2;;\n}\n";
    const QString file = QFileInfo(good).absolutePath() + QStringLiteral("/mesh.x");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(mesh.left(mesh.size() / 2));
    return file;
}

// A compressed mesh whose header states 4 GB, far more than its few hundred bytes can hold.
QString CompressedMeshStatingFourGigabytes(const QString& good) {
    const std::string cube =
        "xof 0303txt 0032\nMesh cube {\n 8;\n 0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;,\n"
        " 0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;;\n 6;\n 4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;,"
        " 4;1,2,6,5;, 4;2,3,7,6;, 4;3,0,4,7;;\n}\n";
    // The mesh is compressed correctly first and then spoilt in one place, so the stated size is
    // the single thing wrong with it.
    std::string bytes = xfile::Compress(cube);
    const uint32_t stated = 0xFFFFFFFF;
    // Overwrites bytes 16 to 19, the size field behind the 16-byte file header. The value is
    // 4294967295, one less than 4 GB, and as its four bytes are alike the byte order does not
    // matter. A reader that reserved memory by this number before checking it would ask for the
    // whole amount.
    bytes.replace(16, 4, reinterpret_cast<const char*>(&stated), 4);
    const QString file = QFileInfo(good).absolutePath() + QStringLiteral("/cube.x");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The length is passed explicitly because compressed data may contain zero bytes, at which a
    // plain C string would end.
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file;
}

QString BrokenChunk(const QString& good) {
    const QString copy = CopyOf(good);
    QFile file(copy);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // The first byte of the first chunk's payload, after the file's header and the chunk's own.
    EXPECT_TRUE(file.seek(32));
    // Reading the byte moves the position to 33, so the file is wound back to 32 before writing.
    // Exclusive-or with a non-zero value is certain to change the byte, for example 0x00 to 0x5A,
    // and the length stays the same, so the file is damaged but not cut short.
    char byte = 0;
    EXPECT_TRUE(file.getChar(&byte));
    EXPECT_TRUE(file.seek(32));
    EXPECT_TRUE(file.putChar(static_cast<char>(byte ^ 0x5A)));
    return copy;
}

QString Missing(const QString& good) {
    // Nothing is created here; the path simply names a file that does not exist.
    return QFileInfo(good).absolutePath() + QStringLiteral("/missing.wld");
}

QString AFolder(const QString& good) {
    const QString folder = QFileInfo(good).absolutePath() + QStringLiteral("/folder.wld");
    // An empty result, given when the folder cannot be made, tells the test to skip the case
    // instead of failing it.
    return QDir().mkpath(folder) ? folder : QString();
}

QString AFifo(const QString& good) {
    const QString fifo = QFileInfo(good).absolutePath() + QStringLiteral("/pipe.wld");
    // Opening a pipe for reading normally waits until something opens it for writing. The kind of
    // file therefore has to be found out before such an open, or the test would hang instead of
    // failing.
    return mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 ? fifo : QString();
}

// A file nobody may read; the system's administrator reads it all the same, so the case is made
// only for another user.
QString Unreadable(const QString& good) {
    const QString copy = CopyOf(good);
    // The user is tested first, so for the administrator the permissions are not touched and the
    // empty path skips the case. For others the copy loses its permissions altogether, and
    // TearDown gives them back.
    return geteuid() != 0 && QFile::setPermissions(copy, {}) ? copy : QString();
}

// Runs a refused-file case with the global error log replaced by one that writes into the test's
// own folder, so the engine's lines can be read back. The log that was there before is kept and
// put back afterwards.
class RefusedOpen : public WorldDocumentTest, public ::testing::WithParamInterface<RefusedFile> {
protected:
    void SetUp() override {
        // The base class goes first, because the log file's path is built from the folder the
        // fixture provides.
        WorldDocumentTest::SetUp();
        keptLog = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetErrLogBeepVal(0);
        gErrLog->SetLogFile(Path(QStringLiteral("ZUL_Error.log")));
    }
    void TearDown() override {
        // Putting the kept log back also destroys the test's own, before the base class takes the
        // fixture down.
        gErrLog = std::move(keptLog);
        // Undoes what the Unreadable case did to its copy, so the file can be handled normally
        // during the cleanup. In cases that made no such file the call just returns false, which
        // is ignored.
        QFile::setPermissions(Path(QStringLiteral("broken.wld")), QFile::ReadOwner | QFile::WriteOwner);
        WorldDocumentTest::TearDown();
    }
    QString Logged() const { return QString::fromUtf8(Contents(Path(QStringLiteral("ZUL_Error.log")))); }

    std::unique_ptr<ErrLog> keptLog;
};

TEST_P(RefusedOpen, SaysWhyUnderTheMessageInTheInterfaceLanguage) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString good = Path(QStringLiteral("level.wld"));
    AnswerDialogs({good});
    mnuSaveAs_Click(*form);
    // The bad file is made from a world that was really saved, after the save, so the open world
    // and its file stay valid while its neighbour is refused.
    const QString file = GetParam().make(good);
    if (file.isEmpty())
        GTEST_SKIP() << "this system cannot make the case";
    // A fatal failure inside a helper leaves just the helper. This wrapper ends the test too, so
    // the German pass does not run without its strings.
    ASSERT_NO_FATAL_FAILURE(InstallGerman());

    for (const int32_t language : {409, 407}) {
        SCOPED_TRACE(language);
        // The language is set before gStr is read or a message is shown, so the expected headings
        // and the actual text belong to the same language.
        SetAppLCID(language);
        const QString reason = QString::fromUtf8(language == 407 ? GetParam().german : GetParam().reason);
        // A new recorder for each language starts the count at zero, which is why exactly two
        // messages are expected in each pass: one from the open and one from Add World.
        ScopedMsgBoxAnswers answers;
        // LoadWorld is given the path directly, while Add World asks for it in a dialog, hence the
        // queued answer between the two commands.
        EXPECT_FALSE(LoadWorld(*form, file));
        AnswerDialogs({file});
        form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();

        ASSERT_EQ(2u, answers.Requests().size());
        // The commands are listed in the order they ran, so index m matches both the recorded
        // message and its heading, gStr[2] for the open and gStr[8] for the addition.
        const struct {
            const char* command;
            int32_t heading;
        } messages[] = {{"open", 2}, {"add", 8}};
        for (size_t m = 0; m < 2; ++m) {
            SCOPED_TRACE(messages[m].command);
            const QString prompt = answers.Requests()[m].prompt;
            EXPECT_TRUE(prompt.startsWith(gStr[messages[m].heading] + QLatin1Char('\n')))
                << prompt.toStdString();
            EXPECT_TRUE(prompt.contains(reason)) << prompt.toStdString();
            EXPECT_TRUE(prompt.contains(QFileInfo(file).fileName())) << prompt.toStdString();
            // Said in the interface language, not in the engine's words.
            EXPECT_FALSE(prompt.contains(QStringLiteral("load world"))) << prompt.toStdString();
            EXPECT_FALSE(prompt.contains(QStringLiteral("add world"))) << prompt.toStdString();
            EXPECT_EQ(vbOKOnly | vbInformation, answers.Requests()[m].style);
        }
        // After both refusals the good world is still the open one and nothing counts as added.
        EXPECT_EQ(good, Doc().CurrentWorldFile);
        EXPECT_EQ(0, Doc().AddedWorldGrp);
    }
    // The engine's own words are kept in the log, for the one who reads it.
    EXPECT_TRUE(Logged().contains(QStringLiteral("load world ") + file)) << Logged().toStdString();
    EXPECT_TRUE(Logged().contains(QStringLiteral("add world ") + file)) << Logged().toStdString();
}

// Several rows share a reason on purpose. A world and a mesh cut in half must both be reported as
// cut short, and a changed byte and an impossible size both as damaged, although different readers
// may find the fault. The last argument turns the row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedOpen,
    ::testing::Values(
        RefusedFile{"Empty", &Empty, "the file is empty", "die Datei ist leer"},
        RefusedFile{"WorldCutInHalf", &CutInHalf, "the file is cut short", "die Datei ist unvollständig"},
        RefusedFile{"MeshCutInHalf", &MeshCutInHalf, "the file is cut short", "die Datei ist unvollständig"},
        RefusedFile{"TextNamedLikeAWorld", &Garbage, "neither a world file of this engine nor a DirectX mesh",
                    "weder eine Weltdatei dieser Engine noch ein DirectX-Mesh"},
        RefusedFile{"BrokenChunk", &BrokenChunk, "the file is damaged", "die Datei ist beschädigt"},
        RefusedFile{"CompressedMeshStatingFourGigabytes", &CompressedMeshStatingFourGigabytes,
                    "the file is damaged", "die Datei ist beschädigt"},
        RefusedFile{"Missing", &Missing, "there is no such file or folder",
                    "die Datei oder der Ordner ist nicht vorhanden"},
        RefusedFile{"AFolder", &AFolder, "it is a folder, not a file", "es ist ein Ordner, keine Datei"},
        RefusedFile{"AFifo", &AFifo, "it is not a plain file", "es ist keine gewöhnliche Datei"},
        RefusedFile{"Unreadable", &Unreadable, "access is denied", "der Zugriff wird verweigert"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldDocument, FailedOpenWithoutAWorldLeavesNoWorld) {
    form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
    ScopedMsgBoxAnswers answers;
    // The missing file gives one message. The empty path that follows, which stands for a
    // cancelled dialog, must fail without adding another, so the count stays at one.
    EXPECT_FALSE(LoadWorld(*form, Path(QStringLiteral("missing.wld"))));
    EXPECT_FALSE(LoadWorld(*form, QString()));
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_FALSE(form->WorldLoaded());
    // With no world open the workspace and Add World are disabled, the opposite of the state after
    // a new world, and the caption is the bare application title.
    EXPECT_FALSE(form->tabWorkspace()->isEnabled());
    EXPECT_FALSE(form->MenuItem(QStringLiteral("mnuAddWorld"))->isEnabled());
    EXPECT_EQ(gAppTitle, form->windowTitle());
}

TEST_F(WorldDocument, AddWorldKeepsBothWorldsAndTheirTextures) {
    // The world to add, with its own picture, in its own folder.
    AddTexturedGroup("rock", MakePicture(QStringLiteral("stone"), Qt::green), 0);
    const QString added = Path(QStringLiteral("b/rocks.wld"));
    QDir().mkpath(Path(QStringLiteral("b")));
    AnswerDialogs({added});
    mnuSaveAs_Click(*form);
    // Saving copies the picture into a "bitmaps" folder beside the world. The addition later
    // depends on this copy.
    ASSERT_TRUE(QFileInfo(Path(QStringLiteral("b/bitmaps/stone.bmp"))).isFile());

    NewWorld(*form, true);
    // The second world uses a different picture, so the final widths show that neither world's
    // texture was lost or replaced by the addition.
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    // The added world's pictures must come from its own folder.
    QFile::remove(Path(QStringLiteral("art/stone.bmp")));
    AnswerDialogs({added});
    ScopedMsgBoxAnswers answers;
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();

    EXPECT_TRUE(answers.Requests().empty());
    ASSERT_NE(0, Doc().AddedWorldGrp);
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(Doc().AddedWorldGrp));
    // The rock is not compared with the added group directly but must lie somewhere inside it,
    // which allows for groups in between.
    EXPECT_EQ(1, QOR_group_is_groupA_included_in_groupB(Group("rock"), Doc().AddedWorldGrp));
    EXPECT_EQ(4, TextureWidth(Group("rock")));
    EXPECT_EQ(4, TextureWidth(Group("crate")));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(Doc().AddedWorldGrp, Sel().SelectedEntity());
    // An addition is an unsaved change to the open world. The world keeps its own name, and the
    // caption ends with an asterisk inside the bracket.
    EXPECT_TRUE(Unsaved());
    EXPECT_EQ(QStringLiteral("Untitled.wld"), Doc().CurrentWorldFile);
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("*]")));

    const QString merged = Path(QStringLiteral("c/merged.wld"));
    QDir().mkpath(Path(QStringLiteral("c")));
    AnswerDialogs({merged});
    mnuSaveAs_Click(*form);
    // Saving the merged world into a third folder must collect the pictures of both worlds there.
    // Loading it again then proves that the stored references lead to those copies.
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("c/bitmaps/stone.bmp"))).isFile());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("c/bitmaps/wood.bmp"))).isFile());
    ASSERT_TRUE(LoadWorld(*form, merged));
    EXPECT_EQ(4, TextureWidth(Group("rock")));
    EXPECT_EQ(4, TextureWidth(Group("crate")));
}

// A mesh shows wall.jpg of its folder's bitmaps, and a world of a picture named wall is saved
// beside it: the mesh opened and the world added show each its own picture, and so does the world
// saved of both and opened again. A load names a picture by its path without the extension, so
// the save writes the world's wall under another name.
TEST_F(WorldDocument, AWorldAddedToAMeshBesideItKeepsItsPictureOfTheMeshPicturesName) {
    const QString level = Path(QStringLiteral("level"));
    ASSERT_TRUE(QDir().mkpath(QDir(level).filePath(QStringLiteral("bitmaps"))));
    // The mesh's picture is 8 pixels wide and the one made for the fence is 4, so the width alone
    // tells which of the two a group shows.
    QImage jpeg(8, 8, QImage::Format_RGB32);
    jpeg.fill(Qt::red);
    ASSERT_TRUE(jpeg.save(QDir(level).filePath(QStringLiteral("bitmaps/wall.jpg")), "JPEG"));
    const QString mesh = QDir(level).filePath(QStringLiteral("board.x"));
    Write(mesh, QByteArray::fromStdString(trianglemesh::Showing("wall.jpg")));
    AddTexturedGroup("fence", MakePicture(QStringLiteral("wall"), Qt::blue), 0);
    // The world is saved in the mesh's folder, so both pictures called "wall" end up wanting the
    // same "bitmaps" folder. If the save kept the name, the load could give one of the groups the
    // other's picture.
    const QString yard = QDir(level).filePath(QStringLiteral("yard.wld"));
    AnswerDialogs({yard});
    mnuSaveAs_Click(*form);
    ASSERT_TRUE(QFileInfo(yard).isFile());

    ASSERT_TRUE(LoadWorld(*form, mesh));
    ASSERT_EQ(8, TextureWidth(Group("Board")));
    AnswerDialogs({yard});
    ScopedMsgBoxAnswers answers;
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    EXPECT_TRUE(answers.Requests().empty());
    // Checked once in memory and once more after saving and reopening, since the two pictures
    // could be confused at either point: when the world is added, or when the merged one is
    // written.
    EXPECT_EQ(8, TextureWidth(Group("Board")));
    EXPECT_EQ(4, TextureWidth(Group("fence")));

    const QString both = QDir(level).filePath(QStringLiteral("both.wld"));
    AnswerDialogs({both});
    mnuSaveAs_Click(*form);
    ASSERT_TRUE(LoadWorld(*form, both));
    EXPECT_EQ(8, TextureWidth(Group("Board")));
    EXPECT_EQ(4, TextureWidth(Group("fence")));
}

// A world whose pictures are one missing and one cut short opens, or is added, without them, and
// one message in the interface language names both, each with its reason.
TEST_F(WorldDocument, PicturesThatCannotBeReadAreNamedInOneMessageAndTheWorldOpensWithoutThem) {
    AddTexturedGroup("rock", MakePicture(QStringLiteral("stone"), Qt::green), 0);
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 20);
    const QString world = Path(QStringLiteral("b/rocks.wld"));
    QDir().mkpath(Path(QStringLiteral("b")));
    AnswerDialogs({world});
    mnuSaveAs_Click(*form);
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("b/bitmaps/stone.bmp"))));
    const QByteArray wood = Contents(Path(QStringLiteral("b/bitmaps/wood.bmp")));
    // Makes sure that something is left after 5 bytes are taken off, so the picture is cut short
    // and not empty, which would be a different fault.
    ASSERT_GT(wood.size(), 8);
    QFile cut(Path(QStringLiteral("b/bitmaps/wood.bmp")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(wood.chopped(5));
    // Closing writes the buffered bytes to disk; the loads below would otherwise read a file that
    // is not finished.
    cut.close();
    ASSERT_NO_FATAL_FAILURE(InstallGerman());

    // The German case covers just the open. The opening words are given as text, whereas the
    // reasons are fetched by number in the language then set.
    const struct {
        const char* how;
        int32_t lcid;
        bool add;
        const char* opening;
    } cases[] = {
        {"open", 409, false, "These pictures could not be read"},
        {"add", 409, true, "These pictures could not be read"},
        {"open in German", 407, false, "Diese Bilder konnten nicht gelesen werden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The addition in the middle case leaves unsaved changes. Marking the state as saved keeps
        // the next round's new world from raising a question.
        UndoRedoStack()->SetSaveMarker();
        NewWorld(*form, true);
        SetAppLCID(c.lcid);
        // Created after the new world is in place, so just the messages of the load or the
        // addition are counted.
        ScopedMsgBoxAnswers answers;
        if (c.add) {
            AnswerDialogs({world});
            form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
            EXPECT_NE(0, Doc().AddedWorldGrp);
        } else {
            EXPECT_TRUE(LoadWorld(*form, world));
            EXPECT_EQ(world, Doc().CurrentWorldFile);
        }
        EXPECT_NE(0, Group("rock"));
        EXPECT_NE(0, Group("crate"));
        // A width of 0 means the group has no texture. The groups themselves are expected to
        // exist, so a bad picture costs the picture and not the geometry.
        EXPECT_EQ(0, TextureWidth(Group("rock")));
        EXPECT_EQ(0, TextureWidth(Group("crate")));
        ASSERT_EQ(1u, answers.Requests().size());
        const QString prompt = answers.Requests()[0].prompt;
        EXPECT_TRUE(prompt.startsWith(QString::fromUtf8(c.opening))) << prompt.toStdString();
        // The deleted picture goes with string 801 and the shortened one with 805. Both are looked
        // for in the same prompt, as the count above allows a single message for the two.
        EXPECT_TRUE(prompt.contains(QStringLiteral("stone.bmp: ") + GetLocaleString(801)))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QStringLiteral("wood.bmp: ") + GetLocaleString(805)))
            << prompt.toStdString();
    }
}

TEST_F(WorldDocument, ZoomExtentsAfterAddWorldFramesTheSelectionOrTheWorldInEveryViewport) {
    AddTexturedGroup("rock", MakePicture(QStringLiteral("stone"), Qt::green), 0);
    const QString added = Path(QStringLiteral("b/rocks.wld"));
    QDir().mkpath(Path(QStringLiteral("b")));
    AnswerDialogs({added});
    mnuSaveAs_Click(*form);
    NewWorld(*form, true);
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 30);
    form->resize(1100, 800);
    // The projection below depends on the real size of the views, so the test waits until the
    // resized window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Adding a world makes the camera and light markers again, those of the viewports' own
    // cameras (hidden) where the views stand now: far outside the world.
    AnswerDialogs({added});
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    ASSERT_NE(0, Doc().AddedWorldGrp);

    // The box as viewport i shows it: every corner inside, and the farthest one's distance from
    // the centre over the diagonal.
    const auto framed = [](int i, const BoxExtents& box, double& farthest) {
        picWindow* view = CurrentViewportArea()->View(i);
        // The engine projects through its current camera, so the viewport's own camera and window
        // have to be made current before the corners are converted.
        QOR_camera_set_current(ViewportCameras[static_cast<size_t>(i)]->lngSceneCamera, view->WindowHandle());
        const int w = view->width();
        const int h = view->height();
        bool inside = true;
        farthest = 0;
        for (int c = 0; c < 8; ++c) {
            // The box holds the three minima and then the three maxima, and the three bits of c
            // choose between them for x, y and z. For c = 5, binary 101, the corner is box[3],
            // box[1], box[5]: largest x, smallest y, largest z.
            const double p[3] = {box[(c & 4) ? 3 : 0], box[(c & 2) ? 4 : 1], box[(c & 1) ? 5 : 2]};
            int32_t xy[2] = {-1, -1};
            // The conversion is taken to have succeeded when it returns 0. Once a corner has
            // failed, the remaining ones are not converted and keep -1, -1, but by then the result
            // is already false.
            inside = inside && QOR_engine_3D_point_to_2D(p, xy) == 0;
            // Measures against the diagonal so that the limit does not depend on the window's
            // size. In a view of 500 by 400 a point at 400, 300 is 180 from the centre, the
            // diagonal is 640, and the ratio is 0.28. A corner of the view would give 0.5.
            farthest = std::max(farthest, std::hypot(xy[0] - w / 2, xy[1] - h / 2) / std::hypot(w, h));
        }
        return inside;
    };
    const struct {
        const char* name;
        int32_t kind;
        int32_t entity;
        int32_t boxGroup;
    } cases[] = {
        {"the added world, as Add World leaves it", 1, Doc().AddedWorldGrp, Doc().AddedWorldGrp},
        {"nothing: the whole world", 0, 0, Doc().RootGroup},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The selection is changed in two steps, first the kind with the present entity and then
        // the entity with the new kind. The second case therefore ends at 0, 0, a truly empty
        // selection, and the zoom must take the whole world.
        SetTestSelection(k.kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), k.entity);
        ZoomExtentAll();
        BoxExtents box{};
        // The box is read from the engine independently of the zoom, for the added group in the
        // first case and for the root in the second.
        QOR_group_get_bounding_box(k.boxGroup, box.data());
        for (int i = 0; i < 4; ++i) {
            double farthest = 0;
            EXPECT_TRUE(framed(i, box, farthest)) << i;
            // Filled, not a speck in the middle of an empty view.
            EXPECT_GT(farthest, 0.2) << i;
        }
    }
}

// After File > Add World the views show the merged world, the added group with its selection
// box, and the workspace shows the added group selected as Undo and Redo of the addition leave
// it: a panel left showing the light selected before would apply its fields to the group.
TEST_F(WorldDocument, AddWorldIsShownAtOnceAndTheAddedGroupIsTheSelectionEverywhere) {
    const int32_t rock = QOR_group_create("rock");
    QOR_group_set_father_group(rock, Doc().RootGroup);
    const int32_t square = QOR_polygon_create();
    QOR_polygon_set_group(square, rock);
    for (const auto& c : {std::array{-1, -1}, std::array{-1, 1}, std::array{1, 1}, std::array{1, -1}}) {
        // The signs are scaled to a square from -300 to 300 in x and y, large enough for its
        // arrival to change the pictures.
        const double rec[6] = {c[0] * 300.0, c[1] * 300.0, 0, 0, 0, 0};
        QOR_polygon_add_point(square, rec);
    }
    QOR_polygon_set_color_fill(square, 250, 200, 30);
    const QString added = Path(QStringLiteral("rocks.wld"));
    AnswerDialogs({added});
    mnuSaveAs_Click(*form);
    NewWorld(*form, true);
    form->resize(1100, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    int32_t omni = 0;
    // The new light supplies the earlier selection that the addition has to replace in the panels.
    CreateLight(omni);
    ::UpdateCameras();
    const auto pictures = [] {
        std::vector<QImage> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(CurrentViewportArea()->View(i)->PresentedPicture());
        return shown;
    };
    // Taken after the light is in place and drawn, so a later difference is due to the added world
    // and not to the light.
    const std::vector<QImage> before = pictures();

    AnswerDialogs({added});
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    ASSERT_NE(0, Doc().AddedWorldGrp);
    // Pictures and selection are read right after the command, with no redraw in between. That is
    // the point of the test: the command itself has to bring the screen up to date.
    const std::vector<QImage> shown = pictures();
    const SelectionShown selection = ShownOfSelection();
    EXPECT_NE(before, shown);
    ::UpdateCameras();
    EXPECT_TRUE(shown == pictures()) << "the views waited for a redraw";
    EXPECT_EQ("group " + Name(Doc().AddedWorldGrp), selection.selection);
    EXPECT_EQ("", selection.frames);

    form->mnuUndo_Click();
    // Undo removes the addition and Redo makes it again. What the workspace shows afterwards must
    // match what the command itself left, so both ways of adding have to agree on the selection.
    form->mnuRedo_Click();
    EXPECT_EQ(ShownOfSelection(), selection);
}

TEST_F(WorldDocument, AddingTheOpenWorldItselfIsRefused) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString world = Path(QStringLiteral("self.wld"));
    AnswerDialogs({world});
    mnuSaveAs_Click(*form);
    AnswerDialogs({world});
    ScopedMsgBoxAnswers answers;
    mnuAddWorld_Click(*form);
    ASSERT_EQ(2u, answers.Requests().size());
    // The particular reason comes first and the general refusal second. Here the heading of the
    // failed addition stands alone, without the line of explanation that a refused file gets.
    EXPECT_EQ(gStr[9], answers.Requests()[0].prompt);
    EXPECT_EQ(gStr[8], answers.Requests()[1].prompt);
    EXPECT_EQ(0, Doc().AddedWorldGrp);
    EXPECT_FALSE(Unsaved());
}

TEST_F(WorldDocument, RecentFileEntryOpensItsWorldOrLeavesTheListWhenGone) {
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString first = Path(QStringLiteral("first.wld"));
    const QString second = Path(QStringLiteral("second.wld"));
    const QString third = Path(QStringLiteral("third.wld"));
    // Each save puts its file at the head, so the list then reads third, second, first, and index
    // 2 is the first world.
    for (const QString& path : {first, second, third}) {
        AnswerDialogs({path});
        mnuSaveAs_Click(*form);
    }
    MostRecentUsedFiles& recent = *form->RecentFilesList();
    ASSERT_EQ(2, recent.TopIndex());

    // Opening an entry moves it to the head and pushes the others down: the list becomes first,
    // third, second. Index 2 is now the second world, the one deleted next.
    recent.MenuElement(2)->trigger();
    EXPECT_EQ(first, Doc().CurrentWorldFile);
    EXPECT_EQ(first, recent.Path(0));
    EXPECT_EQ(third, recent.Path(1));

    QFile::remove(second);
    ScopedMsgBoxAnswers answers;
    recent.MenuElement(2)->trigger();
    // The failed entry is removed and the last index falls from 2 to 1, while the two others keep
    // their order.
    EXPECT_EQ(1, recent.TopIndex());
    EXPECT_EQ(first, recent.Path(0));
    EXPECT_EQ(third, recent.Path(1));
    // Shown as a caption shows any path, whatever the length of the temporary folder's.
    EXPECT_EQ(QStringLiteral("&2 ") + MostRecentUsedFiles::ShortenPath(third, 60),
              recent.MenuElement(1)->text());
    EXPECT_FALSE(recent.MenuElement(2)->isVisible());
    // The world that was open stays.
    EXPECT_EQ(first, Doc().CurrentWorldFile);

    // Cancel at "Save changes?" opens nothing.
    Edit();
    // The innermost recorder answers the question raised by the edit. The entry aimed at exists
    // and could be opened, so it is the Cancel alone that keeps the first world open.
    ScopedMsgBoxAnswers cancel({vbCancel});
    recent.MenuElement(1)->trigger();
    EXPECT_EQ(first, Doc().CurrentWorldFile);
    EXPECT_EQ(third, recent.Path(1));
}

// Every way of replacing or closing the world asks the one question about unsaved changes, and
// Cancel leaves the world, its changes and its file as they were.
struct ReplacingCommand {
    const char* name;
    // The path of another saved world is passed to every command, but just the drop uses it; the
    // others find their target through a dialog or the recent files, or need none.
    void (*run)(Form1& form, const QString& otherWorld);
};

class WorldReplacement : public WorldDocumentTest, public ::testing::WithParamInterface<ReplacingCommand> {};

QAction* ToolButton(Form1& form, const char* key) {
    // Buttons are found by their object name in toolbar 0. The callers use the result at once, so
    // the key has to be the name of an existing action.
    return form.Toolbar1(0)->findChild<QAction*>(QLatin1String(key));
}

TEST_P(WorldReplacement, AsksAboutUnsavedChangesAndCancelKeepsTheWorld) {
    // This world is saved first and the current one second, which puts it at index 1 of the recent
    // files. The RecentFile row relies on that position.
    const QString other = Path(QStringLiteral("other.wld"));
    AnswerDialogs({other});
    mnuSaveAs_Click(*form);
    const QString current = Path(QStringLiteral("current.wld"));
    AnswerDialogs({current});
    mnuSaveAs_Click(*form);
    ASSERT_EQ(current, Doc().CurrentWorldFile);
    // Forgets the two save dialogs, so the later check for an empty list speaks about the tested
    // command alone.
    dialogs.clear();
    Edit();

    ScopedMsgBoxAnswers answers({vbCancel});
    GetParam().run(*form, other);

    // Exactly one question: a command that passes through another one, as leaving the program may
    // pass through closing the window, must not ask twice. After Cancel no file dialog may have
    // opened either.
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(gStr[13], answers.Requests()[0].prompt);
    EXPECT_EQ(vbYesNoCancel | vbInformation, answers.Requests()[0].style);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(form->WorldLoaded());
    EXPECT_EQ(current, Doc().CurrentWorldFile);
    EXPECT_TRUE(Unsaved());
}

// Pairs such as toolbar and menu, or the menu's Exit and the window's close box, are separate rows
// because each is a separate way in. The lambdas capture nothing, which lets them be stored as
// plain function pointers.
INSTANTIATE_TEST_SUITE_P(
    Paths, WorldReplacement,
    ::testing::Values(
        ReplacingCommand{"ToolbarOpen", [](Form1& f, const QString&) { ToolButton(f, "Open")->trigger(); }},
        ReplacingCommand{
            "MenuOpen",
            [](Form1& f, const QString&) { f.MenuItem(QStringLiteral("mnuOpenFile"))->trigger(); }},
        ReplacingCommand{"RecentFile",
                         [](Form1& f, const QString&) { f.RecentFilesList()->MenuElement(1)->trigger(); }},
        ReplacingCommand{"Drop",
                         [](Form1& f, const QString& other) {
                             QMimeData data;
                             data.setUrls({QUrl::fromLocalFile(other)});
                             // Calls the drop handler directly with a local file address, as if
                             // the file had been let go over view 0 at the point 10, 10.
                             f.findChild<ViewportDrop*>()->picWindow_OLEDragDrop(0, data, 10, 10);
                         }},
        ReplacingCommand{"ToolbarNew", [](Form1& f, const QString&) { ToolButton(f, "New")->trigger(); }},
        ReplacingCommand{"MenuNew",
                         [](Form1& f, const QString&) { f.MenuItem(QStringLiteral("mnuNew"))->trigger(); }},
        ReplacingCommand{
            "Close", [](Form1& f, const QString&) { f.MenuItem(QStringLiteral("mnuCloseFile"))->trigger(); }},
        ReplacingCommand{"Exit",
                         [](Form1& f, const QString&) { f.MenuItem(QStringLiteral("mnuExit"))->trigger(); }},
        ReplacingCommand{"CloseBox", [](Form1& f, const QString&) { f.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldDocument, OpeningAnotherWorldLeavesNothingOfTheFirstBehind) {
    const auto pictures = [] {
        ::UpdateCameras();
        std::vector<QImage> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(View(i)->PresentedPicture());
        return shown;
    };
    // The second world: one group, no camera, no light.
    AddTexturedGroup("second", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString second = Path(QStringLiteral("second.wld"));
    AnswerDialogs({second});
    mnuSaveAs_Click(*form);
    // The world is opened from its file before the reference pictures are taken, so they show the
    // same state as the second open at the end and not that of a world just built by hand.
    ASSERT_TRUE(LoadWorld(*form, second));
    const std::vector<QImage> secondAlone = pictures();

    // The first world: two groups, a camera and a light, a world added to it.
    NewWorld(*form, true);
    AddTexturedGroup("kept", MakePicture(QStringLiteral("stone"), Qt::green), 0);
    AddTexturedGroup("hidden", MakePicture(QStringLiteral("stone"), Qt::green), 20);
    const double at[3] = {0, -150, 60};
    const int32_t eye = QOR_camera_create("eye");
    QOR_camera_set_location1(eye, at);
    QOR_light_set_save_flag(QOR_light_create("lamp", at), 1);
    const QString first = Path(QStringLiteral("first.wld"));
    AnswerDialogs({first});
    mnuSaveAs_Click(*form);
    // Reopening the first world makes its camera and light come from a file. Handles obtained
    // before this point are not used again; the groups are looked up by name afterwards.
    ASSERT_TRUE(LoadWorld(*form, first));
    AnswerDialogs({second});
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    ASSERT_NE(0, Doc().AddedWorldGrp);
    // These guards make sure there are markers to be cleared; counting zero at the end would
    // otherwise prove nothing.
    ASSERT_NE(0, Doc().CameraMarkers->TotalCamGrps());
    ASSERT_NE(0, Doc().LightMarkers->TotalLightGrps());

    // What a user's work leaves in it: a multiple selection and the one before it, a hidden
    // group, the last pick, a reduced copy, welded points, an unsaved edit, and the engine drawing
    // one group only, as the Reduce dialog's preview has it.
    Document& before = Doc();
    const int32_t firstKept = QOR_group_get_using_name("kept");
    // The order matters: the set is filled and marked as a multiple selection before it is copied
    // to the previous one. Copied earlier, the previous set would be empty, and the check after
    // the open would pass without testing it.
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(firstKept); });
    SetTestSelection(EntityMultiple, Sel().SelectedEntity());
    CopyTestSelObjectsToPrev();
    SetTestPrevSelection(EntityMultiple, Sel().PrevSelectedEntity());
    HideUnhideGroup(QOR_group_get_using_name("hidden"), true);
    ASSERT_TRUE(IsGrpHidden(QOR_group_get_using_name("hidden")));
    LastPick() = {EntityGroup, firstKept};
    SimplificationResult() = firstKept;
    BuildGroupWeldedPoints(firstKept);
    ASSERT_NE(0, NumOfWeldedPts());
    before.Sel().SetSelectedTrackPoints(std::vector<int32_t>{2});
    Edit();
    // If the engine were left drawing this one group, the second world would come up incomplete or
    // blank. The picture comparison at the end is what catches it.
    QOR_engine_set_group_to_render(firstKept);
    // The edit stays in the undo stack but counts as saved, so the open below goes ahead without a
    // question and still has entries to throw away.
    UndoRedoStack()->SetSaveMarker();

    ASSERT_TRUE(LoadWorld(*form, second));
    // The document is asked for again after the open, so the checks do not depend on the reference
    // taken earlier.
    const Document& after = Doc();
    EXPECT_EQ(0, after.Sel().SelectedEntityType());
    EXPECT_EQ(0, after.Sel().SelectedEntity());
    EXPECT_EQ(0, after.Sel().PrevSelectedEntityType());
    EXPECT_EQ(0, after.Sel().SelObjects().TotalEntities());
    EXPECT_EQ(0, after.Sel().PrevSelObjects().TotalEntities()) << "the previous selection of the first world";
    EXPECT_EQ(0, after.Sel().NumOfSelTrackPts());
    EXPECT_TRUE(after.Sel().SelTrackPtsArray().empty() || after.Sel().SelTrackPtsArray().size() == 1);
    EXPECT_EQ(0, after.CameraMarkers->TotalCamGrps());
    EXPECT_EQ(0, after.LightMarkers->TotalLightGrps());
    EXPECT_EQ(0, after.AddedWorldGrp) << "the world added to the first";
    EXPECT_FALSE(IsGrpHidden(QOR_group_get_using_name("second")));
    EXPECT_EQ(0, LastPick().PickedEntityType);
    EXPECT_EQ(0, LastPick().PickedEntity);
    EXPECT_EQ(0, SimplificationResult()) << "the first world's reduced copy";
    EXPECT_EQ(0, NumOfWeldedPts()) << "the first world's welded points";
    // Undo entries refer to the first world's contents, so applying one to the second would have
    // no valid target.
    EXPECT_FALSE(UndoRedoStack()->HoldsEntries());
    EXPECT_FALSE(UndoRedoStack()->SaveRequired());
    EXPECT_EQ(second, after.CurrentWorldFile);
    EXPECT_TRUE(secondAlone == pictures()) << "the engine draws the whole second world";
}

// Close takes away what the views and the status bar showed of the world under the cursor: the
// views look through none of its cameras and no place of it is shown; the world opened next shows
// what it shows in a freshly started editor.
TEST_F(WorldDocument, CloseLeavesNoCameraCaptionOrCursorPlaceOfTheClosedWorld) {
    const int32_t eye = QOR_camera_create("eye");
    QOR_camera_set_save_flag(eye, 1);
    const QString world = Path(QStringLiteral("eye.wld"));
    AnswerDialogs({world});
    mnuSaveAs_Click(*form);
    ASSERT_TRUE(LoadWorld(*form, world));
    ViewportArea& area = *CurrentViewportArea();
    // Puts the captions and tooltips of the four views and the texts of status panels 4 and 5 into
    // one string, so a single comparison covers everything the closed world could leave there.
    const auto shown = [&area] {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += (area.lblPicView(i)->text() + QLatin1Char('/') + area.lblPicView(i)->toolTip() +
                    QLatin1Char(' '))
                       .toStdString();
        return out + "| " + GetStatusLine().PanelText(4).toStdString() + " | " +
               GetStatusLine().PanelText(5).toStdString();
    };
    const std::string fresh = shown();
    // What looking through the camera in a view and pointing at the world leave.
    area.lblPicView(0)->setText(gStr[17]);
    form->LookThroughCamera(0, eye, QStringLiteral("eye"));
    GetStatusLine().SetPanelText(4, QStringLiteral("[ 1, 2, 3 ]"));
    GetStatusLine().SetPanelText(5, QStringLiteral("box"));
    // Confirms that the changes really show in the string; otherwise the search after closing
    // would find nothing for the wrong reason.
    ASSERT_NE(fresh, shown());

    form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
    const std::string closed = shown();
    // Looks for the pieces one by one, not for equality with the fresh state, because a closed
    // editor need not look like one with a world open. Equality is demanded after the reopening.
    for (const std::string& left :
         {gStr[17].toStdString(), std::string("eye"), std::string("[ 1, 2, 3 ]"), std::string("box")})
        EXPECT_EQ(std::string::npos, closed.find(left)) << left << " in " << closed;
    ASSERT_TRUE(LoadWorld(*form, world));
    EXPECT_EQ(fresh, shown());
}

// Close lets go of the selected camera or light on the screen too: its frame goes, as it is not
// up in an editor that opens a world fresh, and the world opened next does not bring it back.
TEST_F(WorldDocument, CloseTakesDownTheSelectedCameraOrLightsFrame) {
    const int32_t eye = QOR_camera_create("eye");
    QOR_camera_set_save_flag(eye, 1);
    const double at[3] = {0, 0, 10};
    QOR_light_set_save_flag(QOR_light_create("lamp", at), 1);
    const QString world = Path(QStringLiteral("lit.wld"));
    AnswerDialogs({world});
    mnuSaveAs_Click(*form);
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    struct Case {
        int32_t kind;
        const char* name;
        QFrame* frame;
    };
    // Both kinds go through the same steps, each with the frame the panel shows for it. The world
    // is loaded anew at the start of a round, so the rounds do not depend on each other.
    for (const Case& c :
         {Case{EntityCamera, "eye", panel.frmCam}, Case{EntityLight, "lamp", panel.frmLight}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadWorld(*form, world));
        int32_t handle = 0;
        // A load gives no handle back, so the entity is searched by name. The walk uses the camera
        // or the light functions by kind and stops at the first match or at 0, the end of the
        // list.
        for (int32_t h = c.kind == EntityCamera ? QOR_camera_get_first_camera() : QOR_light_get_first_light();
             h != 0 && handle == 0;
             h = c.kind == EntityCamera ? QOR_camera_get_next_camera(h) : QOR_light_get_next_light(h))
            if (GetEntityName(h) == QLatin1String(c.name))
                handle = h;
        ASSERT_NE(0, handle);
        Sel().Select(c.kind, handle);
        // The frame has to be up before the close, or finding it hidden afterwards would say
        // nothing.
        ASSERT_FALSE(c.frame->isHidden());
        form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
        EXPECT_TRUE(c.frame->isHidden());
        // The second load checks that the selection was dropped and not merely hidden, since a
        // remembered one could bring the frame back.
        ASSERT_TRUE(LoadWorld(*form, world));
        EXPECT_TRUE(c.frame->isHidden());
    }
}

// A tree as "text[children]" lines, from the document's nodes or from a tree on the screen.
std::string DumpNodes(const SceneTreeNodes& nodes, const std::vector<QString>& keys) {
    // A node is written as key:text/image, then its children in brackets if it has any, then a
    // space, depth first. A group with one child gives "k1:outer/Group[k2:inner/Group ] ".
    // DumpItems must keep exactly this form, because the two results are compared as strings.
    std::string out;
    for (const QString& key : keys) {
        out += (key + QLatin1Char(':') + nodes.NodeText(key) + QLatin1Char('/') + nodes.NodeImage(key))
                   .toStdString();
        const std::vector<QString> children = nodes.ChildKeys(key);
        if (!children.empty())
            out += "[" + DumpNodes(nodes, children) + "]";
        out += " ";
    }
    return out;
}

// The counterpart of DumpNodes for a tree on the screen. The given parent is not written itself,
// so passing the invisible root lists the top-level items.
std::string DumpItems(const QTreeWidgetItem* parent) {
    std::string out;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem* node = parent->child(i);
        out += (KeyedTree::KeyOf(node) + QLatin1Char(':') + node->text(0) + QLatin1Char('/') +
                KeyedTree::ImageOf(node))
                   .toStdString();
        if (node->childCount() > 0)
            out += "[" + DumpItems(node) + "]";
        out += " ";
    }
    return out;
}

TEST_F(WorldDocument, TheScreensTreesShowTheDocumentsNodesAndNoneOfAClosedWorld) {
    // The order groups, cameras, lights and the separators are the same here and in the next
    // lambda, so a difference between the strings is a difference in the trees.
    const auto shown = [] {
        return DumpItems(trwGroupView::Instance()->invisibleRootItem()) + "| " +
               DumpItems(trwCamTrackBK::Instance()->invisibleRootItem()) + "| " +
               DumpItems(trwLight::Instance()->invisibleRootItem());
    };
    const auto held = [] {
        const SceneTreeNodes& nodes = Doc().TreeNodes();
        return DumpNodes(nodes, nodes.TopKeys(NodeTree::Groups)) + "| " +
               DumpNodes(nodes, nodes.TopKeys(NodeTree::Cameras)) + "| " +
               DumpNodes(nodes, nodes.TopKeys(NodeTree::Lights));
    };
    AddTexturedGroup("second", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString second = Path(QStringLiteral("second.wld"));
    AnswerDialogs({second});
    mnuSaveAs_Click(*form);

    NewWorld(*form, true);
    const int32_t outer = AddTexturedGroup("outer", MakePicture(QStringLiteral("stone"), Qt::green), 0);
    QOR_group_set_father_group(QOR_group_create("inner"), outer);
    QOR_camera_set_save_flag(QOR_camera_create("eye"), 1);
    const double at[3] = {0, 0, 10};
    QOR_light_set_save_flag(QOR_light_create("lamp", at), 1);
    const QString first = Path(QStringLiteral("first.wld"));
    AnswerDialogs({first});
    mnuSaveAs_Click(*form);
    ASSERT_TRUE(LoadWorld(*form, first));
    const std::string opened = held();
    // The bracket straight after "outer/Group" requires that node to have children, so a flat list
    // of groups would not pass.
    for (const char* name : {":outer/Group[", ":inner/Group", ":eye/Cam", ":lamp/Light"})
        EXPECT_NE(std::string::npos, opened.find(name)) << name << " in " << opened;
    EXPECT_EQ(opened, shown());
    // A command's change shows at once.
    HideUnhideGroup(QOR_group_get_using_name("outer"), true);
    EXPECT_EQ(held(), shown());
    EXPECT_NE(std::string::npos, shown().find(":outer/Group Invisible["));

    form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
    // The group tree is empty after a close, hence the string begins with its separator. The other
    // two keep their fixed folders, which belong to the trees and not to a world.
    EXPECT_EQ("| CAMERA:" + gStr[22].toStdString() + "/Folder BACKGROUND:" + gStr[23].toStdString() +
                  "/Folder TRACK:" + gStr[24].toStdString() + "/Folder | LIGHT:" + gStr[25].toStdString() +
                  "/Folder ",
              held());
    EXPECT_EQ(held(), shown());

    ASSERT_TRUE(LoadWorld(*form, second));
    const std::string reopened = held();
    // The names are searched without their surrounding punctuation, so a remnant of the first
    // world is found wherever it hangs, whatever its key or image.
    for (const char* name : {"outer", "inner", "eye", "lamp"})
        EXPECT_EQ(std::string::npos, reopened.find(name)) << name << " in " << reopened;
    EXPECT_NE(std::string::npos, reopened.find(":second/Group"));
    EXPECT_EQ(reopened, shown());
}

} // namespace
