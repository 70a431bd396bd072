// The surface simplification dialog on the real main window: the percentage and its stepper,
// the keys, the options, the preview's modes, closing (also in the middle of a reduction), and
// the Reduce command that opens it, with its undo.
#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/UpDownCounter.h"
#include "panels/GroupPanel.h"
#include "panels/SurfSimPreview.h"
#include "panels/WorkspacePanel.h"
#include "panels/formSurfaceSimplification.h"
#include "scene/Document.h"
#include "simplify/CameraSurfSim.h"
#include "simplify/SurfSimpli.h"
#include "tests/entities/EntityFixture.h"
#include "viewport/PointMarkers.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// These tests run the dialog against real engine groups and compare its labels, its state and the
// groups it produces. Grid() makes a source group, Open() loads and shows the dialog without
// blocking, and the tests then click controls or send keys and read SimpGrp, ShownGrp() and the
// labels. Closing hands the result over through SimplificationResult(). The simplifier and the
// preview camera are reached through static functions and outlive a dialog, so several tests check
// or restore their state. The arithmetic rules are tested apart, without a window, and the last
// test goes through the Reduce command and its modal loop.
class SurfSimDialogTest : public EntityTest {
protected:
    void TearDown() override {
        // An error report that a test has not accounted for fails it here. A test that provokes
        // one must check the count and set it back to 0 itself.
        if (reports != 0)
            ADD_FAILURE() << "reported: " << gLastErrorMessage.toStdString();
        // The key state is a single shared instance, so a key left pressed would change the step
        // size in the next test.
        AsyncKeyState::Instance().Clear();
        // Closing runs the dialog's own hand-over and clean-up while the engine and the main
        // window still exist. After that it can be destroyed, ahead of the base class.
        if (dlg && dlg->isVisible())
            dlg->close();
        dlg.reset();
        // What the Reduce command restores after the dialog: the whole world drawn.
        QOR_engine_set_group_to_render(0);
        QOR_engine_use_3D_accelerator_card(0);
        EntityTest::TearDown();
    }
    // A group of n by n unit squares in the plane z = 0 under the father.
    static int32_t Grid(int n, int32_t father) {
        // The dialog counts triangles, and a square gives two of them. A grid of n therefore
        // counts 2 * n * n: 18 for 3, 32 for 4 and 3200 for 40.
        const int32_t g = NewGroup("Grid", father);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, g);
                const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                for (const auto& c : corners) {
                    // The texture coordinates start again at 0 in each square, so neighbours
                    // disagree along their shared edge. These are the texture seams that the seam
                    // options deal with.
                    const double rec[6] = {i + c[0], j + c[1], 0, c[0], c[1], 0};
                    QOR_polygon_add_point(p, rec);
                }
                QOR_engine_add_polygon(p);
            }
        }
        return g;
    }
    // The dialog open on the group without a modal loop, its opening reduction done.
    formSurfaceSimplification& Open(int32_t group) {
        // Grp has to be set before Load(), which works on it. The opening reduction runs once
        // events are processed, so without processEvents() SimpGrp would not be ready for the
        // tests. An earlier dialog should be closed before calling this again, because the
        // assignment destroys it only after the new one is built.
        dlg = std::make_unique<formSurfaceSimplification>(form.get());
        dlg->Grp = group;
        dlg->Load();
        dlg->show();
        QCoreApplication::processEvents();
        return *dlg;
    }
    // The labels are written in the current locale, so expected numbers are formatted the same
    // way: 20.5 may read "20,5".
    static QString Number(double value) {
        return QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
    }
    // An empty or non-numeric label counts as 0, because toInt() returns 0 when it cannot convert.
    static int32_t Count(const QLabel* label) { return label->text().toInt(); }

    std::unique_ptr<formSurfaceSimplification> dlg;
};

TEST(SurfSimDialogRules, ThePercentageGivesTheTargetHalvesToEven) {
    struct Case {
        int32_t count;
        double percent;
        int32_t target;
    };
    // The remaining count is what gets rounded, with halves going to the even number. 5 at 50 %
    // leaves 2.5, so 2, and 7 at 50 % leaves 3.5, so 4. Rounding the removed part instead would
    // give 3 in both cases. 1234 at 0.5 % leaves 1227.83, so 1228.
    const Case cases[] = {{1000, 20, 800}, {1234, 0.5, 1228}, {5, 50, 2}, {7, 50, 4},
                          {100, 100, 0},   {100, 0, 100},     {0, 20, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.target, formSurfaceSimplification::TargetTriangles(c.count, c.percent))
            << c.count << " at " << c.percent;
}

TEST(SurfSimDialogRules, StepsAndTheAchievedReduction) {
    const auto number = [](double v) { return QLocale().toString(v, 'g', QLocale::FloatingPointShortest); };
    struct Case {
        const char* from;
        int32_t direction;
        bool shift, alt;
        QString to;
    };
    // A plain step is 1, with Shift 2 and with Alt 0.5, and Shift wins when both are held. The
    // result is kept from 0 to 100: 99.5 + 2 gives 100 and 1 - 2 gives 0.
    const Case cases[] = {
        {"20", 1, true, false, "22"},    {"20", 1, false, true, number(20.5)}, {"20", -1, false, false, "19"},
        {"99.5", 1, true, false, "100"}, {"1", -1, true, false, "0"},          {"20", 1, true, true, "22"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.to, formSurfaceSimplification::SteppedPercentage(c.from, c.direction, c.shift, c.alt))
            << c.from << " " << c.direction;
    // (1000 - 625) / 1000 is 37.5 %. A group with no triangles has to give 0 rather than a
    // division by zero.
    EXPECT_EQ(37.5, formSurfaceSimplification::AchievedReduction(1000, 625));
    EXPECT_EQ(0, formSurfaceSimplification::AchievedReduction(0, 0));
}

TEST(SurfSimDialogRules, ThePreviewsWordIsPaddedButNeverCut) {
    // "Original" has eight letters, so two blanks bring it to ten.
    EXPECT_EQ(QStringLiteral("Original  "),
              formSurfaceSimplification::PreviewCaption(QStringLiteral("Original")));
    // German's word for the simplified model is longer than ten characters.
    EXPECT_EQ(QStringLiteral("Vereinfacht"),
              formSurfaceSimplification::PreviewCaption(QStringLiteral("Vereinfacht")));
}

// The preview frames the group's box: a scan 0.15 units across, far from the origin, or a model
// a thousand times bigger, covers a good part of the picture, not a pixel.
TEST_F(SurfSimDialogTest, ThePreviewFramesTheGroupWhateverItsSize) {
    // Corners seen from outside run clockwise.
    static const int quads[6][4][3] = {
        {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
        {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
        {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
        {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}},
    };
    // The cube reaches this far to either side of its centre at (700, -300, 40), so it is 0.15
    // units wide in the first pass and 150 in the second.
    for (const double half : {0.075, 75.0}) {
        SCOPED_TRACE(half);
        const int32_t group = NewGroup("Scan", Doc().RootGroup);
        for (const auto& quad : quads) {
            const int32_t p = QOR_polygon_create();
            QOR_polygon_set_group(p, group);
            for (const auto& c : quad) {
                const double rec[6] = {700 + c[0] * half, -300 + c[1] * half, 40 + c[2] * half, 0, 0, 100};
                QOR_polygon_add_point(p, rec);
            }
            // The faces are nearly white so that they stand out from the background, since the
            // test counts the pixels that differ from it.
            QOR_polygon_set_color_fill(p, 250, 250, 250);
            QOR_engine_add_polygon(p);
        }
        formSurfaceSimplification& d = Open(group);
        d.Render();
        const uint8_t* bits = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        ASSERT_EQ(1, QOR_engine_get_window_image(d.picBox->WindowHandle(), &bits, &w, &h, &stride));
        // The top left pixel stands for the background, which holds as long as the framed cube
        // does not reach that corner.
        const uint32_t background = reinterpret_cast<const uint32_t*>(bits)[0];
        // Rows are found through the stride in bytes, since a row of the image may be longer than
        // its w pixels of four bytes.
        int64_t covered = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                covered += reinterpret_cast<const uint32_t*>(bits + static_cast<size_t>(y) * stride)[x] !=
                           background;
        // More than a tenth of the picture must be covered, which is over 16000 pixels for 400 by
        // 400. A cube drawn as a dot or left outside the view fails this.
        EXPECT_GT(covered, int64_t{w} * h / 10);
        dlg->close();
        dlg.reset();
    }
}

// The preview keeps its 400 by 400 pixels and nothing covers it or is covered by it: the frames
// beside it, the progress text and bar below it stand apart from it and inside the window, in
// English and in the longer German captions.
TEST_F(SurfSimDialogTest, ThePreviewAndTheControlsBesideAndBelowItStandApart) {
    // A fatal assertion inside a helper ends just the helper. The wrapper stops the test as well,
    // so the German pass does not run without its texts.
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    const int32_t group = Grid(2, Doc().RootGroup);
    for (const int32_t language : {409, 407}) {
        SCOPED_TRACE(language);
        // The language is set before Open(), which builds a new dialog, so the captions and the
        // layout made from them are in that language.
        SetAppLCID(language);
        formSurfaceSimplification& d = Open(group);
        // geometry() is relative to a widget's parent. Comparing these rectangles with one another
        // and with the dialog's own makes sense only while the preview and the controls are direct
        // children of the dialog.
        const QRect preview = d.picBox->geometry();
        EXPECT_EQ(QSize(400, 400), preview.size());
        EXPECT_TRUE(d.rect().contains(preview));
        const QWidget* const others[] = {d.findChild<QFrame*>(QStringLiteral("Frame1")),
                                         d.findChild<QFrame*>(QStringLiteral("Frame2")),
                                         d.Frame5,
                                         d.findChild<QFrame*>(QStringLiteral("Frame4")),
                                         d.lblProgress,
                                         d.ProgressBar1};
        for (const QWidget* w : others) {
            ASSERT_NE(nullptr, w);
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_FALSE(preview.intersects(w->geometry()))
                << "preview " << preview.x() << "," << preview.y() << " " << preview.width() << "x"
                << preview.height() << ", control " << w->x() << "," << w->y() << " " << w->width() << "x"
                << w->height();
            EXPECT_TRUE(d.rect().contains(w->geometry()));
            // The minimum size hint takes in the current captions, so a narrower control would cut
            // the longer German words.
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << "its captions are cut";
        }
        dlg->close();
        dlg.reset();
    }
}

TEST_F(SurfSimDialogTest, OpeningShowsTheTriangleCopyAndReducesItWhole) {
    const int32_t group = Grid(3, Doc().RootGroup);
    formSurfaceSimplification& d = Open(group);
    // Nine squares make 18 triangles. The label already shows 20 %, yet the opening result still
    // has 18 polygons: 20 % would aim at 14. The result stays disabled while the original is
    // shown.
    EXPECT_EQ("18", d.lblOriginal->text());
    EXPECT_EQ("20", d.lblReduction->text());
    ASSERT_NE(0, d.SimpGrp);
    EXPECT_EQ(18, QOR_group_get_number_of_polygons(d.SimpGrp));
    EXPECT_EQ(d.Grp, d.ShownGrp());
    EXPECT_EQ(1, QOR_group_is_disable(d.SimpGrp));
    EXPECT_EQ(d.PreviewGrp(), QOR_group_get_father_group(d.SimpGrp));
    EXPECT_EQ(1, QOR_engine_is_3D_accelerator_card_used());
    EXPECT_TRUE(d.picBox->HasCurrentPicture());
    // A later activation keeps the result.
    const int32_t result = d.SimpGrp;
    // Hiding and showing activates the dialog a second time. A simplification puts its result in a
    // new group, so an unchanged id shows that the opening reduction was not repeated.
    d.hide();
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(result, d.SimpGrp);
}

TEST_F(SurfSimDialogTest, TheStepperAndTheKeypadStepThePercentage) {
    formSurfaceSimplification& d = Open(Grid(4, Doc().RootGroup));
    AsyncKeyState& keys = AsyncKeyState::Instance();
    struct Case {
        const char* gesture;
        std::function<void()> act;
        const char* shown;
        bool simplifies;
    };
    // The rows build on one another and must keep their order: from 20 the percentage goes to 21,
    // 23, 22, 22, 23, 23.5 and 22.5. The arrows merely change the number, while the keypad keys
    // also simplify. The plus of the main keyboard does neither.
    const Case cases[] = {
        {"arrow up", [&] { d.UpDown1->UpButton()->click(); }, "21", false},
        {"Shift, arrow up",
         [&] {
             // The step size follows the shared key state, not the click itself, so Shift has to
             // be down there for the whole click and released afterwards.
             keys.Press(vkShift);
             d.UpDown1->UpButton()->click();
             keys.Release(vkShift);
         },
         "23", false},
        {"arrow down", [&] { d.UpDown1->DownButton()->click(); }, "22", false},
        {"main keyboard plus", [&] { QTest::keyRelease(&d, Qt::Key_Plus); }, "22", false},
        {"keypad plus", [&] { QTest::keyRelease(&d, Qt::Key_Plus, Qt::KeypadModifier); }, "23", true},
        {"Alt, keypad plus",
         [&] {
             keys.Press(vkMenu);
             QTest::keyRelease(&d, Qt::Key_Plus, Qt::KeypadModifier);
             keys.Release(vkMenu);
         },
         "23.5", true},
        {"keypad minus", [&] { QTest::keyRelease(&d, Qt::Key_Minus, Qt::KeypadModifier); }, "22.5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        // The label is emptied first, so that text in it after the gesture means that a
        // simplification ran.
        d.lblSimp->clear();
        c.act();
        EXPECT_EQ(Number(QLocale::c().toDouble(QLatin1String(c.shown))), d.lblReduction->text());
        EXPECT_EQ(d.lblReduction->text(), d.StoredPercentage());
        // The stepper's own value is back at 0 after the gesture. The percentage itself is held by
        // the label and the stored text, which agree here.
        EXPECT_EQ(0, d.UpDown1->Value());
        if (c.simplifies) {
            // 32 triangles at 23 % leave 24.64, so the target is 25. A last contraction that takes
            // two away can go from 26 to 24, hence the allowance of one below the target.
            const int32_t target =
                formSurfaceSimplification::TargetTriangles(32, QLocale::c().toDouble(QLatin1String(c.shown)));
            // A contraction takes one or two triangles away.
            EXPECT_LE(Count(d.lblSimp), target);
            EXPECT_GE(Count(d.lblSimp), target - 1);
            EXPECT_EQ(d.SimpGrp, d.ShownGrp());
        } else {
            EXPECT_TRUE(d.lblSimp->text().isEmpty());
        }
    }
}

TEST_F(SurfSimDialogTest, ZeroErrorModeShowsTheAchievedReductionAndKeepsTheStoredPercentage) {
    formSurfaceSimplification& d = Open(Grid(4, Doc().RootGroup));
    EXPECT_FALSE(formSurfaceSimplification::Simplifier().UptoZeroErr);
    // Without the seams of the squares' textures, the grid's diagonals go at no cost.
    d.chkProsGeomOnly->click();
    d.chkZeroErrSimp->click();
    EXPECT_TRUE(formSurfaceSimplification::Simplifier().UptoZeroErr);
    d.cmdSimplify->click();
    const int32_t original = Count(d.lblOriginal), simplified = Count(d.lblSimp);
    EXPECT_LT(simplified, original);
    EXPECT_EQ(Number(formSurfaceSimplification::AchievedReduction(original, simplified)),
              d.lblReduction->text());
    EXPECT_EQ("20", d.StoredPercentage());
    // The step starts from the stored 20 and not from the achieved reduction that the label was
    // showing, so it gives 21.
    d.UpDown1->UpButton()->click();
    EXPECT_EQ("21", d.lblReduction->text());
    // The mode follows the box at the next opening, which starts unchecked.
    d.close();
    Open(Grid(2, Doc().RootGroup));
    // The simplifier is the same object for both dialogs and was left in zero error mode by the
    // first. Opening has to set it back to match the unchecked box.
    EXPECT_FALSE(formSurfaceSimplification::Simplifier().UptoZeroErr);
}

TEST_F(SurfSimDialogTest, KeyOneTogglesInMoveCameraModeAndShowsTheOriginalInSelectMode) {
    formSurfaceSimplification& d = Open(Grid(3, Doc().RootGroup));
    const int32_t result = d.SimpGrp;
    // With no result to switch to, the key must leave the original shown. The id is put back
    // afterwards, since the toggling below needs it and closing hands it over.
    d.SimpGrp = 0;
    QTest::keyClick(&d, '1');
    EXPECT_EQ(d.Grp, d.ShownGrp());
    d.SimpGrp = result;
    // Three presses go from the original to the result, back, and to the result again. The shown
    // group is enabled and the other disabled, so that the two are not drawn on top of each other.
    const std::pair<int32_t, int32_t> moveCamera[] = {{result, d.Grp}, {d.Grp, result}, {result, d.Grp}};
    for (const auto& [shown, hidden] : moveCamera) {
        QTest::keyClick(&d, '1');
        EXPECT_EQ(shown, d.ShownGrp());
        EXPECT_EQ(0, QOR_group_is_disable(shown));
        EXPECT_EQ(1, QOR_group_is_disable(hidden));
    }
    QTest::keyClick(&d, Qt::Key_Backspace);
    ASSERT_TRUE(d.opnSelectPts->isChecked());
    EXPECT_TRUE(d.chkIgnoreBckFaced->isEnabled());
    // The result is on show when select mode begins. The first press brings up the original and
    // the second must leave it there instead of toggling.
    for (int k = 0; k < 2; ++k) {
        QTest::keyClick(&d, '1');
        EXPECT_EQ(d.Grp, d.ShownGrp());
        EXPECT_EQ(1, QOR_group_is_disable(result));
    }
    QTest::keyClick(&d, Qt::Key_Backspace);
    EXPECT_TRUE(d.opnMoveCam->isChecked());
    EXPECT_FALSE(d.chkIgnoreBckFaced->isEnabled());
    EXPECT_TRUE(d.chkIgnoreBckFaced->isChecked());
}

TEST_F(SurfSimDialogTest, DebugKeysActInLowerCaseOnlyAndRewriteTheCaption) {
    formSurfaceSimplification& d = Open(Grid(3, Doc().RootGroup));
    // The starting values are read instead of assumed, so the test checks for a change whichever
    // way the flags stand.
    const bool minCost = d.ShowMinCostEdge(), border = d.ShowBorderEdges();
    // Both cases come from the same key and differ in the text of the event, so the dialog has to
    // tell them apart by the text.
    QTest::keyClick(&d, 'M');
    QTest::keyClick(&d, 'B');
    EXPECT_EQ(minCost, d.ShowMinCostEdge());
    EXPECT_EQ(border, d.ShowBorderEdges());
    QTest::keyClick(&d, 'm');
    QTest::keyClick(&d, 'b');
    EXPECT_NE(minCost, d.ShowMinCostEdge());
    EXPECT_NE(border, d.ShowBorderEdges());
    // A second press turns both flags back before the counters are tested. The next three keys
    // then raise the triangle, edge and point number to 1, and the caption lists them in the
    // opposite order.
    QTest::keyClick(&d, 'm');
    QTest::keyClick(&d, 'b');
    QTest::keyClick(&d, ']');
    QTest::keyClick(&d, '\'');
    QTest::keyClick(&d, '.');
    EXPECT_EQ(1, d.DebugTri());
    EXPECT_EQ(1, d.DebugEdge());
    EXPECT_EQ(1, d.DebugPt());
    EXPECT_TRUE(d.windowTitle().startsWith(QStringLiteral("Pt=1  Edge=1  Tri=1 EdgContractionCost = ")));
    const bool wire = d.ShowWireframe();
    QTest::keyRelease(&d, Qt::Key_F2);
    EXPECT_NE(wire, d.ShowWireframe());
    QTest::keyRelease(&d, Qt::Key_F2);
    // Two presses of Page Up multiply the sensitivity by four and two of Page Down undo it. These
    // are powers of two, so the floats can be compared exactly. The camera is shared with later
    // dialogs, which makes the way back matter for them too.
    const float sensitivity = formSurfaceSimplification::PreviewCam().CamSensitivity;
    QTest::keyRelease(&d, Qt::Key_PageUp);
    QTest::keyRelease(&d, Qt::Key_PageUp);
    EXPECT_EQ(4 * sensitivity, formSurfaceSimplification::PreviewCam().CamSensitivity);
    QTest::keyRelease(&d, Qt::Key_PageDown);
    QTest::keyRelease(&d, Qt::Key_PageDown);
    EXPECT_EQ(sensitivity, formSurfaceSimplification::PreviewCam().CamSensitivity);
    // Esc does not close the dialog.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(SurfSimDialogTest, ProcessOnlyGeometryGreysTheSeamAndColourOptions) {
    formSurfaceSimplification& d = Open(Grid(2, Doc().RootGroup));
    d.chkProtectPolClrBndr->click();
    SurfSimpli& simplifier = formSurfaceSimplification::Simplifier();
    // The flag is cleared by hand so that the click has to be what sets it. It must be set when an
    // option changes, as the same is checked for locking the selected vertices below.
    simplifier.FreshSimplification = false;
    d.chkProsGeomOnly->click();
    EXPECT_TRUE(simplifier.FreshSimplification);
    for (QCheckBox* box : {d.chkPrtTxrSm, d.chkProtectPolClrBndr}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    // Switching the option off makes the two boxes usable again but does not bring back their
    // ticks.
    d.chkProsGeomOnly->click();
    for (QCheckBox* box : {d.chkPrtTxrSm, d.chkProtectPolClrBndr}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(box->isEnabled());
    }
    simplifier.FreshSimplification = false;
    d.chkLockSelVertices->click();
    EXPECT_TRUE(simplifier.FreshSimplification);
}

TEST_F(SurfSimDialogTest, AFailedSimplifyKeepsTheResultAndLeavesSimplifyWorking) {
    formSurfaceSimplification& d = Open(Grid(3, Doc().RootGroup));
    const int32_t result = d.SimpGrp;
    const int32_t copy = d.Grp;
    d.Grp = copy + 100000; // no such group: building the output fails
    d.cmdSimplify->click();
    EXPECT_EQ(1, reports);
    // This error was expected, so the count is cleared; otherwise TearDown would fail the test.
    reports = 0;
    EXPECT_EQ(result, d.SimpGrp);
    EXPECT_EQ(18, QOR_group_get_number_of_polygons(result));
    // The busy state and the disabled frame have to be undone on the failing path too, or the
    // second click below could not simplify.
    EXPECT_FALSE(d.SimplifyBusy());
    EXPECT_TRUE(d.Frame5->isEnabled());
    d.Grp = copy;
    d.cmdSimplify->click();
    EXPECT_NE(result, d.SimpGrp);
    // 18 triangles at 20 % leave 14.4, so the target is 14 and the result has 14 or 13.
    EXPECT_LE(Count(d.lblSimp), formSurfaceSimplification::TargetTriangles(18, 20));
    EXPECT_GE(Count(d.lblSimp), formSurfaceSimplification::TargetTriangles(18, 20) - 1);
}

TEST_F(SurfSimDialogTest, ClosingHandsOverTheCurrentResultUnderTheOriginalFather) {
    // The grid is put under a group of its own and not under the root, so a result handed over to
    // the root would be noticed.
    const int32_t car = NewGroup("Car", Doc().RootGroup);
    const int32_t group = Grid(3, car);
    formSurfaceSimplification& d = Open(group);
    // Closing sets the dialog's ids to 0, so they are kept here for the checks on what became of
    // the groups.
    const int32_t opening = d.SimpGrp;
    const int32_t preview = d.PreviewGrp();
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(opening, SimplificationResult());
    EXPECT_EQ(18, QOR_group_get_number_of_polygons(opening));
    EXPECT_EQ(car, QOR_group_get_father_group(opening));
    EXPECT_EQ(0, QOR_group_is_disable(opening));
    EXPECT_EQ(0, QOR_group_is_group(preview, nullptr));
    EXPECT_EQ(0, d.SimpGrp);
    EXPECT_EQ(0, d.Grp);
    // The simplifier is given back for the next opening.
    EXPECT_FALSE(formSurfaceSimplification::Simplifier().IsReducing());
    EXPECT_EQ(0, formSurfaceSimplification::Simplifier().CurGroup());
}

TEST_F(SurfSimDialogTest, ClosingDuringAReductionStopsItAndHandsOverThePartialResult) {
    formSurfaceSimplification& d = Open(Grid(40, Doc().RootGroup));
    const int32_t original = Count(d.lblOriginal);
    // A target of 0 triangles out of 3200 keeps the reduction running long enough for the close to
    // arrive in the middle of it.
    d.lblReduction->setText(QStringLiteral("100"));
    bool closedInside = false;
    // The shot is due at once but has to wait for events to be processed, which happens inside the
    // reduction started by the click below. closedInside records that this was so, and without it
    // the remaining checks would prove nothing.
    QTimer::singleShot(0, &d, [&] {
        closedInside = formSurfaceSimplification::Simplifier().IsReducing();
        d.close();
        // Nothing is torn down under the running reduction.
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(0, d.PreviewGrp());
    });
    d.cmdSimplify->click();
    ASSERT_TRUE(closedInside);
    // The close asked for during the reduction takes effect by the time the click returns. The
    // count lies between 0 and the original, which shows that the work was cut short and its
    // partial result kept.
    EXPECT_FALSE(d.isVisible());
    ASSERT_NE(0, SimplificationResult());
    const int32_t kept = QOR_group_get_number_of_polygons(SimplificationResult());
    EXPECT_LT(kept, original);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(SimplificationResult()));
}

TEST_F(SurfSimDialogTest, AGroupWithoutTrianglesShowsNothingReducedAndHandsOverNoResult) {
    formSurfaceSimplification& d = Open(NewGroup("Empty", Doc().RootGroup));
    EXPECT_EQ("0", d.lblOriginal->text());
    // Zero error mode writes the achieved reduction into the label, so this path has to cope with
    // an original count of 0. It shows 0 and reports no error.
    d.chkZeroErrSimp->click();
    d.cmdSimplify->click();
    EXPECT_EQ(0, reports);
    EXPECT_EQ("0", d.lblReduction->text());
    d.close();
    EXPECT_EQ(0, SimplificationResult());
}

TEST_F(SurfSimDialogTest, ReduceOpensTheDialogAndReplacesTheGroupUndoably) {
    const int32_t group = Grid(4, Doc().RootGroup);
    Refill();
    SelectGroup(group);
    // The user waits for the opening reduction, simplifies at the opening 20 % and closes.
    QTimer user;
    bool simplified = false;
    // cmdReducePols->click() blocks in the dialog's modal loop, so the user's part is played by
    // this timer from within it.
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* open = qobject_cast<formSurfaceSimplification*>(QApplication::activeModalWidget());
        // The cast gives null until the dialog is the active modal window, and SimpGrp is 0 until
        // the opening reduction is done. The busy check matters because a reduction processes
        // events and can let this timer fire in its middle.
        if (!open || open->SimpGrp == 0 || open->SimplifyBusy())
            return;
        if (!simplified) {
            // The flag is set before the click, so that a tick during the reduction cannot start a
            // second one.
            simplified = true;
            open->cmdSimplify->click();
            return;
        }
        // The timer stops first, so no further tick reaches the dialog while it closes.
        user.stop();
        open->close();
    });
    user.start(0);
    WorkspacePanel* panel = CurrentWorkspacePanel();
    ASSERT_NE(nullptr, panel);
    panel->cmdReducePols->click();
    ASSERT_TRUE(simplified);
    const int32_t result = Sel().SelectedEntity();
    ASSERT_NE(group, result);
    // 32 triangles at 20 % leave 25.6, so the target is 26 and the new group has 26 or 25
    // polygons.
    EXPECT_LE(QOR_group_get_number_of_polygons(result), formSurfaceSimplification::TargetTriangles(32, 20));
    EXPECT_GE(QOR_group_get_number_of_polygons(result),
              formSurfaceSimplification::TargetTriangles(32, 20) - 1);
    EXPECT_TRUE(In(result, Doc().RootGroup));
    EXPECT_TRUE(Out(group));
    // The command gives the engine back the accelerator use of its tool bar.
    EXPECT_EQ(Card3DButtonPressed() ? 1 : 0, QOR_engine_is_3D_accelerator_card_used());
    // Undo has to swap the two groups in the scene and move the selection along with them, and
    // Redo has to bring back the same result group rather than reduce again.
    Undo();
    EXPECT_EQ(group, Sel().SelectedEntity());
    EXPECT_TRUE(In(group, Doc().RootGroup));
    EXPECT_TRUE(Out(result));
    Redo();
    EXPECT_EQ(result, Sel().SelectedEntity());
    EXPECT_TRUE(In(result, Doc().RootGroup));
    EXPECT_TRUE(Out(group));
}

} // namespace
