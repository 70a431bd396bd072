// The layout of the camera tab and the Edit Group frames on the real main window: the frames sit
// below the frame above them, the camera and Edit Group frames reach the bottom of the tab, and
// their content scrolls only while it is taller than they are, to its end and no further.
#include "app/LocaleResources.h"
#include "panels/CameraPanel.h"
#include "panels/PanelScrollArea.h"
#include "scene/Document.h"
#include "tests/panels/PanelFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class PanelLayoutTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        cam = NewCamera("eye");
        sky = NewBackground("sky");
        trwCamTrackBK_Populate();
    }
    // The layouts' requests, each answered by the next.
    static void Settle() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // The window at that height, laid out.
    void Height(int pixels) const {
        form->resize(1100, pixels);
        Settle();
    }
    // Whether the area can scroll, and that it scrolls exactly to the end of its content.
    static bool Scrolls(const QScrollArea& area) {
        const QScrollBar& bar = *area.verticalScrollBar();
        EXPECT_EQ(std::max(0, area.widget()->height() - area.viewport()->height()), bar.maximum());
        EXPECT_EQ(bar.maximum() > 0, bar.isVisible());
        return bar.maximum() > 0;
    }
    static int Bottom(const QWidget* w) { return w->geometry().bottom(); }

    int32_t cam = 0, sky = 0;
};

TEST_F(PanelLayoutTest, TheCameraFrameFillsTheTabBelowTheTreeAndScrollsOnlyWhenTooLow) {
    Height(1000);
    Click(Cams(), Key("Camera", cam));
    QApplication::processEvents();
    const QWidget* page = form->tabWorkspace()->currentWidget();
    EXPECT_TRUE(Panel().frmCamBKTrk->isAncestorOf(&Cams()));
    EXPECT_GT(Panel().frmCam->y(), Bottom(Panel().frmCamBKTrk));
    EXPECT_LT(Panel().frmCam->y() - Bottom(Panel().frmCamBKTrk), 12);
    EXPECT_GT(Bottom(Panel().frmCam), page->height() - 12);
    QScrollArea& area = *Panel().cameraPanel->frmContainerDummy;
    EXPECT_FALSE(Scrolls(area));

    Height(300);
    ASSERT_TRUE(Scrolls(area));
    EXPECT_GT(Bottom(Panel().frmCam), page->height() - 12);
    // Scrolled to the end, the chase button shows in full at the bottom; setting the bar again
    // puts the content back at the top.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() + 50);
    EXPECT_EQ(area.verticalScrollBar()->maximum(), area.verticalScrollBar()->value());
    const QWidget* chase = Panel().cameraPanel->cmdCamEditChase;
    EXPECT_LE(chase->mapTo(area.viewport(), QPoint(0, chase->height())).y(), area.viewport()->height());
    SetCamScrollBar();
    EXPECT_EQ(0, area.verticalScrollBar()->value());

    Height(1000);
    EXPECT_FALSE(Scrolls(area));
}

TEST_F(PanelLayoutTest, TheBackgroundFrameSitsRightBelowTheTreeAtItsOwnHeight) {
    Height(1000);
    Click(Cams(), Key("Background", sky));
    QApplication::processEvents();
    EXPECT_TRUE(Panel().frmCam->isHidden());
    EXPECT_FALSE(Panel().frmBackground->isHidden());
    EXPECT_LT(Panel().frmBackground->y() - Bottom(Panel().frmCamBKTrk), 12);
    EXPECT_EQ(Panel().frmBackground->sizeHint().height(), Panel().frmBackground->height());
    // Showing the frame shown already changes nothing.
    SetCamWorkspaceFrame(frmBackground);
    EXPECT_FALSE(Panel().frmBackground->isHidden());
    EXPECT_TRUE(Panel().frmTrack->isHidden());
}

TEST_F(PanelLayoutTest, TheEditGroupFramesFillTheTabAndScrollOnlyWhenTheModesFrameIsTooTall) {
    const int32_t group = NewGroup("box", Doc().RootGroup);
    trwGroupView_Populate();
    Click(Groups(), Key("Group", group));
    form->tabWorkspace()->setCurrentIndex(1);
    Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
    Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[10]);
    Height(1000);
    const QWidget* page = form->tabWorkspace()->currentWidget();
    EXPECT_GT(Panel().frmEditGrps->y(), Bottom(Panel().frmObj));
    EXPECT_GT(Bottom(Panel().frmEditGrps), page->height() - 12);
    QScrollArea& area = *Panel().frmEditGrpsDummy;
    EXPECT_FALSE(Scrolls(area));

    // A mode frame taller than the lowest window leaves.
    Height(300);
    Panel().frmEditGeom->setMinimumHeight(page->height() + 100);
    Settle();
    ASSERT_TRUE(Scrolls(area));
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    Panel().ChooseEntry(*Panel().cmbObj, gStr[3]);
    QApplication::processEvents();
    // The New Object frame starts at the top.
    EXPECT_EQ(0, area.verticalScrollBar()->value());
}

} // namespace
