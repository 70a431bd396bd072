#include "entities/EntityCommands.h"

#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "entities/EntityHost.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "undo/WorldChanged.h"

// Neither removal can be undone; both still count as changes to be saved.
void mnuGroupMenuRemoveLight_Click() {
    if (Sel().SelectedEntityType() != EntityGroup)
        return;
    QOR_group_remove_light(Sel().SelectedEntity());
    MarkWorldChanged();
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}

void mnuGroupMenuRemoveLightMaps_Click() {
    if (Sel().SelectedEntityType() != EntityGroup)
        return;
    bool removed = false;
    for (int32_t p = QOR_group_get_first_polygon(Sel().SelectedEntity()); p != 0;
         p = QOR_group_get_next_polygon(Sel().SelectedEntity(), p)) {
        removed = removed || QOR_polygon_get_second_bitmap(p) != 0;
        QOR_polygon_set_second_bitmap(p, 0);
    }
    // A group without light maps is left as it was, so the world stays saved.
    if (removed)
        MarkWorldChanged();
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}
