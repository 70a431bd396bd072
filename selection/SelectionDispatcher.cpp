/*
 * Holds the window the selection reports to and turns each SelectionSet notice of the scene hub
 * into the notices that other parts follow. Registering a host connects the dispatcher, and
 * registering null replaces that connection with an empty one. A change of entity goes out in a
 * fixed order: the tree marks, the kind left, the entity entered, then the general notices. Undo
 * is apart from this path: RecordSelectionChange has to be called for it.
 */
#include "selection/SelectionDispatcher.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "math/AppError.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionMarks.h"
#include "scene/SelectionState.h"
#include "selection/SelectionHost.h"
#include "undo/SelectionUndo.h"

namespace {

const QString kForm = QStringLiteral("Form1");
SelectionHost* gHost = nullptr;
// The dispatcher follows the selections the commands set while there is a window to follow
// them in.
Connection gSelectionSet;

} // namespace

void SetSelectionHost(SelectionHost* host) {
    gHost = host;
    gSelectionSet =
        host ? GetSceneHub().SelectionSet.Connect([] { ThingsToDoOnSelectedEntityChange(); }) : Connection();
}

SelectionHost* GetSelectionHost() {
    return gHost;
}

SelectionHost& RequireSelectionHost() {
    if (!gHost)
        throw AppError(errInternal, QStringLiteral("The selection has no main window to report to."));
    return *gHost;
}

void ThingsToDoOnSelectedEntityChange() {
    TraceFailuresOf(kForm, "ThingsToDoOnSelectedEntityChange", [] {
        SelectionHost& host = RequireSelectionHost();
        SceneHub& hub = GetSceneHub();
        // Selecting the same entity again skips this block, and only the two closing notices are
        // sent.
        if (Sel().SelectionNamesAnother()) {
            treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected();
            hub.SelectedKindLeft.Emit(Sel().LeftEntityType(), Sel().SelectedEntityType());
            const int32_t h = Sel().SelectedEntity();
            switch (Sel().SelectedEntityType()) {
            case EntityGroup:
                hub.SelectedEntityEntered.Emit(EntityGroup, h);
                // A key state is negative while the key is held, so both keys must be down at this
                // moment.
                if (GetAsyncKeyState(vkControl) < 0 && GetAsyncKeyState(vkShift) < 0)
                    host.AimFocusedViewportAtGroup(h);
                break;
            case EntityCamera: {
                // A camera replacing a camera on the panel already up only refreshes its values.
                const bool panelUp = host.CameraPanelShowing();
                // The panel state is read before this notice, since a listener may bring the panel
                // up while handling it.
                hub.SelectedEntityEntered.Emit(EntityCamera, h);
                // This leaves the whole lambda, so the three notices below are not sent either.
                if (panelUp)
                    return;
                hub.ViewsNeedRedraw.Emit(kAllViews);
                break;
            }
            case EntityBackground:
                hub.SelectedEntityEntered.Emit(EntityBackground, h);
                break;
            case EntityMultiple:
                hub.SelectedEntityEntered.Emit(EntityMultiple, h);
                break;
            default:
                hub.SelectedEntityEntered.Emit(Sel().SelectedEntityType(), h);
                break;
            }
            hub.SelectedEntityChanged.Emit();
        }
        hub.SelectionFollowed.Emit();
        hub.SelectionChanged.Emit();
    });
}

void RecordSelectionChange() {
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    if (!IsSelectionUnchanged())
        PushSelectionChange();
}
