#include "entities/ReplaceGroup.h"

#include "engine/Qor.h"
#include "entities/EntityDelete.h"
#include "entities/EntityHost.h"
#include "entities/GroupNames.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/RootGroup.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "undo/ActionReplaceGrp.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

namespace {

constexpr int32_t kReplaceGrp = 22;
const QString kGroupImage = QStringLiteral("Group");

QString GroupKey(int32_t group) {
    return TreeNodeKey(EntityGroup, group);
}

// The copy takes name in the engine; returns the name the engine then holds.
QString NameCopy(int32_t copy, const QString& name) {
    QOR_group_set_name(copy, name.toLocal8Bit().constData());
    return GetEntityName(copy);
}

} // namespace

bool SelectedGroupCanBeReplaced() {
    if (SelectedEntityType != EntityGroup)
        return false;
    const SceneTreeNodes* tree = GetSceneTreeNodes();
    return tree && tree->HasNode(GroupKey(SelectedEntity));
}

void TriangulateSelectedGroup() {
    if (!SelectedGroupCanBeReplaced())
        return;
    const int32_t copy = QOR_group_create_copy_made_of_triangles(SelectedEntity);
    if (copy == 0)
        return;
    SceneTreeNodes& tree = RequireSceneTreeNodes();
    const QString oldKey = GroupKey(SelectedEntity);
    const QString name = NameCopy(copy, tree.NodeText(oldKey));
    tree.AddNode(tree.ParentKey(oldKey), GroupKey(copy), name, kGroupImage);
    ReplaceSelectedGroup(copy, name);
    RequireEntityHost().UpdateCameras();
}

void ReplaceSelectedGroupByReducedCopy(int32_t copy) {
    // The old group still bears its name, so the copy of Box is Box01 or the next free one.
    const QString name = NameCopy(copy, GetNewGrpNameFrmGivenStr(GetEntityName(SelectedEntity)));
    const int32_t father = QOR_group_get_father_group(copy);
    const QString parentKey = father == RootGroup || father == 0 ? QString() : GroupKey(father);
    RequireSceneTreeNodes().AddNode(parentKey, GroupKey(copy), name, kGroupImage);
    ReplaceSelectedGroup(copy, name);
}

void ReplaceSelectedGroup(int32_t copy, const QString& name) {
    const int32_t old = SelectedEntity;
    RequireSceneTreeNodes().PopulateGroupsBelow(copy, name);

    // Recorded before the fake delete takes the old group's father away.
    auto entry = NewUndoEntry(kReplaceGrp);
    entry->ReplaceGrp->SetGrpThatWasReplaced(old, QOR_group_get_father_group(old));
    entry->ReplaceGrp->SetGrpReplacedWith(copy);
    PushUndoEntry(std::move(entry));

    FakeDeleteGroup(old);
    SelectedEntity = copy;
    PrevSelectedEntityType = EntityNone;
    RequireEntityHost().UpdateStatusBar();
    NumOfSelPtsPols = 0;
    NumOfSelPts = 0;
    NumOfSelPols = 0;
    BuildGroupWeldedPoints(copy);
}
