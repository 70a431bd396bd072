/*
 * Drives a real plug-in library through the real main window. Each test starts with the library
 * copied into the plugins folder and a new Form1 shown over it, then presses the plug-in's buttons
 * or the editor's menu entries. What came of it is read from the engine, the scene tree, the
 * selection, the stored settings and the status bar. The tests share the fixture's form and its
 * count of error windows, which has to be zero once the form is closed. Kinds are passed as plain
 * numbers: 0 for nothing, 1 for a group, 2 for a camera and 3 for a track.
 */
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "entities/CreateEntities.h"
#include "mainwindow/Form1.h"
#include "plgfrk/PlgFrk.h"
#include "scene/Document.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "tests/panels/SelectionShown.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The sample tool bar plug-in in the program folder's plugins folder, loaded by the real main
// window.
class SamplePlugin : public ::testing::Test {
protected:
    // The order counts: the library is in its folder before the form exists, so that the form
    // finds it when it looks for plug-ins. Errors are counted instead of shown, since a window
    // would wait for a user.
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        SetErrorWindowRunner([this] { ++reports; });
        QDir(TestEnvironment::ProgramFolder()).mkpath(QStringLiteral("plugins"));
        installed_ =
            QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("plugins/ToolbarMark.so"));
        // QFile::copy refuses to overwrite, so a copy left by a run that broke off would fail the
        // next line.
        QFile::remove(installed_);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_SAMPLE_PLUGIN), installed_));
        form = std::make_unique<Form1>();
        form->SetCommandLine(QString());
        form->resize(1200, 800);
        form->Show();
        ASSERT_TRUE(form->WorldLoaded());
    }
    // The form goes first, while its library is still on disk and the counter is still in place,
    // so an error raised during closing counts too. The runner holds the fixture's address and has
    // to be taken off before the fixture dies.
    void TearDown() override {
        form->close();
        form.reset();
        QFile::remove(installed_);
        SetErrorWindowRunner(nullptr);
        EXPECT_EQ(0, reports);
    }

    // The sample's button with that text.
    QAction* Button(const QString& text) const {
        auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolbarMark"));
        // A missing tool bar counts as one without buttons, so it ends in the failure below and
        // not in a null dereference.
        for (QAction* a : bar ? bar->actions() : QList<QAction*>())
            if (a->text() == text)
                return a;
        // A fatal failure needs a function returning void, so this one only records itself and the
        // caller gets null.
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Closing a changed world asks to save: the tests answer No.
    ScopedMsgBoxAnswers boxes{{vbNo}};
    // TearDown calls close() on it, so a test that drops the form has to put another in its place.
    std::unique_ptr<Form1> form;
    int reports = 0;

private:
    QString installed_;
};

TEST_F(SamplePlugin, ItsBandAndMenuEntryComeAndTheEntryHidesTheBand) {
    auto* holder = form->findChild<QFrame*>(QStringLiteral("frmTlbrPlug_1"));
    ASSERT_NE(holder, nullptr);
    // The same text is the third line of the band's stored layout value, as the next test shows.
    EXPECT_EQ(holder->property("Tag").toString(), QStringLiteral("Toolbar Mark"));
    auto* band = form->findChild<QToolBar*>(QStringLiteral("tlbrPlug_1"));
    ASSERT_NE(band, nullptr);
    // isVisibleTo leaves the form's own state out: it tells whether the band would show whenever
    // the form does.
    EXPECT_TRUE(band->isVisibleTo(form.get()));
    // The index fits the next test, where the editor's own eight tool bars are stored as 0 to 7
    // and the first plug-in band follows.
    QAction* entry = form->MenuItem(QStringLiteral("mnuToolbarBands_8"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&Mark"));
    EXPECT_TRUE(entry->isChecked());
    // trigger() flips a checkable entry as a click does, so the first one hides the band and the
    // second brings it back.
    entry->trigger();
    EXPECT_FALSE(entry->isChecked());
    EXPECT_FALSE(band->isVisibleTo(form.get()));
    entry->trigger();
    EXPECT_TRUE(band->isVisibleTo(form.get()));
}

TEST_F(SamplePlugin, ABandFoundAfterTheLayoutWasStoredIsStoredAtOnceAfterTheStoredBands) {
    // A layout stored before the plug-in came: the eight tool bars, then a plug-in not loaded now.
    form->close();
    // The fixture's form has already met the plug-in. It has to be gone before the settings are
    // written, so that a second form starts from them.
    form.reset();
    const QString interface = QStringLiteral("Interface");
    // Keys count from 1 but the stored tool bar index from 0: "Coolbar1 Band1" holds index 0 and
    // "Coolbar1 Band8" holds index 7.
    const auto key = [](int n) { return QStringLiteral("Coolbar1 Band") + QString::number(n); };
    for (int i = 0; i < 8; ++i)
        SaveSetting(interface, key(i + 1), QStringLiteral("100\n") + QString::number(i) + QLatin1Char('\n'));
    // A plug-in's band has -1 where the others have their index, and is told by the text on the
    // third line.
    SaveSetting(interface, key(9), QStringLiteral("0\n-1\nGone Tools"));
    form = std::make_unique<Form1>();
    form->SetCommandLine(QString());
    form->Show();
    auto* band = form->findChild<QToolBar*>(QStringLiteral("tlbrPlug_1"));
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->isVisibleTo(form.get()));
    // Stored at once, without a save from the preferences, and the absent plug-in's text kept.
    EXPECT_EQ(QStringLiteral("0\n-1\nGone Tools"), GetSetting(interface, key(9)));
    // Nine keys were taken, eight tool bars and the absent plug-in, so the new band gets the
    // tenth.
    EXPECT_EQ(QStringLiteral("100\n-1\nToolbar Mark"), GetSetting(interface, key(10)));
    // The default tells an absent key from an empty one: the check holds only if key 11 was
    // written, with empty text.
    EXPECT_TRUE(GetSetting(interface, key(11), QStringLiteral("missing")).isEmpty());
}

TEST_F(SamplePlugin, TheMarkShowsAtTheClickedPixel) {
    auto* mark = form->findChild<QToolBar*>(QStringLiteral("ToolbarMark"));
    ASSERT_NE(mark, nullptr);
    // The button comes before the click: the mark is expected where the next click in the view
    // lands.
    mark->actions().first()->trigger();
    auto* view = static_cast<picWindow*>(form->picWindow(0));
    const QPoint at(60, 50);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    ::UpdateCameras();
    QApplication::processEvents();
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    ASSERT_EQ(1, QOR_engine_get_window_image(view->WindowHandle(), &bits, &w, &h, &stride));
    const auto pixel = [&](int x, int y) {
        // A row starts y * stride bytes into the image, and stride may exceed four bytes times the
        // width. The mask drops the top byte, which is no part of the colour.
        return reinterpret_cast<const uint32_t*>(bits + static_cast<ptrdiff_t>(y) * stride)[x] & 0xffffffu;
    };
    // The mark's arm to the right of the clicked pixel is red.
    const uint32_t arm = pixel(at.x() + 6, at.y());
    // Red lies in bits 16 to 23 and blue in bits 0 to 7. White would pass this check with 255 but
    // fail the next one, so the two together tell the mark from a bright background.
    EXPECT_GT((arm >> 16) & 0xff, 200u) << std::hex << arm;
    EXPECT_LT(arm & 0xff, 100u) << std::hex << arm;
}

// The sample's delete, taken back and done again by the editor's Edit > Undo and Redo.
TEST_F(SamplePlugin, ItsDeleteIsUndoneAndRedoneWithEditUndoAndRedo) {
    const int32_t group = QOR_group_create("SampleBox");
    QOR_group_set_father_group(group, Doc().RootGroup);
    const QString groupKey = TreeNodeKey(1, group);
    RequireSceneTreeNodes().AddNode(QString(), groupKey, QStringLiteral("SampleBox"),
                                    QStringLiteral("Group"));
    // The new camera comes selected, so its handle can be read from the selection and the first
    // Delete takes it.
    CreateNewCam();
    const int32_t camera = Sel().SelectedEntity();
    const QString cameraKey = TreeNodeKey(2, camera);

    QAction* remove = Button(QStringLiteral("Delete"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(cameraKey));
    // The camera's handle stays valid after the delete: only its save flag drops to 0, and undo
    // sets it to 1 again.
    EXPECT_EQ(0, QOR_camera_get_save_flag(camera));
    EXPECT_EQ(0, Sel().SelectedEntityType());
    Sel().Select(1, group);
    // This makes an undo step of its own, which the undos below have to pass.
    RecordSelectionChange();
    remove->trigger();
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(groupKey));
    EXPECT_EQ(0, QOR_group_get_father_group(group));

    QAction* undo = form->MenuItem(QStringLiteral("mnuUndo"));
    QAction* redo = form->MenuItem(QStringLiteral("mnuRedo"));
    ASSERT_TRUE(undo->isEnabled());
    // The steps are, oldest first: camera deleted, group selected, group deleted. One undo brings
    // back the group alone; the camera needs two more.
    undo->trigger();
    EXPECT_TRUE(RequireSceneTreeNodes().HasNode(groupKey));
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(group));
    EXPECT_EQ(0, QOR_group_is_disable(group));
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(cameraKey));
    undo->trigger(); // the selection of the group
    undo->trigger();
    EXPECT_TRUE(RequireSceneTreeNodes().HasNode(cameraKey));
    EXPECT_EQ(1, QOR_camera_get_save_flag(camera));
    ASSERT_TRUE(redo->isEnabled());
    // With all three steps undone, the first redo is the oldest one, the camera's delete.
    redo->trigger();
    EXPECT_FALSE(RequireSceneTreeNodes().HasNode(cameraKey));
    EXPECT_EQ(0, QOR_camera_get_save_flag(camera));
}

// Its Undo gives back what its Delete took, the selection included, as the editor's own delete
// does: the trees and panels show the entity selected again.
TEST_F(SamplePlugin, ItsUndoGivesTheDeletedEntityBackSelected) {
    const int32_t group = QOR_group_create("SampleBox");
    QOR_group_set_father_group(group, Doc().RootGroup);
    RequireSceneTreeNodes().AddNode(QString(), TreeNodeKey(1, group), QStringLiteral("SampleBox"),
                                    QStringLiteral("Group"));
    // The group exists already and has to be selected, while a light or a camera is selected by
    // being created.
    const struct {
        const char* kind;
        std::function<void()> select;
    } cases[] = {
        {"group",
         [group] {
             Sel().Select(1, group);
             RecordSelectionChange();
         }},
        {"light",
         [] {
             int32_t omni = 0;
             CreateLight(omni);
         }},
        {"camera", [] { CreateNewCam(); }},
    };
    QAction* undo = form->MenuItem(QStringLiteral("mnuUndo"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each from nothing selected, so that what the panels keep of an earlier entity is alike.
        Sel().Select(0, Sel().SelectedEntity());
        c.select();
        // Taken before the delete, so that the state after the undo can be compared as a whole.
        const SelectionShown selected = ShownOfSelection();
        Button(QStringLiteral("Delete"))->trigger();
        // Without this, a Delete that did nothing would let the undo act on some other step.
        ASSERT_EQ(0, Sel().SelectedEntityType());
        undo->trigger();
        EXPECT_EQ(selected, ShownOfSelection());
    }
}

TEST_F(SamplePlugin, ItsDeleteWithNothingSelectedOnlySaysSo) {
    Sel().Select(0, Sel().SelectedEntity());
    RecordSelectionChange();
    // Disabled by hand, so that an undo step recorded by the Delete would show as the entry
    // enabled again.
    form->MenuItem(QStringLiteral("mnuUndo"))->setEnabled(false);
    Button(QStringLiteral("Delete"))->trigger();
    EXPECT_TRUE(form->StatusPanel(6)->text().contains(QStringLiteral("select a group")));
    EXPECT_FALSE(form->MenuItem(QStringLiteral("mnuUndo"))->isEnabled());
}

TEST_F(SamplePlugin, ItsLongJobRunsUnderTheBusyStateWithTheProgressBarAndEndsBoth) {
    // trigger() returns only when the job is over, so the lines below see the state it left. The
    // hidden bar still holds its last numbers.
    Button(QStringLiteral("Long job"))->trigger();
    QProgressBar* bar = form->ProgressBar1();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), bar->value());
    EXPECT_GT(bar->maximum(), 1);
    EXPECT_FALSE(form->IsBusy());
    EXPECT_EQ(QStringLiteral("Toolbar Mark: the long job is done."), form->StatusPanel(6)->text());
}

// The track button moves the camera through the host's camera pass-throughs of slots 191 and
// 193; a host interface without them leaves the button answering "Not available".
template <class Host> constexpr bool kHostPlacesCameras = requires {
    &Host::IZULtoPlgFrk_QorCameraSetLocation;
    &Host::IZULtoPlgFrk_QorCameraPointAt;
};

TEST_F(SamplePlugin, ItsTrackButtonMovesTheViewsCameraAlongTheSelectedTrackPointByPoint) {
    // GTEST_SKIP returns from the test. The rest is compiled either way, which works because it
    // names neither of the two methods.
    if constexpr (!kHostPlacesCameras<IZULtoPlgFrk>)
        GTEST_SKIP() << "the host interface has no IZULtoPlgFrk_QorCameraSetLocation (slot 193) and "
                        "IZULtoPlgFrk_QorCameraPointAt (slot 191) yet";
    // An open track of four points; another one first in the engine's order, which the button
    // must leave alone while this one is selected.
    const std::array<double, 6> other{900, 900, 900, 950, 900, 900};
    QOR_track_create("Other", 0, other.data(), 2);
    const std::array<std::array<double, 3>, 4> points{{{10, 0, 5}, {20, 0, 5}, {20, 30, 5}, {-40, 30, 5}}};
    // The nested arrays lie one after another, so the first point's address serves as a flat list
    // of 4 * 3 = 12 numbers.
    const int32_t track = QOR_track_create("Path", 0, points.front().data(), 4);
    ASSERT_NE(track, 0);
    Sel().Select(3, track);
    RecordSelectionChange();
    const int32_t camera = ViewportCameras.at(static_cast<size_t>(PicBoxFocused))->lngSceneCamera;
    QAction* button = Button(QStringLiteral("Track"));
    ASSERT_NE(button, nullptr);

    // Only the direction matters, not how far the next point is: (0, 30, 0) becomes (0, 1, 0).
    const auto unit = [](std::array<double, 3> v) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& c : v)
            c /= n;
        return v;
    };
    const auto expectCamera = [&](size_t at, const std::array<double, 3>& towards) {
        std::array<double, 3> location{}, direction{};
        ASSERT_EQ(1, QOR_camera_get_location1(camera, location.data()));
        ASSERT_EQ(1, QOR_camera_get_direction1(camera, direction.data()));
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(location[k], points[at][k], 1e-9) << "point " << at;
            EXPECT_NEAR(direction[k], unit(towards)[k], 1e-6) << "point " << at;
        }
    };
    const auto minus = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    // Each press one point on, looking at the next; from the last one on along the last stretch,
    // and then back to the start.
    for (size_t step = 0; step < 4; ++step) {
        button->trigger();
        // From (10, 0, 5) the camera looks along (10, 0, 0). The last point has no next one, so it
        // keeps the direction from point 2 to point 3, (-60, 0, 0).
        expectCamera(step,
                     step + 1 < 4 ? minus(points[step + 1], points[step]) : minus(points[3], points[2]));
        EXPECT_EQ(form->StatusPanel(6)->text(),
                  QStringLiteral("Toolbar Mark: the camera is at point %1 of 4 of the track.").arg(step + 1));
    }
    // The fifth press runs past the last point and starts over.
    button->trigger();
    expectCamera(0, minus(points[1], points[0]));

    // Along a cyclic track the last point looks at the first.
    const int32_t ring = QOR_track_create("Ring", 1, points.front().data(), 4);
    Sel().Select(Sel().SelectedEntityType(), ring);
    RecordSelectionChange();
    // The ring has to start at its own first point. Had the position carried over from the other
    // track, which stood at point 0, four presses would end at point 0 and not at point 3.
    for (int press = 0; press < 4; ++press)
        button->trigger();
    // The direction is (50, -30, 0) here; on the open track it was (-60, 0, 0) at the same point.
    expectCamera(3, minus(points[0], points[3]));
}

TEST_F(SamplePlugin, ItsTrackButtonWithoutATrackOnlySaysSo) {
    // An unselected track could still be found through the engine, so there must be none at all.
    ASSERT_EQ(0, QOR_track_get_first_track());
    Sel().Select(0, Sel().SelectedEntity());
    RecordSelectionChange();
    Button(QStringLiteral("Track"))->trigger();
    EXPECT_TRUE(form->StatusPanel(6)->text().contains(QStringLiteral("no track")));
}

} // namespace
