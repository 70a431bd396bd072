/*
 * Runs the chase dialog on a small engine world and checks what it shows, how typing and clicks
 * change its values, and what reaches the engine. The dialog works on the global selection, so a
 * test prepares engine values, selects an entity, opens the dialog and then edits. A row consists
 * of a text box and an up-down control whose Tag holds the last accepted number; Apply sends from
 * the tags. ChaseApply adds preset values and a table runner on top of the basic fixture. The last
 * test repeats the round trip inside the main window, with saving, closing and loading.
 */
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "panels/formCamChaseParams.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "tests/mainwindow/WorldDocumentFixture.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::map<std::string, QString>;

// The buffer starts zeroed, so the result is an empty string if the engine writes nothing.
std::string ChasedName(int32_t handle) {
    char buffer[256] = {};
    QOR_entity_get_name_to_chase(handle, buffer, static_cast<int32_t>(sizeof buffer));
    return buffer;
}

// Takes the engine getter as a function pointer, so one helper serves camera and group vectors.
// The getter's return code is dropped; components it does not write stay 0.
std::array<double, 3> Vector(int32_t (*read)(int32_t, double*), int32_t handle) {
    std::array<double, 3> v{};
    read(handle, v.data());
    return v;
}

// The dialog on a small world: cameras (one left out of the saved world), static and dynamic
// groups, each four units tall, and tracks (one left out of the saved world). Reports and the
// unsaved mark are watched.
class ChaseDialog : public ::testing::Test {
public:
    void SetUp() override {
        SetAppLCID(409);
        // Counts error reports instead of showing them. TearDown compares the count with
        // expectedReports, so an unforeseen report fails whichever test caused it.
        SetErrorWindowRunner([this] { ++reports; });
        // Has to exist before BuildWorld, which sets the save marker on it.
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        BuildWorld();
    }
    void TearDown() override {
        // The dialog goes first, while the undo stack and the engine world it works on still
        // exist.
        dialog.reset();
        UndoRedoStack().reset();
        SetErrorWindowRunner(nullptr);
        // The selection outlives the fixture, so type and handle are cleared; otherwise the next
        // test would start with a handle into a closed world.
        SetTestSelection(EntityNone, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        QOR_engine_close();
        EXPECT_EQ(expectedReports, reports);
    }

    // Also called between table cases, so it first drops the dialog and closes the old engine
    // world. All handle members are assigned anew here; a handle copied before the call must not
    // be used after it.
    void BuildWorld() {
        dialog.reset();
        QOR_engine_close();
        // With the marker set, SaveRequired is false until something marks the world as changed.
        UndoRedoStack()->SetSaveMarker();
        root = QOR_group_create("the_world");
        cam = Camera("cam", 1);
        camA = Camera("camA", 1);
        // Save flag 0: this camera must be missing from the entity list. Its handle is not kept
        // because the tests only look for its name.
        Camera("camOff", 0);
        camB = Camera("camB", 1);
        wall = Group("wall", false);
        door = Group("door", true);
        car = Group("car", true);
        path = Track("path", 1);
        // The track counterpart of camOff, expected to be missing from the track list.
        Track("draft", 0);
        loop = Track("loop", 1);
    }

    static int32_t Camera(const char* name, int32_t saveFlag) {
        const int32_t c = QOR_camera_create(name);
        QOR_camera_set_save_flag(c, saveFlag);
        return c;
    }
    int32_t Group(const char* name, bool dynamic) const {
        const int32_t g = QOR_group_create(name);
        QOR_group_set_father_group(g, root);
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        // The corners span 4 along the third axis, which makes the group's height 4 and the
        // falling height expected later 2. The last three numbers of each point are left at zero.
        for (const auto& c : {std::array<double, 6>{0, 0, 0}, {0, 0, 4}, {2, 0, 4}, {2, 0, 0}})
            QOR_polygon_add_point(p, c.data());
        // The entity list offers dynamic groups only, so this choice decides whether the group can
        // be picked there.
        if (dynamic)
            QOR_group_set_dynamic(g);
        else
            QOR_group_set_static(g);
        return g;
    }
    static int32_t Track(const char* name, int32_t saveFlag) {
        // Two points of three coordinates each, giving a straight track 10 units along the first
        // axis.
        const double points[6] = {0, 0, 0, 10, 0, 0};
        const int32_t t = QOR_track_create(name, 0, points, 2);
        QOR_track_set_save_flag(t, saveFlag);
        return t;
    }

    // Selects the entity, then builds and shows a new dialog on it. Engine values a test wants to
    // see in the boxes must be set before this call. An earlier dialog is replaced, and edits in
    // it that were not applied are lost.
    formCamChaseParams& Open(int32_t kind, int32_t handle) {
        // SetTestSelection takes type and handle together, so the first call changes the type and
        // keeps the handle, and the second changes the handle and keeps the new type.
        SetTestSelection(kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), handle);
        dialog = std::make_unique<formCamChaseParams>();
        dialog->show();
        return *dialog;
    }

    // A name that matches no control adds a test failure naming it and returns null.
    template <class W> W* Get(const std::string& name) const {
        W* w = dialog->findChild<W*>(QString::fromStdString(name));
        if (!w)
            ADD_FAILURE() << "no control " << name;
        return w;
    }
    QLineEdit* Box(const std::string& name) const { return Get<QLineEdit>(name); }
    UpDownCounter* Spin(const std::string& name) const { return Get<UpDownCounter>(name); }
    QComboBox* List(const std::string& name) const { return Get<QComboBox>(name); }
    QCheckBox* Fall() const { return Get<QCheckBox>("chkTrkFall"); }
    // The button doubles as the sign of a pending edit: filling the boxes leaves it off, an
    // accepted edit turns it on, and Apply turns it off again.
    bool ApplyEnabled() const { return Get<QPushButton>("cmdApply")->isEnabled(); }
    // The one parameter frame shown, "" when none is.
    std::string ShownFrame() const {
        // Names of visible frames are joined, so two frames shown at once give a string that
        // equals no expected name. Visibility counts only after show(), which Open has called.
        std::string shown;
        for (const char* name : {"frmLocPrcFlex", "frmTrack", "frmPhysics"})
            if (Get<QGroupBox>(name)->isVisible())
                shown += name;
        return shown;
    }
    // The label speaks for the row; the box and the arrows must agree with it, or the row would be
    // half usable.
    bool RowEnabled(const std::string& label, const std::string& box, const std::string& spin) const {
        const bool enabled = Get<QWidget>(label)->isEnabled();
        EXPECT_EQ(enabled, Box(box)->isEnabled());
        EXPECT_EQ(enabled, Spin(spin)->isEnabled());
        return enabled;
    }
    static QStringList Entries(const QComboBox* list) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        return entries;
    }
    void ExpectTexts(const Texts& texts) const {
        for (const auto& [box, text] : texts)
            EXPECT_EQ(text, Box(box)->text()) << box;
    }

    // The user's choice of an entry in one of the lists.
    void Choose(const std::string& list, const QString& text) const {
        QComboBox* l = List(list);
        const int index = l->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // Changing the index in code does not emit activated, which Qt keeps for user actions, so
        // the next line emits it by hand. Without it the dialog would not hear of the choice.
        l->setCurrentIndex(index);
        emit l->activated(index);
    }
    // Typing over the whole text of a box.
    void Type(const std::string& box, const QString& text) const {
        QLineEdit* b = Box(box);
        // The selection makes the first key replace the old text. Keys arrive one at a time, so
        // the dialog sees the partial texts too: 12.5 passes through 1, 12 and 12. on its way.
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    void Click(const std::string& spin, int clicks) const {
        // The sign of clicks picks the arrow and its size the number of clicks; 0 does nothing.
        UpDownCounter* s = Spin(spin);
        for (int i = 0; i < std::abs(clicks); ++i)
            QTest::mouseClick(clicks > 0 ? s->UpButton() : s->DownButton(), Qt::LeftButton);
    }
    // A disabled button ignores the mouse, so an edit has to come first for this to send anything.
    void PressApply() const { QTest::mouseClick(Get<QPushButton>("cmdApply"), Qt::LeftButton); }

    std::unique_ptr<formCamChaseParams> dialog;
    int reports = 0;
    // Stays 0 unless a test provokes a report on purpose.
    int expectedReports = 0;
    // Engine handles of the current world, replaced whenever BuildWorld runs.
    int32_t root = 0, cam = 0, camA = 0, camB = 0, wall = 0, door = 0, car = 0, path = 0, loop = 0;
};

// ---------------------------------------------------------------- opening

struct OpenCase {
    // The chase type as the engine stores it, which differs from the position in the list: 135
    // stands at index 4.
    int32_t code;
    // Index in the type list, or -1 for a code the list has no entry for; no frame is shown then.
    int listPosition;
    std::string frame;
    bool distance;
    bool softness;
    // Boxes to compare; those left out are not checked.
    Texts texts;
};

TEST_F(ChaseDialog, OpensOnTheTypeTheEngineReportsWithThatFrameFilledFromTheEngine) {
    // A disabled row shows its initial text and not the engine value. With type 2 the distance
    // reads 0 although the camera holds 7.25, and the softness reads 0.1 in place of 0.35.
    const std::vector<OpenCase> cases = {
        {0, 0, "", true, true, {}},
        {2,
         1,
         "frmLocPrcFlex",
         false,
         false,
         {{"txtOffset_0", "1.5"},
          {"txtOffset_1", "-2"},
          {"txtOffset_2", "3"},
          {"txtDistance", "0"},
          {"txtSoftness", "0.1"}}},
        {3,
         2,
         "frmLocPrcFlex",
         true,
         false,
         {{"txtOffset_0", "1.5"}, {"txtDistance", "7.25"}, {"txtSoftness", "0.1"}}},
        {4, 3, "frmLocPrcFlex", true, true, {{"txtDistance", "7.25"}, {"txtSoftness", "0.35"}}},
        {135,
         4,
         "frmTrack",
         true,
         true,
         {{"txtTrackOffset_0", "4"},
          {"txtTrackOffset_1", "5"},
          {"txtTrackOffset_2", "6"},
          {"txtTrkSpeed", "12"},
          {"txtTrkSoftness", "0.35"}}},
        {136, 5, "frmTrack", true, true, {{"txtTrkSpeed", "12"}}},
        {9,
         6,
         "frmPhysics",
         true,
         true,
         {{"txtForceMag", "10"},
          {"txtForceDir_0", "0.6"},
          {"txtForceDir_1", "0"},
          {"txtForceDir_2", "0.8"},
          {"txtSpeed", "12"},
          {"txtMaxSpeed", "99"},
          {"txtElasticity", "0.2"},
          {"txtFriction", "0.3"}}},
        {1, -1, "", true, true, {}},
        {5, -1, "", true, true, {}},
        {200, -1, "", true, true, {}},
    };
    // The force (6, 0, 8) has length 10, so the physics frame must show magnitude 10 and direction
    // 0.6, 0, 0.8.
    const double offset[3] = {1.5, -2, 3}, trackOffset[3] = {4, 5, 6}, force[3] = {6, 0, 8};
    QOR_camera_set_chase_offset(cam, offset);
    QOR_camera_set_chase_distance(cam, 7.25);
    QOR_camera_set_chase_softness(cam, 0.35);
    QOR_camera_set_track_offset(cam, trackOffset);
    QOR_camera_set_absolute_speed(cam, 12);
    QOR_camera_set_force(cam, force);
    QOR_camera_set_max_speed(cam, 99);
    QOR_camera_set_elasticity(cam, 0.2);
    QOR_camera_set_friction(cam, 0.3);
    // The camera's values stay the same throughout; only the type changes, so differences between
    // cases come from the type alone.
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.code);
        QOR_camera_set_chase_type(cam, c.code);
        Open(EntityCamera, cam);
        EXPECT_EQ(QStringLiteral("Edit Chase for: cam"), dialog->windowTitle());
        EXPECT_EQ(Entries(List("cmbChaseType")),
                  QStringList({"NO_CHASE", "CHASE_LOCATION", "CHASE_PRECISE", "CHASE_FLEXIBLE", "CHASE_TRACK",
                               "TRACK_AIRPLANE", "CHASE_PHYSICS"}));
        EXPECT_EQ(c.listPosition, List("cmbChaseType")->currentIndex());
        EXPECT_EQ(c.frame, ShownFrame());
        EXPECT_EQ(c.distance, RowEnabled("lblDistance", "txtDistance", "updwnDistance"));
        EXPECT_EQ(c.softness, RowEnabled("lblSoftness", "txtSoftness", "updwnSoftness"));
        ExpectTexts(c.texts);
        EXPECT_FALSE(Fall()->isVisible());
        // Filling the boxes changes their text as well, but it must not count as an edit.
        EXPECT_FALSE(ApplyEnabled());
        // What a frame shows is also what Apply would send.
        for (const auto& [box, text] : c.texts) {
            // The tag of a disabled row is not filled, so only enabled rows can be compared.
            if (Box(box)->isEnabled()) {
                // The control names share their ending: txtOffset_0 becomes updwnOffset_0.
                EXPECT_EQ(text, Spin("updwn" + box.substr(3))->Tag()) << box;
            }
        }
    }
}

TEST_F(ChaseDialog, TheFallBoxShowsForAGroupOnItsTrackAndStaysAfterwards) {
    QOR_group_set_chase_type(door, 135);
    QOR_group_set_track_name(door, "loop");
    // The height 2 and the last argument do not show in the dialog; only the falling state decides
    // the check mark.
    QOR_group_set_falling_from_track(door, 2, 1);
    Open(EntityGroup, door);
    EXPECT_EQ("frmTrack", ShownFrame());
    EXPECT_TRUE(Fall()->isVisible());
    EXPECT_TRUE(Fall()->isChecked());
    EXPECT_EQ(QStringLiteral("loop"), List("cmbTrackToChase")->currentText());
    // Both track types use the same frame, so the box that appeared for type 135 stays visible for
    // type 136.
    Choose("cmbChaseType", "TRACK_AIRPLANE");
    EXPECT_TRUE(Fall()->isVisible());
    EXPECT_TRUE(ApplyEnabled());

    QOR_group_unset_falling_from_track(door);
    // The airplane choice was not applied, so the group still has type 135 and opens on the track
    // frame again.
    Open(EntityGroup, door);
    EXPECT_FALSE(Fall()->isChecked());

    QOR_camera_set_chase_type(cam, 135);
    Open(EntityCamera, cam);
    EXPECT_EQ("frmTrack", ShownFrame());
    // Falling belongs to groups: a camera on the same frame does not get the box.
    EXPECT_FALSE(Fall()->isVisible());
}

TEST_F(ChaseDialog, ChoosingATypeReadsItsValuesAgainAndKeepsTheDisabledRowsTexts) {
    QOR_camera_set_chase_type(cam, 4);
    QOR_camera_set_chase_distance(cam, 8);
    QOR_camera_set_chase_softness(cam, 0.4);
    Open(EntityCamera, cam);
    // Not applied, so the engine still holds 8.
    Type("txtDistance", "55");
    Choose("cmbChaseType", "CHASE_LOCATION");
    EXPECT_EQ("frmLocPrcFlex", ShownFrame());
    EXPECT_FALSE(RowEnabled("lblDistance", "txtDistance", "updwnDistance"));
    EXPECT_FALSE(RowEnabled("lblSoftness", "txtSoftness", "updwnSoftness"));
    // The rows are only switched off. The typed 55 and the 0.4 read earlier stay in the boxes.
    ExpectTexts({{"txtDistance", "55"}, {"txtSoftness", "0.4"}});
    Choose("cmbChaseType", "CHASE_PRECISE");
    // The row is in use again and is read anew from the engine, so 8 replaces the typed 55.
    ExpectTexts({{"txtDistance", "8"}});
    Choose("cmbChaseType", "NO_CHASE");
    EXPECT_EQ("", ShownFrame());
    // Choosing a type is an edit in itself, even one without a frame.
    EXPECT_TRUE(ApplyEnabled());
}

TEST_F(ChaseDialog, ForceShowsAsAUnitDirectionAndAMagnitude) {
    // The magnitude is the length and so not negative; the sign goes into the direction, as in (0,
    // -3, 0) giving -1 and 3. A zero force must give a zero direction without a division by its
    // length. (3, 0, 4) has length 5 and gives 0.6 and 0.8.
    const struct {
        std::array<double, 3> force;
        Texts texts;
    } cases[] = {
        {{0, -3, 0},
         {{"txtForceDir_0", "0"}, {"txtForceDir_1", "-1"}, {"txtForceDir_2", "0"}, {"txtForceMag", "3"}}},
        {{0, 0, 0},
         {{"txtForceDir_0", "0"}, {"txtForceDir_1", "0"}, {"txtForceDir_2", "0"}, {"txtForceMag", "0"}}},
        {{3, 0, 4}, {{"txtForceDir_0", "0.6"}, {"txtForceDir_2", "0.8"}, {"txtForceMag", "5"}}},
    };
    QOR_group_set_chase_type(door, 9);
    for (const auto& c : cases) {
        QOR_group_set_physics_force(door, c.force.data());
        Open(EntityGroup, door);
        ExpectTexts(c.texts);
    }
}

// ---------------------------------------------------------------- lists

TEST_F(ChaseDialog, TheEntityListHoldsSavedCamerasThenDynamicGroupsButNeverTheSelection) {
    QOR_camera_set_chase_type(cam, 2);
    Open(EntityCamera, cam);
    // Missing are the selected cam itself, camOff with save flag 0 and the static wall. Cameras
    // come before groups, each in the order they were created.
    EXPECT_EQ(Entries(List("cmbCamChaseCamOrObj")), QStringList({"NO_CHASE", "camA", "camB", "door", "car"}));
    EXPECT_EQ(QStringLiteral("NO_CHASE"), List("cmbCamChaseCamOrObj")->currentText());

    QOR_group_set_chase_type(door, 3);
    QOR_group_set_name_to_chase(door, "car");
    Open(EntityGroup, door);
    // With the group selected, cam returns to the list and door drops out.
    EXPECT_EQ(Entries(List("cmbCamChaseCamOrObj")), QStringList({"NO_CHASE", "cam", "camA", "camB", "car"}));
    EXPECT_EQ(QStringLiteral("car"), List("cmbCamChaseCamOrObj")->currentText());
    EXPECT_EQ(QStringLiteral("car"), List("cmbCamChaseCamOrObj")->toolTip());

    // An empty name and the name of the first entry both mean that nothing is chased, and both
    // select index 0.
    for (const char* none : {"", "NO_CHASE"}) {
        QOR_group_set_name_to_chase(door, none);
        Open(EntityGroup, door);
        EXPECT_EQ(0, List("cmbCamChaseCamOrObj")->currentIndex()) << none;
    }
}

TEST_F(ChaseDialog, AChasedEntityTheListLeavesOutShowsInItsPlaceAndApplyKeepsIt) {
    QOR_group_set_chase_type(door, 2);
    QOR_group_set_name_to_chase(door, "wall"); // static, so not offered
    Open(EntityGroup, door);
    QComboBox* list = List("cmbCamChaseCamOrObj");
    EXPECT_FALSE(Entries(list).contains(QStringLiteral("wall")));
    // The name has no entry to select, so it is shown as placeholder text. Falling back to index 0
    // would make Apply replace the chased name.
    EXPECT_EQ(-1, list->currentIndex());
    EXPECT_EQ(QStringLiteral("wall"), list->placeholderText());
    // An unrelated edit, needed to enable Apply.
    Type("txtOffset_0", "5");
    PressApply();
    EXPECT_EQ("wall", ChasedName(door));
    // Shows that Apply did send the frame, so the name above was kept and not merely skipped with
    // everything else.
    EXPECT_EQ(5, Vector(QOR_group_get_chase_offset, door)[0]);
}

TEST_F(ChaseDialog, TheTrackListHoldsSavedTracksAndSelectsTheOneFollowed) {
    QOR_camera_set_chase_type(cam, 136);
    Open(EntityCamera, cam);
    EXPECT_EQ(Entries(List("cmbTrackToChase")), QStringList({"NO_TRACK", "path", "loop"}));
    // The camera follows no track yet, which selects the first entry.
    EXPECT_EQ(QStringLiteral("NO_TRACK"), List("cmbTrackToChase")->currentText());

    QOR_camera_set_track(cam, loop);
    Open(EntityCamera, cam);
    EXPECT_EQ(QStringLiteral("loop"), List("cmbTrackToChase")->currentText());

    // A group is given its track by name, a camera by handle; the list must find the right entry
    // for both.
    QOR_group_set_chase_type(car, 135);
    QOR_group_set_track_name(car, "path");
    Open(EntityGroup, car);
    EXPECT_EQ(QStringLiteral("path"), List("cmbTrackToChase")->currentText());

    // Choosing the entry that names nothing is an edit like any other.
    Choose("cmbTrackToChase", "NO_TRACK");
    EXPECT_TRUE(ApplyEnabled());
}

// ---------------------------------------------------------------- editing

struct SpinCase {
    int32_t code;
    std::string row; // the part after "txt" and "updwn"
    QString typed;
    // Only the sign is used by the test below, to pick the arrow.
    int clicks;
    // Also sets how many clicks are made, one for each text.
    std::vector<QString> shown; // after each click
};

TEST_F(ChaseDialog, EachClickStepsTheTagByItsRowsStepAndShowsIt) {
    // Offsets, distance, speeds and force magnitude step by 1, direction components by 0.1,
    // softness, elasticity and friction by 0.01. In binary 0.2 + 0.1 is slightly more than 0.3, so
    // the text has to be rounded to read 0.3.
    const std::vector<SpinCase> cases = {
        {9, "Elasticity", "0.01", -1, {"0"}},
        {9, "Friction", "0.5", 1, {"0.51"}},
        {9, "Elasticity", "0.5", -1, {"0.49"}},
        {9, "ForceDir_0", "0", 3, {"0.1", "0.2", "0.3"}},
        {9, "Speed", "200", 1, {"201"}},
        {9, "ForceMag", "3", -2, {"2", "1"}},
        {9, "MaxSpeed", "0.1", 1, {"1.1"}},
        {2, "Offset_0", "-1", 1, {"0"}},
        {4, "Softness", "0.1", -1, {"0.09"}},
        {4, "Distance", "2.5", 1, {"3.5"}},
        {135, "TrkSoftness", "0.3", 2, {"0.31", "0.32"}},
        {135, "TrackOffset_2", "7", -1, {"6"}},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.row);
        QOR_camera_set_chase_type(cam, c.code);
        Open(EntityCamera, cam);
        Type("txt" + c.row, c.typed);
        for (const QString& shown : c.shown) {
            Click("updwn" + c.row, c.clicks > 0 ? 1 : -1);
            EXPECT_EQ(shown, Box("txt" + c.row)->text());
            EXPECT_EQ(shown, Spin("updwn" + c.row)->Tag());
            // The arrows' own value must return to 0 after a click. It carries only the step,
            // while the number itself lives in the tag.
            EXPECT_EQ(0, Spin("updwn" + c.row)->Value());
        }
        EXPECT_TRUE(ApplyEnabled());
    }
}

TEST_F(ChaseDialog, TypedNumbersAreKeptAsTypedAndOtherTextLeavesTheTag) {
    QOR_camera_set_chase_type(cam, 135);
    Open(EntityCamera, cam);
    Type("txtTrkSpeed", "12.5");
    EXPECT_EQ(QStringLiteral("12.5"), Spin("updwnTrkSpeed")->Tag());
    EXPECT_TRUE(ApplyEnabled());
    // The step starts from the typed number: 12.5 - 1 = 11.5.
    Click("updwnTrkSpeed", -1);
    EXPECT_EQ(QStringLiteral("11.5"), Box("txtTrkSpeed")->text());

    QOR_camera_set_chase_type(cam, 9);
    QOR_camera_set_absolute_speed(cam, 7);
    Open(EntityCamera, cam);
    Type("txtSpeed", "abc");
    EXPECT_EQ(QStringLiteral("abc"), Box("txtSpeed")->text());
    // Text that is no number stays visible but leaves the last accepted number in the tag, and it
    // does not enable Apply.
    EXPECT_EQ(QStringLiteral("7"), Spin("updwnSpeed")->Tag());
    EXPECT_FALSE(ApplyEnabled());
    // Counts from the tag, so 7 + 1 = 8 replaces the letters.
    Click("updwnSpeed", 1);
    EXPECT_EQ(QStringLiteral("8"), Box("txtSpeed")->text());

    // Another numeric form is stored as typed; a click writes the dialog's own form.
    Type("txtMaxSpeed", "1e2");
    EXPECT_EQ(QStringLiteral("1e2"), Spin("updwnMaxSpeed")->Tag());
    // 1e2 is read as 100, and the step writes 101.
    Click("updwnMaxSpeed", 1);
    EXPECT_EQ(QStringLiteral("101"), Box("txtMaxSpeed")->text());

    // Numbers a world file cannot hold are not numbers here.
    for (const char* text : {"inf", "nan", "1e999"}) {
        // Set in one go, because typing would pass through valid numbers: the first key of 1e999
        // would already store 1 in the tag.
        Box("txtFriction")->setText(QString::fromLatin1(text));
        EXPECT_EQ(QStringLiteral("0"), Spin("updwnFriction")->Tag()) << text;
    }
}

TEST_F(ChaseDialog, ARowTheTypeLeavesDisabledTakesNeitherClicksNorTyping) {
    QOR_camera_set_chase_type(cam, 2);
    Open(EntityCamera, cam);
    Type("txtDistance", "9");
    Click("updwnDistance", 1);
    Click("updwnSoftness", -1);
    ExpectTexts({{"txtDistance", "0"}, {"txtSoftness", "0.1"}});
    // Still empty: the row was not filled on opening, and neither the keys nor the click reached
    // it.
    EXPECT_EQ(QString(), Spin("updwnDistance")->Tag());
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(ChaseDialog, AStepOnATagThatIsNoNumberIsReportedAndTheNextClickCountsOnce) {
    Open(EntityNone, 0); // nothing selected: the rows have no values yet
    EXPECT_EQ(QStringLiteral("Edit Chase for: "), dialog->windowTitle());
    // Without a selection the dialog does not get as far as filling the lists, and the controls
    // keep their initial state.
    EXPECT_EQ(0, List("cmbChaseType")->count());
    EXPECT_EQ("frmLocPrcFlex", ShownFrame());
    EXPECT_TRUE(ApplyEnabled());
    // The tag is empty, so there is no number to step from. The step is reported and dropped,
    // leaving text and tag as they were.
    Click("updwnOffset_1", 1);
    EXPECT_EQ(1, reports);
    EXPECT_EQ(QStringLiteral("0"), Box("txtOffset_1")->text());
    EXPECT_EQ(QString(), Spin("updwnOffset_1")->Tag());
    // The value has to return to 0 after the failed step too. If it stayed at 1, the next click
    // would not count as a single step, and 3 would not become 4.
    EXPECT_EQ(0, Spin("updwnOffset_1")->Value());
    Type("txtOffset_1", "3");
    Click("updwnOffset_1", 1);
    EXPECT_EQ(QStringLiteral("4"), Box("txtOffset_1")->text());
    // Makes the count in TearDown accept the one report provoked here.
    expectedReports = 1;
}

// ---------------------------------------------------------------- Apply, OK and Cancel

class ChaseApply;

// One row of the Apply table: what to select, which type to choose, the edits to make and the
// checks afterwards. ChaseApply is declared ahead because the functions take the fixture by
// reference; edit may be null when the type alone is the edit.
struct ApplyCase {
    std::string name;
    int32_t kind;
    QString type;
    std::function<void(ChaseApply&)> edit;
    std::function<void(ChaseApply&)> check;
};

class ChaseApply : public ChaseDialog {
public:
    // A state for every value, so that what Apply leaves alone shows.
    void Preset(int32_t h) {
        const double offset[3] = {-1, -1, -1}, force[3] = {0, 0, -1};
        if (h == door) {
            // Static on purpose: applying a chase must make the group dynamic, while applying
            // NO_CHASE must leave it static.
            QOR_group_set_static(door);
            QOR_group_set_chase_type(door, 1);
            QOR_group_set_name_to_chase(door, "camA");
            QOR_group_set_chase_offset(door, offset);
            QOR_group_set_chase_distance(door, 5);
            QOR_group_set_chase_softness(door, 0.7);
            QOR_group_set_track_name(door, "loop");
            QOR_group_set_track_offset(door, offset);
            QOR_group_set_absolute_speed(door, 1);
            // Gives direction (0, 0, -1) and magnitude 1, which the physics case combines with a
            // negative magnitude.
            QOR_group_set_physics_force(door, force);
            // Height 9 and 0 differ from the 2 and 1 that Apply sends with the Fall box checked,
            // so an untouched value can be told from a sent one.
            QOR_group_set_falling_from_track(door, 9, 0);
        } else {
            QOR_camera_set_chase_type(cam, 1);
            QOR_camera_set_chase_distance(cam, 5);
            QOR_camera_set_chase_softness(cam, 0.7);
            QOR_camera_set_track(cam, loop);
        }
    }
    void Run(const ApplyCase& c) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so values applied by one case cannot satisfy the checks of
        // the next. The handle is picked afterwards because rebuilding assigns new ones.
        BuildWorld();
        const int32_t h = c.kind == EntityGroup ? door : cam;
        // Must come before Open and Choose, which read these values into the boxes.
        Preset(h);
        Open(c.kind, h);
        Choose("cmbChaseType", c.type);
        if (c.edit)
            c.edit(*this);
        PressApply();
        // Apply switches itself off, marks the world unsaved and leaves the dialog open.
        EXPECT_FALSE(ApplyEnabled());
        EXPECT_TRUE(UndoRedoStack()->SaveRequired());
        EXPECT_TRUE(dialog->isVisible());
        c.check(*this);
    }
    int32_t ChaseTypeOf(int32_t h) const {
        return h == door ? QOR_group_get_chase_type(door) : QOR_camera_get_chase_type(cam);
    }
    int32_t Falling() const {
        int32_t flag = 0, through = 0;
        double height = 0;
        QOR_group_get_falling_from_track_params(door, &flag, &height, &through);
        return flag;
    }
};

TEST_F(ChaseApply, SendsTheWholeChaseOfTheChosenTypeAndNothingElse) {
    const std::vector<ApplyCase> cases = {
        {"no chase on a group sends only the type", EntityGroup, "NO_CHASE", nullptr,
         [](ChaseApply& t) {
             EXPECT_EQ(0, t.ChaseTypeOf(t.door));
             // The preset distance, name and static state survive, since this type has no values
             // to send.
             EXPECT_EQ(5, QOR_group_get_chase_distance(t.door));
             EXPECT_EQ("camA", ChasedName(t.door));
             EXPECT_EQ(1, QOR_group_is_static(t.door));
         }},
        {"location on a group", EntityGroup, "CHASE_LOCATION",
         [](ChaseApply& t) {
             t.Choose("cmbCamChaseCamOrObj", "car");
             t.Type("txtOffset_0", "1");
             t.Type("txtOffset_1", "2");
             t.Type("txtOffset_2", "3.25");
         },
         [](ChaseApply& t) {
             EXPECT_EQ(2, t.ChaseTypeOf(t.door));
             EXPECT_EQ("car", ChasedName(t.door));
             EXPECT_EQ((std::array<double, 3>{1, 2, 3.25}), Vector(QOR_group_get_chase_offset, t.door));
             // The distance row is disabled for this type, so the preset 5 must not be overwritten
             // by the 0 in the box.
             EXPECT_EQ(5, QOR_group_get_chase_distance(t.door));
             EXPECT_EQ(0, QOR_group_is_static(t.door));
         }},
        {"precise on a camera", EntityCamera, "CHASE_PRECISE",
         [](ChaseApply& t) {
             t.Choose("cmbCamChaseCamOrObj", "door");
             t.Type("txtDistance", "4");
         },
         [](ChaseApply& t) {
             EXPECT_EQ(3, t.ChaseTypeOf(t.cam));
             EXPECT_EQ("door", ChasedName(t.cam));
             EXPECT_EQ(4, QOR_camera_get_chase_distance(t.cam));
             // Softness is not part of this type; the preset value stays.
             EXPECT_EQ(0.7, QOR_camera_get_chase_softness(t.cam));
         }},
        {"flexible on a group", EntityGroup, "CHASE_FLEXIBLE",
         [](ChaseApply& t) { t.Type("txtSoftness", "0.25"); },
         [](ChaseApply& t) {
             EXPECT_EQ(4, t.ChaseTypeOf(t.door));
             // The chased name was not edited. It was read from the group on opening and is sent
             // back unchanged.
             EXPECT_EQ("camA", ChasedName(t.door));
             EXPECT_EQ(0.25, QOR_group_get_chase_softness(t.door));
         }},
        {"track with Fall on a group", EntityGroup, "CHASE_TRACK",
         [](ChaseApply& t) {
             t.Choose("cmbTrackToChase", "path");
             t.Type("txtTrkSpeed", "30");
             t.Type("txtTrackOffset_1", "-2");
             // Puts the box in a known state first, so the click below ends with it checked
             // whatever the preset showed.
             t.Fall()->setChecked(false);
             QTest::mouseClick(t.Fall(), Qt::LeftButton);
         },
         [](ChaseApply& t) {
             EXPECT_EQ(135, t.ChaseTypeOf(t.door));
             EXPECT_EQ(t.path, QOR_group_get_track_handle(t.door));
             EXPECT_EQ(30, QOR_group_get_absolute_speed(t.door));
             // Only the middle component was typed; the others are the preset -1, sent back as
             // they were read.
             EXPECT_EQ((std::array<double, 3>{-1, -2, -1}), Vector(QOR_group_get_track_offset, t.door));
             int32_t flag = 0, through = 0;
             double height = 0;
             QOR_group_get_falling_from_track_params(t.door, &flag, &height, &through);
             EXPECT_EQ(1, flag);
             EXPECT_EQ(2, height); // half the group's height
             EXPECT_EQ(1, through);
             EXPECT_EQ(0, QOR_group_is_static(t.door));
         }},
        {"track without Fall on a group", EntityGroup, "CHASE_TRACK",
         [](ChaseApply& t) {
             // The preset has falling switched on. The click happens only on a checked box, as it
             // would otherwise switch falling on.
             if (t.Fall()->isChecked())
                 QTest::mouseClick(t.Fall(), Qt::LeftButton);
         },
         [](ChaseApply& t) {
             EXPECT_EQ(0, t.Falling());
             EXPECT_EQ(t.loop, QOR_group_get_track_handle(t.door));
         }},
        {"airplane on a group leaves the falling alone", EntityGroup, "TRACK_AIRPLANE",
         [](ChaseApply& t) { t.Choose("cmbTrackToChase", "NO_TRACK"); },
         [](ChaseApply& t) {
             EXPECT_EQ(136, t.ChaseTypeOf(t.door));
             // The box is visible for this type too, but only CHASE_TRACK sends the falling state,
             // so the preset remains.
             EXPECT_EQ(1, t.Falling());
             // NO_TRACK clears the preset track, and the engine then reports handle 0.
             EXPECT_EQ(0, QOR_group_get_track_handle(t.door));
         }},
        {"track on a camera", EntityCamera, "CHASE_TRACK",
         [](ChaseApply& t) {
             t.Choose("cmbTrackToChase", "path");
             t.Type("txtTrkSoftness", "0.05");
         },
         [](ChaseApply& t) {
             EXPECT_EQ(135, t.ChaseTypeOf(t.cam));
             EXPECT_EQ(t.path, QOR_camera_get_track_handle(t.cam));
             EXPECT_EQ(0.05, QOR_camera_get_chase_softness(t.cam));
         }},
        {"physics on a camera", EntityCamera, "CHASE_PHYSICS",
         [](ChaseApply& t) {
             // The direction need not have length 1. (3, 0, 4) is normalised to (0.6, 0, 0.8) and
             // multiplied by 10, which gives (6, 0, 8).
             t.Type("txtForceDir_0", "3");
             t.Type("txtForceDir_2", "4");
             t.Type("txtForceMag", "10");
             t.Type("txtSpeed", "2");
             t.Type("txtFriction", "0.125");
             t.Type("txtElasticity", "0.75");
             t.Type("txtMaxSpeed", "40");
         },
         [](ChaseApply& t) {
             EXPECT_EQ(9, t.ChaseTypeOf(t.cam));
             const auto force = Vector(QOR_camera_get_force, t.cam);
             EXPECT_DOUBLE_EQ(6, force[0]);
             EXPECT_EQ(0, force[1]);
             EXPECT_DOUBLE_EQ(8, force[2]);
             EXPECT_EQ(2, QOR_camera_get_absolute_speed(t.cam));
             EXPECT_EQ(0.125, QOR_camera_get_friction(t.cam));
             EXPECT_EQ(0.75, QOR_camera_get_elasticity(t.cam));
             EXPECT_EQ(40, QOR_camera_get_max_speed(t.cam));
         }},
        {"physics on a group with letters in a box sends the last number", EntityGroup, "CHASE_PHYSICS",
         [](ChaseApply& t) {
             // The preset direction (0, 0, -1) times -2 turns the force round to (0, 0, 2).
             t.Type("txtForceMag", "-2");
             t.Type("txtMaxSpeed", "abc");
         },
         [](ChaseApply& t) {
             EXPECT_EQ((std::array<double, 3>{0, 0, 2}), Vector(QOR_group_get_physics_force, t.door));
             // The letters left the tag at 0, the value read from the engine, and that is what was
             // sent.
             EXPECT_EQ(0, QOR_group_get_physics_maxspeed(t.door));
             EXPECT_EQ(0, QOR_group_is_static(t.door));
         }},
    };
    for (const ApplyCase& c : cases)
        Run(c);
}

TEST_F(ChaseApply, ASelectionThatIsNoCameraOrGroupGetsNothingAndIsLogged) {
    QTemporaryDir dir;
    gErrLog = std::make_unique<ErrLog>();
    gErrLog->SetLogFile(dir.filePath("log.txt"));
    const double at[3] = {0, 0, 0};
    const int32_t lamp = QOR_light_create("lamp", at);
    Open(EntityLight, lamp);
    // The log is let go before its file is opened for reading.
    gErrLog.reset();
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Edit Chase invoked for non camera or group type")))
        << text.toStdString();
    EXPECT_EQ(QStringLiteral("Edit Chase for: lamp"), dialog->windowTitle());
    EXPECT_EQ(0, List("cmbChaseType")->currentIndex());
    EXPECT_EQ("", ShownFrame());

    Choose("cmbChaseType", "CHASE_PHYSICS");
    // The lamp has no chase values to read, so the boxes show zeros.
    ExpectTexts({{"txtForceMag", "0"}, {"txtSpeed", "0"}, {"txtMaxSpeed", "0"}});
    PressApply();
    EXPECT_FALSE(ApplyEnabled());
    // Apply ran and switched itself off, but with nothing sent the world must not count as
    // changed.
    EXPECT_FALSE(UndoRedoStack()->SaveRequired());
    EXPECT_EQ(0, QOR_camera_get_chase_type(cam));
}

TEST_F(ChaseApply, OkSendsTheShownChaseAgainAndCancelSendsNothing) {
    QOR_camera_set_chase_type(cam, 3);
    QOR_camera_set_chase_distance(cam, 5);
    Open(EntityCamera, cam);
    // Changed behind the open dialog, which still shows 5. Finding 5 again proves that OK sends
    // without any edit having been made.
    QOR_camera_set_chase_distance(cam, 1);
    QTest::mouseClick(Get<QPushButton>("cmdOk"), Qt::LeftButton);
    EXPECT_EQ(5, QOR_camera_get_chase_distance(cam));
    EXPECT_EQ(QDialog::Accepted, dialog->result());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());

    // Clears the mark left by OK, so that the loop can show that cancelling sets none.
    UndoRedoStack()->SetSaveMarker();
    // Escape and the Cancel button must end the same way: rejected, hidden, and with the typed 77
    // thrown away.
    for (const bool escape : {false, true}) {
        Open(EntityCamera, cam);
        Type("txtDistance", "77");
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(Get<QPushButton>("cmdCancel"), Qt::LeftButton);
        EXPECT_EQ(QDialog::Rejected, dialog->result());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(5, QOR_camera_get_chase_distance(cam));
        EXPECT_FALSE(UndoRedoStack()->SaveRequired());
    }
}

TEST_F(ChaseApply, SetPhysicForceLeavesTheDirectionNormalisedAndAZeroDirectionAlone) {
    // The force goes to the selected entity, so the group is selected before the dialog is built.
    // Showing the dialog is not needed for this call.
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), door);
    formCamChaseParams form;
    Vector3D direction{0, 3, 4};
    // The direction is passed by reference and normalised in place: (0, 3, 4) has length 5 and
    // becomes (0, 0.6, 0.8). The negative magnitude then gives (0, -6, -8).
    form.SetPhysicForce(direction, -10);
    EXPECT_DOUBLE_EQ(0.6, direction[1]);
    EXPECT_DOUBLE_EQ(0.8, direction[2]);
    const auto force = Vector(QOR_group_get_physics_force, door);
    EXPECT_DOUBLE_EQ(-6, force[1]);
    EXPECT_DOUBLE_EQ(-8, force[2]);
    Vector3D zero{0, 0, 0};
    // A zero vector cannot be normalised and stays as it is. The call still sends a zero force,
    // which replaces the one above.
    form.SetPhysicForce(zero, 10);
    EXPECT_EQ((Vector3D{0, 0, 0}), zero);
    EXPECT_EQ((std::array<double, 3>{0, 0, 0}), Vector(QOR_group_get_physics_force, door));
}

// ---------------------------------------------------------------- saving and loading

TEST_F(ChaseApply, EveryValueSentSurvivesASaveAndALoadExactly) {
    // Every parameter, through the dialog, with numbers that need all their digits.
    for (const int32_t h : {cam, door}) {
        const int32_t kind = h == cam ? EntityCamera : EntityGroup;
        Open(kind, h);
        // Three types are applied in turn, and each leaves the values of the others in the engine.
        // At the end the entity holds all of them, with CHASE_TRACK as its type.
        Choose("cmbChaseType", "CHASE_FLEXIBLE");
        Choose("cmbCamChaseCamOrObj", "camB");
        // Needs 17 digits. The box would show it as 0.3 after a reload, so it can only arrive
        // intact because typed text is sent as typed.
        Type("txtOffset_0", "0.30000000000000004");
        Type("txtOffset_1", "-1e-300");
        Type("txtOffset_2", "123456789.12345678");
        Type("txtDistance", "2.718281828459045");
        Type("txtSoftness", "0.1234567890123456");
        PressApply();
        Choose("cmbChaseType", "CHASE_PHYSICS");
        // (1, 2, 2) has length 3, so its normalised components are thirds, which have no exact
        // binary form.
        Type("txtForceDir_0", "1");
        Type("txtForceDir_1", "2");
        Type("txtForceDir_2", "2");
        Type("txtForceMag", "3");
        Type("txtFriction", "0.333333333333333314829616256247");
        // The smallest positive double, and below it the largest finite one: the ends of what the
        // file has to carry.
        Type("txtElasticity", "5e-324");
        Type("txtMaxSpeed", "1.7976931348623157e308");
        PressApply();
        Choose("cmbChaseType", "CHASE_TRACK");
        Choose("cmbTrackToChase", "loop");
        Type("txtTrackOffset_0", "-7.5");
        Type("txtTrackOffset_1", "1e-5");
        Type("txtTrackOffset_2", "9.87654321");
        Type("txtTrkSpeed", "3.14159265358979");
        if (kind == EntityGroup)
            QTest::mouseClick(Fall(), Qt::LeftButton);
        PressApply();
    }
    dialog.reset();
    // Flattens the chase values of one camera and one group into a list of numbers, so that the
    // states before and after loading compare in a single step. Names and track handles are left
    // out and are checked separately.
    const auto engineState = [](int32_t c, int32_t g) {
        std::vector<double> v;
        const auto add = [&v](const std::array<double, 3>& a) { v.insert(v.end(), a.begin(), a.end()); };
        v.push_back(QOR_camera_get_chase_type(c));
        add(Vector(QOR_camera_get_chase_offset, c));
        add(Vector(QOR_camera_get_track_offset, c));
        add(Vector(QOR_camera_get_force, c));
        for (double x : {QOR_camera_get_chase_distance(c), QOR_camera_get_chase_softness(c),
                         QOR_camera_get_absolute_speed(c), QOR_camera_get_friction(c),
                         QOR_camera_get_elasticity(c), QOR_camera_get_max_speed(c)})
            v.push_back(x);
        v.push_back(QOR_group_get_chase_type(g));
        add(Vector(QOR_group_get_chase_offset, g));
        add(Vector(QOR_group_get_track_offset, g));
        add(Vector(QOR_group_get_physics_force, g));
        for (double x : {QOR_group_get_chase_distance(g), QOR_group_get_chase_softness(g),
                         QOR_group_get_absolute_speed(g), QOR_group_get_physics_friction(g),
                         QOR_group_get_physics_elasticity(g), QOR_group_get_physics_maxspeed(g)})
            v.push_back(x);
        int32_t flag = 0, through = 0;
        double height = 0;
        QOR_group_get_falling_from_track_params(g, &flag, &height, &through);
        // Falling and the static state belong to the group's saved chase as well.
        v.insert(v.end(), {double(flag), height, double(through), double(QOR_group_is_static(g))});
        return v;
    };
    const std::vector<double> before = engineState(cam, door);
    // Checked before saving, so that a value already lost on the way into the engine is not blamed
    // on the file.
    EXPECT_EQ(5e-324, QOR_group_get_physics_elasticity(door));

    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath("chase.wld"));
    ASSERT_EQ(1, QOR_engine_save(file.constData(), root, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(file.constData(), "",
                                       QFile::encodeName(dir.filePath("bitmaps")).constData(), 4));
    // Loading replaces the world, so the old handles are no use; the entities are found again by
    // name.
    const int32_t cam2 = QOR_camera_get_using_name("cam");
    const int32_t door2 = QOR_group_get_using_name("door");
    ASSERT_NE(0, cam2);
    ASSERT_NE(0, door2);
    // Exact equality on purpose: a file written with too few digits would fail here.
    EXPECT_EQ(before, engineState(cam2, door2));
    EXPECT_EQ("camB", ChasedName(cam2));
    EXPECT_EQ("camB", ChasedName(door2));
    // Compared with the loaded track's own handle, since handles from before the load do not
    // apply.
    EXPECT_EQ(QOR_track_get_using_name("loop"), QOR_camera_get_track_handle(cam2));
    EXPECT_EQ(QOR_track_get_using_name("loop"), QOR_group_get_track_handle(door2));

    // And the dialog shows them again.
    Open(EntityGroup, door2);
    EXPECT_EQ(QStringLiteral("CHASE_TRACK"), List("cmbChaseType")->currentText());
    EXPECT_EQ(QStringLiteral("loop"), List("cmbTrackToChase")->currentText());
    EXPECT_TRUE(Fall()->isChecked());
    // Boxes filled from the engine use the dialog's own form with at most 15 significant digits,
    // so 1e-5 reads 1e-05 and the softness loses its last digit. The engine value is not affected.
    ExpectTexts({{"txtTrackOffset_1", "1e-05"},
                 {"txtTrkSpeed", "3.14159265358979"},
                 {"txtTrkSoftness", "0.123456789012346"}});
    Choose("cmbChaseType", "CHASE_PHYSICS");
    // One third and two thirds, the direction (1, 2, 2) divided by its length 3.
    ExpectTexts({{"txtForceDir_0", "0.333333333333333"},
                 {"txtForceDir_1", "0.666666666666667"},
                 {"txtForceMag", "3"},
                 {"txtElasticity", "4.94065645841247e-324"},
                 {"txtMaxSpeed", "1.7976931348623157e+308"}});
    Open(EntityCamera, cam2);
    Choose("cmbChaseType", "CHASE_FLEXIBLE");
    EXPECT_EQ(QStringLiteral("camB"), List("cmbCamChaseCamOrObj")->currentText());
    ExpectTexts({{"txtOffset_0", "0.3"}, {"txtOffset_1", "-1e-300"}, {"txtDistance", "2.71828182845905"}});
}

// ---------------------------------------------------------------- in the editor

using ChaseInTheEditor = WorldDocumentTest;

TEST_F(ChaseInTheEditor, ApplyMarksTheWorldUnsavedAndTheChaseComesBackWithTheSavedWorld) {
    const int32_t camera = QOR_camera_create("chaser");
    const int32_t door = QOR_group_create("door");
    // Placed under the document's root group, which makes it part of the world that is saved
    // below.
    QOR_group_set_father_group(door, Doc().RootGroup);
    // A static group would not be offered in the entity list.
    QOR_group_set_dynamic(door);
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), camera);
    // The selection must be set before this runs. Used again after loading, so the second dialog
    // starts from the engine alone.
    const auto open = [this] {
        auto dialog = std::make_unique<formCamChaseParams>(form.get());
        dialog->show();
        return dialog;
    };
    auto dialog = open();
    auto* type = dialog->findChild<QComboBox*>(QStringLiteral("cmbChaseType"));
    type->setCurrentIndex(type->findText(QStringLiteral("CHASE_PRECISE")));
    // Setting the index in code does not emit activated, and the frame for the type appears only
    // in response to it.
    emit type->activated(type->currentIndex());
    auto* chased = dialog->findChild<QComboBox*>(QStringLiteral("cmbCamChaseCamOrObj"));
    // No signal is emitted for this list. OK still sends the entry, as the check after loading
    // shows.
    chased->setCurrentIndex(chased->findText(QStringLiteral("door")));
    dialog->findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("12.5"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    dialog.reset();
    EXPECT_TRUE(Unsaved());
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("*]"))) << form->windowTitle().toStdString();
    {
        // The change has no undo entry, but closing still asks.
        ScopedMsgBoxAnswers answers({vbCancel});
        // The prepared answer is Cancel, so the window must ask once and then keep the world
        // loaded.
        form->close();
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(gStr[13], answers.Requests()[0].prompt);
        EXPECT_TRUE(form->WorldLoaded());
    }

    const QString file = Path(QStringLiteral("chase.wld"));
    // Queued before saving, because the file dialog takes its answer from here.
    AnswerDialogs({file});
    mnuSaveAs_Click(*form);
    EXPECT_FALSE(Unsaved());
    ASSERT_TRUE(LoadWorld(*form, file));
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    // The camera has a new handle after loading; 0 would mean it was not saved, which the next
    // line rules out.
    SetTestSelection(Sel().SelectedEntityType(), QOR_camera_get_using_name("chaser"));
    ASSERT_NE(0, Sel().SelectedEntity());
    dialog = open();
    EXPECT_EQ(QStringLiteral("CHASE_PRECISE"),
              dialog->findChild<QComboBox*>(QStringLiteral("cmbChaseType"))->currentText());
    EXPECT_EQ(QStringLiteral("door"),
              dialog->findChild<QComboBox*>(QStringLiteral("cmbCamChaseCamOrObj"))->currentText());
    EXPECT_EQ(QStringLiteral("12.5"), dialog->findChild<QLineEdit*>(QStringLiteral("txtDistance"))->text());
    dialog.reset();
    // This fixture does not share the cleanup of ChaseDialog, so the selection is cleared here,
    // after the dialog that used it is gone.
    SetTestSelection(EntityNone, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
}

} // namespace
