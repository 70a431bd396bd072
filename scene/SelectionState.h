#pragma once

#include <cstdint>

class Document;
class MultipleSelection;

// Empties destination, then adds the source's cameras, groups, lights and tracks in index order,
// so the copy holds the same handles in the same order and fresh boxes for its groups. Copying a
// set onto itself leaves it empty.
void CopyMultipleSelection(MultipleSelection& destination, const MultipleSelection& source);

// (kind, handle) becomes the selection, through the document, while the previous selection stays;
// nothing is told and nothing follows. For a preview, a plug-in that sets the selection in steps
// before it asks for the following, and a test's start.
void SetSelectionQuietly(int32_t kind, int32_t handle);
// (kind, handle) becomes the selection, through the document, and is followed from the selection
// so far, while the previous selection stays: for the records and tools whose change leaves the
// previous selection alone (an undo putting an entity back, a stand-in taking its place).
void SelectKeepingPrevious(int32_t kind, int32_t handle);
// SelObjects takes the members of set, through the document, while the kind, the handle and the
// previous selection stay; nothing is told. For a command that trims the set it works on and a
// plug-in that builds a set in steps, before the selection is followed.
void SetSelObjectsQuietly(const MultipleSelection& set);
// The previous selection becomes (kind, handle), through the document, while the current one stays;
// nothing is told. For a plug-in that names what the next change leaves, and a test's start.
void SetPrevSelectionQuietly(int32_t kind, int32_t handle);

// True when the two sets hold the same members in the same order.
bool SameMembers(const MultipleSelection& one, const MultipleSelection& other);

// True when PrevSelObjects and SelObjects hold the same members in the same order.
bool MultiSelEqual();
bool MultiSelEqual(const Document& doc);

// True when the current selection equals the previous one: same kind and handle, or for two
// multiple selections, MultiSelEqual. Callers record a selection undo entry only on False.
bool IsSelectionUnchanged();
// The same for doc's selection, current or not.
bool IsSelectionUnchanged(const Document& doc);
