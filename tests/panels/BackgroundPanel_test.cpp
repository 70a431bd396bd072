// The background panel on the real main window: a background chosen in the camera tree fills
// the panel; Enter applies a box, leaving it shows the engine's value, the Bitmap button loads the
// chosen file.
#include "panels/BackgroundPanel.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "tests/panels/PanelFixture.h"

#include <QPushButton>
#include <QScopedValueRollback>

namespace {

class BackgroundPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        other = NewBackground("stars");
        sky = NewBackground("sky");
        QOR_background_set_bottom(sky, -5500);
        QOR_background_set_bottom_intensity(sky, 0);
        QOR_background_set_distance(sky, 30000);
        QOR_background_set_intensity_step(sky, 0.3);
        trwCamTrackBK_Populate();
        Click(Cams(), Key("Background", sky));
        UndoRedoStack()->SetSaveMarker();
    }
    BackgroundPanel& Bkg() const { return *Panel().backgroundPanel; }
    std::vector<QLineEdit*> Boxes() const {
        return {Bkg().txtBkgName, Bkg().txtBkgBottom, Bkg().txtBkgBottomInt, Bkg().txtBkgDist,
                Bkg().txtBkgIntStp};
    }
    static std::string Folder() { return Dump(Cams().Node(QStringLiteral("BACKGROUND"))); }
    // Leaves the box with Tab, as a user does.
    static void Leave(QLineEdit* box) {
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }

    int32_t other = 0, sky = 0;
};

TEST_F(BackgroundPanelTest, AClickInTheTreeFillsThePanelUprightAndTheFillWritesAndRepaintsNothing) {
    EXPECT_FALSE(Panel().frmBackground->isHidden());
    EXPECT_EQ(QStringLiteral("sky"), Bkg().txtBkgName->text());
    EXPECT_EQ(QStringLiteral("-5500"), Bkg().txtBkgBottom->text());
    EXPECT_EQ(QStringLiteral("0"), Bkg().txtBkgBottomInt->text());
    EXPECT_EQ(QStringLiteral("30000"), Bkg().txtBkgDist->text());
    EXPECT_EQ(QStringLiteral("0.3"), Bkg().txtBkgIntStp->text());
    for (QLineEdit* box : Boxes())
        EXPECT_FALSE(Italic(box)) << box->objectName().toStdString();

    QOR_background_set_distance(sky, 1234.5);
    RepaintCounter repaints;
    {
        const QScopedValueRollback<bool> filling(FillingBackGndFrame, true);
        SetBackGndFrame();
    }
    EXPECT_EQ(QStringLiteral("1234.5"), Bkg().txtBkgDist->text());
    EXPECT_FALSE(Italic(Bkg().txtBkgDist));
    EXPECT_EQ(0, repaints.Total());
    EXPECT_EQ(-5500.0, QOR_background_get_bottom(sky));
    EXPECT_FALSE(Unsaved());
}

TEST_F(BackgroundPanelTest, EnterWritesANumberAndLeavingOrJunkShowsTheEngineValueUpright) {
    struct Case {
        QLineEdit* box;
        double (*read)(int32_t);
        const char* typed;
        double written;
    };
    const Case cases[] = {{Bkg().txtBkgBottom, QOR_background_get_bottom, "-4000", -4000},
                          {Bkg().txtBkgBottomInt, QOR_background_get_bottom_intensity, "0.5", 0.5},
                          {Bkg().txtBkgDist, QOR_background_get_distance, "25000", 25000},
                          {Bkg().txtBkgIntStp, QOR_background_get_intensity_step, "0.75", 0.75}};
    for (const Case& c : cases) {
        const std::string name = c.box->objectName().toStdString();
        const double before = c.read(sky);
        const QString shown = c.box->text();
        // Letters and Enter: nothing written, the engine's value again.
        Type(c.box, QStringLiteral("abc"));
        EXPECT_TRUE(Italic(c.box)) << name;
        QTest::keyClick(c.box, Qt::Key_Return);
        EXPECT_EQ(before, c.read(sky)) << name;
        EXPECT_EQ(shown, c.box->text()) << name;
        EXPECT_FALSE(Italic(c.box)) << name;
        EXPECT_FALSE(Unsaved()) << name;
        // A number left with Tab is dropped.
        Type(c.box, QString::fromLatin1(c.typed));
        Leave(c.box);
        EXPECT_EQ(before, c.read(sky)) << name;
        EXPECT_EQ(shown, c.box->text()) << name;
        EXPECT_FALSE(Italic(c.box)) << name;
        // A number and Enter is written, and the world must be saved. Only Enter's repaints are
        // counted: giving the box the focus may make the toolkit repaint what lay under it.
        Type(c.box, QString::fromLatin1(c.typed));
        RepaintCounter repaints;
        QTest::keyClick(c.box, Qt::Key_Return);
        EXPECT_EQ(c.written, c.read(sky)) << name;
        EXPECT_EQ(QString::fromLatin1(c.typed), c.box->text()) << name;
        EXPECT_FALSE(Italic(c.box)) << name;
        EXPECT_EQ(4, repaints.Total()) << name;
        EXPECT_TRUE(Unsaved()) << name;
        UndoRedoStack()->SetSaveMarker();
    }
}

TEST_F(BackgroundPanelTest, RenamingMovesTheNodeToTheEndOfTheFolderAndLeavingDropsTheName) {
    ASSERT_EQ("BACKGROUND[stars, sky]", Folder());
    Type(Bkg().txtBkgName, QStringLiteral("dusk"));
    Leave(Bkg().txtBkgName);
    EXPECT_EQ(QStringLiteral("sky"), Bkg().txtBkgName->text());
    EXPECT_FALSE(Italic(Bkg().txtBkgName));

    // The renamed background's node comes after its sibling.
    Click(Cams(), Key("Background", other));
    Type(Bkg().txtBkgName, QStringLiteral("night"));
    EXPECT_TRUE(Italic(Bkg().txtBkgName));
    QTest::keyClick(Bkg().txtBkgName, Qt::Key_Return);
    EXPECT_EQ("night", Name(other));
    EXPECT_EQ("BACKGROUND[sky, night]", Folder());
    EXPECT_EQ("Background", KeyedTree::ImageOf(Cams().Node(Key("Background", other))).toStdString());
    EXPECT_EQ(QStringLiteral("night"), Bkg().txtBkgName->text());
    EXPECT_FALSE(Italic(Bkg().txtBkgName));
    EXPECT_TRUE(Unsaved());

    // An empty name is written as it stands.
    Bkg().txtBkgName->clear();
    QTest::keyClick(Bkg().txtBkgName, Qt::Key_Return);
    EXPECT_EQ("", Name(other));
    EXPECT_EQ("BACKGROUND[sky, '']", Folder());
}

TEST_F(BackgroundPanelTest, TheBitmapButtonLoadsTheChosenFileAndACancelChangesNothing) {
    const int32_t before = QOR_background_get_bitmap(sky);
    const QString shown = Bkg().txtBkgMap->text();
    Bkg().cmbBkgMap->click();
    EXPECT_EQ(1u, dialogs.size());
    EXPECT_EQ(before, QOR_background_get_bitmap(sky));
    EXPECT_EQ(shown, Bkg().txtBkgMap->text());
    EXPECT_FALSE(Unsaved());

    const QString file = MakePicture(QStringLiteral("clouds"), Qt::blue);
    AnswerDialogs({file});
    Bkg().cmbBkgMap->click();
    EXPECT_EQ(file, Bkg().txtBkgMap->text());
    EXPECT_EQ(file, Bkg().txtBkgMap->toolTip());
    const int32_t bitmap = QOR_background_get_bitmap(sky);
    EXPECT_NE(0, bitmap);
    EXPECT_NE(before, bitmap);
    EXPECT_TRUE(Unsaved());
    // A fill shows the file the picture was read from, as the choice did: its engine name would
    // read the same for "clouds.jpg" and "clouds.bmp".
    Click(Cams(), Key("Background", other));
    Click(Cams(), Key("Background", sky));
    EXPECT_EQ(QDir::toNativeSeparators(file), Bkg().txtBkgMap->text());
}

TEST_F(BackgroundPanelTest, ABackgroundSelectedWithoutTheTreeShowsItsOwnValuesNotThoseShownBefore) {
    // As making a background does: selected, then the dispatcher.
    QOR_background_set_distance(other, 777);
    Sel().Select(EntityBackground, other);
    RecordSelectionChange();
    EXPECT_EQ(QStringLiteral("stars"), Bkg().txtBkgName->text());
    EXPECT_EQ(QStringLiteral("777"), Bkg().txtBkgDist->text());
    EXPECT_FALSE(Italic(Bkg().txtBkgName));

    // Its frame hidden and shown again by a click on its node, the selected one.
    ResetCamWorkSpaceFrame();
    QOR_background_set_distance(other, 888);
    Click(Cams(), Key("Background", other));
    EXPECT_FALSE(Panel().frmBackground->isHidden());
    EXPECT_EQ(QStringLiteral("888"), Bkg().txtBkgDist->text());
    EXPECT_EQ("stars", Name(other));
}

} // namespace
