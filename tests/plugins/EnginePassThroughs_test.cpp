// The host's engine pass-throughs of slots 49 to 171 as a plug-in in the real main window calls
// them: arrays checked before the engine is called, the name read into the plug-in's own text,
// the group walks that include hidden groups, and worlds saved and added in the engine alone.
#include "ExpectRefused.h"
#include "RecorderMainWindow.h"
#include "TestPluginState.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "plgfrk/PlgFrk.h"
#include "scene/CameraGrp.h"
#include "scene/LightGrp.h"
#include "scene/Document.h"
#include "scene/SceneTreeNodes.h"
#include "support/TestEnvironment.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/picWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

class EnginePassThroughs : public RecorderMainWindow {
protected:
    // The groups that slots 62 and 63 give for father, in their order.
    std::vector<int32_t> WalkIncludingHidden(int32_t father) {
        std::vector<int32_t> walked;
        int32_t g = -1;
        EXPECT_TRUE(host->IZULtoPlgFrk_QORgroupgetfirstincludedgroupIncludingHidden(father, &g).Succeeded());
        while (g != 0 && walked.size() < 100) {
            walked.push_back(g);
            EXPECT_TRUE(
                host->IZULtoPlgFrk_QORgroupgetnextincludedgroupIncludingHidden(father, g, &g).Succeeded());
        }
        return walked;
    }
};

} // namespace

// Error 9 before the engine is called, whichever array of the call and whatever its kind: bounds
// 1 to 3, two dimensions (even with an element (0, 0)), never allocated.
TEST_F(EnginePassThroughs, ArraysWithoutAnElement0InOneDimensionFailWithError9AndTheEngineIsNotCalled) {
    const int32_t g = QOR_group_create("Placed");
    const std::array<double, 3> start{1, 2, 3};
    QOR_group_set_location(g, start.data());
    std::array<double, 6> doubles{7, 7, 7, 7, 7, 7};
    std::array<uint8_t, 6> bytes{9, 9, 9, 9, 9, 9};
    struct Case {
        const char* what;
        PlgFrkDoubleArray d;
        PlgFrkByteArray b;
    };
    const Case cases[] = {
        {"bounds 1 to 3", PlgFrkDoubleArray::OneDimension(doubles.data(), 3, 1),
         PlgFrkByteArray::OneDimension(bytes.data(), 3, 1)},
        {"two dimensions", PlgFrkDoubleArray::TwoDimensions(doubles.data(), 3, 2),
         PlgFrkByteArray::TwoDimensions(bytes.data(), 3, 2)},
        {"never allocated", PlgFrkDoubleArray{}, PlgFrkByteArray{}},
    };
    std::array<double, 3> good{4, 5, 6};
    std::array<double, 6> placement{0, 0, 0, 1, 1, 10};
    const int32_t groupsBefore = [] {
        int32_t n = 0;
        for (int32_t h = QOR_group_get_first_group(); h != 0; h = QOR_group_get_next(h))
            ++n;
        return n;
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(host->IZULtoPlgFrk_QORgroupsetlocation(g, c.d), "IZULtoPlgFrk_QORgroupsetlocation");
        ExpectRefused(host->IZULtoPlgFrk_QORgroupsetcolor(g, c.b), "IZULtoPlgFrk_QORgroupsetcolor");
        int32_t result = 12345;
        // The third of four arrays is refused: the engine fills none.
        std::array<double, 3> clipped{-1, -1, -1};
        ExpectRefused(host->IZULtoPlgFrk_QorEngineClipEdge(PlgFrkDoubleArray::Of(good),
                                                           PlgFrkDoubleArray::Of(good), c.d,
                                                           PlgFrkDoubleArray::Of(clipped), &result),
                      "IZULtoPlgFrk_QorEngineClipEdge");
        EXPECT_EQ(clipped, (std::array<double, 3>{-1, -1, -1}));
        // A terrain from a bitmap is not even looked at: its other ten arguments do not matter.
        ExpectRefused(host->IZULtoPlgFrk_QorEngineCreateTerrainFromBitmap(
                          QStringLiteral("Terrain"), 0, 0, 0, 0, 0, 1, c.b, 0,
                          PlgFrkDoubleArray::Of(placement), 0, &result),
                      "IZULtoPlgFrk_QorEngineCreateTerrainFromBitmap");
        EXPECT_EQ(result, 12345);
        std::array<double, 3> at{};
        QOR_group_get_location(g, &at[0], &at[1], &at[2]);
        EXPECT_EQ(at, start);
    }
    int32_t groupsAfter = 0;
    for (int32_t h = QOR_group_get_first_group(); h != 0; h = QOR_group_get_next(h))
        ++groupsAfter;
    EXPECT_EQ(groupsAfter, groupsBefore);
    EXPECT_EQ(doubles, (std::array<double, 6>{7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(bytes, (std::array<uint8_t, 6>{9, 9, 9, 9, 9, 9}));
    ASSERT_TRUE(host->IZULtoPlgFrk_QORgroupsetlocation(g, PlgFrkDoubleArray::Of(good)).Succeeded());
    std::array<double, 3> at{};
    QOR_group_get_location(g, &at[0], &at[1], &at[2]);
    EXPECT_EQ(at, good);
}

// A plug-in renders its viewport and projects a point: the engine fills element 0 and 1 of an
// array indexed -1 to 1, the second and third elements in memory.
TEST_F(EnginePassThroughs, BoundsMinus1To1PassElement0AndUnknownWindowsAndBitmapsFailAsTheEngineSays) {
    int64_t window = 0;
    int32_t camera = 0, dc = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_GetCurrentViewPortHwnd(&window).Succeeded());
    ASSERT_TRUE(host->IZULtoPlgFrk_GetCurrentCamera(&camera).Succeeded());
    ASSERT_TRUE(host->IZULtoPlgFrk_QorEngineRender(window, camera, &dc).Succeeded());
    ASSERT_NE(dc, 0);
    ASSERT_EQ(QOR_camera_set_current(camera, window), 1);
    // A point straight ahead of the camera.
    std::array<double, 3> eye{}, ahead{};
    QOR_camera_get_location(camera, &eye[0], &eye[1], &eye[2]);
    QOR_camera_get_direction(camera, &ahead[0], &ahead[1], &ahead[2]);
    std::array<double, 3> point{eye[0] + 10 * ahead[0], eye[1] + 10 * ahead[1], eye[2] + 10 * ahead[2]};
    std::array<int32_t, 2> expected{-1, -1};
    const int32_t engine = QOR_engine_3D_point_to_2D(point.data(), expected.data());
    ASSERT_EQ(engine, 0);
    std::array<int32_t, 3> storage{-7, -7, -7};
    int32_t result = 99;
    ASSERT_TRUE(host->IZULtoPlgFrk_QORengine3Dpointto2D(PlgFrkDoubleArray::Of(point),
                                                        PlgFrkIntArray::OneDimension(storage.data(), 3, -1),
                                                        &result)
                    .Succeeded());
    EXPECT_EQ(result, engine);
    EXPECT_EQ(storage, (std::array<int32_t, 3>{-7, expected[0], expected[1]}));

    // Handles the plug-in makes up are the engine's to refuse: its failure values come back.
    for (const int64_t unknown : {int64_t{0}, int64_t{-1}, int64_t{0x7fffffff12345678}}) {
        for (auto render :
             {&IZULtoPlgFrk::IZULtoPlgFrk_QorEngineRender, &IZULtoPlgFrk::IZULtoPlgFrk_QorEngineRenderOnDc,
              &IZULtoPlgFrk::IZULtoPlgFrk_QorEngineRenderOnBitmap,
              &IZULtoPlgFrk::IZULtoPlgFrk_QorEngineRenderOnMemcdc}) {
            int32_t answer = -5;
            ASSERT_TRUE((host->*render)(unknown, camera, &answer).Succeeded());
            EXPECT_EQ(answer, 0);
        }
    }
    // So is a bitmap handle: no terrain from a bitmap the engine does not know.
    std::array<uint8_t, 3> rgb{10, 20, 30};
    std::array<double, 6> placement{0, 0, 0, 1, 1, 10};
    int32_t terrain = -5;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorEngineCreateTerrainFromBitmap(
                        QStringLiteral("Terrain"), 987654, 0, 0, 0, 0, 1, PlgFrkByteArray::Of(rgb), 0,
                        PlgFrkDoubleArray::Of(placement), 0, &terrain)
                    .Succeeded());
    EXPECT_EQ(terrain, 0);
    EXPECT_EQ(QOR_group_get_using_name("Terrain"), 0);
    int32_t memory = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorEngineRenderOnMemcdc(window, camera, &memory).Succeeded());
    EXPECT_NE(memory, 0);
    EXPECT_NE(memory, dc);
}

// The name comes into the plug-in's own text, which keeps its length: the name, its zero, then
// what the plug-in passed.
TEST_F(EnginePassThroughs, TheNameOfSlot55FillsTheTextOf255BlanksWhichKeepsItsLength) {
    const int32_t g = QOR_group_create("Lighthouse");
    QString name(255, QLatin1Char(' '));
    int32_t result = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QORentitygetname(g, name, 255, &result).Succeeded());
    EXPECT_EQ(result, 1);
    ASSERT_EQ(name.size(), 255);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Lighthouse")));
    EXPECT_EQ(name.at(10), QChar(0));
    EXPECT_EQ(name.mid(11), QString(255 - 11, QLatin1Char(' ')));
    EXPECT_EQ(name.left(name.indexOf(QChar(0))), QStringLiteral("Lighthouse"));

    // A size larger than the text: the engine may write that much, and the name comes back whole
    // instead of overrunning the plug-in's short text.
    QString shortText = QStringLiteral("ab");
    ASSERT_TRUE(host->IZULtoPlgFrk_QORentitygetname(g, shortText, 64, &result).Succeeded());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shortText.left(shortText.indexOf(QChar(0))), QStringLiteral("Lighthouse"));
    // A size smaller than the name: the engine cuts it.
    QString cut(20, QLatin1Char('x'));
    ASSERT_TRUE(host->IZULtoPlgFrk_QORentitygetname(g, cut, 5, &result).Succeeded());
    EXPECT_EQ(cut.left(cut.indexOf(QChar(0))), QStringLiteral("Ligh"));
    EXPECT_EQ(cut.size(), 20);
    // An unknown handle: the engine's 0 and its empty text.
    QString none(8, QLatin1Char('x'));
    ASSERT_TRUE(host->IZULtoPlgFrk_QORentitygetname(987654, none, 8, &result).Succeeded());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(none.at(0), QChar(0));
}

// Creation order decides the walk; pre-order would give another one. The hidden group is walked
// as any other; the father never.
TEST_F(EnginePassThroughs, Slots62And63WalkEveryIncludedGroupOnceInEngineOrderHiddenOnesIncluded) {
    const int32_t father = AddedGroup("Father");
    const int32_t outside = AddedGroup("Outside");
    const int32_t second = QOR_group_create("Second");
    const int32_t first = QOR_group_create("First");
    const int32_t grandchild = QOR_group_create("Grandchild");
    QOR_group_set_father_group(second, father);
    QOR_group_set_father_group(first, father);
    QOR_group_set_father_group(grandchild, second);
    int32_t flag = 1;
    ASSERT_TRUE(host->IZULtoPlgFrk_AddGroup(second, father, &flag).Succeeded());
    ASSERT_EQ(flag, 0);
    int32_t hidden = 1;
    ASSERT_TRUE(host->IZULtoPlgFrk_HideUnhideGroup(second, true, &hidden).Succeeded());
    ASSERT_EQ(QOR_group_is_disable(second), 1);

    EXPECT_EQ(WalkIncludingHidden(father), (std::vector<int32_t>{second, first, grandchild}));
    EXPECT_EQ(WalkIncludingHidden(second), std::vector<int32_t>{grandchild});
    // The engine's own walk (slots 60, 61) goes in its tree's order.
    std::vector<int32_t> engineWalk;
    int32_t g = 0;
    host->IZULtoPlgFrk_QORgroupgetfirstincludedgroup(father, &g);
    for (; g != 0 && engineWalk.size() < 10; host->IZULtoPlgFrk_QORgroupgetnextincludedgroup(father, g, &g))
        engineWalk.push_back(g);
    EXPECT_EQ(engineWalk.size(), 3u);

    int32_t result = -1;
    ASSERT_TRUE(host->IZULtoPlgFrk_QORgroupgetfirstincludedgroupIncludingHidden(first, &result).Succeeded());
    EXPECT_EQ(result, 0); // no group inside
    result = -1;
    ASSERT_TRUE(
        host->IZULtoPlgFrk_QORgroupgetnextincludedgroupIncludingHidden(father, outside, &result).Succeeded());
    EXPECT_EQ(result, 0); // current not inside father
    // The whole world below the root: every group there once, the root never.
    const std::vector<int32_t> world = WalkIncludingHidden(Doc().RootGroup);
    for (const int32_t each : {father, outside, second, first, grandchild})
        EXPECT_EQ(std::count(world.begin(), world.end(), each), 1);
    EXPECT_EQ(std::count(world.begin(), world.end(), Doc().RootGroup), 0);
}

// Texts by value reach the engine as copies: the plug-in's texts stay as they were.
TEST_F(EnginePassThroughs, TextsByValueStayTheSameAndAGroupMadeThroughTheEngineGetsNoNode) {
    QString name = QStringLiteral("Made by plug-in");
    const QString keep = name;
    int32_t g = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QORgroupcreate(name, &g).Succeeded());
    EXPECT_NE(g, 0);
    EXPECT_EQ(name, keep);
    QString asking = QStringLiteral("Plug-in");
    int32_t is = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QORgroupisgroup(g, asking, &is).Succeeded());
    EXPECT_EQ(is, 1);
    EXPECT_EQ(asking, QStringLiteral("Plug-in"));
    // Nothing of the editor's own follows the engine.
    EXPECT_FALSE(Nodes().HasNode(TreeNodeKey(1, g)));
}

// Saving through the engine writes the file and leaves the editor's unsaved mark, its caption and
// its world file alone; adding that file back adds it to the engine's world only.
TEST_F(EnginePassThroughs, SaveLeavesTheCaptionAndAddWorldLeavesTheTreesMarkersAndWorldSize) {
    const int32_t g = AddedGroup("Saved");
    const int32_t polygon = QOR_polygon_create();
    for (const std::array<double, 6>& p : {std::array<double, 6>{0, 0, 0, 0, 0, 1},
                                           {1, 0, 0, 1, 0, 1},
                                           std::array<double, 6>{1, 1, 0, 1, 1, 1}})
        QOR_polygon_add_point(polygon, p.data());
    QOR_polygon_set_group(polygon, g);
    UndoRedoStack()->MarkSavedStateUnreachable();
    form->UpdateCaption();
    const QString caption = form->windowTitle();
    const QString worldFile = Doc().CurrentWorldFile;
    ASSERT_TRUE(UndoRedoStack()->SaveRequired());
    ASSERT_TRUE(caption.endsWith(QStringLiteral("*]")));

    const QString file = dir.filePath(QStringLiteral("saved.kwd"));
    int32_t saved = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorEngineSave(file, g, 4611, &saved).Succeeded());
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    EXPECT_EQ(Doc().CurrentWorldFile, worldFile);

    const std::vector<QString> topNodes = Nodes().ChildKeys(QString());
    const std::vector<QString> savedNodes = Nodes().ChildKeys(TreeNodeKey(1, g));
    const double worldSize = Doc().WorldSize;
    const int32_t cameraMarkers = Doc().CameraMarkers->TotalCamGrps();
    const int32_t lightMarkers = Doc().LightMarkers->TotalLightGrps();
    std::array<double, 3> farAway{5000, 5000, 0};
    int32_t added = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorEngineAddWorld(file, QString(), QString(),
                                                     PlgFrkDoubleArray::Of(farAway), &added)
                    .Succeeded());
    ASSERT_NE(added, 0);
    EXPECT_EQ(QOR_group_is_group(added, nullptr), 1);
    std::array<double, 3> at{};
    QOR_group_get_location(added, &at[0], &at[1], &at[2]);
    EXPECT_EQ(at, farAway);
    EXPECT_FALSE(Nodes().HasNode(TreeNodeKey(1, added)));
    EXPECT_EQ(Nodes().ChildKeys(QString()), topNodes);
    EXPECT_EQ(Nodes().ChildKeys(TreeNodeKey(1, g)), savedNodes);
    EXPECT_EQ(Doc().WorldSize, worldSize);
    EXPECT_EQ(Doc().CameraMarkers->TotalCamGrps(), cameraMarkers);
    EXPECT_EQ(Doc().LightMarkers->TotalLightGrps(), lightMarkers);
    EXPECT_EQ(form->windowTitle(), caption);
    // A file that cannot be read: the engine's 0, and its reason as the last error.
    ASSERT_TRUE(host->IZULtoPlgFrk_QorEngineAddWorld(dir.filePath(QStringLiteral("missing.kwd")), QString(),
                                                     QString(), PlgFrkDoubleArray::Of(farAway), &added)
                    .Succeeded());
    EXPECT_EQ(added, 0);
    QString error;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorEngineGetLastError(&error).Succeeded());
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// The red pixels of the four viewports' last pictures (lit red: dimmer than full red).
int RedPixelsInTheViews(Form1& form) {
    int red = 0;
    for (int i = 0; i < 4; ++i) {
        const auto* view = static_cast<picWindow*>(form.picWindow(i));
        const uint8_t* bits = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        if (!view || QOR_engine_get_window_image(view->WindowHandle(), &bits, &w, &h, &stride) != 1)
            continue;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c =
                    reinterpret_cast<const uint32_t*>(bits + static_cast<ptrdiff_t>(y) * stride)[x];
                red += ((c >> 16) & 0xff) > 100 && ((c >> 8) & 0xff) < 40 && (c & 0xff) < 40;
            }
    }
    return red;
}

} // namespace

// What a plug-in does with the world through the pass-throughs alone: it builds a group with a
// polygon, moves and splits the polygon, renames it and the group, moves the group, and makes a
// light and a track. The engine's world has all of it; the views show it once the plug-in asks
// for a repaint.
TEST_F(EnginePassThroughs,
       APluginBuildsMovesSplitsRenamesAndAddsALightAndATrackAndTheViewsShowItAfterARepaint) {
    host->IZULtoPlgFrk_UpdateCameras();
    const int redBefore = RedPixelsInTheViews(*form);

    int32_t g = 0, p = 0, r = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QORgroupcreate(QStringLiteral("Slab"), &g).Succeeded());
    ASSERT_NE(0, g);
    ASSERT_TRUE(host->IZULtoPlgFrk_QORpolygoncreate(&p).Succeeded());
    const double corners[4][2] = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
    for (const auto& c : corners) {
        std::vector<double> point{c[0], c[1], 0, 0, 0, 100};
        ASSERT_TRUE(host->IZULtoPlgFrk_QORpolygonaddpoint(p, PlgFrkDoubleArray::Of(point), &r).Succeeded());
    }
    ASSERT_TRUE(host->IZULtoPlgFrk_QORpolygonsetgroup(p, g).Succeeded());
    ASSERT_TRUE(host->IZULtoPlgFrk_QORpolygonsetcolorfill(p, 255, 0, 0).Succeeded());
    // A second face turned the other way, so that the slab shows from above and below.
    int32_t under = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QORpolygoncreate(&under).Succeeded());
    for (int k = 3; k >= 0; --k) {
        std::vector<double> point{corners[k][0], corners[k][1], 0, 0, 0, 100};
        ASSERT_TRUE(
            host->IZULtoPlgFrk_QORpolygonaddpoint(under, PlgFrkDoubleArray::Of(point), &r).Succeeded());
    }
    ASSERT_TRUE(host->IZULtoPlgFrk_QORpolygonsetgroup(under, g).Succeeded());
    ASSERT_TRUE(host->IZULtoPlgFrk_QORpolygonsetcolorfill(under, 255, 0, 0).Succeeded());

    std::vector<double> step{0, 0, 5};
    ASSERT_TRUE(host->IZULtoPlgFrk_QorPolygonMove(p, PlgFrkDoubleArray::Of(step)).Succeeded());
    ASSERT_TRUE(host->IZULtoPlgFrk_QorPolygonMove(under, PlgFrkDoubleArray::Of(step)).Succeeded());
    std::vector<double> plane{1, 0, 0, 0}; // x = 0 cuts the top face in two
    int32_t front = 0, back = 0;
    ASSERT_TRUE(
        host->IZULtoPlgFrk_QorPolygonSplit(p, PlgFrkDoubleArray::Of(plane), front, back, &r).Succeeded());
    ASSERT_NE(0, front);
    ASSERT_NE(0, back);
    ASSERT_TRUE(host->IZULtoPlgFrk_QORpolygonsetname(front, QStringLiteral("East half"), &r).Succeeded());
    ASSERT_TRUE(host->IZULtoPlgFrk_QorGroupSetName(g, QStringLiteral("Moved slab")).Succeeded());
    std::vector<double> groupStep{0, 0, 10};
    ASSERT_TRUE(host->IZULtoPlgFrk_QorGroupMove(g, PlgFrkDoubleArray::Of(groupStep), 0).Succeeded());
    int32_t light = 0, track = 0;
    std::vector<double> at{0, 0, 60};
    ASSERT_TRUE(host->IZULtoPlgFrk_QorLightCreate(QStringLiteral("Lamp"), PlgFrkDoubleArray::Of(at), &light)
                    .Succeeded());
    std::vector<double> rail{-40, 0, 30, 0, 0, 30, 40, 0, 30};
    ASSERT_TRUE(
        host->IZULtoPlgFrk_QorTrackCreate(QStringLiteral("Rail"), 0, PlgFrkDoubleArray::Of(rail), 3, &track)
            .Succeeded());

    // The engine's world.
    EXPECT_EQ(g, QOR_group_get_using_name("Moved slab"));
    QString name;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorPolygonGetName(front, &name).Succeeded());
    EXPECT_EQ(QStringLiteral("East half"), name);
    EXPECT_EQ(g, QOR_polygon_get_group(front));
    EXPECT_EQ(g, QOR_polygon_get_group(back));
    for (const int32_t half : {front, back})
        for (int32_t q = QOR_polygon_get_first_point(half); q != 0; q = QOR_point_get_next_point(q)) {
            double xyz[3] = {};
            QOR_point_get_xyz(q, xyz);
            EXPECT_DOUBLE_EQ(15, xyz[2]);
            EXPECT_TRUE(half == front ? xyz[0] >= -1e-9 : xyz[0] <= 1e-9) << xyz[0];
        }
    ASSERT_TRUE(host->IZULtoPlgFrk_QorLightGetName(light, &name).Succeeded());
    EXPECT_EQ(QStringLiteral("Lamp"), name);
    ASSERT_TRUE(host->IZULtoPlgFrk_QorTrackGetName(track, &name).Succeeded());
    EXPECT_EQ(QStringLiteral("Rail"), name);
    EXPECT_EQ(3, QOR_track_get_number_of_points(track));

    // The editor's pictures change only when the plug-in asks for them.
    EXPECT_EQ(redBefore, RedPixelsInTheViews(*form));
    ASSERT_TRUE(host->IZULtoPlgFrk_UpdateCameras().Succeeded());
    EXPECT_GT(RedPixelsInTheViews(*form), redBefore + 100);
}

// A plug-in converts a DirectX mesh into a world file through the host; the world in the editor
// stays as it was.
TEST_F(EnginePassThroughs, APluginConvertsAMeshFileIntoAWorldFileAndTheOpenWorldStays) {
    const QString mesh = dir.filePath(QStringLiteral("wedge.x"));
    {
        QFile x(mesh);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write("xof 0302txt 0032\n"
                "Frame Wedge {\n"
                "  Mesh WedgeMesh {\n"
                "    3; 0.0; 0.0; 0.0;, 0.0; 1.0; 0.0;, 1.0; 0.0; 0.0;;\n"
                "    1; 3; 0, 1, 2;;\n"
                "  }\n"
                "}\n");
    }
    const auto groups = [] {
        int32_t n = 0;
        for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
            ++n;
        return n;
    };
    const int32_t before = groups();
    int32_t converted = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorUtilitiesConvert3dFormats(QStringLiteral("wedge.x"), dir.path(),
                                                                dir.path(), QStringLiteral("wedge.kwd"), 0,
                                                                &converted)
                    .Succeeded());
    EXPECT_EQ(1, converted);
    EXPECT_EQ(before, groups());
    QFile world(dir.filePath(QStringLiteral("wedge.kwd")));
    ASSERT_TRUE(world.open(QIODevice::ReadOnly));
    EXPECT_GT(world.size(), 0);
    // What cannot be read is the engine's failure, handed back as it is.
    ASSERT_TRUE(host->IZULtoPlgFrk_QorUtilitiesConvert3dFormats(QStringLiteral("missing.x"), dir.path(),
                                                                dir.path(), QStringLiteral("none.kwd"), 0,
                                                                &converted)
                    .Succeeded());
    EXPECT_EQ(0, converted);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.kwd"))));
}
