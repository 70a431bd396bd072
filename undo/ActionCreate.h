#pragma once

#include "undo/PendingRecord.h"

#include <cstdint>

// The record of creating an entity (action code 20). Only its recorder is in place yet: undoing
// a creation changes nothing.
class ActionCreate : public PendingRecord<20> {
public:
    // The created entity: its kind (an EntityType) and engine handle.
    void SetCreatedEntity(int32_t kind, int32_t handle);

    int32_t Kind() const { return kind_; }
    int32_t Handle() const { return handle_; }

private:
    int32_t kind_ = 0;
    int32_t handle_ = 0;
};
