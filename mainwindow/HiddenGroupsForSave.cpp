/*
 * The constructor walks the engine's groups and records each one it enables, and the destructor
 * hides exactly those again.
 */
#include "mainwindow/HiddenGroupsForSave.h"

#include "engine/Qor.h"
#include "scene/HiddenEntities.h"

HiddenGroupsForSave::HiddenGroupsForSave(int32_t rootGroup) {
    // Handle 0 ends the walk, so an engine without groups records nothing.
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g)) {
        if (QOR_group_is_groupA_included_in_groupB(g, rootGroup) == 1 && QOR_group_is_disable(g) == 1) {
            enabled_.push_back(g);
            QOR_group_disable(g, 0);
        }
    }
}

HiddenGroupsForSave::~HiddenGroupsForSave() {
    for (const int32_t g : enabled_) {
        try {
            QOR_group_disable(g, 1);
            GroupHide(g);
        } catch (...) {
            // A destructor must not throw; the remaining groups are still hidden again.
        }
    }
}
