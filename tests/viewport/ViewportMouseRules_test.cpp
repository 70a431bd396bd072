/*
 * Pins down, without building a window, the rules that turn mouse input and workspace state into
 * viewport behaviour. The first tests feed Qt buttons, modifiers and fractional positions to the
 * conversions, then use the resulting integer masks to decide when a drag steps the camera and
 * when a release may leave it revolving. The last test passes workspace state and toolbar flags
 * through one factory and compares the tool flags that come out.
 */
#include "app/LocaleResources.h"
#include "scene/WorkspaceEditMode.h"
#include "viewport/ViewportEditState.h"
#include "viewport/ViewportMouseRules.h"

#include <gtest/gtest.h>

namespace {

using Rules = ViewportMouseRules;

// Masks add one bit per button or key: left 1 plus middle 4 gives 5, Ctrl 2 plus Alt 4 gives 6.
// Buttons and modifiers without a bit, such as Back and Keypad, add nothing.
TEST(ViewportMouseRules, MasksAndPixelsAsTheEngineTakesThem) {
    EXPECT_EQ(5, Rules::ButtonMask(Qt::LeftButton | Qt::MiddleButton));
    EXPECT_EQ(2, Rules::ButtonMask(Qt::RightButton));
    EXPECT_EQ(0, Rules::ButtonMask(Qt::BackButton));
    EXPECT_EQ(6, Rules::ShiftMask(Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(1, Rules::ShiftMask(Qt::ShiftModifier | Qt::KeypadModifier));
    // Halves go to the even neighbour, so 2.5 drops to 2 while 3.5 rises to 4.
    EXPECT_EQ(2, Rules::Pixel(2.5f));
    EXPECT_EQ(4, Rules::Pixel(3.5f));
    EXPECT_EQ(-3, Rules::Pixel(-2.6f));
}

// The mask must equal 1 or 4 exactly: 5, both buttons held, is refused. The pan key steps the
// camera even with mask 0.
TEST(ViewportMouseRules, OnlyTheLeftOrMiddleButtonAloneOrThePanKeyStepsTheCamera) {
    EXPECT_TRUE(Rules::NavigationStepRuns(1, false));
    EXPECT_TRUE(Rules::NavigationStepRuns(4, false));
    EXPECT_FALSE(Rules::NavigationStepRuns(5, false));
    EXPECT_FALSE(Rules::NavigationStepRuns(2, false));
    EXPECT_FALSE(Rules::NavigationStepRuns(0, false));
    EXPECT_TRUE(Rules::NavigationStepRuns(0, true));
}

TEST(ViewportMouseRules, ReleasesThatMayKeepTheViewRevolving) {
    // Rows: tool modes 0 to 8; columns: left, right, middle.
    const bool table[9][3] = {
        {false, false, true},  {false, false, true},  {false, false, false},
        {false, false, true},  {false, false, false}, {true, false, true},
        {false, false, false}, {false, false, false}, {false, false, false},
    };
    // Must stay in the table's column order; the values are button masks, not indices.
    const int16_t buttons[3] = {1, 2, 4};
    for (int mode = 0; mode < 9; ++mode)
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(table[mode][b], Rules::MayAutoRevolve(mode, buttons[b])) << mode << " " << buttons[b];
}

// Applying the rule twice changes nothing more: both possible results, gStr[16] and gStr[18], map
// to themselves.
TEST(ViewportMouseRules, NavigatedViewsBecomeUserOrPerspectiveViews) {
    SetAppLCID(409);
    EXPECT_EQ(gStr[18], Rules::NavigatedCaption(QStringLiteral("Top")));
    EXPECT_EQ(gStr[16], Rules::NavigatedCaption(gStr[16]));
    EXPECT_EQ(gStr[16], Rules::NavigatedCaption(gStr[17]));
    EXPECT_EQ(gStr[18], Rules::NavigatedCaption(gStr[18]));
}

TEST(ViewportEditState, WorkspaceStateAndButtonsChooseTheTool) {
    SetAppLCID(409);
    const QString geometry = gStr[4], texture = gStr[5], point = gStr[6], polygon = gStr[10];
    struct Case {
        WorkspaceEditMode mode;
        bool cut, insert;
        int32_t kind;
        ViewportEditState expected;
    };
    // In the texture workspace polygons are edited even though point is selected. Insertion
    // replaces track point editing rather than joining it, and needs kind 3.
    const Case cases[] = {
        {{1, geometry, polygon, {}}, true, false, 1, {true, false, false, true, false, false}},
        {{1, geometry, polygon, {}}, false, false, 1, {false, false, false, true, false, false}},
        // The cut button stays down elsewhere without cutting.
        {{1, geometry, point, {}}, true, false, 1, {false, false, true, false, false, false}},
        {{1, texture, point, {}}, false, false, 1, {false, false, false, true, false, false}},
        {{0, geometry, point, {}}, false, false, 1, {}},
        {{2, {}, {}, point}, false, false, 3, {false, false, false, false, true, false}},
        {{2, {}, {}, point}, false, true, 3, {false, false, false, false, false, true}},
        {{2, {}, {}, point}, false, true, 1, {}},
    };
    // The align argument stays false for every row, so alignTool is checked separately after the
    // loop.
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const ViewportEditState s = ViewportEditState::From(c.mode, c.cut, false, c.insert, c.kind);
        EXPECT_EQ(c.expected.cutMode, s.cutMode) << k;
        EXPECT_EQ(c.expected.pointEditing, s.pointEditing) << k;
        EXPECT_EQ(c.expected.polygonEditing, s.polygonEditing) << k;
        EXPECT_EQ(c.expected.trackPointEditing, s.trackPointEditing) << k;
        EXPECT_EQ(c.expected.trackPointInsertion, s.trackPointInsertion) << k;
    }
    EXPECT_TRUE(ViewportEditState::From({}, false, true, false, 0).alignTool);
}

} // namespace
