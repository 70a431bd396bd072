#pragma once

// A world for the selection's logic without a window: a root group with two top-level squares
// (A at x = -5, B at x = 5, each 2 × 2 in the plane z = 0), a camera and a light with their
// markers, the selection sets and an undo stack, a host that writes down what the dispatcher asks
// of the main window and tells the scene hub, and a top-down projection in place of the engine's (world (x,
// y) on pixel (100 + 10x, 100 − 10y)).
#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/LocaleResources.h"
#include "app/Notifier.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCorners.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "selection/SelectionHost.h"
#include "support/SelectionSetup.h"
#include "tests/scene/OverlayRecorder.h"
#include "tests/scene/RecordedTreeNodes.h"
#include "tests/scene/SelectionFixture.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QHash>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Entries 1 to count of a selection list.
inline std::vector<int32_t> Listed(const SelectionArray& list, int32_t count) {
    std::vector<int32_t> v;
    for (int32_t i = 1; i <= count; ++i)
        v.push_back(list[static_cast<std::size_t>(i)]);
    return v;
}

class RecordingSelectionHost : public SelectionHost {
public:
    RecordingSelectionHost() {
        SetSelectionHost(this);
        SceneHub& hub = GetSceneHub();
        Listen(hub.EntityDeselected, [this](int32_t kind, int32_t handle) {
            calls.push_back("dehighlight " + TreeNodeKey(kind, handle).toStdString());
        });
        Listen(hub.EntitySelected, [this](int32_t kind, int32_t handle) {
            calls.push_back("highlight " + TreeNodeKey(kind, handle).toStdString());
        });
        Listen(hub.SelectedKindLeft, [this](int32_t previousKind, int32_t newKind) {
            calls.push_back("leave " + std::to_string(previousKind) + ">" + std::to_string(newKind));
        });
        Listen(hub.SelectedEntityEntered,
               [this](int32_t kind, int32_t) { calls.push_back("enter " + std::to_string(kind)); });
        Listen(hub.SelectionFollowed, [this] { calls.push_back("group menu and status bar"); });
        Listen(hub.SelectedPolygonsChanged, [this] { calls.push_back("polygon panel"); });
        Listen(hub.SelectedEntityChanged, [this] { calls.push_back("plug-ins"); });
        Listen(hub.PolygonCountsChanged, [this] { calls.push_back("polygon counts"); });
        Listen(hub.ViewsNeedRedraw, [this](int32_t index) {
            calls.push_back(index == kAllViews ? "repaint all" : "repaint " + std::to_string(index));
        });
        StatusLine& status = GetStatusLine();
        Listen(status.ProgressModeChanged,
               [this](bool on) { calls.push_back(on ? "progress on" : "progress off"); });
        Listen(status.ProgressMaxChanged, [this](int32_t max) { progressMax = max; });
        Listen(status.ProgressCurrentChanged, [this](int32_t value) { progressValue = value; });
    }
    ~RecordingSelectionHost() override { SetSelectionHost(nullptr); }

    bool CameraPanelShowing() const override { return cameraPanelShowing; }
    void AimFocusedViewportAtGroup(int32_t group) override {
        calls.push_back("aim " + std::to_string(group));
    }
    bool IsHidden(int32_t kind, int32_t handle) const override { return hidden.contains({kind, handle}); }
    void LookThroughCamera(int32_t index, int32_t camera, const QString& name) override {
        calls.push_back("look through " + std::to_string(camera) + " " + name.toStdString() + " in " +
                        std::to_string(index));
    }
    QWidget* DialogOwner() override { return nullptr; }

    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    std::vector<std::string> calls;
    bool cameraPanelShowing = false;
    std::set<std::pair<int32_t, int32_t>> hidden; // (kind, handle)
    int32_t progressMax = 0;
    int32_t progressValue = 0;

private:
    // A notice is written down only while this is the host, as a main window listens only while
    // it is loaded.
    template <class... Args, class Fn> void Listen(Notifier<Args...>& notifier, Fn fn) {
        listening_.push_back(notifier.Connect([this, fn](Args... args) {
            if (GetSelectionHost() == this)
                fn(args...);
        }));
    }
    std::vector<Connection> listening_;
};

// The scene trees as the document's nodes, without widgets, empty for each test.
using FakeSceneTrees = RecordedTreeNodes;

class SelectionTestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        AsyncKeyState::Instance().Clear();
        savedRoot = Doc().RootGroup;
        Doc().RootGroup = QOR_group_create("the_world");
        a = SquareGroupAt(-5, "A");
        b = SquareGroupAt(5, "B");
        QOR_group_set_father_group(a, Doc().RootGroup);
        QOR_group_set_father_group(b, Doc().RootGroup);
        Doc().WorldSize = 10;
        Doc().CameraMarkers = std::make_unique<CameraGrp>();
        Doc().LightMarkers = std::make_unique<LightGrp>();
        cam = QOR_camera_create("cam");
        QOR_camera_set_location(cam, 0, 8, 0);
        QOR_camera_set_save_flag(cam, 1);
        Doc().CameraMarkers->Add(cam);
        const Vector3D lightAt{0, -8, 0};
        light = QOR_light_create("lamp", lightAt.data());
        QOR_light_set_save_flag(light, 1);
        Doc().LightMarkers->Add(light, 1);
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        EditTestPrevSelObjects([](MultipleSelection& set) { set.Reset(); });
        Sel().MakeSelBoundingBox();
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        SetTestPrevSelection(0, Sel().PrevSelectedEntity());
        SetTestPrevSelection(Sel().PrevSelectedEntityType(), 0);
        Sel().SetSelectedPoints({});
        Sel().SetSelectedPolygons({});
    }
    void TearDown() override {
        AsyncKeyState::Instance().Clear();
        UndoRedoStack().reset();
        Sel().ReleaseSelBoundingBox();
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        EditTestPrevSelObjects([](MultipleSelection& set) { set.Reset(); });
        Doc().CameraMarkers.reset();
        Doc().LightMarkers.reset();
        Doc().RootGroup = savedRoot;
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        SetTestPrevSelection(0, Sel().PrevSelectedEntity());
        SetTestPrevSelection(Sel().PrevSelectedEntityType(), 0);
        QOR_engine_close();
    }

    // The pixel rectangle around world x from x0 to x1 and y from y0 to y1.
    static SelectionCorners WorldRect(double x0, double y0, double x1, double y1) {
        return {static_cast<int32_t>(100 + 10 * x0), static_cast<int32_t>(100 - 10 * y1),
                static_cast<int32_t>(100 + 10 * x1), static_cast<int32_t>(100 - 10 * y0)};
    }

    int32_t savedRoot = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t cam = 0;
    int32_t light = 0;
    RecordingSelectionHost host;
    OverlayRecorder projection;
};

// The test world with a sub group of A and the scene trees listing it: A (with the child below
// it) and B at the top level of the group tree, the camera below "CAMERA", the light below
// "LIGHT".
class SceneTreesTestWorld : public SelectionTestWorld {
protected:
    void SetUp() override {
        SelectionTestWorld::SetUp();
        SetAppLCID(409);
        child = QOR_group_create("child");
        QOR_group_set_father_group(child, a);
        trees.AddNode({}, TreeNodeKey(EntityGroup, a), "A", "Group");
        trees.AddNode(TreeNodeKey(EntityGroup, a), TreeNodeKey(EntityGroup, child), "child", "Group");
        trees.AddNode({}, TreeNodeKey(EntityGroup, b), "B", "Group");
        trees.AddNode({}, "CAMERA", "Cameras", "Folder");
        trees.AddNode("CAMERA", TreeNodeKey(EntityCamera, cam), "cam", "Cam");
        trees.AddNode({}, "LIGHT", "Lights", "Folder");
        trees.AddNode("LIGHT", TreeNodeKey(EntityLight, light), "lamp", "Light");
    }

    FakeSceneTrees trees;
    int32_t child = 0;
};
