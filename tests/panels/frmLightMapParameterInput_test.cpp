/*
 * Drives the light-map dialog with clicks, key presses and set texts, and checks what reaches the
 * engine, which messages appear and how the world and the dialog are left. A typical test adds
 * squares to the world, opens a dialog, changes its entries and clicks cmdCompute, and the run
 * then makes one creator call per polygon in the order of the world's walk. The creator is a
 * static hook, not part of a dialog, so it outlives each Open and has to be cleared at the end. A
 * finished run closes the dialog, so a second run in the same test needs another Open.
 */
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "panels/frmLightMapParameterInput.h"
#include "scene/CameraGrp.h"
#include "scene/LightGrp.h"
#include "scene/Document.h"
#include "tests/mainwindow/WorldDocumentFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One recorded creator call. Watch fills it by position, so the fields have to stay in the order
// of the creator's arguments; swapping two of the integers would still compile and would only show
// up as wrong values in the tests.
struct Call {
    int32_t polygon;
    int32_t maxSize;
    int32_t minSize;
    double samplingRate;
    int32_t rayTracing;
    // 2 with the dialog's initial choice and 1 once Option1 is checked.
    int32_t number;
};

// The light-map dialog over the real main window on a new world. The engine's light-map call
// can be watched (each call is recorded, then `during` runs) or left to the engine.
class LightMapDialog : public WorldDocumentTest {
protected:
    // The dialog is built on the base fixture's form, so it goes before the base class tears down.
    // The creator is static and may hold a lambda that captured this fixture or a test's locals,
    // so it must not stay set for the next test.
    void TearDown() override {
        dialog.reset();
        frmLightMapParameterInput::SetLightMapCreator(nullptr);
        WorldDocumentTest::TearDown();
    }

    // Replaces the engine's call, so no bitmap is made while watching. The 1 it returns lets a run
    // end without naming any polygon as left out. Tests that need real maps don't call this.
    void Watch() {
        frmLightMapParameterInput::SetLightMapCreator(
            [this](int32_t p, int32_t maxSize, int32_t minSize, double rate, int32_t ray, int32_t number) {
                // Recorded before `during` runs, so the count passed on includes the current call,
                // starting at 1, and a call whose `during` throws is still in the list.
                calls.push_back({p, maxSize, minSize, rate, ray, number});
                if (during)
                    during(static_cast<int>(calls.size()));
                return 1;
            });
    }

    // Replaces any earlier dialog, so entries start again from their initial values and widget
    // pointers taken from the old dialog are no longer valid. The creator set before stays in
    // force.
    void Open() {
        dialog = std::make_unique<frmLightMapParameterInput>(form.get());
        dialog->show();
    }
    // Finds a widget by its object name at any depth below the dialog. findChild gives null for an
    // unknown name or a wrong type, and the tests use the result directly, so the names here must
    // follow the dialog's.
    template <class T> T* Child(const char* name) const {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* Box(const char* name) const { return Child<QLineEdit>(name); }
    // The click is handled synchronously: the whole run, with the events it lets through between
    // polygons, is over when this returns. Checks can therefore follow on the next line.
    void Compute() const { QTest::mouseClick(Child<QPushButton>("cmdCompute"), Qt::LeftButton); }

    // A square of side `size` in the plane z under a new group below the root group.
    static int32_t AddSquare(const char* name, double x, double y, double z, double size) {
        // Each square gets a group of its own, even when the name is repeated. The group name
        // matters to the tests on left-out polygons, because a polygon without a name is listed by
        // its group.
        const int32_t group = QOR_group_create(name);
        QOR_group_set_father_group(group, Doc().RootGroup);
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        // Corners in order around the square. The same pairs serve as texture coordinates, so a
        // plain square spans 0 to 1 exactly once; with size 0 the four points coincide and the
        // polygon has no area.
        const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners) {
            const double rec[6] = {x + c[0] * size, y + c[1] * size, z, c[0], c[1], 0};
            QOR_polygon_add_point(polygon, rec);
        }
        return polygon;
    }
    // Walks the polygons below the root group, subgroups included, until the engine returns 0.
    // Tests compare the recorded calls with this list by position, so it also fixes the expected
    // order of computing.
    static std::vector<int32_t> WorldPolygons() {
        std::vector<int32_t> all;
        for (int32_t p = QOR_group_get_first_polygon(Doc().RootGroup); p != 0;
             p = QOR_group_get_next_polygon(Doc().RootGroup, p))
            all.push_back(p);
        return all;
    }
    // Takes the marker's group, not the camera or light itself; callers get it from GetCamGrp or
    // GetLightGrp.
    static bool MarkerShown(int32_t group) { return QOR_group_is_disable(group) == 0; }

    std::unique_ptr<frmLightMapParameterInput> dialog;
    // Grows over all runs of a test; clear it before another run, since `during` gets its size as
    // the number of the call.
    std::vector<Call> calls;
    // Runs inside the creator call, while the dialog is still computing. It may throw to play an
    // engine failure or queue input for the dialog.
    std::function<void(int)> during;
};

TEST_F(LightMapDialog, EntriesAreCheckedInOrderAndTheFirstFailureIsShown) {
    // Rows with several bad entries pin the order: with "abc", "1" and "" only the sampling rate
    // is named, and with "4", "1" and "" the maximum size comes before the empty minimum. The
    // limits differ too: a rate of 0 passes, the maximum must be a whole number above 1, while the
    // minimum may be 2.5 or -3.
    struct Case {
        const char* rate;
        const char* maxSize;
        const char* minSize;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"4", "256", "1", nullptr},
        {"-1", "256", "1", "Sampling Rate has to be a positive number"},
        {"0", "256", "1", nullptr},
        {"abc", "1", "", "Sampling Rate has to be a number"},
        {"4", "", "1", "Max Map Size has to be a number"},
        {"4", "12.5", "1", "Max Map Size has to be an integer"},
        {"4", "1", "", "Max Map Size has to be higher than one"},
        {"4", "2", "1", nullptr},
        {"4", "256", "", "Min Map Size has to be a number"},
        {"4", "256", "2.5", nullptr},
        {"4", "256", "-3", nullptr},
    };
    Open();
    for (const Case& c : cases) {
        for (const auto& [name, text] :
             {std::pair{"txtSamplingRate", c.rate}, std::pair{"txtMaxSize", c.maxSize},
              std::pair{"txtMinSize", c.minSize}}) {
            // Setting a text would otherwise run the box's own check at once and show a message,
            // or let a spinner rewrite the text, before all three entries of the row are in place.
            const QSignalBlocker quiet(Box(name));
            Box(name)->setText(QString::fromLatin1(text));
        }
        // Made anew for each row, so that the requests counted below come from this one EntriesOk
        // call.
        const ScopedMsgBoxAnswers answers;
        EXPECT_EQ(c.message == nullptr, dialog->EntriesOk())
            << c.rate << " " << c.maxSize << " " << c.minSize;
        if (c.message) {
            // ASSERT rather than EXPECT, because the next lines index the first request.
            ASSERT_EQ(1u, answers.Requests().size());
            EXPECT_EQ(QString::fromLatin1(c.message), answers.Requests()[0].prompt);
            EXPECT_EQ(vbOKOnly | vbInformation, answers.Requests()[0].style);
        } else {
            EXPECT_TRUE(answers.Requests().empty());
        }
    }
}

TEST_F(LightMapDialog, SpinnersStepFromTheirBoxesAndTypedTextReachesTheSpinners) {
    Open();
    // The results also tell the starting values: one step up from 256, 1 and 4.
    struct Case {
        const char* box;
        const char* spin;
        const char* afterUp;
    } cases[] = {{"txtMaxSize", "updwnMaxSize", "257"},
                 {"txtMinSize", "updwnMinSize", "2"},
                 {"txtSamplingRate", "updwnSamplingRate", "5"}};
    for (const Case& c : cases) {
        QTest::mouseClick(Child<UpDownCounter>(c.spin)->UpButton(), Qt::LeftButton);
        EXPECT_EQ(QString::fromLatin1(c.afterUp), Box(c.box)->text()) << c.box;
    }

    // A typed whole number moves the spinner; a half stays as typed while the spinner keeps
    // its even neighbour, and a fraction above it is rounded into the box.
    const ScopedMsgBoxAnswers answers;
    Box("txtMaxSize")->selectAll();
    QTest::keyClicks(Box("txtMaxSize"), "64");
    EXPECT_EQ(64, Child<UpDownCounter>("updwnMaxSize")->Value());
    QTest::mouseClick(Child<UpDownCounter>("updwnMaxSize")->DownButton(), Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("63"), Box("txtMaxSize")->text());
    Box("txtMinSize")->selectAll();
    // Typing 2 puts the spinner at 2, and 2.5 rounds half to even, again to 2, so the box keeps
    // the text.
    QTest::keyClicks(Box("txtMinSize"), "2.5");
    EXPECT_EQ(QStringLiteral("2.5"), Box("txtMinSize")->text());
    EXPECT_EQ(2, Child<UpDownCounter>("updwnMinSize")->Value());
    Box("txtSamplingRate")->selectAll();
    // Here the spinner stands at 4 after the first key, and 4.6 rounds to 5, which then replaces
    // the typed text.
    QTest::keyClicks(Box("txtSamplingRate"), "4.6");
    EXPECT_EQ(QStringLiteral("5"), Box("txtSamplingRate")->text());
    EXPECT_TRUE(answers.Requests().empty());

    // Emptying a box shows the message at once.
    Box("txtMaxSize")->clear();
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(QStringLiteral("Max Map Size has to be a number"), answers.Requests()[0].prompt);
}

TEST_F(LightMapDialog, TheEntriesReachTheEngineForEveryPolygonOfTheWorld) {
    AddSquare("floor", 0, 0, 0, 10);
    AddSquare("roof", 0, 0, 5, 4);
    AddSquare("wall", 20, 0, 0, 2);
    Watch();
    Open();
    Compute();
    const std::vector<int32_t> polygons = WorldPolygons();
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(polygons.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call& c = calls[i];
        EXPECT_EQ(polygons[i], c.polygon);
        // These are the dialog's initial entries, as nothing was changed between Open and Compute.
        EXPECT_EQ(256, c.maxSize);
        EXPECT_EQ(1, c.minSize);
        EXPECT_EQ(4.0, c.samplingRate);
        EXPECT_EQ(1, c.rayTracing);
        EXPECT_EQ(2, c.number);
    }
    // The run has closed the dialog by now, but the fixture still owns it, so its labels can be
    // read.
    EXPECT_EQ(QStringLiteral("3"), Child<QLabel>("lblTotalPols")->text());
    EXPECT_EQ(QStringLiteral("3"), Child<QLabel>("lblPolsProcessed")->text());
    EXPECT_FALSE(dialog->isVisible());

    // Other entries, a half-size typed as the user would.
    calls.clear();
    Open();
    const ScopedMsgBoxAnswers answers;
    Box("txtMinSize")->selectAll();
    QTest::keyClicks(Box("txtMinSize"), "2.5");
    Box("txtMaxSize")->selectAll();
    QTest::keyClicks(Box("txtMaxSize"), "32");
    Box("txtSamplingRate")->selectAll();
    QTest::keyClicks(Box("txtSamplingRate"), "0");
    Child<QCheckBox>("chkRaytracing")->setChecked(false);
    Child<QRadioButton>("Option1")->setChecked(true);
    Compute();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(32, calls[0].maxSize);
    // The typed 2.5 reaches the engine as 2, the even neighbour, in line with the spinner.
    EXPECT_EQ(2, calls[0].minSize);
    EXPECT_EQ(0.0, calls[0].samplingRate);
    EXPECT_EQ(0, calls[0].rayTracing);
    EXPECT_EQ(1, calls[0].number);
    EXPECT_TRUE(answers.Requests().empty());
}

TEST_F(LightMapDialog, InvalidEntriesComputeNothing) {
    AddSquare("floor", 0, 0, 0, 10);
    Watch();
    Open();
    {
        const ScopedMsgBoxAnswers answers;
        Box("txtSamplingRate")->setText(QStringLiteral("-1"));
        Compute();
        // One message comes as the text changes to -1 and a second from the check that the click
        // on cmdCompute starts. The run stops there, so the progress frame is never brought up.
        EXPECT_EQ(2u, answers.Requests().size());
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(Child<QGroupBox>("frmProgress")->isVisibleTo(dialog.get()));
}

TEST_F(LightMapDialog, ASizeBeyondTheIntegerRangeFailsBeforeAnythingChanges) {
    AddSquare("floor", 0, 0, 0, 10);
    // The camera's marker is there to show that the failure comes without leaving markers switched
    // off.
    const int32_t camera = QOR_camera_create("scene camera");
    QOR_camera_set_save_flag(camera, 1);
    Doc().CameraMarkers->Add(camera);
    Watch();
    Open();
    {
        // With signals on, the spinner would pull the text back to its end. Blocked, the box keeps
        // 3000000000, which is above the 32-bit limit of 2147483647, and the conversion fails when
        // computing starts.
        const QSignalBlocker quiet(Box("txtMaxSize"));
        Box("txtMaxSize")->setText(QStringLiteral("3000000000"));
    }
    Compute();
    // The failure arrives as one reported error and not as an entry message. The counter is set
    // back so that this expected report isn't counted again.
    EXPECT_EQ(1, reports);
    reports = 0;
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(MarkerShown(Doc().CameraMarkers->GetCamGrp(camera)));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Child<QGroupBox>("frmParam")->isEnabled());

    // Typed, it goes no further than the spinner's end.
    Box("txtMaxSize")->selectAll();
    // The first nine digits, 500000000, still fit. The tenth makes 5000000000, and the box is set
    // to the largest 32-bit value.
    QTest::keyClicks(Box("txtMaxSize"), "5000000000");
    EXPECT_EQ(QStringLiteral("2147483647"), Box("txtMaxSize")->text());
}

TEST_F(LightMapDialog, MapsBecomeSecondBitmapsAndMarkTheWorldChangedWithoutAnUndoEntry) {
    const int32_t floor = AddSquare("floor", 0, 0, 0, 10);
    const int32_t roof = AddSquare("roof", 3, 3, 5, 4);
    const double at[3] = {5, 5, 20};
    QOR_light_create("sun", at);
    // Set after the squares and the light are in the world, so that only the computation can make
    // it count as unsaved.
    UndoRedoStack()->SetSaveMarker();
    const auto newest = UndoRedoStack()->Retrive();
    Open();
    Compute();
    EXPECT_NE(0, QOR_polygon_get_second_bitmap(floor));
    EXPECT_NE(0, QOR_polygon_get_second_bitmap(roof));
    // Side: the extent over the sampling rate, within the sizes.
    EXPECT_EQ(3, QOR_bitmap_get_width(QOR_polygon_get_second_bitmap(floor)));
    EXPECT_TRUE(Unsaved());
    // The newest undo entry is still the one from before the run, so the unsaved state has to come
    // from something other than a new entry.
    EXPECT_EQ(newest, UndoRedoStack()->Retrive());
}

// The polygons the engine can give no map are named, by reason, once the maps are made.
TEST_F(LightMapDialog, PolygonsLeftWithoutAMapAreNamedWithTheReason) {
    const int32_t wood =
        QOR_bitmap_load(QFile::encodeName(MakePicture(QStringLiteral("wood"), Qt::red)).constData(), -1);
    // A load that failed would leave the squares without a texture, and the reasons tested below
    // would not arise.
    ASSERT_NE(0, wood);
    // A textured square with the texture coordinates given at its corners.
    const auto textured = [&](const char* group, double x, const std::array<std::array<double, 2>, 4>& uv) {
        const int32_t p = AddSquare(group, x, 0, 0, 10);
        int k = 0;
        for (int32_t pt = QOR_polygon_get_first_point(p); pt != 0; pt = QOR_point_get_next_point(pt))
            QOR_point_set_bitmap_xy(pt, p, uv[static_cast<size_t>(k++)].data());
        QOR_polygon_set_bitmap_fill(p, wood);
        return p;
    };
    const int32_t floor = AddSquare("floor", 0, 20, 0, 10);
    // Runs from 0 to 4 along both sides, so the texture repeats four times each way.
    const std::array<std::array<double, 2>, 4> tiled = {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}};
    const int32_t tiles = textured("tiles", 20, tiled);
    // Only the first of the two tiled squares gets a name. The message lists it by that name and
    // the other by its group, tiles.
    QOR_polygon_set_name(tiles, "tiles_Face000");
    textured("tiles", 40, tiled);
    // The last two pairs are swapped against the corners. An even layout would need the third
    // corner at second + fourth - first = (0, 1) + (1, 1) - (0, 0) = (1, 2), but it has (1, 0).
    textured("odd", 60, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}});
    const int32_t once = textured("once", 80, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
    const double at[3] = {5, 5, 20};
    QOR_light_create("sun", at);
    const ScopedMsgBoxAnswers answers;
    Open();
    Compute();
    EXPECT_NE(0, QOR_polygon_get_second_bitmap(floor));
    EXPECT_NE(0, QOR_polygon_get_second_bitmap(once));
    // One message covers all reasons. Of the five squares, floor and once get maps, which leaves
    // two tiled ones and one uneven one.
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ("Light maps were not made for 3 of the 5 polygons:\n\n"
              "2 whose texture repeats over them (texture coordinates beyond 0 to 1); a light map would "
              "repeat with it:\ntiles_Face000, tiles\n\n"
              "1 whose texture coordinates do not lay the texture evenly over them:\nodd",
              answers.Requests()[0].prompt.toStdString());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LightMapDialog, AWorldWithoutPolygonsClosesWithoutComputing) {
    Watch();
    const int32_t camera = QOR_camera_create("scene camera");
    QOR_camera_set_save_flag(camera, 1);
    Doc().CameraMarkers->Add(camera);
    // Placed after the marker is added, so that the check at the end sees only what the empty run
    // does.
    UndoRedoStack()->SetSaveMarker();
    Open();
    Compute();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(MarkerShown(Doc().CameraMarkers->GetCamGrp(camera)));
    EXPECT_FALSE(Unsaved());
}

TEST_F(LightMapDialog, MarkersAreOffWhileComputingAndHiddenOnesStayHidden) {
    AddSquare("floor", 0, 0, 0, 10);
    AddSquare("roof", 0, 0, 5, 4);
    const int32_t shownCam = QOR_camera_create("shown camera");
    const int32_t hiddenCam = QOR_camera_create("hidden camera");
    const double at[3] = {1, 2, 3};
    const int32_t light = QOR_light_create("lamp", at);
    // Both cameras are set up alike; only the HideUnhide call further down tells them apart.
    for (const int32_t c : {shownCam, hiddenCam}) {
        QOR_camera_set_save_flag(c, 1);
        Doc().CameraMarkers->Add(c);
    }
    QOR_light_set_save_flag(light, 1);
    Doc().LightMarkers->Add(light, 0);
    Doc().CameraMarkers->HideUnhide(hiddenCam, 1);
    // The groups are looked up once and used during and after both runs, so the markers must keep
    // their groups when they are switched off and on.
    const int32_t markers[3] = {Doc().CameraMarkers->GetCamGrp(shownCam), Doc().CameraMarkers->GetCamGrp(hiddenCam),
                                Doc().LightMarkers->GetLightGrp(light)};
    Watch();
    std::vector<bool> shownWhileRunning;
    const auto check = [&](int) {
        for (const int32_t m : markers)
            shownWhileRunning.push_back(MarkerShown(m));
    };

    // After a finished computation.
    during = check;
    Open();
    Compute();
    // Two polygons times three markers gives six entries, and all must be off, the hidden camera's
    // included.
    EXPECT_EQ(std::vector<bool>(6, false), shownWhileRunning);
    EXPECT_TRUE(MarkerShown(markers[0]));
    // Switching every marker on after the run would fail here: the state from before the run has
    // to be restored, not a fixed one.
    EXPECT_FALSE(MarkerShown(markers[1]));
    EXPECT_TRUE(MarkerShown(markers[2]));

    // After a failure on the second polygon: the error is reported, the markers come back and
    // the dialog is ready again.
    calls.clear();
    during = [](int n) {
        if (n == 2)
            throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    };
    Open();
    Compute();
    EXPECT_EQ(1, reports);
    reports = 0;
    // The second call was recorded before it threw.
    EXPECT_EQ(2u, calls.size());
    EXPECT_TRUE(MarkerShown(markers[0]));
    EXPECT_FALSE(MarkerShown(markers[1]));
    EXPECT_TRUE(MarkerShown(markers[2]));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->Computing());
    EXPECT_TRUE(Child<QGroupBox>("frmParam")->isEnabled());
    // isVisibleTo asks whether the frame would show with the dialog, so it tests the frame's own
    // state and not the dialog's.
    EXPECT_FALSE(Child<QGroupBox>("frmProgress")->isVisibleTo(dialog.get()));
    EXPECT_TRUE(Child<QGroupBox>("frmcmdCompute")->isVisibleTo(dialog.get()));
    // Esc now closes it.
    QTest::keyClick(Child<QPushButton>("cmdCompute"), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LightMapDialog, AnAbortRequestIsAskedBeforeTheNextPolygon) {
    // Four polygons leave a gap between the two computed before a Yes takes effect and the four
    // computed after a No.
    for (int i = 0; i < 4; ++i)
        AddSquare("tile", i * 10.0, 0, 0, 5);
    const std::vector<int32_t> polygons = WorldPolygons();
    enum class Way { Esc, AbortButton, CloseBox };
    struct Case {
        Way way;
        int answer;
        size_t computed;
    } cases[] = {
        {Way::Esc, vbYes, 2},        {Way::Esc, vbNo, 4},       {Way::AbortButton, vbYes, 2},
        {Way::AbortButton, vbNo, 4}, {Way::CloseBox, vbYes, 2}, {Way::CloseBox, vbNo, 4},
    };
    Watch();
    for (const Case& c : cases) {
        // Holds the one answer for this case. The request count below makes sure that the question
        // isn't repeated after a No.
        const ScopedMsgBoxAnswers answers({c.answer});
        calls.clear();
        Open();
        // Asked during the first polygon; heard when events run before the second; the question
        // comes before the third.
        during = [&](int n) {
            if (n != 1)
                return;
            // A zero timer fires when events are next processed, so the input arrives between
            // polygons, as a user's would, and not inside the creator call. The captured
            // references stay valid because Compute returns only after the run.
            QTimer::singleShot(0, dialog.get(), [&] {
                if (c.way == Way::Esc)
                    QTest::keyClick(Child<QPushButton>("cmdAbort"), Qt::Key_Escape);
                else if (c.way == Way::AbortButton)
                    QTest::mouseClick(Child<QPushButton>("cmdAbort"), Qt::LeftButton);
                else
                    dialog->close();
            });
        };
        Compute();
        const int way = static_cast<int>(c.way);
        ASSERT_EQ(1u, answers.Requests().size()) << way;
        EXPECT_EQ(QStringLiteral("Lightmap creation has not completed. Do you wish to abort?"),
                  answers.Requests()[0].prompt);
        EXPECT_EQ(vbYesNo | vbInformation, answers.Requests()[0].style);
        EXPECT_EQ(c.computed, calls.size()) << way;
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_EQ(polygons[i], calls[i].polygon);
        // Closed either way: Yes ends the run early, and No lets it finish, which closes the
        // dialog as usual.
        EXPECT_FALSE(dialog->isVisible()) << way;
        EXPECT_FALSE(dialog->Computing());
    }
}

// An aborted run reached only some polygons: naming those of them the engine could give no map
// would pass over the many it never reached. After Yes it says nothing more; after No the run goes
// to its end and tells what was left out, of all the polygons.
TEST_F(LightMapDialog, AnAbortedRunSaysNothingOfWhatItLeftWithoutAMap) {
    // First in the world's walk, two polygons no map can be made for: a square of no size and a
    // line of two points.
    AddSquare("speck", 0, 0, 0, 0);
    const int32_t lineGroup = QOR_group_create("line");
    QOR_group_set_father_group(lineGroup, Doc().RootGroup);
    const int32_t line = QOR_polygon_create();
    QOR_polygon_set_group(line, lineGroup);
    for (const double x : {0.0, 5.0}) {
        const double rec[6] = {x, 0, 0, 0, 0, 0};
        QOR_polygon_add_point(line, rec);
    }
    constexpr int kTiles = 30;
    for (int i = 0; i < kTiles; ++i)
        AddSquare("tile", i * 10.0, 20, 0, 5);
    const double at[3] = {150, 20, 30};
    QOR_light_create("sun", at);
    const std::vector<int32_t> polygons = WorldPolygons();
    ASSERT_EQ(static_cast<size_t>(kTiles + 2), polygons.size());
    // With speck first and line second, both polygons without a map are done before the abort is
    // asked for in the fourth call.
    ASSERT_EQ(line, polygons[1]);
    const auto withoutMap = [&] {
        return std::count_if(polygons.begin(), polygons.end(),
                             [](int32_t p) { return QOR_polygon_get_second_bitmap(p) == 0; });
    };

    enum class Way { Esc, AbortButton, CloseBox };
    for (const Way way : {Way::Esc, Way::AbortButton, Way::CloseBox}) {
        for (const int answer : {vbYes, vbNo}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(way)) + (answer == vbYes ? " Yes" : " No"));
            // Removes the maps of the round before, which would otherwise hide from withoutMap
            // what this round left out.
            for (const int32_t p : polygons)
                QOR_polygon_set_second_bitmap(p, 0);
            const ScopedMsgBoxAnswers answers({answer});
            int made = 0;
            Open();
            // Asked during the fourth polygon, once both that get no map are behind: the question
            // comes before the sixth.
            frmLightMapParameterInput::SetLightMapCreator(
                [&](int32_t p, int32_t maxSize, int32_t minSize, double rate, int32_t ray, int32_t number) {
                    if (++made == 4)
                        QTimer::singleShot(0, dialog.get(), [&] {
                            if (way == Way::Esc)
                                QTest::keyClick(Child<QPushButton>("cmdAbort"), Qt::Key_Escape);
                            else if (way == Way::AbortButton)
                                QTest::mouseClick(Child<QPushButton>("cmdAbort"), Qt::LeftButton);
                            else
                                dialog->close();
                        });
                    return QOR_polygon_create_lightmap(p, maxSize, minSize, rate, ray, number);
                });
            Compute();
            EXPECT_FALSE(dialog->isVisible());
            ASSERT_FALSE(answers.Requests().empty());
            EXPECT_EQ(QStringLiteral("Lightmap creation has not completed. Do you wish to abort?"),
                      answers.Requests()[0].prompt);
            if (answer == vbYes) {
                // Asked in the fourth call and heard before the fifth, the question comes before
                // the sixth, so five calls were made. Two of them gave no map, so 3 maps exist and
                // 32 - 3 = 29 polygons are without one.
                EXPECT_EQ(5, made);
                EXPECT_EQ(kTiles + 2 - 3, withoutMap());
                EXPECT_EQ(1u, answers.Requests().size());
            } else {
                EXPECT_EQ(kTiles + 2, made);
                EXPECT_EQ(2, withoutMap());
                // The abort question comes first and the list of left-out polygons second, counted
                // over all 32.
                ASSERT_EQ(2u, answers.Requests().size());
                EXPECT_EQ("Light maps were not made for 2 of the 32 polygons:\n\n"
                          "2 with fewer than three points or no area:\nspeck, line",
                          answers.Requests()[1].prompt.toStdString());
            }
        }
    }
}

TEST_F(LightMapDialog, EscOrClosingBeforeComputingClosesWithoutAQuestion) {
    AddSquare("floor", 0, 0, 0, 10);
    Watch();
    // Covers both ways of closing, so a question from either would be caught at the end.
    const ScopedMsgBoxAnswers answers;
    Open();
    // Sent to an entry box, where the focus would be while typing; the key has to reach the dialog
    // from there.
    QTest::keyClick(Box("txtMaxSize"), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    Open();
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_TRUE(calls.empty());
}

} // namespace
