// The texture-map editor on the real main window over the fixture's cube: opening from the Edit
// button, the texture list, the drawing, the tools and the keys.
#include "mainwindow/WorldDocument.h"
#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "support/SelectionSetup.h"
#include "tests/textures/TextureMappingFixture.h"
#include "viewport/ViewportCursors.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <array>

namespace {

// These have no alpha byte, so they match only colours read with alpha masked off; qRgb would set
// it to 0xff.
constexpr QRgb kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kYellow = 0xffff00;

// The window pointer is compared after each click, since a second editor would look the same on
// screen. The first repeat click finds it minimized, the second finds it already open.
TEST_F(TextureMappingTest, EditOpensTheEditorThenRaisesAndRestoresTheSameWindow) {
    EXPECT_FALSE(Editor().Loaded);
    OpenEditor();
    QWidget* window = Editor().Window();
    EXPECT_EQ(form.get(), window->parentWidget());
    EXPECT_TRUE(window->isVisible());
    window->showMinimized();
    QApplication::processEvents();
    EditButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(window, Editor().Window());
    EXPECT_FALSE(window->isMinimized());
    EditButton()->click();
    EXPECT_EQ(window, Editor().Window());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TextureMappingTest, TheViewShowsTheGroupsTextureUnderItsOutlinesAndTextureOffHidesIt) {
    OpenEditor();
    ASSERT_EQ(1, Editor().Textures()->count());
    EXPECT_EQ(red, Editor().ShownBitmap());
    EXPECT_EQ(16, Editor().Mapping().TexWidth());
    // Each quarter shows its texel.
    EXPECT_EQ(kRed, At(0.25, 0.25));
    EXPECT_EQ(kGreen, At(0.75, 0.25));
    EXPECT_EQ(kBlue, At(0.25, 0.75));
    EXPECT_EQ(kYellow, At(0.75, 0.75));
    // The outline of the faces, white, at their corners.
    EXPECT_EQ(0xffffffu, At(0.0, 0.0));
    EXPECT_EQ(0xffffffu, At(0.5, 0.0));
    // Outside the image: background.
    EXPECT_EQ(Back(), At(0, Editor().Buffer().height() / 2)) << "the view is square-ish; some margin";

    // The button toggles: the texel gives way to the background, but the outline at the top edge
    // stays.
    Editor().Button(QStringLiteral("Texture On/Off"))->trigger();
    EXPECT_EQ(Back(), At(0.25, 0.25));
    EXPECT_EQ(0xffffffu, At(0.5, 0.0));
    Editor().Button(QStringLiteral("Texture On/Off"))->trigger();
    EXPECT_EQ(kRed, At(0.25, 0.25));
}

TEST_F(TextureMappingTest, DrawingFollowsPanAndZoom) {
    OpenEditor();
    const int w = Editor().Buffer().width(), h = Editor().Buffer().height();
    // Mode 4 is Pan and mode 6, used below, is Zoom.
    Editor().SetToolMode(4);
    // Panned wholly out of view: background, and the outlines are gone with the image.
    DragView(QPoint(10, 10), QPoint(10 + w + 50, 10));
    for (QPoint p : {QPoint(1, 1), QPoint(w / 2, h / 2), QPoint(w - 2, h - 2)})
        EXPECT_EQ(Back(), At(p.x(), p.y()));
    // This drag runs w + 50 pixels left, exactly undoing the one before, so zooming starts from
    // the original position.
    DragView(QPoint(w + 60, 10), QPoint(10, 10));

    // Zoomed to overflow on all sides: the visible texels fill the view, aligned with the mapping.
    Editor().SetToolMode(6);
    DragView(QPoint(10, 10), QPoint(10, 210)); // zoom 2.2
    const TextureMapView& m = Editor().Mapping();
    // Both edges must lie outside the view; otherwise the corner samples below would hit
    // background rather than texels.
    ASSERT_LT(m.ImageLeft(), 0);
    ASSERT_GT(m.ImageLeft() + m.ImgDispWidth(), w);
    // The four colours meet at 0.5, 0.5. Sampling three pixels to either side shows that the drawn
    // texels line up with the mapping to within a few pixels even when zoomed.
    const int mid = static_cast<int>(m.ToViewX(0.5));
    const int midY = static_cast<int>(m.ToViewY(0.5));
    EXPECT_EQ(kRed, At(mid - 3, midY - 3));
    EXPECT_EQ(kGreen, At(mid + 3, midY - 3));
    EXPECT_EQ(kBlue, At(mid - 3, midY + 3));
    EXPECT_EQ(kRed, At(1, 1));
    EXPECT_EQ(kYellow, At(w - 2, h - 2));

    // Beyond a hundred view pixels per texel: background only (the frame and outlines are off view).
    for (int i = 0; i < 3; ++i)
        DragView(QPoint(10, 10), QPoint(10, 210));
    // The texture is 16 texels wide, so this is the number of view pixels per texel, and the
    // drawing limit is confirmed to be passed before the background is expected.
    ASSERT_GT(m.ImgDispWidth() / 16.0, 100.0);
    EXPECT_EQ(Back(), At(w / 4, h / 4));
}

TEST_F(TextureMappingTest, WithoutAGroupOnlyTheBackgroundAndTheFrameAreDrawn) {
    // One point is moved off the corners to 0.3, 0.6, where a point square would show up if one
    // were drawn.
    const std::array<double, 2> inside{0.3, 0.6};
    QOR_point_set_bitmap_xy(QOR_polygon_get_first_point(world->faces[0]), world->faces[0], inside.data());
    // Each call clears one half of the selection and passes the other through: first the type,
    // then the entity.
    SetTestSelection(0, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
    OpenEditor();
    EXPECT_EQ(0, Editor().Textures()->count());
    // With no bitmap to measure, the mapping falls back to a width of 256.
    EXPECT_EQ(256, Editor().Mapping().TexWidth());
    EXPECT_EQ(Back(), At(0.5, 0.5));
    EXPECT_EQ(Back(), At(0.3, 0.6)) << "no point square";
    EXPECT_EQ(0xffffffu, At(0.0, 0.5)) << "the frame";
}

TEST_F(TextureMappingTest, SelectedOnlyDrawsTheSelectedPolygonsAndTheSelectedPointsInRed) {
    // One face gets its own coordinates, away from the others.
    const int32_t face = world->faces[0];
    const int32_t pt = QOR_polygon_get_first_point(face);
    const std::array<double, 2> at{0.3, 0.6};
    QOR_point_set_bitmap_xy(pt, face, at.data());
    OpenEditor();
    EXPECT_EQ(0xffffffu, At(0.3, 0.6));
    // Slot 0 is a filler: the lists count from 1, so a count of 1 refers to the entry at index 1.
    const std::array<int32_t, 2> points{0, pt}, owners{0, face};
    Editor().SetSelPts_And_OwnerPols(points, owners, 1);
    Editor().SetupWithNewZoom();
    const TextureMapView& m = Editor().Mapping();
    // Rounding to the nearest pixel finds the point's centre in the view, from which the square's
    // outline is two pixels away.
    const int x = static_cast<int>(std::nearbyint(m.ToViewX(0.3))),
              y = static_cast<int>(std::nearbyint(m.ToViewY(0.6)));
    // The texel beneath is blue, as 0.3, 0.6 lies in the lower left quarter, so red here can only
    // come from the point's square. The centre stays white because the square is hollow and the
    // face's outline passes through it.
    EXPECT_EQ(kRed, At(x - 2, y - 2));
    EXPECT_EQ(0xffffffu, At(x, y));

    // Selected Only with no selected polygon: no outlines; list 2 is empty.
    Sel().SetSelectedPolygons({});
    Editor().Button(QStringLiteral("Selected Only"))->trigger();
    EXPECT_NE(0xffffffu, At(x, y));
    EXPECT_NE(kRed, At(x - 2, y - 2));
    // With the face selected its outlines return, and its points get white squares instead of red
    // ones.
    Sel().SetSelectedPolygons(std::vector<int32_t>{face});
    Editor().SetupWithNewZoom();
    EXPECT_EQ(0xffffffu, At(x - 2, y - 2)) << "the hollow square's outline";
    Sel().SetSelectedPolygons({});
}

TEST_F(TextureMappingTest, TheListFollowsTheSelectedGroup) {
    const int32_t other = QOR_group_create("other");
    const int32_t moved = world->faces[5];
    // The face leaves the first group for the new one, so each group uses exactly one bitmap and
    // the list has one entry before and after the switch.
    QOR_polygon_set_group(moved, other);
    const int32_t blue = LoadBitmap("blue", 32, 16, {qRgb(0, 0, 255)});
    QOR_polygon_set_bitmap_fill(moved, blue);
    OpenEditor();
    ASSERT_EQ(1, Editor().Textures()->count());
    EXPECT_EQ(QStringLiteral("quad"), QFileInfo(Editor().Textures()->itemText(0)).baseName());
    SetTestSelection(Sel().SelectedEntityType(), other);
    // The test announces the change through the hub itself; the open editor must then refresh its
    // list, bitmap and mapping with no further call.
    GetSceneHub().SelectionChanged.Emit();
    ASSERT_EQ(1, Editor().Textures()->count());
    EXPECT_EQ(blue, Editor().ShownBitmap());
    EXPECT_EQ(32, Editor().Mapping().TexWidth());
    EXPECT_EQ(kBlue, At(0.5, 0.5));
}

TEST_F(TextureMappingTest, ItOpensOnTheFirstSelectedPolygonsBitmapAtThatBitmapsSize) {
    // The group uses two bitmaps; the one listed first is not the selected polygon's.
    const int32_t moved = world->faces[5];
    const int32_t blue = LoadBitmap("blue", 32, 16, {qRgb(0, 0, 255)});
    // The face stays in its group here, so the list holds both bitmaps and the selected polygon
    // decides which one is shown.
    QOR_polygon_set_bitmap_fill(moved, blue);
    Sel().SetSelectedPolygons(std::vector<int32_t>{moved});
    OpenEditor();
    ASSERT_EQ(2, Editor().Textures()->count());
    EXPECT_EQ(blue, Editor().ShownBitmap());
    // The list names the bitmap shown, and the mapping uses its size.
    EXPECT_EQ(QStringLiteral("blue"), QFileInfo(Editor().Textures()->currentText()).baseName());
    // The new bitmap is 32 wide against 16 for the other, so a mapping left at the wrong bitmap's
    // size would be noticed.
    EXPECT_EQ(32, Editor().Mapping().TexWidth());
    EXPECT_EQ(kBlue, At(0.5, 0.5));
    Sel().SetSelectedPolygons({});
}

TEST_F(TextureMappingTest, ToolsFromTheBarsAndTheKeys) {
    OpenEditor();
    EXPECT_EQ(0, Editor().ToolMode());
    Editor().Button(QStringLiteral("Zoom"))->trigger();
    EXPECT_EQ(6, Editor().ToolMode());
    EXPECT_TRUE(Editor().Button(QStringLiteral("Zoom"))->isChecked());
    // The tool buttons exclude each other: choosing Zoom must release Select, the tool the editor
    // opens with.
    EXPECT_FALSE(Editor().Button(QStringLiteral("Select"))->isChecked());

    // Shift+1 while zooming: Move, its button pressed, the plain pointer.
    Key(Qt::Key_Shift, Qt::ShiftModifier);
    Key(Qt::Key_1, Qt::ShiftModifier);
    KeyUp(Qt::Key_1, Qt::ShiftModifier);
    KeyUp(Qt::Key_Shift);
    EXPECT_EQ(1, Editor().ToolMode());
    EXPECT_TRUE(Editor().Button(QStringLiteral("Move"))->isChecked());
    EXPECT_FALSE(Editor().Button(QStringLiteral("Zoom"))->isChecked());
    // cacheKey is the same for pixmaps that share their data, so this checks for the very same
    // cursor image.
    EXPECT_EQ(ViewportCursors::Cursor(QStringLiteral("Pointer")).pixmap().cacheKey(),
              Editor().View()->cursor().pixmap().cacheKey());

    Key(Qt::Key_P);
    KeyUp(Qt::Key_P);
    EXPECT_EQ(4, Editor().ToolMode());

    // Code 5: no tool; every tool button released and dragging changes nothing.
    Editor().SetToolMode(5);
    EXPECT_EQ(5, Editor().ToolMode());
    for (const char* key : {"Select", "Move", "Rotate", "Scale", "Zoom", "Pan"})
        EXPECT_FALSE(Editor().Button(QString::fromLatin1(key))->isChecked()) << key;
    const int32_t left = Editor().Mapping().ImageLeft();
    const int32_t width = Editor().Mapping().ImgDispWidth();
    // The drag moves both across and down, so a leftover Pan would shift the left edge and a
    // leftover Zoom would change the width.
    DragView(QPoint(20, 20), QPoint(80, 120));
    EXPECT_EQ(left, Editor().Mapping().ImageLeft());
    EXPECT_EQ(width, Editor().Mapping().ImgDispWidth());
}

TEST_F(TextureMappingTest, CtrlZAndCtrlARunTheMainWindowsUndoAndRedoOncePerPress) {
    OpenEditor();
    int undos = 0, redos = 0;
    // Counters replace the main window's commands, so the real undo stack is not involved.
    Editor().SetMainWindowCommands([&] { ++undos; }, [&] { ++redos; });
    Key(Qt::Key_Control, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    // The last argument marks a repeat of the held key. Neither repeat may run Undo again; only a
    // release followed by a new press does, which brings the count to 2.
    Key(Qt::Key_Z, Qt::ControlModifier, true);
    Key(Qt::Key_Z, Qt::ControlModifier, true);
    EXPECT_EQ(1, undos);
    KeyUp(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(2, undos);
    KeyUp(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_A, Qt::ControlModifier, true);
    KeyUp(Qt::Key_A, Qt::ControlModifier);
    KeyUp(Qt::Key_Control);
    EXPECT_EQ(1, redos);
    EXPECT_EQ(0, Editor().ToolMode()) << "Ctrl keeps Z from choosing the Zoom tool";
    // The lambdas refer to this test's local counters, so they are removed before those go out of
    // scope.
    Editor().SetMainWindowCommands(nullptr, nullptr);
}

// Closing happens in two stages: the editor is marked as not loaded first, and its window is
// deleted later through a posted event.
TEST_F(TextureMappingTest, ClosingTheWorldClosesTheEditor) {
    OpenEditor();
    UnloadWorld(*form);
    QApplication::processEvents();
    EXPECT_FALSE(Editor().Loaded);
    // processEvents does not deliver deferred deletions posted at the same loop level, so they are
    // sent explicitly. Without this call the window could still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nullptr, Editor().Window());
}

} // namespace
