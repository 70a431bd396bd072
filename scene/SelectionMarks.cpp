/*
 * Announces through the scene hub's signals which tree node gains or loses the selection mark. The
 * two single-node functions filter through Marked before emitting, and the combined one calls them
 * for the selection just left and then for the current one.
 */
#include "scene/SelectionMarks.h"

#include "app/ErrorHandling.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"

namespace {

const QString kForm = QStringLiteral("Form1");

// Screens out the two kinds that Marked would reject with an error, though they are ordinary
// selection states.
bool HasNode(int32_t kind) {
    return kind != EntityNone && kind != EntityMultiple;
}

// Whether the entity has a node to mark: the root group has none; a kind no tree lists is the
// caller's fault.
bool Marked(int32_t handle, int32_t kind) {
    // The root group is turned away quietly, before the kind is looked at, so marking it emits
    // nothing and raises nothing.
    if (handle == Doc().RootGroup)
        return false;
    switch (kind) {
    case EntityGroup:
    case EntityCamera:
    case EntityTrack:
    case EntityLight:
    case EntityBackground:
        return true;
    default:
        throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    }
}

} // namespace

void treeViewHighlightNode(int32_t handle, int32_t kind) {
    TraceFailuresOf(kForm, "treeViewHighlightNode", [&] {
        if (Marked(handle, kind))
            GetSceneHub().EntitySelected.Emit(kind, handle);
    });
}

void treeViewDeHighlightNode(int32_t handle, int32_t kind) {
    TraceFailuresOf(kForm, "treeViewDeHighlightNode", [&] {
        if (Marked(handle, kind))
            GetSceneHub().EntityDeselected.Emit(kind, handle);
    });
}

void treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected() {
    TraceFailuresOf(kForm, "treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected", [] {
        // The old mark goes first: if both selections name the same entity, the last signal sent
        // is still EntitySelected.
        if (HasNode(Sel().LeftEntityType()))
            treeViewDeHighlightNode(Sel().LeftEntity(), Sel().LeftEntityType());
        if (HasNode(Sel().SelectedEntityType()))
            treeViewHighlightNode(Sel().SelectedEntity(), Sel().SelectedEntityType());
    });
}
