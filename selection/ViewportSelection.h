#pragma once

#include <cstdint>

// Stand-ins for what the viewports' mouse handlers ask of the selection: the rubber band's
// mouse-move step, the point, polygon and object selections of a release (each reads the last
// press and release points and the modifier keys), the selection-change dispatcher (which tells
// the scene hub's SelectionChanged listeners) and the top-most father of a group.
void MultipleSelectionMouseMove(int16_t button, float x, float y);
void SelectMultiplePoints();
void SelectMultiplePols();
void SelectMultipleObjects();
void ThingsToDoOnSelectedEntityChange();
// The pick of a viewport pixel: PickedEntityType 0 nothing, 1 a top-level group, 2 a camera, 4 a
// light, and PickedEntity its handle. Stand-in: it finds nothing.
extern int32_t PickedEntityType;
extern int32_t PickedEntity;
void SetClickedEntity(int32_t x, int32_t y);
// Walks the father groups up from group; group itself when it has no father.
int32_t GetTopMostFatherGrp(int32_t group);
