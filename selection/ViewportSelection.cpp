#include "selection/ViewportSelection.h"

#include "engine/Qor.h"
#include "scene/SceneHub.h"

int32_t PickedEntityType = 0;
int32_t PickedEntity = 0;

void SetClickedEntity(int32_t, int32_t) {
    PickedEntityType = 0;
    PickedEntity = 0;
}

void MultipleSelectionMouseMove(int16_t, float, float) {}
void SelectMultiplePoints() {}
void SelectMultiplePols() {}
void SelectMultipleObjects() {}
// The panels, trees, menus and plug-ins that follow the selection listen on the scene hub.
void ThingsToDoOnSelectedEntityChange() {
    GetSceneHub().SelectionChanged.Emit();
}

int32_t GetTopMostFatherGrp(int32_t group) {
    // A father chain never loops in a sound world; the bound keeps a broken one from hanging.
    for (int guard = 0; group != 0 && guard < 1000000; ++guard) {
        const int32_t father = QOR_group_get_father_group(group);
        if (father == 0)
            break;
        group = father;
    }
    return group;
}
