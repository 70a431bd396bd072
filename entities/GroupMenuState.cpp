#include "entities/GroupMenuState.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"

GroupMenuState GroupMenuStateForSelection() {
    GroupMenuState state;
    if (Doc().SelectedEntityType() == EntityMultiple) {
        if (Doc().SelObjects().NumOfGrps() <= 1)
            return state;
        state.enabled = true;
        state.group = true;
        state.del = false;
    } else if (Doc().SelectedEntityType() == EntityGroup) {
        state.enabled = true;
        state.properties = true;
        if (QOR_group_get_first_included_group(Doc().SelectedEntity()) != 0) {
            state.ungroup = true;
            state.ungroupAll = true;
            state.attach = true;
        }
        if (QOR_group_get_father_group(Doc().SelectedEntity()) != Doc().RootGroup)
            state.detach = true;
    }
    return state;
}
