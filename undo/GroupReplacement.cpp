#include "undo/GroupReplacement.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "undo/ActionReplaceGrp.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

namespace {

// Out of the world: no father and disabled, as a fake delete leaves a group.
bool IsOut(int32_t group) {
    return QOR_group_get_father_group(group) == 0 && QOR_group_is_disable(group) == 1;
}

} // namespace

void CommitGroupReplacement(const ReplacedGroup& replaced, int32_t replacing, const LoadedTextures& loaded) {
    auto entry = NewUndoEntry(ActionCode::ReplaceGrp);
    entry->Record<ActionReplaceGrp>()->SetGrpThatWasReplaced(replaced.group, replaced.father);
    entry->Record<ActionReplaceGrp>()->SetReplacedWasHidden(replaced.hidden);
    entry->Record<ActionReplaceGrp>()->SetGrpReplacedWith(replacing);
    entry->Record<ActionReplaceGrp>()->SetLoadedTextures(loaded);
    PushUndoEntry(std::move(entry));

    if (!IsOut(replaced.group)) {
        const int32_t groups[] = {replaced.group};
        Doc().RemoveGroups(groups);
    }
    // Selected through the document, so the trees, panels and menus follow the new group; the
    // replaced group, out of the world, is no previous selection.
    Sel().SelectAfterRemoval(EntityGroup, replacing);
    // The new group's selection notices went as it was selected.
    Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
    Sel().WorldMoved(Selection::Moved::Welds);
}
