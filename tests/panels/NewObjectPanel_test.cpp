// The New Object panel on the real main window: its kinds and their spinners, the values that
// reach a generator, the checks before one runs, and Create with Undo and Redo.
#include "app/AppWideValues.h"
#include "app/LocaleResources.h"
#include "modelling/PrimitiveFrame.h"
#include "panels/DoubleSpinner.h"
#include "panels/IntSpinner.h"
#include "panels/NewObjectPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "tests/entities/EntityFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

class NewObjectPanelTest : public EntityTest {
protected:
    static NewObjectPanel& Panel() { return *CurrentNewObjectPanel(); }
    // Chooses a kind in the combo box as a user does.
    static void Choose(int entry) {
        QComboBox& combo = *Panel().cmbNewObjType;
        const int index = combo.findText(gStr[static_cast<size_t>(entry)]);
        ASSERT_GE(index, 0);
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }
    // Each shown control of the panel as "caption=value", the dimensions first.
    static std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (size_t i = 0; i < 3; ++i)
            if (!Panel().spnBoxDim[i]->isHidden())
                shown.push_back(Panel().dimLabels[i]->text().toStdString() + "=" +
                                QString::number(Panel().spnBoxDim[i]->Value()).toStdString());
        for (size_t i = 0; i < 3; ++i)
            if (!Panel().spnBoxSegments[i]->isHidden())
                shown.push_back(Panel().segLabels[i]->text().toStdString() + "=" +
                                std::to_string(Panel().spnBoxSegments[i]->value()));
        return shown;
    }
    static int32_t GroupsNamed(const char* name) { return QOR_group_get_using_name(name); }
    // The panel in sight, as the user opens it on the Edit Group tab.
    void ShowThePanel() const {
        form->tabWorkspace()->setCurrentIndex(1);
        CurrentWorkspacePanel()->ChooseEntry(*CurrentWorkspacePanel()->cmbObj, gStr[3]);
        ASSERT_TRUE(Panel().cmdCreate->isVisible());
    }
    // Replaces a field's text with keys, as a user who clicks into it, selects it all and types
    // does.
    static void Type(QAbstractSpinBox* field, const QString& text) {
        field->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

TEST_F(NewObjectPanelTest, EachKindShowsItsOwnControlsAndStartingValues) {
    // At start-up: a box of 100 by 100 by 100 in one segment each.
    EXPECT_EQ(gStr[84], Panel().cmbNewObjType->currentText());
    EXPECT_EQ((std::vector<std::string>{"Depth=100", "Width=100", "Height=100", "Depth Segs=1",
                                        "Width Segs=1", "Height Segs=1"}),
              Shown());
    const struct {
        int entry;
        std::vector<std::string> shown;
        std::array<int32_t, 3> mins;
    } kinds[] = {
        {32, {"Width=100", "Height=100", "Width Segs=1", "Height Segs=1"}, {1, 1, 1}},
        {33, {"Radius=100", "Segments=9"}, {1, 1, 1}},
        {85, {"Radius=100", "Height=200", "Sides=10", "Height Segs=1"}, {1, 3, 1}},
        {34, {"Radius=100", "Height=300", "Sides=10", "Height Segs=1"}, {1, 3, 1}},
        {35, {"Radius1=200", "Radius2=60", "Segments=10", "Sides=8"}, {3, 3, 1}},
        {32, {"Width=100", "Height=100", "Width Segs=1", "Height Segs=1"}, {1, 1, 1}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(gStr[static_cast<size_t>(k.entry)].toStdString());
        Choose(k.entry);
        EXPECT_EQ(k.shown, Shown());
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(k.mins[i], Panel().spnBoxSegments[i]->minimum());
        EXPECT_EQ(k.mins, NewObjSegsMin);
    }
}

TEST_F(NewObjectPanelTest, ValuesTypedAreLostWhenAnotherKindIsChosen) {
    Choose(33);
    Panel().spnBoxDim[2]->SetValue(42);
    Choose(84);
    Choose(33);
    EXPECT_EQ(100, Panel().Model().Dim(2));
    EXPECT_EQ(100, Panel().spnBoxDim[2]->Value());
}

TEST_F(NewObjectPanelTest, CreateBuildsTheChosenKindFromThePanelsValuesAndUndoTakesItBack) {
    Choose(33);
    Panel().spnBoxDim[2]->SetValue(50);
    Panel().spnBoxSegments[0]->setValue(1);
    QTest::mouseClick(Panel().cmdCreate, Qt::LeftButton);
    const int32_t sphere = GroupsNamed("Sphere01");
    ASSERT_NE(0, sphere);
    EXPECT_EQ(8, QOR_group_get_number_of_polygons(sphere));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(sphere, Sel().SelectedEntity());
    EXPECT_TRUE(Groups().HasNode(Key("Group", sphere)));
    // The sphere's radius came from the third dimension spinner.
    double box[6] = {};
    QOR_group_get_bounding_box(sphere, box);
    EXPECT_NEAR(50, box[3], 1e-9);

    Undo();
    EXPECT_FALSE(Groups().HasNode(Key("Group", sphere)));
    EXPECT_EQ(0, QOR_group_get_father_group(sphere));
    Redo();
    EXPECT_TRUE(Groups().HasNode(Key("Group", sphere)));
    EXPECT_EQ(sphere, Sel().SelectedEntity());
}

TEST_F(NewObjectPanelTest, ARefusedCylinderRecordsNothing) {
    ScopedMsgBoxAnswers answers({vbOK});
    Choose(34);
    Panel().spnBoxSegments[1]->setValue(101);
    const bool couldUndo = form->MenuItem(QStringLiteral("mnuUndo"))->isEnabled();
    QTest::mouseClick(Panel().cmdCreate, Qt::LeftButton);
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(QStringLiteral("Only Cylinders with a max of 100 sides are supported."),
              answers.Requests()[0].prompt);
    EXPECT_EQ(0, GroupsNamed("Cylinder01"));
    EXPECT_EQ(couldUndo, form->MenuItem(QStringLiteral("mnuUndo"))->isEnabled());

    Panel().spnBoxSegments[1]->setValue(100);
    QTest::mouseClick(Panel().cmdCreate, Qt::LeftButton);
    EXPECT_EQ(102, QOR_group_get_number_of_polygons(GroupsNamed("Cylinder01")));
    EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuUndo"))->isEnabled());
}

// A refusal is said in the interface language, naming the field by its caption there.
TEST_F(NewObjectPanelTest, AZeroDimensionIsNamedInTheInterfaceLanguageAndNothingIsBuilt) {
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    const struct {
        int32_t language;
        const char* refusal;
    } languages[] = {{409, "\"Width\" must be greater than 0."}, {407, "\"Breite\" muss größer als 0 sein."}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        // As the preferences window changes the language.
        SetAppLCID(l.language);
        form->LanguageChanged();
        ScopedMsgBoxAnswers answers({vbOK});
        Choose(84);
        // The spinner shows two decimals, so its smallest value reads as 0.
        Panel().spnBoxDim[1]->setDecimals(2);
        Panel().spnBoxDim[1]->SetValue(0);
        QTest::mouseClick(Panel().cmdCreate, Qt::LeftButton);
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(QString::fromUtf8(l.refusal), answers.Requests()[0].prompt);
        EXPECT_EQ(0, GroupsNamed("Box01"));
    }
}

// A number typed beyond a field's bounds is refused in the interface language, naming the field,
// when it is taken, be it by the click on Create that leaves the field: that click builds nothing,
// so only a number the user typed is ever built. The field shows its value again.
TEST_F(NewObjectPanelTest, ANumberTypedBeyondAFieldsBoundsIsRefusedByNameAndTheClickOnCreateBuildsNothing) {
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    ASSERT_NO_FATAL_FAILURE(ShowThePanel());
    const struct {
        int32_t language;
        int kind;      // the kind's message-table entry
        int dimension; // the dimension field typed into, or -1
        int segments;  // else the segment field
        const char* typed;
        const char* refusal;
        const char* group;
    } cases[] = {
        {407, 84, 1, -1, "-5", "\"Breite\" muss größer als 0 sein.", "Box01"},
        {407, 33, 2, -1, "2000000000", "\"Radius\" darf höchstens 1000000000 sein.", "Sphere01"},
        {407, 35, -1, 0, "2", "\"Segmente\" muss mindestens 3 sein.", "Torus01"},
        {407, 84, -1, 2, "0", "\"Höhensegmente\" muss mindestens 1 sein.", "Box01"},
        {407, 84, -1, 0, "-1", "\"Tiefensegmente\" muss mindestens 1 sein.", "Box01"},
        {407, 84, -1, 1, "1001", "\"Breitensegmente\" darf höchstens 1000 sein.", "Box01"},
        {409, 84, 0, -1, "-0.5", "\"Depth\" must be greater than 0.", "Box01"},
        {409, 35, -1, 1, "1", "\"Sides\" must be at least 3.", "Torus01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetAppLCID(c.language);
        form->LanguageChanged();
        Choose(c.kind);
        QAbstractSpinBox* field = c.dimension >= 0
                                      ? static_cast<QAbstractSpinBox*>(Panel().spnBoxDim[size_t(c.dimension)])
                                      : Panel().spnBoxSegments[size_t(c.segments)];
        const QString before = field->text();
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(Type(field, QString::fromUtf8(c.typed)));
        QTest::mouseClick(Panel().cmdCreate, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(std::vector<std::string>{c.refusal}, messages);
        EXPECT_EQ(0, GroupsNamed(c.group));
        EXPECT_EQ(before, field->text());
    }
    // Taken with Enter, the number is refused at once; Create then builds what the field shows.
    Choose(84);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Type(Panel().spnBoxDim[1], QStringLiteral("-5")));
    QTest::keyClick(Panel().spnBoxDim[1], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(std::vector<std::string>{"\"Width\" must be greater than 0."}, messages);
    QTest::mouseClick(Panel().cmdCreate, Qt::LeftButton);
    const int32_t box = GroupsNamed("Box01");
    ASSERT_NE(0, box);
    double extent[6] = {};
    QOR_group_get_bounding_box(box, extent);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(100, extent[axis + 3] - extent[axis], 1e-9) << axis;
    EXPECT_EQ(1u, messages.size());
}

// A count below its kind's minimum, which the model may hold, is named in the interface language.
TEST_F(NewObjectPanelTest, ACountBelowItsKindsMinimumIsNamedInTheInterfaceLanguage) {
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    SetAppLCID(407);
    const struct {
        NewObjectModel::Kind kind;
        int index;
        int32_t segments;
        const char* refusal;
    } counts[] = {
        {NewObjectModel::Torus, 0, 2, "\"Segmente\" muss mindestens 3 sein."},
        {NewObjectModel::Cylinder, 1, 2, "\"Seiten\" muss mindestens 3 sein."},
        {NewObjectModel::Box, 2, 0, "\"Höhensegmente\" muss mindestens 1 sein."},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.kind);
        NewObjectModel model;
        model.Choose(c.kind);
        model.SetSegs(c.index, c.segments);
        EXPECT_EQ(QString::fromUtf8(c.refusal), model.Refusal().value_or(QString()));
    }
}

TEST_F(NewObjectPanelTest, TheHiddenCapSpinnerCannotChangeWhatTheGeneratorGets) {
    // The hidden cap-segments spinner is given 0 below its minimum of 1; the panel still holds 0.
    Choose(85);
    EXPECT_EQ(0, Panel().Model().Segs(0));
    EXPECT_EQ(1, Panel().spnBoxSegments[0]->value());
    // The torus raises the first two minimums; the values it starts from are its own.
    Choose(35);
    EXPECT_EQ(10, Panel().Model().Segs(0));
    EXPECT_EQ(8, Panel().Model().Segs(1));
}

TEST_F(NewObjectPanelTest, TheCreateMenuBuildsEveryKind) {
    const char* const names[] = {"Plane01", "Box01", "Sphere01", "Cylinder01", "Cone01", "Torus01"};
    for (int i = 0; i < 6; ++i) {
        form->MenuItem(QStringLiteral("mnuStdGroup_") + QString::number(i))->trigger();
        const int32_t group = GroupsNamed(names[i]);
        ASSERT_NE(0, group) << names[i];
        EXPECT_EQ(group, Sel().SelectedEntity()) << names[i];
        EXPECT_GT(QOR_group_get_number_of_polygons(group), 0) << names[i];
        EXPECT_TRUE(Groups().HasNode(Key("Group", group))) << names[i];
    }
}

} // namespace
