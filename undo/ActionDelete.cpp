#include "undo/ActionDelete.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "undo/UndoHost.h"

void ActionDelete::SetDeletedEntity(int32_t kind, int32_t handle) {
    entity_.Record(kind, handle);
    if (kind == EntityBackground)
        backgroundInUse_ = QOR_background_get_used();
}

void ActionDelete::Undo() {
    UndoHost& host = RequireUndoHost();
    entity_.UnDelete();
    // The undelete makes the background the world's one; the one in use before the delete
    // comes back instead.
    if (entity_.Kind() == EntityBackground && backgroundInUse_ != entity_.Handle())
        QOR_background_use(backgroundInUse_);
    Doc().SelectedEntityType = entity_.Kind();
    Doc().SelectedEntity = entity_.Handle();
    // The dispatcher sees a change whatever the selection was before.
    Doc().PrevSelectedEntityType = EntityNone;
    GetSceneHub().SelectionSet.Emit();
    UndoneFlag = true;
}

void ActionDelete::Redo() {
    UndoHost& host = RequireUndoHost();
    entity_.FakeDelete();
    SetPrevSelEntityToCurrSelEntity();
    Doc().SelectedEntityType = EntityNone;
    GetSceneHub().SelectionSet.Emit();
    UndoneFlag = false;
}

void ActionDelete::Release() {
    if (!UndoneFlag)
        entity_.DeletePermanently();
}
