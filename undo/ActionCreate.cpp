#include "undo/ActionCreate.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "undo/ActionSelect.h"
#include "undo/EntityLifeCycle.h"

ActionCreate::ActionCreate() : select_(std::make_unique<ActionSelect>()) {}
ActionCreate::~ActionCreate() = default;

void ActionCreate::SetCreatedEntity(int32_t kind, int32_t handle) {
    entity_.Record(kind, handle);
    select_->SetNewSelToCurrSel();
    select_->SetOldSelToPrevSel();
}

void ActionCreate::SetCreatedWith(std::vector<EntityRef> entities) {
    with_ = std::move(entities);
}

void ActionCreate::SetBackgroundBefore(int32_t formerInUse, bool loadedBitmap) {
    formerBackground_ = formerInUse;
    if (loadedBitmap)
        loaded_.AddBitmap(QOR_background_get_bitmap(entity_.Handle()));
}

void ActionCreate::SetLoadedTextures(LoadedTextures loaded) {
    loaded_ = std::move(loaded);
}

void ActionCreate::Undo() {
    const bool createdInUse =
        entity_.Kind() == EntityBackground && QOR_background_get_used() == entity_.Handle();
    // The selection given back below leaves the entity shown until now, so that its panel goes.
    entity_.FakeDelete();
    if (createdInUse)
        QOR_background_use(formerBackground_);
    if (!with_.empty()) {
        EntityLifeCycle& lifeCycle = RequireEntityLifeCycle();
        for (auto e = with_.rbegin(); e != with_.rend(); ++e)
            if (IsEngineEntity(e->handle))
                lifeCycle.FakeDelete(e->kind, e->handle);
    }
    loaded_.TakeOut();
    select_->Undo();
    UndoneFlag = true;
}

void ActionCreate::Redo() {
    loaded_.BringBack();
    // A created group comes back under the root group unless it was made below another.
    entity_.UnDelete(Doc().RootGroup);
    if (!with_.empty()) {
        // Bringing a background back makes it the one in use, which adding a world never did.
        const int32_t inUse = QOR_background_get_used();
        EntityLifeCycle& lifeCycle = RequireEntityLifeCycle();
        for (const EntityRef& e : with_)
            if (IsEngineEntity(e.handle))
                lifeCycle.UnDelete(e.kind, e.handle, 0);
        QOR_background_use(inUse);
    }
    select_->RedoAsCreated();
    UndoneFlag = false;
}

void ActionCreate::Release() {
    if (!UndoneFlag)
        return;
    entity_.DeletePermanently();
    if (!with_.empty()) {
        EntityLifeCycle& lifeCycle = RequireEntityLifeCycle();
        for (const EntityRef& e : with_)
            if (IsEngineEntity(e.handle))
                lifeCycle.DeletePermanently(e.kind, e.handle);
    }
    loaded_.Release();
}
