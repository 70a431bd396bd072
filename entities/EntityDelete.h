#pragma once

#include <cstdint>

// The life cycle of a deleted group, camera, light, background or track. Deleting never destroys
// at once: the fake delete takes the entity out of the saved world, the viewports and its scene
// tree while an undo record holds it, the undelete puts all of it back, and only the release of
// that record deletes groups, cameras and tracks from the engine for good. Lights and backgrounds
// stay in the engine, out of the saved world, until the world is unloaded.
//
// Out of the world means: a group has no father group and is disabled; a camera, track or
// background has save flag 0 (a background is also no longer in use); a light has save flag 0 and
// is disabled; camera and light markers are disabled. An undelete always shows the entity again,
// whether it was hidden or not.

// The undoable deletes: one undo entry of code 5 pushed, and the fake delete.
void DeleteGroup(int32_t group);
void DeleteCamera(int32_t camera);
void DeleteLight(int32_t light);
void DeleteBkg(int32_t background);
void DeleteTrack(int32_t track);

// The fake deletes and undeletes (a group's are the world document's RemoveGroups and
// AddGroups). Those of cameras and lights leave the selection, the panels and the viewports to the
// caller. A background's or track's fake delete selects nothing through the document, its
// undelete follows the selection as it is once more and then shows the entity's frame alone on the
// camera tab, whatever is selected; both repaint. The trees follow the document: the folder of
// what left is current, what came back is current.
void FakeDeleteCamera(int32_t camera);
void UnDeleteCamera(int32_t camera);
void FakeDeleteLight(int32_t light);
void UnDeleteLight(int32_t light);
void FakeDeleteBkg(int32_t background);
void UnDeleteBkg(int32_t background);
void FakeDeleteTrack(int32_t track);
void UnDeleteTrack(int32_t track);

// The deletes for good, called by the undo records' release.
void DeleteGroupPermanently(int32_t group);
void DeleteCameraPermanently(int32_t camera);
void DeleteTrackPermanently(int32_t track);
