#include "undo/ActionCreate.h"

#include "scene/EntityType.h"
#include "scene/RootGroup.h"
#include "scene/SelectionState.h"
#include "undo/ActionSelect.h"
#include "undo/UndoHost.h"

ActionCreate::ActionCreate() : select_(std::make_unique<ActionSelect>()) {}
ActionCreate::~ActionCreate() = default;

void ActionCreate::SetCreatedEntity(int32_t kind, int32_t handle) {
    entity_.Record(kind, handle);
    select_->SetNewSelToCurrSel();
    select_->SetOldSelToPrevSel();
}

void ActionCreate::Undo() {
    entity_.FakeDelete();
    if (entity_.Kind() == EntityCamera || entity_.Kind() == EntityLight)
        SelectedEntityType = EntityNone;
    select_->Undo();
    UndoneFlag = true;
}

void ActionCreate::Redo() {
    // A created group comes back under the root group unless it was made below another.
    entity_.UnDelete(RootGroup);
    select_->Redo();
    RequireUndoHost().ThingsToDoOnSelectedEntityChange();
    UndoneFlag = false;
}

void ActionCreate::Release() {
    if (UndoneFlag)
        entity_.DeletePermanently();
}
