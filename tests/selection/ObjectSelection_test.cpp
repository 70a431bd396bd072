/*
 * Exercises selecting by a screen rectangle: what it encloses, how held Ctrl and Shift combine
 * that with the members already selected, and how the selection's kind and single handle follow
 * from the resulting set. The tests seed the member set and the kind separately, press keys on the
 * shared key state, call SelectMultipleObjects and read the outcome back through Sel(). Keys must
 * be pressed before that call and stay held until released or cleared. The last tests cover the
 * centre of the set, the search for topmost fathers and the tool mode that gates selecting.
 */
#include "scene/Document.h"
#include "selection/ObjectSelection.h"
#include "support/SelectionSetup.h"
#include "tests/selection/SelectionTestWorld.h"

#include <map>

namespace {

using ObjectSelectionTest = SelectionTestWorld;

// The members of SelObjects by name, groups then cameras then lights, e.g. "A B cam".
std::string Members(const std::map<int32_t, std::string>& names) {
    // The getters count from 1. Looking names up with at() makes a member that the test did not
    // name throw instead of passing unnoticed.
    std::string text;
    const auto add = [&](int32_t h) { text += (text.empty() ? "" : " ") + names.at(h); };
    for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
        add(Sel().SelObjects().GetGrp(i));
    for (int32_t i = 1; i <= Sel().SelObjects().NumOfCams(); ++i)
        add(Sel().SelObjects().GetCam(i));
    for (int32_t i = 1; i <= Sel().SelObjects().NumOfLights(); ++i)
        add(Sel().SelObjects().GetLight(i));
    return text;
}

// Kinds 1, 2 and 4 are a lone group, camera or light, and 6 is a set of several members. Kind 0
// and kinds 3 and 5 start with no member in the set.
struct ModeCase {
    int32_t kindBefore;
    int32_t key; // 0 none, or the virtual key held
    int32_t kindAfter;
    const char* membersAfter;
    const char* selectedAfter; // the handle's name for kinds 1, 2, 4
};

class ObjectSelectionModes : public SelectionTestWorld, public ::testing::WithParamInterface<ModeCase> {};

// A rectangle around B from every kind of selection, with each modifier.
TEST_P(ObjectSelectionModes, RectangleAroundBGivesTheKindAndTheSet) {
    const ModeCase& c = GetParam();
    const std::map<int32_t, std::string> names = {
        {a, "A"}, {b, "B"}, {cam, "cam"}, {light, "light"}, {0, "-"}};
    // Builds the member set that matches kindBefore. Setting a handle passes the current kind
    // along unchanged, because the kind itself is written once for every case after the switch;
    // kinds 0, 3 and 5 need no members, so they fall to the default.
    switch (c.kindBefore) {
    case 1:
        EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
        SetTestSelection(Sel().SelectedEntityType(), a);
        break;
    case 2:
        EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
        SetTestSelection(Sel().SelectedEntityType(), cam);
        break;
    case 4:
        EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
        SetTestSelection(Sel().SelectedEntityType(), light);
        break;
    case 6:
        EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
        EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
        break;
    default:
        break;
    }
    SetTestSelection(c.kindBefore, Sel().SelectedEntity());
    if (c.key != 0)
        AsyncKeyState::Instance().Press(c.key);
    SelectMultipleObjects(WorldRect(3, -2, 7, 2));
    EXPECT_EQ(c.kindAfter, Sel().SelectedEntityType());
    EXPECT_EQ(c.membersAfter, Members(names));
    // Only a lone member has a handle worth comparing: a set of several has no single one, and an
    // emptied selection may still carry the earlier handle. That is why the rows ending in kind 0
    // or 6 give an empty name.
    if (c.kindAfter == 1 || c.kindAfter == 2 || c.kindAfter == 4) {
        EXPECT_EQ(c.selectedAfter, names.at(Sel().SelectedEntity()));
    }
}

// Seven starting kinds under three key states give 21 rows. Members are listed by type, not by the
// order they were added: starting from cam and adding B with Ctrl still reads "B cam".
INSTANTIATE_TEST_SUITE_P(Keys, ObjectSelectionModes,
                         ::testing::Values(
                             // No key replaces, whatever was selected.
                             ModeCase{0, 0, 1, "B", "B"}, ModeCase{1, 0, 1, "B", "B"},
                             ModeCase{2, 0, 1, "B", "B"}, ModeCase{3, 0, 1, "B", "B"},
                             ModeCase{4, 0, 1, "B", "B"}, ModeCase{5, 0, 1, "B", "B"},
                             ModeCase{6, 0, 1, "B", "B"},
                             // Ctrl starts afresh from none, a track or a background, and extends the others.
                             ModeCase{0, vkControl, 1, "B", "B"}, ModeCase{1, vkControl, 6, "A B", ""},
                             ModeCase{2, vkControl, 6, "B cam", ""}, ModeCase{3, vkControl, 1, "B", "B"},
                             ModeCase{4, vkControl, 6, "B light", ""}, ModeCase{5, vkControl, 1, "B", "B"},
                             ModeCase{6, vkControl, 6, "A B cam", ""},
                             // Shift removes what is not there: the set stays, its kind is derived again.
                             ModeCase{0, vkShift, 0, "", ""}, ModeCase{1, vkShift, 1, "A", "A"},
                             ModeCase{2, vkShift, 2, "cam", "cam"}, ModeCase{3, vkShift, 0, "", ""},
                             ModeCase{4, vkShift, 4, "light", "light"}, ModeCase{5, vkShift, 0, "", ""},
                             ModeCase{6, vkShift, 6, "A cam", ""}));

TEST_F(ObjectSelectionTest, CtrlWithShiftAddsAndShiftRemovesTheOnlyMemberOrOneOfTwo) {
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), a);
    AsyncKeyState::Instance().Press(vkShift);
    // With both keys down Ctrl wins: B joins A and the kind becomes 6. Had Shift won, the set
    // would have stayed A alone with kind 1.
    AsyncKeyState::Instance().Press(vkControl);
    SelectMultipleObjects(WorldRect(3, -2, 7, 2));
    EXPECT_EQ(6, Sel().SelectedEntityType());
    AsyncKeyState::Instance().Release(vkControl);
    // Shift is still held, so this rectangle around A takes A out and leaves B as the lone member;
    // the next one, around B, empties the set.
    SelectMultipleObjects(WorldRect(-7, -2, -3, 2));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(b, Sel().SelectedEntity());
    SelectMultipleObjects(WorldRect(3, -2, 7, 2));
    EXPECT_EQ(0, Sel().SelectedEntityType());
    // The handle stays as it was when nothing is left.
    EXPECT_EQ(b, Sel().SelectedEntity());
}

struct EnclosureCase {
    const char* name;
    SelectionCorners corners;
    // Window pixels, as x and y of the upper left corner and then of the lower right one.
    int32_t projectionAnswer;
    // Whether B is expected to be selected, and with it a total of exactly one member.
    bool bSelected;
};

class Enclosure : public SelectionTestWorld, public ::testing::WithParamInterface<EnclosureCase> {};

// B's vertices project to pixels x 140 and 160, y 90 and 110.
TEST_P(Enclosure, AVertexInsideTheBoundsSelectsTheGroup) {
    // Bounds are inclusive and only vertices count. The rectangle (120, 70) to (140, 90) touches
    // B's vertex (140, 90) with its last corner and selects it, while (145, 95) to (155, 105) lies
    // wholly inside the square, holds no vertex and selects nothing. For the same reason a
    // rectangle of zero height works on row 90 but not on row 100.
    const EnclosureCase& c = GetParam();
    // Any answer but 0 used here, 2 or -1, must keep a vertex out even where the rectangle would
    // contain its pixel.
    projection.pointAnswer = c.projectionAnswer;
    SelectMultipleObjects(c.corners);
    EXPECT_EQ(c.bSelected ? 1 : 0, Sel().SelectedEntityType());
    EXPECT_EQ(c.bSelected ? 1 : 0, Sel().SelObjects().TotalEntities());
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, Enclosure,
    ::testing::Values(EnclosureCase{"OneVertex", {155, 105, 170, 120}, 0, true},
                      EnclosureCase{"VertexOnTheLowerRightEdge", {120, 70, 140, 90}, 0, true},
                      EnclosureCase{"VertexOnTheUpperLeftEdge", {160, 110, 180, 130}, 0, true},
                      EnclosureCase{"InsideThePolygonWithoutAVertex", {145, 95, 155, 105}, 0, false},
                      EnclosureCase{"ZeroHeightOnTheVertexRow", {130, 90, 170, 90}, 0, true},
                      EnclosureCase{"ZeroHeightBetweenTheRows", {130, 100, 170, 100}, 0, false},
                      EnclosureCase{"ZeroWidthOnTheVertexColumn", {160, 80, 160, 120}, 0, true},
                      EnclosureCase{"ProjectedOutsideTheWindow", {130, 80, 170, 120}, 2, false},
                      EnclosureCase{"BehindTheEye", {130, 80, 170, 120}, -1, false}),
    [](const ::testing::TestParamInfo<EnclosureCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectSelectionTest, HiddenGroupsCamerasAndLightsAreNeverEnclosed) {
    // One rectangle is used for all three calls, so the counts can change only through what is
    // hidden in between.
    const SelectionCorners everything{0, 0, 200, 200};
    SelectMultipleObjects(everything);
    EXPECT_EQ(2, Sel().SelObjects().NumOfGrps());
    EXPECT_EQ(1, Sel().SelObjects().NumOfCams());
    EXPECT_EQ(1, Sel().SelObjects().NumOfLights());

    // With B and both markers hidden, A is the only thing left to enclose, so the kind falls from
    // a mixed set to a lone group.
    QOR_group_disable(b, 1);
    Doc().CameraMarkers->HideUnhide(cam, 1);
    Doc().LightMarkers->HideUnhide(light, 1);
    SelectMultipleObjects(everything);
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(a, Sel().SelectedEntity());
    // A group below a disabled father is hidden too.
    QOR_group_disable(b, 0);
    // B is enabled again first, so neither group is disabled itself and the count of 0 can come
    // only from their father.
    QOR_group_disable(Doc().RootGroup, 1);
    SelectMultipleObjects(everything);
    EXPECT_EQ(0, Sel().SelObjects().NumOfGrps());
}

TEST_F(ObjectSelectionTest, RectangleSelectsTopLevelGroupsAndMarkersButNeverNestedOrStrayGroups) {
    // A group inside B, and a father-less group that is no marker.
    const int32_t inner = SquareGroupAt(5, "inner");
    QOR_group_set_father_group(inner, b);
    const int32_t stray = SquareGroupAt(-5, "stray");
    SelectMultipleObjects({0, 0, 200, 200});
    // Four members are left, two groups, a camera and a light, which makes the kind 6. The inner
    // group is represented by B, and the stray one is skipped because its top is not the root
    // group.
    EXPECT_EQ(6, Sel().SelectedEntityType());
    ASSERT_EQ(2, Sel().SelObjects().NumOfGrps());
    EXPECT_EQ(a, Sel().SelObjects().GetGrp(1));
    EXPECT_EQ(b, Sel().SelObjects().GetGrp(2));
    EXPECT_NE(stray, Sel().SelObjects().GetGrp(1));
    EXPECT_EQ(cam, Sel().SelObjects().GetCam(1));
    EXPECT_EQ(light, Sel().SelObjects().GetLight(1));
}

TEST_F(ObjectSelectionTest, ShiftRectangleRemovesANestedMemberItselfAndCtrlDropsItFirst) {
    const int32_t inner = SquareGroupAt(5, "inner");
    QOR_group_set_father_group(inner, b);
    // As a click in the scene tree leaves it: the nested group alone, with A beside it.
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(inner); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    SetTestSelection(6, Sel().SelectedEntity());
    // The rectangle lies over B, yet B is not a member; what Shift takes out is the inner group,
    // leaving A alone.
    AsyncKeyState::Instance().Press(vkShift);
    SelectMultipleObjects(WorldRect(3, -2, 7, 2));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(a, Sel().SelectedEntity());

    // Shift has to be let go before the second half, since a key stays down until released.
    AsyncKeyState::Instance().Clear();
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(inner); });
    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), inner);
    AsyncKeyState::Instance().Press(vkControl);
    SelectMultipleObjects(WorldRect(-7, -2, -3, 2));
    // Had Ctrl simply extended the set, inner and A together would give kind 6. Kind 1 with A
    // shows that the nested member was dropped before A was added.
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(a, Sel().SelectedEntity());
}

TEST_F(ObjectSelectionTest, CentreIsTheMeanOfGroupPivotsCameraAndLightLocationsAndTracksCountForNothing) {
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
    const double path[6] = {0, 0, 0, 1, 1, 1};
    EditTestSelObjects(
        [&](MultipleSelection& set) { set.AddTrackHandles(QOR_track_create("path", 0, path, 2)); });
    // The members were edited directly, so the centre is asked to be worked out again before it is
    // read.
    Sel().WorldMoved(Selection::Moved::MembersAndCentre);
    Vector3D pivot{};
    QOR_group_get_rotate_reference_point(b, pivot.data());
    // Three members but a divisor of 2: the track adds neither a position nor a count. The camera
    // contributes x = 0 and y = 8 to the mean.
    EXPECT_DOUBLE_EQ((pivot[0] + 0) / 2, Sel().SelObjsAvgCenter()[0]);
    EXPECT_DOUBLE_EQ((pivot[1] + 8) / 2, Sel().SelObjsAvgCenter()[1]);

    // An empty set keeps the centre it had.
    const Vector3D before = Sel().SelObjsAvgCenter();
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    Sel().WorldMoved(Selection::Moved::MembersAndCentre);
    EXPECT_EQ(before, Sel().SelObjsAvgCenter());
}

TEST_F(ObjectSelectionTest, TopMostFathers) {
    const int32_t child = QOR_group_create("child");
    const int32_t grandchild = QOR_group_create("grandchild");
    QOR_group_set_father_group(child, b);
    QOR_group_set_father_group(grandchild, child);
    const int32_t loose = QOR_group_create("loose");
    const int32_t looseChild = QOR_group_create("looseChild");
    QOR_group_set_father_group(looseChild, loose);

    // The climb from grandchild passes child and B and ends at the root group. A group that has no
    // father gives 0, not itself, and that holds for the root too.
    EXPECT_EQ(Doc().RootGroup, GetTopMostFatherGrp(grandchild));
    EXPECT_EQ(0, GetTopMostFatherGrp(loose));
    EXPECT_EQ(0, GetTopMostFatherGrp(Doc().RootGroup));
    EXPECT_EQ(b, GetTopMostFatherGrpExcludingRootGrp(grandchild));
    // B's father is the root, so the climb that excludes the root ends at B itself. A loose group
    // has no father at all and gives 0, though its child still finds it as the top.
    EXPECT_EQ(b, GetTopMostFatherGrpExcludingRootGrp(b));
    EXPECT_EQ(loose, GetTopMostFatherGrpExcludingRootGrp(looseChild));
    EXPECT_EQ(0, GetTopMostFatherGrpExcludingRootGrp(loose));
}

TEST_F(ObjectSelectionTest, NothingHappensOutsideTheSelectTool) {
    ToolMode = 1;
    SelectMultipleObjects({0, 0, 200, 200});
    // Put back straight after the call, so the mode is restored whatever the checks below find.
    ToolMode = 0;
    EXPECT_EQ(0, Sel().SelectedEntityType());
    EXPECT_EQ(0, Sel().SelObjects().TotalEntities());
}

} // namespace
