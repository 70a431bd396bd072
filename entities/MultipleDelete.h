#pragma once

#include <cstdint>
#include <span>

class MultipleSelection;

// Deleting a multiple selection: its groups, cameras and lights go as single ones do. Tracks of
// the set are not deleted; they leave the selection.

// Pushes one undo entry of code 5 holding a copy of the set, then the fake delete. A group whose
// ancestor is in the set too goes with that ancestor: it is dropped from the set first.
void DeleteMultiple();
// The fake delete of the members of SelObjects; the selection becomes none.
void FakeDeleteMultiple();
// The undelete of a recorded set, each group under its father (slot i for group i, slot 0
// unused); the selection becomes none, and the record selects the set again.
void UnDeleteMultiple(const MultipleSelection& set, std::span<const int32_t> fathers);
// The delete for good of the set's groups and cameras; lights stay.
void DeleteMultiplePermanently(const MultipleSelection& set);
