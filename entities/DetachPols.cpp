/*
 * Splits the selected polygons off the selected group into a new group under the root group. The
 * undo record is filled in step with the change: polygons and old group before it, new group after
 * it. It is pushed only once everything has succeeded, so an early return simply drops it.
 */
#include "entities/DetachPols.h"

#include "app/InputBox.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "entities/EntityDelete.h"
#include "entities/EntityHost.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "undo/ActionDetachPols.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

void DetachSelPols() {
    if (Sel().SelectedEntityType() != EntityGroup)
        return;
    if (Sel().NumOfSelPols() == 0) {
        MsgBox(gStr[39], vbInformation | vbOKOnly);
        return;
    }
    EntityHost& host = RequireEntityHost();
    auto entry = NewUndoEntry(ActionCode::DetachPols);
    entry->Record<ActionDetachPols>()->SetDetachedPolsToCurrSel();
    const int32_t oldGroup = Sel().SelectedEntity();
    entry->Record<ActionDetachPols>()->SetOldGrp(oldGroup);
    const QString name = InputBox(host.MainWindow(), gStr[58], gStr[57]);
    if (name.isEmpty())
        return;

    const int32_t group = QOR_group_create(name.toLocal8Bit().constData());
    const int32_t made[] = {group};
    // The move and its rollback both work from the polygons held in the record, not from the live
    // selection.
    ActionDetachPols& record = *entry->Record<ActionDetachPols>();
    try {
        QOR_group_set_rotate_reference_point(group, Sel().SelPolsAvgCenter().data());
        Doc().AddGroups(made, Doc().RootGroup);
        Doc().MovePolygons(group, record.Polygons());
    } catch (...) {
        // The polygons go back first, so that those already moved are not in the new group when it
        // is deleted for good.
        record.ReturnPolygons();
        Doc().RemoveGroups(made);
        DeleteGroupPermanently(group);
        throw;
    }
    Sel().SelectKeepingPrevious(EntityGroup, group);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    record.SetNewGrp(group);
    PushUndoEntry(std::move(entry));
}
