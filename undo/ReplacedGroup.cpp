/*
 * Notes a group's father and hidden mark, and later uses them to add the group again and hide it
 * if needed.
 */
#include "undo/ReplacedGroup.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/HiddenEntities.h"

ReplacedGroup ReplacedGroupOf(int32_t group) {
    return {group, QOR_group_get_father_group(group), IsGrpHidden(group)};
}

void PutBackReplacedGroup(const ReplacedGroup& replaced) {
    const int32_t groups[] = {replaced.group};
    Doc().AddGroups(groups, replaced.father);
    if (replaced.hidden)
        HideUnhideGroup(replaced.group, true);
}
