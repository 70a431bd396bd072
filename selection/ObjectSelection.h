#pragma once

#include "scene/Document.h"
#include "scene/SelectionCorners.h"

#include <cstdint>

// Selecting whole objects (groups, cameras, lights) by a click or a rectangle in a viewport, in
// three modes by the keys held: replace, add (Ctrl, also with Shift) and remove (Shift). A scene
// group is always selected as its top-level group, the child of the root group; a camera or a
// light through the polygons of its marker. Projections go through the engine's current camera.

// What the last pick found under a pixel: 0 nothing, 1 a group, 2 a camera, 4 a light, and its
// handle. Both keep their values until the next pick, within the open world's document.
struct PickedObject {
    int32_t PickedEntityType = 0;
    int32_t PickedEntity = 0;
};
PickedObject& LastPick();

// The object selection of a finished drag with the Select tool (nothing in another tool mode),
// with the centre of the selected objects, set through the document: the selection so far
// becomes the previous one. SelObjects holds exactly the selected objects afterwards and the
// kind is derived from it; the handle is left as it was for kinds 0 and 6.
void SelectMultipleObjects(const SelectionCorners& corners);

// The pick at pixel (x, y): the top-level group holding the polygon there, or the camera or
// light whose marker it belongs to; nothing for a polygon of any other father-less group.
void SetClickedEntity(int32_t x, int32_t y);

// Sets the selection to the members of set (SelObjects takes them) with the kind they make: none,
// the one group, camera, light or track, or a multiple selection; the handle stays as it was for
// kinds 0 and 6. change says the rest.
void SetSelectionFromMembers(const MultipleSelection& set);

// The top-most ancestor of a group; 0 for a group without a father.
int32_t GetTopMostFatherGrp(int32_t group);
// The ancestor that hangs directly below the root group (a top-level group gives itself); the
// top-most ancestor when the chain never meets the root group; 0 without a father.
int32_t GetTopMostFatherGrpExcludingRootGrp(int32_t group);

// Asks the engine to validate every polygon of the selected group after its points moved.
void ValidateChangedPolygons();
