#pragma once

// A world for the track commands without a window: the message table in English, the overlay
// pens, an undo stack with a recording undo host, scene-tree nodes held in a table, a host that
// writes down what the commands ask of the main window, and a top-down projection in place of
// the engine's (world (x, y) on pixel (100 + 10x, 100 - 10y)), under which points with z above 0
// are reported as not projectable (code 2).
#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "entities/TrackHost.h"
#include "entities/TrackLaying.h"
#include "entities/formCreateTrack.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/OverlayPens.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "support/SelectionSetup.h"
#include "tests/scene/OverlayRecorder.h"
#include "tests/scene/RecordedTreeNodes.h"
#include "tests/undo/UndoFixture.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QHash>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class RecordingTrackHost : public TrackHost {
public:
    // Repaints are heard on the scene hub, in their place among the host's calls.
    Connection repaints =
        GetSceneHub().ViewsNeedRedraw.Connect([this](int32_t) { calls.push_back("repaint"); });
    // So is the selection dispatcher, while this is the host.
    Connection dispatcher = GetSceneHub().SelectionSet.Connect([this] {
        if (GetTrackHost() == this)
            calls.push_back("dispatcher");
    });
    void SetViewportCursor(const QString& name) override { cursor = name.toStdString(); }
    void SelectToolMode(int toolMode) override {
        ToolMode = toolMode;
        calls.push_back("tool " + std::to_string(toolMode));
    }
    Vector3D SnapOnFocusedGrid(int32_t x, int32_t y) override {
        calls.push_back("snap " + std::to_string(x) + "," + std::to_string(y));
        return gridPoint;
    }
    QWidget* MainWindow() override { return nullptr; }

    std::vector<std::string> calls;
    std::string cursor;
    Vector3D gridPoint{7, 8, 0};
};

// The trees' nodes as a table of key, parent and text.
using TrackTreeNodes = RecordedTreeNodes;

class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        SetAppLCID(409);
        AsyncKeyState::Instance().Clear();
        CreateOverlayPens();
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        SetUndoHost(&undoHost);
        nodes.AddNode(QString(), QStringLiteral("TRACK"), QStringLiteral("Tracks"), QStringLiteral("Folder"));
        SetTrackHost(&host);
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        SetTestPrevSelection(0, Sel().PrevSelectedEntity());
        SetTestPrevSelection(Sel().PrevSelectedEntityType(), 0);
        Sel().SetSelectedTrackPoints({});
        ToolMode = 0;
        formCreateTrack::CustomMode = false;
        Doc().WorldSize = 100;
        UseTrackMode(true);
        // Points above the plane z = 0 are out of the picture.
        EngineProjection::Replace(
            [this](const Vector3D& a, const Vector3D& b, ScreenPoint& s1, ScreenPoint& s2) {
                s1 = recorder.ToScreen(a);
                s2 = recorder.ToScreen(b);
                return edgeAnswer;
            },
            [this](const Vector3D& p, ScreenPoint& s) {
                s = recorder.ToScreen(p);
                return p[2] > 0 ? 2 : 0;
            });
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            questions.push_back(r.prompt.toStdString());
            return answer;
        });
    }
    void TearDown() override {
        ResetCustomTrk();
        SetMsgBoxResponder(nullptr);
        SetWorkspaceEditModeSource(nullptr);
        SetTrackHost(nullptr);
        SetUndoHost(nullptr);
        UndoRedoStack().reset();
        DeleteOverlayPens();
        AsyncKeyState::Instance().Clear();
        formCreateTrack::CustomMode = false;
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        Sel().SetSelectedTrackPoints({});
        QOR_engine_close();
    }

    // The workspace on the camera/track/background tab in the "Point" mode, or in "Track".
    void UseTrackMode(bool points, int32_t tab = 2) {
        mode = {};
        mode.WorkspaceTab = tab;
        mode.cmbTrackPoint = points ? gStr[6] : QStringLiteral("Track");
        SetWorkspaceEditModeSource([this] { return mode; });
    }

    // A track through the given points (x, y, z each), made the selection; no point selected.
    int32_t SelectTrack(const std::vector<double>& xyz, bool cyclic) {
        const int32_t track =
            QOR_track_create("t", cyclic ? 1 : 0, xyz.data(), static_cast<int32_t>(xyz.size() / 3));
        SetTestSelection(EntityTrack, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), track);
        // As the selection dispatcher tells every selection change.
        GetSceneHub().SelectionChanged.Emit();
        return track;
    }

    static std::vector<Vector3D> PointsOf(int32_t track) {
        std::vector<Vector3D> v(static_cast<std::size_t>(QOR_track_get_number_of_points(track)));
        for (std::size_t i = 0; i < v.size(); ++i)
            QOR_track_get_point(track, static_cast<int32_t>(i), v[i].data());
        return v;
    }

    static std::vector<int32_t> SelectedIndexes() {
        return {Sel().SelTrackPtsArray().begin() + 1,
                Sel().SelTrackPtsArray().begin() + 1 + Sel().NumOfSelTrackPts()};
    }

    OverlayRecorder recorder;
    RecordingHost undoHost;
    TrackTreeNodes nodes;
    RecordingTrackHost host;
    WorkspaceEditMode mode;
    int32_t edgeAnswer = 0;
    int answer = vbYes;
    std::vector<std::string> questions;
};
