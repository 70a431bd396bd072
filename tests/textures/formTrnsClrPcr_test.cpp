/*
 * Tests the dialog that picks a bitmap's transparent colour, by clicking on the picture itself.
 * The fixture fills three squares with one two-colour bitmap, opens the window over the main form
 * and sends it synthetic mouse events. A pick travels from the pixel under the mouse to the shared
 * picker's Color and the window's colour label, and OK turns it into a palette index on the
 * polygon plus one undo entry. Because the picker is a single shared instance, its mode and colour
 * outlive a window, so the fixture resets the mode before each test.
 */
#include "mainwindow/Form1.h"
#include "panels/PolygonPanel.h"
#include "panels/WorkspacePanel.h"
#include "tests/textures/TexturesFixture.h"
#include "textures/formTrnsClrPcr.h"
#include "textures/formTrnsClrPcrWindow.h"
#include "undo/ActionChngPolTrnsIndx.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

// Colours are packed with red in the low byte, then green, then blue, unlike QRgb. The palette's
// (200, 10, 10) becomes 200 + 2560 + 655360 = 658120, and pure green becomes 65280.
constexpr int32_t kRedish = 200 + 256 * 10 + 65536 * 10;
constexpr int32_t kGreen = 255 * 256;

// The picker over the real main window: a group of three squares showing a picture whose left
// half is red-ish (palette entry 0) and right half pure green (entry 1), the first square
// selected in the polygon edit mode.
class Picker : public TexturesTest {
protected:
    // The order matters: the file must exist before Load, and the polygons must carry the bitmap
    // before the selection and edit mode are set, since the tests open the picker on that
    // selection.
    void SetUp() override {
        TexturesTest::SetUp();
        QDir().mkpath(Path(QStringLiteral("art")));
        picture = Path(QStringLiteral("art/duo"));
        WritePicture(picture + QStringLiteral(".bmp"), 2, 1);
        // Index -1 loads the bitmap without a transparent colour, the state the tests expect to
        // return to after Undo.
        plain = Load(-1);
        group = SquaresGroup("row", 3);
        pols = Polygons(group);
        for (const int32_t p : pols)
            QOR_polygon_set_bitmap_fill(p, plain);
        SelectGroup(group, {pols[0]});
        CurrentWorkspacePanel()->cmbObjEditGeom->setCurrentText(gStr[10]);
        // setCurrentText on a list that isn't editable silently does nothing when the text is
        // absent, so the mode is checked before a test relies on it.
        ASSERT_EQ(gStr[10], CurrentWorkspacePanel()->cmbObjEditGeom->currentText());
        formTrnsClrPcr::Instance().CurrMode = 0;
    }
    // The window is built on the main form, so it is destroyed before the base class tears down.
    // The responder is static and its lambdas capture the test's own objects, so it must not
    // outlast the test.
    void TearDown() override {
        window.reset();
        formTrnsClrPcr::SetResponder(nullptr);
        TexturesTest::TearDown();
    }

    // A palette picture of w x h pixels, its left half entry 0, its right half entry 1.
    static void WritePicture(const QString& file, int w, int h) {
        // An indexed image keeps the palette in the file, so the tests can predict the transparent
        // index: 0 for the left colour and 1 for the right one.
        QImage image(w, h, QImage::Format_Indexed8);
        image.setColorTable({qRgb(200, 10, 10), qRgb(0, 255, 0)});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, x < w / 2 ? 0u : 1u);
        // An ASSERT leaves only this helper; the calling test carries on after a failed save.
        ASSERT_TRUE(image.save(file, "BMP"));
    }
    // The path goes in without its extension, while WritePicture is given the same path with .bmp
    // added. Loading the one picture with another index yields another handle, which the Check1
    // test uses.
    int32_t Load(int32_t index) const {
        return QOR_bitmap_load(QFile::encodeName(picture).constData(), index);
    }

    // A second call replaces the window, but the new one is constructed before the old one is
    // destroyed. Change a polygon's bitmap before calling this, as the window takes its picture
    // when it opens.
    formTrnsClrPcrWindow& Open() {
        window = std::make_unique<formTrnsClrPcrWindow>(formTrnsClrPcr::Instance(), form.get());
        EXPECT_TRUE(window->Loaded());
        window->show();
        return *window;
    }
    // A press, or a move with the buttons held, on the picture at (x, y).
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons,
               formTrnsClrPcrWindow* on = nullptr) const {
        // This local hides the fixture's path of the same name. Tests whose window comes from
        // ShowModal must pass it in, because the fixture's own pointer is empty then.
        QLabel* picture = (on ? on : window.get())->Picture1;
        const QPointF at(x, y);
        QMouseEvent event(type, at, picture->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        // Sending straight to the label skips hit testing, so positions beyond its edges arrive
        // too, as they do in a real drag while the button is held.
        QApplication::sendEvent(picture, &event);
    }
    // The label's colour is a dynamic property; -1 means that no colour has been chosen. A missing
    // property would read as 0, so it can't pass for that state.
    int32_t Shown() const { return window->lblCLR->property("BackColor").toInt(); }
    static int32_t Color() { return formTrnsClrPcr::Instance().Color; }
    static QColor Button() {
        return CurrentWorkspacePanel()->cmdPoltextureTransparentClr->palette().color(QPalette::Button);
    }
    // The colour button's own state (its frame may be disabled while another tab shows).
    static bool ButtonEnabled() {
        return !CurrentWorkspacePanel()->cmdPoltextureTransparentClr->testAttribute(Qt::WA_ForceDisabled);
    }
    static bool Ticked() { return CurrentWorkspacePanel()->chkEditPolTrans->isChecked(); }

    QString picture;
    int32_t plain = 0, group = 0;
    std::vector<int32_t> pols;
    std::unique_ptr<formTrnsClrPcrWindow> window;
};

// The picture keeps its proportions, fractions are dropped and the rest is split evenly. For 256 x
// 64 the width limits: 317 x 64 / 256 = 79.25 gives 79, and (173 - 79) / 2 = 47 is the top. For
// 4096 x 1 the height would fall to 0, so it is held at 1.
TEST(PickerLayout, ThePictureIsFittedIntoTheFrameAndCentred) {
    struct Case {
        int w, h;
        QRect rect;
    };
    // The frame is 317 x 173 pixels.
    const Case cases[] = {{64, 64, QRect(72, 0, 173, 173)},
                          {256, 64, QRect(0, 47, 317, 79)},
                          {16, 64, QRect(137, 0, 43, 173)},
                          {4096, 1, QRect(0, 86, 317, 1)}};
    for (const Case& c : cases)
        EXPECT_EQ(c.rect, formTrnsClrPcrWindow::FitPicture(317, 173, c.w, c.h)) << c.w << "x" << c.h;
}

TEST_F(Picker, SquareAndWidePicturesFillTheirPlaceWithThePalettesColours) {
    struct Case {
        int w, h;
        QRect rect;
    };
    const Case cases[] = {{64, 64, QRect(72, 0, 173, 173)}, {256, 64, QRect(0, 47, 317, 79)}};
    for (const Case& c : cases) {
        const QString name = QStringLiteral("art/pic%1").arg(c.w);
        WritePicture(Path(name + QStringLiteral(".bmp")), c.w, c.h);
        // The fill is set before Open, and only on the first square, which is the selected one.
        QOR_polygon_set_bitmap_fill(pols[0], QOR_bitmap_load(QFile::encodeName(Path(name)).constData(), -1));
        Open();
        EXPECT_EQ(c.rect, window->Picture1->geometry()) << c.w;
        EXPECT_EQ(QSize(317, 173), window->Frame1->size());
        const QImage shown = window->Picture1->pixmap().toImage();
        // The size must match before the corners are read, since the last pixel is addressed from
        // it.
        ASSERT_EQ(c.rect.size(), shown.size()) << c.w;
        // The alpha byte is forced to opaque because qRgb sets it, whatever format the pixmap
        // converts to.
        EXPECT_EQ(qRgb(200, 10, 10), shown.pixel(0, 0) | 0xFF000000u) << c.w;
        EXPECT_EQ(qRgb(0, 255, 0), shown.pixel(shown.width() - 1, shown.height() - 1) | 0xFF000000u) << c.w;
        EXPECT_TRUE(window->Check1->isVisibleTo(window.get()));
    }
}

TEST_F(Picker, AClickPicksAndADragPicksAllTheWayKeepingTheLastColourOutside) {
    Open();
    // 2 x 1 texels fill 317 x 158 from y = 7.
    EXPECT_EQ(-1, Shown());
    // With nothing picked, the label says none (-1) while Color already holds 255, pure red. The
    // two differ until the first pick.
    EXPECT_EQ(255, Color());
    Mouse(QEvent::MouseButtonPress, 10, 50, Qt::LeftButton);
    EXPECT_EQ(kRedish, Color());
    EXPECT_EQ(kRedish, Shown());
    // The picture is 317 wide, so its halves meet near x = 158: 10 falls on entry 0 and 300 on
    // entry 1.
    Mouse(QEvent::MouseMove, 300, 50, Qt::LeftButton);
    EXPECT_EQ(kGreen, Color());
    // Out of the picture, and moves without the left button alone, pick nothing.
    Mouse(QEvent::MouseMove, 400, 50, Qt::LeftButton);
    Mouse(QEvent::MouseMove, -5, 50, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 10, 50, Qt::NoButton);
    Mouse(QEvent::MouseMove, 10, 50, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(kGreen, Color());
    EXPECT_EQ(kGreen, Shown());
    EXPECT_EQ(0, reports);
}

TEST_F(Picker, OkSetsThePickedColourOnThePolygonAsOneEntryThatUndoesAndRedoes) {
    Open();
    Mouse(QEvent::MouseButtonPress, 300, 50, Qt::LeftButton);
    // A real click checks that the button is wired to its handler; other tests call cmdOk_Click
    // directly.
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(1, QOR_polygon_get_transparent_index(pols[0]));
    // Check1 is left unticked, so the neighbour with the same bitmap must not change.
    EXPECT_EQ(-1, QOR_polygon_get_transparent_index(pols[1]));
    const ActionUndoRedo* entry = Newest();
    ASSERT_NE(nullptr, entry);
    ASSERT_TRUE(entry->Record<ActionChngPolTrnsIndx>());
    EXPECT_EQ(-1, entry->Record<ActionChngPolTrnsIndx>()->PrevTrnsIndx());
    EXPECT_EQ(1, entry->Record<ActionChngPolTrnsIndx>()->NewTrnsIndx());
    EXPECT_TRUE(Ticked());
    EXPECT_EQ(QColor(0, 255, 0), Button());

    // Undo and Redo show the colour without the box's click and its messages.
    form->mnuUndo_Click();
    EXPECT_EQ(-1, QOR_polygon_get_transparent_index(pols[0]));
    // The handle is compared as well as the index, because a pick gives the polygon another bitmap
    // and Undo has to put the first one back.
    EXPECT_EQ(plain, QOR_polygon_get_bitmap_handle(pols[0]));
    EXPECT_FALSE(Ticked());
    EXPECT_FALSE(ButtonEnabled());
    form->mnuRedo_Click();
    EXPECT_EQ(1, QOR_polygon_get_transparent_index(pols[0]));
    EXPECT_TRUE(Ticked());
    EXPECT_TRUE(ButtonEnabled());
    EXPECT_EQ(QColor(0, 255, 0), Button());
    EXPECT_TRUE(messages.empty());
    // The guard is spent: a user's untick runs the box's click again.
    CurrentWorkspacePanel()->chkEditPolTrans->setChecked(false);
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_EQ(0, reports);
}

// The pick loaded a copy of the picture with the transparent index: Undo gives back the world
// without it, as a save writes it and the textures panel lists it, and Redo the world with it.
TEST_F(Picker, AnUndonePickLeavesNoCopyOfTheBitmapInTheWorld) {
    Fill();
    const SavedWorld start = Saved();
    const std::string listed = Dump();
    Open();
    Mouse(QEvent::MouseButtonPress, 300, 50, Qt::LeftButton);
    window->cmdOk_Click();
    ASSERT_EQ(1, QOR_polygon_get_transparent_index(pols[0]));
    const SavedWorld picked = Saved();
    Fill();
    const std::string pickedListed = Dump();
    // Without a difference between the two worlds, the comparisons below would hold even if Undo
    // and Redo did nothing.
    ASSERT_NE(start, picked);
    // The second round shows that a Redo leaves a state which can be undone again with the same
    // result. Fill is not called here, unlike before the two reference dumps.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->mnuUndo_Click();
        EXPECT_EQ(start, Saved());
        EXPECT_EQ(listed, Dump());
        form->mnuRedo_Click();
        EXPECT_EQ(picked, Saved());
        EXPECT_EQ(pickedListed, Dump());
    }
    EXPECT_EQ(0, reports);
}

// Polygons are matched by bitmap handle, not by file: the third square shows the same picture
// through another handle and keeps it. One Undo takes the colour back from both changed squares.
TEST_F(Picker, Check1GivesTheColourToTheGroupsPolygonsWithTheSameHandleOnly) {
    const int32_t other = Load(0); // the same picture under another handle
    QOR_polygon_set_bitmap_fill(pols[2], other);
    Open();
    window->Check1->setChecked(true);
    Mouse(QEvent::MouseButtonPress, 300, 50, Qt::LeftButton);
    window->cmdOk_Click();
    EXPECT_EQ(1, QOR_polygon_get_transparent_index(pols[0]));
    EXPECT_EQ(1, QOR_polygon_get_transparent_index(pols[1]));
    EXPECT_EQ(other, QOR_polygon_get_bitmap_handle(pols[2]));
    form->mnuUndo_Click();
    EXPECT_EQ(plain, QOR_polygon_get_bitmap_handle(pols[0]));
    EXPECT_EQ(plain, QOR_polygon_get_bitmap_handle(pols[1]));
    EXPECT_EQ(other, QOR_polygon_get_bitmap_handle(pols[2]));
    EXPECT_EQ(0, reports);
}

TEST_F(Picker, ItsPictureNeverTakesAViewportsEngineWindow) {
    ::UpdateCameras();
    QApplication::processEvents();
    std::vector<int64_t> views;
    for (int16_t i = 0; i < 4; ++i) {
        views.push_back(static_cast<picWindow*>(form->picWindow(i))->WindowHandle());
        // A window without a device context here would make the final check meaningless, so the
        // test stops.
        ASSERT_NE(0, QOR_engine_get_window_dc(views.back())) << i;
    }
    Open();
    window->cmdCancel_Click();
    // The window is destroyed, not just hidden, so that its clean-up is covered as well.
    window.reset();
    // Each viewport's window is still the engine's: the picker neither resized nor released it.
    for (size_t i = 0; i < views.size(); ++i)
        EXPECT_NE(0, QOR_engine_get_window_dc(views[i])) << i;
}

// The first pass presses OK without a pick, the second picks green and cancels. Neither may change
// the handle or leave an undo entry.
TEST_F(Picker, OkOrCancelWithoutAChangeLeaveTheBitmapAndTheStackAlone) {
    for (const bool ok : {true, false}) {
        Open();
        if (ok) {
            window->cmdOk_Click();
        } else {
            Mouse(QEvent::MouseButtonPress, 300, 50, Qt::LeftButton);
            window->cmdCancel_Click();
        }
        // No pick on a bitmap without a transparent colour: still none (not pure red).
        EXPECT_EQ(plain, QOR_polygon_get_bitmap_handle(pols[0])) << ok;
        EXPECT_EQ(-1, QOR_polygon_get_transparent_index(pols[0])) << ok;
        EXPECT_EQ(nullptr, Newest()) << ok;
    }
}

// In mode 1 the picture comes from FrameMapName instead of the selected polygon, and the outcome
// is only the Color left in the picker. Cancel keeps the last pick there, so 0x123456 becomes the
// reddish value.
TEST_F(Picker, ModeOneHandsBackTheLastColourAfterCancelAndChangesNothing) {
    formTrnsClrPcr& picker = formTrnsClrPcr::Instance();
    picker.CurrMode = 1;
    picker.Color = 0x123456;
    picker.FrameMapName = picture;
    // The responder stands in for the user while ShowModal runs; it has to close the window
    // itself.
    formTrnsClrPcr::SetResponder([this](formTrnsClrPcrWindow& w) {
        EXPECT_FALSE(w.Check1->isVisibleTo(&w));
        EXPECT_EQ(0x123456, w.lblCLR->property("BackColor").toInt());
        Mouse(QEvent::MouseButtonPress, 10, 50, Qt::LeftButton, &w);
        w.cmdCancel_Click();
    });
    const int32_t shown = picker.TimesShown();
    picker.ShowModal(form.get());
    EXPECT_EQ(shown + 1, picker.TimesShown());
    EXPECT_EQ(kRedish, picker.Color);
    EXPECT_EQ(plain, QOR_polygon_get_bitmap_handle(pols[0]));
    EXPECT_EQ(nullptr, Newest());

    // A frame whose picture cannot be had: the window closes at once, without a word.
    bool answered = false;
    formTrnsClrPcr::SetResponder([&](formTrnsClrPcrWindow&) { answered = true; });
    picker.FrameMapName = Path(QStringLiteral("art/none"));
    picker.ShowModal(form.get());
    EXPECT_FALSE(answered);
    EXPECT_EQ(kRedish, picker.Color);
    EXPECT_TRUE(messages.empty());
    // The mode lives in the shared picker, so it is put back by hand.
    picker.CurrMode = 0;
    EXPECT_EQ(0, reports);
}

TEST_F(Picker, ThePolygonPanelsColourButtonOpensThePickerOnTheSelectedPolygon) {
    // Ticking the box comes first, as a user would do it before reaching the colour button.
    CurrentWorkspacePanel()->chkEditPolTrans->setChecked(true);
    formTrnsClrPcr::SetResponder([this](formTrnsClrPcrWindow& w) {
        EXPECT_EQ(plain, w.MapHandle());
        Mouse(QEvent::MouseButtonPress, 300, 50, Qt::LeftButton, &w);
        w.cmdOk_Click();
    });
    cmdPoltextureTransparentClr_Click();
    EXPECT_EQ(1, QOR_polygon_get_transparent_index(pols[0]));
    // Opening from the polygon panel must use mode 0, the one in which OK writes to the polygon.
    EXPECT_EQ(0, formTrnsClrPcr::Instance().CurrMode);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(0, reports);
}

} // namespace
