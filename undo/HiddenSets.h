#pragma once

#include <cstdint>

class MultipleSelection;

// What the hiding and unhiding records share.

// Hides (hide true) or shows the entity of kind: a group, camera or light, or for kind 6 the
// members of set; any other kind changes nothing.
void HideUnhideRecordedEntity(int32_t kind, int32_t handle, const MultipleSelection& set, bool hide);

// A recorder's copy of the set of a kind-6 entity into destination; nothing for other kinds.
// Kind 6 without a set shows "MultipleObjs cannot be nothing!" and raises.
void CopyRecordedSet(MultipleSelection& destination, int32_t kind, const MultipleSelection* set);

// Adds to set every camera (light) saved with the world whose hidden mark equals hidden, in the
// engine's order.
void AddSavedCameras(MultipleSelection& set, bool hidden);
void AddSavedLights(MultipleSelection& set, bool hidden);
