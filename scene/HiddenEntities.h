#pragma once

#include <cstdint>

class MultipleSelection;

// Hiding groups, cameras and lights. The hidden state lives in the world: a hidden group is
// disabled in the engine, and a hidden camera or light has its marker group disabled (a hidden
// light still lights the world). Tracks and backgrounds cannot be hidden. The operations go
// through the world document (Document::SetHidden), whose notice the scene trees' pictures
// ("Group Invisible", "Cam Invisible", "Light Invisible") follow. A failure is passed on with the
// procedure's name added to its trace.

// Whether the entity is hidden in the world: a group of the world below the root group that is
// disabled, a camera or light saved with the world whose marker group is disabled. Anything else,
// and any entity while there is no document, is not hidden: the viewports ask while they paint
// whatever is selected.
bool IsGrpHidden(int32_t group);
bool IsCamHidden(int32_t cam);
bool IsLightHidden(int32_t light);

// Hides the group again after a caller enabled it for a while behind the document's back (a
// save): the engine, then the notice. Nothing while there is no document.
void GroupHide(int32_t group);

// Hides (hide true) or shows one entity.
void HideUnhideGroup(int32_t group, bool hide);
void HideUnhideCamera(int32_t camera, bool hide);
void HideUnhideLight(int32_t light, bool hide);
// The groups, then the cameras, then the lights of set; its tracks are left alone.
void HideUnhideMultiple(const MultipleSelection& set, bool hide);

// Shows the fathers of group from the nearest upwards, up to and without the root group.
void UnhideGroupParents(int32_t group);
// Shows every group below group, depth first: each child, then its own subtree, before the next
// child. Group itself is not touched.
void UnhideGroupChilds(int32_t group);

// Every group below the root group (not the marker groups, nor a fake-deleted group and its
// sub-groups, which have no tree node), every camera and every light saved with the world, in
// the engine's order.
void HideUnhideAllGroups(bool hide);
void HideUnhideAllCamera(bool hide);
void HideUnhideAllLight(bool hide);
