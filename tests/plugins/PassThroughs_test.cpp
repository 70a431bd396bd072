// The host's engine pass-throughs as a plug-in calls them: arrays by their element 0 and checked,
// references as the plug-in's own variables, texts as copies, and nothing of the editor's own
// touched.
#include "ExpectRefused.h"
#include "engine/KestromLibrary.h"
#include "engine/Qor.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/PassThroughHost.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/CubeWorld.h"
#include "support/SelectionSetup.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QLibrary>
#include <array>
#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

namespace {

// Adds nothing of its own, so the calls made through it run what PassThroughHost implements.
class Host final : public PassThroughHost {};

// Calls go to the host through the interface, while set-up and checks mostly ask the engine
// directly. That way a pass-through is not judged by its own answer.
class PassThroughs : public ::testing::Test {
protected:
    Host host_;
    // Bound to the member above, so host_ has to stay declared before it; tests then call through
    // the interface type, as a plug-in does.
    IZULtoPlgFrk& host = host_;
    // GoogleTest builds a new fixture object for each test, so each test gets its own CubeWorld to
    // move points in or delete faces from.
    CubeWorld world;

    // Reads the polygon's first point straight from the engine, bypassing the host, so it can show
    // whether a host call changed the engine's geometry.
    std::array<double, 3> FirstPoint(int32_t polygon) {
        std::array<double, 3> p{};
        QOR_point_get_xyz(QOR_polygon_get_first_point(polygon), p.data());
        return p;
    }
};

} // namespace

TEST_F(PassThroughs, BoundsMinus1To2AreAcceptedAndTheEngineGetsElement0) {
    const int32_t point = QOR_polygon_get_first_point(world.faces[0]);
    std::array<double, 3> expected{};
    QOR_point_get_xyz(point, expected.data());
    // The value -7 marks elements that nobody has written; the cube's coordinates lie between -1
    // and 1.
    std::array<double, 4> storage{-7, -7, -7, -7};
    // Four elements with lower bound -1 have the indices -1, 0, 1 and 2, so element 0 is
    // storage[1] and the point's three doubles land in storage[1] to storage[3].
    const auto xyz = PlgFrkDoubleArray::OneDimension(storage.data(), 4, -1);
    ASSERT_TRUE(host.IZULtoPlgFrk_QorPointGetXyz(point, xyz).Succeeded());
    EXPECT_EQ(storage[0], -7); // index -1 stays
    EXPECT_EQ((std::array<double, 3>{storage[1], storage[2], storage[3]}), expected);
}

TEST_F(PassThroughs, ArraysWithoutAnElement0OrTooShortAreRefusedBeforeTheEngine) {
    std::array<double, 6> storage{5, 5, 5, 5, 5, 5};
    // The text names the failing case in the trace output; the array is what the host must refuse.
    struct Case {
        const char* what;
        PlgFrkDoubleArray array;
    };
    // Each entry breaks the rule of one dimension with three values from element 0 in its own way.
    // Bounds -2 to 1 hold four values, but only elements 0 and 1 count, one too few. The 3 by 2
    // array has six values and is still refused for its shape.
    const Case cases[] = {
        {"bounds 1 to 3", PlgFrkDoubleArray::OneDimension(storage.data(), 3, 1)},
        {"no dimensions", PlgFrkDoubleArray{}},
        {"two dimensions", PlgFrkDoubleArray::TwoDimensions(storage.data(), 3, 2)},
        {"two values", PlgFrkDoubleArray::OneDimension(storage.data(), 2)},
        {"bounds -2 to 1, two from element 0", PlgFrkDoubleArray::OneDimension(storage.data(), 4, -2)},
        {"no elements", PlgFrkDoubleArray::OneDimension(storage.data(), 0)},
    };
    const int32_t point = QOR_polygon_get_first_point(world.faces[0]);
    // Taken once before the loop: a refused call must leave the point as it was, so the same value
    // holds after each case.
    const auto before = FirstPoint(world.faces[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(host.IZULtoPlgFrk_QorPointSetXyz(point, c.array), "IZULtoPlgFrk_QorPointSetXyz");
        EXPECT_EQ(FirstPoint(world.faces[0]), before);
    }
    // One failing array of several stops the call whichever it is: the good one stays unwritten.
    std::array<double, 3> x{4, 4, 4}, z{4, 4, 4};
    // Stays -1 only if the refused call does not write the result either.
    int32_t result = -1;
    // The bad array, with bounds 1 to 3, stands in the middle, after the valid x. If arrays were
    // checked and used one by one, x could already be overwritten when the refusal comes.
    ExpectRefused(host.IZULtoPlgFrk_QorGroupCalculateAxisSystem(world.cube, PlgFrkDoubleArray::Of(x),
                                                                cases[0].array, PlgFrkDoubleArray::Of(z),
                                                                &result),
                  "IZULtoPlgFrk_QorGroupCalculateAxisSystem");
    EXPECT_EQ(x, (std::array<double, 3>{4, 4, 4}));
    EXPECT_EQ(result, -1);
    // All cases with data share this storage, so one comparison at the end covers the loop and the
    // axis-system call.
    EXPECT_EQ(storage, (std::array<double, 6>{5, 5, 5, 5, 5, 5}));
    // Exactly three from element 0 is enough.
    std::array<double, 3> xyz{7, 8, 9};
    ASSERT_TRUE(host.IZULtoPlgFrk_QorPointSetXyz(point, PlgFrkDoubleArray::Of(xyz)).Succeeded());
    EXPECT_EQ(FirstPoint(world.faces[0]), xyz);
}

// A point takes three doubles, so the nine values here make three points. A count of 4 would need
// twelve and is refused; a count of 3 needs exactly nine and passes.
TEST_F(PassThroughs, ATrackIsCreatedOnlyFromAsManyPointsAsItsCountAsks) {
    std::vector<double> points{0, 0, 0, 1, 0, 0, 2, 0, 0};
    int32_t track = -1;
    ExpectRefused(
        host.IZULtoPlgFrk_QorTrackCreate(QStringLiteral("Rail"), 0, PlgFrkDoubleArray::Of(points), 4, &track),
        "IZULtoPlgFrk_QorTrackCreate");
    EXPECT_EQ(track, -1);
    // Looking the name up in the engine shows that the refused call created no track, beyond
    // leaving the plug-in's variable alone.
    EXPECT_EQ(QOR_track_get_using_name("Rail"), 0);
    ASSERT_TRUE(
        host.IZULtoPlgFrk_QorTrackCreate(QStringLiteral("Rail"), 0, PlgFrkDoubleArray::Of(points), 3, &track)
            .Succeeded());
    EXPECT_NE(track, 0);
    EXPECT_EQ(QOR_track_get_number_of_points(track), 3);
}

TEST_F(PassThroughs, GetColorFillsTheVariablesAndGetTransparentRgbAlsoReturnsTheEnginesResult) {
    // Fixes the signatures at compile time: both take the colours as references, but only the
    // transparent one has a further pointer for the engine's return value.
    static_assert(std::is_same_v<decltype(&IZULtoPlgFrk::IZULtoPlgFrk_QorPolygonGetColor),
                                 PlgFrkStatus (IZULtoPlgFrk::*)(int32_t, int32_t&, int32_t&, int32_t&)>);
    static_assert(
        std::is_same_v<decltype(&IZULtoPlgFrk::IZULtoPlgFrk_QorPolygonGetTransparentRgb),
                       PlgFrkStatus (IZULtoPlgFrk::*)(int32_t, int32_t&, int32_t&, int32_t&, int32_t*)>);
    QOR_polygon_set_color_fill(world.faces[1], 10, 20, 30);
    int32_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorPolygonGetColor(world.faces[1], r, g, b).Succeeded());
    EXPECT_EQ((std::array<int32_t, 3>{r, g, b}), (std::array<int32_t, 3>{10, 20, 30}));

    // The direct engine call and the host call below start from the same -5 values. Should the
    // engine leave a variable unwritten, both sides still compare equal, so the test needs no
    // knowledge of what the engine answers.
    int32_t er = -5, eg = -5, eb = -5;
    const int32_t engine = QOR_polygon_get_transparent_rgb(world.faces[1], &er, &eg, &eb);
    int32_t tr = -5, tg = -5, tb = -5, result = 12345;
    ASSERT_TRUE(
        host.IZULtoPlgFrk_QorPolygonGetTransparentRgb(world.faces[1], tr, tg, tb, &result).Succeeded());
    EXPECT_EQ(result, engine);
    EXPECT_EQ((std::array<int32_t, 3>{tr, tg, tb}), (std::array<int32_t, 3>{er, eg, eb}));
}

TEST_F(PassThroughs, SplitWritesFrontAndBackPieceIntoThePluginsVariables) {
    std::array<double, 4> plane{1, 0, 0, 0}; // x = 0 through the cube's top face
    int32_t front = 0, back = 0, result = -1;
    const int32_t top = world.faces[5];
    const PlgFrkStatus status =
        host.IZULtoPlgFrk_QorPolygonSplit(top, PlgFrkDoubleArray::Of(plane), front, back, &result);
    // Checked before the success assertion because an engine without this function is acceptable
    // here. The skip returns from the test, so the piece handles are not examined in that case.
    if (status.Number == PlgFrkStatus::kNotAvailable)
        GTEST_SKIP() << "the engine has no QOR_polygon_split yet";
    ASSERT_TRUE(status.Succeeded());
    // Both pieces must exist and be different polygons, since the plane x = 0 cuts a face that
    // reaches from x = -1 to x = 1.
    EXPECT_NE(front, 0);
    EXPECT_NE(back, 0);
    EXPECT_NE(front, back);
}

TEST_F(PassThroughs, BoundingBoxFillsSixValuesButRefusesTwoDimensions) {
    std::array<double, 6> box{};
    ASSERT_TRUE(host.IZULtoPlgFrk_QorGroupGetBoundingBox(world.cube, PlgFrkDoubleArray::Of(box)).Succeeded());
    // The three minimum coordinates come first, then the three maximum ones.
    EXPECT_EQ(box, (std::array<double, 6>{-1, -1, -1, 1, 1, 1}));
    // Two by three also makes six values, as many as the box needs, so the refusal here comes from
    // the number of dimensions and not from the size.
    std::array<double, 6> grid{9, 9, 9, 9, 9, 9};
    ExpectRefused(host.IZULtoPlgFrk_QorGroupGetBoundingBox(
                      world.cube, PlgFrkDoubleArray::TwoDimensions(grid.data(), 2, 3)),
                  "IZULtoPlgFrk_QorGroupGetBoundingBox");
    EXPECT_EQ(grid, (std::array<double, 6>{9, 9, 9, 9, 9, 9}));
    // Five values are fewer than the box needs: refused instead of written past their end.
    std::vector<double> five(5, 9);
    ExpectRefused(host.IZULtoPlgFrk_QorGroupGetBoundingBox(world.cube, PlgFrkDoubleArray::Of(five)),
                  "IZULtoPlgFrk_QorGroupGetBoundingBox");
}

TEST_F(PassThroughs, ThreeArraysReachThePatchInTheirOrder) {
    std::array<int32_t, 3> rgb{1, 2, 3};
    int32_t patch = 0;
    std::array<double, 3> centre{0, 0, 1}, direction{0, 0, 1};
    // Not every engine has patches: either answer is the engine's.
    const PlgFrkStatus status = host.IZULtoPlgFrk_QorPolygonAddPatchEasy(
        world.faces[5], PlgFrkDoubleArray::Of(centre), 0.2, PlgFrkDoubleArray::Of(direction), 0,
        PlgFrkIntArray::Of(rgb), &patch);
    // Success and "not available" both pass; a refusal of the arrays would fail, since each of
    // them holds three values from element 0.
    EXPECT_TRUE(status.Succeeded() || status.Number == PlgFrkStatus::kNotAvailable);
    EXPECT_EQ(rgb, (std::array<int32_t, 3>{1, 2, 3}));
}

TEST_F(PassThroughs, DeletingAndRenamingTouchOnlyTheEngine) {
    // The undo stack is shared beyond this test, so the current one is moved aside and an empty
    // one put in its place. Any entry found later must then come from the host calls.
    auto savedStack = std::move(UndoRedoStack());
    UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
    // SetTestSelection takes type and entity together; passing the current value for one of them
    // changes just the other. After both lines the selection is type 1 with the cube's group.
    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world.cube);
    ASSERT_TRUE(host.IZULtoPlgFrk_QorPolygonDelete(world.faces[0]).Succeeded());
    ASSERT_TRUE(host.IZULtoPlgFrk_QorGroupSetName(world.cube, QStringLiteral("Box")).Succeeded());
    EXPECT_EQ(QOR_polygon_get_num_of_points(world.faces[0]), 0);
    EXPECT_EQ(QOR_group_get_using_name("Box"), world.cube);
    // Neither the deletion nor the renaming may leave an undo entry or mark the document as
    // needing to be saved.
    EXPECT_FALSE(UndoRedoStack()->HoldsEntries());
    EXPECT_FALSE(UndoRedoStack()->SaveRequired());
    // The selected group was renamed and lost a face, yet the selection must still name it.
    EXPECT_EQ(Sel().SelectedEntityType(), 1);
    EXPECT_EQ(Sel().SelectedEntity(), world.cube);
    // Puts the shared stack back, and the two lines below set the selection to 0 and 0, so later
    // tests do not inherit this test's state.
    UndoRedoStack() = std::move(savedStack);
    SetTestSelection(0, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
}

// With an engine that writes into every text it gets.
class PassThroughTexts : public ::testing::Test {
protected:
    // Directs the engine layer to the substitute library before the test body makes its first
    // call.
    void SetUp() override { KestromLibrary::SetLibraryPath(QStringLiteral(ORVANE_SCRIBBLING_KESTROM)); }
    // Clears the path again, so tests that run later in the same process do not get the substitute
    // library.
    void TearDown() override { KestromLibrary::SetLibraryPath(QString()); }
    Host host_;
    IZULtoPlgFrk& host = host_;
};

TEST_F(PassThroughTexts, TheEngineGetsAn8BitCopyAndItsChangesAreDropped) {
    // Loads the same file that the engine layer uses. A library loaded twice in one process shares
    // its data, so the two functions resolved here report on the calls the host made.
    QLibrary fake(QStringLiteral(ORVANE_SCRIBBLING_KESTROM));
    ASSERT_TRUE(fake.load());
    const auto received = reinterpret_cast<const char* (*)()>(fake.resolve("ScribblingReceived"));
    const auto calls = reinterpret_cast<int32_t (*)()>(fake.resolve("ScribblingCalls"));
    // The counter belongs to the library and may already have counted other calls, so the test
    // compares against this starting value instead of zero.
    const int32_t before = calls();

    QString name = QStringLiteral("Tower");
    ASSERT_TRUE(host.IZULtoPlgFrk_QorGroupSetName(7, name).Succeeded());
    EXPECT_EQ(name, QStringLiteral("Tower"));
    EXPECT_STREQ(received(), "Tower");

    QString light = QStringLiteral("Lamp");
    ASSERT_TRUE(host.IZULtoPlgFrk_QorLightSetName(8, light).Succeeded());
    EXPECT_EQ(light, QStringLiteral("Lamp"));

    QString asking = QStringLiteral("Plug-in");
    int32_t result = 0;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorPolygonIsPolygon(9, asking, &result).Succeeded());
    EXPECT_EQ(asking, QStringLiteral("Plug-in"));
    EXPECT_EQ(result, 1);
    // Two renamings and one query make three calls, so each pass-through reached the library
    // exactly once.
    EXPECT_EQ(calls(), before + 3);

    // A function the library lacks fails the call with the engine layer's error, and the plug-in
    // hears of it only through the status.
    const PlgFrkStatus missing = host.IZULtoPlgFrk_QorGroupGetNumberOfPolygons(7, &result);
    EXPECT_EQ(missing.Number, 453);
    EXPECT_EQ(missing.Source, QStringLiteral("IZULtoPlgFrk_QorGroupGetNumberOfPolygons"));
}

TEST_F(PassThroughTexts, TextsByValueOfTheMixedBlockAndTheEngineFamilyStayTheSame) {
    QString asking = QStringLiteral("Asking");
    QString name = QStringLiteral("Name");
    QString file = QStringLiteral("world.kwd"), folder = QStringLiteral("worlds"),
            bitmaps = QStringLiteral("bmp");
    std::array<double, 3> at{0, 0, 0};
    int32_t result = 0;
    ASSERT_TRUE(host.IZULtoPlgFrk_QORgroupisgroup(7, asking, &result).Succeeded());
    ASSERT_TRUE(host.IZULtoPlgFrk_QORgroupcreate(name, &result).Succeeded());
    // Has to be checked before the next call, which reuses the same result variable.
    EXPECT_EQ(result, 42);
    ASSERT_TRUE(host.IZULtoPlgFrk_QORpolygonsetname(9, name, &result).Succeeded());
    ASSERT_TRUE(host.IZULtoPlgFrk_QorEngineSave(file, 0, 4611, &result).Succeeded());
    ASSERT_TRUE(host.IZULtoPlgFrk_QorEngineAddWorld(file, folder, bitmaps, PlgFrkDoubleArray::Of(at), &result)
                    .Succeeded());
    EXPECT_EQ(result, 43);
    // Compared only after all five calls, because name and file are each passed twice and must
    // survive both uses.
    EXPECT_EQ(asking, QStringLiteral("Asking"));
    EXPECT_EQ(name, QStringLiteral("Name"));
    EXPECT_EQ(file, QStringLiteral("world.kwd"));
    EXPECT_EQ(folder, QStringLiteral("worlds"));
    EXPECT_EQ(bitmaps, QStringLiteral("bmp"));
}

// The engine writes as much as the plug-in declares: the host's copy is that long, whatever the
// length of the plug-in's text, and all of it comes back.
TEST_F(PassThroughTexts, ATextOutHoldsTheSizeDeclaredToTheEngine) {
    QLibrary fake(QStringLiteral(ORVANE_SCRIBBLING_KESTROM));
    ASSERT_TRUE(fake.load());
    const auto received = reinterpret_cast<const char* (*)()>(fake.resolve("ScribblingReceived"));
    // Holds the plug-in's text before the call, the size it declares, and the text expected
    // afterwards.
    struct Case {
        const char* what;
        QString text;
        int32_t size;
        QString back;
    };
    // The library fills the declared size with N and ends it with a zero character. Size 64 on
    // "ab" gives 63 times N and the zero, so the text grows. Size 3 on "abcdef" replaces only
    // "abc" with N, N and zero, and "def" stays. Size 0 changes nothing.
    const Case cases[] = {
        {"larger than the text", QStringLiteral("ab"), 64, QString(63, QLatin1Char('N')) + QChar(0)},
        {"larger than an empty text", QString(), 3, QStringLiteral("NN") + QChar(0)},
        {"as long as the text", QString(5, QLatin1Char('-')), 5, QStringLiteral("NNNN") + QChar(0)},
        {"shorter than the text", QStringLiteral("abcdef"), 3,
         QStringLiteral("NN") + QChar(0) + QStringLiteral("def")},
        {"none", QStringLiteral("abc"), 0, QStringLiteral("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call changes its text argument, so each case works on a copy and the table stays
        // constant.
        QString text = c.text;
        int32_t result = -1;
        ASSERT_TRUE(host.IZULtoPlgFrk_QORentitygetname(5, text, c.size, &result).Succeeded());
        // For this function the library records the size it was given, as decimal text, which
        // shows that the declared size arrives and not the length of the text.
        EXPECT_EQ(received(), std::to_string(c.size));
        EXPECT_EQ(result, c.size > 0 ? 1 : 0);
        // QString compares by its full length, so the zero character and whatever follows it count
        // too.
        EXPECT_EQ(text, c.back);
    }
}
