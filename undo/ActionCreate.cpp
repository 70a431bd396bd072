#include "undo/ActionCreate.h"

void ActionCreate::SetCreatedEntity(int32_t kind, int32_t handle) {
    kind_ = kind;
    handle_ = handle;
}
