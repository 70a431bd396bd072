#include "entities/DeleteCommand.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/StatusLine.h"
#include "entities/EntityDelete.h"
#include "entities/EntityHost.h"
#include "entities/MultipleDelete.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "undo/ActionSelect.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

namespace {

const QString kForm = QStringLiteral("Form1");
// The Edit Group tab of the workspace panel.
constexpr int32_t kEditGroupTab = 1;

// Makes the entity the selection before it is deleted, with an undo entry of code 1 unless it
// already is: undoing the delete and then that entry gives the earlier selection back.
void SelectForDelete(int32_t kind, int32_t handle) {
    if (Doc().SelectedEntityType == kind && Doc().SelectedEntity == handle)
        return;
    SetPrevSelEntityToCurrSelEntity();
    Doc().SelectedEntityType = kind;
    Doc().SelectedEntity = handle;
    auto entry = NewUndoEntry(ActionCode::SelectObj);
    entry->Record<ActionSelect>()->SetNewSelToCurrSel();
    entry->Record<ActionSelect>()->SetOldSelToPrevSel();
    PushUndoEntry(std::move(entry));
}

// Whether the selection before the current one has been hidden since: hiding ends with nothing
// selected, the hidden selection kept as the previous one.
bool PreviousSelectionHidden() {
    switch (Doc().PrevSelectedEntityType) {
    case EntityGroup:
        return IsGrpHidden(Doc().PrevSelectedEntity);
    case EntityCamera:
        return IsCamHidden(Doc().PrevSelectedEntity);
    case EntityLight:
        return IsLightHidden(Doc().PrevSelectedEntity);
    case EntityMultiple: {
        if (!Doc().PrevSelObjects)
            return false;
        const MultipleSelection& set = *Doc().PrevSelObjects;
        for (int32_t i = 1; i <= set.NumOfGrps(); ++i)
            if (IsGrpHidden(set.GetGrp(i)))
                return true;
        for (int32_t i = 1; i <= set.NumOfCams(); ++i)
            if (IsCamHidden(set.GetCam(i)))
                return true;
        for (int32_t i = 1; i <= set.NumOfLights(); ++i)
            if (IsLightHidden(set.GetLight(i)))
                return true;
        return false;
    }
    default:
        return false;
    }
}

// What the status bar says when Delete finds nothing selected.
QString NothingDeletedNotice() {
    return GetLocaleString(PreviousSelectionHidden() ? 641 : 642);
}

} // namespace

void DeleteSelected() {
    TraceFailuresOf(kForm, "DeleteSelected", [] {
        EntityHost& host = RequireEntityHost();
        switch (Doc().SelectedEntityType) {
        case EntityGroup: {
            const WorkspaceEditMode mode = GetWorkspaceEditMode();
            if (mode.WorkspaceTab == kEditGroupTab && mode.cmbObj == gStr[4]) {
                if (mode.cmbObjEditGeom == gStr[6])
                    host.cmdEditPtDelete_Click();
                else if (mode.cmbObjEditGeom == gStr[10])
                    host.cmdDeletePol_Click();
            } else {
                mnuGroupMenuDelete_Click();
            }
            break;
        }
        case EntityCamera:
        case EntityTrack:
        case EntityBackground:
            // The tree's node of the selection, as the dispatcher marks it, names what goes.
            host.SelectTreeNode(TreeNodeKey(Doc().SelectedEntityType, Doc().SelectedEntity));
            mnuCamTrkBkMenuDelete_Click();
            break;
        case EntityLight:
            mnuLightMenuDelete_Click();
            break;
        case EntityMultiple:
            DeleteMultiple();
            break;
        default:
            GetStatusLine().ShowNotice(NothingDeletedNotice());
            break;
        }
    });
}

void mnuGroupMenuDelete_Click() {
    ReportFailuresOf(kForm, "mnuGroupMenuDelete_Click", [] {
        if (Doc().SelectedEntityType != EntityGroup)
            return;
        Doc().NumOfSelPtsPols = 0;
        Doc().NumOfSelPts = 0;
        Doc().NumOfSelPols = 0;
        const int32_t group = Doc().SelectedEntity;
        DeleteGroup(group);
        Doc().SelectedEntityType = EntityNone;
        Doc().PrevSelectedEntityType = EntityNone;
        GetSceneHub().SelectionSet.Emit();
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void mnuLightMenuDelete_Click() {
    ReportFailuresOf(kForm, "mnuLightMenuDelete_Click", [] {
        if (Doc().SelectedEntityType != EntityLight)
            return;
        DeleteLight(Doc().SelectedEntity);
        Doc().SelectedEntityType = EntityNone;
        Doc().PrevSelectedEntityType = EntityNone;
        EntityHost& host = RequireEntityHost();
        host.SelectTreeNode(QStringLiteral("LIGHT"));
        host.LightTreeNodeClick(QStringLiteral("LIGHT"));
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void mnuCamTrkBkMenuDelete_Click() {
    ReportFailuresOf(kForm, "mnuCamTrkBkMenuDelete_Click", [] {
        EntityHost& host = RequireEntityHost();
        const QString key = host.CamTreeSelectedKey();
        const QString parent = host.CamTreeSelectedParentKey();
        if (parent.isEmpty())
            throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
        // The entity is the node's own: two entities of one name are told apart by the key.
        const int32_t handle = TreeNodeHandle(key);
        if (parent == QLatin1String("CAMERA")) {
            SelectForDelete(EntityCamera, handle);
            DeleteCamera(handle);
            host.SelectTreeNode(parent);
            host.CamTreeNodeClick(parent);
        } else if (parent == QLatin1String("TRACK")) {
            SelectForDelete(EntityTrack, handle);
            DeleteTrack(handle);
        } else if (parent == QLatin1String("BACKGROUND")) {
            SelectForDelete(EntityBackground, handle);
            DeleteBkg(handle);
            host.SelectTreeNode(parent);
            host.CamTreeNodeClick(parent);
        }
        // Through the document, so the frame of what went comes down with the selection.
        Doc().SetSelection(EntityNone, Doc().SelectedEntity);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}
