#pragma once

#include <cstdint>

// Kind of an entity, as the selection state, the undo records and the entity helpers name it.
// The current selection only ever holds EntityNone to EntityMultiple.
enum EntityType : int32_t {
    EntityNone = 0,
    EntityGroup = 1,
    EntityCamera = 2,
    EntityTrack = 3,
    EntityLight = 4,
    EntityBackground = 5,
    EntityMultiple = 6,
    EntityPolygon = 7,
};
