/*
 * Starts from the defaults, a disabled menu, and switches on what the selection allows.
 */
#include "entities/GroupMenuState.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"

GroupMenuState GroupMenuStateForSelection() {
    GroupMenuState state;
    if (Sel().SelectedEntityType() == EntityMultiple) {
        // Only groups count: one group selected with five cameras leaves the menu disabled.
        if (Sel().SelObjects().NumOfGrps() <= 1)
            return state;
        state.enabled = true;
        state.group = true;
        // Delete is on by default, so it has to be switched off here.
        state.del = false;
    } else if (Sel().SelectedEntityType() == EntityGroup) {
        state.enabled = true;
        state.properties = true;
        // One included group is enough; 0 means there is none.
        if (QOR_group_get_first_included_group(Sel().SelectedEntity()) != 0) {
            state.ungroup = true;
            state.ungroupAll = true;
            state.attach = true;
        }
        if (QOR_group_get_father_group(Sel().SelectedEntity()) != Doc().RootGroup)
            state.detach = true;
    }
    return state;
}
