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
#include "scene/WorkspaceEditMode.h"

namespace {

const QString kForm = QStringLiteral("Form1");
// The Edit Group tab of the workspace panel.
constexpr int32_t kEditGroupTab = 1;

// Whether the selection before the current one has been hidden since: hiding ends with nothing
// selected, the hidden selection kept as the previous one.
bool PreviousSelectionHidden() {
    switch (Sel().PrevSelectedEntityType()) {
    case EntityGroup:
        return IsGrpHidden(Sel().PrevSelectedEntity());
    case EntityCamera:
        return IsCamHidden(Sel().PrevSelectedEntity());
    case EntityLight:
        return IsLightHidden(Sel().PrevSelectedEntity());
    case EntityMultiple: {
        const MultipleSelection& set = Sel().PrevSelObjects();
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

// Nothing is selected after a delete, and the previous selection is forgotten: a plug-in that asks
// for it is not to be handed what went. The dispatcher still follows from the entity deleted, so
// its frame and mark go.
void SelectNothingForgettingPrevious(int32_t handle) {
    Sel().SelectForgettingPrevious(EntityNone, handle);
}

} // namespace

void DeleteSelected() {
    TraceFailuresOf(kForm, "DeleteSelected", [] {
        EntityHost& host = RequireEntityHost();
        switch (Sel().SelectedEntityType()) {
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
        if (Sel().SelectedEntityType() != EntityGroup)
            return;
        // The group's selection goes with it; the selection of nothing follows.
        Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
        const int32_t group = Sel().SelectedEntity();
        DeleteGroup(group);
        SelectNothingForgettingPrevious(group);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void mnuLightMenuDelete_Click() {
    ReportFailuresOf(kForm, "mnuLightMenuDelete_Click", [] {
        if (Sel().SelectedEntityType() != EntityLight)
            return;
        const int32_t light = Sel().SelectedEntity();
        DeleteLight(light);
        // The light tree shows its folder as it follows the light leaving; the light's panel goes
        // with the selection.
        SelectNothingForgettingPrevious(light);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void mnuCamTrkBkMenuDelete_Click() {
    ReportFailuresOf(kForm, "mnuCamTrkBkMenuDelete_Click", [] {
        // Every way here has the entity selected: the Delete command by the selection, the tree's
        // pop-up by the right click on the node, which selects it as a left click does.
        const int32_t handle = Sel().SelectedEntity();
        switch (Sel().SelectedEntityType()) {
        case EntityCamera:
            DeleteCamera(handle);
            break;
        case EntityTrack:
            DeleteTrack(handle);
            break;
        case EntityBackground:
            DeleteBkg(handle);
            break;
        default:
            throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
        }
        // The camera tree shows the entity's folder as it follows the entity leaving; its frame
        // goes with the selection.
        SelectNothingForgettingPrevious(handle);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}
