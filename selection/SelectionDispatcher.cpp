#include "selection/SelectionDispatcher.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "scene/BoundingBox.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "selection/SelectionCentres.h"
#include "selection/SelectionHost.h"
#include "undo/SelectionUndo.h"

namespace {

const QString kForm = QStringLiteral("Form1");

struct TreeNode {
    SceneTree tree;
    QString key;
};

// Node keys are the kind's prefix followed by the decimal handle.
TreeNode NodeOf(int32_t handle, int32_t kind) {
    const QString number = QString::number(handle);
    switch (kind) {
    case EntityGroup:
        return {SceneTree::GroupView, QStringLiteral("Group") + number};
    case EntityCamera:
        return {SceneTree::CamTrackBK, QStringLiteral("Camera") + number};
    case EntityTrack:
        return {SceneTree::CamTrackBK, QStringLiteral("Track") + number};
    case EntityLight:
        return {SceneTree::Light, QStringLiteral("Light") + number};
    case EntityBackground:
        return {SceneTree::CamTrackBK, QStringLiteral("Background") + number};
    default:
        throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    }
}

bool HasNode(int32_t kind) {
    return kind != EntityNone && kind != EntityMultiple;
}

} // namespace

void treeViewHighlightNode(int32_t handle, int32_t kind) {
    TraceFailuresOf(kForm, "treeViewHighlightNode", [&] {
        if (handle == Doc().RootGroup)
            return;
        const TreeNode node = NodeOf(handle, kind);
        RequireSelectionHost().HighlightTreeNode(node.tree, node.key);
    });
}

void treeViewDeHighlightNode(int32_t handle, int32_t kind) {
    TraceFailuresOf(kForm, "treeViewDeHighlightNode", [&] {
        if (handle == Doc().RootGroup)
            return;
        const TreeNode node = NodeOf(handle, kind);
        RequireSelectionHost().DeHighlightTreeNode(node.tree, node.key);
    });
}

void treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected() {
    TraceFailuresOf(kForm, "treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected", [] {
        if (HasNode(Doc().PrevSelectedEntityType))
            treeViewDeHighlightNode(Doc().PrevSelectedEntity, Doc().PrevSelectedEntityType);
        if (HasNode(Doc().SelectedEntityType))
            treeViewHighlightNode(Doc().SelectedEntity, Doc().SelectedEntityType);
    });
}

void ThingsToDoOnSelectedEntityChange() {
    TraceFailuresOf(kForm, "ThingsToDoOnSelectedEntityChange", [] {
        SelectionHost& host = RequireSelectionHost();
        host.ResetLightPanel();
        if (!IsSelectionUnchanged()) {
            Doc().NumOfSelPts = 0;
            Doc().NumOfSelPols = 0;
            Doc().NumOfSelPolsRelatedPts = 0;
            treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected();
            host.LeaveEntityPanel(Doc().PrevSelectedEntityType, Doc().SelectedEntityType);
            const int32_t h = Doc().SelectedEntity;
            switch (Doc().SelectedEntityType) {
            case EntityGroup:
                if (Doc().SelBoundingBox)
                    Doc().SelBoundingBox->Initialize(h);
                host.EnterEntityPanel(EntityGroup, h);
                if (Doc().SelObjects) {
                    Doc().SelObjects->Reset();
                    Doc().SelObjects->AddGrpHandles(h);
                }
                if (GetAsyncKeyState(vkControl) < 0 && GetAsyncKeyState(vkShift) < 0)
                    host.AimFocusedViewportAtGroup(h);
                break;
            case EntityCamera:
                // A camera replacing a camera only refreshes the panel's values.
                if (!host.EnterEntityPanel(EntityCamera, h))
                    return;
                GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
                break;
            case EntityBackground:
                if (Doc().SelObjects)
                    Doc().SelObjects->Reset();
                host.EnterEntityPanel(EntityBackground, h);
                break;
            case EntityMultiple:
                host.EnterEntityPanel(EntityMultiple, h);
                ComputeSelObjsAvgCenter();
                break;
            default:
                host.EnterEntityPanel(Doc().SelectedEntityType, h);
                break;
            }
            GetSceneHub().SelectedEntityChanged.Emit();
        }
        host.mnuGroup_ShowOnlyRelavant();
        GetSceneHub().PolygonCountsChanged.Emit();
        GetSceneHub().SelectionChanged.Emit();
    });
}

void FinishSelectionChange() {
    ThingsToDoOnSelectedEntityChange();
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    if (!IsSelectionUnchanged())
        PushSelectionChange();
}

void ChangeSelection(const std::function<void()>& setNewSelection) {
    SetPrevSelEntityToCurrSelEntity();
    setNewSelection();
    FinishSelectionChange();
}
