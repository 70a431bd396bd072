// The group properties dialog on the real main window, over a group of two squares whose extents
// do not round to the shown decimals.
#include "app/ColorDialog.h"
#include "app/Preferences.h"
#include "app/UpDownCounter.h"
#include "panels/formGrpProperties.h"
#include "scene/Document.h"
#include "tests/entities/EntityFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <memory>

namespace {

using Extents = std::array<double, 3>;

// These tests drive the dialog through its named child controls and then read the effect back from
// the engine, the message list and the undo stack. The fixture builds a static group of two
// polygons, refills the lists, selects the group and marks the document as saved, so that a later
// SaveRequired() comes from the dialog. A test may prepare polygons first, then calls Open(),
// edits boxes and presses Apply, OK or Cancel. The group id, its polygons and the dialog are
// shared by the helpers, which need an open dialog, except Size().
class GrpPropertiesTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        SignificantDecimals = 2;
        group = NewGroup("Lamp", Doc().RootGroup);
        // The second square is shifted by 1.2345678 and both are 1 wide, so the group measures
        // 2.2345678 by 2.718281 by 0.333333. None of these survives rounding to two decimals,
        // which lets a test notice a size taken from the shown text.
        for (double x : {0.0, 1.2345678}) {
            const int32_t polygon = QOR_polygon_create();
            QOR_polygon_set_group(polygon, group);
            const double corners[4][3] = {
                {0, 0, 0}, {0, 2.718281, 0}, {1, 2.718281, 0.333333}, {1, 0, 0.333333}};
            for (const auto& c : corners) {
                const double rec[6] = {x + c[0], c[1], c[2], 0, 0, 0};
                QOR_polygon_add_point(polygon, rec);
            }
            QOR_polygon_set_light_diminution(polygon, 50);
            pols.push_back(polygon);
        }
        QOR_group_set_static(group);
        Refill();
        SelectGroup(group);
        UndoRedoStack()->SetSaveMarker();
    }
    void TearDown() override {
        // The dialog was built on the main window, so it is destroyed before the base class tears
        // down its part.
        dialog.reset();
        // The responder set by the colour test captures that test's locals by reference. They are
        // gone by now, so it must not stay installed.
        SetColorDialogResponder(nullptr);
        EntityTest::TearDown();
    }
    formGrpProperties& Open() {
        dialog = std::make_unique<formGrpProperties>(form.get());
        dialog->show();
        return *dialog;
    }
    // findChild gives null when no child has both this name and this type, and the callers use the
    // result at once. The strings must therefore match the object names in the dialog exactly.
    template <class W> W* Control(const char* name) const {
        return dialog->findChild<W*>(QString::fromLatin1(name));
    }
    QLineEdit* Box(const char* name) const { return Control<QLineEdit>(name); }
    QLineEdit* Dim(int i) const { return Control<QLineEdit>(("txtGrpDim_" + std::to_string(i)).c_str()); }
    QPushButton* Apply() const { return Control<QPushButton>("cmdApply"); }
    UpDownCounter* UpDown() const { return Control<UpDownCounter>("updwnPolLightDimu"); }
    Extents Size() const {
        Extents e{};
        QOR_group_get_dimensions(group, e.data());
        return e;
    }
    // Typing into the light diminution box and leaving it.
    void TypeDimu(const QString& text) const {
        // setText does not move the focus, so the handler for leaving the box is called directly
        // afterwards.
        Box("txtPolLightDimu")->setText(text);
        dialog->txtPolLightDimu_LostFocus();
    }

    int32_t group = 0;
    std::vector<int32_t> pols;
    std::unique_ptr<formGrpProperties> dialog;
};

TEST_F(GrpPropertiesTest, OpensFilledFromTheGroupWithApplyDisabled) {
    Open();
    EXPECT_EQ(QStringLiteral("Lamp"), Box("txtGrpName")->text());
    EXPECT_FALSE(Control<QCheckBox>("chkGrpDyn")->isChecked());
    EXPECT_EQ(QStringLiteral("50"), Box("txtPolLightDimu")->text());
    EXPECT_EQ(50, UpDown()->Value());
    // The real sizes are 2.2345678, 2.718281 and 0.333333. The boxes show them rounded to the two
    // decimals set in SetUp.
    EXPECT_EQ(QStringLiteral("2.23"), Dim(0)->text());
    EXPECT_EQ(QStringLiteral("2.72"), Dim(1)->text());
    EXPECT_EQ(QStringLiteral("0.33"), Dim(2)->text());
    EXPECT_EQ(gStr[43], Control<QComboBox>("cmbPolFilter")->currentText());
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_FALSE(dialog->PolFilterChanged());
    EXPECT_EQ(QStringLiteral("Group Properties."), dialog->windowTitle());
}

TEST_F(GrpPropertiesTest, ApplyScalesExactlyTheAxesWhoseSizeWasChanged) {
    const Extents before = Size();
    Open();
    // Scaling from the shown text would shrink the first axis by 2.23 / 2.2345678. Comparing the
    // doubles exactly catches even that small change.
    dialog->cmdApply_Click();
    EXPECT_EQ(before, Size()) << "unchanged boxes send no scaling";
    EXPECT_FALSE(UndoRedoStack()->SaveRequired());

    Dim(1)->setText(QStringLiteral("5"));
    EXPECT_TRUE(Apply()->isEnabled());
    dialog->cmdApply_Click();
    EXPECT_FALSE(Apply()->isEnabled());
    const Extents after = Size();
    // The two untouched axes are compared exactly, as they must not be multiplied even by a factor
    // close to 1. The changed axis went through a factor of about 5 / 2.718281, so it gets a
    // tolerance.
    EXPECT_EQ(before[0], after[0]);
    EXPECT_NEAR(5.0, after[1], 1e-9);
    EXPECT_EQ(before[2], after[2]);
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());

    // Applying again, or after a rename, leaves the size alone.
    Box("txtGrpName")->setText(QStringLiteral("Lantern"));
    dialog->cmdApply_Click();
    EXPECT_EQ(after, Size());
    EXPECT_EQ("Lantern", Name(group));
    EXPECT_EQ("Lantern", Dump(Groups()));
}

TEST_F(GrpPropertiesTest, LeavingTheLightDiminutionBoxKeepsItWithinTheUpDownRange) {
    struct Case {
        int start;
        const char* typed;
        const char* shown;
        int upDown;
        double sent;
    };
    // Leaving the box rounds and limits the number for the up-down control, and the text is
    // rewritten when that control's value changes. From 50, "12.7" becomes 13 in both places.
    // "50.4" rounds to the 50 already there, so the text stays, and likewise "-5" from 0, which is
    // limited to the current 0.
    const Case cases[] = {
        {50, "150", "100", 100, 100},   {50, "-5", "0", 0, 0},  {50, "12.7", "13", 13, 13},
        {50, "50.4", "50.4", 50, 50.4}, {0, "-5", "-5", 0, -5},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The result depends on the up-down value before typing, so the row's start value is
        // entered first and asserted.
        TypeDimu(QString::number(c.start));
        ASSERT_EQ(c.start, UpDown()->Value());
        TypeDimu(QString::fromLatin1(c.typed));
        EXPECT_EQ(QString::fromLatin1(c.shown), Box("txtPolLightDimu")->text());
        EXPECT_EQ(c.upDown, UpDown()->Value());
        dialog->cmdApply_Click();
        // Apply sends the number in the box, not the up-down value: 50.4 and -5 reach the polygons
        // while the control stands at 50 and 0.
        for (const int32_t p : pols)
            EXPECT_EQ(c.sent, QOR_polygon_get_light_diminution(p));
    }
    // Letters stay in the box when it is left.
    TypeDimu(QStringLiteral("abc"));
    EXPECT_EQ(QStringLiteral("abc"), Box("txtPolLightDimu")->text());
}

TEST_F(GrpPropertiesTest, ValidationNamesTheFirstInvalidBoxAndFocusesIt) {
    Open();
    // Two boxes are invalid at once, the second by being empty. One message is expected, for the
    // light diminution, and the valid new name must not slip through.
    Box("txtPolLightDimu")->setText(QStringLiteral("abc"));
    Dim(1)->setText(QString());
    Box("txtGrpName")->setText(QStringLiteral("Renamed"));
    dialog->cmdApply_Click();
    EXPECT_EQ((std::vector<std::string>{"Invalid Parameter - Light Diminution."}), messages);
    EXPECT_EQ(Box("txtPolLightDimu"), dialog->focusWidget());
    EXPECT_EQ("Lamp", Name(group)) << "nothing is applied";

    // With the first box corrected, the check gets as far as the empty size box. The box with
    // index 1 is called Width in the message.
    Box("txtPolLightDimu")->setText(QStringLiteral("10"));
    dialog->cmdApply_Click();
    EXPECT_EQ("Invalid Parameter - Width", messages.back());
    EXPECT_EQ(Dim(1), dialog->focusWidget());

    // OK shows the message and closes all the same, with nothing applied.
    messages.clear();
    dialog->cmdOk_Click();
    EXPECT_EQ((std::vector<std::string>{"Invalid Parameter - Width"}), messages);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ("Lamp", Name(group));
}

TEST_F(GrpPropertiesTest, AFilterCodeOutsideTheTableIsSentOnlyOnceTheListChanges) {
    // Code 1 has no entry in the list, so the box falls back to showing gStr[43]. Apply must not
    // send that entry's code over the 1 as long as the user has not changed the list.
    for (const int32_t p : pols)
        QOR_polygon_set_translucent(p, 1);
    Open();
    auto* filter = Control<QComboBox>("cmbPolFilter");
    EXPECT_EQ(gStr[43], filter->currentText());
    dialog->cmdApply_Click();
    for (const int32_t p : pols)
        EXPECT_EQ(1, QOR_polygon_get_translucent(p));

    filter->setCurrentText(gStr[44]);
    EXPECT_TRUE(dialog->PolFilterChanged());
    EXPECT_EQ(49, dialog->PolFilterCode());
    dialog->cmdApply_Click();
    for (const int32_t p : pols)
        EXPECT_EQ(49, QOR_polygon_get_translucent(p));
}

TEST_F(GrpPropertiesTest, AnEmptyNameKeepsTheOldOneAndDynamicIsSentOnApply) {
    Open();
    // An empty name is not an error here: Apply keeps "Lamp", puts it back into the box and still
    // sends the other changes.
    Box("txtGrpName")->setText(QString());
    Control<QCheckBox>("chkGrpDyn")->setChecked(true);
    EXPECT_EQ(1, QOR_group_is_static(group)) << "only Apply sends it";
    dialog->cmdApply_Click();
    EXPECT_EQ("Lamp", Name(group));
    EXPECT_EQ(QStringLiteral("Lamp"), Box("txtGrpName")->text());
    EXPECT_EQ("Lamp", Dump(Groups()));
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_EQ(0, QOR_group_is_static(group));
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
}

TEST_F(GrpPropertiesTest, APickedColourReachesTheGroupAtOnceAndStaysAfterCancel) {
    // This stays -2 if the responder is not called, so the later comparison also proves that the
    // colour dialog was asked for.
    int32_t initial = -2;
    SetColorDialogResponder([&](int32_t start) {
        initial = start;
        return ColorValue(10, 20, 30);
    });
    // Just the first polygon is coloured, and its colour is the one expected as the colour
    // dialog's starting value.
    QOR_polygon_set_color_fill(pols[0], 200, 0, 0);
    Open();
    Control<QPushButton>("cmdColor")->click();
    EXPECT_EQ(ColorValue(200, 0, 0), initial);
    for (const int32_t p : pols) {
        int32_t r = 0, g = 0, b = 0;
        QOR_polygon_get_color(p, &r, &g, &b);
        EXPECT_EQ(10, r);
        EXPECT_EQ(20, g);
        EXPECT_EQ(30, b);
    }
    // The colour has already been sent by the button, so there is nothing left for Apply, yet the
    // document needs saving. Cancel below closes the dialog without taking the colour back.
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    Control<QPushButton>("cmdCancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_color(pols[0], &r, &g, &b);
    EXPECT_EQ(10, r);
}

TEST_F(GrpPropertiesTest, EditChaseBringsTheDynamicBoxInLineWithTheEngine) {
    Open();
    // The click further down blocks in the modal loop of the window it opens, so the test acts
    // from a timer that fires inside that loop. It ticks until another modal window than this
    // dialog is active, makes the group dynamic behind the dialog's back and closes that window.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != dialog.get()) {
            QOR_group_set_dynamic(group);
            modal->close();
        }
    });
    closer.start(10);
    Control<QPushButton>("cmdEditChase")->click();
    EXPECT_TRUE(Control<QCheckBox>("chkGrpDyn")->isChecked());
    EXPECT_TRUE(Apply()->isEnabled());
}

TEST_F(GrpPropertiesTest, TheGroupMenuOpensTheDialog) {
    // Choose() returns once the modal dialog is closed, so the timer records the dialog's object
    // name and group name before closing it. The string stays empty if no dialog appears.
    std::string opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName().toStdString();
            if (auto* name = modal->findChild<QLineEdit*>(QStringLiteral("txtGrpName")))
                opened += ":" + name->text().toStdString();
            modal->close();
        }
    });
    closer.start(10);
    Choose("mnuGroupMenuProperties");
    EXPECT_EQ("formGrpProperties:Lamp", opened);
}

} // namespace
