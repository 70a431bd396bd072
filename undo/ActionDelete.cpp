#include "undo/ActionDelete.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"

void ActionDelete::SetDeletedEntity(int32_t kind, int32_t handle) {
    entity_.Record(kind, handle);
    if (kind == EntityBackground)
        backgroundInUse_ = QOR_background_get_used();
}

void ActionDelete::Undo() {
    // Deleted for good since by a command that cannot be undone: nothing comes back.
    if (entity_.Gone()) {
        UndoneFlag = true;
        return;
    }
    entity_.UnDelete();
    // The undelete makes the background the world's one; the one in use before the delete
    // comes back instead.
    if (entity_.Kind() == EntityBackground && backgroundInUse_ != entity_.Handle())
        QOR_background_use(backgroundInUse_);
    // The entity comes back selected, followed as a change whatever was selected before (a set
    // brought back is selected already with the members it had); the previous selection stays.
    Sel().PutBack(entity_.Kind(), entity_.Handle());
    UndoneFlag = true;
}

void ActionDelete::Redo() {
    if (entity_.Gone()) {
        UndoneFlag = false;
        return;
    }
    const int32_t handle = Sel().SelectedEntity();
    entity_.FakeDelete();
    // The dispatcher follows from what was selected, so the frame of what went comes down; the
    // previous selection stays (a track or background forgot it on leaving).
    Sel().SelectKeepingPrevious(EntityNone, handle);
    UndoneFlag = false;
}

void ActionDelete::Release() {
    if (!UndoneFlag)
        entity_.DeletePermanently();
}
