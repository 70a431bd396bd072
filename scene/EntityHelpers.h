#pragma once

#include "math/Maths.h"

#include <QString>
#include <cstdint>
#include <vector>

class Document;
class MultipleSelection;

// Questions nearly every tool asks about the engine's entities. Nothing here keeps state or
// checks a handle: engine answers are used as they come, and only the output arrays change.

// The name of any entity (its first 255 characters), cut at its first NUL; "" for a handle the
// engine does not name.
QString GetEntityName(int32_t entity);

// Writes the entity's location by kind (EntityType); backgrounds and unknown kinds leave
// location as it was, a multiple selection copies SelObjsAvgCenter.
void GetEntityLocation(int32_t entity, int32_t kind, Vector3D& location);

// The box of a group, a track or a multiple selection (set, from its groups and its cameras'
// and lights' markers); any other kind gives the whole world's box (GetWorldBBox).
void GetEntityBBox(int32_t kind, int32_t entity, BoxExtents& box, const MultipleSelection& set);

// The whole world's box: that of the root group, which holds every group of the world; box is
// left as it was when the world has no polygons. Not the engine's group 0, which also holds the
// editor's camera and light markers: the hidden markers of the viewports' own cameras stay where
// those cameras stood when the markers were made, often a hundred world sizes away, and would
// make the world look a hundred times larger than it is.
void GetWorldBBox(BoxExtents& box);

// Per-axis size of the group's bounding box.
void GetGroupBBoxSize(int32_t group, Vector3D& size);

// The group's extent along its own third axis.
double GetGroupDimZ(int32_t group);

// True when the group and every father above it are enabled, that is, when it can be seen.
bool IsGroupAndFathersEnabled(int32_t group);

// True for a group of the world below the root group, at any depth. The root group, the marker
// groups of cameras and lights, a fake-deleted group and the groups inside it are not: they have
// no node in the group tree. While no root group is known, every group with a father counts.
bool IsGroupInWorld(int32_t group);
// The same in doc's world, current or not.
bool IsGroupInWorld(const Document& doc, int32_t group);

// Whether the engine holds the entity of kind (EntityType) in the world, whatever the scene trees
// list: a group as IsGroupInWorld, a camera, light, track or background by its save flag (a fake
// delete clears it; the viewports' own cameras never have it). A handle of another kind, and any
// other kind, is not in the world.
bool IsInWorld(int32_t kind, int32_t handle);
bool IsInWorld(const Document& doc, int32_t kind, int32_t handle);

// Whether the engine holds an entity (of any kind, bitmaps and 2D animations included) of that
// handle. Handles are never given out twice, so one it no longer holds was deleted for good: an
// undo record made before may still name it.
bool IsEngineEntity(int32_t handle);
// Whether a single entity of kind (not a multiple selection, not none) was deleted for good.
bool IsDeletedForGood(int32_t kind, int32_t handle);

// Groups inside parent, at whatever depth the engine's inclusion test reaches, in the engine's
// order; 0 at the end. Each call walks the world from its start, so no state is kept between
// calls and disabled groups count like any other.
int32_t GetFirstSubGroup(int32_t parent);
int32_t GetNextSubGroup(int32_t parent, int32_t current);

// Whether the current selection holds the entity. A handle equal to SelectedEntity counts only
// when the selection is of the same kind.
bool IsCameraSelected(int32_t camera);
bool IsLightSelected(int32_t light);
bool IsGroupSelected(int32_t group);

// The groups whose father is father, in their order among its groups.
std::vector<int32_t> ChildGroups(int32_t father);
