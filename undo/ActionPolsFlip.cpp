/*
 * Sends the recorded polygons through one flip in both directions.
 */
#include "undo/ActionPolsFlip.h"

#include "scene/PolygonHelpers.h"

void ActionPolsFlip::Undo() {
    FlipPolygons(pols_.Slots(), pols_.Count());
}

void ActionPolsFlip::Redo() {
    FlipPolygons(pols_.Slots(), pols_.Count());
}
