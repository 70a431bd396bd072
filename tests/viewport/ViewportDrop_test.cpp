/*
 * Drops files and gallery models on the viewports of a real main window and checks what the world,
 * the selection, the recent files and the undo stack hold afterwards. The base fixture supplies
 * the window, a temporary folder and the helpers that write world files and play a drag as enter,
 * move and drop events. A gallery drag has two halves joined by DraggedModelFile: starting the
 * drag on a model sets it and the drop reads it, so the start has to run first. World files are
 * written through the same window, which ends on a new world each time, so a test builds its own
 * scene only after writing them.
 */
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "entities/CreateEntities.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ModelGallery.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "mainwindow/WorldDocument.h"
#include "mainwindow/WorldSave.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "tests/panels/SelectionShown.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/LoadedTextures.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The real main window on a new world, shown, with files to drop on its viewports.
class ViewportDrop : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        // A reported error does not stop the test; it is counted, and TearDown expects the count
        // to be 0. The runner captures this fixture, so it has to be taken off before the fixture
        // is destroyed.
        SetErrorWindowRunner([this] { ++reports; });
        // The gallery folder does not belong to dir and would outlive the test, so it is emptied
        // before the window is built and again in TearDown.
        QDir(ModelGallery::GalleryFolder()).removeRecursively();
        form = std::make_unique<Form1>();
        form->SetCommandLine(QString());
        form->resize(1100, 800);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(form->WorldLoaded());
    }
    void TearDown() override {
        // Marks the present state as saved, so that closing the window finds no unsaved changes to
        // ask about.
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        // The selection is cleared in two halves: first the type goes to 0 with the entity kept,
        // then the entity goes to 0 with the type just set.
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        // The window is closed and destroyed while the error runner is still in place, so an error
        // reported on the way down is counted as well.
        form->close();
        form.reset();
        SetErrorWindowRunner(nullptr);
        QDir(ModelGallery::GalleryFolder()).removeRecursively();
        EXPECT_EQ(0, reports);
    }

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    picWindow* View(int index) const { return static_cast<picWindow*>(form->picWindow(index)); }
    ModelGallery& Gallery() const { return *form->Gallery(); }

    // A square of 2 * half facing up at height z, in its own group under the root group.
    static int32_t Floor(const char* name, double half, double z = 0) {
        const int32_t group = QOR_group_create(name);
        QOR_group_set_father_group(group, Doc().RootGroup);
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        // The signs go round the square in order, so that neighbouring points share an edge. With
        // half = 5 the corners run from -5 to 5 in x and y, all at height z.
        const double corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            const double record[6] = {c[0] * half, c[1] * half, z, 0, 0, 0};
            QOR_polygon_add_point(polygon, record);
        }
        return group;
    }

    // A world file holding one group of that name, written the way the editor saves.
    QString WorldFile(const char* file, const char* group) {
        // Starting from a new world keeps groups of an earlier call out of the file: "barrel" is
        // written without "crate".
        NewWorld(*form, true);
        Floor(group, 50);
        const QString path = Path(QString::fromLatin1(file));
        // EXPECT and not ASSERT, because a fatal googletest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QorEngineSave(*form, path, Doc().RootGroup, WorldSaveFlags));
        // Leaves an untitled world without the group, so that finding the group by name later
        // proves that the file was opened.
        NewWorld(*form, true);
        return path;
    }

    // An action with an empty code is enough to make the world count as changed; nothing in the
    // scene has to differ.
    static void Edit() { UndoRedoStack()->Push(std::make_shared<ActionUndoRedo>(ActionCode{})); }

    // Drag enter, a move and, when the viewport takes it, the drop at `at`; returns whether the
    // drag was taken.
    bool DragAndDrop(int index, const QMimeData& data, QPoint at, Qt::DropAction* shown = nullptr,
                     Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                     Qt::DropAction proposed = Qt::CopyAction) {
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        // The viewport finds this action on the event and may replace it. What the move event
        // holds afterwards is handed back through shown, also when the drag is refused, since it
        // is read before the check on acceptance.
        enter.setDropAction(proposed);
        QCoreApplication::sendEvent(View(index), &enter);
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(proposed);
        QCoreApplication::sendEvent(View(index), &move);
        if (shown)
            *shown = move.dropAction();
        // As in a real drag, no drop follows when the enter or the move was refused.
        if (!enter.isAccepted() || !move.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(View(index), &drop);
        // True says only that the drag was taken. What the drop did has to be read from the world
        // afterwards.
        return true;
    }

    // Callers pass *Files(...) as a temporary. It lives to the end of the calling expression,
    // which is long enough because sendEvent delivers each event before it returns.
    static std::unique_ptr<QMimeData> Files(std::initializer_list<QString> paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }

    QTemporaryDir dir;
    std::unique_ptr<Form1> form;
    int reports = 0;
};

// One drag and whether the viewport takes it. The named file is never created, so the name
// decides: level.WLD is taken in spite of its capitals, while level without an extension is not.
struct OverCase {
    const char* name;
    const char* file; // nullptr: the drag carries no file list
    bool taken;
};

// Googletest finds this overload by argument lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const OverCase& c, std::ostream* os) {
    *os << c.name;
}

class DragOverViewport : public ViewportDrop, public ::testing::WithParamInterface<OverCase> {};

TEST_P(DragOverViewport, TakesWorldFilesOnlyWithTheProposedEffect) {
    std::unique_ptr<QMimeData> data =
        GetParam().file ? Files({Path(QString::fromLatin1(GetParam().file))}) : std::make_unique<QMimeData>();
    // Text gives the drag some content, so that the refusal is due to the absence of a file list
    // and not to empty data.
    if (!GetParam().file)
        data->setText(QStringLiteral("some text"));
    const QPoint at(40, 40);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View(1), &enter);
    EXPECT_EQ(GetParam().taken, enter.isAccepted());
    // The effect is checked only for a drag that was taken. No action was set on the event
    // beforehand, so Copy has to come from Qt's default or from the viewport itself.
    if (GetParam().taken) {
        EXPECT_EQ(Qt::CopyAction, enter.dropAction());
    }
}

// The lambda makes the case names part of the test names, where googletest allows only letters,
// digits and underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Files, DragOverViewport,
    ::testing::Values(OverCase{"WorldInCapitals", "level.WLD", true}, OverCase{"Model", "tree.plomex", true},
                      OverCase{"EngineWorld", "a.kestrom", true}, OverCase{"OldWorld", "a.qor", true},
                      OverCase{"Bitmap", "wood.bmp", false}, OverCase{"NoExtension", "level", false},
                      OverCase{"NoFileList", nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer to the question and whether the dropped world then replaces the edited one: vbNo goes
// on and opens it, vbCancel keeps the group "mine".
struct WorldDropCase {
    const char* name;
    int answer; // to "Save changes?"
    bool opens;
};

void PrintTo(const WorldDropCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldFileDrop : public ViewportDrop, public ::testing::WithParamInterface<WorldDropCase> {};

TEST_P(WorldFileDrop, AsksAboutUnsavedChangesThenOpensTheFirstFileAsARecentFile) {
    const QString level = WorldFile("level.wld", "crate");
    const QString other = WorldFile("other.wld", "barrel");
    // Has to come after both WorldFile calls, since each ends with a new world and would throw
    // this group away.
    Floor("mine", 10);
    Edit();

    ScopedMsgBoxAnswers answers({GetParam().answer});
    ASSERT_TRUE(DragAndDrop(2, *Files({level, other}), QPoint(30, 30)));

    // Two files are dropped but there is one question: only the first file is treated as a world
    // to open.
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(gStr[13], answers.Requests()[0].prompt);
    if (GetParam().opens) {
        EXPECT_EQ(level, Doc().CurrentWorldFile);
        EXPECT_NE(0, QOR_group_get_using_name("crate"));
        // "barrel" is in the second file alone, so its absence shows that the second file was
        // neither opened nor merged.
        EXPECT_EQ(0, QOR_group_get_using_name("barrel"));
        EXPECT_EQ(level, form->RecentFilesList()->Path(0));
    } else {
        EXPECT_EQ(kUntitledWorld, Doc().CurrentWorldFile);
        EXPECT_NE(0, QOR_group_get_using_name("mine"));
        EXPECT_NE(level, form->RecentFilesList()->Path(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, WorldFileDrop,
                         ::testing::Values(WorldDropCase{"DiscardChanges", vbNo, true},
                                           WorldDropCase{"Cancel", vbCancel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewportDrop, WorldFileOpensWithoutAQuestionWhenNothingIsUnsavedOrNoWorldIsLoaded) {
    const QString level = WorldFile("level.wld", "crate");
    // The second pass starts with the world that the first one opened and closes it, so its drop
    // meets a window without a world.
    for (const bool loaded : {true, false}) {
        if (!loaded)
            form->mnuCloseFile_Click();
        // Made anew in each pass, so that a question is counted against the pass that asked it. No
        // answers are supplied, as none should be needed.
        ScopedMsgBoxAnswers answers;
        ASSERT_TRUE(DragAndDrop(0, *Files({level}), QPoint(30, 30)));
        EXPECT_TRUE(answers.Requests().empty()) << loaded;
        EXPECT_TRUE(form->WorldLoaded()) << loaded;
        EXPECT_EQ(level, Doc().CurrentWorldFile) << loaded;
    }
}

TEST_F(ViewportDrop, WorldFileThatFailsToLoadIsReportedAndStaysOutOfTheRecentFiles) {
    const QString bad = Path(QStringLiteral("bad.wld"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The extension is right, so the drag is taken like that of any world file; the failure shows
    // only when the contents are loaded.
    file.write("not a world");
    file.close();

    ScopedMsgBoxAnswers answers;
    ASSERT_TRUE(DragAndDrop(0, *Files({bad}), QPoint(30, 30)));

    // The report is a message box that begins with gStr[2] and a line break. It does not go
    // through the error window, whose count must still be 0 in TearDown.
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_TRUE(answers.Requests()[0].prompt.startsWith(gStr[2] + QLatin1Char('\n')));
    EXPECT_EQ(kUntitledWorld, Doc().CurrentWorldFile);
    EXPECT_NE(bad, form->RecentFilesList()->Path(0));
}

// A model of the gallery, a box 20 high, dragged from the preview onto the Top viewport.
class GalleryDrop : public ViewportDrop {
protected:
    void SetUp() override {
        // The base goes first: it empties the gallery folder and builds the window through which
        // the model is saved and listed.
        ViewportDrop::SetUp();
        QDir().mkpath(QDir(ModelGallery::GalleryFolder()).filePath(QStringLiteral("Props")));
        model = QDir(ModelGallery::GalleryFolder()).filePath(QStringLiteral("Props/box.plomex"));
        // The bottom lies at -10 and the lid at 10, so the model is 20 high around its own origin.
        // Half of that, 10, is the lift the drop tests expect.
        const int32_t box = Floor("box", 5, -10);
        const int32_t lid = QOR_polygon_create();
        QOR_polygon_set_group(lid, box);
        const double corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            const double record[6] = {c[0] * 5, c[1] * 5, 10, 0, 0, 0};
            QOR_polygon_add_point(lid, record);
        }
        // Saves the box group and not the root group, so the file holds one model and not a whole
        // world.
        ASSERT_TRUE(QorEngineSave(*form, model, box, ModelSaveFlags, SaveMarking::KeepUnsaved));
        // Removes the box that was built for saving; a box seen later can only come from the drop.
        NewWorld(*form, true);
        // The tree is filled after the file exists, because NodeOf can find only what has been
        // listed.
        Gallery().PopulateModelGallery();
        Gallery().trwModel()->setCurrentItem(Gallery().NodeOf(model));
        ASSERT_EQ(model, ModelGallery::KeyOf(Gallery().trwModel()->currentItem()));
    }

    // The point of the world under pixel at of the Top viewport, or nothing.
    std::optional<std::array<double, 3>> Under(QPoint at) const {
        // Picking works with the current camera, so the one of viewport 0 is made current together
        // with its window.
        QOR_camera_set_current(ViewportCameras[0]->lngSceneCamera, View(0)->WindowHandle());
        std::array<double, 3> p{};
        int32_t object = 0;
        int32_t polygon = 0;
        const int32_t hit = QOR_engine_2D_point_to_3D(at.x(), at.y(), p.data(), &object, &polygon);
        // Called before the result is judged, so that it runs after a miss as well as after a hit.
        UpdateCameras();
        if (hit == -1)
            return std::nullopt;
        return p;
    }

    static std::array<double, 3> Location(int32_t group) {
        std::array<double, 3> p{};
        QOR_group_get_location(group, &p[0], &p[1], &p[2]);
        return p;
    }

    // Full path of the saved box, which is also the key of its node in the gallery tree.
    QString model;
};

TEST_F(GalleryDrop, ModelLandsOnThePointUnderThePointerLiftedByHalfItsHeightAndIsSelected) {
    // The ground runs from -5000 to 5000, so that a point a third of the way into the viewport
    // still has something under it.
    Floor("ground", 5000);
    UpdateCameras();
    const QPoint at(View(0)->width() / 3, View(0)->height() / 3);
    const std::optional<std::array<double, 3>> hit = Under(at);
    ASSERT_TRUE(hit);
    // Floor calls the engine directly and pushes no action, so a need to save at the end of the
    // test can only come from the drop.
    ASSERT_FALSE(UndoRedoStack()->SaveRequired());

    QMimeData data;
    // The start returns 2 for a model that can be dragged and 0 for a folder, as the last test
    // shows.
    ASSERT_EQ(2, Gallery().picModelPreview_OLEStartDrag(data));
    EXPECT_EQ(model, Gallery().DraggedModelFile);
    Qt::DropAction shown = Qt::IgnoreAction;
    // Only Move is offered here, so the viewport has to show Move; world files above are dragged
    // with Copy proposed.
    ASSERT_TRUE(DragAndDrop(0, data, at, &shown, Qt::MoveAction, Qt::MoveAction));
    EXPECT_EQ(Qt::MoveAction, shown);

    ASSERT_NE(0, Doc().AddedWorldGrp);
    // Type 1 goes with a group id, so the selection is the group that the drop has just added.
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(Doc().AddedWorldGrp, Sel().SelectedEntity());
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(Doc().AddedWorldGrp));
    const std::array<double, 3> placed = Location(Doc().AddedWorldGrp);
    EXPECT_NEAR((*hit)[0], placed[0], 1e-6);
    EXPECT_NEAR((*hit)[1], placed[1], 1e-6);
    // The ground is at height 0, so the model ends at about 0 + 10 = 10 and its bottom, 10 below
    // its origin, rests on the ground.
    EXPECT_NEAR((*hit)[2] + 10, placed[2], 1e-6);
    // The creation went onto the undo stack.
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    // The drop uses up the pending model; left in place, it would be added again by the next drop
    // of any kind.
    EXPECT_TRUE(Gallery().DraggedModelFile.isEmpty());
    EXPECT_TRUE(Gallery().ModelPreviewNeedsPaint);
}

TEST_F(GalleryDrop, ModelDroppedOnEmptySpaceLandsAtTheOriginLifted) {
    const QPoint at(20, 20);
    // The new world holds no ground, so nothing is under the pointer and the drop has no point to
    // use.
    ASSERT_FALSE(Under(at));
    QMimeData data;
    ASSERT_EQ(2, Gallery().picModelPreview_OLEStartDrag(data));
    ASSERT_TRUE(DragAndDrop(0, data, at, nullptr, Qt::MoveAction, Qt::MoveAction));
    ASSERT_NE(0, Doc().AddedWorldGrp);
    const std::array<double, 3> placed = Location(Doc().AddedWorldGrp);
    EXPECT_NEAR(0, placed[0], 1e-9);
    EXPECT_NEAR(0, placed[1], 1e-9);
    EXPECT_NEAR(10, placed[2], 1e-9);
}

TEST_F(GalleryDrop, PendingModelIsAddedWhateverTheDragCarriesButOnlyAsAModel) {
    // A world file in the drag does not open while a gallery drag is pending.
    const QString level = WorldFile("level.wld", "crate");
    // WorldFile has put new worlds in the window since SetUp, so the model is made current again
    // before its drag starts.
    Gallery().trwModel()->setCurrentItem(Gallery().NodeOf(model));
    QMimeData unused;
    // The data filled here is thrown away. What remains of the start is the pending file name, and
    // the drop below carries level.wld instead.
    Gallery().picModelPreview_OLEStartDrag(unused);
    ASSERT_TRUE(DragAndDrop(0, *Files({level}), QPoint(20, 20)));
    EXPECT_EQ(kUntitledWorld, Doc().CurrentWorldFile);
    EXPECT_EQ(0, QOR_group_get_using_name("crate"));
    EXPECT_NE(0, Doc().AddedWorldGrp);

    // A pending file that is no gallery model adds nothing and stays pending.
    const QString notModel = Path(QStringLiteral("box.qor"));
    Gallery().DraggedModelFile = notModel;
    // Set to 0 by hand, because the drop before left its group here and a second one could not be
    // told from it.
    Doc().AddedWorldGrp = 0;
    ASSERT_TRUE(DragAndDrop(0, *Files({level}), QPoint(20, 20)));
    EXPECT_EQ(0, Doc().AddedWorldGrp);
    EXPECT_EQ(notModel, Gallery().DraggedModelFile);
    EXPECT_EQ(kUntitledWorld, Doc().CurrentWorldFile);
    // The refused drop kept the name, so it is cleared here and no pending drag is left when the
    // window closes.
    Gallery().DraggedModelFile.clear();
}

// A world file of the gallery may bring cameras and lights: undoing its drop takes them out of
// the world with its group, and Redo brings them back.
TEST_F(GalleryDrop, UndoingTheDropOfAWorldTakesOutItsCameraAndLightToo) {
    const QString room = QDir(ModelGallery::GalleryFolder()).filePath(QStringLiteral("Props/room.wld"));
    Floor("room", 5);
    // The save flag has the camera written with the world, and the same flag tells further down
    // whether camera and light are part of it.
    QOR_camera_set_save_flag(QOR_camera_create("roomCam"), 1);
    const double at[3] = {0, 0, 5};
    QOR_light_set_save_flag(QOR_light_create("roomLamp", at), 1);
    ASSERT_TRUE(QorEngineSave(*form, room, Doc().RootGroup, WorldSaveFlags, SaveMarking::KeepUnsaved));
    NewWorld(*form, true);
    Gallery().PopulateModelGallery();
    Gallery().trwModel()->setCurrentItem(Gallery().NodeOf(room));

    QMimeData data;
    ASSERT_EQ(2, Gallery().picModelPreview_OLEStartDrag(data));
    ASSERT_TRUE(DragAndDrop(0, data, QPoint(20, 20), nullptr, Qt::MoveAction, Qt::MoveAction));
    ASSERT_NE(0, Doc().AddedWorldGrp);
    // The ids are looked up once and used through Undo and Redo. Undo therefore sets the flag to 0
    // on objects that still exist, and Redo puts it back to 1 on the same ones.
    const int32_t camera = QOR_camera_get_using_name("roomCam");
    const int32_t light = QOR_light_get_using_name("roomLamp");
    ASSERT_NE(0, camera);
    ASSERT_NE(0, light);
    ASSERT_EQ(1, QOR_camera_get_save_flag(camera));
    ASSERT_EQ(1, QOR_light_get_save_flag(light));

    form->mnuUndo_Click();
    EXPECT_EQ(0, QOR_camera_get_save_flag(camera));
    EXPECT_EQ(0, QOR_light_get_save_flag(light));
    form->mnuRedo_Click();
    EXPECT_EQ(1, QOR_camera_get_save_flag(camera));
    EXPECT_EQ(1, QOR_light_get_save_flag(light));
}

// A dropped model is the selection on the workspace as it is after Undo and Redo of the drop (the
// light panel that showed before would apply its fields to the model), and Undo takes the model's
// pictures out of the world with it, as for File > Add World.
TEST_F(GalleryDrop, DroppedModelIsShownSelectedAndItsPicturesLeaveWithItOnUndo) {
    QImage wood(4, 4, QImage::Format_RGB32);
    wood.fill(Qt::red);
    const QString picture = Path(QStringLiteral("wood.bmp"));
    ASSERT_TRUE(wood.save(picture, "BMP"));
    const QString crate = QDir(ModelGallery::GalleryFolder()).filePath(QStringLiteral("Props/crate.plomex"));
    const int32_t group = Floor("crate", 5);
    // Puts the picture on the only polygon of the crate, so that loading the saved model brings a
    // bitmap with it.
    QOR_polygon_set_bitmap_fill(QOR_group_get_first_polygon(group),
                                QOR_bitmap_load(QFile::encodeName(picture).constData(), -1));
    ASSERT_TRUE(QorEngineSave(*form, crate, group, ModelSaveFlags, SaveMarking::KeepUnsaved));
    NewWorld(*form, true);
    int32_t omni = 0;
    // Made after the new world, which would have discarded it, so that something other than a
    // group is shown when the model arrives.
    CreateLight(omni);
    Gallery().PopulateModelGallery();
    Gallery().trwModel()->setCurrentItem(Gallery().NodeOf(crate));
    // Counted after the new world and right before the drag, so that a difference later is what
    // the drop brought in.
    const LoadedTextures::Census before = LoadedTextures::InWorldNow();

    QMimeData data;
    ASSERT_EQ(2, Gallery().picModelPreview_OLEStartDrag(data));
    ASSERT_TRUE(DragAndDrop(0, data, QPoint(20, 20), nullptr, Qt::MoveAction, Qt::MoveAction));
    ASSERT_NE(0, Doc().AddedWorldGrp);
    // Without this the check after Undo would also hold if the drop had loaded no picture at all.
    ASSERT_NE(before.bitmaps, LoadedTextures::InWorldNow().bitmaps);
    const SelectionShown shown = ShownOfSelection();
    EXPECT_EQ("group " + GetEntityName(Doc().AddedWorldGrp).toStdString(), shown.selection);
    EXPECT_EQ("", shown.frames);

    form->mnuUndo_Click();
    EXPECT_EQ(before.bitmaps, LoadedTextures::InWorldNow().bitmaps);
    form->mnuRedo_Click();
    // The whole record is compared, so Redo has to show the same selection and frames as the drop
    // itself did.
    EXPECT_EQ(shown, ShownOfSelection());
}

TEST_F(GalleryDrop, FolderOfTheGalleryStartsNoDrag) {
    // The node of the Props folder, which is in the tree but stands for no file. The start must
    // then leave the data without files and no model pending.
    Gallery().trwModel()->setCurrentItem(Gallery().NodeOf(QFileInfo(model).absolutePath()));
    QMimeData data;
    EXPECT_EQ(0, Gallery().picModelPreview_OLEStartDrag(data));
    EXPECT_FALSE(data.hasUrls());
    EXPECT_TRUE(Gallery().DraggedModelFile.isEmpty());
}

} // namespace
